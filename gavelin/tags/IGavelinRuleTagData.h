// What the rule tag data of frames and pages share: an identity (owner, two attributes, spare), a kind
// and an owned buffer holding a slug blob whose 'AQMf' record is the rule tag. The name lives in memory
// only. The frame's and the page's interfaces carry these methods in the same slots.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

#include "engine/GavelinID.h"

class ILVTRRuleTagData : public IPMUnknown {
public:
    virtual void SetName(const PMString& name) = 0;
    virtual const PMString& GetName() const = 0;
    virtual const PMString& GetOwner() const = 0;
    virtual void SetOwner(const PMString& owner) = 0;
    virtual const PMString& GetAttr1() const = 0;
    virtual void SetAttr1(const PMString& attr) = 0;
    virtual const PMString& GetAttr2() const = 0;
    virtual void SetAttr2(const PMString& attr) = 0;
    virtual const PMString& GetSpare() const = 0;
    virtual void SetSpare(const PMString& spare) = 0;
    // "<" owner "_" attribute 1 "_" attribute 2 "_" spare ">".
    virtual const PMString& GetDisplayString() = 0;
    virtual void SetKind(const int32& kind) = 0;
    virtual const int32& GetKind() const = 0;
    virtual int32 GetDataLength() const = 0;
    // The buffer itself, still owned by the object; null when there is none.
    virtual Ptr GetData() const = 0;
    // A new copy of the buffer that the caller frees; null without a buffer or memory.
    virtual Ptr CopyData() const = 0;
    // Adopts `data` (a memory-service block, or null for none) and frees the buffer held until now.
    virtual void SetData(Ptr data) = 0;
};
