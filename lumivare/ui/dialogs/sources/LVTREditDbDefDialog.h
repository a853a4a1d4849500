// The record definition editor (view 254): the current definition's data access mode, key field,
// delimiters, text qualifier, the remote sources' statements and requests, the translation tables and
// the picture search switch, with buttons that open the dialogs editing its field names, search
// criteria and picture search path.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kLVTREditDbDefDialogRsrcID = 254;
constexpr ImplementationID kLVTREditDbDefDialogControllerImpl{0x1B9B17};
constexpr ImplementationID kLVTREditDbDefDialogObserverImpl{0x1B9B18};

constexpr WidgetID kLVTREditDbDefPicPathWidgetID{0x1B9B69};
constexpr WidgetID kLVTREditDbDefFieldNamesWidgetID{0x1B9B6A};
constexpr WidgetID kLVTREditDbDefPriceStylesWidgetID{0x1B9B6B};
constexpr WidgetID kLVTREditDbDefVarLinksWidgetID{0x1B9B6C};
constexpr WidgetID kLVTREditDbDefCriteriaWidgetID{0x1B9B6D};
constexpr WidgetID kLVTREditDbDefNameWidgetID{0x1B9B6F};
constexpr WidgetID kLVTREditDbDefModeLabelWidgetID{0x1B9B70};
constexpr WidgetID kLVTREditDbDefModeWidgetID{0x1B9B71};
constexpr WidgetID kLVTREditDbDefKeyLabelWidgetID{0x1B9B72};
constexpr WidgetID kLVTREditDbDefKeyFieldWidgetID{0x1B9B73};
constexpr WidgetID kLVTREditDbDefSqlPrologueLabelWidgetID{0x1B9B74};
constexpr WidgetID kLVTREditDbDefSqlPrologueWidgetID{0x1B9B75};
constexpr WidgetID kLVTREditDbDefKeyCaseWidgetID{0x1B9B76};
constexpr WidgetID kLVTREditDbDefSqlEpilogueLabelWidgetID{0x1B9B77};
constexpr WidgetID kLVTREditDbDefSqlEpilogueWidgetID{0x1B9B78};
constexpr WidgetID kLVTREditDbDefDelimiterLabelWidgetID{0x1B9B79};
constexpr WidgetID kLVTREditDbDefDelimiterKindWidgetID{0x1B9B7A};
constexpr WidgetID kLVTREditDbDefDelimiterWidgetID{0x1B9B7B};
constexpr WidgetID kLVTREditDbDefRecordDelimiterLabelWidgetID{0x1B9B7C};
constexpr WidgetID kLVTREditDbDefRecordDelimiterWidgetID{0x1B9B7D};
constexpr WidgetID kLVTREditDbDefQualifierLabelWidgetID{0x1B9B7E};
constexpr WidgetID kLVTREditDbDefQualifierWidgetID{0x1B9B7F};
constexpr WidgetID kLVTREditDbDefImportTableLabelWidgetID{0x1B9B80};
constexpr WidgetID kLVTREditDbDefImportTableWidgetID{0x1B9B81};
constexpr WidgetID kLVTREditDbDefExportTableLabelWidgetID{0x1B9B82};
constexpr WidgetID kLVTREditDbDefExportTableWidgetID{0x1B9B83};
constexpr WidgetID kLVTREditDbDefImportSetLabelWidgetID{0x1B9B84};
constexpr WidgetID kLVTREditDbDefImportSetWidgetID{0x1B9B85};
constexpr WidgetID kLVTREditDbDefExportSetLabelWidgetID{0x1B9B86};
constexpr WidgetID kLVTREditDbDefExportSetWidgetID{0x1B9B87};
constexpr WidgetID kLVTREditDbDefPictureSearchWidgetID{0x1B9B88};
constexpr WidgetID kLVTREditDbDefSqlRowCountLabelWidgetID{0x1B9B89};
constexpr WidgetID kLVTREditDbDefSqlRowCountWidgetID{0x1B9B8A};
constexpr WidgetID kLVTREditDbDefDataTypeWidgetID{0x1B9B9A};
constexpr WidgetID kLVTREditDbDefReqPrologueLabelWidgetID{0x1B9D99};
constexpr WidgetID kLVTREditDbDefReqPrologueWidgetID{0x1B9D9A};
constexpr WidgetID kLVTREditDbDefReqEpilogueLabelWidgetID{0x1B9D9B};
constexpr WidgetID kLVTREditDbDefReqEpilogueWidgetID{0x1B9D9C};
constexpr WidgetID kLVTREditDbDefReqRowCountLabelWidgetID{0x1B9D9D};
constexpr WidgetID kLVTREditDbDefReqRowCountWidgetID{0x1B9D9E};

// The longest translation table name the editor stores, in characters.
constexpr int32 kLVTRTransTableNameMaximum = 100;

// The flag the sub-dialogs set when they stored something of the definition; ORed into the opener's
// flag when the editor closes.
extern int16 gEditorChanged;

// Opens the editor modally on the current definition; `openerFlag` (may be null) receives the changed
// flag.
bool16 RunDefinitionEditorDialog(int16* openerFlag);
