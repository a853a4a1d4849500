/*
 * Answers questions about files and folders for plug-in code: where the host's folders are, how a
 * path converts to and from PMString, and whether a file is one of the host's documents. Folders
 * are made with their missing parents on request. A document is recognised by the first bytes of
 * its content, not by its file name.
 */
#include "FileUtils.h"

#include "HostFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

UTF16TextChar FileUtils::GetDirectorySeperator() {
    return u'/';
}

void FileUtils::GetAppFolder(IDFile* folder) {
    folder->SetPath(host::GetInstallationFolder());
}

void FileUtils::GetUserAppDataFolder(IDFile* folder) {
    folder->SetPath(host::GetRoamingFolder());
}

bool16 FileUtils::CreateFolderIfNeeded(const IDFile& folder, bool16 createParents) {
    if (folder.empty())
        return kFalse;
    if (folder.IsDirectory())
        return kTrue;
    // Recursion climbs until a parent exists or there is none. Its result is not looked at,
    // because a parent that could not be made lets the mkdir below fail.
    IDFile parent;
    if (createParents && folder.GetParent(&parent) && !parent.IsDirectory())
        CreateFolderIfNeeded(parent, kTrue);
    // Another caller may have made it in between; what counts is that it is there now.
    if (::mkdir(folder.GetPath().c_str(), 0777) != 0 && errno != EEXIST)
        return kFalse;
    // EEXIST is also what mkdir reports when a plain file has the name, so the path is checked
    // once more.
    return folder.IsDirectory();
}

PMString FileUtils::GetPathOnly(const IDFile& file) {
    IDFile parent;
    if (!file.GetParent(&parent))
        return PMString("", PMString::kNoTranslate);
    std::string path = parent.GetPath();
    // A parent that already ends in a slash, such as the root, gets no second one.
    if (path.back() != '/')
        path += '/';
    return PMString::FromUTF8(path, PMString::kNoTranslate);
}

PMString FileUtils::IDFileToPMString(const IDFile& file) {
    return PMString::FromUTF8(file.GetPath(), PMString::kNoTranslate);
}

IDFile FileUtils::PMStringToIDFile(const PMString& path) {
    return IDFile(path.GetUTF8String());
}

namespace {
// The document file opens with its format entry: `{ "format": "dtphost document"`, blanks allowed
// between the tokens.
bool SkipBlanks(const char*& at, const char* end) {
    while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
        ++at;
    return at < end;
}

// Moves past the token only on a match, so calls chained with && read one token after another.
bool Take(const char*& at, const char* end, const char* token) {
    const size_t length = std::strlen(token);
    if (!SkipBlanks(at, end) || static_cast<size_t>(end - at) < length || std::memcmp(at, token, length) != 0)
        return false;
    at += length;
    return true;
}
} // namespace

int32 FileUtils::GetOpenFileType(const IDFile& file) {
    struct stat status;
    if (file.empty() || ::stat(file.GetPath().c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    FILE* stream = std::fopen(file.GetPath().c_str(), "rb");
    if (!stream)
        return 0;
    char head[256];
    // The buffer gets no terminating null, so parsing is bounded by the count read; an entry not
    // complete within 256 bytes yields 0.
    const size_t read = std::fread(head, 1, sizeof head, stream);
    std::fclose(stream);
    const char* at = head;
    const char* end = head + read;
    return Take(at, end, "{") && Take(at, end, "\"format\"") && Take(at, end, ":") &&
                   Take(at, end, "\"dtphost document\"")
               ? 1
               : 0;
}
