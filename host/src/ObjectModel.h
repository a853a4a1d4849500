// Host-internal side of the object model: reporting problems met while bosses are built.
#pragma once

#include <functional>
#include <string>

namespace host {
// Where the host reports what went wrong (a module not loaded, a boss refused, an object not created).
void Report(const std::string& message);
void SetReportSink(std::function<void(const std::string&)> sink);
// Drops every installed idle task: the modules that own them are about to go.
void ForgetAllIdleTasks();
} // namespace host
