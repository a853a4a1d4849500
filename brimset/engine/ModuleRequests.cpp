/*
 * Answers the requests a module sends in a call block. DispatchModuleRequest checks the block and
 * the facade, Request picks a handler by selector, and MapFitOutcome turns the handler's outcome
 * into the parameters' result. Handlers take their input from the caller's parameters and write
 * their answers back into the same record. Between requests only globals carry state:
 * gModuleFitSettings holds the working settings and gFitPrefs the stored sets. A module therefore
 * picks a set or loads a tag first and fits a frame afterwards.
 */
#include "engine/ModuleRequests.h"

#include "CAlert.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UtilsBoss.h"
#include "portability/TLWPascalStrings.h"

#include "engine/FitBatch.h"
#include "engine/FitPanelRoutines.h"
#include "engine/FitPrefs.h"
#include "engine/FrameTag.h"
#include "engine/IBrimsetFacade.h"

#include <cstring>

prm gModuleFitSettings{};

namespace {
// Also the outcome when the document or the story is missing. MapFitOutcome turns 1 into -1, so a
// module sees -1.
constexpr int32 kMissingFrame = 1;

// Modules number the sets from 1, while gFitPrefs.sets starts at 0: number 3 is sets[2], and 0 is
// no set.
bool IsFitSet(int32 number) {
    return number >= 1 && number <= kFitSetCount;
}

// A stored index outside the sets falls back to 0, so the result can index gFitPrefs.sets and
// setNames directly.
int32 CurrentSetIndex() {
    const int16 current = gFitPrefs.currentSet;
    return current >= 0 && current < kFitSetCount ? current : 0;
}

// The set's name into the parameters' 32-byte field, cut to it.
void PutSetName(BrimsetModuleParams* params, int32 index) {
    // The whole field is cleared first: a short name leaves no tail of a longer one, and an index
    // out of range gives an empty name.
    std::memset(params->setName, 0, sizeof params->setName);
    if (index < 0 || index >= kFitSetCount)
        return;
    TLWCopyPStringMax(params->setName, gFitPrefs.setNames[index], sizeof params->setName);
}

// Zero in the parameters means keep what the settings have, so a module cannot ask for a mode or
// strategy of 0 this way.
void ApplyOverrides(const BrimsetModuleParams& params, prm* settings) {
    if (params.mode != 0)
        settings->mode = params.mode;
    if (params.strategy != 0)
        settings->strategy = params.strategy;
}

// The document at +344 when it is an open document.
IDocument* OpenDocument(const BrimsetModuleParams& params) {
    IDataBase* database = params.frame.GetDataBase();
    InterfacePtr<IDocumentList> documents(GetExecutionContextSession(), UseDefaultIID());
    return database && documents ? documents->FindDoc(database) : nullptr;
}

// The frame at +344/+352: a page item of an open document, or nothing.
bool GetFrame(const BrimsetModuleParams& params, UIDRef* frame) {
    if (!OpenDocument(params))
        return false;
    // OpenDocument has succeeded, so the database is not null here.
    IDataBase* database = params.frame.GetDataBase();
    const UID uid = params.frame.GetUID();
    // The UID is checked against the database before anything is instantiated from it.
    if (!uid.IsValid() || !database->IsValidUID(uid))
        return false;
    // An object counts as a page item only when it has both a geometry and a hierarchy. The
    // caller's frame is written after both are found, so a failure leaves it untouched.
    InterfacePtr<IGeometry> geometry(static_cast<IGeometry*>(database->Instantiate(uid, IID_IGEOMETRY)));
    InterfacePtr<IHierarchy> hierarchy(static_cast<IHierarchy*>(database->Instantiate(uid, IID_IHIERARCHY)));
    if (!geometry || !hierarchy)
        return false;
    *frame = UIDRef(database, uid);
    return true;
}

// Lives for one request. It borrows the facade and refers to the caller's parameters, so both must
// outlive it, and whatever a handler writes to fParams is at once in the caller's record.
class Request {
public:
    Request(IBrimsetFacade* facade, BrimsetModuleParams* params) : fFacade(facade), fParams(*params) {}

    int32 Run(int32 selector, bool* known) {
        *known = true;
        switch (selector) {
        // These two only report that requests are being served: with no facade or with the plug-in
        // disabled, DispatchModuleRequest answers -1 before Run is reached.
        case kFitSelHello:
        case kFitSelIsPresent:
            return 0;
        case kFitSelFitFrame:
            return FitFrame();
        case kFitSelFitPages:
            return FitPages(false);
        case kFitSelFitTaggedPages:
            return FitPages(true);
        case kFitSelIsOverset:
            return IsOverset();
        case kFitSelTagFrame:
            return TagFrame();
        case kFitSelClearTag:
            return ClearTag();
        case kFitSelGetFitSet:
            return GetFitSet();
        case kFitSelSelectFitSet:
            return SelectFitSet();
        case kFitSelGetCurrentSet:
            return GetCurrentSet();
        case kFitSelGetFrameTag:
            return GetFrameTag();
        case kFitSelShowPanel:
            FitPanel().show(kTrue);
            return -1;
        case kFitSelHidePanel:
            FitPanel().show(kFalse);
            return -1;
        case kFitSelIsPanelShown:
            return FitPanel().isShown() ? 0 : 1;
        case kFitSelLoadFrameTag:
            return LoadFrameTag();
        // The flag is needed because a known selector can also return -1.
        default:
            *known = false;
            return -1;
        }
    }

private:
    bool16 IgnoreWhiteSpace() const { return gFitPrefs.ignoreWhiteSpace ? kTrue : kFalse; }

    int32 FitFrame() {
        UIDRef frame;
        if (!GetFrame(fParams, &frame))
            return kMissingFrame;
        // A copy, so that the request's mode and strategy hold for this fit only and the working
        // settings stay as they were.
        prm settings = gModuleFitSettings;
        ApplyOverrides(fParams, &settings);
        const int32 result = fFacade->FitFrames(UIDList(frame), settings, IgnoreWhiteSpace());
        // The question comes only after a non-zero result that is not a cancel, when option1 asks
        // for it. IsLastUndoAFit comes last and keeps the undo from reaching some other step. The
        // result returned is the fit's own, whatever the answer.
        if (result != 0 && fParams.option1 && result != kFitCancelled && fFacade->IsLastUndoAFit(frame)) {
            const int16 answer = CAlert::ModalAlert(
                PMString("F4BDfltsAlrt", PMString::kTranslatable), PMString("Yes", PMString::kTranslatable),
                PMString("No", PMString::kTranslatable), PMString(), 1, 0);
            if (answer == 1)
                fFacade->UndoLastFit(frame);
        }
        return result;
    }

    int32 FitPages(bool tagged) {
        IDocument* document = OpenDocument(fParams);
        if (!document)
            return kMissingFrame;
        // For tagged pages these stay zero and unused, since FitPage then gets a null pointer
        // instead of settings.
        prm settings{};
        if (!tagged) {
            // A set number of 4 takes sets[3]; 0 or a number past the last set takes the current
            // set.
            const int32 set = IsFitSet(fParams.fitSet) ? fParams.fitSet - 1 : CurrentSetIndex();
            settings = gFitPrefs.sets[set];
            ApplyOverrides(fParams, &settings);
        }
        InterfacePtr<IPageList> pages(document, UseDefaultIID());
        const int32 count = pages ? pages->GetPageCount() : 0;
        int32 first = 1, last = count;
        // A range counts only when both ends are given and in order: 3 to 5 fits three pages,
        // while 5 to 3 or 0 to 5 falls back to the whole document.
        if (fParams.firstPage != 0 && fParams.lastPage != 0 && fParams.lastPage >= fParams.firstPage) {
            first = fParams.firstPage;
            last = fParams.lastPage;
        }
        // Each page is a batch of its own: the counters of the range are the sums of its pages'.
        FitBatchCounters sum;
        // Stays in place when the range holds no existing page, for instance pages 20 to 25 of an
        // eight-page document.
        int32 outcome = kMissingFrame;
        for (int32 number = first; number <= last; ++number) {
            // Page numbers start at 1 and the list's index at 0. The bounds test also guards the
            // null page list, because count is then 0 and the list is not touched.
            const UID page = number >= 1 && number <= count ? pages->GetNthPageUID(number - 1) : kInvalidUID;
            if (!page.IsValid())
                continue;
            outcome = fFacade->FitPage(UIDRef(GetDataBase(document), page), tagged ? nullptr : &settings,
                                       IgnoreWhiteSpace());
            // Added before the outcome is tested, so the page that stops the loop is counted too.
            sum.stillOverset += gFitBatchCounters.stillOverset;
            sum.limitFrames += gFitBatchCounters.limitFrames;
            sum.third += gFitBatchCounters.third;
            if (outcome != 0)
                break;
        }
        fParams.counter1 = sum.stillOverset;
        fParams.counter2 = sum.limitFrames;
        fParams.counter3 = sum.third;
        return outcome;
    }

    int32 IsOverset() {
        UIDRef frame;
        // An item without a story ends like a missing frame. A valid story implies that GetFrame
        // filled in the frame, which the call below relies on.
        const UID story = GetFrame(fParams, &frame) ? GetStoryOfItem(frame) : kInvalidUID;
        if (!story.IsValid())
            return kMissingFrame;
        // The answer travels in its own field; the outcome 0 only says that the question could be
        // answered.
        fParams.oversetAnswer =
            fFacade->IsStoryOverset(UIDRef(frame.GetDataBase(), story), fParams.option2 ? kTrue : kFalse) ? 1
                                                                                                          : 0;
        return 0;
    }

    int32 TagFrame() {
        UIDRef frame;
        if (!GetFrame(fParams, &frame))
            return kMissingFrame;
        // The tag is built from the settings the panel shows, so without an open panel there is
        // nothing to tag with.
        if (!FitPanel().isOpen())
            return 1;
        prm settings{};
        FitPanel().getSettings(&settings);
        const brimsetslug tag = MakeFrameTag(settings, static_cast<int16>(CurrentSetIndex() + 1));
        return fFacade->SetTags(UIDList(frame), &tag);
    }

    int32 ClearTag() {
        UIDRef frame;
        if (!GetFrame(fParams, &frame))
            return kMissingFrame;
        return fFacade->SetTags(UIDList(frame), nullptr);
    }

    int32 GetFitSet() {
        // Cleared before the number is checked, so a refused request does not leave an old name
        // behind.
        std::memset(fParams.setName, 0, sizeof fParams.setName);
        if (!IsFitSet(fParams.fitSet))
            return 1;
        const int32 index = fParams.fitSet - 1;
        PutSetName(&fParams, index);
        fParams.mode = gFitPrefs.sets[index].mode;
        fParams.strategy = gFitPrefs.sets[index].strategy;
        return 0;
    }

    int32 SelectFitSet() {
        if (!IsFitSet(fParams.fitSet))
            return 1;
        // Done before the panel is looked at: a later frame fit uses this set even when the panel
        // is closed and the outcome here is 1.
        gModuleFitSettings = gFitPrefs.sets[fParams.fitSet - 1];
        if (!FitPanel().isOpen())
            return 1;
        FitPanel().selectSet(fParams.fitSet - 1, fParams.mode, fParams.strategy);
        return 0;
    }

    int32 GetCurrentSet() {
        const int32 index = CurrentSetIndex();
        fParams.fitSet = static_cast<int16>(index + 1);
        PutSetName(&fParams, index);
        // With the panel closed, mode and strategy keep the values the caller passed in.
        if (FitPanel().isOpen())
            FitPanel().getModeStrategy(&fParams.mode, &fParams.strategy);
        return 0;
    }

    // The tag stores the current set index + 1: that number goes to +4, the name of that set to +32.
    int32 GetFrameTag() {
        UIDRef frame;
        if (!GetFrame(fParams, &frame))
            return kMissingFrame;
        brimsetslug tag;
        if (!fFacade->ReadItemTag(frame, &tag) || tag.version != kFrameTagVersion)
            return kFitNoFrameTag;
        fParams.mode = tag.settings.mode;
        fParams.strategy = tag.settings.strategy;
        const int16 set = tag.setNumber;
        // The number is reported as stored, even outside the sets; the name then stays empty.
        fParams.fitSet = set;
        std::memset(fParams.setName, 0, sizeof fParams.setName);
        if (IsFitSet(set))
            PutSetName(&fParams, set - 1);
        return 0;
    }

    // The tag's settings become the working settings whether the panel is open or not: merges run
    // without one.
    int32 LoadFrameTag() {
        UIDRef frame;
        if (!GetFrame(fParams, &frame))
            return kMissingFrame;
        brimsetslug tag;
        if (!fFacade->ReadItemTag(frame, &tag))
            return kFitNoFrameTag;
        gModuleFitSettings = tag.settings;
        FitPanel().showSettings(tag.settings);
        return 0;
    }

    IBrimsetFacade* fFacade;
    BrimsetModuleParams& fParams;
};

// The module-call mark, cleared however the call ends.
class ModuleCallMark {
public:
    // A plain flag and not a count: the first mark to end clears it, so marks must not be nested.
    ModuleCallMark() { gFitModuleCall = kTrue; }
    ~ModuleCallMark() { gFitModuleCall = kFalse; }
};
} // namespace

// A reached limit counts as success and becomes 0, and 1 becomes -1. Outcomes not listed pass
// unchanged, so a missing tag arrives as -1001.
int32 MapFitOutcome(int32 outcome) {
    switch (outcome) {
    case 1:
        return -1;
    case kFitLimitReached:
        return 0;
    case kBrimsetPrefix + 0x05:
        return -6212;
    case kBrimsetPrefix + 0x06:
        return -6213;
    case kBrimsetPrefix + 0x07:
        return -6214;
    case kFitAutoLeading:
        return -6215;
    default:
        return outcome;
    }
}

void DispatchModuleRequest(ModuleCallBlock* block) {
    if (!block)
        return;
    block->status = 0;
    // Without parameters there is no place for a result, so the failure can only go into the
    // block's status.
    auto* params = static_cast<BrimsetModuleParams*>(block->args);
    if (!params) {
        block->status = -1;
        return;
    }
    // Set before the handler runs and cleared by the destructor, so the early return below clears
    // it as well.
    ModuleCallMark mark;
    InterfacePtr<IBrimsetFacade> facade(UtilsBoss::QueryUtils<IBrimsetFacade>());
    // The status stays 0 here: the block was well formed, and only the result tells that nothing
    // was done.
    if (!facade || gFitPrefs.disabled) {
        params->result = -1;
        return;
    }
    bool known = true;
    const int32 outcome = Request(facade.get(), params).Run(block->selector, &known);
    if (!known)
        block->status = -1;
    params->result = MapFitOutcome(outcome);
}
