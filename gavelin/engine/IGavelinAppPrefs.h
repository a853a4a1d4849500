// A byte buffer the rules plug-in keeps with the session workspace, saved and restored with it. It
// streams as an int32 length (-1 for no buffer) and that many bytes; nothing else reads the bytes.
#pragma once

#include "IPMUnknown.h"
#include "engine/GavelinID.h"
#include "portability/TLWTypes.h"

#include <vector>

class IPMStream;

class ILVTRRulesAppPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRRULESAPPPREFS;

    // Keeps a copy of the handle's bytes (null: no buffer, length -1); the workspace is marked changed.
    virtual void SetBuffer(Handle buffer) = 0;
    // A new handle with a copy of the bytes the caller frees; null without a buffer or memory.
    virtual Handle CopyBuffer() const = 0;
    // The length kept; -1 without a buffer.
    virtual int32 GetLength() const = 0;
};

// The stream form, in the stream's direction: `length` bytes (none for -1). A length below -1, or one
// past what the stream holds, reads as no buffer (-1).
void XferRulesAppPrefs(IPMStream* stream, std::vector<uint8>* bytes, int32* length);
