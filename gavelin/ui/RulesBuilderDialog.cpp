/*
 * Runs the builder's dialog resource and defines the text that the rule view shows.
 */
#include "ui/RulesBuilderDialog.h"

#include "ui/RulesBuilderModel.h"
#include "ui/RulesDialogIDs.h"
#include "ui/RulesDialogRunner.h"

PMString gRulesViewText;

int16 OpenRulesBuilderDialog() {
    RunRulesDialog(kRulesBuilderDialogRsrcID);
    return 0;
}
