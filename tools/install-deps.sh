#!/usr/bin/env bash
# Installs, as root on Debian 12, every package that building, running and testing vorn uses.
# Only missing packages are fetched, so a second run costs nothing.
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config git
  libgtest-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix
  libx11-dev libgl-dev libegl-dev libegl-mesa0 libgl1-mesa-dri xvfb xauth
  xdotool x11-utils x11-apps imagemagick wine wine64 libpango1.0-dev
  mesa-vulkan-drivers libvulkan1
  libfreetype-dev libharfbuzz-dev glslang-tools glslang-dev liblz4-dev rapidjson-dev libicu-dev unicode-data
  libcairo2-dev
  fonts-dejavu-core fonts-liberation fonts-freefont-otf x11-common adwaita-icon-theme librsvg2-bin iso-flags-svg
  clang python3
  # The fonts of the viewer's data (tools/make-viewer-data.sh).
  fonts-open-sans fonts-freefont-ttf fonts-texgyre-math fonts-adf-gillius fonts-noto-cjk fonts-vollkorn
  fonts-cabinsketch fonts-aenigma fonts-blankenburg fonts-urw-base35 fonts-rampart
  # Arabic whose contextual lookups skip marks, for the converter's shaping checks.
  fonts-noto-core
)
# One query for all packages, and no process per package: starting a process costs tens of
# milliseconds on some machines, which the scripts that call this one pay on every run.
declare -A installed=()
while read -r name status; do
  if [[ $status == "install ok installed" ]]; then installed[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n ${installed[$p]:-} ]] || missing+=("$p")
done
# npm fetches two of the viewer's fonts (tools/fetch-npm-fonts.sh); a machine whose Node.js
# brings its own npm needs no Debian package for it.
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
