/*
 * Builds the paths of the preference root, choosing between the application folder and the user's
 * roaming data by one global flag. The flag starts at 0, so GetPrefsRootFolder gives the roaming
 * folder until DetectSharedConfigFolder has run and found the shared one.
 */
#include "portability/TLWPrefsRoot.h"

#include "FileUtils.h"

namespace {
constexpr char kPlugInsFolderName[] = "Plug-Ins";
constexpr char kMakerFolderName[] = "Talvern";
constexpr char kConfigFolderName[] = "Config";

IDFile AppFolder() {
    IDFile folder;
    FileUtils::GetAppFolder(&folder);
    return folder;
}
} // namespace

int16 gSharedConfigFolder = 0;

IDFile TLWFolderBelow(const IDFile& base, std::initializer_list<const char*> names) {
    if (base.empty())
        return IDFile();
    IDFile folder = base;
    for (const char* name : names)
        folder.Append(name);
    return folder;
}

void DetectSharedConfigFolder() {
    const IDFile config =
        TLWFolderBelow(AppFolder(), {kPlugInsFolderName, kMakerFolderName, kConfigFolderName});
    // A plain file of that name, or an unknown application folder, leaves the roaming root in use.
    gSharedConfigFolder = !config.empty() && config.IsDirectory() ? 1 : 0;
}

void GetPrefsRootFolder(IDFile& file) {
    if (gSharedConfigFolder) {
        GetAppMakerFolder(file);
        return;
    }
    IDFile roaming;
    FileUtils::GetUserAppDataFolder(&roaming);
    file = TLWFolderBelow(roaming, {kMakerFolderName});
}

void GetAppMakerFolder(IDFile& file) {
    file = TLWFolderBelow(AppFolder(), {kPlugInsFolderName, kMakerFolderName});
}
