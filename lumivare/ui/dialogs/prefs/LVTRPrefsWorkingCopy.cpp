/*
 * Moves the whole preference record as raw bytes between the live gMergePrefs and a heap copy the
 * object owns, so edits to the copy stay private until StoreToLive.
 */
#include "ui/dialogs/prefs/LVTRPrefsWorkingCopy.h"

#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"

#include <cstring>

PrefsWorkingCopy::PrefsWorkingCopy() {
    fCopy = reinterpret_cast<MergePrefsRecord*>(TLWNewPtr(sizeof(MergePrefsRecord)));
    if (!fCopy)
        TLWSysBeep();
}

PrefsWorkingCopy::~PrefsWorkingCopy() {
    TLWDisposePtr(reinterpret_cast<Ptr>(fCopy));
}

void PrefsWorkingCopy::TakeLive() {
    if (fCopy)
        std::memcpy(fCopy, &gMergePrefs, sizeof *fCopy);
}

bool PrefsWorkingCopy::StoreToLive() {
    if (!fCopy) {
        TLWSysBeep();
        return false;
    }
    std::memcpy(&gMergePrefs, fCopy, sizeof gMergePrefs);
    // Follows the copying, since it is handed no record.
    SavePrefsFile();
    return true;
}
