// View, boss, implementations and widgets of the merge dialog, and the state it leaves for the merge
// that follows it.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

struct MergePrefsRecord;
class IDialogController;

constexpr int32 kLVTRMergeDialogRsrcID = 269;
constexpr ClassID kLVTRMergeDialogBoss{0x1B9D02};
constexpr ImplementationID kLVTRMergeDialogControllerImpl{0x1B9D04};
constexpr ImplementationID kLVTRMergeDialogObserverImpl{0x1B9D05};
// The creator builds the dialog with the panels of its panel list, one panel creator each.
constexpr int32 kLVTRMergeDialogPanelListRsrcID = 712;
constexpr int32 kLVTRMergeDialogMainPanelRsrcID = 713;
constexpr int32 kLVTRMergeDialogOptionsPanelRsrcID = 715;
constexpr ImplementationID kLVTRMergeDialogCreatorImpl{0x1B9B35};
constexpr ImplementationID kLVTRMergeDlgMainPanelCreatorImpl{0x1B9B36};
constexpr ImplementationID kLVTRMergeDlgOptionsPanelCreatorImpl{0x1B9B37};
// The tab panel and its two panels: the records and results, then the options.
constexpr WidgetID kLVTRMergeDialogTabsWidgetID{0x1B9D19};
constexpr WidgetID kLVTRMergeDialogMainPanelWidgetID{0x1B9D17};
constexpr WidgetID kLVTRMergeDialogOptionsPanelWidgetID{0x1B9D18};

constexpr WidgetID kLVTRMergeRangePopupWidgetID{0x1B9D32};
constexpr WidgetID kLVTRMergeRangeTextWidgetID{0x1DB420};
constexpr WidgetID kLVTRMergeRangeActionsWidgetID{0x1DB421};
constexpr WidgetID kLVTRMergeSkipFirstWidgetID{0x1B9D23};
constexpr WidgetID kLVTRMergeStepPopupWidgetID{0x1B9D24};
constexpr WidgetID kLVTRMergeRecordsPerStepWidgetID{0x1B9D25};
constexpr WidgetID kLVTRMergeResultsWidgetID{0x1B9D30};
constexpr WidgetID kLVTRMergeModulesWidgetID{0x1B9D36};
constexpr WidgetID kLVTRMergeRulesWidgetID{0x1B9D38};
constexpr WidgetID kLVTRMergeDefinitionNameWidgetID{0x1B9D3A};
constexpr WidgetID kLVTRMergePreferencesWidgetID{0x1B9D1A};
constexpr WidgetID kLVTRMergeResetWidgetID{0x1B9D31};

// Items of the range popup and the step popup.
constexpr int32 kMergeRangeAllItem = 0;
constexpr int32 kMergeRangeTypedItem = 1;
constexpr int32 kMergeRangeFirstRecentItem = 2;
constexpr int32 kMergeStepRecordsItem = 0;
constexpr int32 kMergeStepCutAndStackItem = 2;
constexpr int32 kMergeStepStackRangeItem = 3;
constexpr int32 kMergeStepLabelSortItem = 5;
// The range actions popup: edit the range, import a range file.
constexpr int32 kMergeRangeEditItem = 0;
constexpr int32 kMergeRangeImportItem = 2;

// What the dialog leaves once it closed: whether it was cancelled, and the change mask (bit 0 once an
// OK applied the fields since the plug-in loaded), ORed into the caller's flag word when one is set.
struct MergeDialogState {
    uint8 cancelled = 0;
    int32 changeMask = 0;
    int32* callerFlags = nullptr;
};
extern MergeDialogState gMergeDialogState;

// The id of the output-device entry named `name` (compared as shown), 0 when none is.
int32 FindOutputDeviceId(const MergePrefsRecord& prefs, const PMString& name);

// Reactions of the observer, on the controller of the dialog.
enum class MergeDialogChange {
    kStep,
    kRange,
    kRangeText,
    kRangeActions,
    kModules,
    kPreferences,
    kReset,
    kOther,
};
void MergeDialogReact(IDialogController* controller, MergeDialogChange change);
