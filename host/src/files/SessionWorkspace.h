// The session workspace and its file: the workspace boss of the running session with its database,
// read from "<roaming>/dtphost/SessionWorkspace.json" before start-up services run and written back
// at shutdown when anything changed, with the panels' detail levels.
#pragma once

#include <string>

class IWorkspace;

namespace host {
// Made on first use (counted).
IWorkspace* QuerySessionWorkspace();
// Reads the file into the workspace's persistent implementations. A missing file is a fresh start; a
// broken one is reported and left alone, and the workspace starts fresh. A broken file, and one with a
// damaged stored state, is set aside (".refused") when the workspace is next saved.
void LoadSessionWorkspace();
// Writes the file now. False (and reported) when it could not be written.
bool SaveSessionWorkspace();
// At shutdown, while the modules and the memory service are still there: aborts transactions left
// open, saves when modified, and destroys the workspace.
void CloseSessionWorkspace();
std::string SessionWorkspacePath();
} // namespace host
