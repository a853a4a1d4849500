#!/usr/bin/env bash
# Builds a release with the benchmarks and runs them; each benchmark program prints its targets as
# ratios within its own run and exits non-zero when one is not met.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF -DLUMIVARE_BENCH=ON >/dev/null
cmake --build build/bench -j "$jobs"
status=0
for program in build/bench/bench/*_bench; do
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
