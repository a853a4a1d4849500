// The rules plug-in's data on a document's workspace: two settings nothing reads yet, and the buffer
// that holds the document's rule slug blob. It streams as int16 setting A, int16 setting B, then the
// buffer as the session workspace's rules buffer streams (int32 length, -1 for none, and the bytes).
#pragma once

#include "IPMUnknown.h"
#include "portability/TLWTypes.h"

#include "engine/GavelinID.h"

#include <vector>

class IPMStream;

class ILVTRDocPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRDOCPREFS;

    virtual int16 GetSettingA() const = 0;
    virtual void SetSettingA(int16 value) = 0;
    virtual int16 GetSettingB() const = 0;
    virtual void SetSettingB(int16 value) = 0;
    // A new copy of the buffer that the caller frees; null without one or without memory (HasData
    // tells the two apart).
    virtual Ptr CopyData() const = 0;
    virtual bool16 HasData() const = 0;
    // Stores a copy of `data` (its block size long); null leaves no data.
    virtual void SetData(Ptr data) = 0;
};

struct DocPrefsFields {
    int16 settingA = 0;
    int16 settingB = 1;
    std::vector<uint8> bytes;
    int32 length = -1; // -1: no data
};

void XferDocPrefs(IPMStream* stream, DocPrefsFields& fields);
