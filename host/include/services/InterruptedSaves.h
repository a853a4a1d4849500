// Files saved through a temporary name beside them (StreamUtil's kOpenReplaceByRename, an exchange of
// two files) are whole at every moment, but a save killed part-way can leave the temporary file behind,
// and a swap by renames killed between its renames can leave the file itself missing.
#pragma once

#include <string>
#include <vector>

namespace host {
// The name of a replacing save's temporary file beside the file named `targetName`:
// ".NAME.lvsave-PID-N.tmp". The marker and the process number let a later start tell the leftovers of
// killed saves from anything else in the folder, a user's file of a like name included.
std::string SaveTemporaryName(const std::string& targetName, long process, int attempt);
// Removes from `folder` the temporary files left by saves whose process has ended: of every target, or
// only of the file named `targetName` when one is given. Only regular files of the name above go, never
// a link and never a temporary file of a process still running (this one included, whose saves may be
// open).
void RemoveTemporariesOfEndedSaves(const std::string& folder, const std::string& targetName = std::string());

// Run before the file at `target` is read at start-up. When it is missing and a temporary file of one
// of its saves is there, the newest complete contents take its name: first `partners` in their order
// (the caller's own temporary names, newest contents first), then the newest temporary file of a
// replacing stream. When the file is there, the temporary files a killed save left beside it are
// removed. Temporary files of a save still running in another process are left alone. Returns the name
// of the file the target was recovered from, or an empty string.
std::string RecoverInterruptedSave(const std::string& target, const std::vector<std::string>& partners = {});
} // namespace host
