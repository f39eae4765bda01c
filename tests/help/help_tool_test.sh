#!/usr/bin/env bash
# The vernalia-help command line: wrong usage, files it cannot read, the
# manual with its pictures and dependency file, and the pages of a text,
# on a data folder made here (pictures that do not load become the red
# square, as in the game).
#   help_tool_test.sh PATH_TO_VERNALIA_HELP SCRATCH_DIR
set -u
tool=$1
dir=$2
source "$(dirname "${BASH_SOURCE[0]}")/../tool_expect.sh"
rm -rf "$dir" && mkdir -p "$dir/data" && cd "$dir" || exit 1

printf '<add_clip_pic_clp/none.clp><b><font_size_18>Title</font_size></b><br>Some <pic_center_pic> text & more.<br>' >help.txt
printf 'pic: A picture\n' >alt.txt

expect 2 "" --
expect 2 "" -- pages data help.txt
expect 2 "" -- html data help.txt out --key QrotKemb
expect 2 "" -- pages data help.txt out --alt alt.txt
expect 2 "" -- print data help.txt out

expect 1 "" -- html data missing.txt out
grep -q "^vernalia-help: missing.txt: cannot read" stderr.txt || fail "missing source: $(cat stderr.txt)"
expect 1 "" -- html no-such-folder help.txt out
expect 1 "" -- html data help.txt out --alt missing-alt.txt
expect 1 "" -- pages data help.txt out --key QrotKemb
grep -q "damaged file or wrong key" stderr.txt || fail "plain text as enciphered: $(cat stderr.txt)"
# No help frame to measure the text area by.
expect 1 "" -- pages data help.txt out

expect 0 "" -- html data help.txt out --alt alt.txt --depfile out/manual.d
[ -s out/index.html ] || fail "html: no index.html"
grep -q '<img class="inline" src="pic.png" alt="A picture">' out/index.html || fail "html: picture not shown"
grep -q 'text &amp; more.' out/index.html || fail "html: text not escaped"
[ -s out/pic.png ] || fail "html: no pic.png"
grep -q "index.html:.*data/clp/none.clp" out/manual.d || fail "depfile: $(cat out/manual.d)"

[ "$failures" = 0 ] || exit 1
echo "vernalia-help: all checks passed"
