# The mistakes a newcomer makes first, each on the examples' shape (seeded roaming folder, the examples'
# template and merge script) with one thing wrong: the merge must say what went wrong in words with
# its number, `dtphost run` must exit non-zero naming the save it refused, and no merged document may
# be written. A merge the platform's memory fails in the middle of must be as loud.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P merge_mistakes.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "merge_mistakes.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(READ "${EXAMPLES}/people.csv" people)
string(REGEX MATCH "^[^\n]*\n" header "${people}")
file(READ "${EXAMPLES}/Record Definitions" definitions)
string(REGEX REPLACE "\n[^\n]*signature;" "" unsigned "${definitions}")
# The examples detect the line end; a definition written for LF files says 2.
string(REPLACE "\t3 osType;" "\t2 osType;" lf_only "${definitions}")
string(REPLACE "databaseFullPath;" "databseFullPath;" misspelled "${definitions}")
string(REPLACE "0 lastUpdate;" "0 lastUpdate" no_semicolon "${definitions}")

# name | what the data file holds | what the definitions hold | text the alert must hold (the file's
# name is in each warning's text)
set(cases "empty data file|EMPTY|GOOD|(error 191)"
          "header line only|HEADER|GOOD|There are no records to merge"
          "definitions without signature|FULL|UNSIGNED|(error 1)"
          "CR LF data file under an LF definition|CRLF|LF|ends in CR LF"
          "semicolons where the definition says commas|SEMICOLONS|GOOD|holds none of the record definition's field names"
          "no header line|HEADERLESS|GOOD|holds none of the record definition's field names"
          "misspelled keyword in the definitions|FULL|MISSPELLED|Line 4 of the record definitions file"
          "semicolon missing in the definitions|FULL|NOSEMICOLON|Line 5 of the record definitions file"
          "saved before the merge ran|FULL|NOIDLE|has not run yet, so the document was not saved"
          "a line of over a megabyte|LONGFIELD|GOOD|has a field longer than 1048576 bytes"
          "a million fields|MILLIONFIELDS|GOOD|more than 1500 fields"
          "a pipe as the data file|FIFO|GOOD|is a folder, a device, a pipe or a socket, not a file"
          "a folder as the data file|FOLDER|GOOD|is a folder, a device, a pipe or a socket, not a file"
          "memory running out in the merge|FULL|NOMEMORY|There is not enough memory to go on with the merge")
# The refused save also says how a script lets the merge run.
set(noidle_advice "in a host script, put \\\"idle until-quiet\\\" between the step that starts the merge and the save")
# The examples' merge script without its wait for the merge.
file(READ "${EXAMPLES}/merge.hostscript" merge_script)
string(REPLACE "idle until-quiet\n" "" no_idle_script "${merge_script}")
# The same with the platform refusing a memory block the merge asks for at idle time: the 170th falls in
# the building of the examples' pages (the first ones go to loading the rule set and the data, which
# have alerts of their own).
string(REPLACE "idle until-quiet\n" "fail memory-block 170\nidle until-quiet\n" no_memory_script "${merge_script}")
set(failed FALSE)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 data)
  list(GET fields 2 kind)
  list(GET fields 3 expected)
  string(MAKE_C_IDENTIFIER "${name}" folder)
  set(dir "${WORK}/${folder}")
  file(MAKE_DIRECTORY "${dir}/run")
  file(COPY "${EXAMPLES}/seed-roaming.cmake" DESTINATION "${dir}")
  file(COPY "${EXAMPLES}/Template" DESTINATION "${dir}/run")
  if(data STREQUAL "EMPTY")
    file(WRITE "${dir}/people.csv" "")
  elseif(data STREQUAL "HEADER")
    file(WRITE "${dir}/people.csv" "${header}")
  elseif(data STREQUAL "CRLF")
    string(REPLACE "\n" "\r\n" crlf "${people}")
    file(WRITE "${dir}/people.csv" "${crlf}")
  elseif(data STREQUAL "SEMICOLONS")
    string(REPLACE "," ";" semicolons "${people}")
    file(WRITE "${dir}/people.csv" "${semicolons}")
  elseif(data STREQUAL "LONGFIELD")
    # One record whose second field runs on past 1 MiB (a file read as one line).
    string(REPEAT "x" 1100000 long)
    file(WRITE "${dir}/people.csv" "${header}Anna Berg,${long},Kingsport,40211,anna.png\n")
  elseif(data STREQUAL "MILLIONFIELDS")
    string(REPEAT "," 1000000 commas)
    file(WRITE "${dir}/people.csv" "${header}Anna Berg${commas}\n")
  elseif(data STREQUAL "FIFO")
    # A pipe nobody writes to: opening it to read would wait for ever.
    execute_process(COMMAND mkfifo "${dir}/people.csv" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${name}: mkfifo failed")
    endif()
  elseif(data STREQUAL "FOLDER")
    file(MAKE_DIRECTORY "${dir}/people.csv")
  elseif(data STREQUAL "HEADERLESS")
    string(LENGTH "${header}" header_length)
    string(SUBSTRING "${people}" ${header_length} -1 records)
    file(WRITE "${dir}/people.csv" "${records}")
  else()
    file(WRITE "${dir}/people.csv" "${people}")
  endif()
  if(kind STREQUAL "UNSIGNED")
    file(WRITE "${dir}/Record Definitions" "${unsigned}")
  elseif(kind STREQUAL "MISSPELLED")
    file(WRITE "${dir}/Record Definitions" "${misspelled}")
  elseif(kind STREQUAL "NOSEMICOLON")
    file(WRITE "${dir}/Record Definitions" "${no_semicolon}")
  elseif(kind STREQUAL "LF")
    file(WRITE "${dir}/Record Definitions" "${lf_only}")
  else()
    file(WRITE "${dir}/Record Definitions" "${definitions}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${dir}/roaming" "-DEXAMPLES=${dir}"
                          -P "${dir}/seed-roaming.cmake" RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: seeding the roaming folder failed:\n${err}")
  endif()
  set(script "${EXAMPLES}/merge.hostscript")
  if(kind STREQUAL "NOIDLE")
    set(script "${dir}/merge.hostscript")
    file(WRITE "${script}" "${no_idle_script}")
  elseif(kind STREQUAL "NOMEMORY")
    set(script "${dir}/merge.hostscript")
    file(WRITE "${script}" "${no_memory_script}")
  endif()
  # A data file the merge waits on must not hang the test: the time out fails it.
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${dir}/roaming" run "${script}"
                  WORKING_DIRECTORY "${dir}/run" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 120)
  set(problems "")
  if(rc EQUAL 0)
    string(APPEND problems " dtphost exited 0;")
  endif()
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    string(APPEND problems " no alert holds \"${expected}\";")
  endif()
  if(kind STREQUAL "NOIDLE")
    string(FIND "${out}" "${noidle_advice}" at)
    if(at EQUAL -1)
      string(APPEND problems " the refused save does not say how a script lets the merge run;")
    endif()
  endif()
  # A save the plug-in refuses fails in the save itself; a save after an unexpected alert, before it.
  if(NOT err MATCHES "line [0-9]+: save document: " OR NOT err MATCHES "unexpected alert")
    string(APPEND problems " standard error does not name the refused save and its alert;")
  endif()
  if(EXISTS "${dir}/run/Merged")
    string(APPEND problems " a merged document was written;")
  endif()
  if(NOT problems STREQUAL "")
    message(SEND_ERROR "${name}:${problems}\n--- stdout\n${out}--- stderr\n${err}---")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "a mistake was not made loud")
endif()
