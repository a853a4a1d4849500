#include "ui/menus/LVTRChooserTitles.h"

int32 SetFileChooserTitle(SDKFileChooser&, const PMString&) {
    return 0;
}

int32 SetFileChooserDefaultName(SDKFileSaveChooser&, const PMString&) {
    return 0;
}
