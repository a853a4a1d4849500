// The search path dialogs: the current definition's picture search folder (view 274) and the global
// search folders and switches of the preferences (view 276).
#pragma once

#include "portability/TLWTypes.h"

struct DefinitionUpdateRecord;
struct MergePrefsRecord;

constexpr int32 kLVTRPicSearchPathDialogRsrcID = 274;
constexpr int32 kLVTRGlobalSearchPathsDialogRsrcID = 276;
constexpr int32 kLVTRGlobalSearchPathRowRsrcID = 0x1B9DA0;
constexpr ImplementationID kLVTRPicSearchPathDialogControllerImpl{0x1B9D18};
constexpr ImplementationID kLVTRPicSearchPathDialogObserverImpl{0x1B9D19};
constexpr ImplementationID kLVTRGlobalSearchPathsDialogControllerImpl{0x1B9D1C};
constexpr ImplementationID kLVTRGlobalSearchPathsDialogObserverImpl{0x1B9D1D};

constexpr WidgetID kLVTRPicSearchPathChooseWidgetID{0x1B9D8D};
constexpr WidgetID kLVTRPicSearchPathTextWidgetID{0x1B9D90};
constexpr WidgetID kLVTRPicSearchPathSubfoldersWidgetID{0x1B9D91};
constexpr WidgetID kLVTRPicSearchPathDefinitionWidgetID{0x1B9D93};

constexpr WidgetID kLVTRGlobalSearchPathsAddWidgetID{0x1B9DA1};
constexpr WidgetID kLVTRGlobalSearchPathsRemoveWidgetID{0x1B9DA2};
constexpr WidgetID kLVTRGlobalSearchPathsListWidgetID{0x1B9DA3};
constexpr WidgetID kLVTRGlobalSearchPathsSubfoldersWidgetID{0x1B9DA4};
constexpr WidgetID kLVTRGlobalSearchPathsExtraWidgetID{0x1B9DA6};
constexpr WidgetID kLVTRGlobalSearchPathsDocumentFolderWidgetID{0x1B9DA7};
constexpr WidgetID kLVTRGlobalSearchPathsDataFolderWidgetID{0x1B9DA8};
constexpr WidgetID kLVTRGlobalSearchPathCellWidgetID{0x1B9DAA};

constexpr int32 kLVTRGlobalSearchPathSlots = 10;

// The definition editor's working copy: on OK the picture dialog copies its search entry into it.
// Cleared whenever the dialog closes.
extern DefinitionUpdateRecord* gPicSearchPathEditorWorkCopy;
// The preferences dialog's working copy: on OK the global dialog copies its paths and switches into
// it. Cleared on OK.
extern MergePrefsRecord* gGlobalSearchPathsOpenerPrefs;

// The used slots of the global paths: the last non-empty slot's index plus one.
int32 CountGlobalSearchPaths(const MergePrefsRecord& prefs);

bool16 RunPicSearchPathDialog(DefinitionUpdateRecord* editorWorkCopy);
bool16 RunGlobalSearchPathsDialog(MergePrefsRecord* openerPrefs);
