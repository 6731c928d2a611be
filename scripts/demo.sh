#!/usr/bin/env bash
# Installs what is missing, builds, and renders each plug-in on the built-in
# sample layer into out/. Needs nothing outside the repository: the pattern
# the pattern overlay tiles is made here too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" --build
bash "$root/scripts/build.sh" "$root/build" -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF
render="$root/build/bin/ombrix-render"
out="$root/out"
mkdir -p "$out"

# A dark stroke, which stands out from every shape of the sample layer.
"$render" OmbrixStroke --set Mode=Normal --set Size=10 --set "Color=#202020" -o "$out/OmbrixStroke.png"
# Translucent mode also strokes the layer's soft edges; at 32-bit float.
"$render" OmbrixStroke --set Size=8 --set "Color=#7a1fa2" --depth 32 -o "$out/OmbrixStroke-translucent.png"
"$render" OmbrixDropShadow --set Mode=Normal --set Distance=12 --set Softness=30 \
  -o "$out/OmbrixDropShadow.png"
# Normal blending shows the fill itself: red, yellow, blue corner to corner.
"$render" OmbrixGradientOverlay --set "Blending Mode=Normal" --set Mode=Three \
  --set "Ending Color=#0040ff" --set "Starting Point=0,0" --set "Ending Point=1280,720" \
  -o "$out/OmbrixGradientOverlay.png"

# The pattern: a small tile rendered at 1/16 size (80 x 45) into the build
# folder, given to the pattern overlay as its pattern layer.
tile="$root/build/demo-pattern-tile.png"
"$render" OmbrixGradientOverlay --set "Blending Mode=Normal" --set Style=Diamond --set Mode=Three \
  --set "Ending Color=#0040ff" --set "Ending Point=640,200" --downsample 16 -o "$tile"
"$render" OmbrixPatternOverlay --set Pattern=Layer --layer "Pattern Layer=$tile" \
  -o "$out/OmbrixPatternOverlay.png"
ls "$out"
