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
  fonts-dejavu-core fonts-liberation fonts-freefont-otf x11-common adwaita-icon-theme librsvg2-bin
  clang python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
