// The font of text as two attributes: the family (class 0x1B2B, a family of the document's font list
// by UID) and the style name (class 0x1B02). The family attribute is also an ITextAttrUID: both
// interfaces read and set the one value.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "TextIDs.h"
#include "UIDRef.h"

constexpr PMIID IID_ITEXTATTRFONTUID{0x1B01};
constexpr PMIID IID_ITEXTATTRFONTSTYLE{0x1B0D};

class ITextAttrFontUID : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRFONTUID;
    // A family (kFontGroupBoss) of the document's font list.
    virtual UID GetFontUID() const = 0;
    virtual void SetFontUID(UID family) = 0;
};

class ITextAttrFontStyle : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTATTRFONTSTYLE;
    // "Regular", "Bold", …
    virtual PMString GetStyleName() const = 0;
    virtual void SetStyleName(const PMString& style) = 0;
};
