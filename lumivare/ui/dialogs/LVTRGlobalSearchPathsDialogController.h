// The global search paths dialog's controller: a copy of the whole preference record that the rows
// and switches are written into on OK, then over the live preferences.
#pragma once

#include "CDialogController.h"
#include "foundation/MergePrefsRecord.h"

#include <memory>

class LVTRGlobalSearchPathsDialogController : public CDialogController {
public:
    explicit LVTRGlobalSearchPathsDialogController(IPMUnknown* boss);
    ~LVTRGlobalSearchPathsDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;

    void AddFolder();
    void RemoveFolder();
    void UpdateButtonStates();

private:
    std::unique_ptr<MergePrefsRecord> fPrefsCopy;
};
