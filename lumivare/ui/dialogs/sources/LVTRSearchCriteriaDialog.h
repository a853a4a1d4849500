// The search criteria dialog (view 259): the current definition's search criteria records, listed by
// name, the shown record's prefix, suffix, field searches and remote fragments, and the buttons that
// store, copy, delete and create records. Every record change is stored at once.
#pragma once

#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRSearchCriteriaDialogRsrcID = 259;
// The row cell the list's rows are built from.
constexpr int32 kLVTRSearchCriteriaRowRsrcID = 0x1B9BC4;
constexpr ImplementationID kLVTRSearchCriteriaDialogControllerImpl{0x1B9B1D};
constexpr ImplementationID kLVTRSearchCriteriaDialogObserverImpl{0x1B9B1E};

constexpr WidgetID kLVTRCriteriaNameCellWidgetID{0x1B9BC3};
constexpr WidgetID kLVTRCriteriaStoreWidgetID{0x1B9BC5};
constexpr WidgetID kLVTRCriteriaStoreAsWidgetID{0x1B9BC6};
constexpr WidgetID kLVTRCriteriaDeleteWidgetID{0x1B9BC7};
constexpr WidgetID kLVTRCriteriaNewWidgetID{0x1B9BC8};
constexpr WidgetID kLVTRCriteriaListWidgetID{0x1B9BCA};
constexpr WidgetID kLVTRCriteriaPrefixOnWidgetID{0x1B9BCB};
constexpr WidgetID kLVTRCriteriaPrefixWidgetID{0x1B9BCC};
constexpr WidgetID kLVTRCriteriaSuffixOnWidgetID{0x1B9BCD};
constexpr WidgetID kLVTRCriteriaSuffixWidgetID{0x1B9BCE};
constexpr WidgetID kLVTRCriteriaSqlLabelWidgetID{0x1B9BD1};
constexpr WidgetID kLVTRCriteriaSqlWidgetID{0x1B9BD2};
// The three field searches: check box, field drop-down and search string, four IDs apart.
constexpr WidgetID kLVTRCriteriaSearchOnWidgetIDs[] = {WidgetID{0x1B9BD3}, WidgetID{0x1B9BD7},
                                                       WidgetID{0x1B9BDB}};
constexpr WidgetID kLVTRCriteriaSearchFieldWidgetIDs[] = {WidgetID{0x1B9BD4}, WidgetID{0x1B9BD8},
                                                          WidgetID{0x1B9BDC}};
constexpr WidgetID kLVTRCriteriaSearchStringWidgetIDs[] = {WidgetID{0x1B9BD6}, WidgetID{0x1B9BDA},
                                                           WidgetID{0x1B9BDE}};
constexpr WidgetID kLVTRCriteriaContextWidgetID{0x1B9BE0};
constexpr WidgetID kLVTRCriteriaCaseWidgetID{0x1B9BE1};
constexpr WidgetID kLVTRCriteriaDefinitionWidgetID{0x1B9BE3};
constexpr WidgetID kLVTRCriteriaReqLabelWidgetID{0x1B9D43};
constexpr WidgetID kLVTRCriteriaReqWidgetID{0x1B9D44};

// The request the dialog works through: the lookup name, the record shown, the command and its result.
extern SearchCriteriaRequest gCriteriaRequest;
// Set when a record was created, copied or deleted; ORed into the opener's flag when the dialog closes.
extern int16 gCriteriaDialogChanged;

// Opens the dialog modally on the current definition, showing `preselect` (null or empty: the first
// record); `openerFlag` (may be null) receives the changed flag.
bool16 RunSearchCriteriaDialog(ConstStringPtr preselect, int16* openerFlag);

// What the dialog's observer hands its controller.
enum class CriteriaDialogEventKind { kListSelection, kButton, kCheckBox };
class IDialogController;
void CriteriaDialogEvent(IDialogController* controller, CriteriaDialogEventKind kind, WidgetID widget);
