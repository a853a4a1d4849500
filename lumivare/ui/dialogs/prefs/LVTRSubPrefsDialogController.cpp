/*
 * Runs a preference sub-dialog from a table that binds widgets to bytes of the record. Opening
 * copies the source record into fCopy and shows each field; OK checks the numbers, reads the
 * widgets back into fCopy and passes it to Store, which a dialog may override. The opener's copy
 * is reached through a pointer variable that RunPrefsDialogOver sets before the dialog runs and
 * clears afterwards.
 */
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"

#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

LVTRSubPrefsDialogController::LVTRSubPrefsDialogController(IPMUnknown* boss, const PrefsField* fields,
                                                           size_t fieldCount, MergePrefsRecord** opener,
                                                           Source source)
    : CDialogController(boss), fFields(fields), fFieldCount(fieldCount), fOpener(opener), fSource(source) {
    fCopy = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
    if (!fCopy)
        TLWSysBeep();
}

LVTRSubPrefsDialogController::~LVTRSubPrefsDialogController() {
    TLWDisposePtr(reinterpret_cast<Ptr>(fCopy));
}

// A dialog on the live record is never inert, so there *fOpener may be null and Store then
// receives a null opener.
bool LVTRSubPrefsDialogController::Inert() const {
    return fSource == kFromOpenerCopy && !*fOpener;
}

void LVTRSubPrefsDialogController::InitializeDialogFields() {
    if (Inert())
        return;
    const MergePrefsRecord& source = fSource == kFromOpenerCopy ? **fOpener : gMergePrefs;
    if (fCopy)
        std::memcpy(fCopy, &source, sizeof *fCopy);
    // Without a copy the values at their source are shown, and OK stores nothing.
    const MergePrefsRecord& shown = fCopy ? *fCopy : source;
    for (size_t n = 0; n < fFieldCount; ++n)
        ShowPrefsField(this, shown, fFields[n]);
    AfterShowing();
}

// Stops at the first number field that does not parse and returns its widget; the fields behind it
// are not looked at.
WidgetID LVTRSubPrefsDialogController::ValidateDialogFields() {
    for (size_t n = 0; n < fFieldCount; ++n) {
        int32 value = 0;
        if (fFields[n].kind == PrefsField::kNumber &&
            !ReadDecimal(TLWGetWidgetText(this, fFields[n].widget), &value)) {
            TLWSysBeep();
            return fFields[n].widget;
        }
    }
    return kInvalidWidgetID;
}

void LVTRSubPrefsDialogController::ApplyDialogFields(WidgetID) {
    if (Inert())
        return;
    if (!fCopy) {
        TLWSysBeep();
        *fOpener = nullptr;
        return;
    }
    BeforeReading(*fCopy);
    for (size_t n = 0; n < fFieldCount; ++n)
        ReadPrefsField(this, *fCopy, fFields[n]);
    Store(*fCopy, *fOpener);
    *fOpener = nullptr;
}

void LVTRSubPrefsDialogController::Store(MergePrefsRecord& copy, MergePrefsRecord* opener) {
    if (opener)
        std::memcpy(opener, &copy, sizeof copy);
}

void LVTRSubPrefsDialogController::ClosingDialog() {
    *fOpener = nullptr;
}

// Both ends count: first 20033 and last 20566 copy 534 bytes.
void CopyPrefsBytes(MergePrefsRecord& to, const MergePrefsRecord& from, int32 first, int32 last) {
    std::memcpy(reinterpret_cast<uint8*>(&to) + first, reinterpret_cast<const uint8*>(&from) + first,
                static_cast<size_t>(last - first + 1));
}

// The pointer has to be set before the dialog runs, because InitializeDialogFields reads it.
bool16 RunPrefsDialogOver(int32 view, MergePrefsRecord** opener, MergePrefsRecord* copy) {
    *opener = copy;
    const bool16 ran = RunDialogById(view, kLVTRModalDialogKind, 1, -1, -1, 0);
    *opener = nullptr;
    return ran;
}
