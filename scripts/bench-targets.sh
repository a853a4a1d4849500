# Sourced by the benchmark scripts. A benchmark program prints each target on a line of its own,
#   LABEL  VALUE (target at most|least T) met|NOT MET
# and a target it could not measure as "LABEL  not measured". On a shared machine one run can miss a
# target that the next meets, so a script runs each program several times and judges the median of each
# target's values instead of any one run.

# bench_runs RUNS FOLDER PROGRAM [ARGUMENTS...]: runs the program RUNS times, showing its output and
# keeping run i's in FOLDER/i.log. Status 1 when a run failed otherwise than by missing a target.
bench_runs() {
  local runs=$1 folder=$2
  shift 2
  mkdir -p "$folder"
  local broken=0 run status
  for ((run = 1; run <= runs; run++)); do
    echo "-- run $run of $runs"
    status=0
    "$@" 2>&1 | tee "$folder/$run.log" || status=$?
    if ((status != 0)) && ! grep -q '^Some targets were not met\.$' "$folder/$run.log"; then
      echo "$(basename "$1") failed (status $status) in run $run"
      broken=1
    fi
  done
  return $broken
}

# median_verdicts LOG...: the median of each target's values over the runs' logs against its target.
# Status 1 when a median misses its target, or a target was not measured in every run.
median_verdicts() {
  awk -v runs=$# '
    function keep(label) {
      sub(/^[ \t]+/, "", label)
      if (!(label in place)) {
        place[label] = ++labels
        names[labels] = label
      }
      return label
    }
    / not measured$/ {
      line = $0
      sub(/[ \t]+not measured$/, "", line)
      unmeasured[keep(line)] = 1
      next
    }
    match($0, /\(target at (most|least) [0-9.eE+-]+/) {
      n = split(substr($0, RSTART, RLENGTH), spec, " ")
      before = substr($0, 1, RSTART - 1)
      sub(/[ \t]+$/, "", before)
      sub(/[ \t]*%$/, "", before)
      m = split(before, words, /[ \t]+/)
      value = words[m]
      sub(/x$/, "", value)
      label = substr(before, 1, length(before) - length(words[m]))
      sub(/[ \t]+$/, "", label)
      label = keep(label)
      values[label] = values[label] " " value
      ++count[label]
      target[label] = spec[n] + 0
      least[label] = spec[3] == "least"
    }
    END {
      if (labels == 0) {
        print "no targets were printed"
        exit 1
      }
      failed = 0
      print ""
      printf "Median of %d runs:\n", runs
      for (i = 1; i <= labels; i++) {
        label = names[i]
        k = split(values[label], v, " ")
        for (a = 2; a <= k; a++)
          for (b = a; b > 1 && v[b - 1] + 0 > v[b] + 0; b--) {
            swap = v[b]; v[b] = v[b - 1]; v[b - 1] = swap
          }
        if (k == 0 || (label in unmeasured) || count[label] < runs) {
          printf "%-62s measured in %d of %d runs NOT MET\n", label, k, runs
          failed = 1
          continue
        }
        median = v[int((k + 1) / 2)]
        met = least[label] ? median + 0 >= target[label] : median + 0 <= target[label]
        all = v[1]
        for (a = 2; a <= k; a++)
          all = all ", " v[a]
        printf "%-62s %8.2f (of %s; target at %s %g) %s\n", label, median, all,
          least[label] ? "least" : "most", target[label], met ? "met" : "NOT MET"
        if (!met)
          failed = 1
      }
      exit failed
    }' "$@"
}

# median_of VALUE...: the median of the numbers.
median_of() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
