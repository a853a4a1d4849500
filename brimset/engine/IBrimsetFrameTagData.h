// A holder of one frame tag (brimsetslug, kept as stored, big-endian) and whether it holds one. The
// persistent holder sits on page items and streams: int32 format 1, int16 valid flag, and when valid the
// tag's 328 bytes. Clearing keeps the last bytes; the flag alone says whether there is a tag.
#pragma once

#include "IPMUnknown.h"

#include "engine/BrimsetID.h"

class IBrimsetFrameTagData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETFRAMETAGDATA;

    // Takes the other holder's valid flag and, when valid, its record.
    virtual void CopyFrom(const IBrimsetFrameTagData* other) = 0;
    // Null clears; otherwise the 328 bytes are copied as they are and the holder is valid.
    virtual void SetRecord(const void* record) = 0;
    virtual bool16 IsValid() const = 0;
    virtual const void* GetRecord() const = 0;
};
