#!/usr/bin/env bash
# A layer only calls the ones below it: a file under src/ may include its
# own folder, the folders of its own layer and those of the layers below,
# never one above. The order is written once, here, from the bottom up; a
# folder missing from it fails too, so that a new one gets its place.
# Tests and tools are left out: they drive the whole program.
#   layer_order_test.sh SOURCE_DIR
set -u
root=$1
cd "$root/src" || exit 1

layers=(
  "platform"
  "locale graphics store"
  "engine"
  "text board sound resources"
  "screens game"
  "app"
)

declare -A rank
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do rank[$folder]=$i; done
done

status=0
for dir in */; do
  dir=${dir%/}
  if [ -z "${rank[$dir]+set}" ]; then
    echo "src/$dir has no place in the layer order"
    status=1
  fi
done

while IFS=: read -r file line text; do
  own=${file%%/*}
  included=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/p' <<<"$text")
  [ -n "$included" ] || continue
  [ -n "${rank[$included]+set}" ] || continue  # not one of ours
  [ -n "${rank[$own]+set}" ] || continue        # reported above
  if [ "${rank[$included]}" -gt "${rank[$own]}" ]; then
    echo "src/$file:$line includes $included/, a layer above $own/"
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
  --include='*.h' --include='*.cpp' . | sed 's#^\./##')

if [ "$status" -eq 0 ]; then echo "every layer includes only its own and those below"; fi
exit "$status"
