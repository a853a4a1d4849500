// A holder of one copy-fit preference block (FitPrefsRecord) and whether it holds one. The persistent
// holder lives on the session workspace and streams: int32 format 1, int16 valid flag, and when valid
// the block's 3344 bytes.
#pragma once

#include "IPMUnknown.h"

#include "engine/BrimsetID.h"

class IPMStream;

class IBrimsetPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETPREFS;

    // Takes the other holder's valid flag and, when valid, its block.
    virtual void CopyFrom(const IBrimsetPrefs* other) = 0;
    // Null makes the holder invalid; otherwise the block's bytes are copied and the holder is valid.
    virtual void SetBlock(const void* block) = 0;
    virtual bool16 IsValid() const = 0;
    virtual const void* GetBlock() const = 0;
};
