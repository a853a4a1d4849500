// The record definitions list dialog (view 252): choosing the current definition, creating,
// duplicating, renaming and deleting definitions, importing and exporting them, and opening the
// current definition's data, with the state of its data source.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kLVTRDefinitionsListDialogRsrcID = 252;
constexpr ImplementationID kLVTRDbDefsDialogControllerImpl{0x1B9B13};
constexpr ImplementationID kLVTRDbDefsDialogObserverImpl{0x1B9B14};
constexpr WidgetID kLVTRDbDefsDuplicateWidgetID{0x1B9B56};
constexpr WidgetID kLVTRDbDefsDeleteWidgetID{0x1B9B57};
constexpr WidgetID kLVTRDbDefsNewWidgetID{0x1B9B58};
constexpr WidgetID kLVTRDbDefsRenameWidgetID{0x1B9B59};
constexpr WidgetID kLVTRDbDefsEditWidgetID{0x1B9B5A};
constexpr WidgetID kLVTRDbDefsSetupWidgetID{0x1B9B5B};
constexpr WidgetID kLVTRDbDefsOpenDataWidgetID{0x1B9B5C};
constexpr WidgetID kLVTRDbDefsImportWidgetID{0x1B9B5D};
constexpr WidgetID kLVTRDbDefsExportWidgetID{0x1B9B5E};
constexpr WidgetID kLVTRDbDefsNamesWidgetID{0x1B9B60};
constexpr WidgetID kLVTRDbDefsKindWidgetID{0x1B9B62};
constexpr WidgetID kLVTRDbDefsSyncWidgetID{0x1B9B63};
constexpr WidgetID kLVTRDbDefsSourceWidgetID{0x1B9B64};

// The opener's flag: the dialog ORs its changed flag into it when it closes.
extern int16* gDbDefsOpenerFlag;

bool16 RunDefinitionsListDialog(int16* openerFlag);

// Writes the current definition's name into the front document's link record, with an alert when that
// fails; nothing without a front document.
void RewriteFrontDocumentDefinitionLink();
