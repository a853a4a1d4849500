// The frame's rule tag data: persistent on page items, in memory on the frame set-data command.
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinFrameTagData.h"
#include "tags/RuleTagDataImpl.h"

namespace {
// The variant that is not streamed. By default it passes kInvalidImpl to the base as the
// implementation to persist as; the derived class below passes its own ID instead.
class LVTRFrameTagData : public RuleTagDataImpl<ILVTRFrameTagData> {
public:
    explicit LVTRFrameTagData(IPMUnknown* boss, ImplementationID persistAs = kInvalidImpl)
        : RuleTagDataImpl(boss, persistAs) {}

    void SetAll(const PMString& owner, const PMString& attr1, const PMString& attr2, const PMString& spare,
                const int32& kind, Ptr data) override {
        SetAllFields(owner, attr1, attr2, spare, kind, data);
    }
};

// Adds only the persistence ID and the streaming, so both variants share the same accessors and
// SetAll.
class LVTRFrameTagDataPersist : public LVTRFrameTagData {
public:
    explicit LVTRFrameTagDataPersist(IPMUnknown* boss)
        : LVTRFrameTagData(boss, kLVTRFrameTagDataPersistImpl) {}

    // Pages stream through the same XferRuleTagData, so a change to that layout affects frames and
    // pages alike.
    void ReadWrite(IPMStream* stream, ImplementationID) { XferRuleTagData(stream, fFields); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRFrameTagData, kLVTRFrameTagDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LVTRFrameTagDataPersist, kLVTRFrameTagDataPersistImpl.Get());
