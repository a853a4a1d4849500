// The page-number warning (view 286) of the chart-tag sort pass, shown when the pages typed are not the
// document's. It works on the opener's strings and cancel flag, set just before it runs.
#pragma once

#include "HostIDs.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRScrivelPgNumWarnDialogRsrcID = 286;
constexpr ImplementationID kLVTRScrivelPgNumWarnDialogControllerImpl{0x1B9E04};
constexpr ImplementationID kLVTRScrivelPgNumWarnDialogObserverImpl{0x1B9E05};
constexpr WidgetID kLVTRScrivelPgNumWarnTypedWidgetID{0x1B9E2E};
constexpr WidgetID kLVTRScrivelPgNumWarnDocumentWidgetID{0x1B9E2F};
constexpr WidgetID kLVTRScrivelPgNumWarnUseTypedWidgetID{0x1B9E2C};

// The warning's opener's words: the pages typed and the document's pages are shown; after OK the
// result (256 bytes) holds the one the user chose, after Cancel nothing, with the cancel flag as above.
struct ScrivelPgNumWarnDialogFields {
    ConstStringPtr typedPages = nullptr;
    ConstStringPtr documentPages = nullptr;
    StringPtr resultPages = nullptr;
    int16* cancel = nullptr;
};
extern ScrivelPgNumWarnDialogFields gScrivelPgNumWarnDialogFields;

// The warning that `pageList` is not the document's pages (`documentPages`, joined by ","): the user
// keeps the list typed or takes the document's, which replaces `pageList`; after a cancel `pageList` is
// empty and *status is set.
void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr documentPages, int16* status);
