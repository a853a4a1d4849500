// The sequence page items dialog (view 297): the settings the numbering of page items runs with, edited
// on a working copy of the preference record that its grid size dialog (LVTRSequenceGridSizeDialog.h)
// shares, saved on OK.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IActiveContext;
class IDialogController;

constexpr int32 kLVTRSequencePageItemsDialogRsrcID = 297;
constexpr ClassID kLVTRSequencePageItemsDialogBoss{0x1B9E15};
constexpr ImplementationID kLVTRSequencePageItemsDialogControllerImpl{0x1B9E15};
constexpr ImplementationID kLVTRSequencePageItemsDialogObserverImpl{0x1B9E16};

constexpr WidgetID kLVTRSequenceOrderWidgetID{0x1B9EC7};
constexpr WidgetID kLVTRSequenceKindWidgetID{0x1B9EC9};
constexpr WidgetID kLVTRSequenceScopeWidgetID{0x1B9ECB};
constexpr WidgetID kLVTRSequenceKeepGroupsWidgetID{0x1B9ECC};
constexpr WidgetID kLVTRSequenceGridButtonWidgetID{0x1B9ECD};
constexpr WidgetID kLVTRSequenceFirstWidgetID{0x1B9ECF};
constexpr WidgetID kLVTRSequenceStepWidgetID{0x1B9ED1};
constexpr WidgetID kLVTRSequenceRestartWidgetID{0x1B9ED2};
constexpr WidgetID kLVTRSequenceProofWidgetID{0x1B9ED3};
constexpr WidgetID kLVTRSequencePictureWidgetID{0x1B9ED4};

// The first of the eight order pictures; the order pop-up's entry is added.
constexpr int32 kLVTRSequenceOrderPictureRsrcID = 20601;

// Runs the sequence dialog modally on the context's selection and current page; 1 when it was
// confirmed (the settings then saved).
uint8 RunSequencePageItemsDialog(IActiveContext* context);
// 1 when the sequence dialog was last closed with Cancel.
uint8 SequencePageItemsCancelled();

// What the observer hands the controller: a widget of the dialog changed (a button: it was pressed).
void SequencePageItemsDialogReact(IDialogController* dialog, WidgetID widget);
