#!/usr/bin/env bash
# The index build against two programs on the same generated CSV file (1,000,000 records of ten
# fields, about 100 MB): Debian's sqlite3 importing it and indexing its key column, and `wc -l`.
# Builds a release with the benchmarks, runs the index build benchmark (which keeps its CSV file here
# and prints its best build time), times the two programs (best of several runs each) and prints the
# ratios against the build. Exits non-zero when a target is not met. LUMIVARE_BENCH_BUILD names another
# build folder than build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if ! command -v sqlite3 >/dev/null; then
  echo "installing: sqlite3"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends sqlite3
fi
build=${LUMIVARE_BENCH_BUILD:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF -DLUMIVARE_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target index_build_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv="$work/orders.csv"

echo "== index_build_bench"
# The program's own targets count too: its status is kept, and the script fails with it at the end.
program_status=0
output=$(LUMIVARE_INDEX_BENCH_CSV="$csv" "$build/bench/index_build_bench" "$@" | tee /dev/stderr) ||
  program_status=$?
build_ms=$(sed -n 's/^index-build-ms: //p' <<<"$output")
if [[ -z "$build_ms" || ! -s "$csv" ]]; then
  echo "the index build benchmark did not run" >&2
  exit 1
fi

now_ns() { date +%s%N; }

# The fastest of `runs` runs of the command, in milliseconds.
best_ms() {
  local runs=$1
  shift
  local best=""
  for ((i = 0; i < runs; ++i)); do
    local start end
    start=$(now_ns)
    "$@" >/dev/null
    end=$(now_ns)
    local ms=$(((end - start) / 1000000))
    if [[ -z "$best" || $ms -lt $best ]]; then best=$ms; fi
  done
  echo "$best"
}

sqlite_import() {
  rm -f "$work/orders.db"
  sqlite3 "$work/orders.db" <<SQL
CREATE TABLE orders(c1, c2, c3, c4, c5, c6, c7, c8, c9, c10);
.import --csv $csv orders
CREATE INDEX orders_key ON orders(c1);
SQL
}

records=$(sqlite_import && sqlite3 "$work/orders.db" 'SELECT count(*) FROM orders;')
sqlite_ms=$(best_ms 3 sqlite_import)
wc_ms=$(best_ms 7 wc -l "$csv")

echo
echo "Same CSV file: $(du -m "$csv" | cut -f1) MB, $records records"
printf '%-44s %8.1f ms\n' "index build (best)" "$build_ms"
printf '%-44s %8d ms\n' "sqlite3: .import and CREATE INDEX (best of 3)" "$sqlite_ms"
printf '%-44s %8d ms\n' "wc -l (best of 7)" "$wc_ms"
echo
failed=0
verdict() { # what, value, comparison (ge|le), target
  local met
  met=$(awk -v v="$2" -v t="$4" -v c="$3" 'BEGIN { print (c == "ge" ? v >= t : v <= t) ? "met" : "NOT MET" }')
  printf '%-52s %8.2f (target %s %s) %s\n' "$1" "$2" "$([[ $3 == ge ]] && echo "at least" || echo "at most")" "$4" "$met"
  [[ "$met" == met ]] || failed=1
}
verdict "sqlite3 against the index build (times faster)" "$(awk -v a="$sqlite_ms" -v b="$build_ms" 'BEGIN { print a / b }')" ge 5
verdict "index build against wc -l" "$(awk -v a="$build_ms" -v b="$wc_ms" 'BEGIN { print a / b }')" le 10
if ((program_status != 0)); then
  echo "index_build_bench reported a target not met (status $program_status)"
  failed=1
fi
exit $failed
