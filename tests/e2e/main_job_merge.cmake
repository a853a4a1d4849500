# The main job's merge (scripts/main.sh): the examples' definitions seeded into a fresh roaming folder,
# examples/merge.hostscript run on a copy of examples/Template, the result dumped. The merged document
# has one page per record of examples/people.csv, each page's stories hold that record's values as the
# definition's rules change them (names ending in Berg or Lind upper-cased, the paragraphs of Leeds in
# the style "Highlight"), and the empty street shows its link's no-data text.
#
# With -DLINE_TEST=longest the same script runs the longest line test (0x1B9D3A) in place of the build,
# and the overset report that ends it is answered with its keep button: the template's one page keeps,
# after the merge has ended, each link's widest value. With -DLINE_TEST=undo the report's OK takes the
# test back: the page shows the template's own texts.
#
# The examples are copied into a folder whose name holds blanks, quotes and shell syntax first, so the
# definitions' data path must survive being written into the definitions text and read back.
#
# With -DRULE_TAGS=ON (and -DTEST_MODULES=<folder of the test modules>) a script first tags the
# template through the TestRuleTags module as a caller of the rules plug-in would: it adds the master
# "B-Letter" and an empty frame, tags the frame with the box rule "DraftOnly" (Delete Frame) and page 1
# with the page rule "Letter" (Apply Parent Page: "Letter"), saves, closes and reopens it and reads both
# tags back. The merge then gives every page the master "B-Letter" and the page's tag, and no copy of the
# frame, while the texts stay as the main job's.
#
# With -DRULE_REPORT=ON (and -DTEST_MODULES) a first script adds two frames to the template, tags one with
# the box rule "NordicOnly" (Delete Frame unless the city is Uppsala) through the TestRuleTags module and
# reads its script property 'GVsd'; the merge script writes that value onto the other frame, tags page 1
# with the page rule "SkipLeeds" (Omit Page from Print for Leeds) and lists the document's tags before it
# merges. Only Oskar Lind's page (Uppsala) keeps both frames; Maya Patel's page (Leeds) is flagged as
# omitted from output, which keeps the page, so the pages and texts stay as the main job's.
#
# With -DUNDEFINED_RULE=ON (and -DTEST_MODULES) the merge script first adds a frame to the template and
# tags it with the box rule "Nope", which the set lacks: the copy of the frame on each page puts the
# rules plug-in's "not defined" (-1014) to the user, "Continue" merges on, and every page keeps its copy
# of the frame while the texts stay as the main job's.
#
# With -DCONDITION_EDITOR=ON a first run of dtphost edits the rule "Zip" in the rules builder before the
# merge: a condition added, its criteria edited to City "is any of" a value list of Bremen and Leipzig
# (OK without a list alerts first; Bremen twice is added once), its action to Add Suffix " (DE)"; a
# cancelled edit and a cancelled list change nothing. The merge then shows the suffix on the zips of
# Bremen (page 2) and Leipzig (page 5), while Leeds keeps its own (page 4).
#
# With -DDATA_STRING=ON a first run of dtphost adds a condition to the rule "Zip" whose criterion's value
# and action's text are edited through the condition editor's Data buttons, in the main plug-in's edit
# data string dialog: "Brem" becomes "Bremen" (City "is"), " (D" becomes " (DE)" (Add Suffix). The merge
# then shows the suffix on the zip of Bremen (page 2) only, while Leeds keeps its own (page 4).
#
#   cmake -DTREE=<installed host tree> -DEXAMPLES=<examples folder> -DWORK=<scratch folder>
#         [-DLINE_TEST=longest|undo] [-DMISSING_STYLE=ON] [-DCONDITION_EDITOR=ON] [-DDATA_STRING=ON]
#         [-DRULE_TAGS=ON|-DRULE_REPORT=ON|-DUNDEFINED_RULE=ON -DTEST_MODULES=<folder>]
#         -P main_job_merge.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var TREE EXAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "main_job_merge.cmake needs -D${var}=...")
  endif()
endforeach()
macro(fail message)
  message(SEND_ERROR "${message}")
  set(failed TRUE)
endmacro()
set(failed FALSE)
file(REMOVE_RECURSE "${WORK}")
set(examples "${WORK}/ex 'a' \"b\" $(touch injected) `touch injected` & c")
file(MAKE_DIRECTORY "${examples}" "${WORK}/run")
file(COPY "${EXAMPLES}/people.csv" "${EXAMPLES}/Record Definitions" "${EXAMPLES}/seed-roaming.cmake"
     "${EXAMPLES}/merge.hostscript" DESTINATION "${examples}")
file(COPY "${EXAMPLES}/Template" DESTINATION "${WORK}/run")

# With -DMISSING_STYLE=ON the rule "City" names a paragraph style the template lacks ("Missing"): each
# Leeds link puts the undefined item to the user, naming the rule, the action and the style; "Yes"
# merges on, and no paragraph takes a style.
if(MISSING_STYLE)
  # The action's text ends in a NUL and has no length of its own: "Highlight" becomes "Missing" in place.
  file(READ "${EXAMPLES}/Record Definitions" definitions)
  string(REPLACE "486967686C69676874" "4D697373696E67" changed "${definitions}")
  if(changed STREQUAL definitions)
    message(FATAL_ERROR "the examples' rule set names no style \"Highlight\"")
  endif()
  file(WRITE "${examples}/Record Definitions" "${changed}")
  set(alert "The rule \\\"City\\\": the action \\\"Apply Para Style Sheet:\\\" refers to \\\"Missing\\\", which is not defined in this document or its data. Continue with the merge without this action? No stops the merge.")
  file(READ "${examples}/merge.hostscript" script)
  string(REPLACE "press ok\n" "press ok\nexpect alert \"${alert}\" answer \"Yes\"\nexpect alert \"${alert}\" answer \"Yes\"\n"
         script "${script}")
  file(WRITE "${examples}/merge.hostscript" "${script}")
endif()

# The tagging script's frame: its UID is the template's next, and its bounds name it in the dump.
set(tagged_frame 43)
set(tagged_bounds "400 600 500 700")
set(install_options "")
if(RULE_TAGS OR RULE_REPORT OR UNDEFINED_RULE)
  # The installed tree is linked rather than copied: the sanitised plug-ins are large and never written.
  file(GLOB_RECURSE tree_files RELATIVE "${TREE}" "${TREE}/Plug-Ins/*" "${TREE}/Resources/*")
  foreach(tree_file IN LISTS tree_files)
    get_filename_component(folder "${WORK}/install/${tree_file}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${TREE}/${tree_file}" "${WORK}/install/${tree_file}" COPY_ON_ERROR)
  endforeach()
  foreach(module TestRuleTags.so TestRuleTags.json)
    file(CREATE_LINK "${TEST_MODULES}/${module}" "${WORK}/install/Plug-Ins/${module}" COPY_ON_ERROR)
  endforeach()
  set(install_options --install "${WORK}/install")
  # One call of the module's dialog: selector, frame UID or page number, rule name, what the alert says.
  function(tag_call selector target rule answer)
    set(call "expect dialog \"Rule Tag Call\"\nset \"0x7F0611\" \"${selector}\"\n")
    string(APPEND call "set \"0x7F0612\" \"${target}\"\nset \"0x7F0613\" \"${rule}\"\npress ok\n")
    string(APPEND call "expect alert \"${answer}\" answer \"OK\"\nopen dialog \"0x7F0600\" 1\n")
    set(calls "${calls}${call}" PARENT_SCOPE)
  endfunction()
endif()
if(RULE_TAGS)
  set(calls "")
  tag_call(2003 ${tagged_frame} DraftOnly "2003 frame ${tagged_frame}: status 0")
  tag_call(2004 1 Letter "2004 page 1: status 0")
  set(tagging "${calls}")
  set(calls "")
  tag_call(2001 ${tagged_frame} "" "2001 frame ${tagged_frame}: status 0")
  tag_call(2002 1 "" "2002 page 1: status 0")
  set(reading "${calls}")
  file(READ "${examples}/merge.hostscript" script)
  string(REPLACE "open document \"Template\"\n"
         "open document \"Template\"\nadd master \"B-Letter\"\nadd frame spread 1 bounds ${tagged_bounds}\n${tagging}save document\nclose document\nopen document \"Template\"\n${reading}"
         script "${script}")
  file(WRITE "${examples}/merge.hostscript" "${script}")
endif()

if(UNDEFINED_RULE)
  set(calls "")
  # No master is added first: the frame's UID is the template's next.
  tag_call(2003 39 Nope "2003 frame 39: status 0")
  set(prompt "The rule \\\"Nope\\\" of a frame failed: the rule is not defined. Continue the merge?")
  set(answers "")
  foreach(page RANGE 1 6)
    string(APPEND answers "expect alert \"${prompt}\" answer \"Continue\"\n")
  endforeach()
  file(READ "${examples}/merge.hostscript" script)
  # The answers go after the merge's own "press ok" first, before the tag call brings one of its own.
  string(REPLACE "press ok\n" "press ok\n${answers}" script "${script}")
  string(REPLACE "open document \"Template\"\n"
         "open document \"Template\"\nadd frame spread 1 bounds ${tagged_bounds}\n${calls}" script "${script}")
  file(WRITE "${examples}/merge.hostscript" "${script}")
endif()

set(action "0x1B9D35 \"Build Document\"")
# The build's summary names the definition, the records, the data file by its full path (its quotes
# escaped, as the status line shows them) and the pages it made.
string(REPLACE "\"" "\\\"" shown_examples "${examples}")
set(summary "status \"Embedded Definition: 6 records from ${shown_examples}/people.csv -> 6 pages\"")
if(LINE_TEST)
  set(action "0x1B9D3A \"Longest Line Test\"")
  set(summary "")
  # The test's end shows the overset report with the undo offered: the keep button keeps what it
  # merged, OK takes it back.
  if(LINE_TEST STREQUAL "longest")
    set(answer "press \"0x1B9D69\"")
  else()
    set(answer "press ok")
  endif()
  file(READ "${examples}/merge.hostscript" script)
  string(REPLACE "run action \"0x1B9D35\""
         "expect dialog \"0x1B9B00\" 309\n${answer}\nrun action \"0x1B9D3A\"" script "${script}")
  file(WRITE "${examples}/merge.hostscript" "${script}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} "-DROAMING=${WORK}/roaming" "-DEXAMPLES=${examples}"
                        -P "${examples}/seed-roaming.cmake"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "seeding the roaming folder failed:\n${err}")
endif()
if(CONDITION_EDITOR)
  # The builder's actions come first, then what they bring up, in order: a cancelled edit, the edit, its
  # alert and two value lists (the first cancelled). The rules action opens the builder.
  file(WRITE "${WORK}/editor.hostscript" "expect dialog \"0xE6300\" 250
  select \"0xE6303\" 1
  press \"0xE630D\"
  press \"0xE630A\"
  press \"0xE630A\"
  show
  press ok
expect dialog \"0xE6300\" 710
  select \"0xE633B\" text \"is any of\"
  press cancel
expect dialog \"0xE6300\" 710
  select \"0xE633A\" text \"City\"
  select \"0xE633B\" text \"is any of\"
  press ok
  press \"0xE6342\"
  press \"0xE6342\"
  select \"0xE6333\" 1
  select \"0xE6355\" text \"Add Suffix:\"
  set \"0xE6356\" \" (DE)\"
  press ok
expect alert \"A criterion needs a value.\" answer \"OK\"
expect dialog \"0xE6300\" 255
  set \"0xE636D\" \"Paris\"
  press ok
  press cancel
expect dialog \"0xE6300\" 255
  set \"0xE636D\" \"Bremen\"
  press ok
  set \"0xE636D\" \"Leipzig\"
  press ok
  set \"0xE636D\" \"Bremen\"
  press ok
  press \"0xE6371\"
run action \"0x1B9D04\"
idle until-quiet
")
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${WORK}/editor.hostscript"
                  WORKING_DIRECTORY "${WORK}/run"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("--- condition editor (exit ${rc})\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the condition editor's script failed")
  endif()
  set(row "<<City>> is any of [\\\"Bremen\\\",\\\"Leipzig\\\"], then Add Suffix: \\\" (DE)\\\"\"")
  string(FIND "${out}" "${row}" at)
  if(at EQUAL -1)
    fail("the builder shows no row ${row}")
  endif()
endif()
if(DATA_STRING)
  # The builder's answers first, then the editor's, then the two data string dialogs its Data buttons
  # open, in the order pressed. The rules action opens the builder.
  file(WRITE "${WORK}/data-string.hostscript" "expect dialog \"0xE6300\" 250
  select \"0xE6303\" 1
  press \"0xE630D\"
  press \"0xE630A\"
  show
  press ok
expect dialog \"0xE6300\" 710
  select \"0xE633A\" text \"City\"
  select \"0xE633B\" text \"is\"
  set \"0xE633C\" \"Brem\"
  press \"0xE6350\"
  select \"0xE6333\" 1
  select \"0xE6355\" text \"Add Suffix:\"
  set \"0xE6356\" \" (D\"
  press \"0xE6361\"
  press ok
expect dialog \"0x1B9B00\" 305
  show
  set \"0x1B9E87\" \"Bremen\"
  press ok
expect dialog \"0x1B9B00\" 305
  show
  set \"0x1B9E87\" \" (DE)\"
  press ok
run action \"0x1B9D04\"
idle until-quiet
")
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" run "${WORK}/data-string.hostscript"
                  WORKING_DIRECTORY "${WORK}/run"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("--- data string (exit ${rc})\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the data string script failed")
  endif()
  # Each dialog opened on the text of its field, under the title of its button.
  foreach(line
      "dialog 0x1B9B00 view 305: shows \"Edit Criteria Value\""
      "widget 0x1B9E87 edit-text \"Brem\""
      "dialog 0x1B9B00 view 305: shows \"Edit Action Data\""
      "widget 0x1B9E87 edit-text \" (D\""
      "<<City>> is \\\"Bremen\\\", then Add Suffix: \\\" (DE)\\\"\"")
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
      fail("the data string run did not print: ${line}")
    endif()
  endforeach()
endif()
if(RULE_REPORT)
  # The frames' UIDs are the template's next two; their bounds name them in the dump.
  set(nordic_frame 39)
  set(copied_frame 40)
  set(nordic_bounds "400 600 500 700")
  set(copied_bounds "400 100 500 200")
  set(calls "")
  tag_call(2003 ${nordic_frame} NordicOnly "2003 frame ${nordic_frame}: status 0")
  file(WRITE "${WORK}/tag.hostscript"
       "open document \"Template\"\nadd frame spread 1 bounds ${nordic_bounds}\nadd frame spread 1 bounds ${copied_bounds}\n${calls}script ${nordic_frame} get \"GVsd\"\nsave document\nclose document\n")
  execute_process(COMMAND "${TREE}/dtphost" ${install_options} --roaming "${WORK}/roaming" run "${WORK}/tag.hostscript"
                  WORKING_DIRECTORY "${WORK}/run"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("--- tagging (exit ${rc})\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "the tagging script failed")
  endif()
  if(NOT out MATCHES "script ${nordic_frame} get \"GVsd\": \"([0-9A-F]+)\"\n")
    message(FATAL_ERROR "the tagging script printed no 'GVsd' value of frame ${nordic_frame}")
  endif()
  set(nordic_tag "${CMAKE_MATCH_1}")
  set(calls "")
  tag_call(2004 1 SkipLeeds "2004 page 1: status 0")
  # The report: both frames on page 1 (in the walk's order), then page 1's spread and page, each rule
  # found in the current set.
  set(entry "2036 entry: rule \\\"NordicOnly\\\" type 2 page \\\"1\\\" \\\"OK\\\" item")
  string(APPEND calls "expect dialog \"Rule Tag Call\"\nset \"0x7F0611\" \"2036\"\npress ok\n"
         "expect alert \"${entry} ${copied_frame} second 0\" answer \"OK\"\n"
         "expect alert \"${entry} ${nordic_frame} second 0\" answer \"OK\"\n"
         "expect alert \"2036 entry: rule \\\"SkipLeeds\\\" type 3 page \\\"1\\\" \\\"OK\\\" item 9 second 12\" answer \"OK\"\n"
         "expect alert \"2036: status 0, 3 entries\" answer \"OK\"\nopen dialog \"0x7F0600\" 1\n")
  file(READ "${examples}/merge.hostscript" script)
  string(REPLACE "open document \"Template\"\n"
         "open document \"Template\"\nscript ${copied_frame} set \"GVsd\" \"${nordic_tag}\"\n${calls}"
         script "${script}")
  file(WRITE "${examples}/merge.hostscript" "${script}")
endif()
execute_process(COMMAND "${TREE}/dtphost" ${install_options} --roaming "${WORK}/roaming" run "${examples}/merge.hostscript"
                WORKING_DIRECTORY "${WORK}/run"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--- merge (exit ${rc})\n${out}--- stderr\n${err}---")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the merge script failed")
endif()
set(tag_lines "")
if(RULE_TAGS)
  # Both tags read back after the reopen as they were stored.
  set(tag_lines
    "alert information \"2001 frame ${tagged_frame}: status 0, version 2 rule \\\"DraftOnly\\\" key \\\"\\\" actions 13\" -> OK"
    "alert information \"2002 page 1: status 0, version 2 rule \\\"Letter\\\" key \\\"\\\" actions 23\" -> OK")
endif()
foreach(line
    ${tag_lines}
    "dialog 0x1B9B00 view 311 \"Verify Data File\" closed -> OK"
    "action ${action} run"
    ${summary}
    "document \"Template\" saved as \"Merged\"")
  string(FIND "${out}" "${line}\n" at)
  if(at EQUAL -1)
    fail("the merge did not print: ${line}")
  endif()
endforeach()
if(EXISTS "${WORK}/run/injected" OR EXISTS "${examples}/injected")
  fail("a folder name was run as a command")
endif()

execute_process(COMMAND "${TREE}/dtphost" dump "${WORK}/run/Merged"
                RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dtphost dump failed (exit ${rc}):\n${err}")
endif()

# The dump's lines, with the characters CMake lists would split or join at stood in for.
string(REPLACE ";" "@SEMICOLON@" dump "${dump}")
string(REPLACE "[" "@OPEN@" dump "${dump}")
string(REPLACE "]" "@CLOSE@" dump "${dump}")
string(REPLACE "\\" "@BACKSLASH@" dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")
# The merge asks every linked frame for its copy-fit tag; asking leaves nothing in the document.
foreach(line IN LISTS lines)
  if(line MATCHES "^data [0-9]+ 0xF4B0")
    fail("the merged document holds copy-fit data: ${line}")
  endif()
endforeach()

if(RULE_TAGS)
  # Every page shows "B-Letter" and carries the page tag of "Letter"; the frame the rule "DraftOnly"
  # deletes has no copy.
  set(letter_master "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^master ([0-9]+) \"B-Letter\" ")
      set(letter_master "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(lettered 0)
  set(tagged 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "bounds ${tagged_bounds} ")
      fail("the merged document holds a copy of the tagged frame: ${line}")
    elseif(line MATCHES "^page [0-9]+ \"[0-9]+\" spread .* master ${letter_master}( |$)")
      math(EXPR lettered "${lettered} + 1")
    elseif(line MATCHES "^data [0-9]+ 0xE6324 .*064C6574746572")
      math(EXPR tagged "${tagged} + 1")
    endif()
  endforeach()
  if(letter_master STREQUAL "" OR NOT lettered EQUAL 6 OR NOT tagged EQUAL 6)
    fail("of six pages ${lettered} show the master \"B-Letter\" (${letter_master}) and ${tagged} carry the tag of \"Letter\"")
  endif()
endif()

# Pages by name; text frames by the page they lie on; stories by their frame, in story-list order.
set(pages "")
set(stories "")
set(story "")
foreach(line IN LISTS lines)
  if(line MATCHES "^page ([0-9]+) \"([^\"]+)\" spread ")
    list(APPEND pages "${CMAKE_MATCH_2}")
    set(page_name_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^item ([0-9]+) class 0x6201 .* owner page ([0-9]+)$")
    set(frame_page_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
  elseif(line MATCHES "^story ([0-9]+) ")
    set(story "${CMAKE_MATCH_1}")
    list(APPEND stories "${story}")
  elseif(line MATCHES "^text-frame ([0-9]+) ")
    set(story_frame_${story} "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^paragraph-style ([0-9]+) \"Highlight\" ")
    set(highlight "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^run ([0-9]+) paragraph ([0-9]+) [0-9]+ style ([0-9]+)$")
    list(APPEND styled_runs "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
  elseif(line MATCHES "^text ([0-9]+) \"(.*)\"$")
    set(text_story "${CMAKE_MATCH_1}")
    # A paragraph's end shows as \u000D; the story's closing one is left out.
    string(REGEX REPLACE "@BACKSLASH@u000D$" "" text "${CMAKE_MATCH_2}")
    string(REPLACE "@BACKSLASH@u000D" "<CR>" text "${text}")
    set(story_text_${text_story} "${text}")
  endif()
endforeach()
if(LINE_TEST)
  set(expected_pages "1")
else()
  set(expected_pages "1;2;3;4;5;6")
endif()
if(NOT pages STREQUAL expected_pages)
  fail("the merged document's pages are [${pages}], expected [${expected_pages}]")
endif()
foreach(story IN LISTS stories)
  set(page "${frame_page_${story_frame_${story}}}")
  set(name "${page_name_${page}}")
  if(name STREQUAL "")
    fail("story ${story} lies on no page of the document")
    continue()
  endif()
  list(APPEND page_texts_${name} "${story_text_${story}}")
  list(LENGTH page_texts_${name} story_ordinal_${story})
  set(story_page_${story} "${name}")
endforeach()
# The paragraphs the rule "City" styled: page, the story's place on it, and where the paragraph starts.
set(highlighted "")
foreach(run IN LISTS styled_runs)
  string(REPLACE "|" ";" run "${run}")
  list(GET run 0 story)
  list(GET run 1 start)
  list(GET run 2 style)
  if(style STREQUAL "${highlight}")
    list(APPEND highlighted "${story_page_${story}}:${story_ordinal_${story}}:${start}")
  endif()
endforeach()
if(LINE_TEST OR MISSING_STYLE)
  set(expected_highlighted "")
else()
  set(expected_highlighted "4:3:0;4:4:17")
endif()
if(highlight STREQUAL "" OR NOT "${highlighted}" STREQUAL "${expected_highlighted}")
  fail("the paragraphs in \"Highlight\" (${highlight}) are [${highlighted}], expected [${expected_highlighted}]")
endif()

# Page | the stories of that page, in story-list order: name, street, zip and city, the letter.
if(LINE_TEST STREQUAL "undo")
  # Taken back: the template's own texts, each link showing its name.
  set(expected "1|Name|Street|Zip City|Dear Name,<CR>your order is on its way to City.")
elseif(LINE_TEST STREQUAL "longest")
  # Each link on its widest value: Jonas Weber's name, Maya Patel's street and zip, Anna Berg's city.
  set(expected
    "1|Jonas Weber|Suite 5, Dock Street|LS1 4AP Kingsport|Dear Jonas Weber,<CR>your order is on its way to Kingsport.")
else()
set(expected
  "1|ANNA BERG|12 Harbour Road|40211 Kingsport|Dear ANNA BERG,<CR>your order is on its way to Kingsport."
  "2|Zoë Müller|Lindenweg 4|28195 Bremen|Dear Zoë Müller,<CR>your order is on its way to Bremen."
  "3|OSKAR LIND|Address on request|75320 Uppsala|Dear OSKAR LIND,<CR>your order is on its way to Uppsala."
  "4|Maya Patel|Suite 5, Dock Street|LS1 4AP (UK) Leeds|Dear Maya Patel,<CR>your order is on its way to Leeds."
  "5|Jonas Weber|Am Markt 1|04109 Leipzig|Dear Jonas Weber,<CR>your order is on its way to Leipzig."
  "6|Clara Rossi|Via Roma 8|10121 Torino|Dear Clara Rossi,<CR>your order is on its way to Torino.")
  if(CONDITION_EDITOR)
    list(TRANSFORM expected REPLACE "28195 Bremen" "28195 (DE) Bremen")
    list(TRANSFORM expected REPLACE "04109 Leipzig" "04109 (DE) Leipzig")
  endif()
  if(DATA_STRING)
    list(TRANSFORM expected REPLACE "28195 Bremen" "28195 (DE) Bremen")
  endif()
endif()
foreach(entry IN LISTS expected)
  string(REPLACE "|" ";" fields "${entry}")
  list(POP_FRONT fields page)
  if(NOT "${page_texts_${page}}" STREQUAL "${fields}")
    fail("page ${page} holds [${page_texts_${page}}], expected [${fields}]")
  endif()
endforeach()
# The pages (by name) that hold a frame at the given bounds, for the frame tests below.
function(pages_holding bounds out)
  set(on_pages "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^item [0-9]+ class .* bounds ${bounds} .*owner page ([0-9]+)$")
      list(APPEND on_pages "${page_name_${CMAKE_MATCH_1}}")
    endif()
  endforeach()
  set(${out} "${on_pages}" PARENT_SCOPE)
endfunction()
if(UNDEFINED_RULE)
  # The undefined rule did nothing to the frame: each page holds its copy.
  pages_holding("${tagged_bounds}" on_pages)
  if(NOT on_pages STREQUAL "1;2;3;4;5;6")
    fail("the tagged frame lies on the pages [${on_pages}], expected [1;2;3;4;5;6]")
  endif()
endif()
if(RULE_REPORT)
  # "NordicOnly" deleted both frames on every page but Oskar Lind's (Uppsala, page 3). "SkipLeeds" only
  # flags Maya Patel's page as omitted from output: a flagged page is kept, so all six pages stay.
  foreach(bounds "${nordic_bounds}" "${copied_bounds}")
    pages_holding("${bounds}" on_pages)
    if(NOT on_pages STREQUAL "3")
      fail("the frame at ${bounds} lies on the pages [${on_pages}], expected [3]")
    endif()
  endforeach()
endif()
# With the examples' definitions, all three plug-ins start and quit without a word, whichever of the
# main and the rules plug-in starts first.
foreach(order "" "--reverse-load-order")
  execute_process(COMMAND "${TREE}/dtphost" --roaming "${WORK}/roaming" ${order}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}" "alert" at)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT at EQUAL -1)
    fail("a start ${order} with the examples' definitions exited with ${rc} or spoke:\n${out}${err}")
  endif()
endforeach()
# The scratch folder stays for a look only when something failed.
if(NOT failed)
  file(REMOVE_RECURSE "${WORK}")
endif()
