// Identifiers of the copy-fit panel, its dialogs and the actions: widgets, views, bosses and
// implementations, all in the plug-in's block from 0xF4B00.
#pragma once

#include "engine/BrimsetID.h"

// Views
constexpr int32 kBrimsetPanelView = 21000;
// CreateBrimsetDialog passes a view number on as the resource number of the dialog to create, so
// these must match the plug-in's resources.
constexpr int32 kBrimsetPrefsDialogView = 21001;
constexpr int32 kBrimsetGetNameDialogView = 21003;

// Panel widgets
constexpr WidgetID kBrimsetPanelWidgetID{kBrimsetPrefix + 0x00};
constexpr WidgetID kBrimsetScopePopupWidgetID{kBrimsetPrefix + 0x03};
constexpr WidgetID kBrimsetSetPopupWidgetID{kBrimsetPrefix + 0x05};
constexpr WidgetID kBrimsetUndoButtonWidgetID{kBrimsetPrefix + 0x06};
constexpr WidgetID kBrimsetPreviousButtonWidgetID{kBrimsetPrefix + 0x07};
constexpr WidgetID kBrimsetNextButtonWidgetID{kBrimsetPrefix + 0x08};
constexpr WidgetID kBrimsetFitButtonWidgetID{kBrimsetPrefix + 0x09};
constexpr WidgetID kBrimsetFirstButtonWidgetID{kBrimsetPrefix + 0x0A};
constexpr WidgetID kBrimsetDetailButtonWidgetID{kBrimsetPrefix + 0x0B};
constexpr WidgetID kBrimsetLoadTagButtonWidgetID{kBrimsetPrefix + 0x15};
constexpr WidgetID kBrimsetUntagButtonWidgetID{kBrimsetPrefix + 0x16};
constexpr WidgetID kBrimsetTagButtonWidgetID{kBrimsetPrefix + 0x17};
constexpr WidgetID kBrimsetModePopupWidgetID{kBrimsetPrefix + 0x54};
constexpr WidgetID kBrimsetStrategyPopupWidgetID{kBrimsetPrefix + 0x56};
constexpr WidgetID kBrimsetStoreButtonWidgetID{kBrimsetPrefix + 0x65};
constexpr WidgetID kBrimsetRenameButtonWidgetID{kBrimsetPrefix + 0x66};
constexpr WidgetID kBrimsetPrefsButtonWidgetID{kBrimsetPrefix + 0x67};

// Row n (1..6) of the methods: its check box, minimum, maximum, step and priority fields.
constexpr WidgetID BrimsetRowWidgetID(int32 row, int32 field) {
    // Each row takes a run of eight identifiers. Row 1's minimum is 0x24 + 0 + 1 = 0x25 and row
    // 6's priority is 0x24 + 40 + 4 = 0x50, so six rows end below the mode pop-up. A seventh row
    // would begin at 0x24 + 48 = 0x54, which is that pop-up's own identifier.
    return WidgetID{static_cast<uint32>(kBrimsetPrefix + 0x24 + 8 * (row - 1) + field)};
}
// Offsets within a row's run of eight. An offset of 8 or more would land on the next row's
// widgets: field 8 of row 1 is row 2's check box.
constexpr int32 kRowEnabled = 0;
constexpr int32 kRowMinimum = 1;
constexpr int32 kRowMaximum = 2;
constexpr int32 kRowStep = 3;
constexpr int32 kRowPriority = 4;

// Preferences dialog check boxes
constexpr WidgetID kBrimsetConfirmWidgetID{kBrimsetPrefix + 0x84};
// The six check boxes are not one unbroken run: the numbers step from 0x85 to 0x88. Code that goes
// over them needs a list of the names, not a loop over numbers.
constexpr WidgetID kBrimsetIgnoreWhiteSpaceWidgetID{kBrimsetPrefix + 0x85};
constexpr WidgetID kBrimsetIntercept260WidgetID{kBrimsetPrefix + 0x88};
constexpr WidgetID kBrimsetIntercept261WidgetID{kBrimsetPrefix + 0x89};
constexpr WidgetID kBrimsetIntercept2563WidgetID{kBrimsetPrefix + 0x8A};
constexpr WidgetID kBrimsetIntercept113411WidgetID{kBrimsetPrefix + 0x8B};
// Set-name dialog text field
constexpr WidgetID kBrimsetSetNameWidgetID{kBrimsetPrefix + 0x79};

// The detail button's icons
constexpr int32 kBrimsetDetailIconLevel0 = 259;
constexpr int32 kBrimsetDetailIconOther = 260;

// Interfaces
constexpr PMIID IID_IBRIMSETACTIONFILTERDATA{kBrimsetPrefix + 0x02};
// The selection observer attaches and detaches under this identifier, so both must use the same
// one for a subject to find the attachment again.
constexpr PMIID IID_IBRIMSETSELECTIONOBSERVER{kBrimsetPrefix + 0x09};

// Bosses
constexpr ClassID kBrimsetActionComponentBoss{kBrimsetPrefix + 0x00};
// Numbers repeat between the kinds of identifier: this boss and the detail controller's
// implementation both use 0x30. They are told apart by type, so a new number has to be free only
// among identifiers of its own kind.
constexpr ClassID kBrimsetPanelBoss{kBrimsetPrefix + 0x30};
constexpr ClassID kBrimsetPrefsDialogBoss{kBrimsetPrefix + 0x31};
constexpr ClassID kBrimsetGetNameDialogBoss{kBrimsetPrefix + 0x32};
constexpr ClassID kBrimsetActionFilterBoss{kBrimsetPrefix + 0x33};

// Implementations
constexpr ImplementationID kBrimsetCPDetailControllerImpl{kBrimsetPrefix + 0x30};
constexpr ImplementationID kBrimsetCPObserverImpl{kBrimsetPrefix + 0x31};
constexpr ImplementationID kBrimsetCPSelectionObserverImpl{kBrimsetPrefix + 0x32};
constexpr ImplementationID kBrimsetPrefsDlgControllerImpl{kBrimsetPrefix + 0x33};
constexpr ImplementationID kBrimsetGetNameDlgControllerImpl{kBrimsetPrefix + 0x34};
constexpr ImplementationID kBrimsetActionFilterImpl{kBrimsetPrefix + 0x35};
constexpr ImplementationID kBrimsetActionFilterDataPersistImpl{kBrimsetPrefix + 0x36};
constexpr ImplementationID kBrimsetActionComponentImpl{kBrimsetPrefix + 0x37};

// About
constexpr ActionID kBrimsetAboutActionID{kBrimsetPrefix + 0x00};
