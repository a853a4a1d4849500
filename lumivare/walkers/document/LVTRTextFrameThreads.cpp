/*
 * Moves between text columns, the graphic frames that hold them, and the stories and frame lists
 * behind them. Two routes lead from a column to its frame: the frame UID the column reports, or a
 * climb through the hierarchy to the nearest parent with graphic-frame data. A thread step goes
 * from a frame to its multi-column item, on to a neighbouring entry of the frame list, and back up
 * to a frame. Threading two frames runs its commands inside one sequence, so that they succeed or
 * fail together.
 */
#include "walkers/document/LVTRTextFrameThreads.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostIDs.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IInlineUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ITextColumnFrame.h"
#include "ITextModel.h"
#include "ITextOnPathData.h"
#include "ITextOnPathFrame.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "SDKLayoutHelper.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"

#include <vector>

namespace {
// Checks the database and the UID before asking for the class, so a stale or invalid reference
// gives kInvalidClass.
ClassID ClassOf(const UIDRef& ref) {
    IDataBase* database = ref.GetDataBase();
    return database && ref.GetUID().IsValid() && database->IsValidUID(ref.GetUID())
               ? database->GetClass(ref.GetUID())
               : kInvalidClass;
}

// The nearest ancestor of the item, walking up from it, that has graphic-frame data.
UIDRef OwnerFrameOfColumn(const UIDRef& column) {
    IDataBase* database = column.GetDataBase();
    InterfacePtr<IHierarchy> node(column, UseDefaultIID());
    // The limit of 64 steps ends the climb even if the parent links form a loop. The test starts
    // at the parent, so an item that is itself a graphic frame is not its own answer.
    for (int32 depth = 0; node && depth < 64; ++depth) {
        const UID parent = node->GetParentUID();
        if (InterfacePtr<IGraphicFrameData>(database, parent, UseDefaultIID()))
            return UIDRef(database, parent);
        node = InterfacePtr<IHierarchy>(database, parent, UseDefaultIID());
    }
    return UIDRef();
}

// The multi-column item of a text frame; null for a frame without text.
InterfacePtr<IMultiColumnTextFrame> TextOfFrame(const UIDRef& frame) {
    InterfacePtr<IGraphicFrameData> data(frame, UseDefaultIID());
    const UID content = data ? data->GetTextContentUID() : kInvalidUID;
    return InterfacePtr<IMultiColumnTextFrame>(frame.GetDataBase(), content, UseDefaultIID());
}

// The frame of the frame-list entry `step` places after (or before) the frame's own columns.
UIDRef ThreadedFrame(const UIDRef& frame, int32 step) {
    InterfacePtr<IMultiColumnTextFrame> text = TextOfFrame(frame);
    InterfacePtr<IFrameList> frames(text ? text->QueryFrameList() : nullptr);
    if (!frames)
        return UIDRef();
    // A frame with several columns owns a run of list entries, so the step starts from the outer
    // edge of that run. With entries 2 to 4, step 1 reads entry 5 and step -1 reads entry 1.
    const int32 index = step > 0 ? text->GetLastFrameIndex() : text->GetFirstFrameIndex();
    const int32 neighbour = index + step;
    if (index < 0 || neighbour < 0 || neighbour >= frames->GetFrameCount())
        return UIDRef();
    return OwnerFrameOfColumn(UIDRef(frame.GetDataBase(), frames->GetNthFrameUID(neighbour)));
}

UID StoryOfFrame(IDataBase* database, UID frame) {
    InterfacePtr<IMultiColumnTextFrame> text = TextOfFrame(UIDRef(database, frame));
    return text ? text->GetTextModelUID() : kInvalidUID;
}

int32 ProcessAndRelease(ICommand* made) {
    // The smart pointer takes over the reference the caller received, so the command is released
    // on return. A null command counts as error 1.
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command.get()) : 1;
}

int32 JoinAndThread(IDataBase* database, UID from, UID to) {
    InterfacePtr<IGraphicFrameData> first(database, from, UseDefaultIID());
    InterfacePtr<IGraphicFrameData> second(database, to, UseDefaultIID());
    if (!first || !second)
        return 1;
    const UID firstStory = StoryOfFrame(database, from);
    const UID secondStory = StoryOfFrame(database, to);
    InterfacePtr<ITextModel> secondModel(database, secondStory, UseDefaultIID());
    if (!firstStory.IsValid() || !secondModel)
        return 1;
    // A story always ends with a carriage return, so length 1 means it has no text of its own and
    // the join is skipped; from 2 on there is text to move.
    if (secondModel->TotalLength() >= 2) {
        InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
        if (!utils)
            return 1;
        // The second story is the source and the first the destination. A failure returns before
        // the thread command is made, so the frames are not linked without their text.
        if (const int32 error = ProcessAndRelease(utils->QueryJoinStoriesCommand(
                UIDRef(database, secondStory), UIDRef(database, firstStory), 0)))
            return error;
    }
    ICommand* thread = CmdUtils::CreateCommand(kThreadTextFrameCmdBoss);
    if (thread) {
        // The command works on the multi-column items, so their UIDs go in rather than those of
        // the graphic frames. The order sets the direction: the item threaded from comes first.
        UIDList items(database);
        items.Append(first->GetTextContentUID());
        items.Append(second->GetTextContentUID());
        thread->SetItemList(items);
    }
    return ProcessAndRelease(thread);
}
} // namespace

void NormalizeToPageItems(UIDList* list, int16 keepGroups) {
    if (!list)
        return;
    IDataBase* database = list->GetDataBase();
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // The list is read backwards and kept is copied in reverse at the end, which restores the
    // original order. For entries A, B, C where B has no frame, kept is C, A and the result is A,
    // C. Two columns of one frame put that frame in twice, as duplicates are not removed.
    std::vector<UID> kept;
    for (int32 i = list->Length() - 1; i >= 0; --i) {
        const UIDRef entry(database, list->At(i));
        // Tested before the frame and hierarchy checks, since a group without frame data would
        // otherwise be climbed from, and so replaced by an ancestor frame or dropped.
        if (keepGroups && types && types->IsGroup(entry)) {
            kept.push_back(entry.GetUID());
            continue;
        }
        if (InterfacePtr<IGraphicFrameData>(entry, UseDefaultIID())) {
            kept.push_back(entry.GetUID());
            continue;
        }
        // A column that names no frame is walked up like any other item, so no invalid UID joins the list.
        InterfacePtr<ITextColumnFrame> column(entry, UseDefaultIID());
        if (column && column->GetGraphicFrameUID().IsValid()) {
            kept.push_back(column->GetGraphicFrameUID());
            continue;
        }
        if (!InterfacePtr<IHierarchy>(entry, UseDefaultIID())) {
            kept.push_back(entry.GetUID());
            continue;
        }
        const UIDRef frame = OwnerFrameOfColumn(entry);
        if (frame.GetUID().IsValid())
            kept.push_back(frame.GetUID());
    }
    UIDList normalized(database);
    for (auto at = kept.rbegin(); at != kept.rend(); ++at)
        normalized.Append(*at);
    *list = normalized;
}

UIDRef NextThreadedFrame(const UIDRef& frame) {
    return ThreadedFrame(frame, 1);
}

UIDRef PreviousThreadedFrame(const UIDRef& frame) {
    return ThreadedFrame(frame, -1);
}

int32 GetFrameOfTextColumn(const UIDRef& column, UIDRef* frame) {
    InterfacePtr<ITextColumnFrame> reference(column, UseDefaultIID());
    UID owner = reference ? reference->GetGraphicFrameUID() : kInvalidUID;
    // The walkers hand a story's frame as its multi-column item, whose parent is the graphic frame.
    if (!reference && InterfacePtr<IMultiColumnTextFrame>(column, UseDefaultIID())) {
        InterfacePtr<IHierarchy> hierarchy(column, UseDefaultIID());
        owner = hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
    }
    if (!owner.IsValid())
        return 1;
    // The output is written on success only, and a null pointer turns the call into a plain test.
    if (frame)
        *frame = UIDRef(column.GetDataBase(), owner);
    return 0;
}

int32 ThreadTextFrames(IDataBase* database, UID* from, UID* to) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (!sequence)
        return 1;
    const int32 result = from && to ? JoinAndThread(database, *from, *to) : 1;
    if (result == 0) {
        CmdUtils::EndCommandSequence(sequence);
        return 0;
    }
    // Ending a sequence while the global error code is set rolls back what its commands did, so
    // the code must be posted before EndCommandSequence. A join that worked is undone this way
    // when the threading after it fails.
    ErrorUtils::PMSetGlobalErrorCode(result);
    CmdUtils::EndCommandSequence(sequence);
    return result;
}

void GetTopLevelPageItem(UIDRef* out, const UIDRef& item) {
    if (!out)
        return;
    *out = UIDRef();
    IDataBase* database = item.GetDataBase();
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    UIDRef current = item;
    if (types && types->IsInline(current)) {
        if (!InterfacePtr<IHierarchy>(current, UseDefaultIID()))
            return;
        InterfacePtr<IInlineUtils> inlines(UtilsBoss::QueryUtils<IInlineUtils>());
        const UIDRef held = inlines ? inlines->GetPageItem(current) : UIDRef();
        if (held.GetUID().IsValid())
            current = held;
    }
    // A group is kept as it stands. Other items go through the merge routine, which may answer a
    // different item, so the hierarchy and the database are read from current after this point.
    if (!types || !types->IsGroup(current))
        current = GetMergeRoutines().resolveOwningPageItem(current);
    InterfacePtr<IHierarchy> node(current, UseDefaultIID());
    if (!node)
        return;
    // These containers are answers in themselves; the climb below could otherwise leave them for a
    // parent.
    const ClassID cls = ClassOf(current);
    if (cls == kSpreadLayerBoss || cls == kSpreadBoss || cls == kPageBoss || cls == kMasterSpreadBoss) {
        *out = current;
        return;
    }
    database = current.GetDataBase();
    for (int32 depth = 0; depth < 64; ++depth) {
        const UID parent = node->GetParentUID();
        // Stops one step below the spread layer. For a frame in a group on a layer, the first
        // parent is the group, which becomes current; the next parent is the layer, so the group
        // is the answer.
        if (!parent.IsValid() || ClassOf(UIDRef(database, parent)) == kSpreadLayerBoss)
            break;
        InterfacePtr<IHierarchy> above(database, parent, UseDefaultIID());
        if (!above)
            break;
        current = UIDRef(database, parent);
        node = above;
    }
    *out = current;
}

void GetFirstFrameOfText(UIDRef* out, ITextModel* story) {
    if (!out)
        return;
    *out = UIDRef();
    InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
    if (!frames || frames->GetFrameCount() == 0)
        return;
    *out = SDKLayoutHelper().GetGraphicFrameRef(UIDRef(story->GetStoryDataBase(), frames->GetNthFrameUID(0)));
}

void GetStoryFirstFrameRef(UIDRef* out, const UIDRef& story) {
    if (!out)
        return;
    // A reference without a text model gives a null model, which GetFirstFrameOfText answers with
    // the invalid reference.
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    GetFirstFrameOfText(out, model.get());
}
