// The one service through which every user of the plug-in fits text (on the utilities boss): fits of a
// story, frames, a layer, a spread, a page or a document, overset questions and navigation, tags,
// selecting and scrolling to a frame, and the last fit in the undo history. Settings are a prm; tag
// records are in the fields' order. The extended facade adds the thread-level operations.
#pragma once

#include "IPMUnknown.h"
#include "UIDRef.h"
#include "engine/BrimsetID.h"
#include "engine/FitEngine.h"
#include "engine/FrameTag.h"

#include <vector>

class IDocument;
class ILayoutView;
class ITextModel;

class IBrimsetFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETFACADE;

    virtual bool16 TestFit(const UIDRef& story, const prm& settings, bool16 ignoreWhiteSpace) = 0;
    virtual bool16 FitStory(const UIDRef& story, const prm& settings, int32* result, bool16 ignoreWhiteSpace,
                            int16* processed, int16* truncated) = 0;
    virtual int32 FitFrames(const UIDList& items, const prm& settings, bool16 ignoreWhiteSpace) = 0;
    virtual int32 FitLayer(const UIDRef& spreadLayer, const prm& settings, bool16 ignoreWhiteSpace) = 0;
    // Null settings fit each frame with its story's own tag.
    virtual int32 FitSpread(const UIDRef& spread, const prm* settings, bool16 ignoreWhiteSpace) = 0;
    virtual int32 FitPage(const UIDRef& page, const prm* settings, bool16 ignoreWhiteSpace) = 0;
    virtual int32 FitDocument(IDocument* document, const prm* settings, bool16 ignoreWhiteSpace,
                              int32 firstPage, int32 lastPage) = 0;
    virtual bool16 IsLastUndoAFit(const UIDRef& item) = 0;
    virtual ErrorCode UndoLastFit(const UIDRef& item) = 0;
    virtual UIDRef GetFirstOversetFrame(IDocument* document, bool16 ignoreWhiteSpace) = 0;
    virtual UIDRef GetPreviousOversetFrame(const UIDRef& current, bool16 ignoreWhiteSpace) = 0;
    virtual UIDRef GetNextOversetFrame(const UIDRef& current, bool16 ignoreWhiteSpace) = 0;
    virtual bool16 IsStoryOverset(const UIDRef& story, bool16 ignoreWhiteSpace) = 0;
    virtual bool16 ReadStoryTag(const UIDRef& story, brimsetslug* tag) = 0;
    virtual bool16 ReadItemTag(const UIDRef& item, brimsetslug* tag) = 0;
    virtual ErrorCode SetStoryTag(const UIDRef& story, const brimsetslug* tag) = 0;
    virtual ErrorCode SetTags(const UIDList& items, const brimsetslug* tag) = 0;
    virtual int32 SelectFrame(const UIDRef& frame, int32 flag) = 0;
    virtual bool16 ScrollToItem(ILayoutView* view, const UIDRef& item) = 0;
};

class IBrimsetFacade2 : public IBrimsetFacade {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETFACADE2;

    virtual bool16 NeedsFitting(const FitTextThread& thread, const prm& settings,
                                bool16 ignoreWhiteSpace) = 0;
    virtual bool16 FitThread(FitTextThread& thread, const prm& settings, int32* result,
                             bool16 ignoreWhiteSpace, int16* processed, int16* truncated) = 0;
    virtual int32 FitDictionaryThreads(IDataBase* database, UID dictionary, const std::vector<int32>& keys,
                                       const prm& settings, bool16 ignoreWhiteSpace) = 0;
    virtual bool16 IsThreadOverset(const FitTextThread& thread, bool16 ignoreWhiteSpace) = 0;
};
