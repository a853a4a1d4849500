# A record definition made by hand through the dialogs, as a user would on a fresh roaming folder: the
# definitions list's Edit opens the editor (comma, LF, double quote, data type 1), whose field names
# dialog gets four rows named Name, Street, City and Zip and makes them the variable links; OK, OK;
# Open Data picks people.csv and the list shows its state; OK. The "Record Definitions" file then holds
# the fields, the delimiters and the links, and a page of those links built from the records makes
# six pages of them.
#
# Then each of the definition dialogs (252, 254, 255, 259, 274, 276) is opened from the list's editor
# or its action, its fields edited, and cancelled: the definitions file and the preference file stay
# byte for byte as they were, and so does the saved document but for the embedded definition the list
# writes into it when it opens.
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         -P definition_editor.cmake
cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/ExamplesWorkFolder.cmake")
# A fresh roaming folder: the definition is made here, not seeded.
file(REMOVE_RECURSE "${WORK}/roaming")
file(MAKE_DIRECTORY "${WORK}/roaming")
file(COPY "${EXAMPLES}/people.csv" DESTINATION "${WORK}/run")

set(names "")
foreach(field Name Street City Zip)
  string(APPEND names "expect dialog \"0x1B9B00\" 253\nset \"0x1B9B67\" \"${field}\"\npress ok\n")
endforeach()
set(make "expect dialog \"0x1B9B00\" 252
press \"0x1B9B5A\"
press \"0x1B9B5C\"
show
press ok
expect dialog \"0x1B9B00\" 254
select \"0x1B9B7A\" 1
select \"0x1B9B7D\" 2
select \"0x1B9B7F\" 0
select \"0x1B9B9A\" 1
press \"0x1B9B6A\"
press ok
expect dialog \"0x1B9B00\" 255
press \"0x1B9E61\"
press \"0x1B9E64\"
press \"0x1B9E61\"
press \"0x1B9E64\"
press \"0x1B9E61\"
press \"0x1B9E64\"
press \"0x1B9E61\"
press \"0x1B9E64\"
press \"0x1B9E65\"
press ok
${names}expect alert \"one variable link for each field name\" answer \"Yes\"
expect file-open \"\" answer \"people.csv\"
run action \"0x1B9B19\"
idle until-quiet
")
run_script(make "${make}" out)
foreach(expected "widget 0x1B9B62 static-text \"Text File\""
                 "widget 0x1B9B63 static-text \"The index file is up to date[^\n]*\""
                 "widget 0x1B9B64 static-text \"people.csv\"")
  if(NOT out MATCHES "${expected}")
    fail("the definitions list does not show ${expected}:\n${out}")
  endif()
endforeach()

file(READ "${WORK}/roaming/Talvern/Lumivare/Record Definitions" definitions)
foreach(expected "1:\"Name\"" "2:\"Street\"" "3:\"City\"" "4:\"Zip\"" "\n\t1 fileType;" "\n\t2 osType;"
                 "\n\t1 dataType;" "TRUE \"\\\"\" textQualifier;" "/run/people.csv")
  string(FIND "${definitions}" "${expected}" at)
  if(at EQUAL -1)
    fail("\"Record Definitions\" lacks ${expected}:\n${definitions}")
  endif()
endforeach()
foreach(link Name Street City Zip)
  if(NOT definitions MATCHES "\"${link}\" extractionRecord;")
    fail("\"Record Definitions\" has no variable link ${link}:\n${definitions}")
  endif()
endforeach()

# The definition merges. The examples' Template is not the document for it: its links run the rules
# of the examples' rule set, which a definition made here does not have. A page whose typed tags name
# the new links without rules is made, and built from the six records: the document's copy of the
# definition names the data file, which the merge shows before it reads it.
run_script(merge "new document \"Letters\"
add frame spread 1 bounds 72 72 540 96 text
insert text 24 0 \"<!$1;Name:Name>, <!$1;Street:Street>, <!$1;Zip:Zip> <!$1;City:City>\"
run action \"0x1B9C00\"
save document as \"Letters\"
expect dialog \"0x1B9B00\" 311
press ok
run action \"0x1B9D35\"
idle until-quiet
save document as \"Merged\"
" out)
string(FIND "${out}" "status \"Embedded Definition: 6 records from ${WORK}/run/people.csv -> 6 pages\"" at)
if(at EQUAL -1)
  fail("the merge did not build six pages:\n${out}")
endif()
execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged" OUTPUT_VARIABLE dump)
# One page a record: the quoted field keeps its comma, and the empty street shows the default text
# for no data (the links were made with no text of their own).
foreach(page "Anna Berg, 12 Harbour Road, 40211 Kingsport" "Zoë Müller, Lindenweg 4, 28195 Bremen"
             "Oskar Lind, <No Data>, 75320 Uppsala" "Maya Patel, Suite 5, Dock Street, LS1 4AP Leeds"
             "Jonas Weber, Am Markt 1, 04109 Leipzig" "Clara Rossi, Via Roma 8, 10121 Torino")
  string(FIND "${dump}" "\"${page}\\u000D\"" at)
  if(at EQUAL -1)
    fail("the merged document has no page reading \"${page}\" (${WORK}/Merged.dump)")
    file(WRITE "${WORK}/Merged.dump" "${dump}")
  endif()
endforeach()

# Cancel, a row per dialog: the roaming folder's files (the definitions and the preference file) and the
# document stay byte for byte as they were. The list is opened and cancelled once first: opening it
# writes the current definition's name into the front document, which it keeps at once.
run_script(settle "open document \"Template\"
expect dialog \"0x1B9B00\" 252
press cancel
run action \"0x1B9B19\"
save document as \"Before\"
" out)
snapshot(before)
set(rows
  # 252: the list itself.
  "expect dialog \"0x1B9B00\" 252\nshow\npress cancel\nrun action \"0x1B9B19\"\n"
  # 254 from the list's Edit: delimiters, qualifier, type and the picture switch changed.
  "expect dialog \"0x1B9B00\" 252\npress \"0x1B9B5A\"\npress cancel\nexpect dialog \"0x1B9B00\" 254\nselect \"0x1B9B7A\" 3\nselect \"0x1B9B7D\" 0\nselect \"0x1B9B7F\" 2\nselect \"0x1B9B9A\" 0\ncheck \"0x1B9B88\" on\npress cancel\nrun action \"0x1B9B19\"\n"
  # 255 from the editor: a row added and named.
  "expect dialog \"0x1B9B00\" 252\npress \"0x1B9B5A\"\npress cancel\nexpect dialog \"0x1B9B00\" 254\npress \"0x1B9B6A\"\npress cancel\nexpect dialog \"0x1B9B00\" 255\npress \"0x1B9E61\"\npress \"0x1B9E64\"\npress cancel\nexpect dialog \"0x1B9B00\" 253\nset \"0x1B9B67\" \"Country\"\npress ok\nrun action \"0x1B9B19\"\n"
  # 274 from the editor's picture path button.
  "expect dialog \"0x1B9B00\" 252\npress \"0x1B9B5A\"\npress cancel\nexpect dialog \"0x1B9B00\" 254\ncheck \"0x1B9B88\" on\npress \"0x1B9B69\"\npress cancel\nexpect dialog \"0x1B9B00\" 274\ncheck \"0x1B9D91\" off\npress cancel\nrun action \"0x1B9B19\"\n"
  # 259, as a module opens it: the prefix switched on and typed.
  "expect dialog \"0x1B9B00\" 259\ncheck \"0x1B9BCB\" on\nset \"0x1B9BCC\" \"ITEM-\"\npress cancel\nopen dialog \"0x1B9B00\" 259\n"
  # 276 from its action: a switch changed.
  "expect dialog \"0x1B9B00\" 276\ncheck \"0x1B9DA7\" off\npress cancel\nrun action \"0x1B9D06\"\n")
set(script "open document \"Before\"\n")
foreach(row IN LISTS rows)
  string(APPEND script "${row}")
endforeach()
string(APPEND script "save document as \"After\"\n")
run_script(cancel "${script}" out)
snapshot(after)
if(NOT before STREQUAL after)
  fail("Cancel changed the roaming folder")
  message(STATUS "before:\n${before}after:\n${after}")
endif()
# Opening the list writes the current definition into the front document's embedded copy at once
# (whether with its data paths depends on the state of its source): that field is kept out.
foreach(name Before After)
  execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/${name}" OUTPUT_VARIABLE dump)
  string(REGEX REPLACE "\nfield [0-9]+ documentTagData.blob \"[0-9A-F]*\"" "" dump "${dump}")
  # Each copy is named after the file it was saved as.
  string(REPLACE "\"${name}\"" "\"NAME\"" dump "${dump}")
  file(WRITE "${WORK}/${name}.dump" "${dump}")
endforeach()
execute_process(COMMAND diff "${WORK}/Before.dump" "${WORK}/After.dump" RESULT_VARIABLE differ OUTPUT_VARIABLE changes)
if(NOT differ EQUAL 0)
  fail("Cancel changed the document (${WORK}/Before.dump, After.dump)")
  message(STATUS "${changes}")
endif()

if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
