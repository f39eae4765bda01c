#!/usr/bin/env bash
# The product's sound output end to end: under SDL's disk audio driver the
# click and a small MIDI piece played through OSound, OMusic and the SDL
# backend must leave sound, not silence, in the driver's file. Skipped
# (status 77) without abc2midi or a General MIDI sound font.
#   real_sound_test.sh SOUNDCHECK VERNALIA_BUILD CLICK_RECIPE TINY_ABC SCRATCH_DIR
set -u
tool=$1
builder=$2
recipe=$3
abc=$4
dir=$5
command -v abc2midi >/dev/null || { echo "no abc2midi: skipped"; exit 77; }
font=${VERNALIA_SOUNDFONT:-}
for f in /usr/share/sounds/sf2/{default-GM,FluidR3_GM,TimGM6mb}.sf2; do
  [ -n "$font" ] || { [ -f "$f" ] && font=$f; }
done
[ -n "$font" ] || { echo "no General MIDI sound font: skipped"; exit 77; }
rm -rf "$dir" && mkdir -p "$dir" && cd "$dir" || exit 1
"$builder" wave "$recipe" click.wav || { echo "FAIL: no click"; exit 1; }
abc2midi "$abc" -o tiny.mid >/dev/null 2>&1 || { echo "FAIL: abc2midi"; exit 1; }

out=$(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/out.raw" "$tool" click.wav tiny.mid --seconds 3 --raw "$dir/out.raw" 2>stderr.txt)
status=$?
echo "$out"
[ "$status" = 0 ] || { echo "FAIL: status $status: $(grep -v CRITICAL stderr.txt)"; exit 1; }
field() { sed -n "s/.*\"$1\":\([0-9.]*\).*/\1/p" <<<"$out"; }
awk -v e="$(field effect_peak)" -v m="$(field music_rms)" 'BEGIN {
  if (e < 0.1) { print "FAIL: the click is silent"; exit 1 }
  if (m < 0.001) { print "FAIL: the music is silent"; exit 1 }
}' || exit 1
echo "sound heard"
