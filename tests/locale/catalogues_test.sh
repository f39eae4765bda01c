#!/usr/bin/env bash
# Every catalogue under data/po passes msgfmt's checks, has no fuzzy or
# untranslated entry, and translates every text of the template the build
# made from the sources (and nothing the sources no longer say); the desktop
# entry and the metainfo the build merged carry every language.
#   catalogues_test.sh PO_DIR POT DESKTOP_ENTRY METAINFO
set -u
po_dir=$1
pot=$2
entry=$3
metainfo=$4
[ -f "$pot" ] || { echo "no template $pot (build the target vernalia_data_po)"; exit 1; }
shopt -s nullglob
status=0
found=0
for po in "$po_dir"/*.po; do
  found=1
  name=$(basename "$po")
  if ! stats=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1); then
    echo "$name: msgfmt --check fails: $stats"
    status=1
    continue
  fi
  if grep -qE 'fuzzy|untranslated' <<<"$stats"; then
    echo "$name: $stats"
    status=1
  fi
  # Against the template: what msgmerge would leave untranslated or fuzzy,
  # and what it would make obsolete.
  merged=$(msgmerge --quiet --no-fuzzy-matching "$po" "$pot" -o - 2>&1) || { echo "$name: $merged"; status=1; continue; }
  missing=$(msgattrib --untranslated --no-obsolete <<<"$merged" | grep -c '^msgid ' || true)
  fuzzy=$(msgattrib --only-fuzzy --no-obsolete <<<"$merged" | grep -c '^msgid ' || true)
  obsolete=$(msgattrib --only-obsolete <<<"$merged" | grep -c '^#~ msgid ' || true)
  # The header is an entry of its own in each of those lists.
  if [ "${missing:-0}" -gt 1 ] || [ "${fuzzy:-0}" -gt 1 ] || [ "${obsolete:-0}" -gt 0 ]; then
    echo "$name is not in step with the sources' texts: untranslated or new $((missing > 0 ? missing - 1 : 0)), fuzzy $((fuzzy > 0 ? fuzzy - 1 : 0)), gone $obsolete"
    msgattrib --untranslated --no-obsolete <<<"$merged" | grep -A1 '^msgid ' | tail -n +3
    status=1
  fi
  code=${name%.po}
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$code\]=." "$entry" || { echo "$entry has no $key[$code]"; status=1; }
  done
  for element in name summary p li; do
    grep -q "<$element xml:lang=\"$code\">" "$metainfo" ||
      { echo "$metainfo has no <$element xml:lang=\"$code\">"; status=1; }
  done
done
[ "$found" -eq 1 ] || { echo "no catalogue in $po_dir"; exit 1; }
[ "$status" -eq 0 ] && echo "every catalogue is complete and in step with the sources"
exit "$status"
