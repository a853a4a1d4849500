// The price style dialog (view 261): the current definition's price styles, listed by name, the shown
// style's three price parts (which digits, radix, underline, special cents, cent kerning, currency
// symbol and its place, size and kerning), and the buttons that store, copy, delete and create styles.
// Every style change is stored at once.
#pragma once

#include "HostIDs.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

class IDialogController;

constexpr int32 kLVTRPriceStyleDialogRsrcID = 261;
// The row cell the list's rows are built from.
constexpr int32 kLVTRPriceStyleRowRsrcID = 0x1B9C1E;
constexpr ClassID kLVTRPriceStyleDialogBoss{0x1B9C06};
constexpr ImplementationID kLVTRPriceStyleDialogControllerImpl{0x1B9C06};
constexpr ImplementationID kLVTRPriceStyleDialogObserverImpl{0x1B9C07};

constexpr WidgetID kLVTRStyleNameCellWidgetID{0x1B9BC3};
constexpr WidgetID kLVTRStyleStoreWidgetID{0x1B9C1F};
constexpr WidgetID kLVTRStyleStoreAsWidgetID{0x1B9C20};
constexpr WidgetID kLVTRStyleDeleteWidgetID{0x1B9C21};
constexpr WidgetID kLVTRStyleNewWidgetID{0x1B9C22};
constexpr WidgetID kLVTRStyleListWidgetID{0x1B9C24};
// The format radio buttons: none, dollars, cents, all.
constexpr WidgetID kLVTRStyleFormatWidgetIDs[] = {WidgetID{0x1B9C26}, WidgetID{0x1B9C27}, WidgetID{0x1B9C28},
                                                  WidgetID{0x1B9C29}};
constexpr WidgetID kLVTRStyleRadixWidgetID{0x1B9C2B};
constexpr WidgetID kLVTRStyleUnderlineWidgetID{0x1B9C2C};
constexpr WidgetID kLVTRStyleKernCentsWidgetID{0x1B9C2E};
constexpr WidgetID kLVTRStyleSpecialCentsOffWidgetID{0x1B9C30};
constexpr WidgetID kLVTRStyleSpecialCentsOnWidgetID{0x1B9C31};
constexpr WidgetID kLVTRStyleSpecialCentsFirstWidgetID{0x1B9C33};
constexpr WidgetID kLVTRStyleSpecialCentsSecondWidgetID{0x1B9C35};
constexpr WidgetID kLVTRStyleCurrencyWidgetID{0x1B9C37};
constexpr WidgetID kLVTRStyleCurrencyTextWidgetID{0x1B9C39};
constexpr WidgetID kLVTRStyleBeforeWidgetID{0x1B9C3A};
constexpr WidgetID kLVTRStyleAfterWidgetID{0x1B9C3B};
constexpr WidgetID kLVTRStyleKernSymbolWidgetID{0x1B9C3D};
constexpr WidgetID kLVTRStyleSuperiorWidgetID{0x1B9C3F};
constexpr WidgetID kLVTRStyleSizedWidgetID{0x1B9C40};
constexpr WidgetID kLVTRStyleSizeFirstWidgetID{0x1B9C42};
constexpr WidgetID kLVTRStyleSizeSecondWidgetID{0x1B9C44};
constexpr WidgetID kLVTRStyleCheckPriceWidgetID{0x1B9C45};
constexpr WidgetID kLVTRStylePartWidgetID{0x1B9C46};
constexpr WidgetID kLVTRStyleDefinitionWidgetID{0x1B9C48};

// The request the dialog works through: the lookup name, the style shown, the command and its result.
extern StyleRecordRequest gStyleRequest;
// The price part shown (0 to 2).
extern int32 gStylePartIndex;
// Set when a style was created, copied or deleted; ORed into the opener's flag when the dialog closes.
extern int16 gStyleDialogChanged;

// Opens the dialog modally on the current definition, showing `preselect` (null or empty: the first
// style); `openerFlag` (may be null) receives the changed flag.
bool16 RunPriceStyleDialog(ConstStringPtr preselect, int16* openerFlag);

// What the dialog's observer hands its controller.
enum class StyleDialogEventKind { kListSelection, kPartSelection, kButton, kOther };
void StyleDialogEvent(IDialogController* controller, StyleDialogEventKind kind, WidgetID widget);
