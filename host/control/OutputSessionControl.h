// What output code asked of the session's IOutputSession, one line a call ("quiet 1", "font cache 1 0",
// "font cache 0"), for tests and the host script to read.
#pragma once

#include <string>
#include <vector>

namespace host {
const std::vector<std::string>& OutputSessionCalls();
void ClearOutputSessionCalls();
} // namespace host
