#!/usr/bin/env bash
# Cold start of a module as a host pays it: the median of RUNS fresh processes (default 11), each from loading
# the module to its first processed block. Usage: scripts/cold-start.sh [BUILD_DIR] [MODULE] [RUNS]
set -euo pipefail
build=${1:-build}
module=${2:-$build/Orvane.vst3}
runs=${3:-11}
tool="$build/bench/orvane-cold-start"
[[ -x $tool ]] || { echo "cold-start: $tool is not built" >&2; exit 1; }
times=()
for ((i = 0; i < runs; i++)); do
  line=$("$tool" "$module")
  times+=("${line%% ms*}")
done
median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "$module: median $median ms of $runs fresh processes; last run: $line"
