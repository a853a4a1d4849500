// The host a fuzz target runs in: a fresh installation in temporary folders, started once for the
// whole run and shut down at exit, so that readers find the memory service, the session and the
// folders they expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A target whose readers need a plug-in's classes on the host's objects (the tag-data storages the main
// plug-in adds to documents and page items) defines this: the module it names, with the resource file
// beside it, is installed before the host starts. Other targets, and a target for which it answers
// null, get a host without modules.
const char* FuzzHostModule() __attribute__((weak));
// Starts the host on first use; aborts when it cannot, since no input could then be tried.
void StartFuzzHost();
// A folder of the run for files a target writes its input to.
const std::string& FuzzScratchFolder();
// Writes the bytes to a file of the scratch folder and gives its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
// Writes the bytes as the preference file "Config/<fileName>" of the maker's root folder, where a
// plug-in's start-up reads it, and gives its path. Only for programs that link the shared code.
std::string WriteFuzzPrefsFile(const char* fileName, const uint8_t* data, size_t size);
