#!/usr/bin/env bash
# Builds and runs every test headless: the normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer (the game and its
# data tree built there too, so the whole-game tests run instrumented), then
# a short run of each fuzz target when clang is present.
#
# A test that skips itself fails the run: both trees have everything a test
# needs. The one skip allowed is a vector-kernel level this CPU does not
# have. VERNALIA_JOBS sets the parallel jobs (default: every core).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/install-deps.sh" test
jobs=${VERNALIA_JOBS:-$(nproc)}
summary=()

# run_tests NAME BUILD_DIR BUILD_SECONDS: runs the tree's tests, then fails
# on any failure or unexpected skip, and notes the counts and times.
run_tests() {
  local name=$1 build=$2 build_seconds=$3
  local junit=$build/ctest-junit.xml start=$SECONDS status=0
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --output-junit "$junit" || status=$?
  local test_seconds=$((SECONDS - start))
  # ctest's JUnit file: one <testcase ... status="run|fail|notrun|disabled">
  # per test, its output inside. GoogleTest's skips and the scripts' exit
  # status 77 both come out as "notrun".
  local report
  report=$(awk 'BEGIN { RS = "</testcase>" }
    match($0, /<testcase [^>]*>/) {
      tag = substr($0, RSTART, RLENGTH)
      match(tag, /name="[^"]*"/)
      test = substr(tag, RSTART + 6, RLENGTH - 7)
      total++
      if (tag ~ /status="run"/) run++
      else if (tag ~ /status="fail"/) failed++
      else if ($0 ~ /not available on this CPU/) allowed++
      else { skipped++; print "  skipped: " test > "/dev/stderr" }
    }
    END { printf "%d %d %d %d %d\n", total, run, failed, skipped, allowed }' "$junit")
  local total run failed skipped allowed
  read -r total run failed skipped allowed <<<"$report"
  summary+=("$name: $run of $total tests ran and passed, $failed failed, $skipped skipped unexpectedly, $allowed kernel levels absent (build ${build_seconds} s, tests ${test_seconds} s)")
  if [ "$status" -ne 0 ] || [ "$failed" -ne 0 ]; then
    echo "== $name: tests failed"; exit 1
  fi
  if [ "$skipped" -ne 0 ]; then
    echo "== $name: $skipped tests skipped that should have run (listed above)"; exit 1
  fi
  if [ "$total" -eq 0 ]; then
    echo "== $name: no tests found"; exit 1
  fi
}

echo "== Normal build and tests"
start=$SECONDS
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-test" -j"$jobs"
run_tests "normal tree" "$here/build-test" $((SECONDS - start))

# Every parameterised case is named by its test (tests/case_names.h); a
# bare index would say nothing about which case failed.
unnamed=$(ctest --test-dir "$here/build-test" -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E '/[0-9]+$' || true)
if [ -n "$unnamed" ]; then
  echo "$unnamed"
  echo "== Parameterised cases without a name generator (see tests/case_names.h)"; exit 1
fi

echo "== Sanitizer build and tests"
start=$SECONDS
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVERNALIA_SANITIZE=ON \
  -DVERNALIA_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_tests "sanitizer tree" "$here/build-asan" $((SECONDS - start))

if command -v clang++ >/dev/null 2>&1 && ls "$here"/fuzz/*.cmake >/dev/null 2>&1; then
  echo "== Fuzz targets (short runs)"
  CC=clang CXX=clang++ cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVERNALIA_FUZZ=ON -DVERNALIA_TESTS=OFF -DVERNALIA_BENCH=OFF -DVERNALIA_GAME=OFF >/dev/null
  cmake --build "$here/build-fuzz" -j"$jobs"
  bash "$here/fuzz/run-all.sh" "$here/build-fuzz/fuzz" 20
fi
printf '%s\n' "${summary[@]}"
echo "== All tests passed"
