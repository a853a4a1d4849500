// The assign placeholder dialog (view 265): the modal counterpart of the variable-link palette. It reads
// the link of the selection (text, table cells or page items), shows it, and on OK assigns or replaces
// one link built from its controls; its remove button takes the selection's links off and closes it.
#pragma once

#include "HostIDs.h"
#include "TableTypes.h"
#include "UIDRef.h"
#include "links/LVTRLinkRecord.h"
#include "portability/TLWTypes.h"

// Opened by the actions; ORs 1 into the opener's flag (may be null) when it changed something, so that
// the opener refreshes what shows the links.
void RunAssignPlaceholderDialog(int16* openerFlag);

constexpr int32 kLVTRAssignPhDialogRsrcID = 265;
constexpr ImplementationID kLVTRAssignPhDialogControllerImpl{0x1B9C0E};
constexpr ImplementationID kLVTRAssignPhDialogObserverImpl{0x1B9C0F};
constexpr WidgetID kLVTRAssignPhRemoveWidgetID{0x1B9CC7};
constexpr WidgetID kLVTRAssignPhKeyWidgetID{0x1B9CC9};
constexpr WidgetID kLVTRAssignPhFieldWidgetID{0x1B9CCB};
constexpr WidgetID kLVTRAssignPhUseCriteriaWidgetID{0x1B9CCC};
constexpr WidgetID kLVTRAssignPhCriteriaWidgetID{0x1B9CCD};
constexpr WidgetID kLVTRAssignPhUseStyleWidgetID{0x1B9CCE};
constexpr WidgetID kLVTRAssignPhStyleWidgetID{0x1B9CCF};
constexpr WidgetID kLVTRAssignPhLockWidgetID{0x1B9CD0};
constexpr WidgetID kLVTRAssignPhLockPictureWidgetID{0x1B9CD1};
constexpr WidgetID kLVTRAssignPhAssociateWidgetID{0x1B9CD2};
constexpr WidgetID kLVTRAssignPhDefinitionWidgetID{0x1B9CD4};
constexpr WidgetID kLVTRAssignPhAuxEntryWidgetID{0x1B9CD5};
constexpr WidgetID kLVTRAssignPhMatch1WidgetID{0x1B9CD6};
constexpr WidgetID kLVTRAssignPhAuxKeysWidgetID{0x1B9CD7};
constexpr WidgetID kLVTRAssignPhMatch2WidgetID{0x1B9CD9};
constexpr WidgetID kLVTRAssignPhMatch3WidgetID{0x1B9CDB};

// What the dialog works on, from its opening to its close.
struct AssignPhState {
    int32 kind = 1;   // GetSelectionKind's answer: 1 nothing, 2 text, 3 cells, 5 page items
    dbLinkRec link{}; // status 0 when the selection's link was read
    int32 textStart = -1;
    int32 textLength = -1;
    int32 linkStart = -1; // the range of the link found at the selection; -1 for none
    int32 linkLength = -1;
    GridArea cells;
    UIDList items;
    int16 changed = 0;
    int16* openerFlag = nullptr;

    bool LinkRead() const { return link.status == 0; }
};
extern AssignPhState gAssignPhState;

class IDialogController;
// What the observer runs: the remove button's removal and the dialog's states after each message.
void AssignPhRemoveLinks(IDialogController* dialog);
void AssignPhUpdateStates(IDialogController* dialog);
// The auxiliary-entry pop-up changed to its current index.
void AssignPhAuxEntryChanged(IDialogController* dialog);
// ORs the changed flag into the opener's flag.
void AssignPhTellOpener();
