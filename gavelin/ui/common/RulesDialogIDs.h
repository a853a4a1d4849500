// The identifiers of the rules dialogs: views, classes, implementations and widgets.
#pragma once

#include "HostIDs.h"
#include "engine/GavelinID.h"

// The dialog numbers are plain view resource numbers, not ids built from the prefix.
// OpenRulesBuilderDialog passes 250 to RunRulesDialog and RunGetNameDialog passes 253, so a number
// changed here has to change in the view resource as well.
constexpr int32 kRulesBuilderDialogRsrcID = 250;
constexpr int32 kRulesGetNameDialogRsrcID = 253;
constexpr int32 kRulesViewRuleDialogRsrcID = 254;
constexpr int32 kRulesTestRuleDialogRsrcID = 257;
constexpr int32 kRulesConditionEditorDialogRsrcID = 710;
// The cells the two lists of the builder build their rows from.
constexpr int32 kRulesBuilderRuleRowRsrcID = 251;
// The builder's two row views are numbered next to their dialog. The row views further down
// instead take the number of the view they belong to with a 1 appended: 255 gives 2551, 730 gives
// 7301 and 258 gives 2581.
constexpr int32 kRulesBuilderConditionRowRsrcID = 252;

// An implementation id is the plug-in's prefix plus an offset, and the offset has to be unique
// only among ids of the same type. 0x0D is therefore also the offset of
// kRulesAddConditionWidgetID, which is a WidgetID. Before adding an id, compare its offset with
// the ids of that type throughout this header and in GavelinID.h, as the offsets do not follow the
// order of declaration.
constexpr ImplementationID kLVTRRulesRulesBuilderDialogObserverImpl{kGavelinPrefix + 0x0D};
constexpr ImplementationID kLVTRRulesRulesBuilderDialogControllerImpl{kGavelinPrefix + 0x0E};
constexpr ImplementationID kLVTRRulesGetNameDialogObserverImpl{kGavelinPrefix + 0x0F};
constexpr ImplementationID kLVTRRulesGetNameDialogControllerImpl{kGavelinPrefix + 0x10};
// REGISTER_IMPLEMENTATION ties this id to the view rule dialog's observer class and the next one
// to its controller. Both classes sit in unnamed namespaces, so other source files cannot name
// them and have to go by these ids.
constexpr ImplementationID kLVTRRulesViewRuleDialogObserverImpl{kGavelinPrefix + 0x11};
constexpr ImplementationID kLVTRRulesViewRuleDialogControllerImpl{kGavelinPrefix + 0x12};
// The offsets skipped before this one are not free: 0x13 to 0x17 belong to the condition editor
// and 0x18 and 0x19 to the value lists dialog. The same holds after 0x1B, where 0x1C to 0x1E and
// 0x26 are taken by the palette and the report dialog.
constexpr ImplementationID kLVTRRulesTestRuleDialogObserverImpl{kGavelinPrefix + 0x1A};
constexpr ImplementationID kLVTRRulesTestRuleDialogControllerImpl{kGavelinPrefix + 0x1B};
constexpr ImplementationID kLVTRListDEHandlerImpl{kGavelinPrefix + 0x27};
constexpr ImplementationID kLVTRListBoxDDSourceImpl{kGavelinPrefix + 0x28};
constexpr ImplementationID kLVTRListBoxDDTargetImpl{kGavelinPrefix + 0x29};

// The rules builder (view 250).
constexpr WidgetID kRulesSetNameWidgetID{kGavelinPrefix + 0x19};
constexpr WidgetID kRulesRuleListWidgetID{kGavelinPrefix + 0x03};
// Rows are built from one row view, so the same cell ids occur in each row. A cell id tells which
// column is meant, never which row; the row has to be known from elsewhere.
constexpr WidgetID kRulesRuleBlankCellWidgetID{kGavelinPrefix + 0x1A};
constexpr WidgetID kRulesRuleNameCellWidgetID{kGavelinPrefix + 0x1B};
constexpr WidgetID kRulesRuleTypeCellWidgetID{kGavelinPrefix + 0x1C};
constexpr WidgetID kRulesRuleNameWidgetID{kGavelinPrefix + 0x21};
constexpr WidgetID kRulesConditionListWidgetID{kGavelinPrefix + 0x0C};
constexpr WidgetID kRulesConditionBlankCellWidgetID{kGavelinPrefix + 0x1D};
constexpr WidgetID kRulesConditionNumberCellWidgetID{kGavelinPrefix + 0x1E};
constexpr WidgetID kRulesConditionTextCellWidgetID{kGavelinPrefix + 0x1F};
// This text widget belongs to the builder itself. The view rule dialog has its own,
// kRulesViewRuleTextWidgetID, and that is the one its controller fills from gRulesViewText.
constexpr WidgetID kRulesViewTextWidgetID{kGavelinPrefix + 0x08};
constexpr WidgetID kRulesShowAllWidgetID{kGavelinPrefix + 0x06};
constexpr WidgetID kRulesIfElseWidgetID{kGavelinPrefix + 0x10};
constexpr WidgetID kRulesEditCriteriaWidgetID{kGavelinPrefix + 0x0A};
constexpr WidgetID kRulesEditActionsWidgetID{kGavelinPrefix + 0x0B};
constexpr WidgetID kRulesAddConditionWidgetID{kGavelinPrefix + 0x0D};
constexpr WidgetID kRulesDuplicateConditionWidgetID{kGavelinPrefix + 0x0E};
constexpr WidgetID kRulesDeleteConditionWidgetID{kGavelinPrefix + 0x0F};
constexpr WidgetID kRulesNewRuleWidgetID{kGavelinPrefix + 0x12};
constexpr WidgetID kRulesRenameRuleWidgetID{kGavelinPrefix + 0x15};
constexpr WidgetID kRulesSaveRuleAsWidgetID{kGavelinPrefix + 0x13};
constexpr WidgetID kRulesDeleteRuleWidgetID{kGavelinPrefix + 0x16};
constexpr WidgetID kRulesSaveWidgetID{kGavelinPrefix + 0x14};
constexpr WidgetID kRulesViewRuleWidgetID{kGavelinPrefix + 0x11};
constexpr WidgetID kRulesTestRuleWidgetID{kGavelinPrefix + 0x17};
// The condition editor's two panels, which its edit buttons open on.
constexpr WidgetID kRulesCriteriaPanelWidgetID{kGavelinPrefix + 0x36};
// The two panel ids stand here among the builder's, but their offsets 0x36 and 0x51 lie inside the
// range the condition editor uses further down. Count them in when looking for a free offset
// there.
constexpr WidgetID kRulesActionsPanelWidgetID{kGavelinPrefix + 0x51};
// The message the conditions list's drop target sends: move condition from, to.
constexpr ClassID kRulesMoveConditionMessage{kGavelinPrefix};

// The rule name dialog (view 253).
constexpr WidgetID kRulesGetNameTextWidgetID{kGavelinPrefix + 0x25};
constexpr WidgetID kRulesGetNameTypeTitleWidgetID{kGavelinPrefix + 0x26};
constexpr WidgetID kRulesGetNameTypeWidgetID{kGavelinPrefix + 0x27};

// The view rule dialog (view 254).
constexpr WidgetID kRulesViewRuleTextWidgetID{kGavelinPrefix + 0x29};
// The dialog's observer attaches to this widget for IID_IBOOLEANCONTROLDATA and copies the text on
// kTrueStateMessage, so the widget has to offer that interface. Attaching and detaching both use
// this id and have to stay a pair.
constexpr WidgetID kRulesViewRuleCopyWidgetID{kGavelinPrefix + 0x2B};

// The test rule dialog (view 257).
constexpr WidgetID kRulesTestNameWidgetID{kGavelinPrefix + 0x7F};
// The test dialog's offsets run from 0x7F to 0x90 with gaps, such as 0x80 and 0x8A. A gap does not
// prove an offset unused, because a view resource can use a number that has no constant here.
constexpr WidgetID kRulesTestTypeWidgetID{kGavelinPrefix + 0x81};
constexpr WidgetID kRulesTestRecordWidgetID{kGavelinPrefix + 0x84};
constexpr WidgetID kRulesTestPreviousWidgetID{kGavelinPrefix + 0x85};
constexpr WidgetID kRulesTestNextWidgetID{kGavelinPrefix + 0x86};
constexpr WidgetID kRulesTestSelectDataWidgetID{kGavelinPrefix + 0x87};
constexpr WidgetID kRulesTestPageWidgetID{kGavelinPrefix + 0x89};
constexpr WidgetID kRulesTestThirdWidgetID{kGavelinPrefix + 0x8B};
constexpr WidgetID kRulesTestAskingWidgetID{kGavelinPrefix + 0x8C};
constexpr WidgetID kRulesTestUseDataWidgetID{kGavelinPrefix + 0x8D};
constexpr WidgetID kRulesTestResultWidgetID{kGavelinPrefix + 0x8E};
constexpr WidgetID kRulesTestActionsWidgetID{kGavelinPrefix + 0x90};

// The value lists dialog (view 255): its default button adds the entry to the list.
constexpr int32 kRulesEditCritListDialogRsrcID = 255;
constexpr int32 kRulesEditCritListRowRsrcID = 2551;
constexpr ImplementationID kLVTRRulesEditCritListDialogControllerImpl{kGavelinPrefix + 0x19};
constexpr ImplementationID kLVTRRulesEditCritListDialogObserverImpl{kGavelinPrefix + 0x18};
constexpr WidgetID kRulesCritListWidgetID{kGavelinPrefix + 0x6B};
constexpr WidgetID kRulesCritListBlankCellWidgetID{kGavelinPrefix + 0x74};
constexpr WidgetID kRulesCritListNumberCellWidgetID{kGavelinPrefix + 0x75};
constexpr WidgetID kRulesCritListValueCellWidgetID{kGavelinPrefix + 0x76};
constexpr WidgetID kRulesCritListEntryWidgetID{kGavelinPrefix + 0x6D};
// The one widget id in this header that is not built from the prefix. Adding an entry is thus the
// host's OK button, and code that handles that button's id in this dialog handles Add. Closing
// needs a button of its own, kRulesCritListDoneWidgetID.
constexpr WidgetID kRulesCritListAddWidgetID = kOKButtonWidgetID;
constexpr WidgetID kRulesCritListFileNameWidgetID{kGavelinPrefix + 0x6E};
constexpr WidgetID kRulesCritListDeleteWidgetID{kGavelinPrefix + 0x6F};
constexpr WidgetID kRulesCritListReplaceWidgetID{kGavelinPrefix + 0x70};
constexpr WidgetID kRulesCritListDoneWidgetID{kGavelinPrefix + 0x71};
constexpr WidgetID kRulesCritListImportWidgetID{kGavelinPrefix + 0x72};
constexpr WidgetID kRulesCritListExportWidgetID{kGavelinPrefix + 0x73};

// The condition editor (view 710): a tab panel of the criteria panel (view 730) and the actions panel
// (view 750), in the order of panel list 700.
constexpr int32 kRulesConditionEditorPanelListRsrcID = 700;
constexpr int32 kRulesCriteriaPanelRsrcID = 730;
constexpr int32 kRulesActionsPanelRsrcID = 750;
constexpr int32 kRulesCriteriaRowRsrcID = 7301;
constexpr int32 kRulesActionRowRsrcID = 7501;
// A ClassID, so it can share 0x14 with the controller's ImplementationID below and with the
// builder's kRulesSaveWidgetID. The shared number links none of them.
constexpr ClassID kLVTRRulesCritActionDialogBoss{kGavelinPrefix + 0x14};
constexpr ClassID kLVTRRulesCritActionDialogCreatorBoss{kGavelinPrefix + 0x15};
constexpr ImplementationID kLVTRRulesCritActionDialogObserverImpl{kGavelinPrefix + 0x13};
constexpr ImplementationID kLVTRRulesCritActionDialogControllerImpl{kGavelinPrefix + 0x14};
constexpr ImplementationID kLVTRRulesCritActionDialogCreatorImpl{kGavelinPrefix + 0x15};
constexpr ImplementationID kLVTRRulesCritPanelCreatorImpl{kGavelinPrefix + 0x16};
constexpr ImplementationID kLVTRRulesActionPanelCreatorImpl{kGavelinPrefix + 0x17};
constexpr WidgetID kRulesEditorTabsWidgetID{kGavelinPrefix + 0x33};
// The editor's widget offsets are split by panel: the criteria panel's lie between 0x34 and 0x50,
// the actions panel's between 0x51 and 0x63, and the tabs widget has 0x33. The two summaries are
// therefore far apart, at 0x34 and 0x63.
constexpr WidgetID kRulesCritSummaryWidgetID{kGavelinPrefix + 0x34};
constexpr WidgetID kRulesActionSummaryWidgetID{kGavelinPrefix + 0x63};
constexpr WidgetID kRulesCritConnectorWidgetID{kGavelinPrefix + 0x39};
constexpr WidgetID kRulesCritSourceWidgetID{kGavelinPrefix + 0x3A};
constexpr WidgetID kRulesCritOperatorWidgetID{kGavelinPrefix + 0x3B};
constexpr WidgetID kRulesCritValueWidgetID{kGavelinPrefix + 0x3C};
constexpr WidgetID kRulesCritCloseWidgetID{kGavelinPrefix + 0x3D};
constexpr WidgetID kRulesCritListBoxWidgetID{kGavelinPrefix + 0x3E};
constexpr WidgetID kRulesCritBlankCellWidgetID{kGavelinPrefix + 0x49};
constexpr WidgetID kRulesCritConnectorCellWidgetID{kGavelinPrefix + 0x4B};
constexpr WidgetID kRulesCritSourceCellWidgetID{kGavelinPrefix + 0x4C};
constexpr WidgetID kRulesCritOperatorCellWidgetID{kGavelinPrefix + 0x4D};
constexpr WidgetID kRulesCritValueCellWidgetID{kGavelinPrefix + 0x4E};
constexpr WidgetID kRulesCritClosingCellWidgetID{kGavelinPrefix + 0x4F};
constexpr WidgetID kRulesCritAddWidgetID{kGavelinPrefix + 0x3F};
constexpr WidgetID kRulesCritDeleteWidgetID{kGavelinPrefix + 0x40};
constexpr WidgetID kRulesCritDuplicateWidgetID{kGavelinPrefix + 0x41};
constexpr WidgetID kRulesCritEditListWidgetID{kGavelinPrefix + 0x42};
constexpr WidgetID kRulesCritDataWidgetID{kGavelinPrefix + 0x50};
constexpr WidgetID kRulesCritAndWidgetID{kGavelinPrefix + 0x45};
constexpr WidgetID kRulesCritOrWidgetID{kGavelinPrefix + 0x46};
constexpr WidgetID kRulesCritParenthesesWidgetID{kGavelinPrefix + 0x47};
constexpr WidgetID kRulesCritCaseWidgetID{kGavelinPrefix + 0x48};
constexpr WidgetID kRulesActionPopupWidgetID{kGavelinPrefix + 0x55};
constexpr WidgetID kRulesActionTextWidgetID{kGavelinPrefix + 0x56};
constexpr WidgetID kRulesActionParameterWidgetID{kGavelinPrefix + 0x57};
constexpr WidgetID kRulesActionListWidgetID{kGavelinPrefix + 0x59};
constexpr WidgetID kRulesActionBlankCellWidgetID{kGavelinPrefix + 0x5D};
constexpr WidgetID kRulesActionLeadCellWidgetID{kGavelinPrefix + 0x5E};
constexpr WidgetID kRulesActionNameCellWidgetID{kGavelinPrefix + 0x5F};
constexpr WidgetID kRulesActionTextCellWidgetID{kGavelinPrefix + 0x60};
constexpr WidgetID kRulesActionAddWidgetID{kGavelinPrefix + 0x5A};
constexpr WidgetID kRulesActionDeleteWidgetID{kGavelinPrefix + 0x5B};
constexpr WidgetID kRulesActionDuplicateWidgetID{kGavelinPrefix + 0x5C};
constexpr WidgetID kRulesActionDataWidgetID{kGavelinPrefix + 0x61};

// The action data dialog (view 256).
constexpr int32 kRulesEditActionDataDialogRsrcID = 256;
// Here the controller has the lower offset and the observer the next one, as in the report dialog.
// The builder, name, view and test dialogs have it the other way round, so one of the pair cannot
// be worked out from the other.
constexpr ImplementationID kLVTRRulesEditActionDataDialogControllerImpl{kGavelinPrefix + 0x2D};
constexpr ImplementationID kLVTRRulesEditActionDataDialogObserverImpl{kGavelinPrefix + 0x2E};
constexpr WidgetID kRulesActionDataLinkWidgetID{kGavelinPrefix + 0xC0};
constexpr WidgetID kRulesActionDataTextWidgetID{kGavelinPrefix + 0xC1};
constexpr WidgetID kRulesActionDataTemplateWidgetID{kGavelinPrefix + 0xC3};
constexpr WidgetID kRulesActionDataFileNameWidgetID{kGavelinPrefix + 0xC5};

// The rules palette: its panel view, the panel's boss and the classes of its widgets. Panel widget
// and refresh button are in GavelinID.h, which the idle task reads.
constexpr int32 kRulesPalettePanelRsrcID = 258;
constexpr int32 kRulesPaletteRuleRowRsrcID = 2581;
constexpr ClassID kLVTRRulesPanelBoss{kGavelinPrefix + 0x1C};
// Has the same offset, 0x1C, as the panel's boss above, which is harmless because one is a ClassID
// and the other an ImplementationID. The page observer likewise shares 0x26 with its interface id.
constexpr ImplementationID kLVTRRulesPanelObserverImpl{kGavelinPrefix + 0x1C};
constexpr ImplementationID kLVTRRulesPageObserverImpl{kGavelinPrefix + 0x26};
constexpr ImplementationID kLVTRRulesPanelControlViewImpl{kGavelinPrefix + 0x30};
constexpr ImplementationID kLVTRStaticTextWidgetTipImpl{kGavelinPrefix + 0x35};
// TLWRGBColorSample is registered under this id with REGISTER_PERSISTENT_IMPLEMENTATION, unlike
// the status line's tip above, which uses the plain registration. Keep the two kinds apart when
// adding a widget class.
constexpr ImplementationID kTLWRGBColorSampleImpl{kGavelinPrefix + 0x2C};
// The page observer's interface on the palette's boss.
constexpr PMIID IID_ILVTRRULESPAGEOBSERVER{kGavelinPrefix + 0x26};
// The palette's widget offsets come in two runs, 0x94 to 0xAB and 0xC6 to 0xCB. Between them lie
// the report dialog's, 0xAC to 0xB9, and the action data dialog's, 0xC0 to 0xC5, so the first run
// cannot simply be continued.
constexpr WidgetID kRulesPaletteBuilderWidgetID{kGavelinPrefix + 0x94};
constexpr WidgetID kRulesPaletteRulePopupWidgetID{kGavelinPrefix + 0x96};
constexpr WidgetID kRulesPaletteKeyTitleWidgetID{kGavelinPrefix + 0x97};
constexpr WidgetID kRulesPaletteKeyFieldWidgetID{kGavelinPrefix + 0x98};
constexpr WidgetID kRulesPaletteTagWidgetID{kGavelinPrefix + 0x99};
constexpr WidgetID kRulesPaletteRemoveWidgetID{kGavelinPrefix + 0x9A};
constexpr WidgetID kRulesPaletteReportWidgetID{kGavelinPrefix + 0x9B};
constexpr WidgetID kRulesPaletteStatusWidgetID{kGavelinPrefix + 0xA0};
constexpr WidgetID kRulesPaletteIndicatorWidgetID{kGavelinPrefix + 0xA2};
constexpr WidgetID kRulesPaletteSecondIndicatorWidgetID{kGavelinPrefix + 0xA3};
constexpr WidgetID kRulesPaletteLogoWidgetID{kGavelinPrefix + 0xA4};
constexpr WidgetID kRulesPaletteDefinitionsWidgetID{kGavelinPrefix + 0xA5};
constexpr WidgetID kRulesPaletteExpandWidgetID{kGavelinPrefix + 0xA6};
constexpr WidgetID kRulesPaletteRuleIconCellWidgetID{kGavelinPrefix + 0xA8};
constexpr WidgetID kRulesPaletteRuleNameCellWidgetID{kGavelinPrefix + 0xA9};
constexpr WidgetID kRulesPaletteRuleListWidgetID{kGavelinPrefix + 0xAB};
constexpr WidgetID kRulesPaletteCriteriaButtonWidgetID{kGavelinPrefix + 0xC6};
constexpr WidgetID kRulesPaletteCriteriaTitleWidgetID{kGavelinPrefix + 0xC7};
constexpr WidgetID kRulesPaletteCriteriaPopupWidgetID{kGavelinPrefix + 0xC8};
constexpr WidgetID kRulesPalettePasteWidgetID{kGavelinPrefix + 0xCB};
// Icons of the palette: the expand button's (collapsed; expanded is the next), the rule list's types,
// and the logos.
constexpr int32 kRulesPaletteExpandIcon = 20727;
// The expanded state of the expand button takes 20727 + 1 = 20728, which no constant names. That
// number is therefore in use, although the list seems to jump from 20727 to 20730.
constexpr int32 kRulesPalettePageRuleIcon = 20730;
constexpr int32 kRulesPaletteBoxRuleIcon = 20731;

// The rules report dialog (view 259).
constexpr int32 kRulesReportDialogRsrcID = 259;
constexpr int32 kRulesReportRowRsrcID = 2591;
constexpr ClassID kLVTRRulesReportDialogBoss{kGavelinPrefix + 0x1E};
constexpr ImplementationID kLVTRRulesReportDialogControllerImpl{kGavelinPrefix + 0x1D};
constexpr ImplementationID kLVTRRulesReportDialogObserverImpl{kGavelinPrefix + 0x1E};
constexpr WidgetID kRulesReportPanelWidgetID{kGavelinPrefix + 0xAC};
// The list's offset, 0xB8, comes after those of its cells, 0xAD to 0xB1, and of the two buttons,
// 0xB2 and 0xB3. No cell id can be counted up from the list's id.
constexpr WidgetID kRulesReportListWidgetID{kGavelinPrefix + 0xB8};
constexpr WidgetID kRulesReportBlankCellWidgetID{kGavelinPrefix + 0xAD};
constexpr WidgetID kRulesReportRuleCellWidgetID{kGavelinPrefix + 0xAE};
constexpr WidgetID kRulesReportKindCellWidgetID{kGavelinPrefix + 0xAF};
constexpr WidgetID kRulesReportPageCellWidgetID{kGavelinPrefix + 0xB0};
constexpr WidgetID kRulesReportStatusCellWidgetID{kGavelinPrefix + 0xB1};
constexpr WidgetID kRulesReportGoToWidgetID{kGavelinPrefix + 0xB2};
constexpr WidgetID kRulesReportRemoveWidgetID{kGavelinPrefix + 0xB3};
constexpr WidgetID kRulesReportLogoWidgetID{kGavelinPrefix + 0xB9};

// The rules frame-tag adornment (boss kLVTRRulesFrameTagAdornmentBoss) and its icon.
constexpr ImplementationID kLVTRRulesFrameTagAdornmentImpl{kGavelinPrefix + 0x2B};
// Icon and view numbers are both plain int32, so the compiler does not notice when one is passed
// for the other. The typed ids above do not mix with them as easily.
constexpr int32 kRulesFrameTagIcon = 20015;
