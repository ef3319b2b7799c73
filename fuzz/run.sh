#!/usr/bin/env bash
# fuzz/run.sh BUILD SECONDS [TARGET...]: makes the seeds of a clang tree built with its fuzz
# targets (the fuzz_targets target), then runs each target, or those named, for SECONDS from its
# seeds. New inputs go to BUILD/fuzz-corpus/TARGET, findings to BUILD/fuzz-findings/; an
# allocation above the target's limit is a finding.
set -euo pipefail
build=$(cd "$1" && pwd) seconds=$2
shift 2
seeds=$build/fuzz-seeds findings=$build/fuzz-findings
mkdir -p "$seeds" "$findings"
while IFS= read -r maker; do "$maker" "$seeds"; done < <(find "$build/fuzz" -name '*_fuzz_seeds' -type f -executable)
status=0
while read -r target folder limit; do
  name=$(basename "$target")
  if (($#)) && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  corpus=$build/fuzz-corpus/$name
  mkdir -p "$corpus"
  echo "== $name: ${seconds}s from $folder, allocations below $limit MB" >&2
  if ! "$target" -max_total_time="$seconds" -malloc_limit_mb="$limit" -timeout=30 \
    -artifact_prefix="$findings/$name-" -print_final_stats=1 "$corpus" "$seeds/$folder" \
    >"$build/fuzz-$name.log" 2>&1; then
    tail -n 40 "$build/fuzz-$name.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-$name.log" >&2 || true
  fi
done <"$build/fuzz/targets.txt"
exit $status
