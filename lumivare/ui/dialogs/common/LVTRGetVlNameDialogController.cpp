// The variable-link name dialog's controller: the name under the opener's title, and a drop-down of the
// current definition's fields above the keyword links of the view, preset from the opener's buffers.
#include "CDialogController.h"
#include "IPanelControlData.h"
#include "ITextEditSelection.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTextConversions.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/common/LVTRGetVlNameDialog.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>

namespace {
// The drop-down's entry for no choice. A field buffer that holds its translated text counts as no
// field.
constexpr char kNoneItemKey[] = "0x1B9B00kLVTRVariableLinksFieldPopupMenuNoneItem";

// What the opener hands the dialog and reads back.
struct VariableLinkNameState {
    PMString title;
    // The caller's own buffer, unlike the two below: it is written on OK alone, so a Cancel needs
    // no copy of it.
    StringPtr name = nullptr;
    // Size of the whole buffer, with the length byte.
    int32 nameSize = 0;
    uint8 anyCharacters = 0;
    int16 minimumLength = 0;
    // One more than the longest name: 256 allows 255 bytes, the most a Pascal string holds.
    int16 lengthLimit = 256;
    int16 result = -1; // 0 after OK, -1 after Cancel
    // The opener's working copy: read as the preset, emptied when the dialog is set up, and filled
    // on OK if a field is chosen.
    StringPtr field = nullptr;
    StringPtr otherItem = nullptr;
    // The separator stands at this index, so a smaller index is a field and a larger one an entry
    // of the view.
    int32 fieldEntries = 0; // the drop-down's entries that are fields
};
VariableLinkNameState gVariableLinkName;

// Setting up puts the fields above the view's own entries and selects the preset, validation
// shares RefuseTypedName with the get-name dialog, and applying sorts the choice into one of two
// buffers by its index.
class LVTRGetVlNameDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        VariableLinkNameState& state = gVariableLinkName;
        state.result = -1;
        PMString title = state.title;
        title.SetTranslatable(kTrue);
        SetTextControlData(kLVTRGetVlNameTitleWidgetID, title);
        // The fields have to be in the list before a preset is looked for, or a preset field would
        // not be found.
        AddFieldEntries();
        // The first entry is the starting choice and stays selected when neither buffer holds a
        // preset.
        TLWSelectDropDownItem(this, kLVTRGetVlNameFieldWidgetID, 0, kTrue, 0);
        Str255 none;
        TLWGetTranslatedPString(kNoneItemKey, none);
        // The field has precedence over the other item. An empty field, or one holding the text
        // for no choice, lets the other item decide.
        if (state.field && state.field[0] != 0 && TLWComparePStrings(state.field, none) != 0)
            SelectDropDownItemByPString(Panel(), kLVTRGetVlNameFieldWidgetID, state.field, 1);
        else if (state.otherItem && state.otherItem[0] != 0)
            SelectDropDownItemByPString(Panel(), kLVTRGetVlNameFieldWidgetID, state.otherItem, 1);
        // Emptied after the presets are read and not before. Applying fills just one of the two
        // buffers, so the other comes back empty instead of keeping its old preset.
        if (state.field)
            state.field[0] = 0;
        if (state.otherItem)
            state.otherItem[0] = 0;
        PMString name;
        TLWPlatformPStringToPMString(name, state.name, 0);
        SetTextControlData(kLVTRGetVlNameTextWidgetID, name);
        if (InterfacePtr<ITextEditSelection> text = NameSelection()) {
            text->SetFocus();
            text->Select(0, PMString::kToEnd);
            text->SetMaxLength(std::max<int32>(state.lengthLimit - 1, 0));
        }
    }

    WidgetID ValidateDialogFields() override {
        const VariableLinkNameState& state = gVariableLinkName;
        const std::string name = GetTextControlData(kLVTRGetVlNameTextWidgetID).GetPlatformString();
        // No widget returned means the name is accepted; returning the name field marks it as the
        // one to correct.
        if (!RefuseTypedName(name, state.anyCharacters, state.minimumLength, state.lengthLimit))
            return kInvalidWidgetID;
        if (InterfacePtr<ITextEditSelection> text = NameSelection())
            text->Select(0, PMString::kToEnd);
        return kLVTRGetVlNameTextWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        VariableLinkNameState& state = gVariableLinkName;
        // Leaves room for the length byte and stays within its range: a 32-byte buffer takes at
        // most 31 bytes of text.
        if (state.name && state.nameSize > 0)
            TLWPMStringToPlatformPString(GetTextControlData(kLVTRGetVlNameTextWidgetID), state.name,
                                         static_cast<int16>(std::min<int32>(state.nameSize - 1, 255)));
        const int32 selected = TLWGetDropDownSelection(this, kLVTRGetVlNameFieldWidgetID);
        // With three fields, index 1 goes to the field buffer and index 5 to the other item. With
        // no selection (-1) the test below writes nothing, and both buffers stay empty.
        StringPtr target = selected >= 0 && selected < state.fieldEntries ? state.field : state.otherItem;
        if (target && selected >= 0)
            GetDropDownItemPString(Panel(), kLVTRGetVlNameFieldWidgetID, selected, target, 256);
        state.result = 0;
    }

    void UserCancelled() override { gVariableLinkName.result = -1; }

private:
    IPanelControlData* Panel() const {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        return panel.get();
    }

    InterfacePtr<ITextEditSelection> NameSelection() const {
        return InterfacePtr<ITextEditSelection>(FindWidget(kLVTRGetVlNameTextWidgetID), UseDefaultIID());
    }

    // The definition's field names at the top, then a separator before the view's keyword links.
    void AddFieldEntries() {
        VariableLinkNameState& state = gVariableLinkName;
        // Counted anew at each set-up. It stays 0 without a current definition, and any choice
        // then goes to the other item.
        state.fieldEntries = 0;
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
        if (!definition)
            return;
        for (const FieldNameEntry& entry : definition->fixed.fieldName) {
            // The names fill the table from its start, so the first empty one ends the list.
            if (entry.name[0] == 0 || state.fieldEntries >= kMaxFieldNames)
                break;
            // The running count is also the position, so the fields keep the definition's order
            // and push the view's entries down: three fields take 0 to 2.
            AddDropDownItemPString(Panel(), kLVTRGetVlNameFieldWidgetID, entry.name, state.fieldEntries, 0);
            ++state.fieldEntries;
        }
        // Goes in right after the last field and is not counted as one. Without fields there is
        // nothing to separate.
        if (state.fieldEntries > 0)
            AddDropDownItem(Panel(), kLVTRGetVlNameFieldWidgetID, PMString("-", PMString::kNoTranslate),
                            state.fieldEntries);
    }
};

} // namespace

REGISTER_IMPLEMENTATION(LVTRGetVlNameDialogController, kLVTRGetVlNameDialogControllerImpl.Get());

uint8 ShowVariableLinkNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength,
                                 int16 lengthLimit, StringPtr name, int32 nameSize, StringPtr field,
                                 StringPtr otherItem) {
    // The dialog works on copies, so that a Cancel leaves the caller's buffers as they were.
    Str255 workField = {0};
    Str255 workOther = {0};
    if (field)
        TLWCopyPString(workField, field);
    if (otherItem)
        TLWCopyPString(workOther, otherItem);
    VariableLinkNameState& state = gVariableLinkName;
    // Starts from the defaults, so that no pointer or result of an earlier run is left.
    state = VariableLinkNameState();
    state.title = title;
    state.name = name;
    state.nameSize = nameSize;
    state.anyCharacters = anyCharacters;
    state.minimumLength = minimumLength;
    state.lengthLimit = lengthLimit;
    // The dialog gets the copies, because setting up empties these buffers even when the user
    // cancels afterwards.
    state.field = workField;
    state.otherItem = workOther;
    const bool16 shown = RunDialogById(kLVTRVariableLinkNameDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // A dialog that could not be shown counts as cancelled, and so does one closed without OK,
    // since the result is then still -1.
    const bool confirmed = shown && state.result == 0;
    // Done once the result has been read: the state must not keep pointers to the two local
    // buffers after this function returns.
    state = VariableLinkNameState();
    if (!confirmed)
        return 1;
    // Reached after OK alone. Either buffer may be null, and the one not chosen is copied back
    // empty.
    if (field)
        TLWCopyPString(field, workField);
    if (otherItem)
        TLWCopyPString(otherItem, workOther);
    return 0;
}
