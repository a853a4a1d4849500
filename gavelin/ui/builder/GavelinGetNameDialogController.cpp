// The rule name dialog's controller: the name (and type) in, the replace question on OK, and the name
// (and type) out.
#include "CDialogController.h"
#include "IDialog.h"
#include "ITextEditSelection.h"
#include "InterfacePtr.h"
#include "engine/RulesSupport.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/builder/RulesNameDialog.h"
#include "ui/common/RulesBuilderModel.h"
#include "ui/common/RulesDialogIDs.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>

namespace {
// Both input and output pass through gRulesNameDialog: the fields are filled from it, OK checks
// the name against it, and applying writes the name, type and result back. The pointers in it are
// optional, so the code tests them before writing through them.
class LVTRRulesGetNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        const RulesNameDialogArgs& args = gRulesNameDialog;
        if (!args.title.empty()) {
            if (IDialog* dialog = GetDialog()) {
                PMString title = args.title;
                title.SetTranslatable(kTrue);
                dialog->SetTitle(title);
            }
        }
        PMString name;
        if (args.name)
            TLWPlatformPStringToPMString(name, args.name, 0);
        SetTextControlData(kRulesGetNameTextWidgetID, name);
        SelectName();
        // Row 0 is chosen first so that the list has a selection even without a type; a given type
        // is 1-based, so type 2 selects row 1.
        TLWSelectDropDownItem(this, kRulesGetNameTypeWidgetID, 0, kFalse, 0);
        if (args.type)
            TLWSelectDropDownItem(this, kRulesGetNameTypeWidgetID, *args.type - 1, kFalse, 0);
        TLWShowWidget(this, kRulesGetNameTypeTitleWidgetID, args.showType ? 1 : 0);
        TLWShowWidget(this, kRulesGetNameTypeWidgetID, args.showType ? 1 : 0);
        // This is only OK's starting state; the observer sets it again on each change of the name
        // field.
        TLWEnableWidget(this, kOKButtonWidgetID, IsUsableRuleName(args.name) ? 1 : 0);
    }

    WidgetID ValidateDialogFields() override {
        const RulesNameDialogArgs& args = gRulesNameDialog;
        Str255 name;
        ReadName(name);
        // Return runs this while OK is disabled: an empty name would end the rule list.
        if (!IsUsableRuleName(name)) {
            TLWSysBeep();
            return Refuse();
        }
        // A name equal to the previous one belongs to the rule itself, so confirming it unchanged
        // raises no question about a duplicate.
        const bool own = args.previousName && TLWComparePStrings(name, args.previousName) == 0;
        if (args.nameExists && !own && args.nameExists(name)) {
            Str255 question;
            const std::string text = args.alertText.GetPlatformString();
            // A translatable alert text is looked up as a key, while other text is shown as it
            // stands.
            if (args.alertText.IsTranslatable())
                TLWGetTranslatedPString(text.c_str(), question);
            else
                TLWCStringToPString(question, text.c_str());
            // Only answer 1 to a yes/no question lets a duplicate through. With any other alert
            // kind the alert just informs, and the name is refused whatever the answer.
            const int16 answer = ShowAlertByKind(question, args.alertKind);
            if (!(args.alertKind == kAlertKindYesNoQuestion && answer == 1))
                return Refuse();
        }
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        RulesNameDialogArgs& args = gRulesNameDialog;
        if (args.name)
            ReadName(args.name);
        if (args.type) {
            const int32 index = TLWGetDropDownSelection(this, kRulesGetNameTypeWidgetID);
            // Without a selected row the caller's type keeps its value; otherwise row 0 gives type
            // 1.
            if (index >= 0)
                *args.type = static_cast<int16>(index + 1);
        }
        args.result = 0;
    }

    // The observer copies the name into the caller's buffer during typing, so after a cancel the
    // buffer may hold edited text; the result of -1 is what tells the caller to ignore it.
    void UserCancelled() override { gRulesNameDialog.result = -1; }

private:
    // The field, cleaned as typing cleans it and cut to the maximum length.
    void ReadName(StringPtr name) const {
        // A Pascal string keeps its length in one byte, hence the clamp to 0..255: 300 becomes 255
        // and -5 becomes 0.
        const int16 maximum = std::max<int16>(0, std::min<int16>(gRulesNameDialog.maximumLength, 255));
        TLWPMStringToPlatformPString(GetTextControlData(kRulesGetNameTextWidgetID), name, 255);
        CleanRuleName(name);
        // The cut comes after the cleaning, so the limit applies to the cleaned name. Lowering the
        // length byte is enough: with a maximum of 31, a length of 40 becomes 31.
        name[0] = std::min<uint8>(name[0], static_cast<uint8>(maximum));
    }

    void SelectName() const {
        InterfacePtr<ITextEditSelection> text(FindWidget(kRulesGetNameTextWidgetID), UseDefaultIID());
        if (text) {
            text->SetFocus();
            text->Select(0, 0x7FFF);
        }
    }

    // Validation that returns a widget instead of kInvalidWidgetID keeps the dialog open;
    // selecting the text lets the user type over the refused name.
    WidgetID Refuse() const {
        SelectName();
        return kRulesGetNameTextWidgetID;
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRulesGetNameDialogController, kLVTRRulesGetNameDialogControllerImpl);
