// The page's rule tag data: persistent on pages, in memory on the page set-data command.
#include "IPMStream.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinPageTagData.h"
#include "tags/RuleTagDataImpl.h"

namespace {
// Has no SetAll of its own, unlike the frame's class, since the page command sets the fields one
// by one.
class LVTRPageTagData : public RuleTagDataImpl<ILVTRPageTagData> {
public:
    explicit LVTRPageTagData(IPMUnknown* boss, ImplementationID persistAs = kInvalidImpl)
        : RuleTagDataImpl(boss, persistAs) {}
};

// Differs from its base only in the ID it persists as and in being streamed.
class LVTRPageTagDataPersist : public LVTRPageTagData {
public:
    explicit LVTRPageTagDataPersist(IPMUnknown* boss) : LVTRPageTagData(boss, kLVTRPageTagDataPersistImpl) {}

    // The layout is that of the frame's data, through the same function.
    void ReadWrite(IPMStream* stream, ImplementationID) { XferRuleTagData(stream, fFields); }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPageTagData, kLVTRPageTagDataImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LVTRPageTagDataPersist, kLVTRPageTagDataPersistImpl.Get());
