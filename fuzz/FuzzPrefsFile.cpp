/*
 * Replaces one file in the "Config" folder under the preference root with the input, aborting when
 * no root is found.
 */
#include "FuzzHost.h"

#include "IDFile.h"
#include "portability/TLWPrefsRoot.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <fstream>

std::string WriteFuzzPrefsFile(const char* fileName, const uint8_t* data, size_t size) {
    IDFile file;
    GetPrefsRootFolder(file);
    if (file.empty())
        std::abort();
    file.Append("Config");
    // An output stream creates a missing file but not a missing folder.
    boost::filesystem::create_directories(file.GetPath());
    file.Append(fileName);
    std::ofstream out(file.GetPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file.GetPath();
}
