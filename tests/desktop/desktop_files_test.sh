#!/usr/bin/env bash
# The desktop entry, the AppStream metainfo and the manual page, through the
# validators packagers run.
#   desktop_files_test.sh DESKTOP_SOURCE_DIR MANUAL_PAGE
set -u
dir=$1
manual=$2
status=0
id=io.github.vernalia.Vernalia

out=$(desktop-file-validate "$dir/$id.desktop" 2>&1)
if [ $? -ne 0 ] || [ -n "$out" ]; then
  echo "desktop-file-validate: $out"; status=1
fi

if ! out=$(appstreamcli validate --no-net "$dir/$id.metainfo.xml" 2>&1); then
  echo "appstreamcli: $out"; status=1
elif echo "$out" | grep -qE '^[EWI]:'; then
  # Errors, warnings and infos all count; only pedantic notes may remain.
  echo "appstreamcli: $out"; status=1
fi

out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
if [ -n "$out" ]; then
  echo "man --warnings: $out"; status=1
fi
grep -n '@[A-Z_]*@' "$manual" && { echo "the manual page keeps a placeholder"; status=1; }

# The game's own word for what it turns is "balls".
grep -n -i '\borbs\?\b' "$dir/$id.desktop" "$dir/$id.metainfo.xml" "$manual" &&
  { echo "say balls, as the game does"; status=1; }

# The entry and the metainfo must name each other and the same program.
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$dir/$id.metainfo.xml" ||
  { echo "metainfo does not launch $id.desktop"; status=1; }
grep -q '^Exec=vernalia' "$dir/$id.desktop" || { echo "desktop entry does not start vernalia"; status=1; }
exit $status
