/*
 * Remembers whether alerts were off on construction, so that destruction undoes only its own
 * change.
 */
#include "widgets/TLWAlertsSwitchedOn.h"

#include "CAlert.h"

AlertsSwitchedOn::AlertsSwitchedOn() : fWereOff(CAlert::GetShowAlerts() ? kFalse : kTrue) {
    if (fWereOff)
        CAlert::SetShowAlerts(kTrue);
}

AlertsSwitchedOn::~AlertsSwitchedOn() {
    if (fWereOff)
        CAlert::SetShowAlerts(kFalse);
}
