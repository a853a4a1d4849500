#!/usr/bin/env bash
# The main job at scale: the merge of examples/Template with generated records of the examples' shape
# (bench/merge/people.awk) and its save, for 1,000, 10,000 and 50,000 records, each in a fresh process
# with a fresh roaming folder and template copy (so the data file's index is built as on a first merge),
# pinned to one core, three times each; then `dtphost dump` of the merged documents; and beside them, on the same 10,000
# records, a plain mail-merge pipeline that breaks lines with font metrics and writes every page:
# bench/merge/letter.awk turning the CSV file into troff, and `groff -Tps`. On every size a run that
# only opens the merged document, whose peak memory, like the dump's, may not pass the merge's. On the
# two smallest sizes "Report..." as a user runs it (bench/merge/report.hostscript: a fresh process opens
# the document, fills its links and writes the report file) on a Catalog document of a page a record,
# each page's links keyed to its record: a merged document is not processed in place, since only the
# merge knew its pages' records. On the smallest size it counts the instructions of the main job and of
# the pipeline on the same records, which do not depend on the machine's load: with `perf stat` where
# the processor's counter is offered, else with valgrind's cachegrind. Prints the CPU time (user and
# system) and peak memory of each, the ratios, and exits non-zero when a target is not met.
#
#   bash scripts/merge-bench.sh
#
# LUMIVARE_BENCH_BUILD names another build folder than build/bench-release; LUMIVARE_BENCH_JOBS the
# build's parallel jobs (default: one a core); LUMIVARE_BENCH_CORE the core
# to run on (default: the last); LUMIVARE_MERGE_BENCH_RECORDS other record counts, smallest first, for a
# quick look (the targets need 1000, 10000 and 50000); LUMIVARE_MERGE_BENCH_ATTEMPTS the runs of each
# command, of which the median counts (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
missing=()
command -v groff >/dev/null || missing+=(groff)
[[ -x /usr/bin/time ]] || missing+=(time)
command -v taskset >/dev/null || missing+=(util-linux)
# Instructions are counted by the processor where perf is let read its counter, else by valgrind.
counter=valgrind
if perf stat -x, -e instructions true 2>&1 >/dev/null | grep -q '^[0-9][0-9]*,'; then
  counter=perf
else
  command -v valgrind >/dev/null || missing+=(valgrind)
fi
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
build=${LUMIVARE_BENCH_BUILD:-build/bench-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVARE_TESTS=OFF >/dev/null
cmake --build "$build" -j "${LUMIVARE_BENCH_JOBS:-$(nproc)}"
work=$(mktemp -d "${TMPDIR:-/tmp}/lumivare-merge-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
cmake --install "$build" --prefix "$tree" >/dev/null
core=${LUMIVARE_BENCH_CORE:-$(($(nproc) - 1))}
read -r -a sizes <<<"${LUMIVARE_MERGE_BENCH_RECORDS:-1000 10000 50000}"
examples="$PWD/examples"
bench="$PWD/bench/merge"

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) before the runs; runs pinned to core $core"
# CPU seconds (user + system) and peak memory (KB) of a command run on the core: "SECONDS KB". The
# command's own output goes to OUT.log, so that only the figures reach the caller.
measure() {
  local out=$1
  shift
  taskset -c "$core" /usr/bin/time -f '%U %S %M' -o "$out.time" "$@" >"$out.log"
  # A command that failed has time's note of its status on a line before the figures.
  tail -n 1 "$out.time" | awk '{ printf "%.2f %d\n", $1 + $2, $3 }'
}

# Every command runs three times and its median run counts, the pipeline's as the main job's: on a shared
# machine one run of the same binary was seen to take half as long again as the next, and the median
# neither takes such a run nor the one a quiet moment favoured. Peak memory is the largest of the three.
attempts=${LUMIVARE_MERGE_BENCH_ATTEMPTS:-3}
# The median of the SECONDS of "SECONDS KB" lines on standard input, with the largest KB: "SECONDS KB".
median() {
  sort -g | awk '{ s[NR] = $1 } $2 > k { k = $2 } END { printf "%.2f %d\n", s[int((NR + 1) / 2)], k }'
}

report_sizes=("${sizes[@]:0:2}")
printf 'open document "Merged"\n' >"$work/open.hostscript"
# The Catalog mode, kept in the roaming folder's preferences.
printf '%s\n' 'expect dialog "0x1B9B00" 251' 'select "0x1B9C54" 1' 'press ok' 'run action "0x1B9B18"' \
  >"$work/catalog-mode.hostscript"

declare -A cpu memory merged dump dump_memory report report_memory open_memory
for n in "${sizes[@]}"; do
  run="$work/run-$n"
  mkdir -p "$run/data"
  awk -v records="$n" -f "$bench/people.awk" >"$run/data/people.csv"
  runs=()
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    # A fresh roaming folder and template each time, so that each run builds the data file's index.
    rm -rf "$run/roaming" "$run/work"
    mkdir -p "$run/roaming" "$run/work"
    cmake "-DROAMING=$run/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
    cp examples/Template "$run/work/Template"
    runs+=("$(cd "$run/work" &&
      measure "$run/merge" "$tree/dtphost" --roaming "$run/roaming" run "$examples/merge.hostscript")")
  done
  read -r cpu[$n] memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
  # One spread of one page a record; the master's page is listed too, so spreads are counted.
  pages=$("$tree/dtphost" dump "$run/work/Merged" | grep -c '^spread ' || true)
  if [[ "$pages" != "$n" ]]; then
    echo "the merge of $n records made $pages pages" >&2
    exit 1
  fi
  merged[$n]=$(stat -c %s "$run/work/Merged")
  runs=()
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    runs+=("$(measure "$run/dump" "$tree/dtphost" dump "$run/work/Merged")")
  done
  read -r dump[$n] dump_memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
  runs=()
  for ((attempt = 1; attempt <= attempts; attempt++)); do
    runs+=("$(cd "$run/work" &&
      measure "$run/open" "$tree/dtphost" --roaming "$run/roaming" run "$work/open.hostscript")")
  done
  read -r _ open_memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
  printf '%-44s %8.2f s CPU %8.1f MB peak  Merged %7.1f MB (%5.2f KB a page)  dump %6.2f s\n' \
    "main job, $n records" "${cpu[$n]}" "$(awk -v k="${memory[$n]}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="${merged[$n]}" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="${merged[$n]}" -v n="$n" 'BEGIN { print b / 1024 / n }')" "${dump[$n]}"
  printf '%-44s %8.1f MB peak  open alone %8.1f MB peak\n' "dump of Merged, $n pages" \
    "$(awk -v k="${dump_memory[$n]}" 'BEGIN { print k / 1024 }')" \
    "$(awk -v k="${open_memory[$n]}" 'BEGIN { print k / 1024 }')"
  if [[ " ${report_sizes[*]} " == *" $n "* ]]; then
    # The Catalog document: a text frame a page, then the frames' stories, as adding them printed,
    # given the street, city and zip links of the page's record, converted and saved.
    catalog="$run/catalog"
    rm -rf "$catalog"
    mkdir -p "$catalog/roaming" "$catalog/work"
    cmake "-DROAMING=$catalog/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
    awk -v pages="$n" 'BEGIN {
        printf "new document \"Catalog\" pages %d\n", pages
        for (i = 1; i <= pages; ++i)
          printf "add frame spread %d bounds 72 72 540 120 text\n", i
        print "save document as \"Catalog\""
      }' >"$catalog/frames.hostscript"
    (cd "$catalog/work" &&
      "$tree/dtphost" --roaming "$catalog/roaming" run "$work/catalog-mode.hostscript" >"$catalog/mode.log" &&
      "$tree/dtphost" --roaming "$catalog/roaming" run "$catalog/frames.hostscript" >"$catalog/frames.log")
    {
      echo 'open document "Catalog"'
      # "text frame 22 added to spread 1, story 24"; the key is the record's name, its first field.
      awk 'NR == FNR { if (FNR > 1) { split($0, field, ","); key[FNR - 1] = field[1] } next }
        $1 == "text" && $2 == "frame" {
          k = key[$7 + 0]
          printf "insert text %s 0 \"<!$%s;Street:Street> <!$%s;City:City> <!$%s;Zip:Zip>\"\n", $9, k, k, k
        }' "$run/data/people.csv" "$catalog/frames.log"
      echo 'run action "0x1B9C00"'
      echo 'save document'
    } >"$catalog/tags.hostscript"
    (cd "$catalog/work" && "$tree/dtphost" --roaming "$catalog/roaming" run "$catalog/tags.hostscript" \
      >"$catalog/tags.log")
    runs=()
    for ((attempt = 1; attempt <= attempts; attempt++)); do
      rm -f "$catalog/work/report.txt"
      runs+=("$(cd "$catalog/work" &&
        measure "$catalog/report" "$tree/dtphost" --roaming "$catalog/roaming" run "$bench/report.hostscript")")
    done
    read -r report[$n] report_memory[$n] < <(printf '%s\n' "${runs[@]}" | median)
    # A row a link, three links a page.
    rows=$(grep -c $'\tCatalog\t' "$catalog/work/report.txt" || true)
    if ((rows != 3 * n)); then
      echo "the report of $n pages has $rows rows" >&2
      exit 1
    fi
    printf '%-44s %8.2f s CPU %8.1f MB peak  %d rows\n' "Report... on a Catalog document, $n pages" \
      "${report[$n]}" "$(awk -v k="${report_memory[$n]}" 'BEGIN { print k / 1024 }')" "$rows"
  fi
done

# The plain pipeline on the middle size's records.
mid=${sizes[1]:-${sizes[0]}}
pipeline() { awk -f "$bench/letter.awk" "$1" | groff -Kutf8 -Tps >"$2"; }
export -f pipeline
export bench
groff_runs=()
for ((attempt = 1; attempt <= attempts; attempt++)); do
  groff_runs+=("$(measure "$work/groff" bash -c 'pipeline "$0" "$1"' "$work/run-$mid/data/people.csv" \
    "$work/letters.ps")")
done
read -r groff_cpu groff_memory < <(printf '%s\n' "${groff_runs[@]}" | median)
groff_pages=$(grep -c '^%%Page:' "$work/letters.ps" || true)
printf '%-44s %8.2f s CPU %8.1f MB peak  %d pages\n' "awk + groff -Tps, $mid records" "$groff_cpu" \
  "$(awk -v k="$groff_memory" 'BEGIN { print k / 1024 }')" "$groff_pages"

# Instructions of the main job and of the pipeline on the smallest size's records, every process of each
# counted (the pipeline's awk, groff and the programs groff starts).
first=${sizes[0]}
count_instructions() { # OUT COMMAND...: the instructions the command and its children ran
  local out=$1
  shift
  if [[ $counter == perf ]]; then
    perf stat -x, -e instructions -o "$out.perf" "$@" >"$out.log"
    awk -F, '$3 ~ /^instructions/ { s += $1 } END { printf "%.0f\n", s }' "$out.perf"
  else
    rm -rf "$out.cachegrind"
    mkdir -p "$out.cachegrind"
    valgrind --tool=cachegrind --cache-sim=no --trace-children=yes \
      "--cachegrind-out-file=$out.cachegrind/%p" "$@" >"$out.log" 2>"$out.valgrind"
    cat "$out.cachegrind"/* | awk '$1 == "summary:" { s += $2 } END { printf "%.0f\n", s }'
  fi
}
run="$work/run-$first"
rm -rf "$run/roaming" "$run/work"
mkdir -p "$run/roaming" "$run/work"
cmake "-DROAMING=$run/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
cp examples/Template "$run/work/Template"
# dtphost asks the C library's allocator for its tunables by starting itself again through
# /proc/self/exe (host/src/session/TunedAllocator.cpp), which valgrind cannot follow: given every tunable
# it asks for, it goes on as started.
tunables=glibc.malloc.hugetlb=1:glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=16777216
tunables+=:glibc.malloc.mmap_threshold=33554432:glibc.malloc.tcache_count=1000
main_instructions=$(cd "$run/work" && GLIBC_TUNABLES=$tunables \
  count_instructions "$run/count" "$tree/dtphost" --roaming "$run/roaming" run "$examples/merge.hostscript")
pages=$("$tree/dtphost" dump "$run/work/Merged" | grep -c '^spread ' || true)
if [[ "$pages" != "$first" ]]; then
  echo "the merge of $first records counted by $counter made $pages pages" >&2
  exit 1
fi
# Spelled out: valgrind does not hand exported shell functions on to the shell it runs.
groff_instructions=$(count_instructions "$work/groff-count" bash -c 'awk -f "$2" "$0" | groff -Kutf8 -Tps >"$1"' \
  "$run/data/people.csv" "$work/letters-$first.ps" "$bench/letter.awk")
if [[ $(grep -c '^%%Page:' "$work/letters-$first.ps" || true) != "$first" ]]; then
  echo "the pipeline counted by $counter did not write $first pages" >&2
  exit 1
fi
printf '%-44s %8.2f G instructions (%s)\n' "main job, $first records" \
  "$(awk -v i="$main_instructions" 'BEGIN { print i / 1e9 }')" "$counter" \
  "awk + groff -Tps, $first records" "$(awk -v i="$groff_instructions" 'BEGIN { print i / 1e9 }')" "$counter"

# Copy-fit tags that nothing needs: the template's text frames tagged with copy-fit set 1's defaults
# (bench/merge/fit-set-one.tag, as the script property 'BRsd' sets it), merged as the main job on the
# middle size's records, in turns with the untagged template, five times at least: the two differ by
# less than a neighbour's burst does, so the CPU target counts the median of each turn's ratio, whose two
# runs share the machine's state. Every name fits its frame, so the merge fits nothing: the tags may add
# little to the merge and to its file.
tagging="$work/tagging"
mkdir -p "$tagging/roaming" "$tagging/work"
cmake "-DROAMING=$tagging/roaming" "-DEXAMPLES=$examples" -DWITHOUT_DOCUMENT_COPIES=ON "-DDTPHOST=$tree/dtphost" \
  -P examples/seed-roaming.cmake
cp examples/Template "$tagging/work/Template"
{
  echo 'open document "Template"'
  "$tree/dtphost" dump examples/Template | awk -v tag="$(tr -d '\n' <"$bench/fit-set-one.tag")" \
    '$1 == "text-frame" { printf "script %s set \"BRsd\" \"%s\"\n", $2, tag }'
  echo 'save document as "Tagged"'
} >"$tagging/tag.hostscript"
(cd "$tagging/work" && "$tree/dtphost" --roaming "$tagging/roaming" run "$tagging/tag.hostscript" >"$tagging/log")
run="$work/run-$mid"
declare -A fit_runs fit_merged
for ((attempt = 1; attempt <= (attempts > 5 ? attempts : 5); attempt++)); do
  for kind in untagged tagged; do
    rm -rf "$run/roaming" "$run/work"
    mkdir -p "$run/roaming" "$run/work"
    cmake "-DROAMING=$run/roaming" "-DEXAMPLES=$run/data" -P examples/seed-roaming.cmake
    template=examples/Template
    [[ $kind == untagged ]] || template="$tagging/work/Tagged"
    cp "$template" "$run/work/Template"
    fit_runs[$kind]+="$(cd "$run/work" &&
      measure "$run/$kind" "$tree/dtphost" --roaming "$run/roaming" run "$examples/merge.hostscript")"$'\n'
    fit_merged[$kind]=$(stat -c %s "$run/work/Merged")
  done
done
# The median of the turns' ratios, tagged to untagged.
fit_ratio=$(paste -d ' ' <(printf '%s' "${fit_runs[tagged]}") <(printf '%s' "${fit_runs[untagged]}") |
  awk '{ print ($3 > 0 ? $1 / $3 : 1e9) }' | sort -g |
  awk '{ r[NR] = $1 } END { print NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }')
declare -A fit_cpu
for kind in untagged tagged; do
  read -r fit_cpu[$kind] _ < <(printf '%s' "${fit_runs[$kind]}" | median)
  printf '%-44s %8.2f s CPU  Merged %7.1f MB (%5.2f KB a page)\n' "main job, frames $kind, $mid records" \
    "${fit_cpu[$kind]}" "$(awk -v b="${fit_merged[$kind]}" 'BEGIN { print b / 1048576 }')" \
    "$(awk -v b="${fit_merged[$kind]}" -v n="$mid" 'BEGIN { print b / 1024 / n }')"
done
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) after the runs"
echo

failed=0
verdict() { # what, value, target (at most)
  local met
  met=$(awk -v v="$2" -v t="$3" 'BEGIN { print v <= t ? "met" : "NOT MET" }')
  printf '%-60s %8.2f (target at most %s) %s\n' "$1" "$2" "$3" "$met"
  [[ "$met" == met ]] || failed=1
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print (b > 0 ? a / b : 1e9) }'; }
verdict "frames tagged, nothing fitted, to untagged, $mid (Merged)" \
  "$(ratio "${fit_merged[tagged]}" "${fit_merged[untagged]}")" 1.15
verdict "frames tagged, nothing fitted, to untagged, $mid (CPU)" "$fit_ratio" 1.25
verdict "main job against groff, $first records (instructions)" \
  "$(ratio "$main_instructions" "$groff_instructions")" 3
if ((${#report_sizes[@]} >= 2)); then
  verdict "Report... run, ${report_sizes[1]} against ${report_sizes[0]} pages (CPU)" \
    "$(ratio "${report[${report_sizes[1]}]}" "${report[${report_sizes[0]}]}")" 11
fi
# Opening a document may take no more memory than the merge that made it.
for n in "${sizes[@]}"; do
  verdict "dump peak memory against the merge's, $n pages" "$(ratio "${dump_memory[$n]}" "${memory[$n]}")" 1.0
  verdict "open peak memory against the merge's, $n pages" "$(ratio "${open_memory[$n]}" "${memory[$n]}")" 1.0
done
if ((${#sizes[@]} >= 3)); then
  small=${sizes[0]}
  large=${sizes[2]}
  verdict "main job against the groff pipeline, $mid records (CPU)" "$(ratio "${cpu[$mid]}" "$groff_cpu")" 6
  verdict "main job, $large against $mid records (CPU)" "$(ratio "${cpu[$large]}" "${cpu[$mid]}")" 5.3
  for n in "$mid" "$large"; do
    verdict "peak memory a record, $n records (KB)" "$(ratio "${memory[$n]}" "$n")" 25
  done
  verdict "Merged a page, $mid records (KB)" "$(awk -v b="${merged[$mid]}" -v n="$mid" 'BEGIN { print b / 1024 / n }')" 3
  verdict "dump, $mid against $small records (CPU)" "$(ratio "${dump[$mid]}" "${dump[$small]}")" 10
else
  echo "fewer than three sizes: no targets checked"
fi
exit $failed
