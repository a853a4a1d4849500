// The variable links dialog (view 257): the links of the current definition, one tab panel per kind.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "portability/TLWTypes.h"

#include <string>

class IDialogController;

constexpr int32 kLVTRVariableLinksDialogRsrcID = 257;
// The dialog is built by its creator from the panels of its panel list, one panel creator each.
constexpr int32 kLVTRVariableLinksPanelListRsrcID = 704;
constexpr int32 kLVTRVariableLinksTextPanelRsrcID = 703;
constexpr int32 kLVTRVariableLinksPicturePanelRsrcID = 706;
constexpr int32 kLVTRVariableLinksArticlePanelRsrcID = 709;
constexpr int32 kLVTRVariableLinksGroupPicturePanelRsrcID = 710;
constexpr int32 kLVTRVariableLinksBarcodePanelRsrcID = 722;
constexpr ClassID kLVTRVariableLinksDialogBoss{0x1B9B13};
constexpr ImplementationID kLVTRVariableLinksDialogCreatorImpl{0x1B9B30};
constexpr ImplementationID kLVTRVariableLinksDlgPanelCreatorImpl{0x1B9B31};
constexpr ImplementationID kLVTRVariableLinksDlgPicturePanelCreatorImpl{0x1B9B32};
constexpr ImplementationID kLVTRVariableLinksDlgArticlePanelCreatorImpl{0x1B9B33};
constexpr ImplementationID kLVTRVariableLinksDlgGroupPicturePanelCreatorImpl{0x1B9B34};
constexpr ImplementationID kLVTRVariableLinksDlgBarcodePanelCreatorImpl{0x1B9B46};
constexpr ImplementationID kLVTRVariableLinksDialogControllerImpl{0x1B9B1B};
constexpr ImplementationID kLVTRVariableLinksDialogObserverImpl{0x1B9B1C};

// The tab panel and its panels, in the order of the panel list.
constexpr WidgetID kVarLinksTabsWidgetID{0x1B9B9B};
constexpr WidgetID kVarLinksTextPanelWidgetID{0x1B9CA2};
constexpr WidgetID kVarLinksPicturePanelWidgetID{0x1B9CC5};
constexpr WidgetID kVarLinksBarcodePanelWidgetID{0x1DB451};
constexpr WidgetID kVarLinksArticlePanelWidgetID{0x1B9CFA};
constexpr WidgetID kVarLinksGroupPicturePanelWidgetID{0x1B9CFB};

// The list of links and its columns.
constexpr WidgetID kVarLinksListWidgetID{0x1B9BA3};
constexpr WidgetID kVarLinksListNameWidgetID{0x1B9BC3};
constexpr WidgetID kVarLinksListDecorationWidgetID{0x1B9CFD};
constexpr WidgetID kVarLinksListIconWidgetID{0x1B9CFC};
constexpr WidgetID kVarLinksDefinitionNameWidgetID{0x1B9BC1};
// What every kind of link has.
constexpr WidgetID kVarLinksFieldLabelWidgetID{0x1B9BA4};
constexpr WidgetID kVarLinksFieldPopupWidgetID{0x1B9BA5};
constexpr WidgetID kVarLinksSQLLabelWidgetID{0x1B9E75};
constexpr WidgetID kVarLinksSQLPopupWidgetID{0x1B9E76};
constexpr WidgetID kVarLinksRequestLabelWidgetID{0x1B9E5B};
constexpr WidgetID kVarLinksRequestPopupWidgetID{0x1B9E5C};
constexpr WidgetID kVarLinksLockedWidgetID{0x1B9BA6};
constexpr WidgetID kVarLinksLockPictureWidgetID{0x1B9BA7};
constexpr WidgetID kVarLinksPrefixOnWidgetID{0x1B9BAA};
constexpr WidgetID kVarLinksPrefixWidgetID{0x1B9BAB};
constexpr WidgetID kVarLinksSuffixOnWidgetID{0x1B9BAC};
constexpr WidgetID kVarLinksSuffixWidgetID{0x1B9BAD};
constexpr WidgetID kVarLinksNoDataWidgetID{0x1B9BB0};
constexpr WidgetID kVarLinksNoDataTextWidgetID{0x1B9BB5};
constexpr WidgetID kVarLinksDeleteWhatWidgetID{0x1B9BBA};
constexpr WidgetID kVarLinksTypeWidgetID{0x1B9BB9};
constexpr WidgetID kVarLinksColorWidgetID{0x1B9EEF};
constexpr WidgetID kVarLinksColorSampleWidgetID{0x1B9EEE};
constexpr WidgetID kVarLinksColorLabelWidgetID{0x1B9EF9};
// The text panel.
constexpr WidgetID kVarLinksImportFilterLabelWidgetID{0x1B9E77};
constexpr WidgetID kVarLinksImportFilterWidgetID{0x1B9E78};
constexpr WidgetID kVarLinksFunctionWidgetID{0x1DB456};
constexpr WidgetID kVarLinksFunctionOptionLabelWidgetID{0x1DB46A};
constexpr WidgetID kVarLinksFunctionOptionWidgetID{0x1DB46B};
// The picture panel.
constexpr WidgetID kVarLinksMissingAssetWidgetID{0x1DB419};
constexpr WidgetID kVarLinksMissingAssetFileWidgetID{0x1DB41A};
constexpr WidgetID kVarLinksMissingAssetChooseWidgetID{0x1DB41B};
constexpr WidgetID kVarLinksPicturePositionWidgetID{0x1B9BBE};
constexpr WidgetID kVarLinksPicturePositionIconWidgetID{0x1B9BBF};
constexpr WidgetID kVarLinksHAlignWidgetID{0x1DB41D};
constexpr WidgetID kVarLinksVAlignWidgetID{0x1DB41F};
constexpr WidgetID kVarLinksBoxActionWidgetID{0x1B9E83};
constexpr WidgetID kVarLinksAddToGroupWidgetID{0x1B9E7E};
constexpr WidgetID kVarLinksImportPositionWidgetID{0x1B9E80};
// The article panel.
constexpr WidgetID kVarLinksArticleFilterWidgetID{0x1B9BA9};
// The barcode panel.
constexpr WidgetID kVarLinksBarcodeFormatWidgetID{0x1DB453};
constexpr WidgetID kVarLinksBarcodeOptionWidgetID{0x1DB454};
constexpr WidgetID kVarLinksBarcodeRatioLabelWidgetID{0x1DB464};
constexpr WidgetID kVarLinksBarcodeRatioWidgetID{0x1DB465};
// The buttons.
constexpr WidgetID kVarLinksApplyToAllWidgetID{0x1B9B9C};
constexpr WidgetID kVarLinksDefaultWidgetID{0x1B9B9D};
constexpr WidgetID kVarLinksOptionsWidgetID{0x1B9B9E};
constexpr WidgetID kVarLinksNewFromCurrentWidgetID{0x1B9B9F};
constexpr WidgetID kVarLinksDeleteWidgetID{0x1B9BA0};
constexpr WidgetID kVarLinksNewWidgetID{0x1B9BA1};

// The no-data and missing-asset entries that show a text of the link's own.
constexpr int16 kVarLinksOwnText = 3;
// The substitute asset file name is kept as a C string: at most this many bytes before its NUL.
constexpr int32 kSubstituteFileNameMaxBytes = kDefinitionPathSize - 1;

// The dialog's process-wide state: the link it edits (its name is the one shown; the opener sets it,
// empty for the first), its changed flag and the opener's flag the changed flag is ORed into on OK and
// on Cancel.
struct VariableLinksDialogState {
    ExtractionRecordRequest request;
    int16 changed;
    int16* openerFlag;
};
extern VariableLinksDialogState gVariableLinksDialog;

// The dialog, modal, on the link of that name (the first for null or empty); the dialog ORs its changed
// flag into *changedFlag (may be null) on OK and on Cancel. The one opener of the dialog.
void RunVariableLinksDialog(ConstStringPtr initialRecord, int16* changedFlag);

// The letters beside a link in the list: "!" for a field the definition lacks (not empty, not the none
// text), "F" for a text function, "P" prefix, "S" suffix, "*" locked, in square brackets; empty when
// none applies.
PMString VarLinkRowDecoration(const RecordDefinition* definition, ConstStringPtr field, bool prefix,
                              bool suffix, bool locked, bool function);

// The substitute asset file name as stored: its UTF-8 bytes, at most kSubstituteFileNameMaxBytes and
// cut at the end of a character, so the stored name always ends in its NUL and in a whole character.
// *cut tells whether bytes were dropped.
std::string SubstituteFileNameBytes(const PMString& name, bool* cut);
// A stored name as shown: up to its NUL, never past the field.
PMString SubstituteFileNameText(const ExtractionRecord& record);

// Reactions of the observer, on the controller of the dialog.
enum class VarLinksChange {
    kPanelSwitched,
    kListSelection,
    kNoData,
    kType,
    kBoxAction,
    kColor,
    kMissingAsset,
    kBarcodeFormat,
    kApplyToAll,
    kDefault,
    kOptions,
    kNew,
    kNewFromCurrent,
    kDelete,
    kChoose,
    kPrefixText,
    kSuffixText,
    kOther,
};
void VarLinksDialogReact(IDialogController* controller, VarLinksChange change, int32 panelIndex);
// The panel's index in the panel list, -1 for none of the dialog's panels.
int32 VarLinksPanelIndex(WidgetID panel);
