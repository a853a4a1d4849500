#include "FileUtils.h"

#include "HostFolders.h"

#include <cerrno>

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
    IDFile parent;
    if (createParents && folder.GetParent(&parent) && !parent.IsDirectory())
        CreateFolderIfNeeded(parent, kTrue);
    // Another caller may have made it in between; what counts is that it is there now.
    if (::mkdir(folder.GetPath().c_str(), 0777) != 0 && errno != EEXIST)
        return kFalse;
    return folder.IsDirectory();
}

PMString FileUtils::GetPathOnly(const IDFile& file) {
    IDFile parent;
    if (!file.GetParent(&parent))
        return PMString("", PMString::kNoTranslate);
    std::string path = parent.GetPath();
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
