#!/usr/bin/env bash
# Builds vorn and runs its main job: vorn-compile turns the sample pictures in samples/ (SVG and
# Morvel text) into glyph albums, picture albums and Morvel text, and the pictures in
# samples/emoji/ into a colour font, under build/samples/; then tools/make-viewer-data.sh makes the
# viewer's fonts and albums in build/viewer/ and the viewer starts (with no display: on Xvfb,
# saving a screenshot of every page under build/screenshots/). Does all set-up on a fresh Debian
# 12 machine as root.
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

# The viewer: its data folder made from the font packages and the pictures in the repository,
# then vorn-demo-gl on the user's display. Without a display it runs on a virtual X server, shows
# every page in turn and saves a screenshot of each.
ninja -C build/release vorn-demo-gl vorn-viewer-shots
viewer=$PWD/build/release/programs/vorn-demo-gl
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  echo "Starting the viewer on $DISPLAY: SPACE/RIGHT next page, LEFT previous, T wireframe, W weight,"
  echo "left drag pan (with CTRL zoom), right drag turn, wheel zoom, R reset, ESC quit."
  "$viewer" --data build/viewer
else
  shots=$PWD/build/screenshots
  mkdir -p "$shots"
  number=57
  while [ -e /tmp/.X$number-lock ]; do number=$((number + 1)); done
  Xvfb :$number -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  export DISPLAY=:$number
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  LIBGL_ALWAYS_SOFTWARE=1 "$viewer" --data build/viewer &
  viewer_pid=$!
  # The screen stays black until the viewer's first frame (its scene takes a few seconds).
  for _ in $(seq 120); do
    [ -n "$(xwd -root -silent | tail -c 65536 | tr -d '\0' | head -c 1)" ] && break
    sleep 0.5
  done
  for page in $(seq -w 0 17); do
    # Frames are drawn continuously; a moment lets the page's first frame reach the screen.
    sleep 1
    xwd -root -silent >"$shots/page$page.xwd"
    ./build/release/tools/vorn-viewer-shots xwd "$shots/page$page.xwd" "$shots/page$page.png"
    rm "$shots/page$page.xwd"
    xdotool key space
  done
  xdotool key Escape
  wait $viewer_pid
  echo "No display: the viewer ran on Xvfb :$number; a screenshot of each of its 18 pages is in $shots/."
fi
