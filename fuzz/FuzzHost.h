// The host a fuzz target runs in: a fresh installation in temporary folders, started once for the
// whole run and shut down at exit, so that readers find the memory service, the session and the
// folders they expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Starts the host on first use; aborts when it cannot, since no input could then be tried.
void StartFuzzHost();
// A folder of the run for files a target writes its input to.
const std::string& FuzzScratchFolder();
// Writes the bytes to a file of the scratch folder and gives its path.
std::string WriteScratchFile(const std::string& name, const uint8_t* data, size_t size);
