#!/usr/bin/env bash
# The installation: `cmake --install` into a temporary DESTDIR puts every
# file in its standard place, and the installed game, started from an
# unrelated folder on SDL's dummy drivers, finds its data, loads every file
# it reads at start and ends in order when the session asks it to. A
# missing data file stops it with exit code 255 and the file's name, which
# shows the run really got as far as reading the data.
#   install_test.sh BUILD_DIR PREFIX BINDIR DATADIR MANDIR
set -u
build=$1 prefix=$2 bindir=$3 datadir=$4 mandir=$5
id=io.github.vernalia.Vernalia
status=0
fail() { echo "FAIL: $*"; status=1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root

if ! DESTDIR=$root cmake --install "$build" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"; echo "FAIL: cmake --install"; exit 1
fi

case $bindir in /*) bin=$root$bindir ;; *) bin=$root$prefix/$bindir ;; esac
case $datadir in /*) share=$root$datadir ;; *) share=$root$prefix/$datadir ;; esac
case $mandir in /*) man=$root$mandir ;; *) man=$root$prefix/$mandir ;; esac

[ -x "$bin/vernalia" ] || fail "no executable $bin/vernalia"
for f in vernalia/vernalia.cfg vernalia/Vernalia.hhh vernalia/clp/bck.clp \
         applications/$id.desktop metainfo/$id.metainfo.xml icons/hicolor/scalable/apps/$id.svg; do
  [ -f "$share/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "no ${size}x${size} icon"
  elif command -v identify >/dev/null; then
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
  fi
done
if [ ! -f "$man/man6/vernalia.6" ]; then
  fail "no manual page in $man/man6"
else
  # The page names the data folder of this installation, not another one.
  installed_data=${share#"$root"}/vernalia
  grep -qF "$installed_data/" "$man/man6/vernalia.6" || fail "the manual page does not name $installed_data"
fi
for f in COPYING README.md; do
  [ -f "$share/doc/vernalia/$f" ] || fail "not installed: doc/vernalia/$f"
done
[ -e "$share/vernalia/vernalia" ] && fail "the executable was copied into the data folder"

# Another folder, far from the build and the installation.
elsewhere=$tmp/elsewhere
mkdir -p "$elsewhere" "$tmp/home"
cd "$elsewhere" || exit 1
export XDG_DATA_HOME=$tmp/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# In a sanitizer build the leak report at exit would be about the system
# libraries' caches, and any output counts as a complaint below.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
unset VERNALIA_DATA

out=$("$bin/vernalia" --version 2>&1); code=$?
[ $code -eq 0 ] && [[ $out == Vernalia* ]] || fail "--version gave $code: $out"
out=$("$bin/vernalia" --no-such-switch 2>&1); code=$?
[ $code -eq 2 ] && [[ $out == *--no-such-switch* ]] || fail "an unknown switch gave $code: $out"

# Starts, runs a few seconds, and is asked to end as a desktop session
# ends; the settings file written at that end shows it ran its course.
run_game() {
  "$bin/vernalia" --windowed "$@" >"$tmp/out.log" 2>&1 &
  local pid=$!
  local waited=0
  while kill -0 $pid 2>/dev/null && [ $waited -lt 40 ]; do sleep 0.1; waited=$((waited + 1)); done
  kill -TERM $pid 2>/dev/null
  wait $pid
}

run_game; code=$?
[ $code -eq 0 ] || { cat "$tmp/out.log"; fail "the installed game ended with $code"; }
[ -s "$tmp/out.log" ] && { cat "$tmp/out.log"; fail "the installed game complained"; }
[ -f "$tmp/home/vernalia/Vernalia.dat" ] || fail "no settings file written at the end"

# The same installation without one of its pictures.
rm -f "$share/vernalia/clp/bck.clp"
run_game; code=$?
[ $code -eq 255 ] || fail "a missing data file gave exit code $code, not 255"
grep -q "bck.clp" "$tmp/out.log" || { cat "$tmp/out.log"; fail "the message does not name the missing file"; }

[ $status -eq 0 ] && echo "installed game ran from $elsewhere"
exit $status
