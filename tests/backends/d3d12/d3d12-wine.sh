#!/usr/bin/env bash
# Runs the Direct3D 12 back end of the Windows cross build under wine on a virtual X server.
#
#   d3d12-wine.sh MINGW_BUILD_DIR OUT_DIR DISPLAY_NUMBER [DATA_DIR [SHOTS_TOOL]]
#
# The frame path runs with the flat test shaders (compiled by wine's D3DCompile) in place of the
# scene's, in vorn-d3d12-verify.exe and, with SHOTS_TOOL (vorn-viewer-shots of the native build),
# in the flat test viewer walked through every page; see verify-checks.sh beside this.
#
# Wine gives a Direct3D 12 device on Mesa's Vulkan rasterizer, but neither Debian nor wine has
# the DirectX Shader Compiler (dxcompiler.dll). So Renderer::Init must get through the factory,
# adapter, device, queue, swap chain, descriptor heap, fences, command allocators and lists,
# timestamp heap, read-back and upload buffers and the upload allocator, and then fail soundly at
# the compiler: a message naming dxcompiler.dll, exit code 1 (no crash), nothing left running,
# and every object it made released to a count of 0. Checked for vorn-d3d12-backend-probe.exe
# and, with DATA_DIR, for vorn-demo-d3d12.exe on that data. The wine prefix is kept in
# OUT_DIR/../wine-prefix.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source "$here/../../support/wine-session.sh"
wine_check_start "$@"
shots=${5:+$(realpath "$5")}

# What Init must have made before it reached the compiler.
made=(factory adapter device commandQueue swapChain "backBuffer 0" "backBuffer 1" rtvHeap frameFence
  uploadFence fenceEvent uploadCommandAllocator "frameCommandAllocator 0" "frameCommandAllocator 1"
  uploadCommandList "frameCommandList 0" "frameCommandList 1" timestampHeap readbackBuffer uploadBuffer
  uploadAllocator)

check_init_failure() {
  local what=$1 log=$2 name
  shift 2
  start_program "$log" "$@"
  # Exit code 1 is the program's own answer to a failed Init; a crash ends otherwise.
  expect_exit "$what" 1
  sed -i 's/\r$//' "$log"
  for name in "${made[@]}"; do
    grep -qxF "created $name" "$log" || fail "$what: Init did not make $name"
  done
  grep -q '^Direct3D 12: dxcompiler.dll.*could not be loaded' "$log" ||
    fail "$what: no message naming dxcompiler.dll"
  if [ "$(grep -c '^Direct3D 12: ' "$log")" != 1 ]; then
    fail "$what: more than the one line about the failure: $(grep '^Direct3D 12: ' "$log" | tr '\n' ' ')"
  fi
  check_releases "$log" "$what"
}

echo "== Direct3D 12 back-end probe"
check_init_failure "the back-end probe" "$out/backend-probe.log" "$build/tests/windows/vorn-d3d12-backend-probe.exe"
if [ -n "$data" ]; then
  echo "== vorn-demo-d3d12"
  check_init_failure "the viewer" "$out/viewer.log" "$build/programs/vorn-demo-d3d12.exe" --data "$data"
fi

source "$here/verify-checks.sh"

for f in "$out"/*.log; do echo "--- $(basename "$f") (last lines)"; tail -n 40 "$f"; done
[ "$failures" = 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all Direct3D 12 checks passed"
