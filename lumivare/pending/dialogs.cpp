#include "ui/dialogs/LVTRDataPreviewDialogController.h"

bool16 IsDataPreviewOpen() {
    return kFalse;
}
