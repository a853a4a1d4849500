// The edit data string dialog: the caller's string shown, templates and tokens put into it, and its
// tokens checked against the current definition's variable links before OK takes it.
#include "CAlert.h"
#include "CDialogController.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "links/keywords/FieldValues.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTREditDataStringDialog.h"
#include "ui/dialogs/links/LVTREditDataStringDialogIDs.h"
#include "ui/dialogs/links/LVTRGetRecordReferenceDialog.h"
#include "widgets/TLWAlertsSwitchedOn.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <iterator>

// Working copy of the caller's string: EditDataStringInDialog fills it, the dialog shows it, and
// OK puts the edited text back into it.
PMString gEditDataStringText;
PMString gEditDataStringTitle;
int16 gEditDataStringCancelled = 0;

namespace {
// Upper bound for the link pop-up; links of the definition beyond this count are not offered.
constexpr int32 kMaxListedLinks = 1500;
constexpr const char* kTitleKey = "0x1B9E00kLVTREditDataStringDialogTitleKey";
constexpr const char* kFirstLinkEntryKey = "0x1B9E00kLVTREditDataStringInsertVariableLink";
constexpr const char* kBadLinkKey = "0x1B9E00kLVTREditDataStringDialogBadVariableLinkWarningKey";
constexpr const char* kFileNameTitleKey = "0x1B9E00kLVTREditDataStringDialogInsertFilenameDialogTitleKey";
// The template pop-up's entries 1 to 9.
constexpr const char* kTemplateKeys[] = {
    "0x1B9E00kLVTREditDataStringDialogTemplateMeCardBasicKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateMeCardDetailedKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateVCardBasicKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateVCardDetailedKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateEmailKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateURLKey",
    "0x1B9E00kLVTREditDataStringDialogTemplateTextMessageKey",
    "0x1B9E00kLVTREditDataStringDialogTemplatePostNet2LinksKey",
    "0x1B9E00kLVTREditDataStringDialogTemplatePostNetThreeLinksStringKey",
};

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslatable);
    text.Translate();
    return text;
}

// For text that must appear exactly as given, such as button names, and is not a string key.
PMString Literal(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

class LVTREditDataStringDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // Clears the cancelled flag that EditDataStringInDialog preset. From here on only
    // UserCancelled sets it again.
    void InitializeDialogFields() override {
        gEditDataStringCancelled = 0;
        SetWindowTitle(gEditDataStringTitle.empty() ? Translated(kTitleKey) : gEditDataStringTitle);
        FillLinkPopup();
        TLWSelectDropDownItem(this, kLVTRDataStringTemplatePopupWidgetID, 0, kTrue, 0);
        TLWSetWidgetText(this, kLVTRDataStringTextWidgetID, gEditDataStringText);
    }

    // Tries to expand the tokens and asks the user only when that fails and the text does hold
    // tokens. Plain text without tokens is accepted whatever the expansion returns. The work is
    // done on a copy, so the field keeps what the user typed.
    WidgetID ValidateDialogFields() override {
        PMString text = TLWGetWidgetText(this, kLVTRDataStringTextWidgetID);
        NormalizePlaceholderDashes(text);
        int32 tokens = 0;
        if (ExpandFieldPlaceholders(text, 0, 0, &tokens, UIDRef()) == 0 || tokens == 0)
            return kInvalidWidgetID;
        // A named local, so it lives until the method returns and thus covers the alert below.
        const AlertsSwitchedOn alerts;
        const int16 answer =
            CAlert::ModalAlert(Translated(kBadLinkKey), Literal("OK"), Literal("Cancel"), Literal(""), 1, 2);
        // The warning can be overruled: the first button accepts the string with its bad link, the
        // second returns to the text field with the dialog still open.
        return answer == 1 ? kInvalidWidgetID : kLVTRDataStringTextWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        gEditDataStringText = TLWGetWidgetText(this, kLVTRDataStringTextWidgetID);
        // Validation normalised only its own copy, so the dashes have to be normalised again in
        // the text that is handed back.
        NormalizePlaceholderDashes(gEditDataStringText);
    }

    void UserCancelled() override { gEditDataStringCancelled = 1; }

    virtual void SetWindowTitle(const PMString& title) {
        if (IDialog* dialog = GetDialog())
            dialog->SetTitle(title);
    }

private:
    // Entry 0 is a prompt and the links follow from entry 1, which is why InsertVariableLinkToken
    // acts only on entries above 0. Without a current definition the prompt is the only entry.
    void FillLinkPopup() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearDropDown(panel.get(), kLVTRDataStringLinkPopupWidgetID);
        AddDropDownItemByKey(panel.get(), kLVTRDataStringLinkPopupWidgetID, kFirstLinkEntryKey,
                             kTLWDropDownAppend, 1);
        RecordDefinition* definition = nullptr;
        if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) == 0 && definition) {
            ExtractionRecord* link = nullptr;
            // Stops at the first index that gives an error or no link, or at the cap.
            for (int32 n = 0;
                 n < kMaxListedLinks && GetExtractionRecordByIndex(definition, n, &link, 0) == 0 && link; ++n)
                AddDropDownItem(panel.get(), kLVTRDataStringLinkPopupWidgetID, LiteralFromPString(link->name),
                                kTLWDropDownAppend);
        }
        TLWSelectDropDownItem(this, kLVTRDataStringLinkPopupWidgetID, 0, kTrue, 0);
    }
};

} // namespace

REGISTER_IMPLEMENTATION(LVTREditDataStringDialogController, kLVTREditDataStringDialogControllerImpl.Get());

// The selected characters are removed only once the record reference was given: a Cancel there
// leaves the string as it was. The token goes to the end of the string.
void InsertVariableLinkToken(IDialogController* dialog) {
    int32 entry = -1;
    const PMString name = TLWGetDropDownItemText(dialog, kLVTRDataStringLinkPopupWidgetID, entry);
    PMString token;
    // The prompt entry ends the test before the record reference dialog could open.
    if (entry > 0 && AskRecordReferenceTag(name, &token)) {
        PMString text = TLWGetWidgetText(dialog, kLVTRDataStringTextWidgetID);
        int32 start = 0;
        int32 end = 0;
        TLWGetEditSelection(dialog, kLVTRDataStringTextWidgetID, start, end);
        const int32 length = text.CharCount();
        // The selection is brought into the text before anything is removed. With 10 characters, a
        // selection of 4 to 32767 becomes 4 to 10 and six characters go; one of 12 to 15 becomes
        // 10 to 10 and nothing goes.
        start = std::clamp(start, 0, length);
        end = std::clamp(end, start, length);
        if (end > start)
            text.Remove(start, end - start);
        text.Append(token);
        TLWSetWidgetText(dialog, kLVTRDataStringTextWidgetID, text);
    }
    // Back to the prompt in every case, also after a Cancel, so the same link can be picked again.
    TLWSelectDropDownItem(dialog, kLVTRDataStringLinkPopupWidgetID, 0, kTrue, 0);
}

// A template replaces the whole string, unlike the link and file name insertions, which append to
// it.
void ApplyDataStringTemplate(IDialogController* dialog) {
    const int32 entry = TLWGetDropDownSelection(dialog, kLVTRDataStringTemplatePopupWidgetID);
    // Entry 0 is the prompt and has no template, hence the shift by one: entry 1 takes index 0 and
    // entry 9 takes index 8.
    if (entry >= 1 && entry <= static_cast<int32>(std::size(kTemplateKeys)))
        TLWSetWidgetText(dialog, kLVTRDataStringTextWidgetID, Translated(kTemplateKeys[entry - 1]));
    TLWSelectDropDownItem(dialog, kLVTRDataStringTemplatePopupWidgetID, 0, kTrue, 0);
}

void InsertFileNameIntoDataString(IDialogController* dialog) {
    SDKFileOpenChooser chooser;
    chooser.SetTitle(Translated(kFileNameTitleKey));
    chooser.ShowDialog();
    // Leaving the chooser without a file keeps the string unchanged.
    if (!chooser.IsChosen())
        return;
    const PMString path = chooser.GetPath();
    const std::u16string characters = path.GetUTF16();
    // Keeps what follows the last slash: /Jobs/Spring/logo.pdf gives logo.pdf. A path without a
    // slash is taken whole.
    const size_t slash = characters.find_last_of(u'/');
    const PMString name(slash == std::u16string::npos ? characters : characters.substr(slash + 1),
                        PMString::kNoTranslate);
    PMString text = TLWGetWidgetText(dialog, kLVTRDataStringTextWidgetID);
    // The name goes to the end of the string, wherever the selection is.
    text.Append(name);
    TLWSetWidgetText(dialog, kLVTRDataStringTextWidgetID, text);
}

// The flag is reset before the null check, so the caller finds a defined value even when the
// answer is -1. The dialog edits the global copy, and *text is written only after OK.
int16 EditDataStringInDialog(PMString* text, const PMString& title, bool16* cancelled) {
    if (cancelled)
        *cancelled = kFalse;
    if (!text)
        return -1;
    gEditDataStringText = *text;
    gEditDataStringTitle = title;
    // Stays set if the dialog's fields are never initialised, so the caller's string is then left
    // alone.
    gEditDataStringCancelled = 1;
    if (!RunDialogById(kLVTREditDataStringDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0))
        return -1;
    if (gEditDataStringCancelled) {
        if (cancelled)
            *cancelled = kTrue;
    } else {
        *text = gEditDataStringText;
    }
    return 0;
}
