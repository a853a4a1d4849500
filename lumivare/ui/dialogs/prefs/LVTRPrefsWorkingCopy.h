// A dialog's working copy of the preference record: allocated with the controller (a beep when it
// cannot be had), filled from the live record when the dialog opens, copied back and saved on OK.
// Without the copy the dialog carries on: it shows the live values and stores nothing.
#pragma once

#include "foundation/prefs/MergePrefsRecord.h"

class PrefsWorkingCopy {
public:
    PrefsWorkingCopy();
    ~PrefsWorkingCopy();
    PrefsWorkingCopy(const PrefsWorkingCopy&) = delete;
    PrefsWorkingCopy& operator=(const PrefsWorkingCopy&) = delete;

    // Null when the copy could not be allocated.
    MergePrefsRecord* Get() const { return fCopy; }
    // The copy, or the live record when there is none.
    MergePrefsRecord& Shown() const { return fCopy ? *fCopy : gMergePrefs; }
    void TakeLive();
    // Copies the copy over the live record and saves the preference file; without a copy only beeps.
    // False then.
    bool StoreToLive();

private:
    MergePrefsRecord* fCopy = nullptr;
};
