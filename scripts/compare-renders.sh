#!/usr/bin/env bash
# Renders a list of settings with two builds of ombrix-render at 8, 16 and
# 32 bits and compares the PNGs byte for byte.
#
#   scripts/compare-renders.sh OLD_RENDER NEW_RENDER [CASES_FILE] [WORK_DIR]
#
# CASES_FILE (default scripts/render-cases.txt) holds one render per line:
# the plug-in name followed by ombrix-render options, in shell quoting.
# $FIXTURES (the shared preset files) and $TEXTURE (a PNG layer made by the
# old build) may be used in a line. Blank lines and lines starting with #
# are skipped. Renders of the old build are kept in WORK_DIR/old and reused
# while they are newer than the old binary. Set OMBRIX_JOBS to limit the
# renders run at once (default 3). Exits non-zero when any render differs
# or fails in one build only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
cases=${3:-$root/scripts/render-cases.txt}
work=${4:-$root/out/compare}
jobs=${OMBRIX_JOBS:-3}
export FIXTURES=${FIXTURES:-$(realpath "$root/../shared/fixtures" 2>/dev/null || echo "$root/../shared/fixtures")}
mkdir -p "$work/old" "$work/new"
export TEXTURE=$work/texture.png
if [ ! -s "$TEXTURE" ]; then
  "$old" OmbrixGradientOverlay --set Style=Radial --set "Blending Mode=None" \
    --set "Ending Opacity=40" -o "$TEXTURE" >/dev/null
fi

# One render: NAME BUILD(old|new) DEPTH CASE-LINE
render_one() {
  local name=$1 which=$2 depth=$3 line=$4 bin out
  if [ "$which" = old ]; then bin=$OLD_BIN; else bin=$NEW_BIN; fi
  out=$WORK/$which/$name-$depth.png
  if [ "$which" = old ] && [ -s "$out" ] && [ "$out" -nt "$bin" ] && [ -f "$out.ok" ]; then return 0; fi
  eval "set -- $line"
  local plugin=$1; shift
  if "$bin" "$plugin" "$@" --depth "$depth" -o "$out" >"$out.log" 2>&1; then
    touch "$out.ok"
  else
    rm -f "$out.ok"
    echo "exit $?" >>"$out.log"
  fi
}
export -f render_one
export OLD_BIN=$old NEW_BIN=$new WORK=$work

list=$(mktemp)
trap 'rm -f "$list"' EXIT
n=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in ''|'#'*) continue ;; esac
  n=$((n + 1))
  for depth in 8 16 32; do
    for which in old new; do
      printf '%s\0%s\0%s\0%s\0' "case$n" "$which" "$depth" "$line" >>"$list"
    done
  done
done <"$cases"

xargs -0 -n 4 -P "$jobs" bash -c 'render_one "$@"' _ <"$list"

fail=0
n=0
while IFS= read -r line || [ -n "$line" ]; do
  case "$line" in ''|'#'*) continue ;; esac
  n=$((n + 1))
  for depth in 8 16 32; do
    a=$work/old/case$n-$depth.png
    b=$work/new/case$n-$depth.png
    if [ -f "$a.ok" ] && [ -f "$b.ok" ]; then
      if ! cmp -s "$a" "$b"; then echo "DIFFERS  case$n depth $depth: $line"; fail=1; fi
    elif [ -f "$a.ok" ] || [ -f "$b.ok" ]; then
      echo "FAILS IN ONE BUILD  case$n depth $depth: $line"; fail=1
    elif ! diff -q <(tail -n 2 "$a.log") <(tail -n 2 "$b.log") >/dev/null; then
      echo "FAILS DIFFERENTLY  case$n depth $depth: $line"; fail=1
    fi
  done
done <"$cases"
echo "$n settings x 3 depths compared"
exit $fail
