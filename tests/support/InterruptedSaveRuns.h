// A save stopped at each of its writes and renames in turn, as a process killed there or a machine
// losing power: a fresh start must then find the file holding its old or its new contents whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The file's contents, or "(missing)".
std::string ContentsOrMissing(const std::string& path);

// Runs `save` stopped at its first, second, ... write or rename until one run completes; after each
// `restart` (a fresh start of what reads the file) `path` must hold what `prepare` answered (it puts
// the old contents in place) or what the uninterrupted save wrote, and `problems` (what the host
// reported, cleared before each restart) must stay empty.
void StopSaveAtEachChange(const std::string& path, const std::function<std::string()>& prepare,
                          const std::function<void()>& save, const std::function<void()>& restart,
                          std::vector<std::string>& problems);
