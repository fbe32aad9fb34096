#!/usr/bin/env bash
# Runs the Direct3D 11 back end of the Windows cross build under wine on a virtual X server.
#
#   d3d11-wine.sh MINGW_BUILD_DIR OUT_DIR DISPLAY_NUMBER [DATA_DIR [SHOTS_TOOL]]
#
# vorn-d3d11-probe.exe: the white clear, sRGB-encoded greys on the screen (a cleared linear 0.5
# and a shader-written linear 0.25), the GPU timer, and every object released to a count of 0.
# vorn-d3d11-backend-probe.exe: the demo's calling order without its data (a rebuild before the
# first frame, per-frame geometry, the timer). vorn-d3d11-texture-readback.exe: made-up textures
# with rows that are no multiple of 256 bytes read back equal to their texels. With DATA_DIR,
# vorn-demo-d3d11.exe on that data: the viewer starts, draws the white page, rebuilds on W and
# ends on ESC with exit code 0. Wine's HLSL compiler refuses our shaders: each refusal must be
# reported once with the compiler's message while the frame loop goes on.
#
# With DATA_DIR also: the uploads of a font with half-float curve texels, albums, and an album
# compiled with float curve texels read back equal to the files' texels; and the real viewer with
# the flat test shaders (vorn-demo-d3d11-flat.exe) made to fail at every step of Renderer::Init
# in turn: one message naming the step, exit code 1, every object made released to 0.
# With SHOTS_TOOL (vorn-viewer-shots of the native build) also: the flat viewer walked through
# every page (tests/backends/flat-walk.txt), each screenshot against the offscreen OpenGL
# rendering with the same flat shaders: at most 0.5% of the pixels (the GPU-time line aside)
# differ by more than 2 levels. The wine prefix is kept in OUT_DIR/../wine-prefix.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../support/wine-session.sh"
wine_check_start "$@"
shots=${5:+$(realpath "$5")}

# Takes screenshots until every listed pixel is within one level of its expected grey, for at
# most about fifteen seconds: check_screen NAME "X Y VALUE" ...
check_screen() {
  local name=$1 try spec x y value got all
  shift
  for try in $(seq 30); do
    screenshot "$out/$name.png"
    all=1
    for spec in "$@"; do
      read -r x y value <<<"$spec"
      for got in $(pixel_at "$out/$name.png" "$x" "$y"); do
        ((got >= value - 1 && got <= value + 1)) || all=0
      done
    done
    if ((all)); then
      echo "screen $name: as expected ($*)"
      return 0
    fi
    sleep 0.5
  done
  local report=""
  for spec in "$@"; do
    read -r x y value <<<"$spec"
    report+=" ($x,$y) = $(pixel_at "$out/$name.png" "$x" "$y"), expected $value;"
  done
  fail "screen $name:$report"
}

# Each shader the compiler refused is reported exactly once, with the compiler's message.
check_refusals() {
  local log=$1 what=$2
  sed -i 's/\r$//' "$log"
  grep -o 'refused the [a-z ]*shader[ 0-9]*' "$log" | sort | uniq -c | awk '$1 != 1' >"$out/repeats.txt" || true
  [ -s "$out/repeats.txt" ] && fail "$what: refusals reported more than once: $(tr '\n' ' ' <"$out/repeats.txt")"
  # Each report line is followed by the compiler's own message.
  if grep -A1 'refused the' "$log" | grep -v -e 'refused the' -e '^--$' | grep -q -v 'E[0-9]\{4\}'; then
    fail "$what: a refusal without the compiler's message"
  fi
  return 0
}

echo "== Direct3D 11 probe"
log=$out/probe.log
start_program "$log" "$build/tests/windows/vorn-d3d11-probe.exe"
if wait_for_line "$log" 'probe: showing frames'; then
  check_screen white "10 10 255" "640 360 255" "1270 710 255"
  xdotool key g
  if grep -q 'shader-written grey drawn' "$log"; then
    # Linear 0.5 encodes to 188 and linear 0.25 to 137.
    check_screen grey "320 360 188" "960 360 137"
  else
    fail "the probe's own grey shader did not compile"
    check_screen grey "320 360 188"
  fi
  xdotool key Escape
else
  fail "the probe did not show frames"
fi
expect_exit "the probe" 0
grep -q 'the timer kept its promises' "$log" || fail "the GPU timer: $(grep 'the timer' "$log" || echo 'no result')"
check_releases "$log" "the probe"
check_refusals "$log" "the probe"

echo "== Direct3D 11 back-end probe"
log=$out/backend-probe.log
start_program "$log" "$build/tests/windows/vorn-d3d11-backend-probe.exe"
expect_exit "the back-end probe" 0
grep -q 'probe: every promise kept' "$log" || fail "the back-end probe: $(grep 'probe:' "$log" | tail -1)"
check_releases "$log" "the back-end probe"
check_refusals "$log" "the back-end probe"

if [ -n "$data" ]; then
  echo "== vorn-demo-d3d11"
  log=$out/viewer.log
  start_program "$log" "$build/programs/vorn-demo-d3d11.exe" --data "$data"
  if wait_for_line "$log" 'refused the'; then
    check_screen page "10 10 255" "640 360 255" "1270 710 255"
    # The weight flag selects other pixel shaders: their refusals show that the frame loop took
    # the key and rebuilt the scene.
    before=$(grep -c 'refused the' "$log" || true)
    xdotool key w
    for _ in $(seq 300); do
      (($(grep -c 'refused the' "$log" || true) > before)) && break
      kill -0 "$program_pid" 2>/dev/null || break
      sleep 0.1
    done
    (($(grep -c 'refused the' "$log" || true) > before)) || fail "the viewer did not rebuild on W"
    check_screen rebuilt "10 10 255" "640 360 255" "1270 710 255"
    kill -0 "$program_pid" 2>/dev/null || fail "the viewer ended before ESC"
    xdotool key Escape
  else
    fail "the viewer compiled no shader"
  fi
  expect_exit "the viewer" 0
  check_releases "$log" "the viewer"
  check_refusals "$log" "the viewer"
fi

echo "== Direct3D 11 texture uploads read back"
log=$out/readback.log
readback_files=()
if [ -n "$data" ]; then
  # The viewer's pictures all have half-float curve texels: one album with float texels.
  wine "$build/programs/vorn-compile.exe" "Z:$here/../../../tools/viewer-pictures/logo.svg" -pict -float \
    -o "Z:$out/logo-float.vorn" >"$out/compile.log" 2>&1 || fail "vorn-compile -float: $(cat "$out/compile.log")"
  readback_files=("$data/Fonts/arial.vorn" "$data/Fonts/notocjk.vorn" "$data/Albums/logo.vorn"
    "$data/Albums/tiger.vorn" "$out/logo-float.vorn")
fi
start_program "$log" "$build/tests/windows/vorn-d3d11-texture-readback.exe" "${readback_files[@]}"
expect_exit "the texture read-back" 0
sed -i 's/\r$//' "$log"
grep -q 'readback: every texture read back equal' "$log" || fail "the texture read-back: $(grep -v -e '^created' -e '^released' "$log" | tail -3)"
if [ -n "$data" ]; then
  grep -q 'logo-float.vorn curve (float).*: equal' "$log" || fail "no float curve texture was read back"
  grep -q 'arial.vorn curve (half float).*: equal' "$log" || fail "no half-float curve texture was read back"
fi
check_releases "$log" "the texture read-back"

if [ -n "$data" ]; then
  echo "== vorn-demo-d3d11-flat: a failure at every step of Renderer::Init"
  # What each step of Init creates, in order: its message names it.
  init_steps=("creating the device and swap chain (feature level 10_0)" "getting back buffer 0"
    "creating the sRGB render-target view of back buffer 0")
  for _ in 0 1 2 3; do
    for _ in 1 2 3; do init_steps+=("creating the timer queries"); done
  done
  init_steps+=("creating the solid rasterizer state" "creating the wireframe rasterizer state"
    "creating the depth-stencil state")
  for step in "${!init_steps[@]}"; do
    log=$out/init-step-$((step + 1)).log
    VORN_FAILING_INIT_STEP=$((step + 1)) start_program "$log" "$build/tests/windows/vorn-demo-d3d11-flat.exe" \
      --data "$data"
    expect_exit "the viewer failing at Init step $((step + 1))" 1
    sed -i 's/\r$//' "$log"
    messages=$(grep -v -e '^created ' -e '^released ' "$log" || true)
    [ "$messages" = "Direct3D 11: ${init_steps[$step]} failed (HRESULT 0x80004005)" ] ||
      fail "Init step $((step + 1)): expected one message on ${init_steps[$step]}, got: $messages"
    if ((step > 0)); then
      check_releases "$log" "the viewer failing at Init step $((step + 1))"
    elif grep -q '^created ' "$log"; then
      fail "Init step 1: objects were made before the device"
    fi
  done
  # One step more than Init has: it starts and draws, so the list above misses no step.
  log=$out/init-step-none.log
  VORN_FAILING_INIT_STEP=$((${#init_steps[@]} + 1)) start_program "$log" \
    "$build/tests/windows/vorn-demo-d3d11-flat.exe" --data "$data"
  wait_for_line "$log" 'created shaderCache' || fail "the viewer asked to fail after Init built no drawable"
  check_screen started "1270 710 255"
  xdotool key Escape
  expect_exit "the viewer asked to fail at Init step $((${#init_steps[@]} + 1))" 0
  check_releases "$log" "the viewer asked to fail at Init step $((${#init_steps[@]} + 1))"
  echo "Init failed soundly at each of its ${#init_steps[@]} steps"
fi

if [ -n "$data" ] && [ -n "$shots" ]; then
  echo "== vorn-demo-d3d11-flat: every page against the flat OpenGL rendering"
  check_flat_walk "$build/tests/windows/vorn-demo-d3d11-flat.exe"
fi

for f in "$out"/*.log; do echo "--- $(basename "$f") (last lines)"; tail -n 40 "$f"; done
[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all Direct3D 11 checks passed"
