/*
 * Fits many texts as one undoable step, and finds the items to fit. The Gather functions turn a
 * document, spread, page or layer into a list of page items, CollectWorkItems turns those into
 * story threads, and FitTextItems fits the threads inside one command sequence. Cancelling aborts
 * the sequence, so the whole batch is dropped, not just the current item. The same walk over
 * spreads and nested items drives the search for the next or previous overset frame. The batch's
 * counters and its cancel flag are globals, reset at the start of each batch.
 */
#include "engine/FitBatch.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "TaskProgressBar.h"
#include "UtilsBoss.h"

#include "engine/FrameTag.h"

#include <algorithm>
#include <functional>

// Describes the latest batch only: FitTextItems clears it on entry, so a caller must read it
// before starting another.
FitBatchCounters gFitBatchCounters;
// While true, FitTextItems reports limits differently: a text that fits at its limit counts as a
// success, and one still overset there becomes kFitNotFitted.
bool16 gFitModuleCall = kFalse;

namespace {
// The title key and the steps of a document fit's bar.
constexpr const char* kFitProgressTitle = "F4BPBT";
// Matches the percentages from 0 to 99 that FitTextItems passes to SetPosition.
constexpr int32 kFitProgressSteps = 100;

class HostFitProgress : public FitProgress {
public:
    HostFitProgress() : fBar(PMString(kFitProgressTitle, PMString::kTranslatable), 0, kFitProgressSteps) {}
    void SetTask(const PMString& task) override { fBar.SetTaskText(task); }
    void SetStatus(const PMString& status) override { fBar.SetStatusText(status); }
    void SetPosition(int32 percent) override { fBar.SetPosition(percent); }
    bool IsCancelled() override { return fBar.WasCancelled(); }

private:
    TaskProgressBar fBar;
};
} // namespace

// The caller owns the returned object and must keep it alive until the batch that uses it has
// ended.
FitProgress* NewHostFitProgress() {
    return new HostFitProgress;
}

namespace {
// What a visit answers: go on with the next item, or stop the walk.
enum class Visit { kGoOn, kStop };
using ItemVisitor = std::function<Visit(const UIDRef& item)>;

// A null database, an invalid UID and a UID that is not in the database all give a null pointer,
// so callers need to test only the result.
template <class Face> InterfacePtr<Face> Query(IDataBase* database, UID uid) {
    if (!database || !uid.IsValid() || !database->IsValidUID(uid))
        return InterfacePtr<Face>();
    return InterfacePtr<Face>(static_cast<Face*>(database->Instantiate(uid, Face::kDefaultIID)));
}

// A spread layer takes part unless its layer is hidden or locked (the host has no guide layers).
bool IsLayerMaskedOut(IDataBase* database, UID spreadLayer) {
    auto layer = Query<ISpreadLayer>(database, spreadLayer);
    auto documentLayer =
        layer ? Query<IDocumentLayer>(database, layer->GetDocLayerUID()) : InterfacePtr<IDocumentLayer>();
    // A layer that cannot be resolved counts as masked out, the same as a hidden or locked one.
    return !documentLayer || !documentLayer->IsVisible() || documentLayer->IsLocked();
}

// Every item on the spread's visible, unlocked layers, in layer and then child order.
Visit VisitSpread(const UIDRef& spread, const ItemVisitor& visit) {
    IDataBase* database = spread.GetDataBase();
    auto face = Query<ISpread>(database, spread.GetUID());
    // A spread that cannot be opened is passed over, so the walk continues with the next one.
    if (!face)
        return Visit::kGoOn;
    UIDList items(database);
    face->GetItemsOnLayers(ISpread::kSkipHiddenLayers | ISpread::kSkipLockedLayers, &items);
    for (int32 i = 0; i < items.Length(); ++i)
        if (visit(UIDRef(database, items[i])) == Visit::kStop)
            return Visit::kStop;
    return Visit::kGoOn;
}

// Walks a frame's nested items and a group's members, last to first, as the accumulators do.
Visit VisitNested(const UIDRef& item, const ItemVisitor& visit) {
    // Visits only direct children; going deeper is up to the visitor, which calls this again for
    // each item it gets. Both visitors here do so.
    IDataBase* database = item.GetDataBase();
    auto hierarchy = Query<IHierarchy>(database, item.GetUID());
    if (!hierarchy)
        return Visit::kGoOn;
    if (auto frame = Query<IGraphicFrameData>(database, item.GetUID())) {
        // A frame's content that is a page item of its own (not its text).
        if (frame->IsGraphicFrame() && hierarchy->GetChildCount() > 0)
            return visit(UIDRef(database, hierarchy->GetChildUID(0)));
        return Visit::kGoOn;
    }
    // Fewer than two children is not taken for a group.
    if (hierarchy->GetChildCount() < 2)
        return Visit::kGoOn;
    // FindOversetFrame takes its meaning of "next" and "previous" from this order, so changing it
    // changes where the jump lands.
    for (int32 i = hierarchy->GetChildCount() - 1; i >= 0; --i)
        if (visit(UIDRef(database, hierarchy->GetChildUID(i))) == Visit::kStop)
            return Visit::kStop;
    return Visit::kGoOn;
}

// The text item accumulator: frames with content, within the page range when one is set.
class TextItemAccumulator {
public:
    // Page numbers start at 1, and a bound of 0 or less is open. The page list is fetched only
    // when a bound is set; with 0 and 0 the document is not touched at all.
    TextItemAccumulator(IDocument* document, int32 firstPage, int32 lastPage, UIDList* items)
        : fFirst(firstPage), fLast(lastPage), fItems(items) {
        if (firstPage > 0 || lastPage > 0)
            fPages.reset(static_cast<IPageList*>(document->QueryInterface(IID_IPAGELIST)));
    }

    // Lists a frame before whatever is nested in it, and looks inside even when the frame itself
    // is out of range. It never answers kStop, so a gathering walk runs to its end.
    Visit operator()(const UIDRef& item) {
        IDataBase* database = item.GetDataBase();
        // Graphic frames are listed too, although they may have no text of their own;
        // CollectWorkItems later drops items without a story.
        if (auto frame = Query<IGraphicFrameData>(database, item.GetUID()))
            if ((frame->HasTextContent() || frame->IsGraphicFrame()) && InRange(item))
                fItems->Append(item.GetUID());
        return VisitNested(item, [this](const UIDRef& nested) { return (*this)(nested); });
    }

private:
    bool InRange(const UIDRef& item) const {
        if (!fPages)
            return true;
        InterfacePtr<ILayoutUtils> layout(UtilsBoss::QueryUtils<ILayoutUtils>());
        InterfacePtr<IPMUnknown> face(item, IID_IHIERARCHY);
        const UID page = layout && face ? layout->GetOwnerPageUID(face.get()) : kInvalidUID;
        const int32 index = page.IsValid() ? fPages->GetPageIndex(page) : -1;
        // Once a range is set, an item without an owner page is left out.
        if (index < 0)
            return false;
        // With bounds 3 and 0, page index 2 is number 3 and passes, while index 1 is number 2 and
        // does not.
        const int32 number = index + 1;
        return (fFirst <= 0 || number >= fFirst) && (fLast <= 0 || number <= fLast);
    }

    int32 fFirst;
    int32 fLast;
    // Not owned: the caller's list has to outlive the accumulator.
    UIDList* fItems;
    InterfacePtr<IPageList> fPages;
};

// The batch's sequence, ended or aborted once, whatever path the batch takes; the cancel hook lives as
// long as the batch.
class Batch {
public:
    // The cancel probe is a plain function without an object, so it reaches the progress through a
    // static. Only one Batch may therefore live at a time: the end of an inner one would clear the
    // hook of the outer.
    explicit Batch(FitProgress* progress) {
        fgProgress = progress;
        gFitCancelProbe = progress ? &ProgressCancelled : nullptr;
        // A flag left over from an earlier cancelled batch would otherwise stop this one after its
        // first item.
        gFitCancelled = kFalse;
    }
    // Ends the sequence on every path that did not call Abort, including a stop on an error code.
    ~Batch() {
        if (fSequence)
            CmdUtils::EndCommandSequence(fSequence);
        gFitCancelProbe = nullptr;
        fgProgress = nullptr;
    }
    bool Begin(const char* name) {
        fSequence = CmdUtils::BeginCommandSequence();
        if (fSequence)
            fSequence->SetName(PMString(name, PMString::kTranslatable));
        return fSequence != nullptr;
    }
    void Abort() {
        ICommandSequence* sequence = fSequence;
        // Cleared before the abort so that the destructor does not end the same sequence again.
        fSequence = nullptr;
        CmdUtils::AbortCommandSequence(sequence);
    }

private:
    static bool ProgressCancelled() { return fgProgress && fgProgress->IsCancelled(); }
    static FitProgress* fgProgress;
    ICommandSequence* fSequence = nullptr;
};
FitProgress* Batch::fgProgress = nullptr;

// Turns a work item into the thread's present position. It is called just before each fit, so the
// work list stores only story and key, never text positions.
bool GetThread(IDataBase* database, const FitWorkItem& item, FitTextThread* thread) {
    auto model = Query<ITextModel>(database, item.dictionary);
    TextIndex start = 0;
    int32 span = 0;
    if (!model || !model->GetNthStoryThread(item.key, &start, &span))
        return false;
    *thread = FitTextThread{model.get(), start, span};
    return true;
}
} // namespace

bool GetMainThread(const UIDRef& story, FitTextThread* thread) {
    // Key 0 is the story's own text; the higher keys are its other threads.
    return GetThread(story.GetDataBase(), FitWorkItem{story.GetUID(), 0}, thread);
}

// For a story of three threads of which only number 1 is a table cell, this adds keys 0 and 1. Two
// frames of one story add the same entries twice; FitTextItems sorts that out.
void CollectWorkItems(const UIDList& items, FitWorkList* work) {
    IDataBase* database = items.GetDataBase();
    for (int32 i = 0; i < items.Length(); ++i) {
        const UID story = GetStoryOfItem(UIDRef(database, items[i]));
        auto model = Query<ITextModel>(database, story);
        if (!model)
            continue;
        work->push_back(FitWorkItem{story, 0});
        for (int32 n = 1; n < model->GetStoryThreadCount(); ++n) {
            UID table;
            int32 row = 0, column = 0;
            // Only the yes or no matters, as it tells a cell from other kinds of thread; table,
            // row and column are not used.
            if (model->GetStoryThreadCell(n, &table, &row, &column))
                work->push_back(FitWorkItem{story, n});
        }
    }
}

// Returns 0 when the work went through, kFitCancelled after an abort, and otherwise the code that
// stopped the loop. Null settings mean that each story is fitted with the settings in its own tag.
// A null progress shows no bar and leaves the cancel probe unset.
int32 FitTextItems(IDataBase* database, const FitWorkList& work, const prm* settings, bool16 ignoreWhiteSpace,
                   const char* sequenceName, FitProgress* progress) {
    Batch batch(progress);
    gFitBatchCounters = FitBatchCounters();
    if (!batch.Begin(sequenceName))
        return kFailure;
    int32 result = 0;
    FitWorkList done;
    const int32 count = static_cast<int32>(work.size());
    // The first code left nonzero ends the batch, and the items after it are not tried.
    for (int32 i = 0; i < count && result == 0; ++i) {
        if (progress) {
            // The third of eight items has i = 2 and shows 2 * 100 / 8 = 25. The count cannot be 0
            // inside the loop.
            progress->SetPosition(i * 100 / count);
            if (progress->IsCancelled()) {
                batch.Abort();
                return kFitCancelled;
            }
        }
        const FitWorkItem& item = work[i];
        // Catches the repeats that several frames of one story bring in. Only fitted items are in
        // done, so a skipped one is simply examined and skipped again.
        if (std::find(done.begin(), done.end(), item) != done.end())
            continue;
        FitTextThread thread;
        if (!GetThread(database, item, &thread))
            continue;
        // Declared outside the branch because used may point to it until the fit is over.
        prm own{};
        const prm* used = settings;
        if (!used) {
            brimsetslug tag;
            // Without given settings an untagged story is left alone. The cells of a tagged story
            // share the story's tag.
            if (!ReadStoryFrameTag(thread.model, &tag))
                continue;
            own = tag.settings;
            used = &own;
        }
        int16 truncated = 0;
        // A story is fitted once a batch, whatever its answer: a second frame of it would fit it again.
        FitOneFrame(thread, *used, 0, ignoreWhiteSpace, &result, nullptr, &truncated);
        done.push_back(item);
        if (truncated)
            ++gFitBatchCounters.truncated;
        // A cancel during the fit can show in the flag or in the result, and either one drops the
        // work on the earlier items as well.
        if (gFitCancelled || result == kFitCancelled) {
            batch.Abort();
            return kFitCancelled;
        }
        // Measured after the fit and independently of its code, so a text can be counted as still
        // overset even when the result is 0.
        if (IsFrameOverset(thread, ignoreWhiteSpace)) {
            ++gFitBatchCounters.stillOverset;
            // A caller reads a limit as fitted; text still overset at its limits did not fit.
            if (gFitModuleCall && result == kFitLimitReached)
                result = kFitNotFitted;
        } else if (gFitModuleCall && (result == kFitLimitReached || result == kFitAutoLeading)) {
            // The text fits, though only at a limit or through its leading, so it is counted and
            // the code is cleared; otherwise the loop would end here.
            ++gFitBatchCounters.limitFrames;
            result = 0;
        }
    }
    // Covers an empty list as well as one in which every item was skipped, for example because no
    // story had a tag.
    if (result == 0 && done.empty())
        result = kFitNothingFitted;
    return result;
}

int32 CollectTextItems(const UIDList& items, const prm* settings, bool16 ignoreWhiteSpace,
                       const char* sequenceName, FitProgress* progress) {
    FitWorkList work;
    CollectWorkItems(items, &work);
    return FitTextItems(items.GetDataBase(), work, settings, ignoreWhiteSpace, sequenceName, progress);
}

// Needs a non-null cancelled, which is written on every call. After a cancel, items still holds
// what was found so far, so the caller must check the flag before using the list.
void GatherDocumentItems(IDocument* document, int32 firstPage, int32 lastPage, UIDList* items,
                         FitProgress* progress, bool* cancelled) {
    *cancelled = false;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    TextItemAccumulator accumulator(document, firstPage, lastPage, items);
    for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i) {
        // The lambda refers to the one accumulator, so the std::function does not copy it and its
        // page list for each spread.
        const Visit answer = VisitSpread(UIDRef(database, spreads->GetNthSpreadUID(i)),
                                         [&accumulator](const UIDRef& item) { return accumulator(item); });
        // Asked once per spread, after its items were added.
        if (progress && progress->IsCancelled()) {
            *cancelled = true;
            return;
        }
        if (answer == Visit::kStop)
            return;
    }
}

void GatherSpreadItems(const UIDRef& spread, UIDList* items) {
    // The document is the object at the database's root UID; the spread's reference gives no other
    // way to it here.
    InterfacePtr<IDocument> document(spread.GetDataBase()
                                         ? static_cast<IDocument*>(spread.GetDataBase()->Instantiate(
                                               spread.GetDataBase()->GetRootUID(), IID_IDOCUMENT))
                                         : nullptr);
    if (!document)
        return;
    TextItemAccumulator accumulator(document.get(), 0, 0, items);
    VisitSpread(spread, [&accumulator](const UIDRef& item) { return accumulator(item); });
}

// Takes items on hidden and locked layers too, unlike the spread and document walks, which pass
// the skip flags.
void GatherPageItems(const UIDRef& page, UIDList* items) {
    IDataBase* database = page.GetDataBase();
    auto pageFace = Query<IPage>(database, page.GetUID());
    auto spread = pageFace ? Query<ISpread>(database, pageFace->GetSpreadUID()) : InterfacePtr<ISpread>();
    if (!spread)
        return;
    // The items whose owner page it is, on every layer of its spread.
    UIDList onPage(database);
    // The call wants the page's position within its spread, not its number in the document.
    spread->GetItemsOnPage(spread->GetPageIndex(page.GetUID()), &onPage);
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
    TextItemAccumulator accumulator(document.get(), 0, 0, items);
    for (int32 i = onPage.Length() - 1; i >= 0; --i)
        accumulator(UIDRef(database, onPage[i]));
}

// False means that the layer is hidden, locked or unresolved, while true with nothing added means
// that it holds no frames. Only frames lying directly on the layer are taken; groups are not
// opened, and whether a frame has text is not checked.
bool GatherLayerItems(const UIDRef& spreadLayer, UIDList* items) {
    IDataBase* database = spreadLayer.GetDataBase();
    if (IsLayerMaskedOut(database, spreadLayer.GetUID()))
        return false;
    auto layer = Query<IHierarchy>(database, spreadLayer.GetUID());
    for (int32 i = layer ? layer->GetChildCount() - 1 : -1; i >= 0; --i)
        if (Query<IGraphicFrameData>(database, layer->GetChildUID(i)))
            items->Append(layer->GetChildUID(i));
    return true;
}

// One forward walk serves both directions. With frames A, B, C, D in walk order, A and D overset
// and C current, previous is A when C is met and next becomes D. There is no wrap-around: past the
// last overset frame the answer is invalid. With an invalid current, the first overset frame is
// returned whatever the direction.
UIDRef FindOversetFrame(IDocument* document, const UIDRef& current, int direction, bool16 ignoreWhiteSpace) {
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    bool foundCurrent = false;
    UIDRef previous, next, first;
    // A named std::function, because the visitor has to pass itself on to VisitNested.
    std::function<Visit(const UIDRef&)> visit = [&](const UIDRef& item) -> Visit {
        if (Query<IGraphicFrameData>(database, item.GetUID())) {
            if (current.IsValid() && item.GetUID() == current.GetUID()) {
                // The current frame is only a marker and is never an answer itself, even when its
                // text is overset.
                foundCurrent = true;
            } else {
                FitTextThread thread;
                const UID story = GetStoryOfItem(item);
                // Tests the story's main thread, not the single frame. Each frame of an overset
                // story therefore qualifies, and overset text in a table cell does not count.
                if (story.IsValid() && GetMainThread(UIDRef(database, story), &thread) &&
                    IsFrameOverset(thread, ignoreWhiteSpace)) {
                    if (!current.IsValid()) {
                        first = item;
                        return Visit::kStop;
                    }
                    if (foundCurrent) {
                        next = item;
                        return Visit::kStop;
                    }
                    // Overwritten until current is met, so it ends as the nearest one before it.
                    // If current is never met, it is the last overset frame of the walk and next
                    // stays invalid.
                    previous = item;
                }
            }
        }
        return VisitNested(item, visit);
    };
    for (int32 i = 0; spreads && i < spreads->GetSpreadCount(); ++i)
        if (VisitSpread(UIDRef(database, spreads->GetNthSpreadUID(i)), visit) == Visit::kStop)
            break;
    if (!current.IsValid())
        return first;
    return direction < 0 ? previous : next;
}

namespace {
InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace

// A fit is recognised by its name alone: undo step 0 must read the same as the translated
// F4BUndoTrig. Both sides are translated first, so a sequence counts as a fit only if its name
// comes out as that text.
bool16 IsLastUndoAFit(IDataBase* database) {
    InterfacePtr<ICommandProcessor> processor = Processor();
    if (!processor || !database || processor->CountUndoSteps(database) < 1)
        return kFalse;
    PMString name = processor->GetUndoStepName(database, 0);
    name.Translate();
    PMString trigger("F4BUndoTrig", PMString::kTranslatable);
    trigger.Translate();
    return name == trigger ? kTrue : kFalse;
}

ErrorCode UndoLastFit(IDataBase* database) {
    InterfacePtr<ICommandProcessor> processor = Processor();
    // The name check comes before the undo, so a step with another name is refused with kFailure
    // and stays in place.
    if (!processor || !processor->CanUndo(database) || !IsLastUndoAFit(database))
        return kFailure;
    return processor->Undo(database);
}
