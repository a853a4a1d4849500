// The variable link options dialog: the key type and text, the further link option and the PDF export
// settings of the edited variable link, shown from its request and stored back on OK only.
#include "CDialogController.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/common/LVTRDefinitionDialogSupport.h"
#include "ui/dialogs/links/LVTRVariableLinkOptionsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "widgets/TLWDropDownHelpers.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <iterator>

// Shows the options of one variable link and writes them back into the same request in memory; the
// definition itself is not stored here. RunVariableLinkOptionsDialog puts the request and the
// opener's flag into these globals before the modal run, because the host creates the controller
// and passes it no arguments. InitializeDialogFields fills the widgets from the request,
// ApplyDialogFields copies them back, and both ways of closing OR the result into the opener's
// flag. The observer calls UpdateVariableLinkOptionsStates and InsertPopupTextAtSelection while
// the dialog is open.
ExtractionRecordRequest* gVariableLinkOptionsRequest = nullptr;
int16* gVariableLinkOptionsOpenerFlag = nullptr;
int16 gVariableLinkOptionsChanged = 0;
bool gVariableLinkOptionsKeyTypePicked = false;

namespace {
// The key types in the order of the pop-up's entries.
constexpr int16 kKeyTypes[] = {0, 1, 3, 5, 6};
constexpr int16 kPDFExportModes = 3;
constexpr int16 kTextBytes = 255;
constexpr const char* kFirstLinkEntryKey =
    "0x1B9B00kLVTRVariableLinkOptionsPDFExportVariableLinkPopupItem1Key";

// Finds the pop-up entry of a stored key type: type 5 gives entry 3. A type outside the table,
// such as 4, gives entry 0 just as type 0 does, so the entry alone can't tell the two apart and
// ApplyDialogFields looks at the stored type again.
int32 KeyTypeEntry(int16 type) {
    const auto at = std::find(std::begin(kKeyTypes), std::end(kKeyTypes), type);
    return at == std::end(kKeyTypes) ? 0 : static_cast<int32>(at - std::begin(kKeyTypes));
}

PMString PString(ConstStringPtr text) {
    return LiteralFromPString(text);
}

// ORing keeps a 1 the opener had set before; after Cancel the dialog's own flag is still 0 and
// adds nothing.
void OrIntoOpenerFlag() {
    if (gVariableLinkOptionsOpenerFlag)
        *gVariableLinkOptionsOpenerFlag |= gVariableLinkOptionsChanged;
}

class LVTRVariableLinkOptionsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        // Both flags outlive the dialog, so what an earlier run left in them is cleared before the
        // fields are filled.
        gVariableLinkOptionsChanged = 0;
        gVariableLinkOptionsKeyTypePicked = false;
        if (const ExtractionRecordRequest* request = gVariableLinkOptionsRequest) {
            const ExtractionRecord& record = request->record;
            TLWSelectDropDownItem(this, kLVTRLinkOptionsKeyTypeWidgetID, KeyTypeEntry(record.magicKey[0]),
                                  kTrue, 0);
            TLWSetWidgetText(this, kLVTRLinkOptionsKeyTextWidgetID, PString(record.magicKeyText));
            SetBox(this, kLVTRLinkOptionsSharedWidgetID, record.shared != 0);
            // A stored mode outside 0 to 2 would name no entry of the pop-up, so entry 0 is shown
            // for it.
            const int16 mode = record.pdfExportType;
            TLWSelectDropDownItem(this, kLVTRLinkOptionsPDFModeWidgetID,
                                  mode >= 0 && mode < kPDFExportModes ? mode : 0, kTrue, 0);
            TLWSetWidgetText(this, kLVTRLinkOptionsPDFTemplateWidgetID, PString(record.notes));
        }
        TLWSelectDropDownItem(this, kLVTRLinkOptionsInsertTextWidgetID, 0, kTrue, 0);
        FillLinkPopup();
        UpdateVariableLinkOptionsStates(this);
    }

    void ApplyDialogFields(WidgetID) override {
        if (ExtractionRecordRequest* request = gVariableLinkOptionsRequest) {
            ExtractionRecord& record = request->record;
            // A key type the list lacks shows entry 0 and stays unless the user picks an entry.
            const int32 entry = TLWGetDropDownSelection(this, kLVTRLinkOptionsKeyTypeWidgetID);
            // Tested against the stored type before it is overwritten. A stored 4 with nothing
            // picked stays 4; after a pick of entry 2 it becomes 3.
            const bool listed = std::find(std::begin(kKeyTypes), std::end(kKeyTypes), record.magicKey[0]) !=
                                std::end(kKeyTypes);
            if (entry >= 0 && entry < static_cast<int32>(std::size(kKeyTypes)) &&
                (listed || gVariableLinkOptionsKeyTypePicked))
                record.magicKey[0] = kKeyTypes[entry];
            // The length byte of a Pascal string counts to 255, hence the limit for this text and
            // for the template below.
            TLWPMStringToPlatformPString(TLWGetWidgetText(this, kLVTRLinkOptionsKeyTextWidgetID),
                                         record.magicKeyText, kTextBytes);
            record.shared = IsBoxSelected(this, kLVTRLinkOptionsSharedWidgetID) ? 1 : 0;
            const int32 mode = TLWGetDropDownSelection(this, kLVTRLinkOptionsPDFModeWidgetID);
            // A pop-up without a selection answers with a negative index; the stored mode then
            // stays.
            if (mode >= 0)
                record.pdfExportType = static_cast<int16>(mode);
            TLWPMStringToPlatformPString(TLWGetWidgetText(this, kLVTRLinkOptionsPDFTemplateWidgetID),
                                         record.notes, kTextBytes);
        }
        gVariableLinkOptionsChanged = 1;
        OrIntoOpenerFlag();
    }

    void UserCancelled() override { OrIntoOpenerFlag(); }

private:
    // Puts a fixed first entry before the link names, because InsertPopupTextAtSelection takes
    // entry 0 as nothing chosen. The first link is therefore entry 1. With no current definition
    // the pop-up holds the fixed entry alone.
    void FillLinkPopup() {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        ClearDropDown(panel.get(), kLVTRLinkOptionsInsertLinkWidgetID);
        AddDropDownItemByKey(panel.get(), kLVTRLinkOptionsInsertLinkWidgetID, kFirstLinkEntryKey,
                             kTLWDropDownAppend, 1);
        RecordDefinition* definition = nullptr;
        if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) == 0 && definition) {
            ExtractionRecord* link = nullptr;
            for (int32 n = 0; GetExtractionRecordByIndex(definition, n, &link, 0) == 0 && link; ++n)
                AddDropDownItem(panel.get(), kLVTRLinkOptionsInsertLinkWidgetID, PString(link->name),
                                kTLWDropDownAppend);
        }
        TLWSelectDropDownItem(this, kLVTRLinkOptionsInsertLinkWidgetID, 0, kTrue, 0);
    }
};

} // namespace

REGISTER_IMPLEMENTATION(LVTRVariableLinkOptionsDialogController,
                        kLVTRVariableLinkOptionsDialogControllerImpl.Get());

void UpdateVariableLinkOptionsStates(IDialogController* dialog) {
    if (gOperatingMode == kOperatingModeCatalog) {
        const int32 entry = TLWGetDropDownSelection(dialog, kLVTRLinkOptionsKeyTypeWidgetID);
        // Key types 0 and 5 take no key text. Entry 3, for example, is type 5 and disables the
        // text field, while entry 2 is type 3 and enables it.
        const int16 type =
            entry >= 0 && entry < static_cast<int32>(std::size(kKeyTypes)) ? kKeyTypes[entry] : 0;
        TLWEnableWidget(dialog, kLVTRLinkOptionsKeyTextWidgetID, type != 0 && type != 5 ? 1 : 0);
        TLWEnableWidget(dialog, kLVTRLinkOptionsOptionLabelWidgetID, 1);
        TLWEnableWidget(dialog, kLVTRLinkOptionsSharedWidgetID, 1);
        const int16 pdf = TLWGetDropDownSelection(dialog, kLVTRLinkOptionsPDFModeWidgetID) > 0 ? 1 : 0;
        for (WidgetID widget : {kLVTRLinkOptionsInsertTextWidgetID, kLVTRLinkOptionsInsertLinkWidgetID,
                                kLVTRLinkOptionsPDFTemplateWidgetID})
            TLWEnableWidget(dialog, widget, pdf);
    } else {
        // Outside the Catalog mode the three groups are disabled as a whole, whatever the pop-ups
        // show.
        for (WidgetID widget : {kLVTRLinkOptionsKeyGroupWidgetID, kLVTRLinkOptionsOptionGroupWidgetID,
                                kLVTRLinkOptionsPDFGroupWidgetID})
            TLWEnableWidget(dialog, widget, 0);
    }
}

void InsertPopupTextAtSelection(IDialogController* dialog, WidgetID popup, WidgetID text) {
    int32 entry = -1;
    // The index goes in as -1, for the current choice, and is read back afterwards to tell which
    // entry it was.
    PMString inserted = TLWGetDropDownItemText(dialog, popup, entry);
    if (entry <= 0)
        return;
    inserted.Translate();
    if (popup == kLVTRLinkOptionsInsertLinkWidgetID) {
        PMString token("<$", PMString::kNoTranslate);
        token.Append(inserted);
        token.Append(PMString(">", PMString::kNoTranslate));
        inserted = token;
    }
    PMString value = TLWGetWidgetText(dialog, text);
    int32 start = 0;
    int32 end = 0;
    TLWGetEditSelection(dialog, text, start, end);
    const int32 length = value.CharCount();
    // The start is clamped first, as it is the lower bound for the end; the length to remove can
    // then not be negative. In a text of 5 characters a selection from 3 to 9 becomes 3 to 5.
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (end > start)
        value.Remove(start, end - start);
    // Taking out a selection that reached the end leaves the start at the new length, where the
    // text is appended instead of inserted. With "ab.pdf", characters 0 to 2 selected and the link
    // "SKU", the result is "<$SKU>.pdf" with 0 to 6 selected.
    if (start >= value.CharCount()) {
        start = value.CharCount();
        value.Append(inserted);
    } else {
        value.Insert(start, inserted);
    }
    TLWSetWidgetText(dialog, text, value);
    TLWSetEditSelection(dialog, text, start, start + inserted.CharCount());
    // Back at entry 0 the same entry can be picked again, and the observer, which asks for an
    // entry above 0, inserts nothing for this change.
    TLWSelectDropDownItem(dialog, popup, 0, kTrue, 0);
}

bool16 RunVariableLinkOptionsDialog(ExtractionRecordRequest* request, int16* openerFlag) {
    gVariableLinkOptionsRequest = request;
    gVariableLinkOptionsOpenerFlag = openerFlag;
    const bool16 ran =
        RunDialogById(kLVTRVariableLinkOptionsDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
    // The pointers belong to the caller and are dropped once the modal run ends, so no later code
    // reaches a request that is gone.
    gVariableLinkOptionsRequest = nullptr;
    gVariableLinkOptionsOpenerFlag = nullptr;
    return ran;
}
