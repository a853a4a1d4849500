/*
 * Runs the action data dialog's text field and the pop-ups that feed it. Filling copies the shared
 * text into the field; validation tests the field's link references, and storing writes the field
 * back to the shared text. In between, links and file names go in at the selection, while a
 * template replaces the whole text. Both pop-ups keep entry 0 as a resting entry that means no
 * choice, and return to it after each use.
 */
#include "ui/conditions/ActionDataDialog.h"

#include "CAlert.h"
#include "IDialogController.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/RuleTexts.h"
#include "ui/common/RulesDialogIDs.h"
#include "ui/common/RulesDialogSupport.h"
#include "ui/conditions/ConditionEditor.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <string>

namespace {
constexpr int32 kMostFieldNames = 1500; // a peer that names more is asked no further
// The only result of ExpandLinkReferences that makes validation ask the user; any other result
// lets the text through.
constexpr int16 kUndefinedLink = -1060;
// Ordered like the template pop-up, shifted by one: pop-up entry 1 uses the first key and entry 7
// the last. A change to either order must be made in both.
constexpr const char* kTemplateKeys[] = {"0xE6300kLVTRRulesEditActionDataDialogTemplateMeCardBasicKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplateMeCardDetailedKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplateEmailKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplateURLKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplateTextMessageKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplatePostNet2LinksKey",
                                         "0xE6300kLVTRRulesEditActionDataDialogTemplatePostNetThreeLinksKey"};

// Translation is switched off after the lookup so that the finished text is not itself taken as a
// key later.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

PMString Text(IDialogController* dialog) {
    return TLWGetWidgetText(dialog, kRulesActionDataTextWidgetID);
}

// `piece` in place of the text's selection, then selected.
void ReplaceSelection(IDialogController* dialog, const PMString& piece) {
    PMString text = Text(dialog);
    int32 start = 0, end = 0;
    TLWGetEditSelection(dialog, kRulesActionDataTextWidgetID, start, end);
    // Both ends are forced into the text, and the end never lies before the start. With 10
    // characters and a selection of 4 to 20, characters 4 to 9 are replaced; a reversed selection
    // of 6 to 3 becomes an insertion at 6.
    start = std::max<int32>(0, std::min(start, text.CharCount()));
    end = std::max(start, std::min(end, text.CharCount()));
    text.Replace(start, end - start, piece);
    TLWSetWidgetText(dialog, kRulesActionDataTextWidgetID, text);
    TLWSetEditSelection(dialog, kRulesActionDataTextWidgetID, start, start + piece.CharCount());
}
} // namespace

// The text is created on the first call and lives as long as the program, so it carries over from
// one opening of the dialog to the next. Callers get a reference and change the one shared object.
PMString& SharedActionDataText() {
    static PMString text;
    return text;
}

void FillActionDataDialog(IDialogController* dialog) {
    InterfacePtr<IStringListControlData> items(TLWFindWidget(dialog, kRulesActionDataLinkWidgetID),
                                               UseDefaultIID());
    if (items) {
        items->Clear(kFalse, kFalse);
        // The prompt takes entry 0, so field n of the record stands at entry n + 1.
        // InsertActionDataLink relies on this when it ignores index 0.
        items->AddString(PMString("Insert Variable Link", PMString::kNoTranslate),
                         IStringListControlData::kEnd, kFalse, kFalse);
        Str255 name;
        // The field count is not known beforehand: names are asked for by number until the call
        // returns something other than 0 or the limit is reached.
        for (int32 field = 0; field < kMostFieldNames && GetRecordFieldName(field, name) == 0; ++field)
            items->AddString(PlatformText(NameText(name)), IStringListControlData::kEnd, kFalse, kFalse);
    }
    TLWSelectDropDownItem(dialog, kRulesActionDataLinkWidgetID, 0, kFalse, 0);
    TLWSelectDropDownItem(dialog, kRulesActionDataTemplateWidgetID, 0, kFalse, 0);
    TLWSetWidgetText(dialog, kRulesActionDataTextWidgetID, SharedActionDataText());
}

WidgetID ValidateActionData(IDialogController* dialog) {
    // The expansion works on a local copy, so the field keeps its references whatever the outcome.
    // An invalid widget ID as the result means there is nothing to object to.
    PMString expanded = Text(dialog);
    if (ExpandLinkReferences(expanded, -1, nullptr, nullptr) != kUndefinedLink)
        return kInvalidWidgetID;
    const int16 answer = CAlert::ModalAlert(
        PMString("Warning: The rule data string contains one or more Variable Link names not found in the "
                 "Current DDF.",
                 PMString::kNoTranslate),
        Translated("0xE6300kLVTRRulesOKButtonTitleKey"), Translated("0xE6300kLVTRRulesCancelButtonTitleKey"),
        PMString(), 1, 0);
    return answer == 1 ? kInvalidWidgetID : kRulesActionDataTextWidgetID;
}

void StoreActionData(IDialogController* dialog) {
    PMString text = Text(dialog);
    const PMString dashes("--", PMString::kNoTranslate);
    for (int32 at = text.IndexOfCharacter(0x2014); at >= 0; at = text.IndexOfCharacter(0x2014, at + 2))
        text.Replace(at, 1, dashes);
    text.SetTranslatable(kFalse);
    SharedActionDataText() = text;
}

void InsertActionDataLink(IDialogController* dialog) {
    int32 index = -1;
    const PMString name = TLWGetDropDownItemText(dialog, kRulesActionDataLinkWidgetID, index);
    if (index <= 0)
        return;
    // A field called City is inserted as "<$City>".
    PMString reference("<$", PMString::kNoTranslate);
    reference.Append(name);
    reference.Append(">");
    ReplaceSelection(dialog, reference);
    TLWSelectDropDownItem(dialog, kRulesActionDataLinkWidgetID, 0, kFalse, 0);
}

void ApplyActionDataTemplate(IDialogController* dialog) {
    const int32 index = TLWGetDropDownSelection(dialog, kRulesActionDataTemplateWidgetID);
    if (index <= 0)
        return;
    const int32 count = static_cast<int32>(sizeof kTemplateKeys / sizeof kTemplateKeys[0]);
    // Entries 1 to 7 load their template; an entry past the last key empties the field.
    TLWSetWidgetText(dialog, kRulesActionDataTextWidgetID,
                     index <= count ? Translated(kTemplateKeys[index - 1]) : PMString());
    TLWSelectDropDownItem(dialog, kRulesActionDataTemplateWidgetID, 0, kFalse, 0);
}

void InsertActionDataFileName(IDialogController* dialog) {
    const PMString title = Translated("0xE6300kLVTRRulesEditActionDataDialogInsertFilenameDialogTitleKey");
    const PMString name = ChooseFileName(&title);
    // A cancelled chooser returns an empty name, and the selected text must then stay as it is.
    if (!name.empty())
        ReplaceSelection(dialog, name);
}
