// Alerts: the host's message boxes. Headless, each is answered by the UI script.
#pragma once

#include "PMString.h"

class CAlert {
public:
    enum AlertIcon { kNoIcon = 0, kErrorIcon = 1, kWarningIcon = 2, kMessageIcon = 3 };

    // Each returns the number of the button chosen (1 for the single OK button). While alerts are
    // switched off nothing is shown and the default button is answered.
    static int16 ErrorAlert(const PMString& message);
    static int16 WarningAlert(const PMString& message);
    static int16 InformationAlert(const PMString& message);
    // Up to three buttons; an empty title leaves its button out. `defaultButton` is 1..3.
    static int16 ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                            const PMString& button3, int16 defaultButton, int16 icon);

    static bool16 GetShowAlerts();
    static void SetShowAlerts(bool16 show);
};
