#!/usr/bin/env bash
# Installs what is missing, builds, and renders each plug-in on the built-in
# sample layer into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF
render="$root/build/bin/ombrix-render"
out="$root/out"
mkdir -p "$out"

"$render" OmbrixStroke --set Mode=Normal --set Size=10 --set "Color=#00a0ff" -o "$out/OmbrixStroke.png"
"$render" OmbrixStroke --set Size=8 --depth 32 -o "$out/OmbrixStroke-translucent.png"
"$render" OmbrixDropShadow -o "$out/OmbrixDropShadow.png"
"$render" OmbrixGradientOverlay -o "$out/OmbrixGradientOverlay.png"

# The pattern overlay draws a pattern from a preset file or a layer: the
# fixtures beside the project hold a real pattern file when they are there.
pattern="$root/../shared/fixtures/pat/rgb-50x50-packbits-alpha.pat"
if [ -f "$pattern" ]; then
  "$render" OmbrixPatternOverlay --set "Pattern=Pat File" --set "Pat File(.pat)=$pattern" \
    --set Scale=200 --set Rotation=15 -o "$out/OmbrixPatternOverlay.png"
else
  "$render" OmbrixPatternOverlay -o "$out/OmbrixPatternOverlay.png"
fi
ls "$out"
