// The copy-fit preferences dialog: six check boxes, each an option byte of the preference block, saved
// with the preference file on OK.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FitPrefs.h"
#include "ui/BrimsetUIID.h"

namespace {
// Both dialog methods reach the preference block through this one mapping, so a box is shown from
// and stored to the same byte. The last return takes whatever matched no test above it: a new
// check box needs its own test, or it would share the byte of the last one.
uint8* OptionOf(WidgetID widget) {
    if (widget == kBrimsetConfirmWidgetID)
        return &gFitPrefs.confirmFitAll;
    if (widget == kBrimsetIgnoreWhiteSpaceWidgetID)
        return &gFitPrefs.ignoreWhiteSpace;
    if (widget == kBrimsetIntercept260WidgetID)
        return &gFitPrefs.interceptAction260;
    if (widget == kBrimsetIntercept261WidgetID)
        return &gFitPrefs.interceptAction261;
    if (widget == kBrimsetIntercept2563WidgetID)
        return &gFitPrefs.interceptAction2563;
    return &gFitPrefs.interceptAction113411;
}

// Both loops walk this list, so a check box left out of it is neither filled when the dialog opens
// nor stored on OK.
constexpr WidgetID kOptions[] = {kBrimsetConfirmWidgetID,       kBrimsetIgnoreWhiteSpaceWidgetID,
                                 kBrimsetIntercept260WidgetID,  kBrimsetIntercept261WidgetID,
                                 kBrimsetIntercept2563WidgetID, kBrimsetIntercept113411WidgetID};

class BrimsetPrefsDlgController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        for (WidgetID widget : kOptions)
            SetTriStateControlData(widget, *OptionOf(widget) ? ITriStateControlData::kSelected
                                                             : ITriStateControlData::kUnselected);
    }

    void ApplyDialogFields(WidgetID) override {
        // A box in any state other than selected is stored as 0.
        for (WidgetID widget : kOptions)
            *OptionOf(widget) = GetTriStateControlData(widget) == ITriStateControlData::kSelected ? 1 : 0;
        // The file is written once, after the loop, so it gets the six new values together.
        SaveFitPrefsFile();
    }
};
} // namespace

REGISTER_IMPLEMENTATION(BrimsetPrefsDlgController, kBrimsetPrefsDlgControllerImpl.Get());
