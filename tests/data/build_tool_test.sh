#!/usr/bin/env bash
# The vernalia-build command line: it makes the files from good sources,
# and on a bad source fails, names the source and writes nothing, so the
# build stops at that step.
#   build_tool_test.sh PATH_TO_VERNALIA_BUILD DATA_SOURCE_DIR SCRATCH_DIR
set -u
tool=$1
data=$2
dir=$3
source "$(dirname "${BASH_SOURCE[0]}")/../tool_expect.sh"
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1

expect 2 "" -- 
expect 2 "" -- config only-one-argument
expect 2 "" -- sing "$data/vernalia.cfg.txt" out

# Good sources make their files, folders included.
expect 0 "" -- config "$data/vernalia.cfg.txt" out/vernalia.cfg
[ -s out/vernalia.cfg ] || fail "config: no vernalia.cfg written"
expect 0 "" -- wave "$data/sound/click.txt" out/wav/i0.wav
[ -s out/wav/i0.wav ] || fail "wave: no i0.wav written"

# A bad configuration: every problem named with the source, nothing written.
sed -e 's/colors=8/colors=2/' -e 's/top=48/top=60/' "$data/vernalia.cfg.txt" >bad.cfg.txt
"$tool" config bad.cfg.txt out/bad.cfg 2>stderr.txt
[ $? = 1 ] || fail "bad config: wanted status 1"
grep -q "^vernalia-build: bad.cfg.txt: xgenericex_novice.colors: 2 is outside" stderr.txt ||
  fail "bad config: colours not named: $(cat stderr.txt)"
grep -q "^vernalia-build: bad.cfg.txt: xgenericex_master: the board reaches y 544" stderr.txt ||
  fail "bad config: board not named: $(cat stderr.txt)"
[ -e out/bad.cfg ] && fail "bad config: a file was written"

# A bad recipe and missing sources.
printf 'duration_ms=50\n' >silent.txt
expect 1 "" -- wave silent.txt out/silent.wav
grep -q "^vernalia-build: silent.txt: no noise1 or partial1" stderr.txt || fail "silent recipe: $(cat stderr.txt)"
[ -e out/silent.wav ] && fail "silent recipe: a file was written"
expect 1 "" -- wave missing.txt out/x.wav
grep -q "^vernalia-build: missing.txt: cannot read" stderr.txt || fail "missing recipe: $(cat stderr.txt)"
expect 1 "" -- config missing.txt out/x.cfg
grep -q "^vernalia-build: missing.txt: cannot read" stderr.txt || fail "missing config: $(cat stderr.txt)"

[ "$failures" = 0 ] || exit 1
echo "vernalia-build: all checks passed"
