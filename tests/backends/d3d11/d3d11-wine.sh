#!/usr/bin/env bash
# Runs the Direct3D 11 back end of the Windows cross build under wine on a virtual X server.
#
#   d3d11-wine.sh PROBE OUT_DIR DISPLAY_NUMBER [VIEWER DATA_DIR]
#
# PROBE is vorn-d3d11-probe.exe: the white clear, sRGB-encoded greys on the screen (a cleared
# linear 0.5 and a shader-written linear 0.25), the GPU timer, and every object released to a
# count of 0. With VIEWER (vorn-demo-d3d11.exe) and its data folder: the viewer starts, draws
# the white page, rebuilds on W and ends on ESC with exit code 0; wine's HLSL compiler refuses
# our shaders, and each refusal must be reported once with the compiler's message while the
# frame loop goes on. The wine prefix is kept in OUT_DIR/../wine-prefix.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../support/wine-session.sh"
probe=$(realpath "$1")
out=$2
display=$3
viewer=${4:+$(realpath "$4")}
data=${5:+$(realpath "$5")}
mkdir -p "$out"
out=$(realpath "$out")
rm -f "$out"/*.png "$out"/*.log

program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  wine_session_stop
}
trap cleanup EXIT
wine_session_start "$display" "$out" "$(realpath "$out/..")/wine-prefix"
export VORN_BACKEND_VERBOSE=1

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Waits until the log holds a line matching the pattern or the program has ended.
wait_for_line() {
  local log=$1 pattern=$2 _
  for _ in $(seq 600); do
    grep -q -- "$pattern" "$log" && return 0
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q -- "$pattern" "$log"
}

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

# Waits for the program to end by itself and checks its exit code.
expect_exit() {
  local what=$1 expected=$2 status=0 _
  for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$what did not end"
    return
  fi
  wait "$program_pid" || status=$?
  program_pid=
  # Windows programs end their lines with carriage returns under wine.
  sed -i 's/\r$//' "$out"/*.log
  [ "$status" = "$expected" ] || fail "$what ended with exit code $status, expected $expected"
}

# Every object the back end made was released to a count of 0, the device last.
check_releases() {
  local log=$1 what=$2
  grep -q '^released device: 0$' "$log" || fail "$what: the device's last release did not reach 0"
  if grep '^released ' "$log" | grep -v ': 0$' >"$out/leaks.txt"; then
    fail "$what: releases that left references: $(tr '\n' ' ' <"$out/leaks.txt")"
  fi
}

# Each shader the compiler refused is reported exactly once, with the compiler's message.
check_refusals() {
  local log=$1 what=$2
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
wine "$probe" >"$log" 2>&1 &
program_pid=$!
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

if [ -n "$viewer" ]; then
  echo "== vorn-demo-d3d11"
  log=$out/viewer.log
  (cd "$data" && exec wine "$viewer") >"$log" 2>&1 &
  program_pid=$!
  if wait_for_line "$log" 'created wireframeRasterizerState'; then
    check_screen page "10 10 255" "640 360 255" "1270 710 255"
    xdotool key w
    sleep 2
    check_screen rebuilt "10 10 255" "640 360 255" "1270 710 255"
    kill -0 "$program_pid" 2>/dev/null || fail "the viewer ended before ESC"
    xdotool key Escape
  else
    fail "the viewer did not create its device"
  fi
  expect_exit "the viewer" 0
  check_releases "$log" "the viewer"
  check_refusals "$log" "the viewer"
fi

wineserver -w
for f in "$out"/*.log; do echo "--- $(basename "$f")"; cat "$f"; done
[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all Direct3D 11 checks passed"
