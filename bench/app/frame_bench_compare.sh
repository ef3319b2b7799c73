#!/bin/bash
# Frame cost of two builds of frame_bench, run in turns so both see the same machine:
#   bench/app/frame_bench_compare.sh OLD/frame_bench NEW/frame_bench [rounds]
# Prints each build's median of the light frame's median CPU time and the ratio new / old.
set -euo pipefail
old=$1 new=$2 rounds=${3:-10}
lightMedian() { env -u DISPLAY "$1" | sed -n 's/^light frame.*median \([0-9.]*\) ms.*/\1/p'; }
for ((i = 0; i < rounds; i++)); do
  echo "old $(lightMedian "$old")"
  echo "new $(lightMedian "$new")"
done | awk '
  { v[$1, ++n[$1]] = $2 }
  function median(b,   i, j, t, a) {
    for (i = 1; i <= n[b]; i++) a[i] = v[b, i]
    for (i = 1; i <= n[b]; i++) for (j = i + 1; j <= n[b]; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    return a[int(n[b] / 2) + 1]
  }
  END {
    o = median("old"); w = median("new")
    printf "frame CPU median over %d rounds: old %.3f ms, new %.3f ms, new / old %.3f\n", n["old"], o, w, w / o
  }'
