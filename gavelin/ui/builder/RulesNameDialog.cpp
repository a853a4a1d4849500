/*
 * Passes one name request to the dialog through a shared argument block that also carries the
 * answer back, so requests cannot overlap.
 */
#include "ui/builder/RulesNameDialog.h"

#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogRunner.h"

RulesNameDialogArgs gRulesNameDialog;

int16 RunGetNameDialog(StringPtr name, ConstStringPtr previousName, const PMString& title,
                       int16 maximumLength, RuleNameExistsTest nameExists, int16 alertKind,
                       const PMString& alertText, int16* type, int32 option) {
    RulesNameDialogArgs& args = gRulesNameDialog;
    args = RulesNameDialogArgs();
    args.name = name;
    args.previousName = previousName;
    args.title = title;
    args.maximumLength = maximumLength;
    args.nameExists = nameExists;
    args.alertKind = alertKind;
    args.alertText = alertText;
    args.type = type;
    args.showType = static_cast<int16>(type && option != 0);
    // Starts as cancelled, so a dialog that closes without setting a result answers -1.
    args.result = -1;
    if (!name || !RunRulesDialog(kRulesGetNameDialogRsrcID))
        return -1;
    // Read before the reset below, which puts -1 back.
    const int16 result = args.result;
    args = RulesNameDialogArgs();
    return result;
}
