// The two holders of a frame tag: the persistent one on page items (marked dirty before each change, so
// the host saves and undoes it) and one that only carries a record, on the set-tag command's boss.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FrameTag.h"
#include "engine/IBrimsetFrameTagData.h"

#include <cstring>

namespace {
constexpr int32 kStreamFormat = 1;

class BrimsetFrameTagData : public CPMUnknown<IBrimsetFrameTagData> {
public:
    using CPMUnknown::CPMUnknown;

    void CopyFrom(const IBrimsetFrameTagData* other) override {
        if (!other || other == this)
            return;
        BeforeChange();
        fValid = other->IsValid() ? 1 : 0;
        if (fValid)
            std::memcpy(fRecord, other->GetRecord(), sizeof fRecord);
    }
    void SetRecord(const void* record) override {
        BeforeChange();
        fValid = record ? 1 : 0;
        if (record)
            std::memmove(fRecord, record, sizeof fRecord);
    }
    bool16 IsValid() const override { return fValid ? kTrue : kFalse; }
    const void* GetRecord() const override { return fRecord; }

protected:
    virtual void BeforeChange() {}

    int16 fValid = 0;
    uint8 fRecord[sizeof(brimsetslug)] = {};
};

class BrimsetFrameTagDataPersist : public BrimsetFrameTagData {
public:
    using BrimsetFrameTagData::BrimsetFrameTagData;

    void ReadWrite(IPMStream* stream, ImplementationID) {
        int32 format = kStreamFormat;
        stream->XferInt32(format);
        if (stream->IsReading() && (!stream->IsGood() || format != kStreamFormat)) {
            fValid = 0;
            return;
        }
        int16 valid = fValid;
        stream->XferInt16(valid);
        if (stream->IsWriting()) {
            if (fValid)
                stream->XferByte(fRecord, static_cast<int32>(sizeof fRecord));
            return;
        }
        // The record is read whole before it counts: a stream cut short leaves the holder without a tag.
        uint8 record[sizeof fRecord] = {};
        if (valid && stream->IsGood())
            stream->XferByte(record, static_cast<int32>(sizeof record));
        fValid = valid && stream->IsGood() ? 1 : 0;
        if (fValid)
            std::memcpy(fRecord, record, sizeof fRecord);
    }

protected:
    void BeforeChange() override { PreDirty(kBrimsetFrameTagDataPersistImpl); }
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BrimsetFrameTagDataPersist, kBrimsetFrameTagDataPersistImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetFrameTagData, kBrimsetFrameTagDataImpl.Get());
