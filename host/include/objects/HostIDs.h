// Identifiers of the host's own interfaces, bosses, implementations and services. Numbers that the
// plug-ins name are theirs as given; the rest lie in the host kit's block 0xFE0000.
#pragma once

#include "PMTypes.h"

constexpr PluginID kHostKitPluginID{0xFE0000};

// Interfaces
constexpr PMIID IID_IIMPLEMENTATIONREGISTRY{0x104};
constexpr PMIID IID_ISESSION{0xFE0001};
constexpr PMIID IID_IK2SERVICEPROVIDER{0xFE0002};
constexpr PMIID IID_ISTARTUPSHUTDOWN{0xFE0003};
constexpr PMIID IID_IK2SERVICEREGISTRY{0xFE0004};
constexpr PMIID IID_IBOSSINFO{0xFE0005};
constexpr PMIID IID_IIDLETASKMGR{0xFE0006};
constexpr PMIID IID_IMEMORYSERVICE{0xFA500};
constexpr PMIID IID_IWORKSPACE{0xFE0020};
constexpr PMIID IID_IPDFPLACEPREFS{0x250F};
constexpr PMIID IID_IPMSTREAM{0xFE0030};

// Bosses
constexpr ClassID kSessionBoss{0xFE0001};
constexpr ClassID kSessionWorkspaceBoss{0xFE0020};

// Implementations
constexpr ImplementationID kSessionImpl{0xFE0001};
constexpr ImplementationID kImplementationRegistryImpl{0xFE0002};
constexpr ImplementationID kServiceRegistryImpl{0xFE0003};
constexpr ImplementationID kStartupShutdownProviderImpl{0xFE0004};
constexpr ImplementationID kIdleTaskMgrImpl{0xFE0005};
constexpr ImplementationID kMemoryServiceImpl{0xFE0006};
constexpr ImplementationID kWorkspaceImpl{0xFE0020};
constexpr ImplementationID kPDFPlacePrefsImpl{0xFE0021};

// Services
constexpr ServiceID kStartupShutdownService{0xFE0001};

// The headless user interface: its own IDs lie in 0xFE0100..0xFE01FF.
// Interfaces the plug-ins name
constexpr PMIID IID_ISUBJECT{281};
constexpr PMIID IID_IDIALOGMGR{284};
constexpr PMIID IID_IBOOLEANCONTROLDATA{0x602};
constexpr PMIID IID_ITEXTCONTROLDATA{1539};
constexpr PMIID IID_IPANELCONTROLDATA{1543};
constexpr PMIID IID_ITRISTATECONTROLDATA{1579};
constexpr PMIID IID_ISELECTABLEDIALOGSWITCHER{1580};
constexpr PMIID IID_ITEXTEDITSELECTION{1583};
constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{1590};
constexpr PMIID IID_ISTRINGLISTCONTROLDATA{1591};
constexpr PMIID IID_ITEXTVALUE{1593};
constexpr PMIID IID_IPALETTEUTILS{1666};
constexpr PMIID IID_ILANGUAGESETTING{9625};
constexpr PMIID IID_ILOCALESETTING{11533};
// Interfaces of the host's own
constexpr PMIID IID_ICONTROLVIEW{0xFE0101};
constexpr PMIID IID_IWIDGETPARENT{0xFE0102};
constexpr PMIID IID_IOBSERVER{0xFE0103};
constexpr PMIID IID_IDIALOG{0xFE0104};
constexpr PMIID IID_IDIALOGCONTROLLER{0xFE0105};
constexpr PMIID IID_ILISTBOXCONTROLLER{0xFE0106};
constexpr PMIID IID_IPROGRESSBARCONTROLDATA{0xFE0107};
constexpr PMIID IID_IINTDATA{0xFE0108};
constexpr PMIID IID_IPANELMGR{0xFE0109};

// Changes a subject sends (class IDs); the button press is the number the plug-ins name.
constexpr ClassID kTrueStateMessage{0x768};
constexpr ClassID kFalseStateMessage{0xFE0101};
constexpr ClassID kUnknownStateMessage{0xFE0102};
constexpr ClassID kTextChangeStateMessage{0xFE0103};
constexpr ClassID kPopupChangeStateMessage{0xFE0104};
constexpr ClassID kListSelectionChangedMessage{0xFE0105};
constexpr ClassID kListItemsChangedMessage{0xFE0106};
constexpr ClassID kPanelSwitchedMessage{0xFE0107};
constexpr ClassID kValueChangedMessage{0xFE0108};

// Bosses: the dialog, one per widget kind, and the utilities boss
constexpr ClassID kDialogBoss{0xFE0110};
constexpr ClassID kPanelWidgetBoss{0xFE0111};
constexpr ClassID kStaticTextWidgetBoss{0xFE0112};
constexpr ClassID kEditTextWidgetBoss{0xFE0113};
constexpr ClassID kIntEditWidgetBoss{0xFE0114};
constexpr ClassID kRealEditWidgetBoss{0xFE0115};
constexpr ClassID kCheckBoxWidgetBoss{0xFE0116};
constexpr ClassID kTriStateBoxWidgetBoss{0xFE0117};
constexpr ClassID kRadioButtonWidgetBoss{0xFE0118};
constexpr ClassID kRadioClusterWidgetBoss{0xFE0119};
constexpr ClassID kDropDownListWidgetBoss{0xFE011A};
constexpr ClassID kListBoxWidgetBoss{0xFE011B};
constexpr ClassID kButtonWidgetBoss{0xFE011C};
constexpr ClassID kTabPanelWidgetBoss{0xFE011D};
constexpr ClassID kProgressBarWidgetBoss{0xFE011E};
constexpr ClassID kWidgetBoss{0xFE011F}; // what every widget has; no widget is of this class itself
constexpr ClassID kUtilsBoss{0xFE0120};

// Implementations
constexpr ImplementationID kControlViewImpl{0xFE0101};
constexpr ImplementationID kWidgetParentImpl{0xFE0102};
constexpr ImplementationID kSubjectImpl{0xFE0103};
constexpr ImplementationID kPanelControlDataImpl{0xFE0104};
constexpr ImplementationID kTextControlDataImpl{0xFE0105};
constexpr ImplementationID kTextValueImpl{0xFE0106};
constexpr ImplementationID kTextEditSelectionImpl{0xFE0107};
constexpr ImplementationID kTriStateControlDataImpl{0xFE0108};
constexpr ImplementationID kBooleanControlDataImpl{0xFE0109};
constexpr ImplementationID kDropDownListControllerImpl{0xFE010A};
constexpr ImplementationID kStringListControlDataImpl{0xFE010B};
constexpr ImplementationID kListBoxControllerImpl{0xFE010C};
constexpr ImplementationID kSelectableDialogSwitcherImpl{0xFE010D};
constexpr ImplementationID kProgressBarControlDataImpl{0xFE010E};
constexpr ImplementationID kIntDataImpl{0xFE010F};
constexpr ImplementationID kDialogImpl{0xFE0110};
constexpr ImplementationID kDialogControllerImpl{0xFE0111};
constexpr ImplementationID kDialogObserverImpl{0xFE0112};
constexpr ImplementationID kDialogMgrImpl{0xFE0113};
constexpr ImplementationID kPanelMgrImpl{0xFE0114};
constexpr ImplementationID kPaletteUtilsImpl{0xFE0115};
constexpr ImplementationID kLocaleSettingImpl{0xFE0116};
constexpr ImplementationID kLanguageSettingImpl{0xFE0117};

// Widgets every dialog may have
constexpr WidgetID kOKButtonWidgetID{0xFE0101};
constexpr WidgetID kCancelButton_WidgetID{0xFE0102};

// Documents and commands: the host's own IDs lie in 0xFE0200..0xFE02FF.
// Interfaces the plug-ins name
constexpr PMIID IID_ILAYERLIST{0x301};
constexpr PMIID IID_IDOCUMENTLAYER{0x302};
constexpr PMIID IID_ILAYERUTILS{0x30C};
constexpr PMIID IID_ILAYOUTUTILS{0x832};
constexpr PMIID IID_IDUPLICATECMDUTILS{0x2C41};
constexpr PMIID IID_IDUPLICATECMDDATA{0xFE0290};
constexpr PMIID IID_ILAYERCMDDATA{0xFE0291};
constexpr PMIID IID_ISECTIONLIST{0xFE02A0};
constexpr PMIID IID_ISECTION{0xFE02A1};
constexpr PMIID IID_INEWSECTIONCMDDATA{19459};
constexpr PMIID IID_IDOCUMENTLIST{0xE01};
constexpr PMIID IID_IDOCUMENT{0xE02};
constexpr PMIID IID_ISPREADLIST{0x501};
constexpr PMIID IID_ISPREAD{0x502};
constexpr PMIID IID_IPAGELIST{0x52C};
constexpr PMIID IID_IPREPAREDOCUMENTCMDDATA{0x53B};
constexpr PMIID IID_IBOOLDATA{0x1003};
constexpr PMIID IID_IUIDDATA{0x1004};
constexpr PMIID IID_IMASTERSPREADLIST{0x1401};
constexpr PMIID IID_IGEOMETRY{0x16C8};
constexpr PMIID IID_IHIERARCHY{0x2C04};
constexpr PMIID IID_IDOCUMENTUTILS{0x1630A};
constexpr PMIID IID_IWINDOWUTILS{0x16422};
constexpr PMIID IID_ILAYOUTUIUTILS{0x1D03E};
// The plug-ins' tag data on documents and page items, kept by the host (the second ID of each pair is
// the Catalog mode's).
constexpr PMIID IID_IDOCUMENTTAGDATA{0xC3902};
constexpr PMIID IID_IDOCUMENTTAGDATAARCHIVE{0xC3900};
constexpr PMIID IID_ICATALOGDOCUMENTTAGDATAARCHIVE{0xACE00};
constexpr PMIID IID_IPAGEITEMTAGDATA{0xC3B00};
constexpr PMIID IID_ICATALOGPAGEITEMTAGDATA{0xC3800};
// Interfaces of the host's own
constexpr PMIID IID_ICOMMAND{0xFE0201};
constexpr PMIID IID_ICOMMANDSEQUENCE{0xFE0202};
constexpr PMIID IID_ICOMMANDPROCESSOR{0xFE0203};
constexpr PMIID IID_ICOMMANDINTERCEPTOR{0xFE0204};
constexpr PMIID IID_IMASTERSPREAD{0xFE0205};
constexpr PMIID IID_IPAGE{0xFE0206};
constexpr PMIID IID_IDOCFILEHANDLER{0xFE0207};
constexpr PMIID IID_IPAGEBUILDPREPARATION{0xFE0208};
constexpr PMIID IID_ISPREADLAYER{0xFE0209};
constexpr PMIID IID_IATTRIBUTEBOSSLIST{0xFE020A};
constexpr PMIID IID_IGRAPHICATTRREALNUMBER{0xFE020B};
// Page-item adornments (the class-ID data is the number the plug-ins name).
constexpr PMIID IID_ICLASSIDDATA{0x16C};
constexpr PMIID IID_IPAGEITEMADORNMENTLIST{0xFE0280};
constexpr PMIID IID_IADORNMENTSHAPE{0xFE0281};

// Bosses the plug-ins name
constexpr ClassID kSpreadLayerBoss{0x301};
constexpr ClassID kGroupItemBoss{0x401};
constexpr ClassID kSpreadBoss{0x501};
constexpr ClassID kPageBoss{0x50F};
constexpr ClassID kPrepareDocumentCmdBoss{0x527};
constexpr ClassID kMasterSpreadBoss{0x1401}; // a spread
constexpr ClassID kSplineItemBoss{0x6201};
constexpr ClassID kUpdatePreviewCmdBoss{0xAF0D};
constexpr ClassID kSetPageItemTagDataCmdBoss{0xC3B03};
constexpr ClassID kSetCatalogPageItemTagDataCmdBoss{0xC3803};
constexpr ClassID kAddPageItemAdornmentCmdBoss{0x2C3B};
constexpr ClassID kRemovePageItemAdornmentCmdBoss{0x2C3C};
// Page-item operations: delete (the item list), ungroup (the item list: groups; afterwards their
// former members), group (the item list; afterwards the new group) and duplicate.
constexpr ClassID kDeleteCmdBoss{0xF02};
constexpr ClassID kUngroupCmdBoss{0x404};
constexpr ClassID kGroupCmdBoss{0xFE0290};
constexpr ClassID kDuplicateCmdBoss{0xFE0291};
// Layer operations (ILayerCmdData): a new layer (afterwards the item list holds it); on the item list
// of document layers: delete, rename, show or hide, lock or unlock; move page items to a layer.
constexpr ClassID kNewLayerCmdBoss{0xFE0292};
constexpr ClassID kDeleteLayerCmdBoss{0xFE0293};
constexpr ClassID kSetLayerNameCmdBoss{0xFE0294};
constexpr ClassID kShowLayerCmdBoss{0xFE0295};
constexpr ClassID kLockLayerCmdBoss{0xFE0296};
constexpr ClassID kMoveToLayerCmdBoss{0xFE0297};
// Sections: the section object and the create-section command (INewSectionCmdData, 19459).
constexpr ClassID kSectionBoss{0xFE02A0};
constexpr ClassID kNewSectionCmdBoss{19458};
// Bosses of the host's own
constexpr ClassID kDocBoss{0xFE0201};
constexpr ClassID kDocWorkspaceBoss{0xFE0202};
constexpr ClassID kPageItemBoss{0xFE0206}; // what every page item has; no item is of this class itself
constexpr ClassID kCommandSequenceBoss{0xFE0207};
constexpr ClassID kDocFileHandlerBoss{0xFE0208};
constexpr ClassID kDocumentLayerBoss{0xFE0209};
// An attribute boss a page item holds (IAttributeBossList): the width of its stroke.
constexpr ClassID kStrokeWeightAttrBoss{0xFE020A};

// Changes the document list sends on its own protocol (IID_IDOCUMENTLIST). The front-document change is
// the number the plug-ins name.
constexpr ClassID kDocumentAddedMessage{0xFE0210};
constexpr ClassID kDocumentRemovedMessage{0xFE0211};
constexpr ClassID kFrontDocumentChangedMessage{3594};

// Implementations
constexpr ImplementationID kDocumentImpl{0xFE0201};
constexpr ImplementationID kSpreadListImpl{0xFE0202};
constexpr ImplementationID kMasterSpreadListImpl{0xFE0203};
constexpr ImplementationID kPageListImpl{0xFE0204};
constexpr ImplementationID kSpreadImpl{0xFE0205};
constexpr ImplementationID kMasterSpreadImpl{0xFE0206};
constexpr ImplementationID kPageImpl{0xFE0207};
constexpr ImplementationID kHierarchyImpl{0xFE0208};
constexpr ImplementationID kDocumentListImpl{0xFE0209};
constexpr ImplementationID kCommandProcessorImpl{0xFE020A};
constexpr ImplementationID kCommandSequenceImpl{0xFE020B};
constexpr ImplementationID kBoolDataImpl{0xFE020C};
constexpr ImplementationID kUIDDataImpl{0xFE020D};
constexpr ImplementationID kPrepareDocumentCmdImpl{0xFE020E};
constexpr ImplementationID kPrepareDocumentCmdDataImpl{0xFE020F};
constexpr ImplementationID kPageBuildPreparationImpl{0xFE0210};
constexpr ImplementationID kUpdatePreviewCmdImpl{0xFE0211};
constexpr ImplementationID kLayoutUIUtilsImpl{0xFE0212};
constexpr ImplementationID kWindowUtilsImpl{0xFE0213};
constexpr ImplementationID kDocumentUtilsImpl{0xFE0214};
constexpr ImplementationID kDocFileHandlerImpl{0xFE0215};
constexpr ImplementationID kDocumentTagDataImpl{0xFE0216};
constexpr ImplementationID kDocumentTagDataArchiveImpl{0xFE0217};
constexpr ImplementationID kCatalogDocumentTagDataArchiveImpl{0xFE0218};
constexpr ImplementationID kPageItemTagDataImpl{0xFE0219};
constexpr ImplementationID kCatalogPageItemTagDataImpl{0xFE021A};
constexpr ImplementationID kPageItemTagCmdDataImpl{0xFE021B};
constexpr ImplementationID kSetPageItemTagDataCmdImpl{0xFE021C};
constexpr ImplementationID kSetCatalogPageItemTagDataCmdImpl{0xFE021D};
constexpr ImplementationID kLayerListImpl{0xFE021E};
constexpr ImplementationID kDocumentLayerImpl{0xFE021F};
constexpr ImplementationID kSpreadLayerImpl{0xFE0220};
constexpr ImplementationID kGeometryImpl{0xFE0221};
constexpr ImplementationID kLayerUtilsImpl{0xFE0222};
constexpr ImplementationID kLayoutUtilsImpl{0xFE0223};
constexpr ImplementationID kAttributeBossListImpl{0xFE0224};
constexpr ImplementationID kGraphicAttrRealNumberImpl{0xFE0225};
constexpr ImplementationID kPageItemAdornmentListImpl{0xFE0280};
constexpr ImplementationID kClassIDDataImpl{0xFE0281};
constexpr ImplementationID kAddPageItemAdornmentCmdImpl{0xFE0282};
constexpr ImplementationID kRemovePageItemAdornmentCmdImpl{0xFE0283};
constexpr ImplementationID kDeleteCmdImpl{0xFE0290};
constexpr ImplementationID kUngroupCmdImpl{0xFE0291};
constexpr ImplementationID kGroupCmdImpl{0xFE0292};
constexpr ImplementationID kDuplicateCmdImpl{0xFE0293};
constexpr ImplementationID kDuplicateCmdDataImpl{0xFE0294};
constexpr ImplementationID kDuplicateCmdUtilsImpl{0xFE0295};
constexpr ImplementationID kLayerCmdDataImpl{0xFE0296};
constexpr ImplementationID kNewLayerCmdImpl{0xFE0297};
constexpr ImplementationID kDeleteLayerCmdImpl{0xFE0298};
constexpr ImplementationID kSetLayerNameCmdImpl{0xFE0299};
constexpr ImplementationID kShowLayerCmdImpl{0xFE029A};
constexpr ImplementationID kLockLayerCmdImpl{0xFE029B};
constexpr ImplementationID kMoveToLayerCmdImpl{0xFE029C};
constexpr ImplementationID kSectionListImpl{0xFE02A0};
constexpr ImplementationID kSectionImpl{0xFE02A1};
constexpr ImplementationID kNewSectionCmdImpl{0xFE02A2};
constexpr ImplementationID kNewSectionCmdDataImpl{0xFE02A3};
// Transforms, moves, bounds, scrolling, layout windows, the document item list and the item test: the
// numbers the plug-ins name, and the host's own in 0xFE02B0..0xFE02FF.
constexpr PMIID IID_IWINDOW{0x112};
constexpr PMIID IID_IDOCFILEHANDLERUTILS{0x15F};
constexpr PMIID IID_IGEOMETRYPREFS{0x529};
constexpr PMIID IID_ILAYOUTSCROLLING{0x612};
constexpr PMIID IID_ITRANSFORM{0x2C07};
constexpr PMIID IID_IMOVECMDDATA{11304};
constexpr PMIID IID_IANCHOREDDUPLICATEUTILS{0x2C45};
constexpr PMIID IID_ITRANSFORMUTILS{0x2C59};
constexpr PMIID IID_IBOUNDSUTILS{0x2C5A};
constexpr PMIID IID_IITEMTESTUTILS{0x3734};
constexpr PMIID IID_IDOCUMENTITEMLIST{0x10817};
constexpr PMIID IID_IOPENLAYOUTCMDDATA{0x1D025};
constexpr PMIID IID_IITEMTESTSTATE{0xFE02B0};
constexpr PMIID IID_ITRANSFORMCMDDATA{0xFE02B1};
constexpr PMIID IID_INEWFRAMECMDDATA{0xFE02B2};
constexpr ClassID kMoveCmdBoss{11332};
constexpr ClassID kOpenLayoutWinCmdBoss{0x1D01C};
constexpr ClassID kTransformCmdBoss{0xFE02B0};
constexpr ClassID kLayoutWindowBoss{0xFE02B1};
constexpr ClassID kItemTestAttrBoss{0xFE02B2};
constexpr ClassID kNewFrameCmdBoss{0xFE02B3};
constexpr ImplementationID kTransformImpl{0xFE02B0};
constexpr ImplementationID kTransformUtilsImpl{0xFE02B1};
constexpr ImplementationID kTransformCmdImpl{0xFE02B2};
constexpr ImplementationID kTransformCmdDataImpl{0xFE02B3};
constexpr ImplementationID kMoveCmdImpl{0xFE02B4};
constexpr ImplementationID kMoveCmdDataImpl{0xFE02B5};
constexpr ImplementationID kGeometryPrefsImpl{0xFE02B6};
constexpr ImplementationID kBoundsUtilsImpl{0xFE02B7};
constexpr ImplementationID kLayoutScrollingImpl{0xFE02B8};
constexpr ImplementationID kOpenLayoutWinCmdImpl{0xFE02B9};
constexpr ImplementationID kOpenLayoutCmdDataImpl{0xFE02BA};
constexpr ImplementationID kWindowImpl{0xFE02BB};
constexpr ImplementationID kDocFileHandlerUtilsImpl{0xFE02BC};
constexpr ImplementationID kDocumentItemListImpl{0xFE02BD};
constexpr ImplementationID kItemTestUtilsImpl{0xFE02BE};
constexpr ImplementationID kItemTestStateImpl{0xFE02BF};
constexpr ImplementationID kAnchoredDuplicateUtilsImpl{0xFE02C0};
constexpr ImplementationID kNewFrameCmdImpl{0xFE02C1};
constexpr ImplementationID kNewFrameCmdDataImpl{0xFE02C2};

// Document files and document signals: the host's own IDs lie in 0xFE0300..0xFE03FF.
// The document-signal services that responders register for, the numbers the plug-ins name. Each
// operation sends its signals in this order: before, during (when it has one), after.
constexpr ServiceID kBeforeNewDocSignalResponderService{3594};
constexpr ServiceID kDuringNewDocSignalResponderService{3595};
constexpr ServiceID kAfterNewDocSignalResponderService{3596};
constexpr ServiceID kBeforeOpenDocSignalResponderService{3597};
constexpr ServiceID kDuringOpenDocSignalResponderService{3598};
constexpr ServiceID kAfterOpenDocSignalResponderService{3599};
constexpr ServiceID kBeforeSaveDocSignalResponderService{3600};
constexpr ServiceID kAfterSaveDocSignalResponderService{3601};
constexpr ServiceID kBeforeSaveAsDocSignalResponderService{3602};
constexpr ServiceID kAfterSaveAsDocSignalResponderService{3603};
constexpr ServiceID kBeforeSaveACopyDocSignalResponderService{3604};
constexpr ServiceID kDuringSaveACopyDocSignalResponderService{3605};
constexpr ServiceID kAfterSaveACopyDocSignalResponderService{3606};
constexpr ServiceID kBeforeRevertDocSignalResponderService{3607};
constexpr ServiceID kAfterRevertDocSignalResponderService{3608};
constexpr ServiceID kBeforeCloseDocSignalResponderService{3609};
constexpr ServiceID kAfterCloseDocSignalResponderService{3610};
constexpr PMIID IID_IDOCUMENTSIGNALDATA{3614};
constexpr PMIID IID_IRESPONDER{0xFE0301};
constexpr PMIID IID_ISIGNALMGR{0xFE0302};
constexpr ClassID kDocumentSignalMgrBoss{0xFE0301};
constexpr ImplementationID kDocumentSignalMgrImpl{0xFE0301};
constexpr ImplementationID kDocumentSignalDataImpl{0xFE0302};

// Actions and menus: the host's own IDs lie in 0xFE0400..0xFE04FF.
// Interfaces the plug-ins name
constexpr PMIID IID_IACTIONCOMPONENT{0xD201};
constexpr PMIID IID_IMENUMANAGER{0xD204};
// Interfaces of the host's own
constexpr PMIID IID_IACTIONMANAGER{0xFE0401};
constexpr PMIID IID_IDYNAMICMENU{0xFE0402};
constexpr PMIID IID_IACTIVECONTEXT{0xFE0403};
// Implementations
constexpr ImplementationID kActionManagerImpl{0xFE0401};
constexpr ImplementationID kMenuManagerImpl{0xFE0402};
constexpr ImplementationID kActiveContextImpl{0xFE0403};
// The do-nothing action component (CActionComponent), for a boss whose actions do nothing yet.
constexpr ImplementationID kActionComponentImpl{0xFE0404};

// Placed content, links, graphic attributes and the clipboard: 0xFE0800..0xFE08FF.
// Interfaces the plug-ins name
constexpr PMIID IID_ICOPYCONTEXT{0x159};
constexpr PMIID IID_ICOPYCMDDATA{0xF01};
constexpr PMIID IID_IPAGEITEMSCRAPDATA{0xF03};
constexpr PMIID IID_IGRAPHICATTRIBUTEUTILS{0x16D9};
constexpr PMIID IID_IPATHUTILS{0x2C30};
constexpr PMIID IID_IPASTEINTOCHECK{0x2C4A};
constexpr PMIID IID_IAPPLYATTRIBUTESCMDDATA{0x6E30};
constexpr PMIID IID_ICLIPBOARDCONTROLLER{0x7514};
constexpr PMIID IID_ICLIPSETTINGS{0x8802};
constexpr PMIID IID_ILINK{0x8C3C};
constexpr PMIID IID_ILINKMANAGER{0x8C41};
constexpr PMIID IID_ILINKOBJECT{0x8C42};
constexpr PMIID IID_ILINKUTILS{0x8C57};
// Interfaces of the host's own
constexpr PMIID IID_IPLACEDCONTENT{0xFE0800};
constexpr PMIID IID_ILINKRESOURCE{0xFE0801};
constexpr PMIID IID_IGRAPHICATTRUID{0xFE0802};
constexpr PMIID IID_IGRAPHICATTRCLASSID{0xFE0803};
constexpr PMIID IID_ISCRAPDATA{0xFE0804};
constexpr PMIID IID_IPLACEFILECMDDATA{0xFE0805};
// Bosses the plug-ins name: a placed image, the paste-into and apply-attributes commands.
constexpr ClassID kPasteIntoCmdBoss{0xF07};
constexpr ClassID kImageItemBoss{0x1702};
constexpr ClassID kApplyAttributesCmdBoss{0x6E4D};
// Bosses of the host's own: a placed PDF page, the graphic attributes a page item holds besides its
// stroke weight, the path strokers a stroke type names, and the commands that place a file, set an
// image's clipping and copy page items to the clipboard.
constexpr ClassID kPDFItemBoss{0xFE0800};
constexpr ClassID kFillColorAttrBoss{0xFE0801};
constexpr ClassID kFillTintAttrBoss{0xFE0802};
constexpr ClassID kStrokeColorAttrBoss{0xFE0803};
constexpr ClassID kStrokeTintAttrBoss{0xFE0804};
constexpr ClassID kStrokeTypeAttrBoss{0xFE0805};
constexpr ClassID kSolidPathStrokerBoss{0xFE0806};
constexpr ClassID kDashedPathStrokerBoss{0xFE0807};
constexpr ClassID kPlaceFileCmdBoss{0xFE0808};
constexpr ClassID kClippingPathCmdBoss{0xFE0809};
constexpr ClassID kCopyToClipboardCmdBoss{0xFE080A};
// Implementations
constexpr ImplementationID kPlacedContentImpl{0xFE0800};
constexpr ImplementationID kClipSettingsImpl{0xFE0801};
constexpr ImplementationID kLinkImpl{0xFE0802};
constexpr ImplementationID kLinkObjectImpl{0xFE0803};
constexpr ImplementationID kLinkResourceImpl{0xFE0804};
constexpr ImplementationID kLinkManagerImpl{0xFE0805};
constexpr ImplementationID kLinkUtilsImpl{0xFE0806};
constexpr ImplementationID kGraphicAttrUIDImpl{0xFE0807};
constexpr ImplementationID kGraphicAttrClassIDImpl{0xFE0808};
constexpr ImplementationID kGraphicAttributeUtilsImpl{0xFE0809};
constexpr ImplementationID kApplyAttributesCmdImpl{0xFE080A};
constexpr ImplementationID kApplyAttributesCmdDataImpl{0xFE080B};
constexpr ImplementationID kPlaceFileCmdImpl{0xFE080C};
constexpr ImplementationID kPlaceFileCmdDataImpl{0xFE080D};
constexpr ImplementationID kClippingPathCmdImpl{0xFE080E};
constexpr ImplementationID kClippingPathCmdDataImpl{0xFE080F};
constexpr ImplementationID kClipboardControllerImpl{0xFE0810};
constexpr ImplementationID kScrapDataImpl{0xFE0811};
constexpr ImplementationID kPageItemScrapDataImpl{0xFE0812};
constexpr ImplementationID kCopyContextImpl{0xFE0813};
constexpr ImplementationID kCopyToClipboardCmdImpl{0xFE0814};
constexpr ImplementationID kPasteIntoCmdImpl{0xFE0815};
constexpr ImplementationID kCopyCmdDataImpl{0xFE0816};
constexpr ImplementationID kPathUtilsImpl{0xFE0817};
constexpr ImplementationID kPasteIntoCheckImpl{0xFE0818};

// Placing files and image and PDF reading: 0xFE0900..0xFE09FF.
constexpr PMIID IID_ILOCKPOSITION{0x2C19};
constexpr ClassID kLockPositionCmdBoss{0x2C21};
constexpr ImplementationID kLockPositionImpl{0xFE0900};
constexpr ImplementationID kLockPositionCmdImpl{0xFE0901};
// Makes a text frame showing a new empty story; its data is the new-frame command's (INewFrameCmdData).
constexpr ClassID kNewTextFrameCmdBoss{0xFE0902};
constexpr ImplementationID kNewTextFrameCmdImpl{0xFE0902};
// Importing a file into the document's place gun (IPlaceGun) and placing the gun's item into a frame:
// the import command (its data IImportResourceCmdData; afterwards the item list holds the imported
// item), the place-item command (IPlaceItemCmdData; afterwards the placed item) and the command that
// empties the gun (the item list: the gun's item). The URI utility turns files into URIs and back.
constexpr PMIID IID_IPLACEGUN{0x7302};
constexpr PMIID IID_IIMPORTRESOURCECMDDATA{0x7307};
constexpr PMIID IID_IPLACEITEMCMDDATA{0x730A};
constexpr PMIID IID_IURIUTILS{0xFE0920};
constexpr ClassID kClearPlaceGunCmdBoss{0x7306};
constexpr ClassID kImportResourceCmdBoss{0x7310};
constexpr ClassID kPlaceItemInGraphicFrameCmdBoss{0x7313};
constexpr ImplementationID kPlaceGunImpl{0xFE0920};
constexpr ImplementationID kImportResourceCmdImpl{0xFE0921};
constexpr ImplementationID kImportResourceCmdDataImpl{0xFE0922};
constexpr ImplementationID kPlaceItemCmdImpl{0xFE0923};
constexpr ImplementationID kPlaceItemCmdDataImpl{0xFE0924};
constexpr ImplementationID kClearPlaceGunCmdImpl{0xFE0925};
constexpr ImplementationID kURIUtilsImpl{0xFE0926};
// The import options a placed image or PDF page was imported with (on kImageItemBoss, kPDFItemBoss).
constexpr PMIID IID_IIMPORTSETTINGS{0x8C1F};
constexpr ImplementationID kImportSettingsImpl{0xFE0940};
// The clipping path of a placed image or PDF page (IClippingPath, on kImageItemBoss and kPDFItemBoss)
// and the path command that sets it on the items of its list (its data: its own IClippingPath).
constexpr PMIID IID_ICLIPPINGPATH{0xFE0941};
constexpr ClassID kSetClippingPathCmdBoss{0x621A};
constexpr ImplementationID kClippingPathImpl{0xFE0941};
constexpr ImplementationID kSetClippingPathCmdImpl{0xFE0942};
constexpr ImplementationID kSetClippingPathCmdDataImpl{0xFE0943};
// Fitting placed content into its frame: the fitting utility (through UtilsBoss) and the commands
// that centre content in its frame and align it to a corner of the frame (IAlignContentCmdData); their
// item lists hold frames or the content items themselves.
constexpr PMIID IID_IFITTINGUTILS{0x2C56};
constexpr PMIID IID_IALIGNCONTENTCMDDATA{0xFE0921};
constexpr ClassID kCenterContentInFrameCmdBoss{0x2C2C};
constexpr ClassID kAlignContentInFrameCmdBoss{0x2C2D};
constexpr ImplementationID kFittingUtilsImpl{0xFE0927};
constexpr ImplementationID kCenterContentInFrameCmdImpl{0xFE0928};
constexpr ImplementationID kAlignContentInFrameCmdImpl{0xFE0929};
constexpr ImplementationID kAlignContentCmdDataImpl{0xFE092A};
// What a placed PDF page says of its page (on kPDFItemBoss), read from its placed content.
constexpr PMIID IID_IPDFATTRIBUTES{0x2503};
constexpr ImplementationID kPDFAttributesImpl{0xFE092B};
// The clip-settings command: stores its data's clip settings (IClipSettingsCmdData) on the placed
// images and PDF pages of its list.
constexpr PMIID IID_ICLIPSETTINGSCMDDATA{0x8803};
constexpr ClassID kClipSettingsCmdBoss{0x2C70};
constexpr ImplementationID kClipSettingsCmdImpl{0xFE092C};
constexpr ImplementationID kClipSettingsCmdDataImpl{0xFE092D};
// The content a frame is about to lose to a pasted picture, handed to a kReplacedContentBoss
// (IReplacedContentData) before the replace notice is processed on it; both only leave a record.
constexpr PMIID IID_IREPLACEDCONTENTDATA{0x8C0C};
constexpr ClassID kReplacedContentBoss{0x8C0A};
constexpr ClassID kReplaceContentNoticeCmdBoss{0x170F};
constexpr ImplementationID kReplacedContentDataImpl{0xFE0944};
constexpr ImplementationID kReplaceContentNoticeCmdImpl{0xFE0945};
// The place gun's own placing into a list of frames (IPlaceGunPlace, on the document).
constexpr PMIID IID_IPLACEGUNPLACE{0x2C1E};
constexpr ImplementationID kPlaceGunPlaceImpl{0xFE0946};
// The clipping utility (IClippingPathUtils, through UtilsBoss): the path an image makes of itself.
constexpr PMIID IID_ICLIPPINGPATHUTILS{0xFE0947};
constexpr ImplementationID kClippingPathUtilsImpl{0xFE0947};
// What a placed graphic offers for its own removal (IScrapItem), and the page-item delete command that
// removes the others (its item list: the items; the same command as kDeleteCmdBoss).
constexpr PMIID IID_ISCRAPITEM{0x2C0A};
constexpr ClassID kDeletePageItemCmdBoss{0x2C1A};
constexpr ImplementationID kScrapItemImpl{0xFE0948};

// Master overrides and anchors: the numbers the plug-ins name, and the host's own in 0xFE0A00..0xFE0A7F.
// The master-spread utility (through UtilsBoss), the master-item option on page items and the
// apply-master command (IApplyMasterCmdData on the item list of pages).
constexpr PMIID IID_IMASTERSPREADUTILS{0x1413};
constexpr PMIID IID_IMASTERITEMOPTION{0x1405};
constexpr PMIID IID_IAPPLYMASTERCMDDATA{0x533};
constexpr ClassID kApplyMasterSpreadCmdBoss{0x140D};
// The anchor of an anchored item (on kInlineBoss), the range data of the anchor command, and the
// command that anchors a page item at an object character of a story (its item list the story, its
// IRangeData the caret before the character, its IUIDData the page item).
constexpr PMIID IID_IANCHOR{0x23B};
constexpr PMIID IID_IRANGEDATA{0x1015};
constexpr ClassID kAnchorItemCmdBoss{0x20A};
// The master item a page's local item was copied from, and the override command's data.
constexpr PMIID IID_IMASTERITEMOVERRIDE{0xFE0A00};
constexpr PMIID IID_IOVERRIDEMASTERITEMSCMDDATA{0xFE0A01};
constexpr ClassID kOverrideMasterItemsCmdBoss{0xFE0A00};
constexpr ImplementationID kMasterSpreadUtilsImpl{0xFE0A00};
constexpr ImplementationID kMasterItemOptionImpl{0xFE0A01};
constexpr ImplementationID kMasterItemOverrideImpl{0xFE0A02};
constexpr ImplementationID kApplyMasterSpreadCmdImpl{0xFE0A03};
constexpr ImplementationID kApplyMasterCmdDataImpl{0xFE0A04};
constexpr ImplementationID kOverrideMasterItemsCmdImpl{0xFE0A05};
constexpr ImplementationID kOverrideMasterItemsCmdDataImpl{0xFE0A06};
constexpr ImplementationID kAnchorImpl{0xFE0A07};
constexpr ImplementationID kAnchorItemCmdImpl{0xFE0A08};
constexpr ImplementationID kRangeDataImpl{0xFE0A09};

// Script arguments: 0xFE0B80..0xFE0BBF. The name/value pairs a plug-in hands to the scripts it runs
// (IScriptArgs, on the session).
constexpr PMIID IID_ISCRIPTARGS{0xFE0B80};
constexpr ImplementationID kScriptArgsImpl{0xFE0B80};
// Script providers: a module's properties on the objects that carry a given interface (IScriptProvider,
// on a service-provider boss of kScriptProviderService, whose IK2ServiceProvider is
// kScriptProviderServiceImpl).
constexpr PMIID IID_ISCRIPTPROVIDER{0xFE0B81};
constexpr ServiceID kScriptProviderService{0xFE0B81};
constexpr ImplementationID kScriptProviderServiceImpl{0xFE0B81};
// Error-string services: a module's user texts for its error codes (IErrorStringService, on a
// service-provider boss of kErrorStringService, whose IK2ServiceProvider is kErrorStringServiceImpl).
constexpr PMIID IID_IERRORSTRINGSERVICE{0xFE0B82};
constexpr ServiceID kErrorStringService{0xFE0B82};
constexpr ImplementationID kErrorStringServiceImpl{0xFE0B82};

// Frame content conversion: the numbers the plug-ins name, and the host's own in 0xFE0C40..0xFE0C7F.
// The content-type query (IFrameContentType, on UtilsBoss) and the convert-to-text-frame command (its
// item list: the frames that are to hold text).
constexpr PMIID IID_IFRAMECONTENTTYPE{0x16201};
constexpr ClassID kConvertToTextFrameCmdBoss{0x2C37};
constexpr ImplementationID kFrameContentTypeImpl{0xFE0C40};
constexpr ImplementationID kConvertToTextFrameCmdImpl{0xFE0C41};

// Spread duplication and page deletion: the numbers the plug-ins name, and the host's own in
// 0xFE0D80..0xFE0DBF. The duplicate-spread command (its item list: the spreads; IDuplicateSpreadCmdData:
// the document the copies go to and where) and the delete-page command (its item list: the pages; its
// IBoolData option, 4099, set: the items on them and the stories only they show go too).
constexpr PMIID IID_IDUPLICATESPREADCMDDATA{0xFE0D80};
constexpr ClassID kDuplicateSpreadCmdBoss{1323};
constexpr ClassID kDeletePageCmdBoss{1289};
constexpr ImplementationID kDuplicateSpreadCmdImpl{0xFE0D80};
constexpr ImplementationID kDuplicateSpreadCmdDataImpl{0xFE0D81};
constexpr ImplementationID kDeletePageCmdImpl{0xFE0D82};
