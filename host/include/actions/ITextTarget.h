// What a text selection acts on: its story and its range (the text focus). On the text selection boss.
#pragma once

#include "IPMUnknown.h"
#include "RangeData.h"
#include "SelectionIDs.h"
#include "UIDRef.h"

class ITextModel;

class ITextFocus : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTFOCUS;

    // `lean` may be null.
    virtual TextIndex GetStart(RangeData::Lean* lean) const = 0;
    virtual TextIndex GetEnd() const = 0;
    virtual int32 GetLength() const = 0;
    virtual RangeData GetCurrentRange() const = 0;
    // The story (counted), or null once the selection has moved on.
    virtual ITextModel* QueryModel() const = 0;
};

class ITextTarget : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTTARGET;

    // The focus (counted), or null once the selection has moved on.
    virtual ITextFocus* QueryTextFocus() const = 0;
    // The story; an empty UIDRef once the selection has moved on.
    virtual UIDRef GetTextModel() const = 0;
    virtual RangeData GetRange() const = 0;
};
