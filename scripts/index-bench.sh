#!/usr/bin/env bash
# The index build against two programs on the same generated CSV file (1,000,000 records of ten
# fields, about 100 MB): Debian's sqlite3 importing it and indexing its key column, and `wc -l`.
# Builds a release with the benchmarks; in each of three rounds runs the index build benchmark (which
# keeps its CSV file here and prints its build's least processor time) and times the two programs
# (least processor time of several runs each); prints the ratios against the build and judges their
# median over the rounds, and the median of the benchmark's own targets. Exits non-zero when a target is
# not met. LUMIVARE_BENCH_BUILD names another build folder than build/bench; LUMIVARE_BENCH_RUNS the
# rounds (default 3).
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
source scripts/bench-targets.sh
rounds=${LUMIVARE_BENCH_RUNS:-3}

# The processor time (user and system) of the command and of what it starts, in milliseconds: a loaded
# machine adds to the clock whatever it gives other processes meanwhile. Read from the shell's own count
# of its finished children's times (the second line of `times`), before and after.
cpu_ms() {
  times >"$work/times-before"
  "$@" >/dev/null
  times >"$work/times-after"
  awk 'FNR == 2 {
    split($1, u, /[ms]/)
    split($2, s, /[ms]/)
    ms = (u[1] * 60 + u[2] + s[1] * 60 + s[2]) * 1000
    total += FILENAME ~ /after$/ ? ms : -ms
  }
  END { printf "%d\n", total }' "$work/times-before" "$work/times-after"
}

# The least processor time of `runs` runs of the command, in milliseconds.
best_cpu_ms() {
  local runs=$1
  shift
  local best="" ms
  for ((i = 0; i < runs; ++i)); do
    ms=$(cpu_ms "$@")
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

# Each round runs the benchmark program (which writes the CSV file again and prints its build's least
# processor time) and times the two programs beside it; the median of the rounds' ratios counts, as the
# median of the program's own targets over the rounds does.
echo "== index_build_bench"
program_status=0
sqlite_ratios=()
wc_ratios=()
for ((round = 1; round <= rounds; round++)); do
  bench_runs 1 "$work/round-$round" env LUMIVARE_INDEX_BENCH_CSV="$csv" "$build/bench/index_build_bench" "$@" ||
    program_status=1
  build_ms=$(sed -n 's/^index-build-ms: //p' "$work/round-$round/1.log")
  if [[ -z "$build_ms" || ! -s "$csv" ]]; then
    echo "the index build benchmark did not run" >&2
    exit 1
  fi
  records=$(sqlite_import && sqlite3 "$work/orders.db" 'SELECT count(*) FROM orders;')
  sqlite_ms=$(best_cpu_ms 3 sqlite_import)
  wc_ms=$(best_cpu_ms 7 wc -l "$csv")
  echo
  echo "Round $round of $rounds, same CSV file: $(du -m "$csv" | cut -f1) MB, $records records (processor time)"
  printf '%-44s %8.1f ms\n' "index build (least of the program's runs)" "$build_ms"
  printf '%-44s %8d ms\n' "sqlite3: .import and CREATE INDEX (least of 3)" "$sqlite_ms"
  printf '%-44s %8d ms\n' "wc -l (least of 7)" "$wc_ms"
  sqlite_ratios+=("$(awk -v a="$sqlite_ms" -v b="$build_ms" 'BEGIN { print a / b }')")
  wc_ratios+=("$(awk -v a="$build_ms" -v b="$wc_ms" 'BEGIN { print (b > 0 ? a / b : 1e9) }')")
done

echo
failed=0
verdict() { # what, values, comparison (ge|le), target
  local median met
  median=$(median_of $2)
  met=$(awk -v v="$median" -v t="$4" -v c="$3" 'BEGIN { print (c == "ge" ? v >= t : v <= t) ? "met" : "NOT MET" }')
  printf '%-52s %8.2f (of %s; target %s %s) %s\n' "$1" "$median" \
    "$(printf '%.2f\n' $2 | paste -sd, - | sed 's/,/, /g')" \
    "$([[ $3 == ge ]] && echo "at least" || echo "at most")" "$4" "$met"
  [[ "$met" == met ]] || failed=1
}
echo "Median of $rounds rounds (processor time):"
verdict "sqlite3 against the index build (times faster)" "${sqlite_ratios[*]}" ge 5
verdict "index build against wc -l" "${wc_ratios[*]}" le 10
median_verdicts "$work"/round-*/1.log || failed=1
if ((program_status != 0)); then
  echo "index_build_bench failed otherwise than by a target"
  failed=1
fi
exit $failed
