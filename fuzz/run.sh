#!/bin/sh
# Builds the preset reader fuzzers (gradients and patterns) with clang into
# the given build folder and runs each for a bounded time over a scratch
# copy of its preset fixtures (the pattern reader also over files of every
# image mode written by the tests' pattern file writer).
#   fuzz/run.sh <build-dir> [seconds per reader]   (default 30)
# Extra libFuzzer options may follow in FUZZ_OPTIONS.
set -eu

build_dir=${1:?usage: fuzz/run.sh <build-dir> [seconds per reader]}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=${OMBRIX_FIXTURES_DIR:-$root/../shared/fixtures}

CC=clang CXX=clang++ cmake -S "$root" -B "$build_dir" -G Ninja \
  -DOMBRIX_FUZZ=ON -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
ninja -C "$build_dir" -j "${OMBRIX_JOBS:-$(nproc)}" grd_reader_fuzzer pat_reader_fuzzer pat_seed_corpus

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM

# run <fuzzer> <fixture glob> [seed writer]: a small allocation limit, since
# a reader may never size a buffer from a count or length beyond the bytes of
# its input. Inputs may grow to 64 KB, past the largest seed (about 25 KB).
run() {
  corpus="$scratch/$1"
  mkdir -p "$corpus"
  # The fixture set is optional: without it a reader starts from its
  # written seeds, or from nothing.
  for f in $2; do [ -f "$f" ] && cp "$f" "$corpus"/; done
  if [ -n "${3:-}" ]; then "$build_dir/fuzz/$3" "$corpus"; fi
  chmod -R u+w "$corpus"
  artifacts=$(mktemp -d)
  result=0
  "$build_dir/fuzz/$1" \
    -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=64 -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" ${FUZZ_OPTIONS:-} "$corpus" || result=$?
  rmdir "$artifacts" 2>/dev/null || echo "crash inputs of $1 kept in $artifacts"
  return $result
}

# The two readers are fuzzed side by side (each fuzzer is one process on one
# core), their output shown one after the other.
status=0
run grd_reader_fuzzer "$fixtures/grd/*.grd" >"$scratch/grd.log" 2>&1 &
grd=$!
run pat_reader_fuzzer "$fixtures/pat/*.pat" pat_seed_corpus >"$scratch/pat.log" 2>&1 &
pat=$!
wait $grd || status=$?
wait $pat || status=$?
cat "$scratch/grd.log" "$scratch/pat.log"
exit $status
