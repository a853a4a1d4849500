/*
 * Decides whether a name stands for a script directly inside a folder. The name is tested before
 * it is joined to the path, so one like "../x" is refused without a look at the disk.
 */
#include "portability/TLWScriptFiles.h"

#include <boost/filesystem.hpp>

bool TLWIsSingleFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

bool TLWIsRegularFile(const std::string& path) {
    boost::system::error_code error;
    // With an error_code a path that cannot be examined gives false instead of an exception.
    return boost::filesystem::is_regular_file(boost::filesystem::status(path, error)) && !error;
}

bool TLWScriptFileExists(const IDFile& folder, const std::string& name) {
    return !folder.empty() && TLWIsSingleFileName(name) && TLWIsRegularFile(folder.GetPath() + "/" + name);
}
