#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds on its seed corpus:
#   fuzz/run-all.sh BUILD_FUZZ_DIR SECONDS
set -eu
dir=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$dir"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  if [ -d "$here/corpus/$name" ]; then cp -r "$here/corpus/$name/." "$corpus/"; fi
  echo "-- $name"
  if ! "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" >"$corpus.log" 2>&1; then
    tail -n 40 "$corpus.log"
    status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
