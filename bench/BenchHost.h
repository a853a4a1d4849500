// The host the benchmarks run in: a fresh installation in temporary folders with the benchmarks'
// plug-in, started once for the whole run.
#pragma once

#include "HostApplication.h"

#include <string>

// A folder of the run for the files the benchmarks write.
std::string BenchFolder();

// The running program's path, for the cases it runs in fresh processes of itself.
std::string BenchProgramPath();

// Copies a module and its resource file from `folder` into the run's installation, before Start; false
// (with a message) when it cannot.
bool InstallModule(const std::string& folder, const char* name);

class BenchHost {
public:
    BenchHost();
    ~BenchHost();
    bool Start();

private:
    std::string fRoot;
    host::HostApplication fHost;
};
