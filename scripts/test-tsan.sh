#!/usr/bin/env bash
# Builds tests with ThreadSanitizer (optimised, with line tables only, no
# benchmarks) and runs them; any report fails the run.
#   scripts/test-tsan.sh [BUILD_DIR] [--all]
# Without --all only the programs whose work runs on the effect host's
# iteration threads are built and run: the host's own tests, the plug-in
# road, the framework's tests (the alpha bounds shared over threads), the
# drop shadow through the host and its blur's steps cut among threads,
# every plug-in on several thread counts and its stages cut into many
# stripes, the render command on every plug-in at every depth, and the
# command's signal thread beside its writes. With --all, the whole suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-tsan}
scope=${2:-threaded}
jobs=${OMBRIX_JOBS:-$(nproc)}

threaded_targets=(
  hostemu_thread_pool_tests
  hostemu_tests
  ombrix_framework_road_tests
  ombrix_framework_tests
  dropshadow_plugin_test
  dropshadow_threads_test
  dropshadow_blur_test
  thread_count_test
  stripe_count_test
  stroke_distance_field_test
  ombrix_render_cases
  ombrix_render_edges_test
  ombrix-render
  OmbrixStroke OmbrixDropShadow OmbrixGradientOverlay OmbrixPatternOverlay
)

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
      -DOMBRIX_SANITIZE_THREAD=ON -DOMBRIX_BENCH=OFF >/dev/null
if [ "$scope" = --all ]; then
  ninja -C "$dir" -j "$jobs"
else
  ninja -C "$dir" -j "$jobs" "${threaded_targets[@]}"
fi

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
# ThreadSanitizer needs its fixed memory layout; kernels that randomise
# more address bits than it expects get randomisation turned off.
run=()
if [ "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 0)" -gt 28 ] && command -v setarch >/dev/null; then
  run=(setarch "$(uname -m)" -R)
fi
# Programs left unbuilt register a placeholder test named *_NOT_BUILT.
"${run[@]}" ctest --test-dir "$dir" --output-on-failure -j "$jobs" -E '_NOT_BUILT$'
