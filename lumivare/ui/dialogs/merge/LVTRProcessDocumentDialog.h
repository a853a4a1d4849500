// The process document dialog (view 263, a tab panel of two panels): what the Catalog mode does with
// the front document (update it, reports, a batch run, a variable-link report), on which pages, with
// which copy-fit set and whether the rules run. It edits a copy of the preference record and saves it
// on OK; its opener (ProcessDocumentFromMenu) reads the saved choice, the page range and the
// cancelled flag (ProcessDocumentDialogWasCancelled).
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

class IDialogController;

// Kept by the controller: 1 when the dialog was last closed with Cancel (or never confirmed).
uint8 ProcessDocumentDialogWasCancelled();

constexpr int32 kLVTRProcessDocDialogRsrcID = 263;
constexpr int32 kLVTRProcessDocDialogPanelListRsrcID = 717;
constexpr int32 kLVTRProcessDocDialogMainPanelRsrcID = 718;
constexpr int32 kLVTRProcessDocDialogOptionsPanelRsrcID = 720;

constexpr ClassID kLVTRProcessDocDialogBoss{0x1B9C04};
constexpr ImplementationID kLVTRProcessDocumentDialogControllerImpl{0x1B9C0A};
constexpr ImplementationID kLVTRProcessDocumentDialogObserverImpl{0x1B9C0B};
constexpr ImplementationID kLVTRProcessDocDialogCreatorImpl{0x1B9B39};
constexpr ImplementationID kLVTRProcessDocDlgMainPanelCreatorImpl{0x1B9B3A};
constexpr ImplementationID kLVTRProcessDocDlgOptionsPanelCreatorImpl{0x1B9B3B};

// The tab panel, the service that names its panels, and its two panels.
constexpr WidgetID kLVTRProcessDocTabsWidgetID{0x1B9C87};
constexpr PluginID kLVTRProcessDocPanelsService{0x1B9B02};
constexpr WidgetID kLVTRProcessDocMainPanelWidgetID{0x1DB40C};
constexpr WidgetID kLVTRProcessDocOptionsPanelWidgetID{0x1DB40D};

constexpr WidgetID kLVTRProcessChoiceWidgetID{0x1DB40F};
constexpr WidgetID kLVTRProcessPagesWidgetID{0x1DB416};
constexpr WidgetID kLVTRProcessFirstPageWidgetID{0x1B9C8D};
constexpr WidgetID kLVTRProcessLastPageWidgetID{0x1B9C8F};
constexpr WidgetID kLVTRProcessClearPagesWidgetID{0x1B9C8B};
constexpr WidgetID kLVTRProcessCopyFitWidgetID{0x1DB411};
constexpr WidgetID kLVTRProcessRulesWidgetID{0x1DB413};
constexpr WidgetID kLVTRProcessDefinitionNameWidgetID{0x1B9C9C};
constexpr WidgetID kLVTRProcessPrefsWidgetID{0x1B9C88};

// The processing choices, as stored and as the choice popup lists them.
constexpr int16 kProcessChoiceUpdate = 0;
constexpr int16 kProcessChoiceReports = 1;
constexpr int16 kProcessChoiceBatch = 2;
constexpr int16 kProcessChoiceLinkReport = 3;

// What the observer hands the controller.
enum class ProcessDocumentChange { kPages, kPageText, kClearPages, kCopyFit, kPreferences, kOther };
void ProcessDocumentDialogReact(IDialogController* dialog, ProcessDocumentChange change);
