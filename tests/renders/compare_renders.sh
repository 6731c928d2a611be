#!/bin/sh
# Renders the table of ombrix_render_cases with two builds and compares the
# pixels byte for byte.
#   compare_renders.sh REFERENCE_PROGRAM REFERENCE_PLUGINS EMULATOR PROGRAM PLUGINS OUT_DIR
# The preset files come from OMBRIX_FIXTURES_DIR, as for the tests.
# EMULATOR (may be empty) runs PROGRAM, e.g. wine for a Windows build.
set -eu
ref_program=$1 ref_plugins=$2 emulator=$3 program=$4 plugins=$5 out=$6
rm -rf "$out"
mkdir -p "$out/reference" "$out/tested"
"$ref_program" "$ref_plugins" "$out/reference"
$emulator "$program" "$plugins" "$out/tested"
count=0 differ=0
for ref in "$out"/reference/*.raw; do
  name=$(basename "$ref")
  count=$((count + 1))
  if ! cmp -s "$ref" "$out/tested/$name"; then
    echo "differs: $name"
    differ=$((differ + 1))
  fi
done
echo "$count renders compared, $differ differ"
[ "$count" -gt 0 ] && [ "$differ" -eq 0 ]
