// The host's file utilities: the separator, the well-known folders, folder creation and the
// conversions between host strings and files.
#pragma once

#include "IDFile.h"
#include "PMString.h"

class FileUtils {
public:
    // The installation marks POSIX paths (Resources/Cookies/ENABLE_POSIX_PATH), so this is always '/'.
    static UTF16TextChar GetDirectorySeperator();

    // The host application folder and the user's roaming application data folder, also before a session
    // exists.
    static void GetAppFolder(IDFile* folder);
    static void GetUserAppDataFolder(IDFile* folder);

    // True when the folder exists afterwards. Without `createParents` only the last level is made.
    static bool16 CreateFolderIfNeeded(const IDFile& folder, bool16 createParents = kFalse);

    // The folder part of the path, ending in the separator; empty for a bare name.
    static PMString GetPathOnly(const IDFile& file);

    static PMString IDFileToPMString(const IDFile& file);
    static IDFile PMStringToIDFile(const PMString& path);

    // 1 for a file the host opens as a document (told by its first bytes, not its name), else 0: a
    // folder, a file that cannot be read, any other file.
    static int32 GetOpenFileType(const IDFile& file);
};
