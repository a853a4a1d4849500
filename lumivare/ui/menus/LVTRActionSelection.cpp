/*
 * Finds the frames an action should work on from the current selection. CandidateFrames prefers
 * selected frames and turns to the text selection only when the selection has no frame suite; it
 * then gives the first frame of the story. IsTextFrameItem lets a caller test a single item.
 */
#include "ui/menus/LVTRActionSelection.h"

#include "IActiveContext.h"
#include "IPageItemTypeUtils.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "links/suites/ILVTRSuiteFrame.h"
#include "links/suites/ILVTRSuiteText.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "walkers/document/LVTRTextFrameThreads.h"

// The result tells whether the selection offers the frame suite, not whether frames were found:
// true can come with an empty list. CandidateFrames then returns that empty list and does not try
// the text.
bool SelectedFramesOfSuite(IActiveContext* context, UIDList* frames) {
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    InterfacePtr<ILVTRSuiteFrame> suite{selection, UseDefaultIID()};
    if (!suite)
        return false;
    GetSelectedFrames(context, frames, 1, noErr);
    return true;
}

UIDList CandidateFrames(IActiveContext* context) {
    UIDList items;
    if (SelectedFramesOfSuite(context, &items))
        return items;
    ISelectionManager* selection = context ? context->GetContextSelection() : nullptr;
    if (InterfacePtr<ILVTRSuiteText> text{selection, UseDefaultIID()}) {
        int32 start = 0;
        int32 length = 0;
        UIDRef story;
        text->GetSelectionRange(start, length, story);
        UIDRef first;
        GetStoryFirstFrameRef(&first, story);
        // A story may have no frame to offer; the list then stays empty rather than holding an
        // invalid reference.
        if (first.GetDataBase() && first.GetUID().IsValid())
            items = UIDList(first);
    }
    return items;
}

bool IsTextFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // Without the utility interface the answer is false, the same as for an item that is no text
    // frame.
    return types && types->IsTextFrame(item);
}
