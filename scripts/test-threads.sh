#!/usr/bin/env bash
# Builds the music player's tests (the one part of the game with a second
# thread) and the other sound tests under ThreadSanitizer, in a build
# folder of their own, and runs them. Kept out of test.sh: it is a third
# build of the libraries involved.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${VERNALIA_TSAN_BUILD:-$here/build-tsan}
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVERNALIA_BENCH=OFF -DVERNALIA_GAME=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" --target vernalia_music_tests vernalia_sound_tests
export TSAN_OPTIONS=halt_on_error=1
"$build/tests/sound/vernalia_music_tests"
"$build/tests/sound/vernalia_sound_tests"
echo "== Thread tests passed"
