# A page of docs/ as a reader follows it: its `sh` blocks run as written, one after the other, in a
# scratch folder, with DTPHOST (the installed dtphost) and LUMIVARE (the repository) set as the page
# says. An `output` block shows what the `sh` block before it prints: each of its lines must stand whole
# in that block's output (standard output and error together, a line's closing CR left out), in the
# block's order, where "…" stands for any text (the reader's own folder, the rest of a long message).
# So the texts a page shows are the texts the program prints.
#
#   cmake -DTREE=<installed host tree> -DSOURCE=<repository> -DPAGE=docs/<page>.md -DWORK=<scratch folder>
#         -P docs_page.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE SOURCE PAGE WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "docs_page.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# awk, not CMake lists, which would split the pages' texts at ";". After each `sh` block the script
# prints a marker line, so that its output can be told from the next block's.
execute_process(COMMAND awk -v "WORK=${WORK}" "
  BEGIN { print \"set -euo pipefail\"; print \"exec 2>&1\" }
  /^```sh$/ { kind = \"sh\"; blocks++; next }
  /^```output$/ { kind = \"output\"; outputs++; expected = WORK \"/expected-\" blocks \".txt\"; next }
  /^```$/ { if (kind == \"sh\") print \"printf '\\\\n@@@ end of block \" blocks \"\\\\n'\"; kind = \"\"; next }
  kind == \"sh\" { print }
  kind == \"output\" { print > expected }
  END { exit blocks < 1 || outputs < 1 }" "${SOURCE}/${PAGE}"
                OUTPUT_FILE "${WORK}/page.sh" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PAGE} has no sh block or no output block; the page's commands were not found")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env "DTPHOST=${TREE}/dtphost" "LUMIVARE=${SOURCE}"
                        bash "${WORK}/page.sh"
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/page.out")
file(READ "${WORK}/page.out" out)
message("--- the commands of ${PAGE} (exit ${rc})\n${out}---")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the commands of ${PAGE} failed")
endif()

# Each output block against its sh block's output: the lines in order, "…" matching any text.
file(GLOB expected_files "${WORK}/expected-*.txt")
set(failed FALSE)
foreach(expected IN LISTS expected_files)
  string(REGEX REPLACE ".*expected-([0-9]+)\\.txt$" "\\1" block "${expected}")
  execute_process(COMMAND awk -v "block=${block}" "
    { sub(/\r\$/, \"\") }
    FNR == NR { want[++wanted] = \$0; next }
    /^@@@ end of block [0-9]+\$/ { current = \$5 + 1; next }
    current == block && next_want <= wanted && fits(\$0, want[next_want]) { next_want++ }
    function fits(line, pattern,    parts, count, i, at) {
      count = split(pattern, parts, \"…\")
      if (count <= 1) return line == pattern
      if (substr(line, 1, length(parts[1])) != parts[1]) return 0
      line = substr(line, length(parts[1]) + 1)
      for (i = 2; i < count; i++) {
        at = index(line, parts[i]); if (at == 0) return 0
        line = substr(line, at + length(parts[i]))
      }
      return length(line) >= length(parts[count]) &&
             substr(line, length(line) - length(parts[count]) + 1) == parts[count]
    }
    BEGIN { next_want = 1; current = 1 }
    END { if (next_want <= wanted) { print want[next_want]; exit 1 } }"
                  "${expected}" "${WORK}/page.out"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE missing)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "the output of sh block ${block} of ${PAGE} has no line (after the ones before it):\n${missing}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${PAGE} shows output its commands do not print")
endif()
