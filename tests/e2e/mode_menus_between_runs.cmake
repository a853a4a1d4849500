# The operating mode a run leaves in the preference file is the one the next run starts in: the first
# run (a fresh roaming folder) shows the VDP items of the main menu; with the record's mode word
# (bytes 19096 and 19097) set to 1 between the runs, the second shows the Catalog items and no VDP one.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/roaming)
file(WRITE ${WORK}/menus.hostscript "menu show \"Main:&0x1B9B00kLVTRMainMenuKey\"\n")

function(run_menus out_var)
  execute_process(COMMAND ${TREE}/dtphost --roaming ${WORK}/roaming run ${WORK}/menus.hostscript
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "dtphost exited with ${rc}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

function(expect text lines)
  foreach(line IN LISTS lines)
    string(FIND "${text}" "${line}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the menu does not show \"${line}\"")
    endif()
  endforeach()
endfunction()

function(expect_none text ids)
  foreach(id IN LISTS ids)
    string(FIND "${text}" " ${id} " at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "the menu shows ${id}")
    endif()
  endforeach()
endfunction()

run_menus(vdp)
expect("${vdp}" "  5 0x1B9D00 \"Sequence Page Items...\" disabled;  6 0x1B9D01 \"Change Sequence Number...\" disabled;  7 0x1B9B13 \"-\" separator;  10 0x1B9D03 \"Merge...\" enabled")
expect_none("${vdp}" "0x1B9B11;0x1B9B12;0x1B9B14")

set(prefs "${WORK}/roaming/Talvern/Config/Lumivare.prf")
file(READ "${prefs}" word OFFSET 19096 LIMIT 2 HEX)
if(NOT word STREQUAL "0000")
  message(FATAL_ERROR "the first run left the mode word ${word}")
endif()
execute_process(COMMAND printf "\\001" COMMAND dd "of=${prefs}" bs=1 seek=19096 conv=notrunc status=none
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not set the mode word")
endif()

run_menus(catalog)
expect("${catalog}" "  5 0x1B9B11 \"Assign Placeholder...\" disabled;  6 0x1B9B12 \"Change Keys...\" disabled;  7 0x1B9B13 \"-\" separator;  8 0x1B9B14 \"Process Document...\" enabled")
expect_none("${catalog}" "0x1B9D00;0x1B9D01;0x1B9D03")
file(REMOVE_RECURSE ${WORK})
