// The chart-tag setup dialog (view 285) of the chart-tag sort pass, which asks for the effort code and
// the pages. It works on the opener's strings and cancel flag, set just before it runs.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRScrivelSetupDialogRsrcID = 285;
constexpr ImplementationID kLVTRScrivelSetupDialogControllerImpl{0x1B9E02};
constexpr ImplementationID kLVTRScrivelSetupDialogObserverImpl{0x1B9E03};
constexpr WidgetID kLVTRScrivelSetupEffortCodeWidgetID{0x1B9E20};
constexpr WidgetID kLVTRScrivelSetupPagesWidgetID{0x1B9E22};

// The setup dialog's opener's words: both strings (256 bytes) are shown and, after OK, hold the
// fields stripped of leading and trailing white space; the cancel flag is 0 after OK, 1 after Cancel.
struct ScrivelSetupDialogFields {
    StringPtr effortCode = nullptr;
    StringPtr pages = nullptr;
    int16* cancel = nullptr;
};
extern ScrivelSetupDialogFields gScrivelSetupDialogFields;

// The settings dialog on the working effort code and page list, which the user may edit; *status is 1
// after a cancel and 0 after OK.
void RunChartTagSettingsDialog(int16* status);
