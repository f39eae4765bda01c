#!/usr/bin/env bash
# The settings file of the whole game, with real processes: nowhere to keep
# it (nothing is written, least of all into the data folder, and that is
# said once), a damaged one (kept once as Vernalia.dat.damaged before the
# first save), and two copies of the game at once (a double click on the
# icon starts two) sharing it: each enters a top-ten entry, then they end
# one after the other, the other way round, and at the same moment. No
# entry may be lost, and the options of the copy that saved last are the
# ones kept. Skipped (77) without a data tree.
#   settings_file_test.sh GAME_COPY DATA_TOOL DATA_DIR SCRATCH_DIR
set -u
copy=$1 tool=$2 data=${VERNALIA_TEST_DATA_DIR:-$3} scratch=$4
[ -f "$data/vernalia.cfg" ] && [ -f "$data/clp/bck.clp" ] || { echo "no data tree in $data"; exit 77; }
status=0
fail() { echo "FAIL: $*"; status=1; }

rm -rf "$scratch" && mkdir -p "$scratch/home" "$scratch/sync" || exit 1
export XDG_DATA_HOME=$scratch/home
settings=$scratch/home/vernalia/Vernalia.dat

# The deciphered settings text.
settings_text() {
  rm -f "$scratch/plain.txt"
  "$tool" decipher 90817263 "$settings" "$scratch/plain.txt" >/dev/null 2>&1 || return 1
  cat "$scratch/plain.txt"
}

# start NAME: a copy that enters NAME and waits to be told to end.
declare -A pids
start() {
  "$copy" "$data" "$1" "$scratch/sync" >"$scratch/$1.out" 2>"$scratch/$1.err" &
  pids[$1]=$!
}
wait_ready() {
  local waited=0
  while [ ! -f "$scratch/sync/$1.ready" ] && [ $waited -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
  [ -f "$scratch/sync/$1.ready" ] || fail "copy $1 never got ready: $(cat "$scratch/$1.err")"
}
finish() {
  wait "${pids[$1]}"
  local code=$?
  [ $code -eq 0 ] || fail "copy $1 ended with $code: $(cat "$scratch/$1.err")"
  [ -s "$scratch/$1.err" ] && fail "copy $1 complained: $(cat "$scratch/$1.err")"
}

# round FIRST SECOND [together]: both start, both enter a name, FIRST saves
# first (or both at once).
round() {
  local first=$1 second=$2 together=${3:-}
  start "$first"
  start "$second"
  wait_ready "$first"
  wait_ready "$second"
  if [ -n "$together" ]; then
    touch "$scratch/sync/$first.go" "$scratch/sync/$second.go"
    finish "$first"
    finish "$second"
  else
    touch "$scratch/sync/$first.go"
    finish "$first"
    touch "$scratch/sync/$second.go"
    finish "$second"
  fi
  local text
  text=$(settings_text) || { fail "no readable settings file after $first and $second"; return; }
  for name in "${names[@]}" "$first" "$second"; do
    grep -q "$name" <<<"$text" || fail "the entry of $name is lost after $first and $second"
  done
  names+=("$first" "$second")
  if [ -z "$together" ]; then
    grep -q "PlayerName=\"$second\"" <<<"$text" ||
      fail "the name of $second, which saved last, is not the one kept: $(grep PlayerName <<<"$text")"
  fi
}

# Nowhere to keep the settings: XDG_DATA_HOME names a file. The game plays
# on with the defaults, says so once, and writes no settings anywhere.
printf 'a file\n' >"$scratch/not-a-folder"
XDG_DATA_HOME=$scratch/not-a-folder "$copy" "$data" Nobody >"$scratch/nowhere.out" 2>"$scratch/nowhere.err"
code=$?
[ $code -eq 0 ] || fail "without a settings folder the game ended with $code: $(cat "$scratch/nowhere.err")"
[ "$(grep -c 'no per-user folder for the settings' "$scratch/nowhere.err")" = 1 ] ||
  fail "not said once that there is no settings folder: $(cat "$scratch/nowhere.err")"
[ "$(wc -l <"$scratch/nowhere.err")" = 1 ] || fail "more was said: $(cat "$scratch/nowhere.err")"
[ -e "$data/Vernalia.dat" ] && fail "settings were written into the data folder $data"
[ -n "$(find "$scratch" -name 'Vernalia.dat*')" ] && fail "settings were written: $(find "$scratch" -name 'Vernalia.dat*')"

# A file where the settings folder should be: the save fails, and says so.
mkdir -p "$scratch/blocked"
printf 'a file\n' >"$scratch/blocked/vernalia"
XDG_DATA_HOME=$scratch/blocked "$copy" "$data" Blocked >"$scratch/blocked.out" 2>"$scratch/blocked.err"
code=$?
[ $code -eq 0 ] || fail "a blocked settings folder: status $code: $(cat "$scratch/blocked.err")"
grep -q "^vernalia: could not save the settings in '$scratch/blocked/vernalia/Vernalia.dat': " "$scratch/blocked.err" ||
  fail "the failed save is not reported: $(cat "$scratch/blocked.err")"
[ "$(cat "$scratch/blocked/vernalia")" = 'a file' ] || fail "the file in the folder's place was changed"

# A damaged file: the game starts with the defaults, names it, and keeps
# it before it saves; a second run finds a good file and keeps nothing more.
mkdir -p "$scratch/home/vernalia"
printf 'garbled bytes, not a settings file' >"$settings"
"$copy" "$data" - >"$scratch/damaged.out" 2>"$scratch/damaged.err"; code=$?
[ $code -eq 0 ] || fail "a damaged settings file: status $code: $(cat "$scratch/damaged.err")"
grep -q "warning: the settings file '$settings' is damaged" "$scratch/damaged.err" ||
  fail "the damaged file is not named: $(cat "$scratch/damaged.err")"
grep -q "is kept as '$settings.damaged'" "$scratch/damaged.err" ||
  fail "its keeping is not said: $(cat "$scratch/damaged.err")"
[ "$(cat "$settings.damaged" 2>/dev/null)" = 'garbled bytes, not a settings file' ] ||
  fail "the damaged file was not kept as it was"
settings_text >/dev/null || fail "no good settings file after the damaged one"
"$copy" "$data" - >"$scratch/again.out" 2>"$scratch/again.err"; code=$?
[ $code -eq 0 ] && [ ! -s "$scratch/again.err" ] || fail "the run after: $code: $(cat "$scratch/again.err")"
[ "$(cat "$settings.damaged")" = 'garbled bytes, not a settings file' ] || fail "the kept file changed"
rm -f "$settings" "$settings.damaged"

names=()
round Anna Boris
round Clara Dmitri   # the file now exists before either starts
round Frida Egon
round Gerda Hanno together

[ -e "$settings.damaged" ] && fail "a good settings file was kept as damaged"
[ $status -eq 0 ] && echo "no entry lost: ${names[*]}"
exit $status
