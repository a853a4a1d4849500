// The text of a path (kTextOnPathBoss, the path's one child): an entry of its story's frame list.
#pragma once

#include "IPMUnknown.h"
#include "TextIDs.h"
#include "UIDRef.h"

class IFrameList;
class ITextModel;

class ITextOnPathFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTONPATHFRAME;

    // The path that holds it.
    virtual UID GetPathUID() const = 0;
    virtual UID GetTextModelUID() const = 0;
    // What of the story it shows.
    virtual TextIndex TextStart() const = 0;
    virtual int32 TextSpan() const = 0;
    // The story's frame list (counted), or null.
    virtual IFrameList* QueryFrameList() const = 0;
    // The host's own edit, made when the text is put on its path.
    virtual void SetTextModelUID(UID story) = 0;
    // The story (counted), or null.
    virtual ITextModel* QueryTextModel() const = 0;
};
