#include "ModuleLoader.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <dlfcn.h>

namespace fs = boost::filesystem;

namespace host {
std::vector<std::string> ListModules(const std::string& pluginsFolder, std::vector<std::string>* problems) {
    std::vector<std::string> modules;
    boost::system::error_code error;
    fs::directory_iterator it(pluginsFolder, error);
    if (error) {
        // A tree without modules is a host without modules.
        if (error != boost::system::errc::no_such_file_or_directory)
            problems->push_back("the Plug-Ins folder " + pluginsFolder +
                                " cannot be read: " + error.message());
        return modules;
    }
    // Every call below answers through `error`: an entry that cannot be examined (a link that leads
    // round in a loop, one the user may not follow) is named and skipped, never thrown.
    for (const fs::directory_iterator end; it != end;) {
        const fs::path path = it->path();
        const std::string entry = path.filename().string();
        if (path.extension() == ".so") {
            const fs::file_status status = fs::status(path, error);
            if (error && error != boost::system::errc::no_such_file_or_directory)
                problems->push_back("Plug-Ins entry " + entry + " cannot be examined: " + error.message() +
                                    "; skipped");
            else if (status.type() == fs::file_not_found) {
                // Gone since the folder was listed, unless it is a link that leads nowhere.
                if (fs::is_symlink(fs::symlink_status(path, error)))
                    problems->push_back("Plug-Ins entry " + entry + " is a link to nothing; skipped");
            } else if (fs::is_regular_file(status))
                modules.push_back(path.string());
        }
        it.increment(error);
        if (error) {
            problems->push_back("the Plug-Ins folder " + pluginsFolder +
                                " could not be read to its end: " + error.message());
            break;
        }
    }
    std::sort(modules.begin(), modules.end());
    return modules;
}

bool LoadModule(const std::string& path, LoadedModule* module, std::string* problem) {
    const fs::path modulePath(path);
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
        UnloadModule(module);
        return false;
    }
    return true;
}

void UnloadModule(LoadedModule* module) {
    module->plugIn = nullptr;
    if (module->handle)
        dlclose(module->handle);
    module->handle = nullptr;
}
} // namespace host
