# A run of dtphost whose roaming folder holds a copy-fit preference file of version 104: the plug-in's
# start-up warns once, answered by the script's leading expectation, and rewrites the file as 105.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/roaming/Talvern/Config)
file(COPY_FILE ${FIXTURE} "${WORK}/roaming/Talvern/Config/TLW Brimset.prf")
file(WRITE ${WORK}/reset.hostscript
  "# The alert comes while the plug-ins start.\nexpect alert \"reset to their defaults\"\nprint \"started\"\n")
execute_process(COMMAND ${TREE}/dtphost --roaming ${WORK}/roaming run ${WORK}/reset.hostscript
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("exit ${rc}\n--- stdout\n${out}--- stderr\n${err}---")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "dtphost exited with ${rc}")
endif()
string(REGEX MATCHALL "alert" alerts "${out}")
list(LENGTH alerts count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one alert, saw ${count}")
endif()
file(SIZE "${WORK}/roaming/Talvern/Config/TLW Brimset.prf" size)
file(READ "${WORK}/roaming/Talvern/Config/TLW Brimset.prf" version OFFSET 32 LIMIT 4 HEX)
if(NOT size EQUAL 3344 OR NOT version STREQUAL "69000000")
  message(FATAL_ERROR "the file holds ${size} bytes of version ${version}")
endif()
file(REMOVE_RECURSE ${WORK})
