// Makes graphic attribute objects (interface 0x16D9 on the utilities boss): bosses without a UID that
// the apply-attributes command (kApplyAttributesCmdBoss, data IApplyAttributesCmdData) gives to page
// items. Each answer is counted; null for a value the attribute cannot hold. It also reads the
// attributes a page item holds.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IGraphicAttrClassID;
class IGraphicAttrInt32;
class IGraphicAttrRealNumber;
class IGraphicAttrUID;

class IGraphicAttributeUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRIBUTEUTILS;

    // Colours name a swatch (any valid UID: the command checks it against the item's document); tints
    // are per cent, 0 to 100; a weight is 0 to 1000 points; a stroke type is a path-stroker class.
    virtual IGraphicAttrUID* CreateFillColorAttribute(UID swatch) const = 0;
    virtual IGraphicAttrRealNumber* CreateFillTintAttribute(PMReal percent) const = 0;
    virtual IGraphicAttrUID* CreateStrokeColorAttribute(UID swatch) const = 0;
    virtual IGraphicAttrRealNumber* CreateStrokeTintAttribute(PMReal percent) const = 0;
    virtual IGraphicAttrRealNumber* CreateStrokeWeightAttribute(PMReal points) const = 0;
    // `option` is kept for the stroker; 0 is its default.
    virtual IGraphicAttrClassID* CreateStrokeTypeAttribute(ClassID stroker, int32 option) const = 0;
    // 1 keeps the item out of print, 0 lets it print.
    virtual IGraphicAttrInt32* CreateNonprintAttribute(bool16 nonprinting) const = 0;

    // What a page item holds: kFailure, the output untouched, for an item without graphic attributes
    // or without that one.
    virtual ErrorCode GetItemFillColor(const UIDRef& item, UID* swatch) const = 0;
    virtual ErrorCode GetItemFillTint(const UIDRef& item, PMReal* percent) const = 0;
    // 1 for an item kept out of print.
    virtual ErrorCode GetItemNonprint(const UIDRef& item, int32* nonprinting) const = 0;
};
