// The global search paths dialog's controller: a copy of the whole preference record that the rows
// and switches are written into on OK, then over the live preferences.
#pragma once

#include "CDialogController.h"
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"

class LVTRGlobalSearchPathsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;

    void AddFolder();
    void RemoveFolder();
    void UpdateButtonStates();

private:
    PrefsWorkingCopy fWork;
};
