# Seeds a roaming folder with the examples' record definitions, so that a host started on it has the
# examples' definition current and finds its data file:
#
#   cmake -DROAMING=<roaming folder> [-DEXAMPLES=<folder of people.csv>]
#         [-DWITHOUT_DOCUMENT_COPIES=ON -DDTPHOST=<dtphost>] -P seed-roaming.cmake
#
# "@EXAMPLES@" in the definitions becomes the examples folder (default: this script's folder). The
# folder is written into the definitions text as a quoted value, so its quotes and backslashes are
# escaped the way the definitions reader expects them; a folder the text cannot hold (a line break, or
# too long for a path field) is refused rather than cut into a path that names another file.
#
# The definition bears the fixed embedded name, "Embedded Definition": in the VDP operating mode that is
# the definition a host starts with and the one every document is linked to. A document that carries a
# copy of it uses its copy in place of the roaming folder's, data path included, so the template must
# carry none: its data file is wherever the definitions of the machine that merges it say.
# WITHOUT_DOCUMENT_COPIES makes such a roaming folder for making the template: dtphost starts once on
# it to write its preference file, in which "store definitions in documents" (byte 3160 of the
# preference record) is then turned off.
cmake_minimum_required(VERSION 3.20)
foreach(var ROAMING)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "seed-roaming.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT DEFINED EXAMPLES OR "${EXAMPLES}" STREQUAL "")
  set(EXAMPLES "${CMAKE_CURRENT_LIST_DIR}")
endif()
# Taken as given: CMake's path normalisation would turn a backslash, an ordinary character of a file
# name here, into a folder separator.
if(NOT IS_ABSOLUTE "${EXAMPLES}")
  message(FATAL_ERROR "the examples folder \"${EXAMPLES}\" is not an absolute path")
endif()
string(REGEX REPLACE "/+$" "" examples "${EXAMPLES}")

if(examples MATCHES "[\r\n]")
  message(FATAL_ERROR "the examples folder \"${examples}\" holds a line break, which a record definition cannot hold")
endif()
string(LENGTH "${examples}/people.csv" path_length)
if(path_length GREATER 1023)
  message(FATAL_ERROR "the data file path would be ${path_length} bytes long; a record definition holds at most 1023")
endif()
set(escaped "${examples}")
string(REPLACE "\\" "\\\\" escaped "${escaped}")
string(REPLACE "\"" "\\\"" escaped "${escaped}")
string(REPLACE "'" "\\'" escaped "${escaped}")

if(WITHOUT_DOCUMENT_COPIES)
  if(NOT DEFINED DTPHOST OR NOT EXISTS "${DTPHOST}")
    message(FATAL_ERROR "WITHOUT_DOCUMENT_COPIES needs -DDTPHOST=<dtphost>")
  endif()
  execute_process(COMMAND "${DTPHOST}" --roaming "${ROAMING}" RESULT_VARIABLE rc OUTPUT_QUIET
                  ERROR_VARIABLE err)
  set(prefs "${ROAMING}/Talvern/Config/Lumivare.prf")
  if(NOT rc EQUAL 0 OR NOT EXISTS "${prefs}")
    message(FATAL_ERROR "dtphost did not write its preferences (exit ${rc}):\n${err}")
  endif()
  file(SIZE "${prefs}" size)
  file(READ "${prefs}" stored OFFSET 3160 LIMIT 1 HEX)
  if(NOT size EQUAL 30616 OR NOT stored STREQUAL "01")
    message(FATAL_ERROR "the preference file is not the record this script knows (${size} bytes, byte 3160 ${stored})")
  endif()
  execute_process(COMMAND printf "\\000" COMMAND dd "of=${prefs}" bs=1 seek=3160 conv=notrunc status=none
                  RESULT_VARIABLE rc)
  file(READ "${prefs}" stored OFFSET 3160 LIMIT 1 HEX)
  if(NOT rc EQUAL 0 OR NOT stored STREQUAL "00")
    message(FATAL_ERROR "could not turn off storing definitions in documents")
  endif()
endif()

file(READ "${CMAKE_CURRENT_LIST_DIR}/Record Definitions" text)
string(REPLACE "@EXAMPLES@" "${escaped}" text "${text}")

# Written beside its place and then moved there, so that a failed write never leaves half a file
# where the host looks for its definitions.
set(folder "${ROAMING}/Talvern/Lumivare")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/Record Definitions.seed" "${text}")
file(RENAME "${folder}/Record Definitions.seed" "${folder}/Record Definitions")
