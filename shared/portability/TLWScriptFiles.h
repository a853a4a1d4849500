// Scripts are run by name from a folder of scripts: the one check that a name stands for a script of
// that folder, shared by every plug-in that hands a name to the scripting module. A name that came from
// a document or a definitions file could otherwise reach any file on the disk.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

#include <string>

// The scripting module's status for a script file that is not there; the callers give it as well for a
// name that is no script of the folder.
constexpr int16 kScriptFileNotFound = 29446;

// A name that can only stand for a file directly inside the folder it is looked for in: not empty, not
// "." or "..", and without "/", "\" or NUL.
bool TLWIsSingleFileName(const std::string& name);
// A regular file, links followed: a link to a folder is a folder.
bool TLWIsRegularFile(const std::string& path);
// `name` is a single file name of a regular file directly inside `folder` (which is not empty).
bool TLWScriptFileExists(const IDFile& folder, const std::string& name);
