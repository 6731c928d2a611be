#!/bin/sh
# Builds the gradient reader fuzzer with clang into the given build folder
# and runs it for a bounded time over a scratch copy of the preset fixtures.
#   fuzz/run.sh <build-dir> [seconds]   (default 60)
# Extra libFuzzer options may follow in FUZZ_OPTIONS.
set -eu

build_dir=${1:?usage: fuzz/run.sh <build-dir> [seconds]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=${OMBRIX_FIXTURES_DIR:-$root/../shared/fixtures}

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja \
  -DOMBRIX_FUZZ=ON -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C "$build_dir" grd_reader_fuzzer

corpus=$(mktemp -d)
artifacts=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT INT TERM
cp "$fixtures"/grd/*.grd "$corpus"/
chmod -R u+w "$corpus"

# A small allocation limit: the reader may never size a buffer from a
# count or length beyond the bytes of its input.
status=0
"$build_dir/fuzz/grd_reader_fuzzer" \
  -max_total_time="$seconds" -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" ${FUZZ_OPTIONS:-} "$corpus" || status=$?
rmdir "$artifacts" 2>/dev/null || echo "crash inputs kept in $artifacts"
exit $status
