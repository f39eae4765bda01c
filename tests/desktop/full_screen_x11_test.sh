#!/usr/bin/env bash
# The full-screen switch on a real X display without a window manager (a
# private Xvfb): nobody grants the request there, so after F11 the window
# must still show the whole picture at its own size, as before the switch,
# and go on answering.
#   full_screen_x11_test.sh GAME
set -u
game=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
tmp=$(mktemp -d)
xvfb_pid= game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
export SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$tmp/home VERNALIA_SCALE=1
unset SDL_VIDEODRIVER WAYLAND_DISPLAY VERNALIA_DATA

# Xvfb picks a free display number itself and writes it to the pipe. By
# default it resets itself whenever its last client leaves, and a client that
# knocks during the reset is turned away: xdotool's probe below is such a
# last client, and the game knocks right after it.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n1 "$tmp/display")
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null 2>&1 || { cat "$tmp/xvfb.log"; echo "FAIL: no answer from $DISPLAY"; exit 1; }

start_game() {
  "$game" --windowed >"$tmp/game.log" 2>&1 &
  game_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Vernalia$' 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    # Gone without a window: no point waiting out the whole time.
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}
if ! start_game; then
  # A game that found no display while the server still answers met the
  # server at a bad moment, not a fault of its own: it may knock once more.
  # Anything else is the game's failure.
  if grep -q "No display answered" "$tmp/game.log" && xdotool getdisplaygeometry >/dev/null 2>&1; then
    echo "the game found no display on its first start while $DISPLAY answers; starting it again"
    cat "$tmp/game.log"
    wait "$game_pid" 2>/dev/null
    game_pid=
    start_game || { cat "$tmp/game.log" "$tmp/xvfb.log"; echo "FAIL: no window"; exit 1; }
  else
    cat "$tmp/game.log" "$tmp/xvfb.log"
    echo "FAIL: no window"
    exit 1
  fi
fi

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${X}x${Y}+${WIDTH}x${HEIGHT}"
}
shoot() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1"
}

# A click ends the intro; then the window grows to the game's size.
sleep 1
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
for _ in $(seq 50); do
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] && break
  sleep 0.1
done
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "the game's window is ${WIDTH}x$HEIGHT"
# The pointer waits over the window's title strip, away from the board.
xdotool mousemove $((X + 20)) $((Y + 3))
sleep 2
before=$(geometry)
shoot "$tmp/before.png"

xdotool key F11
sleep 1.5
after=$(geometry)
shoot "$tmp/after.png"
[ "$before" = "$after" ] || fail "the window moved or changed size: $before, then $after"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended at F11"

# The same whole picture, give or take an animation.
differing=$(compare -metric AE -fuzz 3% "$tmp/before.png" "$tmp/after.png" null: 2>&1)
differing=${differing%% *}
if ! [[ $differing =~ ^[0-9]+$ ]] || [ "$differing" -gt 24000 ]; then
  fail "after F11 the window shows another picture ($differing of 480000 pixels differ)"
fi
echo "after F11: $differing pixels differ"
# VERNALIA_KEEP_SHOTS names a folder to keep the two pictures in, to look at.
[ -n "${VERNALIA_KEEP_SHOTS:-}" ] && cp "$tmp/before.png" "$tmp/after.png" "$VERNALIA_KEEP_SHOTS/"

# It still ends in order when the session asks.
kill -TERM "$game_pid"
wait "$game_pid"
code=$?
game_pid=
[ $code -eq 0 ] || { cat "$tmp/game.log"; fail "the game ended with $code"; }
exit $status
