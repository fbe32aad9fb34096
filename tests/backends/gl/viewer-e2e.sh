#!/usr/bin/env bash
# End-to-end check of a viewer program on a virtual X server: drives it with xdotool through the
# steps of a walk script, takes an X screenshot at every "shot" step and compares it with the
# offscreen rendering of the same step (vorn-viewer-shots render), apart from the GPU-time line
# and within one level per channel. The program must end with exit code 0.
#
#   viewer-e2e.sh PROGRAM DATA_DIR SHOTS_TOOL WALK OUT_DIR DISPLAY_NUMBER [wine]
#
# With "wine" the program is a Windows build run under wine, its prefix in OUT_DIR/../wine-prefix.
set -euo pipefail
source "$(dirname "$(realpath "$0")")/../../support/viewer-input.sh"
program=$(realpath "$1")
data=$(realpath "$2")
shots=$(realpath "$3")
walk=$(realpath "$4")
out=$5
display=:$6
mode=${7:-native}
mkdir -p "$out/offscreen" "$out/screen"
out=$(realpath "$out")
# The GPU-time line (baseline y 128, 15-pixel capitals) changes from frame to frame.
ignore="0 100 640 140"

"$shots" render --data "$data" --script "$walk" --out "$out/offscreen"

xvfb_pid=
viewer_pid=
prefix=
# Stops what this script started, whatever failed before.
cleanup() {
  set +e
  if [ -n "$viewer_pid" ]; then kill "$viewer_pid" 2>/dev/null; wait "$viewer_pid" 2>/dev/null; fi
  if [ -n "$prefix" ]; then WINEPREFIX=$prefix wineserver -k 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  return 0
}
trap cleanup EXIT
# A test runner that gives up on the script sends it a signal: clean up then too.
trap 'exit 143' TERM INT HUP
# A server already there would be someone else's (Xvfb itself takes over a stale lock).
lock=/tmp/.X${display#:}-lock
if [ -e "$lock" ] && kill -0 "$(tr -d ' \n' <"$lock")" 2>/dev/null; then
  echo "display $display is in use (X server $(tr -d ' \n' <"$lock")): stop it first"
  exit 1
fi
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb $display did not start"; cat "$out/xvfb.log"; exit 1; }

export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DIR=$out/mesa-shader-cache
cd "$data"
if [ "$mode" = wine ]; then
  prefix=$(realpath "$out/..")/wine-prefix
  export WINEPREFIX=$prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  if [ ! -f "$prefix/.vorn-ready" ]; then
    wineboot -i >/dev/null 2>&1 && wineserver -w
    # A screen-sized window needs no window manager when wine does not manage it.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$prefix/.vorn-ready"
  fi
  wine "$program" >"$out/viewer.log" 2>&1 &
else
  # VORN_VIEWER_PRELOAD (the sanitizer runs: the driver) is loaded into the viewer alone.
  LD_PRELOAD=${VORN_VIEWER_PRELOAD:-} "$program" >"$out/viewer.log" 2>&1 &
fi
viewer_pid=$!

failures=0
# Takes screenshots until one matches the offscreen rendering (the viewer draws continuously;
# a scene rebuild may take some seconds), for about half a minute at most.
shot() {
  local name=$1 try
  for try in $(seq 40); do
    xwd -root -silent >"$out/screen/$name.xwd"
    "$shots" xwd "$out/screen/$name.xwd" "$out/screen/$name.png"
    rm -f "$out/screen/$name.xwd"
    if "$shots" compare "$out/screen/$name.png" "$out/offscreen/$name.png" --tolerance 1 --ignore $ignore \
      2>"$out/screen/$name.diff"; then
      echo "shot $name: equal to the offscreen rendering (try $try)"
      return 0
    fi
    kill -0 "$viewer_pid" 2>/dev/null || break
    sleep 0.5
  done
  echo "shot $name: differs from the offscreen rendering: $(cat "$out/screen/$name.diff")"
  failures=$((failures + 1))
}

while read -r command a b c d e; do
  case "$command" in
    ''|'#'*) ;;
    shot) shot "$a" ;;
    *) play_input_step "$command" "$a" "$b" "$c" "$d" "$e" || { echo "unknown step: $command"; exit 1; } ;;
  esac
done <"$walk"

status=0
for _ in $(seq 300); do kill -0 "$viewer_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$viewer_pid" 2>/dev/null; then
  echo "the viewer did not end after ESC"
  failures=$((failures + 1))
else
  wait "$viewer_pid" || status=$?
  viewer_pid=
  echo "viewer exit code: $status"
  [ "$status" = 0 ] || failures=$((failures + 1))
fi
if [ "$mode" = wine ]; then wineserver -w; fi
if [ -s "$out/viewer.log" ]; then echo "viewer output:"; cat "$out/viewer.log"; fi
echo "screenshots in $out/screen, offscreen renderings in $out/offscreen"
[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
