// The PDF page dialog (view 312): the page number, crop setting and transparent background of the
// placed-PDF frame remembered by OpenPDFPageDialog, or the removal of those options from the frame.
#pragma once

#include "HostIDs.h"

constexpr ClassID kLVTRPDFPageDialogBoss{0x1B9D2A};
constexpr ImplementationID kLVTRPDFPageDialogControllerImpl{0x1B9D2A};
constexpr ImplementationID kLVTRPDFPageDialogObserverImpl{0x1B9D2B};
constexpr WidgetID kLVTRPDFPageNumberWidgetID{0x1DB40A};
constexpr WidgetID kLVTRPDFPageRemoveWidgetID{0x1DB40B};
constexpr WidgetID kLVTRPDFPageCropWidgetID{0x1DB462};
constexpr WidgetID kLVTRPDFPageTransparentWidgetID{0x1DB463};
