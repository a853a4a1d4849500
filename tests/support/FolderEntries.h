// The names of what a folder holds, so that a test sees a file left behind.
#pragma once

#include <boost/filesystem.hpp>

#include <set>
#include <string>

inline std::set<std::string> FolderEntries(const std::string& folder) {
    std::set<std::string> names;
    for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it)
        names.insert(it->path().filename().string());
    return names;
}
