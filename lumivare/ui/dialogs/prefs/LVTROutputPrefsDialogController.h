// The output preferences dialog's controller: extensions of the output file types, the name affix, the
// chunk size of print-stream merges and the output flags, edited in a copy of the main dialog's working
// copy and given back to it on OK.
#pragma once

#include "CDialogController.h"

struct MergePrefsRecord;

class LVTROutputPrefsDialogController : public CDialogController {
public:
    explicit LVTROutputPrefsDialogController(IPMUnknown* boss);
    ~LVTROutputPrefsDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void ClosingDialog() override;

    void UpdateEnabledStates();
    // The automatic size was chosen: the fixed size is brought within 1 to 250.
    void ClampChunkSize();
    void ChangeExtension();

private:
    MergePrefsRecord* fCopy = nullptr;
};
