#!/usr/bin/env bash
# Installs what is missing, builds, and renders each plug-in on the built-in
# sample layer into out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$root/build" -DOMBRIX_TESTS=OFF -DOMBRIX_BENCH=OFF
mkdir -p "$root/out"
for plugin in OmbrixStroke OmbrixDropShadow OmbrixGradientOverlay OmbrixPatternOverlay; do
  "$root/build/bin/ombrix-render" "$plugin" -o "$root/out/$plugin.png"
  echo "out/$plugin.png"
done
