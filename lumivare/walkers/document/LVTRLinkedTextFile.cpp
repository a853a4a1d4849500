/*
 * Turns a link value into a path, looks for the file through the asset resolver and hands the path
 * found to the import filter. When the search fails, the prompt may supply another path, which
 * then goes the same way to the reader. The user's answers travel back through *keepPrompting and
 * *abort, so a caller that passes the same variables for a run of links carries a No Prompt on to
 * the later ones.
 */
#include "walkers/document/LVTRLinkedTextFile.h"

#include "ErrorCode.h"
#include "IDFile.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/tags/LVTRTextImport.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/document/LVTRFileLinkPaths.h"

#include <cstring>
#include <string>

namespace {
constexpr ErrorCode kNotDone = 1;

bool MayPromptForMissingFile(const int16* keepPrompting) {
    return gMergePrefs.promptMissingFiles && (!keepPrompting || *keepPrompting) &&
           (!gModuleMode || gShowAlertsInModuleMode);
}

// Offers the missing file to the user: true with the chosen file's path in `resolvedPath` when the user
// chose one.
bool PromptForMissingFile(const PMString& value, ConstStringPtr linkName, const AssetFetchInfo* fetchInfo,
                          int16* keepPrompting, int16* abort, std::string* resolvedPath) {
    PromptRecordReference fetch;
    // The prompt gets the fetch's code and message only when there was a fetch; otherwise the
    // default reference stands.
    if (fetchInfo && fetchInfo->code != kAssetNotFetched) {
        fetch.number = fetchInfo->code;
        fetch.label = fetchInfo->message;
    }
    PMString shown = value;
    // The value is data, so it must be shown as it is and not looked up as a translation key.
    shown.SetTranslatable(kFalse);
    switch (ShowMultiChoicePrompt(PMString(GetMessageKey(lvmsg::kMissingLinkedFilePrompt)), &shown, linkName,
                                  &fetch)) {
    case kPromptChooseFile:
        *resolvedPath = PromptDialogFields.chosenFilePath.GetUTF8String();
        // An empty path counts as no choice, and the link is then reported as not done.
        return !resolvedPath->empty();
    case kPromptAbort:
        if (abort)
            *abort = 1;
        return false;
    case kPromptNoPrompt:
        if (keepPrompting)
            *keepPrompting = 0;
        return false;
    // Other answers skip this file only: neither flag changes, so the next missing file prompts
    // again.
    default:
        return false;
    }
}
} // namespace

int32 ReadLinkedTextFile(const PMString& value, IDataBase* database, int16 valueIsUtf8, int16 resolveOnly,
                         const RecordDefinition* definition, ConstStringPtr linkName, int16* keepPrompting,
                         AssetFetchInfo* fetchInfo, int32* entryIndex, int16* abort, PMString* out) {
    char valueBytes[kAssetPathSize];
    char resolved[kAssetPathSize];
    resolved[0] = 0;
    uint8 found = 0;
    if (FileLinkValueToPath(valueIsUtf8 == 1 ? value.GetUTF8String() : value.GetPlatformString(),
                            valueBytes)) {
        const PictureSearchEntry* search = definition ? &definition->fixed.pictureSearch : nullptr;
        // The definition's folder counts only when it is enabled and not empty; otherwise its
        // subfolder setting is dropped with it.
        const bool ownFolder = search && search->enable && search->searchPath[0];
        const uint8 subfolders = ownFolder ? search->subDirs : 0;
        ResolveAssetFile(database, valueBytes, valueIsUtf8 == 1 ? 1 : 0, ownFolder ? search->searchPath : "",
                         subfolders, 0, 1, 0, resolveOnly ? kHttpModeTestUrls : kHttpModeFetchUrls, resolved,
                         &found, nullptr, fetchInfo, entryIndex, 0);
    }
    // The length is capped at the buffer's size, so the copy cannot run past its end.
    std::string path = found ? std::string(resolved, strnlen(resolved, sizeof resolved)) : std::string();
    if (!found) {
        if (!MayPromptForMissingFile(keepPrompting) ||
            !PromptForMissingFile(value, linkName, fetchInfo, keepPrompting, abort, &path))
            return kNotDone;
    }
    // A file chosen in the prompt counts as found here too, and *out is left as it was.
    if (resolveOnly)
        return kSuccess;
    return ReadTextFileThroughImportFilter(IDFile(path), database, out);
}
