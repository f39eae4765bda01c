#!/usr/bin/env bash
# Builds and runs every test headless: the normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of
# each fuzz target when clang is present.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh"
jobs=$(nproc)

echo "== Release build and tests"
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-test" -j"$jobs"
ctest --test-dir "$here/build-test" --output-on-failure -j"$jobs"

echo "== Sanitizer build and tests"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVERNALIA_SANITIZE=ON \
  -DVERNALIA_BENCH=OFF -DVERNALIA_GAME=OFF >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs"

if command -v clang++ >/dev/null 2>&1 && ls "$here"/fuzz/*.cmake >/dev/null 2>&1; then
  echo "== Fuzz targets (short runs)"
  CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVERNALIA_FUZZ=ON -DVERNALIA_TESTS=OFF -DVERNALIA_BENCH=OFF -DVERNALIA_GAME=OFF >/dev/null
  cmake --build "$here/build-fuzz" -j"$jobs"
  bash "$here/fuzz/run-all.sh" "$here/build-fuzz/fuzz" 20
fi
echo "== All tests passed"
