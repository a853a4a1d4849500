// The rule tag data of a frame (IGavelinRuleTagData.h). The persistent variant sits on page items; the
// in-memory one carries what the frame set-data command is to write.
#pragma once

#include "tags/IGavelinRuleTagData.h"

class ILVTRFrameTagData : public ILVTRRuleTagData {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRFRAMETAGDATA;

    // All six at once; the buffer is adopted as by SetData.
    virtual void SetAll(const PMString& owner, const PMString& attr1, const PMString& attr2,
                        const PMString& spare, const int32& kind, Ptr data) = 0;
};
