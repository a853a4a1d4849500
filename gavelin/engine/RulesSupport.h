// Small helpers the rules plug-in shares: where its preferences live and alerts by kind.
#pragma once

#include "portability/TLWTypes.h"

// Alert kinds: one "OK" button; "Yes" and "No"; "Yes", "No" and "Cancel".
constexpr int16 kAlertKindOK = 20778;

// Settles whether the preferences live in the application folder or the roaming folder.
int16 SettlePrefsRoot();
// A modal alert with the buttons of `kind`; the number of the button chosen, 0 for an unknown kind.
int16 ShowAlertByKind(ConstStringPtr message, int16 kind);
