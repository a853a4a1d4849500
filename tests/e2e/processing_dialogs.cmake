# The numbering and processing dialogs as a user meets them on the installed tree:
#
# - Numbering (0x1B9D1E, dialog 295): 1 to 100 with 2 digits asks message 225, and Abort keeps the
#   dialog on the digit count; 3 digits padded with "0" and the prefix "A-" write A-001 to A-100 into
#   the file named in the chooser. The next run shows those settings.
# - A merge of a template whose link is the consecutive-number keyword asks dialog 296 first: the first
#   number "7" numbers the built pages from A-007.
# - Cancel, one row each for dialogs 295, 296, 270, 299 (the preflight report merge) and 263: the
#   preference file and the open document are as they were, no chooser comes, and 296's Cancel stops
#   the merge before it starts, without an alert.
# - In the Catalog mode, Process Document (0x1B9B14) updates the pages chosen in its dialog (263), and
#   the dialog refuses a batch while a document is open
#   (the literal message) and the page ranges 3 to 2, 0 to 2 and 1 to 6 of a five-page document (error
#   138 naming 5 pages), each time keeping the dialog open on the field at fault. Opened before any idle
#   time, it still lists the copy-fit plug-in's fit sets.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P processing_dialogs.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")

set(preference_file "${WORK}/roaming/Talvern/Config/Lumivare.prf")
# The consecutive-number keyword is a variable link of the definition like any other.
file(APPEND "${WORK}/roaming/Talvern/Lumivare/Record Definitions"
     "\t\"_CONSECNUM\" extractionRecord;\n\t\t3 nodata;\n\t\t0 type;\n\n")

# Each line must stand whole in the output.
function(expect_lines name out)
  foreach(line IN LISTS ARGN)
    string(FIND "${out}" "${line}\n" at)
    if(at EQUAL -1)
      fail("${name} did not print: ${line}\n${out}")
    endif()
  endforeach()
endfunction()

function(expect_no_lines name out)
  foreach(part IN LISTS ARGN)
    string(FIND "${out}" "${part}" at)
    if(NOT at EQUAL -1)
      fail("${name} printed ${part}:\n${out}")
    endif()
  endforeach()
endfunction()

# The preference file in hexadecimal, without the bytes the row's merge stores as it starts
# (${row}_started: offset and length), which are the merge's own and no dialog's.
function(preference_bytes row out)
  file(READ "${preference_file}" bytes HEX)
  if(DEFINED ${row}_started)
    list(GET ${row}_started 0 offset)
    list(GET ${row}_started 1 length)
    math(EXPR at "${offset} * 2")
    math(EXPR rest "(${offset} + ${length}) * 2")
    string(SUBSTRING "${bytes}" 0 ${at} head)
    string(SUBSTRING "${bytes}" ${rest} -1 tail)
    set(bytes "${head}${tail}")
  endif()
  set(${out} "${bytes}" PARENT_SCOPE)
endfunction()

# The dump of the row's document, before and after its script, printed between markers.
function(run_cancel_row row)
  set(document "${${row}_document}")
  set(text "")
  if(NOT document STREQUAL "-")
    string(APPEND text "open document \"${document}\"\nprint \"before\"\ndump document\nprint \"run\"\n")
  endif()
  string(APPEND text "${${row}_script}")
  if(NOT document STREQUAL "-")
    string(APPEND text "print \"after\"\ndump document\n")
  endif()
  preference_bytes(${row} before)
  run_script(${row} "${text}" out)
  expect_lines(${row} "${out}" ${${row}_lines})
  expect_no_lines(${row} "${out}" ${${row}_absent})
  preference_bytes(${row} after)
  if(NOT after STREQUAL before)
    fail("${row}: Cancel changed the preference file")
  endif()
  if(NOT document STREQUAL "-")
    string(REGEX REPLACE ".*print: before\n(.*)print: run\n.*" "\\1" dump_before "${out}")
    string(REGEX REPLACE ".*print: after\n" "" dump_after "${out}")
    if(DEFINED ${row}_unchecked)
      string(REGEX REPLACE "${${row}_unchecked}" "" dump_before "${dump_before}")
      string(REGEX REPLACE "${${row}_unchecked}" "" dump_after "${dump_after}")
    endif()
    if(NOT dump_before STREQUAL dump_after)
      fail("${row}: Cancel changed the document:\n${dump_before}--- after\n${dump_after}")
    endif()
  endif()
endfunction()

# --- Numbering
run_script(numbering [[
expect dialog "0x1B9B00" 295
set "0x1B9EA8" "1"
set "0x1B9EAA" "100"
set "0x1B9EB0" "2"
press ok
expect alert "more digits than the digit count" answer "Abort"
expect dialog "0x1B9B00" 295
set "0x1B9EB0" "3"
set "0x1B9EB2" "0"
set "0x1B9EAC" "A-"
press ok
expect file-save "" answer "numbers.txt"
run action "0x1B9D1E"
]] out)
expect_lines(numbering "${out}"
  "dialog 0x1B9B00 view 295: invalid 0x1B9EB0"
  "dialog 0x1B9B00 view 295 \"Numbering\" closed -> OK"
  "action 0x1B9D1E \"Numbering...\" run")
set(numbers "Number\r\n")
foreach(n RANGE 1 100)
  string(LENGTH "${n}" digits)
  math(EXPR zeros "3 - ${digits}")
  string(REPEAT "0" ${zeros} pad)
  string(APPEND numbers "A-${pad}${n}\r\n")
endforeach()
# Compared byte for byte: reading a file into a CMake string drops its carriage returns.
file(WRITE "${WORK}/expected-numbers.txt" "${numbers}")
file(SHA256 "${WORK}/expected-numbers.txt" expected_sum)
file(SHA256 "${WORK}/run/numbers.txt" written_sum)
if(NOT written_sum STREQUAL expected_sum)
  file(READ "${WORK}/run/numbers.txt" written)
  fail("the numbering file holds:\n${written}")
endif()

# The next run shows what the first stored; its Cancel asks for no file and stores nothing. A run that
# only opens a document first gives the preference file as every later session writes it.
run_script(settle [[
open document "Template"
]] out)
set(numbering_again_document "-")
set(numbering_again_script [[
expect dialog "0x1B9B00" 295
show
set "0x1B9EA8" "5"
press cancel
run action "0x1B9D1E"
]])
set(numbering_again_lines
  "dialog 0x1B9B00 view 295:   widget 0x1B9EA8 edit-text \"1\""
  "dialog 0x1B9B00 view 295:   widget 0x1B9EAA edit-text \"100\""
  "dialog 0x1B9B00 view 295:   widget 0x1B9EAC edit-text \"A-\""
  "dialog 0x1B9B00 view 295:   widget 0x1B9EB0 edit-text \"3\""
  "dialog 0x1B9B00 view 295:   widget 0x1B9EB2 edit-text \"0\""
  "dialog 0x1B9B00 view 295 \"Numbering\" closed -> Cancel")
set(numbering_again_absent "file-save")
run_cancel_row(numbering_again)

# --- A template numbered by the keyword, merged from 7
run_script(make_numbered [[
open document "Template"
add frame spread 1 bounds 72 300 540 324 text
insert text 41 0 "No. <!$1;_CONSECNUM:N>"
run action "0x1B9C00"
save document as "Numbered"
]] out)
run_script(merge_from_7 [[
open document "Numbered"
expect dialog "0x1B9B00" 296
show
set "0x1B9EB6" "7"
press ok
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D35"
idle until-quiet
save document as "NumberedMerged"
]] out)
expect_lines(merge_from_7 "${out}"
  "dialog 0x1B9B00 view 296:   widget 0x1B9EBA edit-text \"A-\""
  "dialog 0x1B9B00 view 296:   widget 0x1B9EBE edit-text \"3\""
  "dialog 0x1B9B00 view 296 \"Consecutive Numbering\" closed -> OK"
  "status \"Embedded Definition: 6 records from ${WORK}/examples/people.csv -> 6 pages\"")
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/NumberedMerged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()
string(REGEX MATCHALL "\ntext [0-9]+ \"No\\. A-[0-9]+" numbered "${dump}")
string(REGEX REPLACE "\ntext [0-9]+ \"No\\. " "" numbered "${numbered}")
if(NOT numbered STREQUAL "A-007;A-008;A-009;A-010;A-011;A-012")
  fail("the merged pages are numbered ${numbered}")
endif()

# --- Cancel leaves everything as it was. Each row names the document it opens (or "-" for none),
# the lines of its dialog, and what it must not print. The document's dump is taken before and after.
set(rows consecutive batch preflight)
set(consecutive_document "Numbered")
set(consecutive_script [[
expect dialog "0x1B9B00" 296
set "0x1B9EB6" "9"
press cancel
run action "0x1B9D35"
idle until-quiet
]])
set(consecutive_lines "dialog 0x1B9B00 view 296 \"Consecutive Numbering\" closed -> Cancel")
set(consecutive_absent "alert " "status " "view 311")
set(batch_document "-")
set(batch_script [[
expect dialog "0x1B9B00" 270
check "0x1B9D63" on
press cancel
run action "0x1B9B16"
idle until-quiet
]])
set(batch_lines "dialog 0x1B9B00 view 270 \"Batch Process\" closed -> Cancel")
set(batch_absent "alert ")
set(preflight_document "Template")
set(preflight_script [[
expect dialog "0x1B9B00" 311
press ok
expect dialog "0x1B9B00" 299
key escape
run action "0x1B9D3B"
idle until-quiet
]])
set(preflight_lines "dialog 0x1B9B00 view 299 \"Preflight Report\" closed -> Cancel")
# The report's Cancel comes after the run: the run has stored the definition it used in the
# document, as every run does, so only that record of the document may differ.
set(preflight_unchecked "field 2 documentTagData\\.blob [^\n]*\n")
set(preflight_absent "alert ")
# The preflight merge, started from its menu entry, is the merge type the record keeps.
set(preflight_started 22132 4)


foreach(row IN LISTS rows)
  run_cancel_row(${row})
endforeach()

# --- The Catalog mode: the mode word (bytes 19096 and 19097) set to 1 between runs.
execute_process(COMMAND printf "\\001" COMMAND dd "of=${preference_file}" bs=1 seek=19096 conv=notrunc
                        status=none RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not set the mode word")
endif()
run_script(settle_catalog [[
open document "Template"
]] out)

run_script(refusals [[
new document "Five" pages 5
expect dialog "0x1B9B00" 263
select "0x1B9C87" 1
select "0x1DB413" 0
select "0x1B9C87" 0
select "0x1DB40F" 2
press ok
expect alert "You must close all documents before processing a batch."
expect dialog "0x1B9B00" 263
select "0x1DB40F" 0
select "0x1DB416" 1
set "0x1B9C8D" "3"
set "0x1B9C8F" "2"
press ok
expect alert "(error 138)"
expect dialog "0x1B9B00" 263
set "0x1B9C8D" "0"
press ok
expect alert "(error 138)"
expect dialog "0x1B9B00" 263
set "0x1B9C8D" "1"
set "0x1B9C8F" "6"
press ok
expect alert "(error 138)"
expect dialog "0x1B9B00" 263
show
press cancel
run action "0x1B9B14"
idle until-quiet
]] out)
string(REGEX MATCHALL "(alert error \"[^\n]*|invalid 0x[0-9A-F]+)\n" refused "${out}")
set(expected_refusals
  "alert error \"You must close all documents before processing a batch.\" -> OK\n"
  "invalid 0x1DB40F\n")
foreach(field 0x1B9C8D 0x1B9C8D 0x1B9C8F)
  list(APPEND expected_refusals
    "alert error \"The page range is not valid for a document of 5 pages. Give a first and a last page from 1 to 5. (error 138)\" -> OK\n"
    "invalid ${field}\n")
endforeach()
if(NOT refused STREQUAL expected_refusals)
  fail("the process document dialog refused:\n${refused}\nexpected:\n${expected_refusals}")
endif()
# Every entry made before the refusals is still there.
expect_lines(refusals "${out}"
  "dialog 0x1B9B00 view 263:       widget 0x1DB413 drop-down \"Off\" (0 of 3)"
  "dialog 0x1B9B00 view 263:       widget 0x1B9C8F edit-text \"6\""
  "dialog 0x1B9B00 view 263:       widget 0x1DB411 drop-down \"Each Frame's Own Settings\" (12 of 13)"
  "dialog 0x1B9B00 view 263 \"Lumivare Catalog\" closed -> Cancel")

# Process Document's update on pages 2 to 3 fills the links of those pages from the records their keys
# name (in the Catalog mode a link's key is the value of the definition's key field, and a tag's third
# field names search criteria, so these tags have none) and leaves page 1 as it was. The copy of the
# definition that the new document carries names the data file, which the run reads without asking.
set(catalog_update_text [[
new document "Catalog" pages 3
add frame spread 1 bounds 72 72 540 96 text
add frame spread 2 bounds 72 72 540 96 text
add frame spread 3 bounds 72 72 540 96 text
insert text 32 0 "<!$Anna Berg;City:City>"
insert text 36 0 "<!$Oskar Lind;City:City>"
insert text 40 0 "<!$Maya Patel;City:City>"
run action "0x1B9C00"
save document as "Catalog"
expect dialog "0x1B9B00" 263
select "0x1DB416" 1
set "0x1B9C8D" "2"
set "0x1B9C8F" "3"
press ok
run action "0x1B9B14"
idle until-quiet
dump document
]])
string(CONFIGURE "${catalog_update_text}" catalog_update_text @ONLY)
run_script(catalog_update "${catalog_update_text}" out)
expect_lines(catalog_update "${out}"
  "dialog 0x1B9B00 view 263 \"Lumivare Catalog\" closed -> OK"
  "text 32 \"City\\u000D\""
  "text 36 \"Uppsala\\u000D\""
  "text 40 \"Leeds\\u000D\"")

set(rows process_document catalog_batch)
set(process_document_document "Template")
set(process_document_script [[
expect dialog "0x1B9B00" 263
select "0x1DB40F" 1
select "0x1DB416" 1
set "0x1B9C8D" "1"
press cancel
run action "0x1B9B14"
idle until-quiet
]])
set(process_document_lines "dialog 0x1B9B00 view 263 \"Lumivare Catalog\" closed -> Cancel")
set(process_document_absent "alert " "view 262")
set(catalog_batch_document "-")
set(catalog_batch_script [[
expect dialog "0x1B9B00" 270
check "0x1B9D63" on
press cancel
run action "0x1B9BAA"
idle until-quiet
]])
set(catalog_batch_lines "dialog 0x1B9B00 view 270 \"Batch Process\" closed -> Cancel")
set(catalog_batch_absent "alert ")
foreach(row IN LISTS rows)
  run_cancel_row(${row})
endforeach()
