#!/usr/bin/env bash
# The vernalia-data tool's store commands, end to end: exact JSON lines,
# exit statuses, messages, and outputs left alone on failure.
#   data_tool_test.sh PATH_TO_VERNALIA_DATA SCRATCH_DIR
set -u
tool=$1
dir=$2
source "$(dirname "${BASH_SOURCE[0]}")/../tool_expect.sh"
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1

# A hand-written configuration text ending exactly with the group's brace:
# the entries are stored, the parse reports failure.
printf 'Game = {\n\tOptions = {\n\t\tSound=1 // on\n\t\tPlayerName="A\\"b\xe9"\n\t}\n}' >cfg.txt
cfg_json='{"ok": false, "entries": [["Game.Options.PlayerName", "\"A\\\"b\u00e9\""], ["Game.Options.Sound", "1"]], "text": "Game = {\u000a\u0009Options = {\u000a\u0009\u0009PlayerName=\"A\\\"b\u00e9\"\u000a\u0009\u0009Sound=1\u000a\u0009}\u000a}\u000a"}'
# A text that does not parse is a bad file: the entries read before the
# error still come out, with exit status 1 and a line naming the file.
expect 1 "$cfg_json" -- config cfg.txt
grep -q 'cfg.txt' stderr.txt || fail "no line names the unparsed file: $(cat stderr.txt)"
printf '\n' >>cfg.txt
expect 0 "${cfg_json/false/true}" -- config cfg.txt

# Enciphered through the tool, read back through --key and decipher.
expect 0 "" -- encipher Tox847Len cfg.txt cfg.bin
expect 0 "${cfg_json/false/true}" -- config --key Tox847Len cfg.bin
expect 0 "" -- decipher Tox847Le cfg.bin plain.txt
cmp -s cfg.txt plain.txt || fail "decipher did not give back the text"

# A file written by hand, byte for byte: "abc" with the settings key.
printf '\xd8\x56\x88\x24\x12\x0d\x41\x1d\x73\xbb\x8c\x64' >abc.bin
expect 0 "" -- decipher 90817263 abc.bin abc.txt
[ "$(cat abc.txt)" = abc ] || fail "hand-made file deciphered to [$(cat abc.txt)]"
expect 0 "" -- encipher 90817263 abc.txt again.bin
cmp -s abc.bin again.bin || fail "enciphering abc did not give the known bytes"
printf '\0\0\0\0' >empty.bin
expect 0 "" -- decipher 90817263 empty.bin empty.txt
[ -f empty.txt ] && [ ! -s empty.txt ] || fail "four zero bytes should decipher to an empty file"

# Failures: exit 1, one line naming the file, the output left alone.
echo keep >out.txt
expect 1 "" -- decipher 90817263 cfg.bin out.txt
grep -q 'cfg.bin' stderr.txt || fail "message does not name the file: $(cat stderr.txt)"
expect 1 "" -- decipher Tox847Len missing.bin out.txt
grep -q 'missing.bin' stderr.txt || fail "message does not name the file: $(cat stderr.txt)"
head -c 20 cfg.bin >cut.bin
expect 1 "" -- decipher Tox847Len cut.bin out.txt
printf 'ab' >tiny.bin
expect 1 "" -- decipher Tox847Len tiny.bin out.txt
[ "$(cat out.txt)" = keep ] || fail "a failed decipher changed its output"
expect 1 "" -- config --key 90817263 cfg.bin
expect 1 "" -- config nothing-here.txt
expect 1 "" -- encipher 90817263 nothing-here.txt out.txt
expect 1 "" -- encipher 90817263 cfg.txt no/such/folder/out.bin
[ "$(cat out.txt)" = keep ] || fail "a failed encipher changed an output"

# Wrong usage: exit 2.
expect 2 "" --
expect 2 "" -- frobnicate
expect 2 "" -- encipher 90817263 cfg.txt
expect 2 "" -- decipher short cfg.bin out.txt
expect 2 "" -- config --key
expect 2 "" -- config a.txt b.txt
expect 2 "" -- scores

# A score table text: malformed lines dropped, CR ignored, best first with
# equal scores newest first, the written text without padding.
printf '01-02-24\tAnn\t0\t    50\r\nonly\tthree\tfields\n02-02-24\tBob\t0\t50\n03-02-24\tC\xe9\\d\t1\t70' >scores.txt
expect 0 '{"best": [[70, "03-02-24", "C\u00e9\\d", "1"], [50, "02-02-24", "Bob", "0"], [50, "01-02-24", "Ann", "0"]], "text": "03-02-24\u0009C\u00e9\\d\u00091\u000970\u000a02-02-24\u0009Bob\u00090\u000950\u000a01-02-24\u0009Ann\u00090\u000950\u000a"}' -- scores scores.txt
printf '' >none.txt
expect 0 '{"best": [], "text": ""}' -- scores none.txt
expect 1 "" -- scores nothing-here.txt

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
