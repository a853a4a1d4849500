/*
 * Creates and removes uniquely named folders for tests, and reads and writes whole files in binary
 * mode so that bytes pass unchanged.
 */
#include "TempFolder.h"

#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = boost::filesystem;

TempFolder::TempFolder(const std::string& label) {
    const fs::path path = fs::temp_directory_path() / fs::unique_path(label + "-%%%%-%%%%-%%%%");
    fs::create_directories(path);
    fPath = path.string();
}

TempFolder::~TempFolder() {
    // The overload taking an error code reports failure there instead of throwing, which a
    // destructor must not do.
    boost::system::error_code error;
    fs::remove_all(fPath, error);
}

std::string TempFolder::Make(const std::string& relative) const {
    const fs::path path = fs::path(fPath) / relative;
    fs::create_directories(path);
    return path.string();
}

// A file that cannot be opened reads as an empty string, just like an empty file;
// ContentsOrMissing tells the two apart.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}
