// The sequence page items dialog (view 297) and its grid size dialog (view 298): the settings the
// numbering of page items runs with, edited on a working copy of the preference record that the grid
// size dialog shares, saved on OK of the first.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IActiveContext;
class IDialogController;
struct MergePrefsRecord;

constexpr int32 kLVTRSequencePageItemsDialogRsrcID = 297;
constexpr int32 kLVTRSequenceGridSizeDialogRsrcID = 298;
constexpr ClassID kLVTRSequencePageItemsDialogBoss{0x1B9E15};
constexpr ImplementationID kLVTRSequencePageItemsDialogControllerImpl{0x1B9E15};
constexpr ImplementationID kLVTRSequencePageItemsDialogObserverImpl{0x1B9E16};
constexpr ClassID kLVTRSequenceGridSizeDialogBoss{0x1B9E17};
constexpr ImplementationID kLVTRSequenceGridSizeDialogControllerImpl{0x1B9E17};
constexpr ImplementationID kLVTRSequenceGridSizeDialogObserverImpl{0x1B9E18};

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
constexpr WidgetID kLVTRSequenceGridSizeWidgetID{0x1B9ED8};
constexpr WidgetID kLVTRSequenceGridDefaultWidgetID{0x1B9EDA};

// The first of the eight order pictures; the order pop-up's entry is added.
constexpr int32 kLVTRSequenceOrderPictureRsrcID = 20601;

// Runs the sequence dialog modally on the context's selection and current page; 1 when it was
// confirmed (the settings then saved).
uint8 RunSequencePageItemsDialog(IActiveContext* context);
// Runs the grid size dialog on the sequence dialog's working copy.
void RunSequenceGridSizeDialog(MergePrefsRecord* work);
// The working copy the grid size dialog edits while it runs; null otherwise.
MergePrefsRecord* SequenceGridSizeWorkingCopy();
// 1 when the sequence dialog was last closed with Cancel.
uint8 SequencePageItemsCancelled();

// What the observers hand the controllers: a widget of the dialog changed (a button: it was pressed).
void SequencePageItemsDialogReact(IDialogController* dialog, WidgetID widget);
void SequenceGridSizeDialogReact(IDialogController* dialog, WidgetID widget);
