// The change keys dialog's controller: the title, key title and proof option by operating mode, the
// scope of the selection, a key of 1 to 64 characters, and the change and optional proof of the
// selection's links.
#include "CDialogController.h"
#include "IActiveContext.h"
#include "IDialog.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TableTypes.h"
#include "UIDRef.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRChangeKeysDialog.h"
#include "widgets/TLWWidgetHelpers.h"

// Set anew each time the dialog's fields are initialised; the key change, the proof and the scope
// label then branch on this stored kind and do not ask for it again.
int32 gChangeKeysSelectionKind = kSelectionKindNone;
// Borrowed from the opener and non-null only while RunChangeKeysDialog is running the dialog.
int16* gChangeKeysOpenerFlag = nullptr;

namespace {
constexpr int16 kKeyTooLongErr = 89;

InterfacePtr<IActiveContext> ActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}

// Asked at each use, so the titles and the proof option follow the operating mode current at that
// moment.
bool Catalog() {
    return gOperatingMode == kOperatingModeCatalog;
}

class LVTRChangeKeysDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // The selection kind has to be stored before the scope label is set, because
    // SetChangeKeysScopeLabel reads it from the global and not from an argument.
    void InitializeDialogFields() override {
        SetChangeKeysDialogTitle();
        InterfacePtr<IActiveContext> context = ActiveContext();
        gChangeKeysSelectionKind = GetSelectionKind(context.get());
        SetTextControlData(kLVTRChangeKeysKeyTitleWidgetID,
                           PMString(Catalog() ? "0x1B9D00kLVChangeKeysKeyFieldTitleKey"
                                              : "0x1B9D00kLVTRChangeKeysKeyFieldTitleKey"));
        SetTextControlData(kLVTRChangeKeysKeyWidgetID, PMString());
        TLWShowWidget(this, kLVTRChangeKeysProofWidgetID, Catalog() ? 0 : 1);
        TLWEnableWidget(this, kLVTRChangeKeysProofWidgetID, Catalog() ? 0 : 1);
        // The box takes 2 for on and 1 for off, while the preference holds 1 and 0: a stored 1
        // shows as 2, a stored 0 as 1.
        TLWSetTriState(this, kLVTRChangeKeysProofWidgetID, gMergePrefs.proofAfterChangingKeys ? 2 : 1);
        SetChangeKeysScopeLabel(this);
    }

    // Returning a widget keeps the dialog open at that field; kInvalidWidgetID lets OK go on to
    // ApplyDialogFields.
    WidgetID ValidateDialogFields() override {
        Str255 key;
        TLWPMStringToPlatformPString(GetTextControlData(kLVTRChangeKeysKeyWidgetID), key, 255);
        // Byte 0 of a Str255 is its length, so this is the test for an empty key.
        if (key[0] == 0) {
            TLWFlashFieldPrompt(this, kLVTRChangeKeysKeyWidgetID,
                                PMString("0x1B9D00kLVTRChangeKeysSelectAKeyTextKey"), PMString());
            return kLVTRChangeKeysKeyWidgetID;
        }
        // The limit itself is still accepted: with a maximum of 64, a key of length 64 passes and
        // one of 65 is refused.
        if (key[0] > kLinkKeyMaxLength) {
            ShowNumberedError(nullptr, kKeyTooLongErr);
            // The range runs far past the end of a usual key, so the whole entry is selected and
            // typing replaces it.
            TLWSetEditSelection(this, kLVTRChangeKeysKeyWidgetID, 0, 0x7FFF);
            return kLVTRChangeKeysKeyWidgetID;
        }
        return kInvalidWidgetID;
    }

    // Finds the selection by its stored kind, changes the keys in it, saves the proof choice and
    // then proofs if that is wanted. One status is handed from call to call, so a failure in
    // finding the selection reaches the change, and a failure of the change reaches the proof.
    void ApplyDialogFields(WidgetID) override {
        Str255 key;
        TLWPMStringToPlatformPString(GetTextControlData(kLVTRChangeKeysKeyWidgetID), key, 255);
        InterfacePtr<IActiveContext> context = ActiveContext();
        // The change starts afresh: an error earlier work left pending (a refused key of the palette that
        // the idle task has not shown yet) must not skip it unseen; the change's own result replaces it.
        LastStatus = noErr;
        OSErr status = noErr;
        // Declared outside the switch because the proof further down works on the same range,
        // cells or items that the key change was given.
        int32 start = -1, length = -1;
        GridArea cells;
        UIDList items;
        switch (gChangeKeysSelectionKind) {
        case kSelectionKindText:
            status = GetTextSelectionRange(context.get(), &start, &length, nullptr, status);
            status = ChangeKeysInTextSelection(context.get(), start, length, 1, key, status);
            break;
        case kSelectionKindCells:
            status = GetSelectedCells(context.get(), &cells, status);
            status = ChangeKeysInTableSelection(context.get(), cells, 1, key, status);
            break;
        case kSelectionKindItemsAlternate:
        case kSelectionKindItems:
            status = GetSelectedFrames(context.get(), &items, 0, status);
            status = ChangeKeysInFrameSelection(context.get(), items, 1, key, status);
            break;
        // With no usable selection nothing is changed and the status stays noErr.
        default:
            break;
        }
        // In catalog mode the box is hidden and disabled, so it is not read and the stored
        // preference keeps its value. Otherwise only state 2 counts as on.
        if (!Catalog())
            gMergePrefs.proofAfterChangingKeys =
                TLWGetTriState(this, kLVTRChangeKeysProofWidgetID) == 2 ? 1 : 0;
        // Saved before the proof and whatever the status, so the user's choice is kept even when
        // changing the keys failed.
        SavePrefsFile();
        if (gMergePrefs.proofAfterChangingKeys) {
            switch (gChangeKeysSelectionKind) {
            case kSelectionKindText:
                status = ProofTextSelection(context.get(), start, length, 1, status);
                break;
            case kSelectionKindCells:
                status = ProofTableSelection(context.get(), cells, 1, status);
                break;
            case kSelectionKindItemsAlternate:
            case kSelectionKindItems:
                status = ProofSelectedFrames(context.get(), items, 1, status);
                break;
            default:
                break;
            }
        }
        // Replaces the noErr set at the start with the result of the whole chain, proof included.
        LastStatus = status;
        // The OR leaves the opener's other bits alone: a flag of 4 becomes 5, and a flag that is
        // already 1 stays 1.
        if (gChangeKeysOpenerFlag)
            *gChangeKeysOpenerFlag |= 1;
    }

    virtual void SetChangeKeysDialogTitle() {
        if (IDialog* dialog = GetDialog()) {
            PMString title(Catalog() ? "0x1B9D00kLVChangeKeysDialogTitleKey"
                                     : "0x1B9D00kLVTRChangeKeysDialogTitleKey");
            title.Translate();
            dialog->SetTitle(title);
        }
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRChangeKeysDialogController, kLVTRChangeKeysDialogControllerImpl.Get());

// Runs at initialisation and again on each update the observer receives. The frame wording is the
// fallback, so both item kinds, and a selection of no known kind, get it.
void SetChangeKeysScopeLabel(IDialogController* dialog) {
    const char* key = "0x1B9D00kLVTRChangeKeysScopeFrameSelectionKey";
    if (gChangeKeysSelectionKind == kSelectionKindText)
        key = "0x1B9D00kLVTRChangeKeysScopeTextSelectionKey";
    else if (gChangeKeysSelectionKind == kSelectionKindCells)
        key = "0x1B9D00kLVTRChangeKeysScopeTableSelectionKey";
    TLWSetWidgetText(dialog, kLVTRChangeKeysScopeWidgetID, PMString(key));
}

// The pointer is set before the dialog runs, since OK writes through it, and cleared afterwards so
// that no pointer to the opener's variable outlives the call. Cancel does not reach
// ApplyDialogFields and so leaves the flag as it was.
void RunChangeKeysDialog(int16* openerFlag) {
    gChangeKeysOpenerFlag = openerFlag;
    RunDialogById(kLVTRChangeKeysDialogRsrcID, kLVTRModalDialogKind, 0, -1, -1, 0);
    gChangeKeysOpenerFlag = nullptr;
}
