#!/usr/bin/env bash
# Runs the Direct3D 11 back end of the Windows cross build under wine on a virtual X server.
#
#   d3d11-wine.sh MINGW_BUILD_DIR OUT_DIR DISPLAY_NUMBER [DATA_DIR]
#
# vorn-d3d11-probe.exe: the white clear, sRGB-encoded greys on the screen (a cleared linear 0.5
# and a shader-written linear 0.25), the GPU timer, and every object released to a count of 0.
# vorn-d3d11-backend-probe.exe: the demo's calling order without its data (a rebuild before the
# first frame, per-frame geometry, the timer). With DATA_DIR, vorn-demo-d3d11.exe on that data:
# the viewer starts, draws the white page, rebuilds on W and ends on ESC with exit code 0.
# Wine's HLSL compiler refuses our shaders: each refusal must be reported once with the
# compiler's message while the frame loop goes on. The wine prefix is kept in
# OUT_DIR/../wine-prefix.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../support/wine-session.sh"
wine_check_start "$@"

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

for f in "$out"/*.log; do echo "--- $(basename "$f") (last lines)"; tail -n 40 "$f"; done
[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all Direct3D 11 checks passed"
