// The controller both numbering dialogs are made of: the settings of `Widgets` shown from and stored
// into a working copy of the preference record, checked by `Validate`, and the dialog's cancelled flag.
#pragma once

#include "CDialogController.h"
#include "ui/dialogs/numbering/LVTRNumberingFields.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"

template <const NumberingWidgets& Widgets, WidgetID (*Validate)(const IDialogController*), uint8* Cancelled>
class LVTRNumberingDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        fWork.TakeLive();
        ShowNumberingFields(this, Widgets, fWork.Shown());
    }
    WidgetID ValidateDialogFields() override { return Validate(this); }
    void ApplyDialogFields(WidgetID) override {
        if (fWork.Get())
            ReadNumberingFields(this, Widgets, *fWork.Get());
        fWork.StoreToLive();
        *Cancelled = 0;
    }
    void UserCancelled() override { *Cancelled = 1; }

private:
    PrefsWorkingCopy fWork;
};
