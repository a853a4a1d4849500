# What the tests of the docs/ pages that a user follows share: `run_doc_page` runs a page's `sh` blocks as
# written, one after the other, in a scratch folder, and checks that what they printed holds every line
# of the page's `output` blocks, so that a page cannot drift from the program it describes.
#
#   include("${CMAKE_CURRENT_LIST_DIR}/DocPage.cmake")
#   run_doc_page(PAGE <page.md> TREE <installed host tree> SOURCE <repository> WORK <scratch folder>
#                MIN_BLOCKS <n> [OUTPUT <variable>])
#
# The commands see DTPHOST (the tree's dtphost) and LUMIVARE (the repository), the names the pages ask
# the reader to set, and run under `set -euo pipefail`, their errors printed among their output. An `output` block quotes lines exactly as the
# commands print them, in the order printed; a "…" in a quoted line stands for any text within that line.
# A failure stops the test, naming the page and the first line the commands did not print.
cmake_minimum_required(VERSION 3.20)

function(run_doc_page)
  cmake_parse_arguments(D "" "PAGE;TREE;SOURCE;WORK;MIN_BLOCKS;OUTPUT" "" ${ARGN})
  foreach(var PAGE TREE SOURCE WORK MIN_BLOCKS)
    if(NOT DEFINED D_${var})
      message(FATAL_ERROR "run_doc_page needs ${var}")
    endif()
  endforeach()
  get_filename_component(page_name "${D_PAGE}" NAME)
  file(REMOVE_RECURSE "${D_WORK}")
  file(MAKE_DIRECTORY "${D_WORK}")

  # The blocks are cut out by awk: CMake lists would split the pages' texts at their ";".
  execute_process(COMMAND awk -v "kind=sh" "${_doc_page_blocks}" "${D_PAGE}"
                  OUTPUT_FILE "${D_WORK}/blocks.sh" RESULT_VARIABLE rc)
  file(READ "${D_WORK}/blocks.sh" blocks)
  string(REGEX MATCHALL "\n# block [0-9]+\n" found "\n${blocks}")
  list(LENGTH found count)
  if(NOT rc EQUAL 0 OR count LESS D_MIN_BLOCKS)
    message(FATAL_ERROR "${page_name} has ${count} sh blocks, fewer than ${D_MIN_BLOCKS}: the page's commands were not found")
  endif()
  # Errors are read where the reader reads them, among the rest.
  file(WRITE "${D_WORK}/page.sh" "set -euo pipefail\nexec 2>&1\n${blocks}")
  execute_process(COMMAND awk -v "kind=output" "${_doc_page_blocks}" "${D_PAGE}"
                  OUTPUT_FILE "${D_WORK}/quoted.txt" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the output blocks of ${page_name} could not be read")
  endif()

  execute_process(COMMAND ${CMAKE_COMMAND} -E env "DTPHOST=${D_TREE}/dtphost" "LUMIVARE=${D_SOURCE}"
                          bash "${D_WORK}/page.sh"
                  WORKING_DIRECTORY "${D_WORK}"
                  RESULT_VARIABLE rc OUTPUT_FILE "${D_WORK}/printed.txt" ERROR_VARIABLE err)
  file(READ "${D_WORK}/printed.txt" printed)
  message("--- the commands of ${page_name} (exit ${rc})\n${printed}--- stderr\n${err}---")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the commands of ${page_name} failed")
  endif()
  execute_process(COMMAND awk "${_doc_page_check}" "${D_WORK}/quoted.txt" "${D_WORK}/printed.txt"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE missing)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${page_name} quotes output its commands did not print:\n${missing}")
  endif()
  if(DEFINED D_OUTPUT)
    set(${D_OUTPUT} "${printed}" PARENT_SCOPE)
  endif()
endfunction()

# The fenced blocks of one kind (```sh, ```output), in page order, each after a line "# block N".
set(_doc_page_blocks [[
$0 == "```" kind { inside = 1; print "# block " ++blocks; next }
inside && /^```$/ { inside = 0; next }
inside { print }
]])

# Each quoted line must be printed after the line the quoted line before it matched, a line's closing CR
# (the report files') left out (the quoted lines
# are told by their file's name: a page without output blocks gives an empty file). A quoted line
# matches a printed one when its pieces between "…" are, in order, the printed line's start, parts of
# its middle and its end.
set(_doc_page_check [[
{ sub(/\r$/, "") }
FILENAME == ARGV[1] { if ($0 !~ /^# block [0-9]+$/ && $0 != "") quoted[++nquoted] = $0; next }
{ printed[++nprinted] = $0 }
function matches(line, pattern,    pieces, n, i, at, rest) {
  n = split(pattern, pieces, "…")
  if (n == 1) return line == pattern
  if (substr(line, 1, length(pieces[1])) != pieces[1]) return 0
  rest = substr(line, length(pieces[1]) + 1)
  for (i = 2; i < n; i++) {
    at = index(rest, pieces[i])
    if (pieces[i] != "" && at == 0) return 0
    if (pieces[i] != "") rest = substr(rest, at + length(pieces[i]))
  }
  return length(rest) >= length(pieces[n]) && substr(rest, length(rest) - length(pieces[n]) + 1) == pieces[n]
}
END {
  from = 1
  for (q = 1; q <= nquoted; q++) {
    for (p = from; p <= nprinted && !matches(printed[p], quoted[q]); p++) {}
    if (p > nprinted) { print "not printed (after line " from - 1 " of the output): " quoted[q]; exit 1 }
    from = p + 1
  }
}
]])
