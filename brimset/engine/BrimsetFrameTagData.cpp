// The two holders of a frame tag: the persistent one on page items (marked dirty before each change, so
// the host saves and undoes it) and one that only carries a record, on the set-tag command's boss.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FrameTag.h"
#include "engine/HolderStreams.h"
#include "engine/IBrimsetFrameTagData.h"

#include <cstring>

namespace {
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
        fValid = XferHolderRecord(stream, fValid, fRecord, sizeof fRecord);
    }

protected:
    void BeforeChange() override { PreDirty(kBrimsetFrameTagDataPersistImpl); }
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BrimsetFrameTagDataPersist, kBrimsetFrameTagDataPersistImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetFrameTagData, kBrimsetFrameTagDataImpl.Get());
