// A graphic attribute whose value is a whole number (the non-printing state of kNonprintAttrBoss: 1
// keeps the item out of print).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

// Kept beside the interface rather than in HostIDs.h, which every unit precompiles.
constexpr PMIID IID_IGRAPHICATTRINT32{0xFE0806};
constexpr ClassID kNonprintAttrBoss{0xFE080B};
constexpr ImplementationID kGraphicAttrInt32Impl{0xFE0819};

class IGraphicAttrInt32 : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGRAPHICATTRINT32;

    virtual int32 GetInt32() const = 0;
    virtual void SetInt32(int32 value) = 0;
};
