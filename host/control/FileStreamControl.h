// Control of the file streams, for tests: this process runs as root in some build machines, which no
// folder permission stops.
#pragma once

#include "PMTypes.h"

#include <string>

namespace host {
struct FileStreamControl {
    // No new file can be created in this folder (an existing file there can still be rewritten).
    static void RefuseNewFilesIn(const std::string& folder);
    static void Reset();

    // Counted from the call: the Nth write or rename of a file fails (once).
    static void FailNthChange(int32 n);
    // Counted from the call: the Nth write or rename and every change after it fail, as when the
    // process is killed there; what is on disk is what a killed process leaves.
    static void StopAtNthChange(int32 n);
    // Writes and renames asked for since the process started.
    static int32 ChangesMade();
    // Two files are swapped by three renames, as where the file system cannot swap them at once.
    static void UseRenamesForExchange(bool renames);
    static void ResetFaults();
};
} // namespace host
