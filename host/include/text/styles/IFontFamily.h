// A font family the document knows (kFontGroupBoss, listed by IDocFontList): its name and the names of
// the styles of it that the document uses ("Regular", "Bold").
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"

class IFontFamily : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTFAMILY;

    virtual PMString GetFamilyName() const = 0;
    virtual void SetFamilyName(const PMString& name) = 0;
    virtual int32 GetNumStyles() const = 0;
    // Empty outside the list.
    virtual PMString GetNthStyleName(int32 index) const = 0;
    // -1 when the family has no style of that name.
    virtual int32 FindStyle(const PMString& style) const = 0;
    // Adds a style name the family does not have yet (a direct change after PreDirty).
    virtual void AddStyle(const PMString& style) = 0;
};
