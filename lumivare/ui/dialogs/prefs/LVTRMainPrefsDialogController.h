// The main preferences dialog's controller: a working copy of the whole preference record that the
// widgets and the sub-dialogs edit, written over the live record and the preference file on OK.
#pragma once

#include "CDialogController.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;

class LVTRMainPrefsDialogController : public CDialogController {
public:
    explicit LVTRMainPrefsDialogController(IPMUnknown* boss);
    ~LVTRMainPrefsDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void ClosingDialog() override;

    // The set drop-down changed or an enable box was clicked: the shown set keeps what was typed, then
    // the chosen set is shown.
    void SwitchErrorStringSet();
    void UpdatePromptMissingBox();
    void RunSubDialog(WidgetID button);
    void RestoreDefaults();

private:
    // The copy the widgets show: the working copy, or the live record when it could not be had.
    const MergePrefsRecord& Shown() const;
    void ShowValues();
    void ShowErrorStringSet();
    void ReadErrorStringSet(MergePrefsRecord& prefs) const;
    void UpdateSlotTextStates();
    void ArrangeForMode(int16 mode);
    void RunFollowUps(int16 chosenMode);

    MergePrefsRecord* fWork = nullptr;
    int16 fSetIndex = 0;
    uint8 fFixedEmbeddedAtOpen = 0;
    uint8 fKeyFieldAtOpen = 0;
    uint8 fPaletteButtonsAtOpen = 0;
    int16 fModeAtOpen = 0;
    int16 fChanged = 0;
};
