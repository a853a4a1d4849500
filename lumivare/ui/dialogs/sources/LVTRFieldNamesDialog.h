// The field names dialog (view 255): the names of the current definition's data columns, one list row
// per column position, and the button that turns them into the definition's variable links.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

constexpr int32 kLVTRFieldNamesDialogRsrcID = 255;
// The row cell the list's rows are built from.
constexpr int32 kLVTRFieldNamesRowRsrcID = 0x1B9E5F;
constexpr ImplementationID kLVTRFieldNamesDialogControllerImpl{0x1B9B19};
constexpr ImplementationID kLVTRFieldNamesDialogObserverImpl{0x1B9B1A};
constexpr WidgetID kLVTRFieldNamesClearWidgetID{0x1B9E60};
constexpr WidgetID kLVTRFieldNamesAddWidgetID{0x1B9E61};
constexpr WidgetID kLVTRFieldNamesDeleteWidgetID{0x1B9E62};
constexpr WidgetID kLVTRFieldNamesInsertWidgetID{0x1B9E63};
constexpr WidgetID kLVTRFieldNamesNameWidgetID{0x1B9E64};
constexpr WidgetID kLVTRFieldNamesMakeLinksWidgetID{0x1B9E65};
constexpr WidgetID kLVTRFieldNamesLettersWidgetID{0x1B9E66};
constexpr WidgetID kLVTRFieldNamesCountWidgetID{0x1B9E6A};
constexpr WidgetID kLVTRFieldNamesListWidgetID{0x1B9E6B};
constexpr WidgetID kLVTRFieldNamesDefinitionWidgetID{0x1B9E6D};
constexpr WidgetID kLVTRFieldNamesLabelWidgetID{0x1B9E70};
constexpr WidgetID kLVTRFieldNamesNameCellWidgetID{0x1B9E71};

// The flag of whoever opens the dialog: links made in it are ORed in on OK and on Cancel.
extern int16* gFieldNamesOpenerFlag;
// Set when the dialog stored a new field table: on OK after row edits, and when it made variable links
// (which store the rows at once, so a Cancel after them keeps it set). Cleared when the dialog opens.
extern int16 gFieldNamesChanged;

// The label of row `row` (from 0): "1", "2"… or, with `letters`, A…Z, AA…ZZ, AAA… as data columns
// are lettered.
PMString FieldRowLabel(int32 row, bool letters);

// Opens the dialog modally for the current definition; `openerFlag` (may be null) as above.
bool16 RunFieldNamesDialog(int16* openerFlag);
