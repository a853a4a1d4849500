// The copy-fit selection suite: what the panel and the actions do to whatever is selected, frames on
// the layout, table cells or a range of text. The abstract half on the abstract selection forwards each
// call to the concrete half of the selection's kind, which turns the selection into frames, cells'
// threads or a text thread and calls the facade. The order of the methods is the interface's slot order.
//
// How the abstract half combines the concrete answers: "any" (CanFit, CanTag, AnyTagged, IsOverset):
// the first non-zero answer from the last suite to the first; "all" (Fit, SetTag, ClearTag): one command
// sequence, the first non-zero answer, posted as the global error code; "single" (the rest): the one
// concrete suite's answer, false or 0 unless there is exactly one.
#pragma once

#include "ErrorCode.h"
#include "IPMUnknown.h"
#include "engine/BrimsetID.h"
#include "engine/FitSettings.h"
#include "engine/FrameTag.h"

class IBrimsetSuite : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IBRIMSETSUITE;

    virtual bool16 CanFit(const prm& settings) = 0;
    // Fits the selection with `settings`; the fit's result in *result (0xF4B00 when there is nothing to
    // fit). Answers 0.
    virtual int32 Fit(const prm& settings, int32* result) = 0;
    virtual bool16 CanGoToNextOverset() = 0;
    // Selects the next (previous) overset frame after the selection's frame and scrolls the front view
    // to it: the selection's answer, 0 when there is none.
    virtual int32 GoToNextOverset() = 0;
    virtual bool16 CanGoToPreviousOverset() = 0;
    virtual int32 GoToPreviousOverset() = 0;
    virtual bool16 IsTagged() = 0;
    // The tag in the fields' order; false when the selection's one frame or story has none.
    virtual bool16 GetTag(brimsetslug* tag) = 0;
    virtual bool16 CanTag() = 0;
    // `tag` in the fields' order. The set-tag command's error; 0xF4B00 when no frame is selected; 1 for
    // table cells, which take no tag.
    virtual ErrorCode SetTag(const brimsetslug& tag) = 0;
    virtual bool16 AnyTagged() = 0;
    virtual ErrorCode ClearTag() = 0;
    virtual bool16 IsOverset(bool16 ignoreWhiteSpace) = 0;
};
