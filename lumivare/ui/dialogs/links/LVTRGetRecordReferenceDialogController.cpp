// The get record reference dialog's controller and observer: the current record is offered first, and
// only OK leaves a choice.
#include "CDialogController.h"
#include "CDialogObserver.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRGetRecordReferenceDialog.h"
#include "widgets/TLWWidgetHelpers.h"

// Starts as the current record with outcome -1, so it reads as cancelled until an OK has been
// applied.
RecordReferenceResult gRecordReference;

namespace {
class LVTRGetRecordReferenceDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    // Selects the current record at every opening, whatever an earlier run left in
    // gRecordReference.choice.
    void InitializeDialogFields() override {
        TLWSelectDropDownItem(this, kLVTRRecordReferenceWidgetID, kRecordReferenceCurrent, kTrue, 0);
    }

    void ApplyDialogFields(WidgetID) override {
        const int32 item = TLWGetDropDownSelection(this, kLVTRRecordReferenceWidgetID);
        // Anything outside 0 to 2, such as -1 for no selection, becomes 1, the current record, so
        // RecordReferenceTag gets a known choice.
        gRecordReference.choice = static_cast<int16>(
            item >= kRecordReferencePrevious && item <= kRecordReferenceNext ? item
                                                                             : kRecordReferenceCurrent);
        gRecordReference.outcome = 0;
    }

    void UserCancelled() override { gRecordReference.outcome = -1; }
};

class LVTRGetRecordReferenceDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRGetRecordReferenceDialogController,
                        kLVTRGetRecordReferenceDialogControllerImpl.Get());
REGISTER_IMPLEMENTATION(LVTRGetRecordReferenceDialogObserver,
                        kLVTRGetRecordReferenceDialogObserverImpl.Get());

// For a link named "price", choice 0 gives "<$price-->", 1 gives "<$price>" and 2 gives
// "<$price++>". Any other choice adds no suffix and so reads as the current record.
PMString RecordReferenceTag(const PMString& linkName, int16 choice) {
    std::string tag = "<$" + linkName.GetUTF8String();
    if (choice == kRecordReferencePrevious)
        tag += "--";
    else if (choice == kRecordReferenceNext)
        tag += "++";
    tag += ">";
    // Built and read back as UTF-8 to keep names outside ASCII intact, and marked untranslatable
    // because it is data, not a string key.
    return PMString::FromUTF8(tag, PMString::kNoTranslate);
}

bool16 AskRecordReferenceTag(const PMString& linkName, PMString* tag) {
    // Without this reset, the 0 of an earlier OK would pass for an answer when the dialog cannot
    // be shown. The choice needs no reset, since it is read only after an OK has written it.
    gRecordReference.outcome = -1;
    if (!RunDialogById(kLVTRGetRecordReferenceDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0) ||
        gRecordReference.outcome != 0)
        return kFalse;
    // A null tag is allowed: the caller then learns only whether OK was chosen.
    if (tag)
        *tag = RecordReferenceTag(linkName, gRecordReference.choice);
    return kTrue;
}
