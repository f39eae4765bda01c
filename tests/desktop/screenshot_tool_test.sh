#!/usr/bin/env bash
# The screenshot tool on the build's data tree: two pictures of the game's
# size, and the usual exit statuses for a missing tree and wrong usage.
#   screenshot_tool_test.sh TOOL DATA_DIR
set -u
tool=$1 data=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
[ -f "$data/vernalia.cfg" ] || { echo "no data tree in $data: skipped"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$tool" "$data" "$tmp/shots" --turns 2 --seed 3 >"$tmp/out" 2>&1 || { cat "$tmp/out"; fail "the tool failed"; }
for name in game options; do
  png=$tmp/shots/$name.png
  if [ ! -s "$png" ]; then
    fail "no $name.png"
  elif command -v identify >/dev/null; then
    size=$(identify -format '%wx%h' "$png")
    [ "$size" = 800x600 ] || fail "$name.png is $size"
  fi
done
"$tool" "$tmp/nowhere" "$tmp/x" >/dev/null 2>&1; code=$?
[ $code -eq 1 ] || fail "a missing data tree gave $code"
"$tool" "$data" >/dev/null 2>&1; code=$?
[ $code -eq 2 ] || fail "a missing argument gave $code"
"$tool" "$data" "$tmp/x" --turns many >/dev/null 2>&1; code=$?
[ $code -eq 2 ] || fail "a bad number gave $code"
exit $status
