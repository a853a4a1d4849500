// The rules plug-in's data tag manager, on the session: gets, sets and removes the rule tag record
// ('AQMf') of a frame or page. The identity passed in is not compared with anything. Each answers 0 on
// success and 1 on failure (a get: memFullErr when the tag is there but could not be read for want of
// memory); a buffer handed in is consumed, one handed out is the caller's.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include "engine/GavelinID.h"

struct RuleTagIdentity;

class ILVTRDataTagManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILVTRDATATAGMANAGER;

    virtual int32 SetFrameTagSlug(const UIDRef& frame, const RuleTagIdentity& identity, Ptr data) = 0;
    virtual int32 GetFrameTagSlug(const UIDRef& frame, const RuleTagIdentity& identity, Ptr* data) = 0;
    virtual int32 RemoveFrameTagSlug(const UIDRef& frame) = 0;
    virtual int32 SetPageTagSlug(const UIDRef& page, const RuleTagIdentity& identity, Ptr data) = 0;
    virtual int32 GetPageTagSlug(const UIDRef& page, const RuleTagIdentity& identity, Ptr* data) = 0;
    virtual int32 RemovePageTagSlug(const UIDRef& page) = 0;
};
