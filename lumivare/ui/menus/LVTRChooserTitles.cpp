#include "foundation/LVTRChooserTitles.h"

#include "SDKFileHelper.h"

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
