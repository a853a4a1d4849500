// The two holders of a preference block: one kept with the session workspace (marked dirty before each
// change, so the host saves and undoes it) and one that only carries a block, on a command's boss.
#include "CPMUnknown.h"
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FitPrefs.h"
#include "engine/HolderStreams.h"
#include "engine/IBrimsetPrefs.h"

#include <cstring>

namespace {
class BrimsetPrefsData : public CPMUnknown<IBrimsetPrefs> {
public:
    using CPMUnknown::CPMUnknown;

    void CopyFrom(const IBrimsetPrefs* other) override {
        if (!other || other == this)
            return;
        BeforeChange();
        fValid = other->IsValid() ? 1 : 0;
        if (fValid)
            std::memcpy(&fBlock, other->GetBlock(), sizeof fBlock);
    }
    void SetBlock(const void* block) override {
        BeforeChange();
        fValid = block ? 1 : 0;
        if (block)
            std::memmove(&fBlock, block, sizeof fBlock);
    }
    bool16 IsValid() const override { return fValid ? kTrue : kFalse; }
    const void* GetBlock() const override { return &fBlock; }

protected:
    virtual void BeforeChange() {}

    int16 fValid = 0;
    FitPrefsRecord fBlock{};
};

class BrimsetPrefsDataPersist : public BrimsetPrefsData {
public:
    using BrimsetPrefsData::BrimsetPrefsData;

    void ReadWrite(IPMStream* stream, ImplementationID) {
        fValid = XferHolderRecord(stream, fValid, reinterpret_cast<uint8*>(&fBlock), sizeof fBlock);
    }

protected:
    void BeforeChange() override { PreDirty(kBrimsetPrefsDataPersistImpl); }
};
} // namespace

REGISTER_PERSISTENT_IMPLEMENTATION(BrimsetPrefsDataPersist, kBrimsetPrefsDataPersistImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetPrefsData, kBrimsetPrefsDataImpl.Get());
