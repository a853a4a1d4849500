// The two dialogs of the chart-tag sort pass: the setup dialog (view 285), which asks for the effort
// code and the pages, and the page-number warning (view 286), shown when the pages typed are not the
// document's. Each works on the opener's strings and cancel flag, set just before it runs.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRScrivelSetupDialogRsrcID = 285;
constexpr ImplementationID kLVTRScrivelSetupDialogControllerImpl{0x1B9E02};
constexpr ImplementationID kLVTRScrivelSetupDialogObserverImpl{0x1B9E03};
constexpr WidgetID kLVTRScrivelSetupEffortCodeWidgetID{0x1B9E20};
constexpr WidgetID kLVTRScrivelSetupPagesWidgetID{0x1B9E22};

constexpr int32 kLVTRScrivelPgNumWarnDialogRsrcID = 286;
constexpr ImplementationID kLVTRScrivelPgNumWarnDialogControllerImpl{0x1B9E04};
constexpr ImplementationID kLVTRScrivelPgNumWarnDialogObserverImpl{0x1B9E05};
constexpr WidgetID kLVTRScrivelPgNumWarnTypedWidgetID{0x1B9E2E};
constexpr WidgetID kLVTRScrivelPgNumWarnDocumentWidgetID{0x1B9E2F};
constexpr WidgetID kLVTRScrivelPgNumWarnUseTypedWidgetID{0x1B9E2C};

// The setup dialog's opener's words: both strings (256 bytes) are shown and, after OK, hold the
// fields stripped of leading and trailing white space; the cancel flag is 0 after OK, 1 after Cancel.
struct ScrivelSetupDialogFields {
    StringPtr effortCode = nullptr;
    StringPtr pages = nullptr;
    int16* cancel = nullptr;
};
extern ScrivelSetupDialogFields gScrivelSetupDialogFields;

// The warning's opener's words: the pages typed and the document's pages are shown; after OK the
// result (256 bytes) holds the one the user chose, after Cancel nothing, with the cancel flag as above.
struct ScrivelPgNumWarnDialogFields {
    ConstStringPtr typedPages = nullptr;
    ConstStringPtr documentPages = nullptr;
    StringPtr resultPages = nullptr;
    int16* cancel = nullptr;
};
extern ScrivelPgNumWarnDialogFields gScrivelPgNumWarnDialogFields;
