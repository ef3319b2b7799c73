#!/usr/bin/env bash
# fuzz/run.sh BUILD SECONDS [TARGET...]: makes the seeds of a clang tree built with its fuzz
# targets (the fuzz_targets target), then runs each target, or those named, for SECONDS from its
# seeds, as many at a time as there are cores (FUZZ_JOBS to choose). New inputs go to
# BUILD/fuzz-corpus/TARGET, findings to BUILD/fuzz-findings/; an allocation above the target's
# limit is a finding.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2
shift 2
jobs=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 1)}
seeds=$build/fuzz-seeds findings=$build/fuzz-findings
mkdir -p "$seeds" "$findings"
while IFS= read -r maker; do "$maker" "$seeds"; done < <(find "$build/fuzz" -name '*_fuzz_seeds' -type f -executable)

fuzz_one() {  # fuzz_one TARGET FOLDER LIMIT: its report goes to standard error when it ends
  local target=$1 folder=$2 limit=$3 name
  name=$(basename "$target")
  mkdir -p "$build/fuzz-corpus/$name"
  local report="== $name: ${seconds}s from $folder, allocations below $limit MB"
  if "$target" -max_total_time="$seconds" -malloc_limit_mb="$limit" -timeout=30 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$build/fuzz-corpus/$name" \
    "$seeds/$folder" >"$build/fuzz-$name.log" 2>&1; then
    printf '%s\n%s\n' "$report" "$(grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log")" >&2
  else
    printf '%s\n%s\n' "$report" "$(tail -n 40 "$build/fuzz-$name.log")" >&2
    return 1
  fi
}

status=0 running=0
while read -r target folder limit; do
  if (($#)) && ! printf '%s\n' "$@" | grep -qx "$(basename "$target")"; then continue; fi
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" "$folder" "$limit" &
  running=$((running + 1))
done <"$build/fuzz/targets.txt"
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
