#!/usr/bin/env bash
# The data folder as a player or a packager names it: a folder that is not
# there is refused alike whether `--data` or VERNALIA_DATA names it (the
# same message, exit status 2), and a folder without the game's data ends
# with the game's own message and a line naming the folder searched.
#   data_folder_test.sh GAME SCRATCH_DIR
set -u
game=$1 scratch=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$scratch" && mkdir -p "$scratch/empty" "$scratch/home" || exit 1
export XDG_DATA_HOME=$scratch/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Any leak report at exit would be about the system libraries' caches.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset VERNALIA_DATA

missing=$scratch/no-such-folder
by_option=$("$game" --data "$missing" 2>&1); option_code=$?
by_variable=$(VERNALIA_DATA=$missing "$game" 2>&1); variable_code=$?
[ $option_code -eq 2 ] || fail "--data with a missing folder gave $option_code"
[ $variable_code -eq 2 ] || fail "VERNALIA_DATA with a missing folder gave $variable_code"
[[ $by_option == *"no data folder '$missing'"* ]] || fail "--data: $by_option"
[ "$by_option" = "$by_variable" ] || fail "the messages differ: [$by_option] and [$by_variable]"

for how in option variable; do
  if [ $how = option ]; then
    out=$(timeout 20 "$game" --data "$scratch/empty" 2>&1); code=$?
  else
    out=$(VERNALIA_DATA=$scratch/empty timeout 20 "$game" 2>&1); code=$?
  fi
  [ $code -eq 255 ] || fail "$how, an empty folder: status $code: $out"
  grep -q "Error loading confiruration." <<<"$out" || fail "$how, an empty folder: $out"
  grep -q "^vernalia: looked for the game's data in $scratch/empty\$" <<<"$out" ||
    fail "$how, an empty folder: no line names the folder: $out"
done
[ -e "$scratch/empty/Vernalia.dat" ] && fail "settings were written into the data folder"

[ $status -eq 0 ] && echo "named data folders are refused alike and the searched one is named"
exit $status
