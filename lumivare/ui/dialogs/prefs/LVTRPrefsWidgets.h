// The resources, implementations and widgets of the preference dialogs: the main preferences (view
// 251) and the sub-dialogs it opens on its working copy of the preference record: table tagger (260),
// export (266), error (267), output (287) and PDF place (307) preferences, the name preferences (268),
// which no dialog opens, and the search path dialogs (274, 276); with the opener copies and the enable
// rules their controllers and observers share. Each dialog opens through its own LVTR<Name>Dialog.h.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

struct DefinitionUpdateRecord;
struct MergePrefsRecord;

constexpr int32 kLVTRMainPrefsDialogRsrcID = 251;
constexpr int32 kLVTRTableTaggerPrefsDialogRsrcID = 260;
constexpr int32 kLVTRExportPrefsDialogRsrcID = 266;
constexpr int32 kLVTRErrorPrefsDialogRsrcID = 267;
constexpr int32 kLVTRNamePrefsDialogRsrcID = 268;
constexpr int32 kLVTROutputPrefsDialogRsrcID = 287;
constexpr int32 kLVTRPDFPlacePrefsDialogRsrcID = 307;
constexpr int32 kLVTROutputFileTypeRowRsrcID = 0x1B9E41;

constexpr ImplementationID kLVTRMainPrefsDialogControllerImpl{0x1B9B11};
constexpr ImplementationID kLVTRMainPrefsDialogObserverImpl{0x1B9B12};
constexpr ImplementationID kLVTRTableTaggerPrefsDialogControllerImpl{0x1B9C00};
constexpr ImplementationID kLVTRTableTaggerPrefsDialogObserverImpl{0x1B9C01};
constexpr ImplementationID kLVTRExportPrefsDialogControllerImpl{0x1B9C10};
constexpr ImplementationID kLVTRExportPrefsDialogObserverImpl{0x1B9C11};
constexpr ImplementationID kLVTRErrorPrefsDialogControllerImpl{0x1B9D00};
constexpr ImplementationID kLVTRErrorPrefsDialogObserverImpl{0x1B9D01};
constexpr ImplementationID kLVTRNamePrefsDialogControllerImpl{0x1B9D02};
constexpr ImplementationID kLVTRNamePrefsDialogObserverImpl{0x1B9D03};
constexpr ImplementationID kLVTRPDFPlacePrefsDialogControllerImpl{0x1B9D28};
constexpr ImplementationID kLVTRPDFPlacePrefsDialogObserverImpl{0x1B9D29};
constexpr ImplementationID kLVTROutputPrefsDialogControllerImpl{0x1B9E07};
constexpr ImplementationID kLVTROutputPrefsDialogObserverImpl{0x1B9E08};

// Main preferences: the error string sets, the options and the buttons of the sub-dialogs.
constexpr WidgetID kLVTRMainPrefsPanelWidgetID{0x1B9B2E};
constexpr WidgetID kLVTRMainPrefsSetWidgetID{0x1B9B34};
constexpr WidgetID kLVTRMainPrefsSlotBoxWidgetIDs[4] = {WidgetID(0x1B9B35), WidgetID(0x1B9B37),
                                                        WidgetID(0x1B9B39), WidgetID(0x1B9B3B)};
constexpr WidgetID kLVTRMainPrefsSlotTextWidgetIDs[4] = {WidgetID(0x1B9B36), WidgetID(0x1B9B38),
                                                         WidgetID(0x1B9B3A), WidgetID(0x1B9B3C)};
constexpr WidgetID kLVTRMainPrefsEndOfFileTextWidgetID{0x1B9C84};
constexpr WidgetID kLVTRMainPrefsStackPadTextWidgetID{0x1B9C82};
constexpr WidgetID kLVTRMainPrefsNotesCountWidgetID{0x1B9B45};
constexpr WidgetID kLVTRMainPrefsOption3148WidgetID{0x1B9B43};
constexpr WidgetID kLVTRMainPrefsLabel3148WidgetID{0x1B9B42};
constexpr WidgetID kLVTRMainPrefsColourBarsWidgetID{0x1B9B41};
constexpr WidgetID kLVTRMainPrefsTextFramesLabelWidgetID{0x1B9B92};
constexpr WidgetID kLVTRMainPrefsFixedEmbeddedWidgetID{0x1B9BFE};
constexpr WidgetID kLVTRMainPrefsVerifyDataFileWidgetID{0x1B9BF8};
constexpr WidgetID kLVTRMainPrefsPaletteButtonsWidgetID{0x1B9D6C};
constexpr WidgetID kLVTRMainPrefsIncludeMastersWidgetID{0x1B9C9D};
constexpr WidgetID kLVTRMainPrefsTextFramesRadioWidgetIDs[3] = {WidgetID(0x1B9B94), WidgetID(0x1B9B95),
                                                                WidgetID(0x1B9B96)};
constexpr WidgetID kLVTRMainPrefsPromptMissingWidgetID{0x1B9B97};
constexpr WidgetID kLVTRMainPrefsModeLabelWidgetID{0x1B9C53};
constexpr WidgetID kLVTRMainPrefsModeWidgetID{0x1B9C54};
constexpr WidgetID kLVTRMainPrefsTitle1WidgetID{0x1B9B2F};
constexpr WidgetID kLVTRMainPrefsTitle2WidgetID{0x1B9B33};
constexpr WidgetID kLVTRMainPrefsTableTaggerWidgetID{0x1B9B30};
constexpr WidgetID kLVTRMainPrefsExportWidgetID{0x1B9B31};
constexpr WidgetID kLVTRMainPrefsSearchPathsWidgetID{0x1B9BED};
constexpr WidgetID kLVTRMainPrefsErrorPrefsWidgetID{0x1B9BEE};
constexpr WidgetID kLVTRMainPrefsOutputPrefsWidgetID{0x1B9BEF};
constexpr WidgetID kLVTRMainPrefsPDFPlaceWidgetID{0x1B9CFE};
constexpr WidgetID kLVTRMainPrefsRestoreDefaultsWidgetID{0x1B9D15};

// Table tagger preferences.
constexpr WidgetID kLVTRTableTaggerPrefsHiddenWidgetID{0x1B9C01};
constexpr WidgetID kLVTRTableTaggerPrefsColumnsWidgetID{0x1B9C17};

// Output preferences.
constexpr WidgetID kLVTROutputPrefsListWidgetID{0x1B9E3C};
constexpr WidgetID kLVTROutputPrefsMarkColumnWidgetID{0x1B9E42};
constexpr WidgetID kLVTROutputPrefsTypeColumnWidgetID{0x1B9E43};
constexpr WidgetID kLVTROutputPrefsExtensionColumnWidgetID{0x1B9E44};
constexpr WidgetID kLVTROutputPrefsExtensionButtonWidgetID{0x1B9E45};
constexpr WidgetID kLVTROutputPrefsOption8756WidgetID{0x1B9E46};
constexpr WidgetID kLVTROutputPrefsPlacementWidgetID{0x1B9E48};
constexpr WidgetID kLVTROutputPrefsAffixLabelWidgetID{0x1B9E49};
constexpr WidgetID kLVTROutputPrefsAffixWidgetID{0x1B9E4A};
constexpr WidgetID kLVTROutputPrefsAutomaticWidgetID{0x1B9E50};
constexpr WidgetID kLVTROutputPrefsFixedWidgetID{0x1B9E51};
constexpr WidgetID kLVTROutputPrefsChunkWidgetID{0x1B9E52};
constexpr WidgetID kLVTROutputPrefsOption8773WidgetID{0x1B9E54};
constexpr WidgetID kLVTROutputPrefsOption8772WidgetID{0x1B9E57};
constexpr WidgetID kLVTROutputPrefsControlBoxesWidgetID{0x1B9E58};
constexpr WidgetID kLVTROutputPrefsOption8778WidgetID{0x1B9E59};
constexpr WidgetID kLVTROutputPrefsCopyFontsWidgetID{0x1B9E5A};

// PDF place preferences.
constexpr WidgetID kLVTRPDFPlacePrefsCropWidgetID{0x1B9D0D};
constexpr WidgetID kLVTRPDFPlacePrefsTransparentWidgetID{0x1B9D0E};

// The working copy of the main dialog, handed to the sub-dialog it runs; each sub-dialog forgets it when
// it closes (or, for the table tagger and export dialogs, after OK).
extern MergePrefsRecord* gTableTaggerPrefsOpenerCopy;
extern MergePrefsRecord* gExportPrefsOpenerCopy;
extern MergePrefsRecord* gErrorPrefsOpenerCopy;
extern MergePrefsRecord* gNamePrefsOpenerCopy;
extern MergePrefsRecord* gOutputPrefsOpenerCopy;
extern MergePrefsRecord* gPDFPlacePrefsOpenerCopy;

// The search path dialogs: the current definition's picture search folder and the global search
// folders and switches of the preferences.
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

class IDialogController;
// The export dialog's enable rules: every widget is enabled.
void EnableExportWidgets(IDialogController* dialog);
// The PDF place dialog's enabled state: the transparent box only while a crop other than item 0 is chosen.
void UpdatePDFPlacePrefsStates(IDialogController* dialog);
