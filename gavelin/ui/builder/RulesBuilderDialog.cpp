/*
 * Runs the builder dialog and holds the text that the view rule dialog shows and copies.
 */
#include "ui/builder/RulesBuilderDialog.h"

#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"

PMString gRulesViewText;

int16 OpenRulesBuilderDialog() {
    RunRulesDialog(kRulesBuilderDialogRsrcID);
    return 0;
}
