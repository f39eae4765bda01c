#!/usr/bin/env bash
# What the program says on the terminal before any window, in German: each
# refused command line gives the German message and the hint at --help,
# and ends with the same status as in English. The language comes from
# --language wherever it stands on the line, or from LANG alone.
#   german_messages_test.sh GAME SCRATCH_DIR
set -u
game=$1 scratch=$2
status=0
fail() { echo "FAIL: $*"; status=1; }
rm -rf "$scratch" && mkdir -p "$scratch/home" || exit 1
export XDG_DATA_HOME=$scratch/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A leak report at exit would be about the system libraries' caches.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset VERNALIA_DATA LANGUAGE LC_ALL LC_MESSAGES
name=$(basename "$game")
missing=$scratch/no-such-folder

# ARGUMENTS | GERMAN | ENGLISH. In the arguments @ stands for the language
# code (de, then en); a line without @ takes German from LANG.
cases=(
  "--language @ --bogus|unbekannte Option „--bogus“|unknown option '--bogus'"
  "--bogus --language=@|unbekannte Option „--bogus“|unknown option '--bogus'"
  "--bogus|unbekannte Option „--bogus“|unknown option '--bogus'"
  "--language @ --garden 0|„0“ ist keine Gartennummer (1 bis 4294967295)|'0' is no garden number (1 to 4294967295)"
  "--garden|--garden braucht eine Zahl von 1 bis 4294967295|--garden needs a number from 1 to 4294967295"
  "--language @ --windowed --fullscreen|--windowed und --fullscreen schließen einander aus|--windowed and --fullscreen exclude each other"
  "--daily --garden 7 --language @|--garden und --daily schließen einander aus|--garden and --daily exclude each other"
  "--language @ --data|--data braucht einen Ordner|--data needs a folder"
  "--language|--language braucht einen Sprachcode wie de oder pt_BR|--language needs a language code like de or pt_BR"
  "--language=|„“ ist kein Sprachcode (wie de oder pt_BR)|'' is no language code (like de or pt_BR)"
  "--language d/e|„d/e“ ist kein Sprachcode (wie de oder pt_BR)|'d/e' is no language code (like de or pt_BR)"
  "--language @ --data $missing|kein Datenordner „$missing“|no data folder '$missing'"
)

for row in "${cases[@]}"; do
  IFS='|' read -r line german english <<<"$row"
  if [[ $line == *@* ]]; then
    de_env=(LANG=C) en_env=(LANG=C)
  else
    de_env=(LANG=de_DE.UTF-8) en_env=(LANG=C)
  fi
  read -r -a de_args <<<"${line//@/de}"
  read -r -a en_args <<<"${line//@/en}"
  de_out=$(env "${de_env[@]}" timeout 20 "$game" "${de_args[@]}" 2>&1 >/dev/null); de_code=$?
  en_out=$(env "${en_env[@]}" timeout 20 "$game" "${en_args[@]}" 2>&1 >/dev/null); en_code=$?
  want_de="$name: $german"$'\n'"Mehr dazu erfährst du mit „$name --help“."
  want_en="$name: $english"$'\n'"Try '$name --help' for more information."
  [ "$de_out" = "$want_de" ] || fail "[$line] in German said [$de_out], not [$want_de]"
  [ "$en_out" = "$want_en" ] || fail "[$line] in English said [$en_out], not [$want_en]"
  [ $en_code -eq 2 ] || fail "[$line] ended with $en_code in English, not 2"
  [ $de_code -eq $en_code ] || fail "[$line] ended with $de_code in German, $en_code in English"
done

# --help speaks the language of the line, whatever comes after it.
help=$(LANG=C timeout 20 "$game" --language de --help 2>&1); code=$?
[ $code -eq 0 ] || fail "--help ended with $code"
[[ $help == "Aufruf: $name "* ]] || fail "--help in German: $help"
[ $status -eq 0 ] && echo "every refusal speaks German and ends as in English"
exit $status
