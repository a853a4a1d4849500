/*
 * Runs the host's save dialog with a single text filter and hands back the chosen path, which is
 * written only after the user confirms.
 */
#include "foundation/text/LVTRTextFileChooser.h"

#include "FileChooser.h"
#include "portability/TLWFourCharCode.h"

bool ChooseTextFileToSave(const char* titleKey, const char* defaultNameKey, std::string* path) {
    host::FileFilter filter;
    filter.fileType = TLWFourCharCode("TEXT");
    filter.extension = "txt";
    filter.name = PMString("Text Filter", PMString::kNoTranslate);
    // The proposed name starts as a string key, so it is translated before the dialog shows it.
    PMString defaultName(defaultNameKey);
    defaultName.Translate();
    int32 filterIndex = 0;
    IDFile chosen;
    if (!host::ChooseFileToSave(PMString(titleKey), defaultName, {filter}, &filterIndex, &chosen))
        return false;
    *path = chosen.GetPath();
    return true;
}
