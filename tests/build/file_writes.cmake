# Every file of the plug-ins and the shared code that holds a user's work is written through the one safe
# save (TLWReplacingFile over the host's replacing stream): no other source opens, creates, renames or
# copies a file for writing. The few that write files of their own are listed with their reason. A
# scratch tree with one offence of each kind must fail the check, so that the patterns are known to bite.
#   cmake -DSOURCE=<source tree> -DWORK=<scratch folder> -P file_writes.cmake
cmake_minimum_required(VERSION 3.20)

set(patterns
  "ofstream"
  "fopen\\([^)]*\"[^\"]*[wa+]"
  "O_WRONLY|O_RDWR|O_CREAT"
  "kTLWPermission(Write|ReadWrite|Current)"
  "TLWCreateFile\\("
  "TLWExchangeFiles\\("
  "copy_file"
  "(fs|filesystem|std)::rename\\("
  "Raw(Open|Rename|RenameNoReplace|Exchange)\\("
  "CreateFileStreamWrite")
list(JOIN patterns "|" pattern)

# Relative path and why it may write.
set(allowed
  # The file layer and the routine themselves.
  "shared/portability/TLWFileLayer.cpp"
  "shared/portability/TLWFileLayer.h"
  "shared/portability/TLWReplacingFile.cpp"
  # The index build's work files are named as the host names a save's temporary file and created
  # exclusively; the index files are the program's own caches in its own folder.
  "lumivare/data/access/IndexBuild.cpp"
  # The write test's file is created exclusively and removed again; the error log is only appended to.
  "lumivare/foundation/messages/LVTRFolders.cpp"
  # A missing definitions file is created empty and exclusively before it is read.
  "lumivare/data/definitions/DefinitionStore.cpp")

function(offenders root out)
  file(GLOB_RECURSE sources RELATIVE ${root} ${root}/lumivare/*.cpp ${root}/lumivare/*.h ${root}/gavelin/*.cpp
       ${root}/gavelin/*.h ${root}/brimset/*.cpp ${root}/brimset/*.h ${root}/shared/*.cpp ${root}/shared/*.h)
  set(found)
  foreach(source ${sources})
    if(source IN_LIST allowed)
      continue()
    endif()
    file(STRINGS ${root}/${source} lines REGEX "${pattern}")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      if(line STREQUAL "")
        continue()
      endif()
      list(APPEND found "${source}: ${line}")
    endforeach()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(bites
  "std::ofstream out(path)"
  "FILE* f = std::fopen(path, \"wb\")"
  "int fd = ::open(path, O_WRONLY | O_TRUNC)"
  "TLWOpenFile(path, kTLWPermissionWrite, &ref, nullptr, noErr)"
  "TLWCreateFile(path, 0, 0, nullptr, noErr)"
  "fs::copy_file(from, to)"
  "std::rename(from, to)")
set(index 0)
foreach(bite ${bites})
  file(WRITE ${WORK}/bite${index}/gavelin/ui/Writer.cpp "void Save() {\n    ${bite}\n}\n")
  offenders(${WORK}/bite${index} found)
  if(NOT found)
    message(SEND_ERROR "the check misses: ${bite}")
  endif()
  math(EXPR index "${index} + 1")
endforeach()

offenders(${SOURCE} found)
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "files written outside the one safe save (TLWReplacingFile):\n  ${text}")
endif()
