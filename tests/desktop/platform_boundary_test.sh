#!/usr/bin/env bash
# Only the platform layer may see SDL: everything above it must build
# against the headless backend and the tools without a window system.
# Benchmarks are left out: some measure our kernels against SDL's own.
#   platform_boundary_test.sh SOURCE_DIR
set -u
root=$1
cd "$root" || exit 1
offenders=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL' \
  --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
  src tools tests fuzz 2>/dev/null | grep -v '^src/platform/' || true)
if [ -n "$offenders" ]; then
  echo "SDL headers included outside src/platform/:"
  echo "$offenders"
  exit 1
fi
echo "platform boundary holds"
