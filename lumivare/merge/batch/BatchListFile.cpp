#include "merge/batch/BatchListFile.h"

#include "portability/TLWFileLayer.h"
#include "portability/TLWReplacingFile.h"

std::vector<std::string> ParseBatchListText(const uint8* bytes, size_t size) {
    std::vector<std::string> paths;
    size_t at = 0;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        at = 3;
    std::string line;
    for (; at < size; ++at) {
        const uint8 c = bytes[at];
        if (c != '\r' && c != '\n') {
            line.push_back(static_cast<char>(c));
            continue;
        }
        // An LF right after a CR ends no second line; the empty line it would end is skipped anyway.
        if (!line.empty())
            paths.push_back(line);
        line.clear();
    }
    if (!line.empty())
        paths.push_back(line);
    return paths;
}

std::string FormatBatchListText(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        text += path;
        text += '\n';
    }
    return text;
}

// A list of paths, one a line: 64 MB holds hundreds of thousands of documents, and no more is read.
constexpr uint64 kLargestBatchListFile = uint64(64) << 20;

bool ReadBatchListFile(const std::string& path, std::vector<std::string>* paths) {
    paths->clear();
    std::string bytes;
    if (!TLWReadFileUpTo(path.c_str(), kLargestBatchListFile, &bytes))
        return false;
    *paths = ParseBatchListText(reinterpret_cast<const uint8*>(bytes.data()), bytes.size());
    return true;
}

bool WriteBatchListFile(const std::string& path, const std::vector<std::string>& paths) {
    if (path.empty())
        return false;
    const std::string text = FormatBatchListText(paths);
    TLWReplacingFile file;
    return file.Open(path) == noErr && file.Write(text.data(), text.size()) == noErr &&
           file.Commit() == noErr;
}
