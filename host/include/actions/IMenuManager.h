// The session's menus. A menu path names a menu by its levels, separated by ":" ("Main:&kFileKey"); a
// level written "&key" is a string key, translated when shown, and a level without "&" is shown as
// written. Levels that do not exist yet are made as submenus, placed last in their parent. Items of a
// menu are kept in the order of their positions (real numbers; equal positions in the order added).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMENUMANAGER;

    // Adds the item of action `id` to the menu `menuPath` at `position`. A path that ends in ":"
    // declares the submenu it names at that position in its parent (the item carries `id`, which may
    // be 0); one that ends in ":-" adds a separator item of `id`. An item of a dynamic action, or one
    // added with `isDynamic`, stands for the dynamic menu of its action and is not shown itself. Adding
    // an item the menu has already (the same action, or the same submenu) only moves it. False, and
    // nothing changes, for a path with an empty level.
    virtual bool16 AddMenuItem(ActionID id, const PMString& menuPath, PMReal position,
                               bool16 isDynamic = kFalse) = 0;
    // Removes, under the path it was added with, every item of action `id` from the menu `menuPath`
    // itself (a submenu with what it holds); a path ending in ":-" removes only its separators of `id`,
    // one ending in ":" the submenu it declares when it holds nothing (an item another module put
    // there keeps it). Nothing when there is none.
    virtual void RemoveMenuItem(const PMString& menuPath, ActionID id) = 0;
};
