#!/usr/bin/env bash
# A damaged installation: the files the game can do without are taken from a
# copy of the data tree or spoilt, one set at a time. The game still starts
# and ends normally (status 0), and standard error names every such file,
# so that whoever looks into it knows what to reinstall. A file it cannot do
# without still ends it with 255, its name and the data folder searched.
# The complete tree makes no complaint. Skipped (77) without a data tree.
#   missing_files_test.sh GAME_COPY DATA_DIR SCRATCH_DIR
set -u
copy=$1 data=${VERNALIA_TEST_DATA_DIR:-$2} scratch=$3
[ -f "$data/vernalia.cfg" ] && [ -f "$data/clp/bck.clp" ] || { echo "no data tree in $data"; exit 77; }
data=$(cd "$data" && pwd)
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
export XDG_DATA_HOME=$scratch/home

# A fresh copy of the tree, taken file by file (links followed), so that
# taking a file away or spoiling it can only ever touch the copy.
fresh_tree() {
  rm -rf "$scratch/tree"
  cp -rL "$data" "$scratch/tree" || exit 1
  rm -f "$scratch/tree/vernalia"
}
# spoil FILE: the file's place taken by bytes that read as nothing.
spoil() {
  rm -f "$scratch/tree/$1"
  printf 'not what it should be' >"$scratch/tree/$1"
}
run() {
  "$copy" "$scratch/tree" - >"$scratch/out.txt" 2>"$scratch/err.txt"
}
# named FILE...: each FILE has a warning line of its own.
named() {
  for f in "$@"; do
    grep -q "^vernalia: warning: $f is missing or damaged" "$scratch/err.txt" ||
      fail "no warning names $f: $(cat "$scratch/err.txt")"
  done
}

fresh_tree
run; code=$?
[ $code -eq 0 ] || fail "the complete tree ended with $code: $(cat "$scratch/err.txt")"
[ -s "$scratch/err.txt" ] && fail "the complete tree gave warnings: $(cat "$scratch/err.txt")"

fresh_tree
rm -f "$scratch/tree/clp/num.clp" "$scratch/tree/clp/set01/000.clp" "$scratch/tree/clp/set02/001.clp" \
      "$scratch/tree/Vernalia.hhh" "$scratch/tree/wav/i0.wav"
spoil wav/i1.wav
rm -rf "$scratch/tree/music"
run; code=$?
[ $code -eq 0 ] || fail "missing optional files ended the game with $code: $(cat "$scratch/err.txt")"
named clp/num.clp clp/set01/000.clp clp/set02/001.clp Vernalia.hhh wav/i0.wav wav/i1.wav music/
[ "$(grep -c 'clp/num.clp' "$scratch/err.txt")" = 1 ] || fail "clp/num.clp is named more than once"

# Spoilt rather than missing, and one piece of music among good ones.
fresh_tree
spoil clp/num.clp
spoil Vernalia.hhh
piece=$(cd "$scratch/tree/music" && ls *.mid | head -n 1)
spoil "music/$piece"
run; code=$?
[ $code -eq 0 ] || fail "spoilt optional files ended the game with $code: $(cat "$scratch/err.txt")"
named clp/num.clp Vernalia.hhh "music/$piece"
grep -q "music/ is missing" "$scratch/err.txt" && fail "the other pieces were not played"

# A file it cannot do without.
fresh_tree
rm -f "$scratch/tree/clp/bck.clp"
run; code=$?
[ $code -eq 255 ] || fail "a missing clp/bck.clp gave $code, not 255"
grep -q "bck.clp" "$scratch/err.txt" || fail "the fatal message does not name the file: $(cat "$scratch/err.txt")"
grep -q "^vernalia: looked for the game's data in $scratch/tree" "$scratch/err.txt" ||
  fail "the fatal message does not name the data folder: $(cat "$scratch/err.txt")"

[ $status -eq 0 ] && echo "every missing or damaged file was named"
exit $status
