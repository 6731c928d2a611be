#!/usr/bin/env bash
# Renders the four plug-ins with two builds and compares the PNG bytes:
# every plug-in at 8, 16 and 32-bit on the sample layer, with gradient and
# pattern preset files, on three threads and at half resolution.
#   scripts/compare_renders.sh REFERENCE_RENDER NEW_RENDER [FIXTURES_DIR]
# REFERENCE_RENDER and NEW_RENDER are ombrix-render commands of the two
# builds (each finds its plug-ins beside it). Exits non-zero on any
# difference or failed render.
set -uo pipefail
ref=$1
new=$2
root=$(cd "$(dirname "$0")/.." && pwd)
fixtures=${3:-$root/../shared/fixtures}
grd=$fixtures/grd/my-custom-gradient-3-rgb.grd
pat=$fixtures/pat/rgb-50x50-packbits-alpha.pat
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

cases=(
  "OmbrixStroke|"
  "OmbrixStroke|--set|Size=12|--set|Color Type=Grd File|--set|Grd File(.grd)=$grd"
  "OmbrixDropShadow|"
  "OmbrixGradientOverlay|"
  "OmbrixGradientOverlay|--set|Mode=Grd File|--set|Grd File(.grd)=$grd"
  "OmbrixPatternOverlay|"
  "OmbrixPatternOverlay|--set|Pattern=Pat File|--set|Pat File(.pat)=$pat"
)
variants=("" "--threads|3" "--downsample|2")

failed=0
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r -a args <<<"$c"
  for depth in 8 16 32; do
    for v in "${variants[@]}"; do
      IFS='|' read -r -a extra <<<"$v"
      n=$((n + 1))
      name="case$n"
      label="${args[*]} --depth $depth ${extra[*]}"
      if ! "$ref" "${args[@]}" --depth "$depth" "${extra[@]}" -o "$out/$name.ref.png" >/dev/null 2>"$out/$name.ref.err"; then
        echo "FAIL (reference render): $label"; cat "$out/$name.ref.err"; failed=1; continue
      fi
      if ! "$new" "${args[@]}" --depth "$depth" "${extra[@]}" -o "$out/$name.new.png" >/dev/null 2>"$out/$name.new.err"; then
        echo "FAIL (new render): $label"; cat "$out/$name.new.err"; failed=1; continue
      fi
      if cmp -s "$out/$name.ref.png" "$out/$name.new.png"; then
        echo "same: $label"
      else
        echo "DIFFERENT: $label"; failed=1
      fi
    done
  done
done
exit $failed
