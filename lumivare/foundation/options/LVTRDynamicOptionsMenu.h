// The dynamic "Options" menus: entries that users and integrators describe in "TLWMenus.xml" files of
// the Options folders, each an action that runs a script. Before the host shows the Options submenu of
// the main menu or of the internal pop-up menu, the menu boss's LVTRDynOptMnuDynamicMenu takes back
// the entries it added last time and adds those the files describe now.
//
// A description file, as read:
//   <tlwMenus>                              the first element of that name
//     <tlwMenuSet language="en-US">         one set per language; the host's interface language is
//       <tlwMenu pluginName="Lumivare"        taken at once, else the last "en-US" set; any element
//                id="Options">                of the set whose id is the menu's name and whose
//                                             pluginName is missing, empty or "Lumivare" is the menu
//         <tlwMenuItem type="entry" name="Report" script="report.jsx"/>   ("-" is a separator)
//         <tlwMenuItem type="submenu" name="Tools"> ...items... </tlwMenuItem>
// Other elements are ignored; an item of another type adds nothing but takes its position. Names and
// scripts are read as UTF-8 when the file is UTF-8 (or ASCII), else as platform 8-bit text.
#pragma once

#include "CPMUnknown.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "IDFile.h"
#include "IDynamicMenu.h"
#include "IMenuManager.h"
#include "foundation/options/ITLWActionIDToPMStringData.h"

class TiXmlElement;

constexpr ImplementationID kLVTRDynOptMnuDynamicMenuImpl{kLVTRPrefix + 0x327};

// The dynamic actions that stand for the two menus, and the 100 IDs of their entries: the IDs in use
// always run without a gap from the first.
constexpr ActionID kLVTROptionsDynamicActionID{kLVTRPrefix + 0x37};
constexpr ActionID kLVTRPopupOptionsDynamicActionID{kLVTRPrefix + 0xAD};
constexpr ActionID kLVTRFirstDynamicOptionsActionID{kLVTRPrefix + 0x39};
constexpr ActionID kLVTRLastDynamicOptionsActionID{kLVTRPrefix + 0x9C};
constexpr int32 kLVTRDynamicOptionsActionCount = 100;
static_assert(kLVTRLastDynamicOptionsActionID.Get() - kLVTRFirstDynamicOptionsActionID.Get() + 1 ==
                  kLVTRDynamicOptionsActionCount,
              "the reserved range holds 100 IDs");

constexpr char kLVTROptionsMenuPath[] = "Main:&0x1B9B00kLVTRMainMenuKey:&0x1B9B00kLVTROptionsMenuKey";
constexpr char kLVTRPopupOptionsMenuPath[] =
    "0x1B9B00kLVTRInternalPopupMenuNameKey:&0x1B9B00kLVTROptionsMenuKey";
constexpr char kLVTRDynamicOptionsActionArea[] = "0x1B9B00Tessaro Menu:Options";
constexpr char kLVTRMenuDescriptionFileName[] = "TLWMenus.xml";
constexpr char kLVTROptionsMenuName[] = "Options";

class LVTRDynOptMnuDynamicMenu : public CPMUnknown<IDynamicMenu> {
public:
    explicit LVTRDynOptMnuDynamicMenu(IPMUnknown* boss) : CPMUnknown<IDynamicMenu>(boss) {}

    void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) override {
        RebuildOptionsMenu(dynamicActionID, widget);
    }
    // Takes back every entry of both menus, then adds the entries of the mode folder's file and of the
    // custom folder's file to the menu of `dynamicActionID` (another ID adds nothing). Nothing happens
    // without the host's action and menu managers or the boss's action component and entry list.
    void RebuildOptionsMenu(ActionID dynamicActionID, IPMUnknown* widget);
};

// What the entries of one menu are added to, and how the file being read writes its text.
struct DynamicMenuServices {
    IMenuManager* menuManager;
    IActionManager* actionManager;
    IActionComponent* component;
    ITLWActionIDToPMStringData* actionList;
    // Names and scripts are UTF-8 (else platform 8-bit text); ReadMenuDescriptionFile sets it per file.
    bool utf8Text = false;
};

// Adds the items of the menu `menuName` that `file` describes at `menuPath`, their actions numbered
// from `firstActionID` and their positions from `position`. `*itemCounter` grows by one per item. A
// missing, unreadable or empty file adds nothing; one that is not well-formed XML shows the error
// "0x1B9B00kLVTRErrorParsingMenuDescKey" and adds nothing. No entry takes an ID past the reserved range.
void ReadMenuDescriptionFile(const IDFile& file, const char* menuName, const DynamicMenuServices& services,
                             const PMString& menuPath, ActionID firstActionID, int32* itemCounter,
                             PMReal position);
// Adds one item element at `menuPath`, and a submenu's items below it: an entry registers the action
// `firstActionID` + `*actionCounter` and counts it; a submenu carries that ID without registering it.
// Every item moves `*position` and `*itemCounter` on by one.
void AddMenuItemsFromElement(const TiXmlElement* element, const DynamicMenuServices& services,
                             const PMString& menuPath, ActionID firstActionID, int32* actionCounter,
                             PMReal* position, int32* itemCounter);
