#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds on its seed corpus:
#   fuzz/run-all.sh BUILD_FUZZ_DIR SECONDS
# Each target gets a temporary folder of its own and must leave it empty.
set -eu
dir=$1
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for target in "$dir"/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  scratch=$(mktemp -d)
  if [ -d "$here/corpus/$name" ]; then cp -r "$here/corpus/$name/." "$corpus/"; fi
  echo "-- $name"
  if ! TMPDIR="$scratch" "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
      "$corpus" >"$corpus.log" 2>&1; then
    tail -n 40 "$corpus.log"
    status=1
  elif [ -n "$(ls -A "$scratch")" ]; then
    echo "$name left files in its temporary folder:"
    ls -A "$scratch"
    status=1
  fi
  rm -rf "$corpus" "$corpus.log" "$scratch"
done
exit $status
