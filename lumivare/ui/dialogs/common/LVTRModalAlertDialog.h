// The four-button modal alert (view 306): a message and buttons 1 to 4. The messages of foundation/
// open it by its view and read the button pressed.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRModalAlertDialogRsrcID = 306;
constexpr ClassID kLVTRModalAlertDialogBoss{0x1B9B26};
constexpr ImplementationID kLVTRModalAlertDialogControllerImpl{0x1B9B26};
constexpr ImplementationID kLVTRModalAlertDialogObserverImpl{0x1B9B27};
constexpr WidgetID kLVTRModalAlertButtonWidgetIDs[4] = {WidgetID(0x1B9CC0), WidgetID(0x1B9CC1),
                                                        WidgetID(0x1B9CC2), WidgetID(0x1B9D16)};
constexpr WidgetID kLVTRModalAlertMessageWidgetID{0x1B9CC3};
