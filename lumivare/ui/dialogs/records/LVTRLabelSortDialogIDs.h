// Boss, implementations and widgets of the label sort dialog (view kLVTRLabelSortDialogRsrcID).
#pragma once

#include "HostIDs.h"

constexpr ClassID kLVTRLabelSortDialogBoss{0x1B9B3E};
constexpr ImplementationID kLVTRLabelSortDialogControllerImpl{0x1B9B3E};
constexpr ImplementationID kLVTRLabelSortDialogObserverImpl{0x1B9B3F};
constexpr WidgetID kLVTRLabelSortColumnsWidgetID{0x1DB42D};
constexpr WidgetID kLVTRLabelSortRowsWidgetID{0x1DB42F};
constexpr WidgetID kLVTRLabelSortStartWidgetID{0x1DB435};
constexpr WidgetID kLVTRLabelSortBlanksWidgetID{0x1DB430};
constexpr WidgetID kLVTRLabelSortReverseWidgetID{0x1DB431};
constexpr WidgetID kLVTRLabelSortDefaultWidgetID{0x1DB436};
// The most columns or rows a stored layout may name; any other count is taken as 1.
constexpr int32 kLabelSortMaxCount = 1000;

class IDialogController;
// The default button: the chosen layout becomes the stored default at once.
void LabelSortStoreDefault(IDialogController* controller);
