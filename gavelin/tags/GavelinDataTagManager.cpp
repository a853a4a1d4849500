/*
 * Stores, fetches and removes a rule tag on a frame or a page by turning each call into one read
 * or write of a slug record of type kRuleTagSlugType. The frame and page methods differ only in
 * the kind they pass on, and the identity argument plays no part in the result. 0 means success
 * and any other answer means failure.
 */
#include "CPMUnknown.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include "tags/IGavelinDataTagManager.h"
#include "tags/RuleSlugStore.h"
#include "tags/RuleTagRecord.h"

namespace {
int32 SetTag(const UIDRef& target, int32 kind, Ptr data) {
    // The size is taken from the block itself. A null `data` gives size 0, so the store then gets
    // the same arguments as from RemoveTag.
    const uint32 size = data ? TLWGetPtrSize(data) : 0;
    return WriteRuleSlugRecord(target, kind, kRuleTagSlugType, data, size) ? 0 : 1;
}

// 0 with the tag, 1 without one, memFullErr when the tag could not be read for want of memory.
int32 GetTag(const UIDRef& target, int32 kind, Ptr* data) {
    // Cleared before the read, so that a pointer left from an earlier call is not taken for a tag
    // when nothing is found.
    if (data)
        *data = nullptr;
    bool noMemory = false;
    if (ReadRuleSlugRecord(target, kind, kRuleTagSlugType, data, nullptr, &noMemory))
        return 0;
    return noMemory ? memFullErr : 1;
}

int32 RemoveTag(const UIDRef& target, int32 kind) {
    return WriteRuleSlugRecord(target, kind, kRuleTagSlugType, nullptr, 0) ? 0 : 1;
}
} // namespace

class LVTRDataTagManager : public CPMUnknown<ILVTRDataTagManager> {
public:
    using CPMUnknown::CPMUnknown;

    int32 SetFrameTagSlug(const UIDRef& frame, const RuleTagIdentity&, Ptr data) override {
        return SetTag(frame, kRuleSlugOnFrame, data);
    }
    int32 GetFrameTagSlug(const UIDRef& frame, const RuleTagIdentity&, Ptr* data) override {
        return GetTag(frame, kRuleSlugOnFrame, data);
    }
    int32 RemoveFrameTagSlug(const UIDRef& frame) override { return RemoveTag(frame, kRuleSlugOnFrame); }
    int32 SetPageTagSlug(const UIDRef& page, const RuleTagIdentity&, Ptr data) override {
        return SetTag(page, kRuleSlugOnPage, data);
    }
    int32 GetPageTagSlug(const UIDRef& page, const RuleTagIdentity&, Ptr* data) override {
        return GetTag(page, kRuleSlugOnPage, data);
    }
    int32 RemovePageTagSlug(const UIDRef& page) override { return RemoveTag(page, kRuleSlugOnPage); }
};

REGISTER_IMPLEMENTATION(LVTRDataTagManager, kLVTRDataTagManagerImpl.Get());
