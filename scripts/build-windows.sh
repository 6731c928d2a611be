#!/usr/bin/env bash
# Cross-builds the 64-bit Windows plug-ins with MinGW-w64 into
# BUILD_DIR/plugins/<Name>.aex (default BUILD_DIR: build-windows).
#   scripts/build-windows.sh [BUILD_DIR] [extra cmake arguments...]
# Installs what the machine lacks first. Release build, plug-ins only unless
# the extra arguments say otherwise (-DOMBRIX_PLUGINS_ONLY=OFF).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
shift || true
bash "$root/scripts/install-deps.sh" --windows
bash "$root/scripts/build.sh" "$dir" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release "$@"
