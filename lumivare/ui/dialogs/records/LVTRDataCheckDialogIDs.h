// View resources, bosses, implementations and widgets of the data check dialogs: record duplication,
// the record list, the unmapped variable links warning and verify data file.
#pragma once

#include "HostIDs.h"
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"

// Record duplication
// View 315: kLVTRRecordDuplicationDialogRsrcID
constexpr ClassID kLVTRRecordDuplicationDialogBoss{0x1B9B40};
// The boss has the same number as its controller: ClassID and ImplementationID are separate types,
// and the observer takes the number after the controller.
constexpr ImplementationID kLVTRRecordDuplicationDialogControllerImpl{0x1B9B40};
constexpr ImplementationID kLVTRRecordDuplicationDialogObserverImpl{0x1B9B41};
constexpr WidgetID kLVTRDuplicationModeWidgetID{0x1DB43B};
constexpr WidgetID kLVTRDuplicationCopiesWidgetID{0x1DB43C};
constexpr WidgetID kLVTRDuplicationSwitchWidgetID{0x1DB43D};

// Record list
constexpr int32 kLVTRRecordListDialogRsrcID = 322;
constexpr ClassID kLVTRRecordListDialogBoss{0x1B9B49};
// These two follow directly on the 0x1B9B47 and 0x1B9B48 of the unmapped links warning, which
// therefore has no next number free for a third implementation.
constexpr ImplementationID kLVTRRecordListDialogControllerImpl{0x1B9B49};
constexpr ImplementationID kLVTRRecordListDialogObserverImpl{0x1B9B4A};
constexpr WidgetID kLVTRRecordListTextWidgetID{0x1DB467};
constexpr WidgetID kLVTRRecordListCopyWidgetID{0x1DB468};

// Unmapped variable links warning
constexpr int32 kLVTRUnmappedLinksDialogRsrcID = 319;
// A view resource apart from the dialog's own 319, numbered 1000 above it.
constexpr int32 kLVTRUnmappedLinksCellRsrcID = 1319;
constexpr ClassID kLVTRUnmappedLinksDialogBoss{0x1B9B47};
constexpr ImplementationID kLVTRUnmappedLinksDialogControllerImpl{0x1B9B47};
constexpr ImplementationID kLVTRUnmappedLinksDialogObserverImpl{0x1B9B48};
constexpr WidgetID kLVTRUnmappedLinksListWidgetID{0x1DB45D};
// Row, mark and name lie below the list's 0x1DB45D, and not in the order they are declared.
constexpr WidgetID kLVTRUnmappedLinksRowWidgetID{0x1DB459};
constexpr WidgetID kLVTRUnmappedLinksMarkWidgetID{0x1DB457};
constexpr WidgetID kLVTRUnmappedLinksNameWidgetID{0x1DB458};

// Verify data file
constexpr int32 kLVTRVerifyDataFileDialogRsrcID = 311;
constexpr ClassID kLVTRVerifyDataFileDialogBoss{0x1B9E2E};
constexpr ImplementationID kLVTRVerifyDataFileDialogControllerImpl{0x1B9E2E};
constexpr ImplementationID kLVTRVerifyDataFileDialogObserverImpl{0x1B9E2F};
constexpr WidgetID kLVTRVerifySourceNameWidgetID{0x1DB403};
constexpr WidgetID kLVTRVerifyUpdateIndexWidgetID{0x1DB404};
constexpr WidgetID kLVTRVerifySwitchWidgetID{0x1DB407};
// Continues after the record list's 0x1DB468 instead of this dialog's 0x1DB407, so a new widget
// number has to be compared with all groups here.
constexpr WidgetID kLVTRVerifyRecordCountWidgetID{0x1DB469};
