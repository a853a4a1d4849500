/*
 * Translates the titles and proposed names of save choosers and runs the save dialog. The texts
 * are kept in the base chooser, while the filters and the last chosen filter live in the derived
 * class. Filters have to be added before ShowSaveDialog, which builds the host's list from them
 * and hands the chosen file back to the base.
 */
#include "widgets/TLWFileSaveChooser.h"

#include "FileChooser.h"

namespace {
// The chooser keeps a translated text, so a second call never takes the text for a key again.
PMString Translated(PMString text) {
    text.Translate();
    return text;
}
} // namespace

int32 SetFileChooserTitle(SDKFileChooser& chooser, const PMString& title) {
    if (chooser.GetTitle() != title)
        chooser.SetTitle(title);
    chooser.SetTitle(Translated(chooser.GetTitle()));
    return 0;
}

int32 SetFileChooserDefaultName(SDKFileSaveChooser& chooser, const PMString& name) {
    if (chooser.GetFilename() != name)
        chooser.SetFilename(name);
    chooser.SetFilename(Translated(chooser.GetFilename()));
    return 0;
}

TLWFileSaveChooser::TLWFileSaveChooser() {
    SetTitle(Translated(PMString("Save As")));
    SetFilename(PMString("", PMString::kNoTranslate));
}

void TLWFileSaveChooser::AddFileTypeFilter(uint32 fileType, uint32 creator, const PMString& extension,
                                           const PMString& displayName) {
    fFilters.push_back(Filter{fileType, creator, extension, Translated(displayName)});
}

void TLWFileSaveChooser::ShowSaveDialog() {
    // Cleared before the dialog, so a cancel cannot leave an earlier choice standing as chosen.
    ClearChosen();
    // The fallback goes into fFilters itself, so it is still there at the next call and is not
    // added twice.
    if (fFilters.empty()) {
        const host::FileFamily family = host::GetPublicationFileFamily();
        AddFileTypeFilter(family.fileType, family.creator,
                          PMString::FromUTF8(family.extension, PMString::kNoTranslate),
                          PMString("PubFileFamily"));
    }
    std::vector<host::FileFilter> shown;
    for (const Filter& filter : fFilters)
        shown.push_back(
            host::FileFilter{filter.fileType, filter.extension.GetUTF8String(), filter.displayName});
    const PMString name =
        GetFilename().CharCount() == 0 ? PMString("Untitled", PMString::kNoTranslate) : GetFilename();
    // The host works on a copy, so a cancelled dialog does not disturb the remembered filter.
    int32 filter = fChosenFilter;
    IDFile file;
    if (!host::ChooseFileToSave(GetTitle(), name, shown, &filter, &file))
        return;
    SetChosen(file);
    fChosenFilter = filter;
}
