/*
 * Finds the shared libraries in a folder, and loads or unloads one at a time. Loading reads and
 * checks the resource file beside the library before opening it, so a mismatched module is turned
 * away before any of its code runs. A failed load returns false with the reason in `problem`.
 */
#include "ModuleLoader.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <dlfcn.h>

namespace fs = boost::filesystem;

namespace host {
std::vector<std::string> ListModules(const std::string& pluginsFolder) {
    std::vector<std::string> modules;
    boost::system::error_code error;
    // A folder that can't be opened sets `error`, which ends the loop at once and gives an empty
    // list.
    for (fs::directory_iterator it(pluginsFolder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".so" && fs::is_regular_file(it->status()))
            modules.push_back(it->path().string());
    // Directory order is unspecified; sorting makes the list the same on every run.
    std::sort(modules.begin(), modules.end());
    return modules;
}

bool LoadModule(const std::string& path, LoadedModule* module, std::string* problem) {
    const fs::path modulePath(path);
    // For "plugins/Foo.so" the name is "Foo" and the resource file is "plugins/Foo.json".
    module->name = modulePath.stem().string();
    module->path = path;
    const std::string resourcePath = fs::path(modulePath).replace_extension(".json").string();
    std::string error;
    if (!ReadResourceFile(resourcePath, &module->resources, &error)) {
        *problem = "resource file " + fs::path(resourcePath).filename().string() + ": " + error;
        return false;
    }
    if (module->resources.pluginName != module->name) {
        *problem = "resource file names plug-in \"" + module->resources.pluginName + "\", not \"" +
                   module->name + "\"";
        return false;
    }
    // Modules keep their symbols to themselves: each has its own copy of the shared code.
    module->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle) {
        const char* reason = dlerror();
        *problem = std::string("cannot be loaded: ") + (reason ? reason : "unknown reason");
        return false;
    }
    auto getPlugIn = reinterpret_cast<GetPlugInProc>(dlsym(module->handle, PLUGIN_ENTRY_NAME));
    module->plugIn = getPlugIn ? getPlugIn() : nullptr;
    if (!module->plugIn) {
        *problem = getPlugIn ? "GetPlugIn answered no plug-in object" : "exports no GetPlugIn";
        // The library is already open here, so its handle must be closed before reporting failure.
        UnloadModule(module);
        return false;
    }
    return true;
}

// Clears both pointers, so a second call does nothing.
void UnloadModule(LoadedModule* module) {
    module->plugIn = nullptr;
    if (module->handle)
        dlclose(module->handle);
    module->handle = nullptr;
}
} // namespace host
