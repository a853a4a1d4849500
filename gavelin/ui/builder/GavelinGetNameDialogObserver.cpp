// The rule name dialog's observer: every change of the name field cleans it, enables OK only for a name
// left, and cuts the name to the maximum length.
#include "CDialogObserver.h"
#include "IDialogController.h"
#include "InterfacePtr.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/RulesNameDialog.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>

namespace {
// Keeps the field, the OK button and the caller's name buffer in step while the user types. The
// controller reads and cleans the field again on OK, so its result does not depend on this copy.
class LVTRRulesGetNameDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override { AttachToWidget(kRulesGetNameTextWidgetID, IID_ITEXTCONTROLDATA); }
    void AutoDetach() override { DetachFromWidget(kRulesGetNameTextWidgetID, IID_ITEXTCONTROLDATA); }

    void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
        if (change != kTextChangeStateMessage || protocol != IID_ITEXTCONTROLDATA)
            return;
        InterfacePtr<IDialogController> controller(QueryDialogController());
        if (!controller)
            return;
        const PMString typed = TLWGetWidgetText(controller.get(), kRulesGetNameTextWidgetID);
        Str255 name;
        TLWPMStringToPlatformPString(typed, name, 255);
        bool changed = CleanRuleName(name);
        // OK depends on the cleaned name, so an entry that cleaning empties disables it.
        TLWEnableWidget(controller.get(), kOKButtonWidgetID, name[0] != 0 ? 1 : 0);
        // The same clamp as in the controller's ReadName; the two must agree, or OK would return a
        // name other than the one displayed.
        const int16 maximum = std::max<int16>(0, std::min<int16>(gRulesNameDialog.maximumLength, 255));
        if (name[0] > maximum) {
            name[0] = static_cast<uint8>(maximum);
            changed = true;
        }
        if (gRulesNameDialog.name)
            TLWCopyPString(gRulesNameDialog.name, name);
        // The field is written only when cleaning or cutting altered the name. Should that write
        // arrive here as a further change, a name already clean and short enough is not written
        // again.
        if (changed) {
            PMString cleaned;
            TLWPlatformPStringToPMString(cleaned, name, 0);
            TLWSetWidgetText(controller.get(), kRulesGetNameTextWidgetID, cleaned);
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesGetNameDialogObserver, kLVTRRulesGetNameDialogObserverImpl);
