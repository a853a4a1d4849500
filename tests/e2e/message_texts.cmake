# What a user reads where the plug-in reports what happened, met as a user meets it on the installed
# tree: deleting a variable link asks by its name, and the last one is refused with its numbered error;
# the only definition left, the default one, is refused; a data file that is not where the definition
# says is asked for by the path that was looked at; a merge whose frames cannot hold their text counts
# them on its summary line, which names the data file by its full path; and the links a merge cannot
# fill are named with what the pages show in their place.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder> -P message_texts.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "message_texts.cmake needs -D${var}=...")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failed FALSE)

# The text of a string key of the installed main plug-in, as an event line quotes it.
file(READ "${TREE}/Plug-Ins/Lumivare.json" resources)
function(quoted_text key out)
  string(JSON text GET "${resources}" strings "${key}")
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Runs the script text in the case's folder on its roaming folder; the output lands in `out`.
function(run_script case text out)
  file(WRITE "${WORK}/${case}/script.hostscript" "${text}")
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/${case}/roaming" run script.hostscript
                  WORKING_DIRECTORY "${WORK}/${case}" RESULT_VARIABLE rc OUTPUT_VARIABLE printed
                  ERROR_VARIABLE err)
  message("--- ${case} (exit ${rc})\n${printed}--- stderr\n${err}---")
  set(${out} "${printed}" PARENT_SCOPE)
endfunction()

function(expect_line case printed line)
  string(FIND "${printed}" "${line}\n" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${case}: the run did not print the line\n  ${line}")
    set(failed TRUE PARENT_SCOPE)
  endif()
endfunction()

# A roaming folder that keeps definitions out of documents, with the one definition below: three fields
# of the data file `pets.csv` of the case's folder, each with its variable link.
function(seed case)
  set(dir "${WORK}/${case}")
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${dir}/roaming" -DWITHOUT_DOCUMENT_COPIES=ON
                          "-DDTPHOST=${TREE}/dtphost" -P "${EXAMPLES}/seed-roaming.cmake"
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${case}: seeding the roaming folder failed:\n${err}")
  endif()
  set(definitions [=["Embedded Definition" recordDefinition;
	MESSAGETEXTS signature;
	"@DIR@/pets.csv" databaseFullPath;
	1:"Owner", 2:"Pet", 3:"Town" fieldName;
	"Owner" keyField;
	0 dataAccessMode;
	1 dataType;
	1 fileType;
	TRUE "\"" textQualifier;
	3 osType;

	"Owner" extractionRecord;
		"Owner" field;

	"Pet" extractionRecord;
		"Pet" field;

	"Town" extractionRecord;
		"Town" field;
]=])
  string(REPLACE "@DIR@" "${dir}" definitions "${definitions}")
  file(WRITE "${dir}/roaming/Talvern/Lumivare/Record Definitions" "${definitions}")
endfunction()

set(pets "Owner,Pet,Town\nIda Holm,Rex,Oslo\nLeo Park,Mia,Turku\nSara Lund,Bo,Aarhus\n")
set(merge [=[open document "Template"
expect dialog "0x1B9B00" 311
press ok
run action "0x1B9D35"
idle until-quiet
save document as "Merged"
]=])

# Deleting variable links: the first is asked about by its name; the last is refused.
file(MAKE_DIRECTORY "${WORK}/links")
run_script(links [=[expect dialog "0x1B9B00" 255
press "0x1B9E61"
press "0x1B9E64"
press "0x1B9E61"
press "0x1B9E64"
press "0x1B9E65"
press ok
expect dialog "0x1B9B00" 253
set "0x1B9B67" "Name"
press ok
expect dialog "0x1B9B00" 253
set "0x1B9B67" "City"
press ok
expect alert "one variable link for each field name" answer "Yes"
run action "0x1B9B1B"
expect dialog "0x1B9B00" 257
select "0x1B9BA3" 0
press "0x1B9BA0"
press "0x1B9BA0"
press ok
expect alert "Delete the variable link" answer "Yes"
expect alert "" answer "OK"
run action "0x1B9B1C"
]=] printed)
expect_line(links "${printed}" "alert modal \"Delete the variable link \\\"City\\\" from the record definition? Links in documents that name it can then no longer be filled.\" -> Yes")
quoted_text("0x1B9B00kLVTRErrStr92Key" last_link)
expect_line(links "${printed}" "alert error ${last_link} -> OK")

# Deleting the only definition: the set always keeps the default definition, which cannot go. The
# preference that locks the dialog onto it is turned off first, as the preferences dialog would.
file(MAKE_DIRECTORY "${WORK}/definition")
execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/definition/roaming" OUTPUT_QUIET)
set(prefs "${WORK}/definition/roaming/Talvern/Config/Lumivare.prf")
execute_process(COMMAND printf "\\000" COMMAND dd "of=${prefs}" bs=1 seek=3129 conv=notrunc status=none)
run_script(definition [=[expect dialog "0x1B9B00" 252
press "0x1B9B57"
press ok
expect alert "" answer "OK"
run action "0x1B9B19"
]=] printed)
expect_line(definition "${printed}" "alert error \"The record definition \\\"Embedded Definition\\\" is the default one and cannot be deleted.\" -> OK")

# A template of the case: one text frame at BOUNDS holding TEXT, its tags turned into variable links,
# with the steps of `extra` run before the conversion.
function(make_template case bounds text extra)
  run_script(${case} "new document \"Template\"
add frame spread 1 bounds ${bounds} text
insert text 24 0 \"${text}\"
add frame spread 1 bounds 72 400 540 500 text
insert text 28 0 \"<!$1;Town:Town>\"
${extra}run action \"0x1B9C00\"
save document as \"Template\"
" printed)
  if(NOT EXISTS "${WORK}/${case}/Template")
    message(FATAL_ERROR "${case}: the template was not made")
  endif()
endfunction()

# A merge whose name frame is far too small for its text: the summary counts the overset frames, one
# a page, and names the data file by its full path.
seed(overset)
file(WRITE "${WORK}/overset/pets.csv" "${pets}")
make_template(overset "72 72 110 80" "<!$1;Owner:Owner> walks <!$1;Pet:Pet> in <!$1;Town:Town>." "")
run_script(overset "${merge}" printed)
expect_line(overset "${printed}" "status \"Embedded Definition: 3 records from ${WORK}/overset/pets.csv -> 3 pages; 3 text frames overset\"")

# Links that name no variable link of the definition: every other link is filled, and the alert says
# what the pages show in their place.
seed(unfilled)
file(WRITE "${WORK}/unfilled/pets.csv" "${pets}")
make_template(unfilled "72 72 540 144" "<!$1;Owner:Owner> walks <!$1;Givn:Given>."
              "expect alert \"Givn\" answer \"OK\"\n")
string(REPLACE "run action" "expect alert \"(error 196)\" answer \"OK\"\nrun action" unfilled_merge "${merge}")
run_script(unfilled "${unfilled_merge}" printed)
quoted_text("0x1B9E00kLVTRUnfilledLinksKey" unfilled)
string(REPLACE "^0" "\\\"Givn\\\"" unfilled "${unfilled}")
string(REPLACE "^1" "\\\"<Bad Tag>\\\"" unfilled "${unfilled}")
expect_line(unfilled "${printed}" "alert error ${unfilled} -> OK")
execute_process(COMMAND "${TREE}/dtphost" dump Merged WORKING_DIRECTORY "${WORK}/unfilled"
                OUTPUT_VARIABLE dump)
expect_line(unfilled "${dump}" "text 24 \"Ida Holm walks <Bad Tag>.\\u000D\"")

# A data file that is not where the definition says: the chooser names the path it was looked for at.
seed(missing)
make_template(missing "72 72 540 144" "<!$1;Owner:Owner> walks <!$1;Pet:Pet>." "")
run_script(missing [=[open document "Template"
expect file-open "Where is the data file"
run action "0x1B9D35"
idle until-quiet
]=] printed)
expect_line(missing "${printed}" "file-open chooser \"Where is the data file of the record definition \\\"Embedded Definition\\\"? It is not at \\\"${WORK}/missing/pets.csv\\\".\" -> cancel")

if(failed)
  message(FATAL_ERROR "a text the user reads is not what it should be")
endif()
