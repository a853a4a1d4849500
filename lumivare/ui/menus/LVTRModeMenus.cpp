/*
 * Builds the plug-in's menus from constant tables and exchanges them with the operating mode.
 * InstallMainMenus puts up a skeleton; RebuildMenusForMode replaces it once with the menus both
 * modes share, then removes both mode sets and installs one, the Vdp tables for mode 0 or the
 * Catalog tables for mode 1. gCommonMenusInstalled keeps the shared part from being added twice,
 * and RemovePlugInMenus clears it along with the menus. When a set is installed its actions are
 * registered before its items, and each table is taken down from its last row to its first.
 */
#include "ui/menus/LVTRModeMenus.h"

#include "IActionComponent.h"
#include "IActionManager.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/menus/LVTRMenuInstall.h"
#include "ui/menus/LVTROutputFormatMenu.h"

#include <iterator>

// The menu paths, written out in full as the menu manager and the shortcut editor know them.
#define LV_MAIN "Main:&0x1B9B00kLVTRMainMenuKey"
// The compiler joins adjacent literals, so each path is its parent's path with one more level:
// LV_CONTROL_BOX is LV_DRIVER plus its own key, four levels below Main. Changing one of these
// moves everything defined on top of it.
#define LV_VIEW LV_MAIN ":&0x1B9B00kLVTRViewMenuKey"
#define LV_SETUP LV_MAIN ":&0x1B9B00kLVTRSetupMenuKey"
#define LV_OPTIONS LV_MAIN ":&0x1B9B00kLVTROptionsMenuKey"
#define LV_LINEAR LV_OPTIONS ":&0x1B9B00kLVTRLinearBarCodeOptionsMenuKey"
#define LV_2D LV_OPTIONS ":&0x1B9B00kLVTR2DBarCodeOptionsMenuKey"
#define LV_GROUP LV_OPTIONS ":&0x1B9B00kLVTRGroupPictureOptionsMenuKey"
#define LV_INDEX LV_OPTIONS ":&0x1B9B00kLVTRIndexBuilderOptionsMenuKey"
#define LV_IMPOSE LV_OPTIONS ":&0x1B9B00kLVTRLayoutAndImpositionOptionsMenuKey"
#define LV_UTILS LV_MAIN ":&0x1B9B00kLVTRUtilsMenuKey"
#define LV_LINK LV_UTILS ":&0x1B9B00kLVTRLinkUtilsMenuKey"
#define LV_DATABASE LV_UTILS ":&0x1B9B00kLVTRDatabaseUtilsMenuKey"
#define LV_DRIVER LV_UTILS ":&0x1B9B00kLVTRPrintDriverUtilsMenuKey"
#define LV_CONTROL_BOX LV_DRIVER ":&0x1B9B00kLVTRControlBoxMenuKey"
#define LV_HELP LV_MAIN ":&0x1B9B00kLVTRHelpMenuKey"
// A root of its own, not under Main. Only the mode tables and the output device items put entries
// here, so the shared set leaves it alone.
#define LV_POPUP "0x1B9B00kLVTRInternalPopupMenuNameKey"
#define LV_POPUP_OPTIONS LV_POPUP ":&0x1B9B00kLVTROptionsMenuKey"
#define LV_POPUP_IMPOSE LV_POPUP_OPTIONS ":&0x1B9B00kLVTRLayoutAndImpositionOptionsMenuKey"

// A submenu is declared by its path and a trailing ":", a separator by its menu's path and ":-".
#define LV_SUBMENU(path) path ":"
// Separators of one menu share this path and differ only in their action ID. That is why each
// separator row has an ID of its own: removal goes by path and ID together.
#define LV_SEPARATOR(path) path ":-"

namespace {
// Set once the menus both modes share are in place; the start-up's removal clears it.
int16 gCommonMenusInstalled = 0;

// One call to the menu manager, either an item, a separator or a submenu. Within a table a
// submenu's row must stand before the rows of its items, because AddItems runs forwards and
// RemoveItems backwards.
struct MenuItemRow {
    const char* path;
    // Decides the place in the menu, whatever the order of the rows. Fractions fit an entry
    // between two others: 5.5 puts 0x1B9D04 between 5.0 and 6.0 in Setup.
    double position;
    // The submenu rows use 0, since choosing a submenu runs nothing; their path alone tells them
    // apart.
    uint32 action;
    // Passed on as the menu manager's flag for dynamic entries. Only the 0x1B9B37 row of Options
    // sets it.
    bool dynamic;
};

// What the action manager is told when an action has to be registered from here. The same rows
// serve as the list of IDs to take out again when the set is removed.
struct ActionRow {
    uint32 action;
    const char* name;
    // The heading for the action, with levels parted by colons. It is handed over untranslated,
    // unlike the name.
    const char* area;
    uint32 selectionInterface;
    bool inShortcutEditor;
};

constexpr char kSetupArea[] = "0x1B9B00Tessaro Menu:Setup";
constexpr char kLinkArea[] = "0x1B9B00Tessaro Menu:Utilities:Link";

// The start-up skeleton, before the saved mode is applied.
constexpr MenuItemRow kStartupItems[] = {
    {LV_SUBMENU(LV_VIEW), 1.0, 0, false},          {LV_VIEW, 5.0, 0x1B9B0C, false},
    {LV_SEPARATOR(LV_MAIN), 2.0, 0x1B9B0F, false}, {LV_SUBMENU(LV_UTILS), 14.0, 0, false},
    {LV_SUBMENU(LV_LINK), 1.0, 0, false},          {LV_LINK, 1.0, 0x1B9B2A, false},
};

// The skeleton's View item, 0x1B9B0C, is not repeated in this table, so it goes when the skeleton
// does.
constexpr MenuItemRow kViewItems[] = {
    {LV_SUBMENU(LV_VIEW), 1.0, 0, false},
    {LV_VIEW, 1.0, 0x1B9D10, false},
    {LV_VIEW, 2.0, 0x1B9D11, false},
    {LV_VIEW, 3.0, 0x1B9D12, false},
};

constexpr MenuItemRow kSetupItems[] = {
    {LV_SEPARATOR(LV_MAIN), 2.0, 0x1B9B0F, false},
    {LV_SUBMENU(LV_SETUP), 3.0, 0, false},
    {LV_SEPARATOR(LV_MAIN), 4.0, 0x1B9B10, false},
    {LV_SETUP, 1.0, 0x1B9B19, false},
    {LV_SEPARATOR(LV_SETUP), 2.0, 0x1B9B1A, false},
    {LV_SETUP, 3.0, 0x1B9B1B, false},
    {LV_SETUP, 4.0, 0x1B9B1C, false},
    {LV_SETUP, 5.5, 0x1B9D04, false},
    {LV_SETUP, 6.0, 0x1B9B1E, false},
    {LV_SETUP, 8.0, 0x1B9B32, false},
    {LV_SETUP, 8.5, 0x1B9BA6, false},
    {LV_SEPARATOR(LV_SETUP), 9.0, 0x1B9B20, false},
    {LV_SETUP, 9.0, 0x1B9D05, false},
    {LV_SETUP, 10.5, 0x1B9D06, false},
    {LV_SETUP, 11.0, 0x1B9B22, false},
    {LV_SEPARATOR(LV_SETUP), 12.0, 0x1B9B23, false},
    {LV_SETUP, 13.0, 0x1B9B03, false},
};

// Positions are left open for the mode sets: the Catalog set puts the index builder submenu at
// 4.0, and the Vdp set puts 0x1B9D48 at 5.0. A new shared entry should keep clear of both.
constexpr MenuItemRow kOptionsItems[] = {
    {LV_SUBMENU(LV_OPTIONS), 12.0, 0, false},
    {LV_SEPARATOR(LV_MAIN), 11.0, 0x1B9B17, false},
    {LV_SEPARATOR(LV_MAIN), 13.0, 0x1B9C02, false},
    {LV_SUBMENU(LV_LINEAR), 1.0, 0, false},
    {LV_LINEAR, 1.0, 0x1B9D14, false},
    {LV_SUBMENU(LV_2D), 2.0, 0, false},
    {LV_2D, 1.0, 0x1B9D22, false},
    {LV_2D, 2.0, 0x1B9D23, false},
    {LV_2D, 4.0, 0x1B9D47, false},
    {LV_SEPARATOR(LV_2D), 3.0, 0x1B9D46, false},
    {LV_SUBMENU(LV_GROUP), 3.0, 0, false},
    {LV_GROUP, 1.0, 0x1B9D15, false},
    {LV_GROUP, 2.0, 0x1B9D16, false},
    {LV_GROUP, 4.0, 0x1B9D18, false},
    {LV_GROUP, 5.0, 0x1B9D19, false},
    {LV_GROUP, 7.0, 0x1B9D1B, false},
    {LV_SEPARATOR(LV_GROUP), 3.0, 0x1B9D17, false},
    {LV_SEPARATOR(LV_GROUP), 6.0, 0x1B9D1A, false},
    {LV_SEPARATOR(LV_OPTIONS), 4.5, 0x1B9D4C, false},
    {LV_SUBMENU(LV_IMPOSE), 6.0, 0, false},
    {LV_IMPOSE, 1.0, 0x1B9D49, false},
    {LV_IMPOSE, 2.0, 0x1B9D4A, false},
    {LV_IMPOSE, 3.0, 0x1B9D4B, false},
    {LV_OPTIONS, 0.0, 0x1B9B37, true},
};

constexpr MenuItemRow kUtilitiesItems[] = {
    {LV_SUBMENU(LV_UTILS), 14.0, 0, false},
    {LV_SUBMENU(LV_LINK), 1.0, 0, false},
    {LV_LINK, 1.0, 0x1B9B2A, false},
    {LV_LINK, 2.0, 0x1B9B25, false},
    {LV_LINK, 9.0, 0x1B9C01, false},
    {LV_LINK, 10.0, 0x1B9C00, false},
    {LV_LINK, 12.0, 0x1B9C04, false},
    {LV_SEPARATOR(LV_LINK), 3.0, 0x1B9D08, false},
    {LV_SEPARATOR(LV_LINK), 11.0, 0x1B9D09, false},
    {LV_SUBMENU(LV_DATABASE), 2.0, 0, false},
    {LV_DATABASE, 5.0, 0x1B9D20, false},
    {LV_DATABASE, 6.0, 0x1B9D28, false},
    {LV_DATABASE, 7.0, 0x1B9D29, false},
    {LV_UTILS, 7.0, 0x1B9B34, false},
};

// A single row outside the tables, so it is added with AddItem and has to be removed by its own
// call in RemoveCommonMenus.
constexpr MenuItemRow kPreferencesItem = {LV_MAIN, 15.0, 0x1B9B18, false};

// Used by the skeleton and by the shared menus alike. RemoveStartupMenus therefore takes it down,
// and InstallCommonMenus puts it up again.
constexpr MenuItemRow kHelpItems[] = {
    {LV_SEPARATOR(LV_MAIN), 16.0, 0x1B9B9E, false},
    {LV_SUBMENU(LV_HELP), 17.0, 0, false},
    {LV_HELP, 1.0, 0x1B9BA1, false},
};

// Takes main menu positions 5.0 and 6.0, which the Catalog set uses for its own entries, and
// shares separator 0x1B9B13 with that set. The imposition submenu repeats rows of kOptionsItems,
// so RemoveVdpMenus asks for their removal as well, whichever table added them, and installing
// this set brings them back.
constexpr MenuItemRow kVdpItems[] = {
    {LV_MAIN, 5.0, 0x1B9D00, false},
    {LV_MAIN, 6.0, 0x1B9D01, false},
    {LV_SEPARATOR(LV_MAIN), 7.0, 0x1B9B13, false},
    {LV_MAIN, 10.0, 0x1B9D03, false},
    {LV_OPTIONS, 5.0, 0x1B9D48, false},
    {LV_SUBMENU(LV_IMPOSE), 6.0, 0, false},
    {LV_IMPOSE, 1.0, 0x1B9D49, false},
    {LV_IMPOSE, 2.0, 0x1B9D4A, false},
    {LV_IMPOSE, 3.0, 0x1B9D4B, false},
    {LV_UTILS, 6.0, 0x1B9D1E, false},
    {LV_UTILS, 6.3, 0x1B9D1C, false},
    {LV_UTILS, 6.6, 0x1B9D3E, false},
    {LV_SUBMENU(LV_DRIVER), 3.0, 0, false},
    {LV_SUBMENU(LV_CONTROL_BOX), 1.0, 0, false},
    {LV_DRIVER, 3.0, 0x1B9D0F, false},
    {LV_DRIVER, 4.0, 0x1B9D27, false},
    {LV_CONTROL_BOX, 1.0, 0x1B9D0D, false},
    {LV_CONTROL_BOX, 2.0, 0x1B9D0E, false},
    {LV_SEPARATOR(LV_DATABASE), 4.0, 0x1B9D1F, false},
    {LV_SEPARATOR(LV_POPUP), 12.0, 0x1B9B07, false},
    {LV_POPUP, 12.1, 0x1B9D03, false},
    {LV_SEPARATOR(LV_POPUP), 12.6, 0x1B9BA7, false},
    {LV_POPUP, 13.0, 0x1B9D34, false},
    {LV_POPUP, 14.0, 0x1B9D35, false},
};

// After the output devices' items.
constexpr MenuItemRow kVdpPopupTailItems[] = {
    {LV_SEPARATOR(LV_POPUP), 15.0, 0x1B9B0A, false},
    {LV_POPUP, 16.0, 0x1B9D36, false},
    {LV_POPUP, 17.0, 0x1B9D37, false},
    {LV_POPUP, 18.0, 0x1B9D38, false},
    {LV_POPUP, 19.0, 0x1B9D39, false},
    {LV_POPUP, 20.0, 0x1B9D3A, false},
    {LV_POPUP, 21.0, 0x1B9D3B, false},
    {LV_POPUP, 22.0, 0x1B9D3C, false},
    {LV_SEPARATOR(LV_POPUP), 12.2, 0x1B9BB1, false},
    {LV_SUBMENU(LV_POPUP_OPTIONS), 12.3, 0, false},
    {LV_POPUP_OPTIONS, 5.0, 0x1B9D48, false},
    {LV_SUBMENU(LV_POPUP_IMPOSE), 6.0, 0, false},
    {LV_POPUP_IMPOSE, 1.0, 0x1B9D49, false},
    {LV_POPUP_IMPOSE, 2.0, 0x1B9D4A, false},
    {LV_POPUP_IMPOSE, 3.0, 0x1B9D4B, false},
};

// Links an output device of the preferences to its popup entry. The position is fixed for each
// device, so the order of the devices in the preferences does not change the menu.
struct OutputDeviceItem {
    int32 deviceId;
    uint32 action;
    double position;
};

// Positions 8.0 to 11.0 lie above the separator that kVdpItems puts at 12.0. A device ID without a
// row here gets no entry.
constexpr OutputDeviceItem kOutputDeviceItems[] = {
    {11011, 0x1B9D30, 8.0},  // PostScript
    {11007, 0x1B9D31, 9.0},  // PDF
    {11001, 0x1B9D32, 10.0}, // PPML
    {11003, 0x1B9D33, 11.0}, // VPS
};

// Relies on the Setup, Options, Utilities and link submenus of the shared set, so that set must be
// installed first. 0x1B9B14 appears in the main menu and in the popup; as removal goes by path,
// each place needs its own row.
constexpr MenuItemRow kCatalogItems[] = {
    {LV_MAIN, 5.0, 0x1B9B11, false},
    {LV_MAIN, 6.0, 0x1B9B12, false},
    {LV_SEPARATOR(LV_MAIN), 7.0, 0x1B9B13, false},
    {LV_MAIN, 8.0, 0x1B9B14, false},
    {LV_SETUP, 5.0, 0x1B9B1D, false},
    {LV_SUBMENU(LV_INDEX), 4.0, 0, false},
    {LV_INDEX, 1.0, 0x1B9D2A, false},
    {LV_INDEX, 2.0, 0x1B9D2B, false},
    {LV_INDEX, 3.0, 0x1B9D2C, false},
    {LV_INDEX, 4.0, 0x1B9D2D, false},
    {LV_INDEX, 6.0, 0x1B9D2F, false},
    {LV_SEPARATOR(LV_INDEX), 5.0, 0x1B9D2E, false},
    {LV_UTILS, 20.0, 0x1B9D24, false},
    {LV_LINK, 8.0, 0x1B9B2B, false},
    {LV_POPUP, 7.0, 0x1B9B14, false},
    {LV_SEPARATOR(LV_POPUP), 7.5, 0x1B9BAC, false},
    {LV_POPUP, 8.0, 0x1B9BA8, false},
    {LV_POPUP, 9.0, 0x1B9BA9, false},
    {LV_POPUP, 10.0, 0x1B9BAA, false},
    {LV_POPUP, 11.0, 0x1B9BAB, false},
    {LV_SEPARATOR(LV_POPUP), 7.1, 0x1B9BB1, false},
    {LV_SUBMENU(LV_POPUP_OPTIONS), 7.2, 0, false},
};

// On installation a row matters only if the host does not know its ID yet. On removal it always
// counts: the action is taken out even when the resources had registered it.
constexpr ActionRow kCommonActions[] = {
    {0x1B9D10, "0x1B9B00kLVTRShowPaletteMenuKey", "0x1B9B00Tessaro Menu:View", 0, true},
    {0x1B9D11, "0x1B9B00kLVTRShowRulesPaletteMenuKey", "0x1B9B00Tessaro Menu:View", 0, true},
    {0x1B9D12, "0x1B9B00kLVTRShowBrimsetPaletteMenuKey", "0x1B9B00Tessaro Menu:View", 0, true},
    {0x1B9B19, "0x1B9B00kLVTRDatabaseDefinitionsMenuKey", kSetupArea, 0, true},
    {0x1B9B1C, "0x1B9B00kLVTRVarLinksMenuKey", kSetupArea, 0, true},
    {0x1B9D04, "0x1B9D00kLVTRRulesMenuKey", kSetupArea, 0, true},
    {0x1B9B1E, "0x1B9B00kLVTRPriceStyleMenuKey", kSetupArea, 0, true},
    {0x1B9B32, "0x1B9B00kLVTRODBCMenuKey", kSetupArea, 0, true},
    {0x1B9BA6, "0x1B9B00kLVTRHTTPMenuKey", kSetupArea, 0, true},
    {0x1B9D05, "0x1B9D00kLVTRDDFSearchPathMenuKey", kSetupArea, 0, true},
    {0x1B9D06, "0x1B9D00kLVTRGlobalSearchPathsMenuKey", kSetupArea, 0, true},
    {0x1B9B22, "0x1B9B00kLVTRHotKeysMenuKey", kSetupArea, 0, false},
    {0x1B9B03, "0x1B9B00kLVTRSyncDbMenuKey", kSetupArea, 0, true},
    {0x1B9D14, "0x1B9B00kLVTROpenBarCodeUtilityMenuKey",
     "0x1B9B00Tessaro Menu:Options:Linear Bar Code Module", 0, true},
    {0x1B9D22, "0x1B9D00kLVTR2DBarCodeCreateMenuKey", "0x1B9B00Tessaro Menu:Options:2D Bar Code Module", 0,
     true},
    {0x1B9D23, "0x1B9D00kLVTR2DBarCodeRemoveMenuKey", "0x1B9B00Tessaro Menu:Options:2D Bar Code Module", 0,
     true},
    {0x1B9D47, "0x1B9D00kLVTR2DBarCodeTemplatesMenuKey", "0x1B9B00Tessaro Menu:Options:2D Bar Code Module", 0,
     true},
    {0x1B9D15, "0x1B9D00kLVTRGroupPictureSaveMenuKey", "0x1B9B00Tessaro Menu:Options:GroupPicture", 0, true},
    {0x1B9D16, "0x1B9D00kLVTRGroupPictureImportMenuKey", "0x1B9B00Tessaro Menu:Options:GroupPicture", 0,
     true},
    {0x1B9D18, "0x1B9D00kLVTRGroupPictureSaveToMasterPageMenuKey",
     "0x1B9B00Tessaro Menu:Options:GroupPicture", 0, true},
    {0x1B9D19, "0x1B9D00kLVTRGroupPictureImportFromMasterPageMenuKey",
     "0x1B9B00Tessaro Menu:Options:GroupPicture", 0, true},
    {0x1B9D1B, "0x1B9D00kLVTRGroupPicturePreferencesMenuKey", "0x1B9B00Tessaro Menu:Options:GroupPicture", 0,
     true},
    {0x1B9B37, "0x1B9B00kLVTROptionsMenuKey", "REZUR Other", 0, false},
    {0x1B9B2A, "0x1B9B00kLVTRClearSelRangeMenuKey", kLinkArea, 0x1B9B02, true},
    {0x1B9B25, "0x1B9B00kLVTRRemoveInfoMenuKey", kLinkArea, 0, true},
    {0x1B9C01, "0x1B9B00kLVTRConvertVarLinksToTextTagsMenuKey", kLinkArea, 0, true},
    {0x1B9C00, "0x1B9B00kLVTRConvertTextTagsToVarLinksMenuKey", kLinkArea, 0, true},
    {0x1B9C04, "0x1B9B00kLVTRConvertTextPatternToVarLinksMenuKey", kLinkArea, 0, true},
    {0x1B9D20, "0x1B9D00kLVTRImportDDFFromDocMenuKey", "0x1B9B00Tessaro Menu:Utilities:Database", 0, true},
    {0x1B9D28, "0x1B9D00kLVTRImportDDFSetMenuKey", "0x1B9B00Tessaro Menu:Utilities:Database", 0, true},
    {0x1B9D29, "0x1B9D00kLVTRExportDDFSetMenuKey", "0x1B9B00Tessaro Menu:Utilities:Database", 0, true},
    {0x1B9B34, "0x1B9B00kLVTRImportXPressTagsMenuKey", "0x1B9B00Tessaro Menu:Utilities", 0, true},
    {0x1B9B18, "0x1B9B00kLVTRPrefsMenuKey", "0x1B9B00Tessaro Menu", 0, true},
};

constexpr char kMergeArea[] = "REZUR Palette Menus:Tessaro";

// The four output format actions are listed whether or not their device is in the preferences, so
// an entry added later through AddOutputFormatMenuItem finds its action registered.
constexpr ActionRow kVdpActions[] = {
    {0x1B9D00, "0x1B9D00kLVTRSequencePageItemsMenuKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9D01, "0x1B9D00kLVTRChangeSequenceNumberMenuKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9D03, "0x1B9D00kLVTRTessaroMenuKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9D48, "0x1DB400kLVTRVDPPackagerMenuItemKey", "0x1B9B00Tessaro Menu:Options", 0, true},
    {0x1B9D49, "0x1DB400kLVTRMultiUpImpositionMenuItemKey", "0x1B9B00Tessaro Menu:Options", 0, true},
    {0x1B9D4A, "0x1DB400kLVTRPDFImposerMenuItemKey", "0x1B9B00Tessaro Menu:Options", 0, true},
    {0x1B9D4B, "0x1DB400kLVTRCreateDocFromPDFMenuItemKey", "0x1B9B00Tessaro Menu:Options", 0, true},
    {0x1B9D1E, "0x1B9B00kLVTRNumberingUtilityMenuKey", "0x1B9B00Tessaro Menu:Utilities", 0, true},
    {0x1B9D1C, "0x1B9D00kLVTRCreateLayersMenuKey", "0x1B9B00Tessaro Menu:Utilities", 0, true},
    {0x1B9D3E, "0x1B9D00kLVTRSetPDFPageNumberMenuKey", "0x1B9B00Tessaro Menu:Utilities", 0, true},
    {0x1B9D0F, "0x1B9D00kLVTRMarkAsVariableMenuKey", "0x1B9B00Tessaro Menu:Utilities:Print Driver", 0, true},
    {0x1B9D27, "0x1B9D00kLVTRMarkImageAsPassThruMenuKey", "0x1B9B00Tessaro Menu:Utilities:Print Driver", 0,
     true},
    {0x1B9D0D, "0x1B9D00kLVTRControlBoxCreateMenuKey",
     "0x1B9B00Tessaro Menu:Utilities:Print Driver:Control Box", 0, true},
    {0x1B9D0E, "0x1B9D00kLVTRControlBoxRemoveMenuKey",
     "0x1B9B00Tessaro Menu:Utilities:Print Driver:Control Box", 0, true},
    {0x1B9D30, "0x1B9B00kLVTRCreatePSMenuItemKey", kMergeArea, 0, true},
    {0x1B9D31, "0x1B9B00kLVTRCreatePDFMenuItemKey", kMergeArea, 0, true},
    {0x1B9D32, "0x1B9B00kLVTRCreatePPMLMenuItemKey", kMergeArea, 0, true},
    {0x1B9D33, "0x1B9B00kLVTRCreateVPSMenuItemKey", kMergeArea, 0, true},
    {0x1B9D34, "0x1B9B00kLVTRMergeDocMenuItemKey", kMergeArea, 0, true},
    {0x1B9D35, "0x1B9B00kLVTRBuildDocMenuItemKey", kMergeArea, 0, true},
    {0x1B9D36, "0x1B9B00kLVTRDataPreviewMenuItemKey", kMergeArea, 0, true},
    {0x1B9D37, "0x1B9B00kLVTRProofLinksMenuItemKey", kMergeArea, 0, true},
    {0x1B9D38, "0x1B9B00kLVTRVarLinkReportMenuItemKey", kMergeArea, 0, true},
    {0x1B9D39, "0x1B9B00kLVTRShortestLineMenuItemKey", kMergeArea, 0, true},
    {0x1B9D3A, "0x1B9B00kLVTRLongestLineMenuItemKey", kMergeArea, 0, true},
    {0x1B9D3B, "0x1B9B00kLVTRPreflightReportMenuItemKey", kMergeArea, 0, true},
    {0x1B9D3C, "0x1B9B00kLVTROversetReportMenuItemKey", kMergeArea, 0, true},
};

constexpr char kIndexArea[] = "0x1B9B00Tessaro Menu:Options:Index Builder";
constexpr char kCatalogArea[] = "REZUR Palette Menus:Tessaro Catalog";

constexpr ActionRow kCatalogActions[] = {
    {0x1B9B11, "0x1B9B00kLVTRAssignPhMenuItemKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9B12, "0x1B9B00kLVTRChangeKeysMenuKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9B14, "0x1B9B00kLVTRProcessDocumentMenuKey", "0x1B9B00Tessaro Menu", 0, true},
    {0x1B9B1D, "0x1B9B00kLVTRSearchCriteriaMenuKey", kSetupArea, 0, true},
    {0x1B9D2A, "0x1B9D00kLVTRIndexBuilderCreatePageProofMenuKey", kIndexArea, 0, true},
    {0x1B9D2B, "0x1B9D00kLVTRIndexBuilderBuildIndexMenuKey", kIndexArea, 0, true},
    {0x1B9D2C, "0x1B9D00kLVTRIndexBuilderShowPaletteMenuKey", kIndexArea, 0, true},
    {0x1B9D2D, "0x1B9D00kLVTRIndexBuilderImportTLWTagsMenuKey", kIndexArea, 0, true},
    {0x1B9D2F, "0x1B9D00kLVTRIndexBuilderOpenPrefsDialogMenuKey", kIndexArea, 0, true},
    {0x1B9D24, "0x1B9D00kLVTRFrameTaggerTagDataFrameMenuKey", "0x1B9B00Tessaro Menu:Utilities", 0, true},
    {0x1B9B2B, "0x1B9B00kLVTRSearchReplaceVarLinksMenuKey", kLinkArea, 0, true},
    // Listed in both areas: the first registration holds.
    {0x1B9B14, "0x1B9B00kLVTRProcessDocumentMenuKey", kCatalogArea, 0, true},
    {0x1B9BA8, "0x1B9D00kLVTRCatalogUpdateDocumentMenuKey", kCatalogArea, 0, true},
    {0x1B9BA9, "0x1B9D00kLVTRCatalogReportMenuKey", kCatalogArea, 0, true},
    {0x1B9BAA, "0x1B9D00kLVTRCatalogBatchMenuKey", kCatalogArea, 0, true},
    {0x1B9BAB, "0x1B9D00kLVTRCatalogVariableLinkReportMenuKey", kCatalogArea, 0, true},
};

// The smart pointers hold a reference to each manager and release it when the struct goes out of
// scope, so callers keep it on the stack and pass it by reference.
struct Managers {
    InterfacePtr<IMenuManager> menus;
    InterfacePtr<IActionManager> actions;
};

// Without the session or either manager every step does nothing.
bool GetManagers(Managers* managers) {
    ISession* session = GetExecutionContextSession();
    if (!session)
        return false;
    managers->menus = InterfacePtr<IMenuManager>(session, UseDefaultIID());
    managers->actions = InterfacePtr<IActionManager>(session, UseDefaultIID());
    // Both or nothing: with one manager alone, items could be added without their actions, or
    // actions removed while their items stay.
    return managers->menus && managers->actions;
}

// The string keys inside a path must reach the menu manager as written, so translation is switched
// off for the whole string.
PMString Path(const char* path) {
    return PMString(path, PMString::kNoTranslate);
}

void AddItem(IMenuManager* menus, const MenuItemRow& row) {
    menus->AddMenuItem(ActionID(row.action), Path(row.path), PMReal(row.position),
                       row.dynamic ? kTrue : kFalse);
}

// Taking the array by reference lets the compiler supply N, so a table can grow without a separate
// count. A plain pointer would not compile here.
template <size_t N> void AddItems(IMenuManager* menus, const MenuItemRow (&rows)[N]) {
    for (const MenuItemRow& row : rows)
        AddItem(menus, row);
}

// Last added first: a submenu goes once its items went, and one that holds the dynamic Options
// entries of the resources stays for the next mode to place.
template <size_t N> void RemoveItems(IMenuManager* menus, const MenuItemRow (&rows)[N]) {
    // The test comes before the decrement because size_t cannot go below 0: with 4 rows the body
    // sees 3, 2, 1, 0 and then stops.
    for (size_t i = N; i-- > 0;)
        menus->RemoveMenuItem(Path(rows[i].path), ActionID(rows[i].action));
}

// The resources normally register the actions; what is missing is registered disabled, for the
// component sets every state before the host shows an action.
template <size_t N> void RegisterActions(IActionManager* actions, const ActionRow (&rows)[N]) {
    // A new action must name the component that carries it out. If the component cannot be had,
    // none of the rows is registered.
    InterfacePtr<IActionComponent> component(actions->QueryComponentOfClass(ClassID(kLVTRPrefix)));
    if (!component)
        return;
    for (const ActionRow& row : rows) {
        const ActionID id(row.action);
        // An ID that is already registered is left as it is, with its present name, area and
        // state. This also makes a second installation of the same set harmless to the first.
        if (actions->IsValidAction(id))
            continue;
        // The name is a string key left open to translation; the area is fixed text and is marked
        // otherwise.
        actions->AddAction(component.get(), id, PMString(row.name),
                           PMString(row.area, PMString::kNoTranslate), kFalse);
    }
}

// Each action's keyboard shortcuts go with it; the user's shortcut set keeps them for when the action
// comes back.
template <size_t N> void RemoveActions(IActionManager* actions, const ActionRow (&rows)[N]) {
    InterfacePtr<IShortcutManager> shortcuts(actions, UseDefaultIID());
    for (const ActionRow& row : rows) {
        const ActionID id(row.action);
        // Done while the action still exists. If there is no shortcut manager the actions are
        // removed all the same.
        if (shortcuts)
            shortcuts->RemoveShortcutsOfAction(id);
        // A set may be removed that was never installed, as both mode sets are at start-up, and
        // 0x1B9B14 has two rows in kCatalogActions. The test skips an action that is no longer
        // there.
        if (actions->IsValidAction(id))
            actions->RemoveAction(id);
    }
}

void InstallHelpMenu(IMenuManager* menus) {
    AddItems(menus, kHelpItems);
}

void RemoveHelpMenu(IMenuManager* menus) {
    RemoveItems(menus, kHelpItems);
}

void RemoveStartupMenus(IMenuManager* menus) {
    RemoveItems(menus, kStartupItems);
    RemoveHelpMenu(menus);
}

void InstallCommonMenus(const Managers& managers) {
    // Later mode changes stop here, so the shared menus are built once and stay while the mode
    // sets come and go around them.
    if (gCommonMenusInstalled)
        return;
    IMenuManager* menus = managers.menus.get();
    // The skeleton uses the same View, Utilities, link and Help rows as the tables below; left in
    // place, it would be added to a second time.
    RemoveStartupMenus(menus);
    RegisterActions(managers.actions.get(), kCommonActions);
    AddItems(menus, kViewItems);
    AddItems(menus, kSetupItems);
    AddItems(menus, kOptionsItems);
    AddItems(menus, kUtilitiesItems);
    AddItem(menus, kPreferencesItem);
    InstallHelpMenu(menus);
    // Set only after everything has been added. RemoveCommonMenus is the one place that clears it.
    gCommonMenusInstalled = 1;
}

// Cleared with the menus, so that a start-up after another in the same process installs them again.
void RemoveCommonMenus(const Managers& managers) {
    IMenuManager* menus = managers.menus.get();
    RemoveItems(menus, kViewItems);
    menus->RemoveMenuItem(Path(kPreferencesItem.path), ActionID(kPreferencesItem.action));
    RemoveItems(menus, kSetupItems);
    RemoveItems(menus, kOptionsItems);
    RemoveItems(menus, kUtilitiesItems);
    RemoveHelpMenu(menus);
    // The items go first and the actions after them, so that no shared item is left pointing at an
    // action that is already gone.
    RemoveActions(managers.actions.get(), kCommonActions);
    gCommonMenusInstalled = 0;
}

// The ID is looked up in kOutputDeviceItems: 11007 adds 0x1B9D31 at 9.0, and an ID without a row
// adds nothing.
void AddOutputFormatItem(IMenuManager* menus, int32 deviceId) {
    for (const OutputDeviceItem& item : kOutputDeviceItems)
        if (item.deviceId == deviceId)
            menus->AddMenuItem(ActionID(item.action), Path(LV_POPUP), PMReal(item.position));
}

void InstallVdpMenus(const Managers& managers) {
    IMenuManager* menus = managers.menus.get();
    RegisterActions(managers.actions.get(), kVdpActions);
    AddItems(menus, kVdpItems);
    // The first entry with device ID 0 ends the list, and a nonzero registeredValue4 keeps a
    // device out of the menu. With entries 11011 (value 0), 11007 (value 1) and then 0, only
    // 0x1B9D30 is added, at 8.0; entries behind the 0 are not looked at.
    for (const OutputDeviceEntry& device : gMergePrefs.outputDevices) {
        if (device.deviceID == 0)
            break;
        if (device.registeredValue4 == 0)
            AddOutputFormatItem(menus, device.deviceID);
    }
    AddItems(menus, kVdpPopupTailItems);
}

void RemoveVdpMenus(const Managers& managers) {
    IMenuManager* menus = managers.menus.get();
    RemoveItems(menus, kVdpItems);
    // Goes through the full table and not the preferences, since the devices listed there may have
    // changed after the menu was built, and AddOutputFormatMenuItem may have added one.
    for (const OutputDeviceItem& item : kOutputDeviceItems)
        menus->RemoveMenuItem(Path(LV_POPUP), ActionID(item.action));
    RemoveItems(menus, kVdpPopupTailItems);
    RemoveActions(managers.actions.get(), kVdpActions);
}

// Assumes that the shared menus are in place and an earlier Catalog set is gone;
// RebuildMenusForMode sees to both.
void InstallCatalogMenus(const Managers& managers) {
    RegisterActions(managers.actions.get(), kCatalogActions);
    AddItems(managers.menus.get(), kCatalogItems);
}

void RemoveCatalogMenus(const Managers& managers) {
    RemoveItems(managers.menus.get(), kCatalogItems);
    RemoveActions(managers.actions.get(), kCatalogActions);
}
} // namespace

// Registers no actions and leaves gCommonMenusInstalled alone, so the first RebuildMenusForMode
// still knows that it has to replace the skeleton.
void InstallMainMenus() {
    Managers managers;
    if (!GetManagers(&managers))
        return;
    AddItems(managers.menus.get(), kStartupItems);
    InstallHelpMenu(managers.menus.get());
}

void RemovePlugInMenus() {
    Managers managers;
    if (!GetManagers(&managers))
        return;
    // The mode sets before the shared one: a shared submenu goes only once the mode's items in it went.
    RemoveStartupMenus(managers.menus.get());
    RemoveCatalogMenus(managers);
    RemoveVdpMenus(managers);
    // Also clears gCommonMenusInstalled, so the next RebuildMenusForMode builds the shared menus
    // anew.
    RemoveCommonMenus(managers);
}

// Can be called again for the same mode, because the set is taken down before it is put up. A mode
// other than 0 or 1 gets the shared menus if they are still to come, and leaves the mode sets as
// they are.
void RebuildMenusForMode(int16 mode) {
    Managers managers;
    if (!GetManagers(&managers))
        return;
    // The actions removed and registered again lose their shortcuts: setting the user's set again
    // brings them back.
    InterfacePtr<IShortcutManager> shortcuts(managers.actions.get(), UseDefaultIID());
    PMString setName;
    int32 setValue = 0;
    // Must be read before anything is removed. Without a shortcut manager the name stays empty,
    // and the restoring step at the end is skipped.
    if (shortcuts)
        shortcuts->GetCurrentShortcutSet(&setName, &setValue);
    // Comes before the mode sets, which place items in submenus that this call creates.
    InstallCommonMenus(managers);
    if (mode == 0) {
        // Both sets go before one is installed, because they share rows: separators 0x1B9B13 and
        // 0x1B9BB1 and the popup's Options submenu. Removing the Catalog set after installing the
        // Vdp set would take these out of the new menus.
        RemoveCatalogMenus(managers);
        RemoveVdpMenus(managers);
        InstallVdpMenus(managers);
    } else if (mode == 1) {
        RemoveVdpMenus(managers);
        RemoveCatalogMenus(managers);
        InstallCatalogMenus(managers);
    }
    // Comes last, when the actions that the shortcuts belong to are registered again. An empty
    // name means there is no set to go back to.
    if (shortcuts && !setName.empty())
        shortcuts->SetCurrentShortcutSet(setName, setValue);
}

// Adds the one entry without looking at the operating mode, at registeredValue4 or at an entry
// already present, so the caller has to know that the popup lacks it. The action itself is not
// registered here.
void AddOutputFormatMenuItem(int32 deviceId) {
    Managers managers;
    if (GetManagers(&managers))
        AddOutputFormatItem(managers.menus.get(), deviceId);
}
