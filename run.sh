#!/usr/bin/env bash
# Builds vorn and runs its main job: vorn-compile turns the sample pictures in samples/ (SVG and
# Morvel text) into glyph albums, picture albums and Morvel text, and the pictures in
# samples/emoji/ into a colour font, under build/samples/; tools/make-viewer-data.sh makes the
# viewer's fonts and albums in build/viewer/. Does all set-up on a fresh Debian 12 machine as
# root.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
# The same configuration and compiler cache settings as test.sh's native build, so that either
# script reuses what the other built instead of rebuilding the tree.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
cmake -S . -B build/release -G Ninja -DVORN_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
ninja -C build/release vorn-compile vorn-font-convert vorn-selfcheck
./build/release/tools/vorn-selfcheck
# The viewer's fonts and albums, in its working directory build/viewer (only what changed).
./tools/make-viewer-data.sh build/viewer

compile=./build/release/programs/vorn-compile
out=build/samples
mkdir -p "$out"
for input in samples/*.svg samples/*.txt; do
  [ -e "$input" ] || continue
  name=$(basename "${input%.*}")
  # A glyph album and the drawing written back as Morvel text, then a picture album.
  "$compile" "$input" -o "$out/$name.vorn" -g "$out/$name.txt"
  "$compile" "$input" -pict -o "$out/$name-picture.vorn"
  echo "$input -> $out/$name.vorn, $out/$name-picture.vorn, $out/$name.txt"
done
# The colour font built from the pictures in samples/emoji/, named by the code points they draw.
"$compile" samples/emoji -font -g "$out/emoji-font.txt"
echo "samples/emoji/ -> $out/emoji-font.txt"
echo "The compiled albums and Morvel text are in $out/."
