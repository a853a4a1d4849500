// The change keys dialog (view 275): gives every variable link of the selection (text, table cells or
// page items) a new key and, when asked, proofs the selection at once. Its wording follows the operating
// mode.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

// Opened by the actions; ORs 1 into the opener's flag (may be null) when it changed something, so that
// the opener refreshes what shows the links.
void RunChangeKeysDialog(int16* openerFlag);

constexpr int32 kLVTRChangeKeysDialogRsrcID = 275;
constexpr ImplementationID kLVTRChangeKeysDialogControllerImpl{0x1B9D1A};
constexpr ImplementationID kLVTRChangeKeysDialogObserverImpl{0x1B9D1B};
constexpr WidgetID kLVTRChangeKeysKeyTitleWidgetID{0x1B9D95};
constexpr WidgetID kLVTRChangeKeysKeyWidgetID{0x1B9D96};
constexpr WidgetID kLVTRChangeKeysScopeWidgetID{0x1B9D97};
constexpr WidgetID kLVTRChangeKeysProofWidgetID{0x1B9D98};

// The selection's kind when the dialog opened, as GetSelectionKind answers it (4 is taken as 5).
extern int32 gChangeKeysSelectionKind;
// The opener's flag, set before the dialog runs (may be null): OK ORs 1 into it.
extern int16* gChangeKeysOpenerFlag;

class IDialogController;
// The scope label: what the key change will reach, by the selection's kind.
void SetChangeKeysScopeLabel(IDialogController* dialog);
