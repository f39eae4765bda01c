#!/usr/bin/env bash
# With no display that answers (an X display nobody serves, or only a dead
# Wayland socket), the game must not run on unseen: it ends within a second
# (beyond what starting the program costs) with the window-creation message
# and exit status 1, and writes nothing into the player's data folder.
#   no_display_test.sh GAME
set -u
game=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/run"
chmod 700 "$tmp/run"
# A leak report at exit would be about the system libraries' caches.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$tmp/run
unset SDL_VIDEODRIVER VERNALIA_DATA

# What merely starting the program costs here (a sanitizer build under load
# takes most of a second for it): the second allowed is on top of that.
start=$(date +%s%N)
"$game" --version >/dev/null 2>&1
base_ms=$((($(date +%s%N) - start) / 1000000))

# An X display number no server listens on.
number=99
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done

check() {
  local name=$1
  shift
  local home=$tmp/home-$name
  mkdir -p "$home"
  local start end code
  start=$(date +%s%N)
  timeout 10 env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home" "$@" "$game" --windowed \
    >"$tmp/$name.out" 2>&1
  code=$?
  end=$(date +%s%N)
  local ms=$(((end - start) / 1000000))
  if [ $code -eq 124 ]; then
    fail "$name: still running after 10 s"
  else
    [ $code -eq 1 ] || fail "$name: exit status $code, not 1"
    [ $ms -le $((base_ms + 1000)) ] || fail "$name: took $ms ms (starting at all: $base_ms ms)"
  fi
  grep -q "Can't create window" "$tmp/$name.out" || { cat "$tmp/$name.out"; fail "$name: no window-creation message"; }
  local written
  written=$(find "$home" -type f)
  [ -z "$written" ] || fail "$name: wrote $written"
  echo "$name: status $code in $ms ms (starting at all: $base_ms ms)"
}

check x11_no_server DISPLAY=":$number"
check dead_wayland_socket WAYLAND_DISPLAY=vernalia-no-such-socket
check both_dead DISPLAY=":$number" WAYLAND_DISPLAY=vernalia-no-such-socket
exit $status
