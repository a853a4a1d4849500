/*
 * Passes the settings pointer to RunLabelSortDialog and returns its result unchanged.
 */
#include "foundation/LVTRLabelSortOpener.h"

#include "ui/dialogs/LVTRLabelSortDialogController.h"

uint8 RunLabelSortDialogOnSettings(LabelSortSettings* settings) {
    return RunLabelSortDialog(settings);
}
