// The search-and-replace placeholders dialog (view 284): the settings by which the search-and-replace
// pass rewrites the keys, aux keys and record names of every link of a document, kept in the preference
// record's change-keys options.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

// Kept by the controller: 1 when the dialog was last closed without OK (or never ran).
uint8 SearchReplaceDialogWasCancelled();

constexpr int32 kLVTRSearchReplacePhDialogRsrcID = 284;
constexpr ImplementationID kLVTRSearchReplacePhDialogControllerImpl{0x1B9E00};
constexpr ImplementationID kLVTRSearchReplacePhDialogObserverImpl{0x1B9E01};
constexpr WidgetID kLVTRSearchReplaceKeyOnWidgetID{0x1B9E01};
constexpr WidgetID kLVTRSearchReplaceKeyPatternWidgetID{0x1B9E03};
constexpr WidgetID kLVTRSearchReplaceKeyModificationWidgetID{0x1B9E04};
constexpr WidgetID kLVTRSearchReplaceKeyOperandWidgetID{0x1B9E05};
constexpr WidgetID kLVTRSearchReplaceAuxOnWidgetID{0x1B9E06};
constexpr WidgetID kLVTRSearchReplaceAuxPatternWidgetID{0x1B9E08};
constexpr WidgetID kLVTRSearchReplaceAuxModificationWidgetID{0x1B9E09};
constexpr WidgetID kLVTRSearchReplaceAuxOperandWidgetID{0x1B9E0A};
constexpr WidgetID kLVTRSearchReplaceCaseWidgetID{0x1B9E0B};
constexpr WidgetID kLVTRSearchReplaceLinkOnWidgetID{0x1B9E0E};
constexpr WidgetID kLVTRSearchReplaceLinkFromWidgetID{0x1B9E0F};
constexpr WidgetID kLVTRSearchReplaceLinkToWidgetID{0x1B9E10};
constexpr WidgetID kLVTRSearchReplaceCriteriaOnWidgetID{0x1B9E11};
constexpr WidgetID kLVTRSearchReplaceCriteriaFromWidgetID{0x1B9E12};
constexpr WidgetID kLVTRSearchReplaceCriteriaToWidgetID{0x1B9E13};
constexpr WidgetID kLVTRSearchReplaceStyleOnWidgetID{0x1B9E14};
constexpr WidgetID kLVTRSearchReplaceStyleFromWidgetID{0x1B9E15};
constexpr WidgetID kLVTRSearchReplaceStyleToWidgetID{0x1B9E16};
constexpr WidgetID kLVTRSearchReplaceRemoveWidgetID{0x1B9E18};

// Set when the dialog opens and cleared when its OK stores the settings: the pass runs only when it is
// clear after the dialog.
extern uint8 gSearchReplacePending;

class IDialogController;
// The dialog's enabled fields brought in line with its check boxes and drop-downs (its observer's call).
void UpdateSearchReplaceStates(IDialogController* controller);
