// Batch list files of any bytes, as the list editor's import reads them: every line becomes a path and
// a host file, and the paths written back as a list file read back as the same paths.
#include "FuzzHost.h"

#include "FileUtils.h"
#include "IDFile.h"
#include "PMString.h"
#include "merge/batch/BatchListFile.h"

#include <cstdlib>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kLargestInput)
        return 0;
    const std::vector<std::string> paths = ParseBatchListText(data, size);
    for (const std::string& path : paths) {
        if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
            std::abort();
        const IDFile file = FileUtils::PMStringToIDFile(PMString::FromUTF8(path, PMString::kNoTranslate));
        (void)FileUtils::IDFileToPMString(file);
    }
    const std::string text = FormatBatchListText(paths);
    // A first path that itself starts with a byte-order mark loses it when read back, as any reader
    // that skips the mark would.
    const bool markFirst = !paths.empty() && paths.front().compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (!markFirst && ParseBatchListText(reinterpret_cast<const uint8*>(text.data()), text.size()) != paths)
        std::abort();
    return 0;
}
