#!/usr/bin/env bash
# Cross-builds the plug-ins, the effect host and the tests for 64-bit Windows
# and runs every test under Wine, including the check that the Windows
# renders equal the Linux build's byte for byte.
#   scripts/test-windows.sh [BUILD_DIR] [extra cmake arguments...]
# OMBRIX_LINUX_BUILD: a Linux build to compare renders with (default: one is
# built in BUILD_DIR/linux with just what the comparison needs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows-test}
shift || true
jobs=${OMBRIX_JOBS:-$(nproc)}
# Tests that read the external fixture set find it through
# OMBRIX_FIXTURES_DIR; the set usually lies beside the checkout.
if [ -z "${OMBRIX_FIXTURES_DIR:-}" ] && [ -d "$root/../shared/fixtures" ]; then
  export OMBRIX_FIXTURES_DIR=$(cd "$root/../shared/fixtures" && pwd)
fi
bash "$root/scripts/install-deps.sh" --windows
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

linux=${OMBRIX_LINUX_BUILD:-$dir/linux}
if [ -z "${OMBRIX_LINUX_BUILD:-}" ]; then
  cmake -S "$root" -B "$linux" -G Ninja -DOMBRIX_BENCH=OFF >/dev/null
fi
ninja -C "$linux" -j "$jobs" ombrix_render_cases

bash "$root/scripts/build-windows.sh" "$dir" -DOMBRIX_PLUGINS_ONLY=OFF -DOMBRIX_TESTS=ON \
  -DOMBRIX_BENCH=OFF -DOMBRIX_LINUX_BUILD_DIR="$linux" "$@"

# A Wine prefix of this build's own, started once before the tests with its
# output detached: the services Wine starts outlive the first program and
# would otherwise hold the test's output open.
export WINEPREFIX="$dir/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Making a new prefix reports the missing 32-bit part of Wine, which no test
# needs: its exit status is not a verdict.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wine wineboot --init </dev/null >/dev/null 2>&1 || true

# Under a busy machine Wine now and then fails to start a program at all
# (no output, a failure within milliseconds); such a test is run again, up
# to three times in all; a fault that shows every time still fails.
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --repeat until-pass:3
