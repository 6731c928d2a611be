#!/usr/bin/env bash
# Builds the benchmarks, with OpenCV for the peer comparisons, into a build
# folder (default: build-bench) in an optimised configuration.
#   scripts/build-bench.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-bench}
shift || true
bash "$root/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' libopencv-dev 2>/dev/null | grep -q "install ok installed"; then
  echo "installing: libopencv-dev (benchmarks only)"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq libopencv-dev
fi
bash "$root/scripts/build.sh" "$dir" -DOMBRIX_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
