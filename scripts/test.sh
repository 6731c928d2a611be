#!/usr/bin/env bash
# Builds everything and runs every test.
#   scripts/test.sh [BUILD_DIR] [extra cmake arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-test}
shift || true
# Tests that read the external fixture set find it through
# OMBRIX_FIXTURES_DIR; the set usually lies beside the checkout.
if [ -z "${OMBRIX_FIXTURES_DIR:-}" ] && [ -d "$root/../shared/fixtures" ]; then
  export OMBRIX_FIXTURES_DIR=$(cd "$root/../shared/fixtures" && pwd)
fi
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$dir" "$@"
ctest --test-dir "$dir" --output-on-failure -j "${OMBRIX_JOBS:-$(nproc)}"
