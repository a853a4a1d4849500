/*
 * Finds the text a page item shows and hands it to a story processor as one range. A group is
 * expanded into its frames, each sent back through the same entry point, so a cancel set midway
 * makes the remaining calls return at once. For a single item the frame processor runs first, and
 * the item it leaves behind decides whether a text frame's story or a path's text follows.
 */
#include "walkers/callbacks/LVTRPageItemTextPass.h"

#include "HostIDs.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "links/IFrameCallback.h"
#include "links/IStoryCallback.h"
#include "walkers/document/LVTRPageItemTests.h"

namespace {

int32 RunStory(IStoryCallback* story, ITextModel* model, int32 length, int16* cancel) {
    if (!story || !model)
        return 0;
    int32 start = 0;
    // The processor gets the range through pointers to these locals, so a value it writes back is
    // dropped.
    int32 processed = length;
    const UIDRef noFrame;
    return story->ProcessStory(model, &start, &processed, &noFrame, cancel);
}

// A text frame's story, all of it: the caller's processors stop short of the closing character
// themselves where they must.
int32 RunFrameStory(const UIDRef& frame, IStoryCallback* story, int16* cancel) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // The story is reached through the frame's first child, so a frame without children has no
    // text to run.
    if (!node || node->GetChildCount() < 1)
        return 0;
    InterfacePtr<IMultiColumnTextFrame> columns(frame.GetDataBase(), node->GetChildUID(0), UseDefaultIID());
    if (!columns)
        return 0;
    InterfacePtr<ITextModel> model(columns->QueryTextModel());
    return model ? RunStory(story, model.get(), model->TotalLength(), cancel) : 0;
}

// The text along a path, short of its closing character.
int32 RunPathStory(const UIDRef& item, IStoryCallback* story, int16* cancel) {
    InterfacePtr<ITextOnPathData> path(item, UseDefaultIID());
    if (!path || !path->GetTextOnPathUID().IsValid())
        return 0;
    InterfacePtr<ITextOnPathFrame> text(item.GetDataBase(), path->GetTextOnPathUID(), UseDefaultIID());
    if (!text)
        return 0;
    InterfacePtr<ITextModel> model(text->QueryTextModel());
    // A total length of 11 gives a range of 10, positions 0 to 9.
    return model ? RunStory(story, model.get(), model->TotalLength() - 1, cancel) : 0;
}

} // namespace

int32 RunPageItemTextPass(IDataBase* database, UID item, IStoryCallback* story, IFrameCallback* frame,
                          int16* cancel) {
    // Group members pass this test one by one, so a member deleted while an earlier one was
    // processed is skipped.
    if ((cancel && *cancel == 1) || !database || !item.IsValid() || !database->IsValidUID(item) ||
        database->GetClass(item) == kInvalidClass)
        return 0;
    UIDRef current(database, item);
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!types)
        return 0;
    if (types->IsGroup(current)) {
        // Every frame of the group, nested groups included, once.
        UIDList frames(database);
        CollectChildFrames(current, &frames, 1);
        for (int32 i = 0; i < frames.Length(); ++i)
            RunPageItemTextPass(database, frames[i], story, frame, cancel);
        return 0;
    }
    // Items of other classes reach neither processor.
    if (database->GetClass(item) != kSplineItemBoss)
        return 0;
    int32 result = 0;
    if (frame) {
        result = frame->ProcessFrame(&current, cancel);
        // The frame processor may have replaced the item.
        if (!current.GetDataBase() || !current.GetDataBase()->IsValidUID(current.GetUID()))
            return result;
    }
    if (types->IsTextFrame(current))
        return RunFrameStory(current, story, cancel);
    if (types->IsTextOnPath(current))
        return RunPathStory(current, story, cancel);
    // Reached by items without text: the frame processor's result, or 0 when there is none.
    return result;
}
