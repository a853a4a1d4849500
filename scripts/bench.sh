#!/usr/bin/env bash
# Builds a release with the benchmarks and runs them; each benchmark program prints its targets as
# ratios within its own run and exits non-zero when one is not met. Each program runs three times
# (LUMIVARE_BENCH_RUNS) and the median of each target's values counts, so that one run slowed by a
# neighbour on a shared machine neither fails nor passes the script alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-targets.sh
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF -DLUMIVARE_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs"
runs=${LUMIVARE_BENCH_RUNS:-3}
logs=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-bench-logs-XXXXXX")
trap 'rm -rf "$logs"' EXIT
status=0
for program in build/bench/bench/*_bench; do
  name=$(basename "$program")
  echo "== $name"
  bench_runs "$runs" "$logs/$name" "$program" "$@" || status=1
  median_verdicts "$logs/$name"/*.log || status=1
done
exit $status
