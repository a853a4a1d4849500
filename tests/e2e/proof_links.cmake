# The proof merge of the examples (Proof Links, 0x1B9D37) on the installed tree: the template opened,
# the data check answered, the merge run at idle time. Every link then shows its proof text, the
# chevrons around its variable link's name, and lies over it; undo gives the template back. With a
# link of key 2 added, every link also shows its key.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P proof_links.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

# The stories of a dump part as "text|link ranges" entries, sorted: the text with paragraph ends as
# <CR> and the story's closing one left out, then the data tags' ranges as START+LENGTH, in order.
function(stories_of dump out)
  string(REPLACE ";" "@SEMICOLON@" dump "${dump}")
  string(REPLACE "[" "@OPEN@" dump "${dump}")
  string(REPLACE "]" "@CLOSE@" dump "${dump}")
  string(REPLACE "\\" "@BACKSLASH@" dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(ids "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^text ([0-9]+) \"(.*)\"$")
      set(id "${CMAKE_MATCH_1}")
      string(REGEX REPLACE "@BACKSLASH@u000D$" "" text "${CMAKE_MATCH_2}")
      string(REPLACE "@BACKSLASH@u000D" "<CR>" text "${text}")
      set(text_${id} "${text}")
      set(runs_${id} "")
      set(last_${id} "")
      list(APPEND ids ${id})
    elseif(line MATCHES "^run ([0-9]+) character ([0-9]+) ([0-9]+) .*0xC3906{.* id (-?[0-9]+) ")
      set(id "${CMAKE_MATCH_1}")
      set(start "${CMAKE_MATCH_2}")
      set(length "${CMAKE_MATCH_3}")
      set(tag "${CMAKE_MATCH_4}")
      # Runs of one tag that follow each other are one link.
      if(last_${id} STREQUAL "${tag}" AND runs_${id})
        list(POP_BACK runs_${id} previous)
        string(REPLACE "+" ";" previous "${previous}")
        list(GET previous 0 start)
        list(GET previous 1 before)
        math(EXPR length "${before} + ${length}")
      endif()
      list(APPEND runs_${id} "${start}+${length}")
      set(last_${id} "${tag}")
    endif()
  endforeach()
  set(entries "")
  foreach(id IN LISTS ids)
    string(REPLACE ";" "," ranges "${runs_${id}}")
    list(APPEND entries "${text_${id}}|${ranges}")
  endforeach()
  list(SORT entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

set(proof "expect dialog \"0x1B9B00\" 311\npress ok\nrun action \"0x1B9D37\"\nidle until-quiet\n")

# The examples' template, proofed, then taken back.
run_script(proof "open document \"Template\"\ndump document\nprint \"proof\"\n${proof}dump document\nprint \"undo\"\nundo\ndump document\n" out)
foreach(line "action 0x1B9D37 \"Proof Links\" run" "print: proof" "print: undo")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the proof did not print: ${line}")
  endif()
endforeach()
string(FIND "${out}" "print: proof\n" proofAt)
string(FIND "${out}" "print: undo\n" undoAt)
string(SUBSTRING "${out}" 0 ${proofAt} template)
math(EXPR proofLength "${undoAt} - ${proofAt}")
string(SUBSTRING "${out}" ${proofAt} ${proofLength} proofed)
string(SUBSTRING "${out}" ${undoAt} -1 undone)
stories_of("${template}" before)
stories_of("${proofed}" after)
stories_of("${undone}" back)
set(expected
  "«Name»|0+6"
  "«Street»|0+8"
  "«Zip» «City»|0+5,6+6"
  "Dear «Name»,<CR>your order is on its way to «City».|5+6,41+6")
list(SORT expected)
if(NOT after STREQUAL expected)
  fail("the proofed stories are [${after}], expected [${expected}]")
endif()
if(NOT back STREQUAL before)
  fail("undo gave [${back}], the template was [${before}]")
endif()

# One more link, of key 2: now every link shows its key. The frame's story is found by a first run of
# the same steps, which make the same objects.
set(add "open document \"Template\"\nadd frame spread 1 bounds 72 320 540 344 text\n")
run_script(probe "${add}" out)
if(NOT out MATCHES "text frame [0-9]+ added to spread 1, story ([0-9]+)")
  message(FATAL_ERROR "no story for the added frame in:\n${out}")
endif()
set(story "${CMAKE_MATCH_1}")
run_script(keys "${add}insert text ${story} 0 \"<!$2;Name:Name>\"\nrun action \"0x1B9C00\"\nprint \"proof\"\n${proof}dump document\n" out)
string(FIND "${out}" "print: proof\n" proofAt)
string(SUBSTRING "${out}" ${proofAt} -1 proofed)
stories_of("${proofed}" after)
set(expected
  "«Name(1)»|0+9"
  "«Name(2)»|0+9"
  "«Street(1)»|0+11"
  "«Zip(1)» «City(1)»|0+8,9+9"
  "Dear «Name(1)»,<CR>your order is on its way to «City(1)».|5+9,44+9")
list(SORT expected)
if(NOT after STREQUAL expected)
  fail("with two keys the proofed stories are [${after}], expected [${expected}]")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
