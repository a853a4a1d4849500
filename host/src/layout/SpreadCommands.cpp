// Spread duplication and page deletion as commands. Both touch only what they copy or remove, so that a
// merge that builds thousands of pages spread by spread, and then takes the unused ones out, costs in
// proportion to the pages it builds.
#include "Command.h"

#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDuplicateSpreadCmdData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterSpreadUtils.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "LayoutCopying.h"
#include "OutputIDs.h"
#include "SpreadSignals.h"
#include "TextFrameModel.h"
#include "TextStory.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host {
namespace {
ErrorCode PostedOr(ErrorCode fallback) {
    const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
    return posted != kSuccess ? posted : fallback;
}

class DuplicateSpreadCmdDataImpl : public CPMUnknown<IDuplicateSpreadCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& targetDocument, int32 position) override {
        fTarget = targetDocument;
        fPosition = position;
    }
    UIDRef GetTargetDocument() const override { return fTarget; }
    int32 GetPosition() const override { return fPosition; }

private:
    UIDRef fTarget;
    int32 fPosition = kAfterLastSpread;
};

// Copies each spread of the item list whole (see IDuplicateSpreadCmdData). The copies keep their
// originals' masters; a story shown by a copied frame is copied whole, and its copy is shown only by
// the copies, in the order the originals showed it. Sections are not copied: a copy's pages continue
// the section they land in.
class DuplicateSpreadCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<IDuplicateSpreadCmdData> data(this, UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(database ? static_cast<ISpreadList*>(database->Instantiate(
                                                         database->GetRootUID(), IID_ISPREADLIST))
                                                   : nullptr);
        // Copies go into the spreads' own document: a copy into another would need its styles, swatches,
        // layers and masters matched, which nothing asks of the host.
        const UIDRef target = data ? data->GetTargetDocument() : UIDRef();
        if (!data || !spreads || GetItemList().IsEmpty() ||
            (target.GetDataBase() && target.GetDataBase() != database)) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i)
            if (spreads->GetSpreadIndex(GetItemList().At(i)) < 0) {
                SetError(kFailure);
                return;
            }
        int32 position = data->GetPosition();
        if (position <= 0 || position >= spreads->GetSpreadCount())
            position = -1;
        UIDList copies(database);
        const UIDList sources = GetItemList();
        for (int32 i = 0; i < sources.Length(); ++i) {
            const UID copy = CopySpread(database, sources.At(i));
            if (!copy.IsValid()) {
                SetError(PostedOr(kFailure));
                SendDuplicateSpreadSignal(sources, copies, false);
                return;
            }
            spreads->InsertSpread(copy, position);
            if (position >= 0)
                ++position;
            copies.Append(copy);
        }
        SetItemList(copies);
        SendDuplicateSpreadSignal(sources, copies, true);
    }
    PMString CreateName() override { return PMString("Duplicate Spread", PMString::kNoTranslate); }

private:
    static UID CopySpread(IDataBase* database, UID spreadUID) {
        InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
        if (!spread)
            return kInvalidUID;
        LayoutCopying copying(database, kOverrideCopiesAll);
        if (!copying.AddTree(spreadUID, kInvalidUID, PMPoint()))
            return kInvalidUID;
        for (int32 i = 0; i < spread->GetNumPages(); ++i)
            if (!copying.AddTree(spread->GetNthPageUID(i), kInvalidUID, PMPoint()))
                return kInvalidUID;
        if (!copying.AddShownStories())
            return kInvalidUID;
        for (const LayoutCopying::Tree& tree : copying.Trees())
            if (!copying.StreamTree(tree))
                return kInvalidUID;
        if (!copying.StreamOwned() || copying.FillStories() != kSuccess)
            return kInvalidUID;
        return copying.CopyOf(spreadUID);
    }
};

TextStory* StoryOf(IDataBase* database, UID story) {
    InterfacePtr<ITextModel> model(database, story, UseDefaultIID());
    return GetTextStory(model.get());
}

// Deletes the pages of the item list (pages of the document's spreads, each once, never all of them).
// With the IBoolData option set, the items whose owner page is a listed page go too, and so do the
// stories only they showed, with what those stories own; without it they stay on their spread's
// pasteboard. A spread left without pages goes with everything on it. A section that starts at a
// deleted page starts at the next page that stays, or goes when there is none before the next section.
class DeletePageCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<IPageList> pages(
            database ? static_cast<IPageList*>(database->Instantiate(database->GetRootUID(), IID_IPAGELIST))
                     : nullptr);
        InterfacePtr<ISpreadList> spreads(database ? static_cast<ISpreadList*>(database->Instantiate(
                                                         database->GetRootUID(), IID_ISPREADLIST))
                                                   : nullptr);
        std::unordered_set<uint32> deleted;
        for (int32 i = 0; pages && i < GetItemList().Length(); ++i)
            if (pages->GetPageIndex(GetItemList().At(i)) < 0 ||
                !deleted.insert(GetItemList().At(i).Get()).second) {
                SetError(kFailure);
                return;
            }
        if (!pages || !spreads || deleted.empty() ||
            static_cast<int32>(deleted.size()) >= pages->GetPageCount()) {
            SetError(kFailure);
            return;
        }
        InterfacePtr<IBoolData> option(this, IID_IBOOLDATA);
        const bool withItems = option && option->GetBool();

        MoveSections(database, pages.get(), deleted);
        // What goes, found while every page still stands: items are placed by the pages under them.
        std::vector<UID> spreadsLeftEmpty;
        std::vector<UID> items;
        std::unordered_map<uint32, std::vector<UID>> pagesOfSpread;
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<IPage> page(database, GetItemList().At(i), UseDefaultIID());
            pagesOfSpread[page->GetSpreadUID().Get()].push_back(GetItemList().At(i));
        }
        for (const auto& affected : pagesOfSpread) {
            const UID spreadUID(affected.first);
            InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
            if (static_cast<int32>(affected.second.size()) == spread->GetNumPages())
                spreadsLeftEmpty.push_back(spreadUID);
            else if (withItems)
                CollectItemsOnPages(database, spreadUID, deleted, &items);
        }

        std::vector<UID> gone;
        for (UID item : items) {
            InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
            if (InterfacePtr<IHierarchy> parent = InterfacePtr<IHierarchy>(node->QueryParent()))
                parent->RemoveChild(item);
            const std::vector<UID> tree = LayoutSubtree(database, item);
            gone.insert(gone.end(), tree.begin(), tree.end());
        }
        // From the back of the list: the spreads page building added last come off without moving the
        // others.
        std::sort(spreadsLeftEmpty.begin(), spreadsLeftEmpty.end(),
                  [&](UID a, UID b) { return spreads->GetSpreadIndex(a) > spreads->GetSpreadIndex(b); });
        for (UID spreadUID : spreadsLeftEmpty) {
            spreads->RemoveSpread(spreadUID);
            const std::vector<UID> tree = LayoutSubtree(database, spreadUID);
            gone.insert(gone.end(), tree.begin(), tree.end());
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            const UID pageUID = GetItemList().At(i);
            InterfacePtr<IPage> page(database, pageUID, UseDefaultIID());
            InterfacePtr<ISpread> spread(database, page->GetSpreadUID(), UseDefaultIID());
            if (spread)
                spread->RemovePage(pageUID);
            gone.push_back(pageUID);
        }
        if (!DeleteWithStories(database, gone))
            SetError(PostedOr(kFailure));
    }
    PMString CreateName() override { return PMString("Delete Pages", PMString::kNoTranslate); }

private:
    // The spread's items (at the top of its spread layers) whose owner page is a deleted page.
    static void CollectItemsOnPages(IDataBase* database, UID spreadUID,
                                    const std::unordered_set<uint32>& deleted, std::vector<UID>* items) {
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        InterfacePtr<IHierarchy> spread(database, spreadUID, UseDefaultIID());
        for (int32 l = 0; layout && spread && l < spread->GetChildCount(); ++l) {
            InterfacePtr<IHierarchy> layer(database, spread->GetChildUID(l), UseDefaultIID());
            for (int32 c = 0; layer && c < layer->GetChildCount(); ++c) {
                InterfacePtr<IPMUnknown> item(database->Instantiate(layer->GetChildUID(c), IID_IHIERARCHY));
                if (item && deleted.count(layout->GetOwnerPageUID(item.get()).Get()))
                    items->push_back(layer->GetChildUID(c));
            }
        }
    }

    // A section starting at a deleted page moves to the first page after it that stays, unless another
    // section starts there first; then it goes.
    static void MoveSections(IDataBase* database, IPageList* pages,
                             const std::unordered_set<uint32>& deleted) {
        InterfacePtr<ISectionList> sections(database, database->GetRootUID(), UseDefaultIID());
        if (!sections)
            return;
        std::vector<std::pair<UID, UID>> moves;
        for (uint32 number : deleted) {
            const UID section = sections->GetSectionStartingAt(UID(number));
            if (!section.IsValid())
                continue;
            UID next;
            for (int32 at = pages->GetPageIndex(UID(number)) + 1; at < pages->GetPageCount(); ++at) {
                const UID page = pages->GetNthPageUID(at);
                if (sections->GetSectionStartingAt(page).IsValid())
                    break;
                if (!deleted.count(page.Get())) {
                    next = page;
                    break;
                }
            }
            moves.emplace_back(section, next);
        }
        for (const auto& move : moves) {
            InterfacePtr<ISection> section(database, move.first, UseDefaultIID());
            if (!move.second.IsValid() || !section) {
                sections->RemoveSection(move.first);
                database->DeleteUID(move.first);
                continue;
            }
            section->Set(move.second, section->GetPrefix(), section->GetMarker(), section->GetStartNumber(),
                         section->GetNumberStyle(), section->GetIncludePrefix(),
                         section->GetContinueNumbering());
        }
    }

    // Deletes the objects (each after everything below it in `objects`), taking their frame-list entries
    // out of the stories they show. A story left showing nothing goes, with what it owns: an anchored
    // item inside may show a story in turn.
    static bool DeleteWithStories(IDataBase* database, std::vector<UID> objects) {
        InterfacePtr<IStoryList> storyList(database, database->GetRootUID(), UseDefaultIID());
        std::unordered_set<uint32> storiesGone;
        while (!objects.empty()) {
            std::vector<UID> touched;
            for (UID uid : objects) {
                const UID story = StoryOfFrameEntry(database, uid);
                if (TextStory* text = story.IsValid() ? StoryOf(database, story) : nullptr) {
                    text->RemoveFrame(uid);
                    touched.push_back(story);
                }
            }
            for (auto at = objects.rbegin(); at != objects.rend(); ++at)
                database->DeleteUID(*at);
            objects.clear();
            for (UID story : touched) {
                TextStory* text = StoryOf(database, story);
                if (!text || storiesGone.count(story.Get()) || ShowsAFrame(database, *text))
                    continue;
                storiesGone.insert(story.Get());
                for (const OwnedItemData& owned : std::vector<OwnedItemData>(text->OwnedItems())) {
                    const std::vector<UID> tree = LayoutSubtree(database, owned.uid);
                    objects.insert(objects.end(), tree.begin(), tree.end());
                }
                if (!storyList)
                    return false;
                storyList->RemoveStory(story);
                objects.push_back(story);
            }
        }
        return true;
    }

    static bool ShowsAFrame(IDataBase* database, const TextStory& story) {
        for (int32 i = 0; i < story.Frames().Count(); ++i)
            if (database->IsValidUID(story.Frames().At(i)))
                return true;
        return false;
    }
};

// Adds a page after the last page of the spread of the item list (one spread of a document): the size
// of that page, beside it, with its master. The item list then holds the new page.
class NewPageCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<ISpread> spread(
            database && GetItemList().Length() == 1
                ? InterfacePtr<ISpread>(database, GetItemList().At(0), UseDefaultIID())
                : InterfacePtr<ISpread>());
        InterfacePtr<ISpreadList> spreads(database ? static_cast<ISpreadList*>(database->Instantiate(
                                                         database->GetRootUID(), IID_ISPREADLIST))
                                                   : nullptr);
        if (!spread || !spreads || spreads->GetSpreadIndex(GetItemList().At(0)) < 0 ||
            spread->GetNumPages() < 1) {
            SetError(kFailure);
            return;
        }
        const UID last = spread->GetNthPageUID(spread->GetNumPages() - 1);
        InterfacePtr<IPage> neighbour(database, last, UseDefaultIID());
        InterfacePtr<IGeometry> neighbourBounds(database, last, UseDefaultIID());
        const UID uid = neighbour && neighbourBounds ? database->NewUID(kPageBoss) : kInvalidUID;
        InterfacePtr<IPage> page(database, uid, UseDefaultIID());
        InterfacePtr<IGeometry> bounds(database, uid, UseDefaultIID());
        if (!page || !bounds) {
            SetError(PostedOr(kFailure));
            return;
        }
        page->SetMasterSpreadUID(neighbour->GetMasterSpreadUID());
        spread->InsertPage(uid, -1);
        const PMRect beside = neighbourBounds->GetSpreadBounds();
        bounds->SetSpreadBounds({beside.right, beside.top, beside.right + beside.Width(), beside.bottom});
        SetItemList(UIDList(UIDRef(database, uid)));
    }
    PMString CreateName() override { return PMString("New Page", PMString::kNoTranslate); }
};
} // namespace

void RegisterSpreadCommandImplementations() {
    RegisterHostImplementation<DuplicateSpreadCmd>(kDuplicateSpreadCmdImpl);
    RegisterHostImplementation<DuplicateSpreadCmdDataImpl>(kDuplicateSpreadCmdDataImpl);
    RegisterHostImplementation<DeletePageCmd>(kDeletePageCmdImpl);
    RegisterHostImplementation<NewPageCmd>(kNewPageCmdImpl);
}
} // namespace host
