// The PDF place preferences: the default crop-to setting and transparent background of placed PDF
// pages, edited in a copy of the main dialog's working copy and given back to it on OK.
#include "CDialogController.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/prefs/LVTRPDFPlacePrefsDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWidgets.h"
#include "ui/dialogs/prefs/LVTRSubPrefsDialogController.h"
#include "widgets/TLWWidgetHelpers.h"

#include <cstring>

MergePrefsRecord* gPDFPlacePrefsOpenerCopy = nullptr;

namespace {
// The crop value is an int32 filling bytes 19628 to 19631, so the transparent flag at 19632 is the
// very next byte.
constexpr int32 kCropOffset = 19628;
constexpr int32 kTransparentOffset = 19632;

// Edits a private copy, so the opener's record stays as it was until ApplyDialogFields copies
// everything back; leaving without OK just drops the copy.
class LVTRPDFPlacePrefsDialogController : public CDialogController {
public:
    explicit LVTRPDFPlacePrefsDialogController(IPMUnknown* boss) : CDialogController(boss) {
        fCopy = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
        if (!fCopy)
            TLWSysBeep();
    }

    ~LVTRPDFPlacePrefsDialogController() override { TLWDisposePtr(reinterpret_cast<Ptr>(fCopy)); }

    void InitializeDialogFields() override {
        const MergePrefsRecord* caller = gPDFPlacePrefsOpenerCopy;
        if (!caller)
            return;
        if (fCopy)
            std::memcpy(fCopy, caller, sizeof *fCopy);
        // Without a private copy the dialog still shows the opener's values, but ApplyDialogFields
        // then beeps and stores nothing.
        const MergePrefsRecord& prefs = fCopy ? *fCopy : *caller;
        // The drop-down's items are the stored values themselves.
        ShowDropDownValue(this, kLVTRPDFPlacePrefsCropWidgetID, PrefsInt32(prefs, kCropOffset) + 1);
        // SetBox sends no notification, so the enabled state is worked out explicitly once both
        // widgets hold their values.
        SetBox(this, kLVTRPDFPlacePrefsTransparentWidgetID, PrefsByte(prefs, kTransparentOffset) != 0);
        UpdatePDFPlacePrefsStates(this);
    }

    void ApplyDialogFields(WidgetID) override {
        MergePrefsRecord* caller = gPDFPlacePrefsOpenerCopy;
        if (!caller)
            return;
        if (!fCopy) {
            TLWSysBeep();
            gPDFPlacePrefsOpenerCopy = nullptr;
            return;
        }
        const int32 crop = TLWGetDropDownSelection(this, kLVTRPDFPlacePrefsCropWidgetID);
        // With no item selected the index is -1 and the stored crop stays. Otherwise the index is
        // stored as it is: a stored 3 is shown by passing 4, which selects item 3, and reads back
        // as 3.
        if (crop >= 0)
            SetPrefsInt32(*fCopy, kCropOffset, crop);
        SetPrefsByte(*fCopy, kTransparentOffset,
                     IsBoxSelected(this, kLVTRPDFPlacePrefsTransparentWidgetID) ? 1 : 0);
        // The whole record goes back, so anything written to the opener's copy since
        // InitializeDialogFields is overwritten.
        std::memcpy(caller, fCopy, sizeof *fCopy);
        gPDFPlacePrefsOpenerCopy = nullptr;
    }

    void ClosingDialog() override { gPDFPlacePrefsOpenerCopy = nullptr; }

private:
    MergePrefsRecord* fCopy = nullptr;
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPDFPlacePrefsDialogController, kLVTRPDFPlacePrefsDialogControllerImpl.Get());

// Only item 0 disables the box. With nothing selected the index is -1, which leaves it enabled.
// The box keeps its tick either way, and ApplyDialogFields stores it even while disabled.
void UpdatePDFPlacePrefsStates(IDialogController* dialog) {
    TLWEnableWidget(dialog, kLVTRPDFPlacePrefsTransparentWidgetID,
                    TLWGetDropDownSelection(dialog, kLVTRPDFPlacePrefsCropWidgetID) != 0 ? 1 : 0);
}

bool16 RunPDFPlacePrefsDialog(MergePrefsRecord* openerCopy) {
    return RunPrefsDialogOver(kLVTRPDFPlacePrefsDialogRsrcID, &gPDFPlacePrefsOpenerCopy, openerCopy);
}
