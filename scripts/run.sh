#!/usr/bin/env bash
# Builds the game and its data, then starts it from the build folder, where
# the build leaves the complete data tree the game reads.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERNALIA_TESTS=OFF -DVERNALIA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vernalia
cd "$build/game"
exec ./vernalia
