// The progress dialog (view 250): a message and a bar, shown modeless while a long step runs. It opens
// through the progress interface that LVTRInstalledDialogs.h installs.
#pragma once

#include "HostIDs.h"

constexpr int32 kLVTRProgressDialogRsrcID = 250;
constexpr ClassID kLVTRProgressDialogBoss{0x1B9B10};
constexpr ImplementationID kLVTRProgressDialogControllerImpl{0x1B9B10};
constexpr WidgetID kLVTRProgressMessageWidgetID{0x1B9C4E};
constexpr WidgetID kLVTRProgressBarWidgetID{0x1B9C50};
