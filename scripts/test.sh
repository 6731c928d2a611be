#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-test}
shift || true
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure -j "${OMBRIX_JOBS:-$(nproc)}"
