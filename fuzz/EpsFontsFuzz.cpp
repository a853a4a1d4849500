// PostScript files whose font resources are cut out into ".pfa" files: the input is the file, read
// with a scan buffer of 64 + the first byte's value bytes, so that resources and names lie across the
// buffer's seams. Every resource found gives one entry; an entry's file, when written, holds exactly
// the bytes from its "%%BeginResource: font " line up to its "%%EndResource", and lies in the
// destination folder whatever the name says.
#include "FuzzHost.h"

#include "merge/output/OutputFonts.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    namespace fs = boost::filesystem;
    const fs::path folder = fs::path(FuzzScratchFolder()) / "eps_fonts";
    boost::system::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder, error);
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = WriteScratchFile("eps_fonts.eps", data + 1, size - 1);

    ExtractedFontEntry* list = nullptr;
    int32 count = 0;
    ExtractFontsFromFile(path.c_str(), folder.string().c_str(), nullptr, &list, 0, &count, 64 + data[0]);
    int32 entries = 0;
    for (ExtractedFontEntry* entry = list; entry;) {
        ++entries;
        const std::string fileName(reinterpret_cast<const char*>(entry->fileName + 1), entry->fileName[0]);
        if (fileName.find('/') != std::string::npos || fileName.empty() || fileName[0] == '.')
            std::abort();
        if (entry->state == kFontWritten) {
            const std::string written = ReadFile((folder / fileName).string());
            if (written.rfind("%%BeginResource: font ", 0) != 0 ||
                input.find(written + "%%EndResource") == std::string::npos)
                std::abort();
        }
        ExtractedFontEntry* next = entry->next;
        TLWDisposePtr(reinterpret_cast<Ptr>(entry));
        entry = next;
    }
    if (entries != count)
        std::abort();
    fs::remove_all(folder, error);
    return 0;
}
