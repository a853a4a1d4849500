// View resources, bosses, implementations and widgets of the small dialogs: the progress dialog, the
// get-name dialog and the four-button modal alert.
#pragma once

#include "HostIDs.h"

// Progress dialog
constexpr int32 kLVTRProgressDialogRsrcID = 250;
constexpr ClassID kLVTRProgressDialogBoss{0x1B9B10};
constexpr ImplementationID kLVTRProgressDialogControllerImpl{0x1B9B10};
constexpr WidgetID kLVTRProgressMessageWidgetID{0x1B9C4E};
constexpr WidgetID kLVTRProgressBarWidgetID{0x1B9C50};

// Get-name dialog
constexpr int32 kLVTRGetNameDialogRsrcID = 253;
constexpr ClassID kLVTRGetNameDialogBoss{0x1B9B15};
constexpr ImplementationID kLVTRGetNameDialogControllerImpl{0x1B9B15};
constexpr ImplementationID kLVTRGetNameDialogObserverImpl{0x1B9B16};
constexpr WidgetID kLVTRGetNameTitleWidgetID{0x1B9B66};
constexpr WidgetID kLVTRGetNameTextWidgetID{0x1B9B67};

// Modal alert: a message and buttons 1 to 4
constexpr int32 kLVTRModalAlertDialogRsrcID = 306;
constexpr ClassID kLVTRModalAlertDialogBoss{0x1B9B26};
constexpr ImplementationID kLVTRModalAlertDialogControllerImpl{0x1B9B26};
constexpr ImplementationID kLVTRModalAlertDialogObserverImpl{0x1B9B27};
constexpr WidgetID kLVTRModalAlertButtonWidgetIDs[4] = {WidgetID(0x1B9CC0), WidgetID(0x1B9CC1),
                                                        WidgetID(0x1B9CC2), WidgetID(0x1B9D16)};
constexpr WidgetID kLVTRModalAlertMessageWidgetID{0x1B9CC3};
