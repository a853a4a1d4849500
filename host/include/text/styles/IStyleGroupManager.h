// The paragraph styles (IID_IPARASTYLEGROUPMANAGER) or the character styles
// (IID_ICHARSTYLEGROUPMANAGER) of a document, on its workspace. The root style ("[No paragraph
// style]", "[No character style]") is always there and comes first; the others follow in the order
// they were added. A style is a kStyleBoss: its name and based-on style (IStyleInfo) and its attribute
// bosses (IAttributeBossList).
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IStyleGroupManager : public IPMUnknown {
public:
    virtual UID GetRootStyleUID() const = 0;
    // Every style of the group, the root at index 0; kInvalidUID outside the list.
    virtual int32 GetStyleCount() const = 0;
    virtual UID GetNthStyleUID(int32 index) const = 0;
    // The style of that name (case-sensitive), or kInvalidUID.
    virtual UID FindByName(const PMString& name) const = 0;

    // The host's own edits (host::AddStyle makes the style and names it). SetRootStyle and AddStyle are
    // direct changes after PreDirty; a UID listed already is not added again.
    virtual void SetRootStyle(UID style) = 0;
    virtual void AddStyle(UID style) = 0;
};
