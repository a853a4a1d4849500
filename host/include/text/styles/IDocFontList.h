// The font families a document knows, on its workspace. Every new document knows the default family
// (kDefaultFontFamilyName, style kDefaultFontStyleName).
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class IFontFamily;

class IDocFontList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFONTLIST;

    enum QueryOption { kFindOnly = 0, kAddIfMissing = 1 };

    virtual int32 GetFamilyCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthFamilyUID(int32 index) const = 0;
    // The family of that name (case-sensitive). With kAddIfMissing a family the document does not know
    // is made (a direct change after PreDirty); kInvalidUID when it is not known and not made.
    virtual UID GetFamilyUID(const PMString& familyName, QueryOption option = kFindOnly) = 0;
    // Counted; null for a UID that is no family of the document.
    virtual IFontFamily* QueryFamily(UID family) const = 0;
};
