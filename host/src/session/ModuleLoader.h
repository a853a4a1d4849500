// Loading one module: its resource file beside it, the shared object, and its plug-in object.
#pragma once

#include "IPlugIn.h"
#include "ResourceFile.h"

#include <string>
#include <vector>

namespace host {
struct LoadedModule {
    std::string name; // the file name without ".so"
    std::string path;
    ResourceFile resources;
    void* handle = nullptr;
    IPlugIn* plugIn = nullptr;
};

// The modules of a Plug-Ins folder ("*.so"), in name order. Entries that cannot be examined, and the
// folder when it exists but cannot be read, go to `problems` by name; the rest are still listed.
std::vector<std::string> ListModules(const std::string& pluginsFolder, std::vector<std::string>* problems);
// Reads the resource file and loads the module; on failure says why and leaves nothing loaded.
bool LoadModule(const std::string& path, LoadedModule* module, std::string* problem);
void UnloadModule(LoadedModule* module);
} // namespace host
