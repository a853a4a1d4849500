/*
 * Copies layout trees and the stories they show by first making empty objects and recording each
 * original with its copy in one map, then moving state across with references translated through
 * that map. The calls therefore have an order: redirections and AddTree for every tree, then
 * AddShownStories, then StreamTree for each tree, StreamOwned and finally FillStories. State
 * copied before the map is complete could still refer to originals. A step that fails returns at
 * once and leaves the objects already made in place.
 */
#include "LayoutCopying.h"

#include "CopyHooks.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMasterSpreadUtils.h"
#include "IPageItemTagData.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "LayoutCopyControl.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "TextFrameModel.h"
#include "TextStory.h"

#include <algorithm>

namespace host {
namespace {
// One switch shared by every LayoutCopying object. CopyState reads it for each implementation, and
// while it is true the direct copy is skipped and all state goes through the buffer.
bool gStreamEverything = false;
} // namespace

void LayoutCopyControl::SetStreamEverything(bool stream) {
    gStreamEverything = stream;
}

bool LayoutCopyControl::GetStreamEverything() {
    return gStreamEverything;
}

// Works level by level, with the result list doubling as the queue: if A holds B and C, and B
// holds D, the order is A, B, C, D. The top is always in the result, even when it has no hierarchy
// to follow.
std::vector<UID> LayoutSubtree(IDataBase* database, UID top) {
    std::vector<UID> order{top};
    std::unordered_set<uint32> seen{top.Get()};
    // The list is walked by index because push_back may move its storage. The size limit is
    // checked before each node is expanded, so the children of the last one may carry the list
    // past it.
    for (size_t i = 0; i < order.size() && order.size() < 1000000; ++i)
        if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, order[i], UseDefaultIID()))
            for (int32 c = 0; c < node->GetChildCount(); ++c)
                if (seen.insert(node->GetChildUID(c).Get()).second)
                    order.push_back(node->GetChildUID(c));
    return order;
}

// Keeps made[i] as the copy of originals[i]; StreamTree pairs the two lists by index and depends
// on it.
bool LayoutCopying::MakeObjects(Tree* tree) {
    for (UID uid : tree->originals) {
        const UID made = fDatabase->NewUID(fDatabase->GetClass(uid));
        if (!made.IsValid())
            return false;
        fMap.Add(uid, made);
        fMade.insert(made.Get());
        tree->made.push_back(made);
    }
    return true;
}

bool LayoutCopying::AddTree(UID top, UID destination, const PMPoint& offset) {
    Tree tree{top, destination, offset, LayoutSubtree(fDatabase, top), {}};
    if (!MakeObjects(&tree))
        return false;
    fTrees.push_back(std::move(tree));
    return true;
}

bool LayoutCopying::AddShownStories() {
    // The stories after all the frames that show them, as a new text frame makes them: undo then takes
    // a story back before its frames. A copied story's anchored items may show stories too.
    std::vector<UID> entries;
    for (const Tree& tree : fTrees)
        entries.insert(entries.end(), tree.originals.begin(), tree.originals.end());
    // MakeStoryCopy appends to this list during the loop, so the size is read again each time. If
    // a frame's story owns an item that holds another frame, that frame is reached later and its
    // story is copied too.
    for (size_t i = 0; i < entries.size(); ++i) {
        const UID story = StoryOfFrameEntry(fDatabase, entries[i]);
        // Several frames may show one story; the fStories test gives it a single copy and also
        // ends the loop when stories lead back to each other.
        if (story.IsValid() && !fStories.count(story.Get()) && !MakeStoryCopy(story, &entries))
            return false;
    }
    return true;
}

bool LayoutCopying::MakeStoryCopy(UID story, std::vector<UID>* entries) {
    InterfacePtr<IDocument> document(fDatabase, fDatabase->GetRootUID(), UseDefaultIID());
    InterfacePtr<ITextModel> model(fDatabase, story, UseDefaultIID());
    const TextStory* original = GetTextStory(model.get());
    if (!document || !original)
        return false;
    UID copy;
    if (fOptions & kOverrideCopiesText) {
        for (const OwnedItemData& owned : original->OwnedItems()) {
            // Owned items have no destination or offset.
            Tree held{owned.uid, kInvalidUID, PMPoint(), LayoutSubtree(fDatabase, owned.uid), {}};
            if (!MakeObjects(&held))
                return false;
            entries->insert(entries->end(), held.originals.begin(), held.originals.end());
            fOwned.push_back(std::move(held));
        }
        // A bare object is enough here, since FillStories later gives it the original's whole
        // state.
        copy = fDatabase->NewUID(fDatabase->GetClass(story));
    } else {
        copy = NewStory(document.get(), WideString());
    }
    if (!copy.IsValid())
        return false;
    // From here on, a copied frame's reference to the original story is turned to this copy.
    fMap.Add(story, copy);
    fStories.emplace(story.Get(), copy);
    fMade.insert(copy.Get());
    return true;
}

bool LayoutCopying::StreamTree(const Tree& tree) {
    for (size_t i = 0; i < tree.originals.size(); ++i) {
        InterfacePtr<IPMUnknown> from(fDatabase->Instantiate(tree.originals[i], IID_IBOSSINFO));
        InterfacePtr<IPMUnknown> to(fDatabase->Instantiate(tree.made[i], IID_IBOSSINFO));
        for (const CreatedImplementation& created : GetKeptImplementations(from.get())) {
            CreatedImplementation into{};
            // Passed over are implementations that cannot be streamed, those the caller keeps
            // behind, and those the copy has no counterpart for.
            if (!created.readWrite || fKeptBehind.count(created.id.Get()) ||
                !FindPersistentImplementation(to.get(), created.id, &into))
                continue;
            if (!CopyState(created, into))
                return false;
        }
        // Trimming has to follow the loop above, which has just brought the tag data over.
        TrimTagData(tree.made[i]);
        const UID story = StoryOfFrameEntry(fDatabase, tree.originals[i]);
        InterfacePtr<ITextModel> model(fDatabase, story, UseDefaultIID());
        const TextStory* shown = GetTextStory(model.get());
        // The place is taken from the original's frame list, because the order of the tree need
        // not be the order of the text. With text, the frame list itself is copied, so no entry is
        // needed.
        if (shown && !(fOptions & kOverrideCopiesText))
            fEntries.push_back(Entry{story, shown->Frames().IndexOf(tree.originals[i]), tree.made[i]});
    }
    return true;
}

// A host implementation takes its original's state directly; a plug-in's, or one the host copies
// only through its stream, passes through the buffer.
bool LayoutCopying::CopyState(const CreatedImplementation& from, const CreatedImplementation& into) {
    const CopyProc copy = gStreamEverything ? nullptr : FindCopyProc(from.id);
    // A copy procedure that returns false is not an error: the state then goes through the stream
    // instead.
    if (copy && copy(from.object, into.object, &fMap)) {
        KeepImplementation(into.object);
        return true;
    }
    return CopyImplementationState(from, into, &fMap, &fBuffer);
}

bool LayoutCopying::StreamOwned() {
    // Without the text option this list is empty and the call succeeds with nothing done.
    for (const Tree& owned : fOwned)
        if (!StreamTree(owned))
            return false;
    return true;
}

// The tag data of both modes come along whole; the options take back what they leave out: the slug
// records (the blob) and the tag and owner names.
void LayoutCopying::TrimTagData(UID copy) const {
    struct Kept {
        ImplementationID id;
        PMIID iid;
    };
    InterfacePtr<IPMUnknown> boss(fDatabase->Instantiate(copy, IID_IBOSSINFO));
    for (const Kept kept : {Kept{kPageItemTagDataImpl, IID_IPAGEITEMTAGDATA},
                            Kept{kCatalogPageItemTagDataImpl, IID_ICATALOGPAGEITEMTAGDATA}}) {
        CreatedImplementation made{};
        // Looks for an implementation already created on the copy before asking for its interface,
        // so copies without tag data are left alone.
        if (!boss || !FindCreatedImplementation(boss.get(), nullptr, kept.id, &made))
            continue;
        InterfacePtr<IPageItemTagData> data(fDatabase, copy, kept.iid);
        if (!data)
            continue;
        if (!(fOptions & kOverrideCopiesSlugData) && data->HasBlob())
            data->SetBlob(nullptr, 0);
        if (!(fOptions & kOverrideCopiesTagData)) {
            if (data->HasTagName())
                data->SetTagName(PMString());
            if (data->HasOwnerName())
                data->SetOwnerName(PMString());
        }
    }
}

ErrorCode LayoutCopying::FillStories() {
    if (fOptions & kOverrideCopiesText) {
        InterfacePtr<IStoryList> list(fDatabase, fDatabase->GetRootUID(), UseDefaultIID());
        for (const auto& copied : fStories) {
            // A tree of just the story and its copy, so that StreamTree can move the story's state
            // as it does for page items.
            const Tree story{UID(copied.first), kInvalidUID, PMPoint(), {UID(copied.first)}, {copied.second}};
            InterfacePtr<ITextModel> model(fDatabase, copied.second, UseDefaultIID());
            TextStory* copy = nullptr;
            if (!list || !StreamTree(story) || !(copy = GetTextStory(model.get())))
                return kFailure;
            list->AddStory(copied.second);
            // The frames are gathered first because RemoveFrame changes the list being read.
            std::vector<UID> frames;
            for (int32 i = 0; i < copy->Frames().Count(); ++i)
                frames.push_back(copy->Frames().At(i));
            for (UID frame : frames)
                if (!fMade.count(frame.Get()))
                    copy->RemoveFrame(frame);
        }
        return kSuccess;
    }
    // Say the frames at places 2 and 0 were copied, in that order: sorting adds the one from place
    // 0 first, so the text order survives. Entries of different stories may mix, since each is
    // added to its own story.
    std::stable_sort(fEntries.begin(), fEntries.end(),
                     [](const Entry& a, const Entry& b) { return a.place < b.place; });
    for (const Entry& entry : fEntries) {
        InterfacePtr<ITextModel> model(fDatabase, fStories[entry.story.Get()], UseDefaultIID());
        TextStory* story = GetTextStory(model.get());
        if (!story)
            return kFailure;
        story->AddFrame(entry.copy);
    }
    return kSuccess;
}
} // namespace host
