#!/usr/bin/env bash
# The frame benchmark on the Linux build and on the Windows build under Wine,
# side by side: each case at each thread count runs on one build and then on
# the other, round after round, on the same cores, so that what else the
# machine does weighs on both alike. Prints a table of the medians over the
# rounds (of each run's median frame), the ratio Windows / Linux, the page
# faults and context switches a frame of each, the copy floor, and the
# most memory the first frame of each added.
#   bench/frames/compare.sh LINUX_BUILD WINDOWS_BUILD [ROUNDS [FRAMES]]
# The builds are folders with plugins/ and bench/frames/ombrix_render_frames
# (.exe for Windows) built in them. OMBRIX_BENCH_CPUS picks the cores
# (default 2,3); OMBRIX_BENCH_THREADS the thread counts (default "1 2 4");
# OMBRIX_BENCH_CASES the program's cases by number (default "0 1 2 4 5 6
# 7": the 3840 x 2160 ones, the plug-ins at their defaults among them).
set -euo pipefail
linux=$(realpath "${1:?usage: compare.sh LINUX_BUILD WINDOWS_BUILD [ROUNDS [FRAMES]]}")
windows=$(realpath "${2:?usage: compare.sh LINUX_BUILD WINDOWS_BUILD [ROUNDS [FRAMES]]}")
rounds=${3:-3}
frames=${4:-5}
cpus=${OMBRIX_BENCH_CPUS:-2,3}
thread_counts=${OMBRIX_BENCH_THREADS:-1 2 4}
read -r -a cases <<< "${OMBRIX_BENCH_CASES:-0 1 2 4 5 6 7}"

export WINEDEBUG=-all
results=$(mktemp)
trap 'rm -f "$results"' EXIT

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# One line of the program's table for one case: ms, faults a frame, context
# switches a frame, copy ms, peak MB of the first frame.
run() {
  local build=$1 threads=$2 case=$3
  if [ "$build" = linux ]; then
    taskset -c "$cpus" "$linux/bench/frames/ombrix_render_frames" "$linux/plugins" \
      "$frames" "$threads" "$case"
  else
    taskset -c "$cpus" wine "$windows/bench/frames/ombrix_render_frames.exe" \
      "$windows/plugins" "$frames" "$threads" "$case" 2>/dev/null | tr -d '\r'
  fi | awk 'NR > 2 { n = NF; printf "%s\t%s\t%s\t%s\t%s\n", $(n-7), $(n-3), $(n-2), $(n-1), $(n-5) }'
}
for threads in $thread_counts; do
  for case in "${cases[@]}"; do
    for ((r = 0; r < rounds; ++r)); do
      for build in linux windows; do
        line=$(run "$build" "$threads" "$case")
        [ -n "$line" ] || { echo "no result: $build, case $case, $threads threads" >&2; exit 1; }
        printf '%s\t%s\t%s\t%s\n' "$threads" "$case" "$build" "$line" >> "$results"
      done
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

labels=("stroke Size 10, Normal" "drop shadow Softness 30, Normal" "gradient overlay, Blending Normal"
        "stroke Size 40, Normal, 1280 x 720" "stroke defaults" "drop shadow defaults"
        "gradient overlay defaults" "pattern overlay defaults"
        "stroke defaults, 1280 x 720" "drop shadow defaults, 1280 x 720"
        "gradient overlay defaults, 1280 x 720" "pattern overlay defaults, 1280 x 720")
printf '\n3840 x 2160 8-bit unless named, cores %s, medians over %d rounds of the median of %d frames\n\n' \
  "$cpus" "$rounds" "$frames"
echo "| render | threads | Linux ms | Windows ms | Windows / Linux | faults/frame (Linux / Windows) | switches/frame (Linux / Windows) | copy ms (Linux / Windows) | peak MB (Linux / Windows) |"
echo "|---|---|---|---|---|---|---|---|---|"
for threads in $thread_counts; do
  for case in "${cases[@]}"; do
    awk -v t="$threads" -v c="$case" -v label="${labels[$case]}" -F'\t' '
      function median(a, n,   i, j, x) {
        for (i = 2; i <= n; ++i) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; --j) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
      }
      $1 == t && $2 == c {
        if ($3 == "linux") { lm[++ln] = $4; lf[ln] = $5; ls[ln] = $6; lc[ln] = $7; lp[ln] = $8 }
        else { wm[++wn] = $4; wf[wn] = $5; ws[wn] = $6; wc[wn] = $7; wp[wn] = $8 }
      }
      END {
        l = median(lm, ln); w = median(wm, wn)
        printf "| %s | %s | %.1f | %.1f | %.2fx | %.0f / %.0f | %.0f / %.0f | %.2f / %.2f | %.0f / %.0f |\n", label, t,
               l, w, w / l, median(lf, ln), median(wf, wn), median(ls, ln), median(ws, wn),
               median(lc, ln), median(wc, wn), median(lp, ln), median(wp, wn)
      }' "$results"
  done
done
