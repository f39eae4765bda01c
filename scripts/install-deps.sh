#!/usr/bin/env bash
# Installs the Debian packages a part of the work needs:
#   install-deps.sh game   what building and playing the game takes (run.sh)
#   install-deps.sh test   that and the test tools: GoogleTest, Google
#                          Benchmark, clang for the fuzz targets, the desktop
#                          file validators, Xvfb and friends (test.sh)
# Packages already present are skipped, so a second run costs nothing.
set -eu

# The compiler and build tools, the SDL libraries, the fonts the game draws
# with, and what the data build needs: librsvg and cairo for the pictures,
# rsvg-convert for the icons, abc2midi for the music, libjpeg, libpng and
# zlib (the pictures of other languages are stored compressed),
# the General MIDI sound font the music is played with, and the
# translations: gettext's tools for the build, Boost.Locale to read them.
game=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig-dev fonts-liberation fonts-comfortaa
  timgm6mb-soundfont
  librsvg2-dev librsvg2-bin libcairo2-dev abcmidi
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  gettext libboost-locale-dev
)
# The test suites, the benchmarks, the sanitizer and fuzz builds (clang and
# its runtime), the desktop entry, metainfo and manual page checks, and the
# display tools used to look at the running game.
test=(
  libgtest-dev libgmock-dev libbenchmark-dev
  libssl-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream man-db
  xvfb xauth imagemagick xdotool
)

case ${1:-} in
  game) packages=("${game[@]}") ;;
  test) packages=("${game[@]}" "${test[@]}") ;;
  *) echo "usage: install-deps.sh game|test" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
