// The processors behind the link reports and the removal of link information: one report entry per
// text link and per frame link (the variable-link report), one per overset text frame (the overset
// report), and the removal of the active module's links from text and frames, which leaves the text
// and the frames' content in place. The lists the reports fill outlive the processors:
// they are the merge's, reached through its routines (data/access/MergeState.h).
#pragma once

#include "IDataBase.h"
#include "PMString.h"
#include "walkers/callbacks/LVTRLinkProcessor.h"

struct RecordDefinition;

class LVTRVarLnkRptTextCallback : public LVTRLinkStoryCallback, public LVTRProcessorErrorRecord {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTRVarLnkRptTextCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    // Adds the link's entry while the engine status is 0; a failing entry leaves its status there.
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: `frame` (may be null) first, then `story`, with this processor's cancel flag.
    int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                          IFrameCallback* frame) override;
};

// Takes the link attribute of the active mode off the links of the active module's owner; their text
// stays, and so do the tags of other owners. It never fails to build.
class LVTRRemoveInfoCallback : public LVTRStoryCallback, public LVTRProcessorErrorRecord {
public:
    LVTRRemoveInfoCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    int16 IsLinkStart(ITextModel* model, IDataTagAttr* attribute) override;
    // The removal's result: non-zero ends the pass over the story.
    int32 ProcessLink(ITextModel* model) override;
    // The page-item pass: `frame` (may be null) first, then `story`, without a cancel flag.
    virtual int32 ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                  IFrameCallback* frame);

protected:
    PMString ownerName;
};

// The frame twin of the variable-link report: one entry per frame link, with -1 for its text range.
// frameKind as AcceptFrameKind takes it.
class LVTRVarLnkRptFrameCallback : public LVTRLinkFrameCallback, public LVTRProcessorErrorRecord {
public:
    // GetStatus answers 1 without the record definition in effect or when memory ran out.
    LVTRVarLnkRptFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                               int32 frameKind);

    int16 AcceptFrame(UIDRef* item, int16* cancel) override;
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;

protected:
    int32 frameKind = 2;
};

// Every accepted text frame whose story is overset, with or without links, goes into the overset
// report: its first 72 characters (UTF-16 units, never half a surrogate pair), whether it holds links
// and a copy-fit tag, and its page number. Once the engine status is set it still tests frames but
// adds no entry.
class LVTROversetTxtRptFrameCallback : public LVTRVarLnkRptFrameCallback {
public:
    LVTROversetTxtRptFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey,
                                   int32 frameKind);

    // Every frame, with a link or not.
    int16 IsLinkData(Ptr data) override;
    int32 ProcessLink() override;
};

// Removes the frame link and the rule tag of every page item that has either (a rule tag only when it
// is active). The link goes even when the rules plug-in cannot take the rule tag.
class LVTRRemoveInfoFrameCallback : public LVTRFrameCallback {
public:
    LVTRRemoveInfoFrameCallback(int16 showProgressFlag, int32 progressTotal, const PMString& titleKey);

    int16 IsLinkData(Ptr data) override;
    // 1 when the rules plug-in did not remove the rule tag, else 0.
    int32 ProcessLink() override;
};

// The characters an overset report entry keeps of a frame's text.
constexpr int32 kOversetReportTextLength = 72;
// The first `count` UTF-16 units of the text, one less when the last would be the first half of a
// surrogate pair.
PMString CutTextAtUnits(const PMString& text, int32 count);
