#!/usr/bin/env bash
# Builds the game, its data and the display test card, then starts the game
# in the build folder, where the build leaves the complete data tree the
# game finds beside itself. Arguments go to the game, read from the folder
# the script was started in: `bash scripts/run.sh --windowed`.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" game
build="$here/build"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVERNALIA_TESTS=OFF -DVERNALIA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vernalia vernalia-test-card
exec "$build/game/vernalia" "$@"
