// What a path (kSplineItemBoss) knows of the text along it.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class ITextOnPathFrame;

class ITextOnPathData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTONPATHDATA;

    // The text-on-path item (kTextOnPathBoss) it holds; kInvalidUID when none.
    virtual UID GetTextOnPathUID() const = 0;
    // Its text frame (counted), or null.
    virtual ITextOnPathFrame* QueryTextFrame() const = 0;
    // The story its text shows; kInvalidUID when it carries none.
    virtual UID GetStoryUID() const = 0;
    // Whether it carries text: a text-on-path item that exists.
    virtual bool16 HasTextFrame() const = 0;
};
