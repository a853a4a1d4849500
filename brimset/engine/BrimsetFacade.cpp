// The facade and the extended facade: one class, the second with four more operations. It holds no
// state; every call works on what it is given.
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "ILayoutScrolling.h"
#include "ILayoutView.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "registration/ImplementationRegistration.h"

#include "engine/FitBatch.h"
#include "engine/FrameTagCommands.h"
#include "engine/IBrimsetFacade.h"

#include <memory>

namespace {
// Turns requests to fit, test, tag, select and scroll to text into calls on the fitting functions
// and the host. Calls about a single story first resolve it with GetMainThread and then work on
// that thread, while calls about a layer, spread, page or document gather a UIDList and pass it to
// CollectTextItems. Tag changes end in ProcessSetFrameTagCommand, and searches for overset text in
// FindOversetFrame. The shared template carries all of this for both interfaces, and each concrete
// class is registered under its own ID.
constexpr char kFitFramesName[] = "F4BCmdFtBxs";
constexpr char kFitLayerName[] = "F4BCmdFtLyr";
constexpr char kFitSpreadName[] = "F4BCmdFtSpr";
constexpr char kFitPageName[] = "F4BCmdFtPgs";
constexpr char kFitDocumentName[] = "F4BCmdFtDoc";
constexpr char kFitTaggedName[] = "F4BCmdFtTgd";

// Finds the document through the database's root UID. A null database gives null, so callers test
// the result before searching.
IDocument* DocumentOf(IDataBase* database) {
    return database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                    : nullptr;
}

// The progress a document fit shows; its bar closes with the fit.
class ScopedProgress {
public:
    // The pointer can be null, which is why FitDocument tests it before setting any text.
    ScopedProgress() : fProgress(NewHostFitProgress()) {}
    FitProgress* get() const { return fProgress.get(); }

private:
    std::unique_ptr<FitProgress> fProgress;
};

template <class Interface> class BrimsetFacadeOf : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;

    // Runs the fit inside a command sequence and then aborts that sequence, so the answer comes
    // from a real fitting attempt. The flag after the settings is 1 here, while FitStory and
    // FitThread pass 0.
    bool16 TestFit(const UIDRef& story, const prm& settings, bool16 ignoreWhiteSpace) override {
        FitTextThread thread;
        if (!GetMainThread(story, &thread))
            return kFalse;
        // Whatever the answer, nothing of the test stays.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        // Receives the result code, which this method drops; the caller gets only yes or no.
        int32 result = 0;
        const bool fits = FitOneFrame(thread, settings, 1, ignoreWhiteSpace, &result, nullptr, nullptr);
        if (sequence)
            CmdUtils::AbortCommandSequence(sequence);
        return fits ? kTrue : kFalse;
    }

    // A story without a main thread returns kFalse before result, processed or truncated is
    // written, so callers should initialise them.
    bool16 FitStory(const UIDRef& story, const prm& settings, int32* result, bool16 ignoreWhiteSpace,
                    int16* processed, int16* truncated) override {
        FitTextThread thread;
        int32 ignored = 0;
        if (!GetMainThread(story, &thread))
            return kFalse;
        // A caller may pass null for result: the local then takes its place, and FitOneFrame gets
        // an address to write to. The other two pointers go through unchanged.
        return FitOneFrame(thread, settings, 0, ignoreWhiteSpace, result ? result : &ignored, processed,
                           truncated)
                   ? kTrue
                   : kFalse;
    }

    // Settings are a reference here and in FitLayer, so CollectTextItems gets a non-null pointer;
    // the spread, page and document calls may pass null on.
    int32 FitFrames(const UIDList& items, const prm& settings, bool16 ignoreWhiteSpace) override {
        return CollectTextItems(items, &settings, ignoreWhiteSpace, kFitFramesName, nullptr);
    }

    int32 FitLayer(const UIDRef& spreadLayer, const prm& settings, bool16 ignoreWhiteSpace) override {
        UIDList items(spreadLayer.GetDataBase());
        // A failed gather ends the call with 0, before any fitting starts.
        if (!GatherLayerItems(spreadLayer, &items))
            return 0;
        return CollectTextItems(items, &settings, ignoreWhiteSpace, kFitLayerName, nullptr);
    }

    int32 FitSpread(const UIDRef& spread, const prm* settings, bool16 ignoreWhiteSpace) override {
        UIDList items(spread.GetDataBase());
        GatherSpreadItems(spread, &items);
        return CollectTextItems(items, settings, ignoreWhiteSpace, kFitSpreadName, nullptr);
    }

    int32 FitPage(const UIDRef& page, const prm* settings, bool16 ignoreWhiteSpace) override {
        UIDList items(page.GetDataBase());
        GatherPageItems(page, &items);
        return CollectTextItems(items, settings, ignoreWhiteSpace, kFitPageName, nullptr);
    }

    // Works in two phases under one progress object: gather the items of the page range, then fit
    // them. Null settings select the tagged variant, in both the progress title and the command
    // name.
    int32 FitDocument(IDocument* document, const prm* settings, bool16 ignoreWhiteSpace, int32 firstPage,
                      int32 lastPage) override {
        if (!document)
            return 0;
        // Declared at method scope so that it outlives both phases; an inner scope would destroy
        // it before the fit ran.
        ScopedProgress progress;
        if (FitProgress* bar = progress.get()) {
            bar->SetTask(PMString(settings ? "F4BPBFitAll" : "F4BPBFitTgd", PMString::kTranslatable));
            bar->SetStatus(PMString("F4BPBGather", PMString::kTranslatable));
        }
        UIDList items(GetDataBase(document));
        bool cancelled = false;
        GatherDocumentItems(document, firstPage, lastPage, &items, progress.get(), &cancelled);
        // Cancelling while items are gathered returns here, before CollectTextItems has been
        // called.
        if (cancelled)
            return kFitCancelled;
        if (FitProgress* bar = progress.get())
            bar->SetStatus(PMString("F4BPBPrcess", PMString::kTranslatable));
        return CollectTextItems(items, settings, ignoreWhiteSpace,
                                settings ? kFitDocumentName : kFitTaggedName, progress.get());
    }

    // The leading :: is needed: without it the name would find this member, which takes a UIDRef,
    // instead of the free function that takes a database.
    bool16 IsLastUndoAFit(const UIDRef& item) override { return ::IsLastUndoAFit(item.GetDataBase()); }
    ErrorCode UndoLastFit(const UIDRef& item) override { return ::UndoLastFit(item.GetDataBase()); }

    UIDRef GetFirstOversetFrame(IDocument* document, bool16 ignoreWhiteSpace) override {
        // An empty UIDRef stands for no current frame, and direction 1 is the one
        // GetNextOversetFrame uses.
        return document ? FindOversetFrame(document, UIDRef(), 1, ignoreWhiteSpace) : UIDRef();
    }
    UIDRef GetPreviousOversetFrame(const UIDRef& current, bool16 ignoreWhiteSpace) override {
        InterfacePtr<IDocument> document(DocumentOf(current.GetDataBase()));
        // Direction -1 searches backwards from current. An invalid current, or one without a
        // database, gives an empty UIDRef.
        return document && current.IsValid() ? FindOversetFrame(document.get(), current, -1, ignoreWhiteSpace)
                                             : UIDRef();
    }
    UIDRef GetNextOversetFrame(const UIDRef& current, bool16 ignoreWhiteSpace) override {
        InterfacePtr<IDocument> document(DocumentOf(current.GetDataBase()));
        return document && current.IsValid() ? FindOversetFrame(document.get(), current, 1, ignoreWhiteSpace)
                                             : UIDRef();
    }

    bool16 IsStoryOverset(const UIDRef& story, bool16 ignoreWhiteSpace) override {
        FitTextThread thread;
        // kFalse has two meanings: the text is not overset, or the story has no main thread. The
        // && keeps IsFrameOverset from seeing an unfilled thread.
        return GetMainThread(story, &thread) && IsFrameOverset(thread, ignoreWhiteSpace) ? kTrue : kFalse;
    }

    bool16 ReadStoryTag(const UIDRef& story, brimsetslug* tag) override {
        InterfacePtr<ITextModel> model(StoryModel(story));
        return model && ReadStoryFrameTag(model.get(), tag) ? kTrue : kFalse;
    }
    bool16 ReadItemTag(const UIDRef& item, brimsetslug* tag) override {
        return item.IsValid() && ReadFrameTag(item, tag) ? kTrue : kFalse;
    }

    // The tag is stored on the story's host item, not on the story itself. Going through SetTags
    // keeps the byte swap in one place; swapping here as well would undo it.
    ErrorCode SetStoryTag(const UIDRef& story, const brimsetslug* tag) override {
        InterfacePtr<ITextModel> model(StoryModel(story));
        const UIDRef host = GetStoryTagHost(model.get());
        return host.IsValid() ? SetTags(UIDList(host), tag) : kFailure;
    }

    ErrorCode SetTags(const UIDList& items, const brimsetslug* tag) override {
        // Null travels on as a missing record, which is how a tag is cleared.
        if (!tag)
            return ProcessSetFrameTagCommand(items, nullptr);
        // SwapFrameTagBytes works in place, so it gets a copy and the caller's tag keeps its byte
        // order.
        brimsetslug stored = *tag;
        SwapFrameTagBytes(&stored);
        return ProcessSetFrameTagCommand(items, &stored);
    }

    // Returns 0 without an active selection, 1 after selecting a page item, and whatever
    // SelectText returns for a text frame.
    int32 SelectFrame(const UIDRef& frame, int32) override {
        InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
        ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
        if (!selection)
            return 0;
        const UID story = GetStoryOfItem(frame);
        // A text frame gets a caret at its story's start.
        if (story.IsValid())
            return selection->SelectText(UIDRef(frame.GetDataBase(), story), RangeData(0, 0));
        selection->SelectPageItems(UIDList(frame));
        return 1;
    }

    bool16 ScrollToItem(ILayoutView* view, const UIDRef& item) override {
        InterfacePtr<ILayoutScrolling> scrolling(view, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, IID_IGEOMETRY);
        if (!scrolling || !geometry)
            return kFalse;
        // Only the top-left corner counts: bounds with left 36 and top 72 scroll to the point (36,
        // 72), whatever the item's size.
        const PMRect bounds = geometry->GetSpreadBounds();
        scrolling->ScrollTo(PMPoint{bounds.left, bounds.top}, 0, 0);
        return kTrue;
    }

protected:
    // The checks run from cheapest to last, and IsValidUID comes before Instantiate, so a stale
    // story UID yields null instead of being instantiated.
    static ITextModel* StoryModel(const UIDRef& story) {
        IDataBase* database = story.GetDataBase();
        return database && story.GetUID().IsValid() && database->IsValidUID(story.GetUID())
                   ? static_cast<ITextModel*>(database->Instantiate(story.GetUID(), IID_ITEXTMODEL))
                   : nullptr;
    }
};

class BrimsetFacade : public BrimsetFacadeOf<IBrimsetFacade> {
public:
    using BrimsetFacadeOf::BrimsetFacadeOf;
};

// The added operations take threads or dictionary keys straight from the caller, so no story is
// resolved with GetMainThread first.
class BrimsetFacade2 : public BrimsetFacadeOf<IBrimsetFacade2> {
public:
    using BrimsetFacadeOf::BrimsetFacadeOf;

    bool16 NeedsFitting(const FitTextThread& thread, const prm& settings, bool16 ignoreWhiteSpace) override {
        return ::NeedsFitting(thread, settings, ignoreWhiteSpace) ? kTrue : kFalse;
    }
    bool16 FitThread(FitTextThread& thread, const prm& settings, int32* result, bool16 ignoreWhiteSpace,
                     int16* processed, int16* truncated) override {
        int32 ignored = 0;
        return FitOneFrame(thread, settings, 0, ignoreWhiteSpace, result ? result : &ignored, processed,
                           truncated)
                   ? kTrue
                   : kFalse;
    }
    // Pairs each key with the same dictionary, in order and with duplicates kept: keys 3 and 7
    // become the items {dictionary, 3} and {dictionary, 7}. The list goes directly to
    // FitTextItems, without CollectTextItems, under the name FitFrames uses.
    int32 FitDictionaryThreads(IDataBase* database, UID dictionary, const std::vector<int32>& keys,
                               const prm& settings, bool16 ignoreWhiteSpace) override {
        FitWorkList work;
        for (int32 key : keys)
            work.push_back(FitWorkItem{dictionary, key});
        return FitTextItems(database, work, &settings, ignoreWhiteSpace, kFitFramesName, nullptr);
    }
    bool16 IsThreadOverset(const FitTextThread& thread, bool16 ignoreWhiteSpace) override {
        return IsFrameOverset(thread, ignoreWhiteSpace) ? kTrue : kFalse;
    }
};
} // namespace

// The implementation IDs are stated per class, so the template itself is not registered.
REGISTER_IMPLEMENTATION(BrimsetFacade, kBrimsetFacadeImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetFacade2, kBrimsetFacade2Impl.Get());
