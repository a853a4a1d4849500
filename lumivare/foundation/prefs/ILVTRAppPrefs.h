// The main plug-in's values kept in the host's session workspace, which saves them with the
// workspace and restores them at the next start: a signed and an unsigned 16-bit value and a byte
// block of any length.
#pragma once

#include "IPMUnknown.h"
#include "foundation/LVTRID.h"
#include "portability/TLWTypes.h"

class IPMStream;

constexpr PMIID IID_ILVTRAPPPREFS{kLVTRPrefix + 0x0F};
constexpr ImplementationID kLVTRAppPrefsImpl{kLVTRPrefix + 0x0F};

class ILVTRAppPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRAPPPREFS;

    virtual int16 GetValueA() const = 0;
    // Each change is one transaction of the workspace's database; an equal value changes nothing, and
    // without a workspace database nothing is stored.
    virtual void SetValueA(int16 value) = 0;
    virtual uint16 GetValueB() const = 0;
    virtual void SetValueB(uint16 value) = 0;
    // Stores a copy of `block` (a memory-service pointer block), or no block for null. The block is
    // replaced even when its bytes are equal.
    virtual void SetBlock(Ptr block) = 0;
    // A new pointer block holding a copy of the stored bytes, which the caller frees; null when no block
    // is stored.
    virtual Ptr GetBlock() const = 0;
    ~ILVTRAppPrefs() override = default;
    // Big-endian: int16 value A, uint16 value B, int32 block length (-1 for no block), the block's bytes.
    virtual void ReadWrite(IPMStream* stream, ImplementationID id) = 0;
};
