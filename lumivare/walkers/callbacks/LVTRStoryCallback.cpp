#include "walkers/callbacks/LVTRStoryCallback.h"

#include "AttributeBossList.h"
#include "ErrorUtils.h"
#include "IAttributeStrand.h"
#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWStringUtils.h"
#include "portability/TLWTypes.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRDocumentData.h"

#include <algorithm>

#include <new>

int32 GetStoryThreadEnd(ITextModel* model, int32 at) {
    TextIndex start = 0;
    int32 span = 0;
    if (!model || model->FindStoryThread(at, &start, &span) < 0)
        return -1;
    return start + span;
}

void GetProgressTitle(const PMString& title, Str255 out) {
    out[0] = 0;
    TLWPMStringToPlatformPString(title, out, 255);
}

void ShowCallbackProgress(const PMString& title, int32 percent) {
    Str255 text;
    GetProgressTitle(title, text);
    ShowProgress(text, static_cast<int16>(percent == 0 ? 0 : std::clamp<int32>(percent, 1, 100)), 1, 0, 0, 0);
}

void CloseCallbackProgress() {
    ShowProgress(nullptr, -1, 1, 0, 0, 0);
}

namespace {

// The thread around the scan position, asked of the story once per thread rather than at every run.
// Whatever runs a processor's code may have changed the text: Forget() after each call out.
class ThreadSpan {
public:
    explicit ThreadSpan(ITextModel* model) : fModel(model) {}
    // As GetStoryThreadEnd.
    int32 EndAt(int32 at) {
        if (at < fStart || at >= fEnd) {
            TextIndex start = 0;
            int32 span = 0;
            if (fModel->FindStoryThread(at, &start, &span) < 0) {
                Forget();
                return -1;
            }
            fStart = start;
            fEnd = start + span;
        }
        return fEnd;
    }
    void Forget() {
        fStart = 0;
        fEnd = 0;
    }

private:
    ITextModel* fModel;
    int32 fStart = 0;
    int32 fEnd = 0;
};

bool SameUniqueID(IDataTagAttr* a, IDataTagAttr* b) {
    const int32* first = a->GetUniqueID();
    const int32* second = b->GetUniqueID();
    return first && second && *first == *second;
}

// The data tag of class `linkClass` (the current mode's) among the run's overrides, counted; null for
// none.
IDataTagAttr* QueryRunLinkAttribute(const AttributeBossList* overrides, ClassID linkClass) {
    // Most runs carry no link: the list answers them without an interface query.
    if (!overrides)
        return nullptr;
    return static_cast<IDataTagAttr*>(overrides->QueryByClassID(linkClass, IID_IDATATAGATTR));
}

} // namespace

LVTRStoryCallback::LVTRStoryCallback() : displayMode(GetLinkDisplayMode()) {}

LVTRStoryCallback::~LVTRStoryCallback() {
    ReleaseOpenLink();
    CloseProgress();
}

int32 LVTRStoryCallback::GetStatus() {
    return status;
}

void LVTRStoryCallback::SetTotal(int32 newTotal) {
    total = newTotal;
}

int16 LVTRStoryCallback::BeginStory(ITextModel*, int32*, int32*) {
    return 1;
}

int32 LVTRStoryCallback::EndStory(ITextModel*) {
    return 0;
}

int16 LVTRStoryCallback::IsLinkStart(ITextModel*, IDataTagAttr*) {
    return 0;
}

int32 LVTRStoryCallback::ProcessLink(ITextModel*) {
    return openLink ? 0 : 1;
}

void LVTRStoryCallback::ReportProgress(int64 numerator) {
    if (!showProgress)
        return;
    percent = total == 0 ? 100 : static_cast<int32>(numerator * 100 / total);
    if (percent - lastPercent < 10)
        return;
    ShowCallbackProgress(title, std::max<int32>(percent, 1));
    lastPercent = percent;
}

void LVTRStoryCallback::ReleaseOpenLink() {
    if (openLink)
        openLink->Release();
    openLink = nullptr;
}

const UIDRef& LVTRStoryCallback::GetLinkFrame() {
    if (linkModel) {
        FindFrameOfTextIndex(linkModel, linkStart, &linkFrame);
        linkModel = nullptr;
    }
    return linkFrame;
}

int32 LVTRStoryCallback::CloseOpenLink(ITextModel* model, int32 threadEnd) {
    linkAtThreadEnd = linkStart + linkLength == threadEnd ? 1 : 0;
    linkModel = model;
    const int32 result = ProcessLink(model);
    linkModel = nullptr;
    ReleaseOpenLink();
    closePending = 0;
    return result;
}

int32 LVTRStoryCallback::ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                                      int16* cancel) {
    // A scan that runs out of memory stops with the out-of-memory status and lets go of the link it
    // held; what a processor changed was done by commands, which took back their own part.
    int32 result = memFullErr;
    try {
        result = ScanStory(model, start, length, frame, cancel);
    } catch (const std::bad_alloc&) {
        linkModel = nullptr;
        ReleaseOpenLink();
        closePending = 0;
    }
    // The document walk does not pass a story's result on, so memory that ran out is also posted where
    // a command that runs out posts it: the merge's step looks there, and would otherwise count a story
    // left half filled as done.
    if (result == memFullErr)
        ErrorUtils::PMSetGlobalErrorCode(memFullErr);
    return result;
}

int32 LVTRStoryCallback::ScanStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                                   int16* cancel) {
    if (!model || !start || !length)
        return 1;
    if (!BeginStory(model, start, length))
        return 0;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    if (!strand)
        return 1;

    // A caller's range may outlive an edit of the story: only what the story still holds is scanned.
    const int64 storyLength = model->TotalLength();
    const int64 wantedEnd = static_cast<int64>(*start) + std::max<int32>(*length, 0);
    cancelFlag = cancel;
    rangeStart = static_cast<int32>(std::clamp<int64>(*start, 0, storyLength));
    rangeEnd = static_cast<int32>(std::clamp<int64>(wantedEnd, rangeStart, storyLength));
    position = rangeStart;
    runLength = 0;
    ReleaseOpenLink();
    linkStart = 0;
    linkLength = 0;
    linkAtThreadEnd = 0;
    closePending = 0;
    linkFrame = frame ? *frame : UIDRef();
    ThreadSpan thread(model);
    // The operating mode is not changed while a story is scanned.
    const ClassID linkClass = GetLinkAttributeClassID();

    while (position < rangeEnd) {
        if (IsCancelled(cancelFlag))
            break;
        runLength = 0;
        const AttributeBossList* overrides = strand->GetLocalOverrides(position, &runLength);
        if (overrides) {
            const int32 threadEnd = thread.EndAt(position);
            if (threadEnd >= 0 && position + runLength > threadEnd)
                runLength = threadEnd - position;
        }
        InterfacePtr<IDataTagAttr> attribute(QueryRunLinkAttribute(overrides, linkClass));

        if (openLink) {
            if (attribute && linkStart + linkLength != thread.EndAt(linkStart) &&
                SameUniqueID(openLink, attribute.get()))
                linkLength += runLength;
            else
                closePending = 1;
        }
        if (closePending) {
            const int32 at = position;
            const int32 result = CloseOpenLink(model, thread.EndAt(linkStart));
            thread.Forget();
            if (result != 0)
                return result;
            // A processor that changed the text moved the scan: this run was read before the change.
            if (position != at)
                continue;
        }
        if (attribute && !openLink) {
            const int16 linkStarts = IsLinkStart(model, attribute.get());
            thread.Forget();
            if (linkStarts == 1) {
                openLink = attribute.get();
                openLink->AddRef();
                linkStart = position;
                linkLength = runLength;
                closePending = 0;
            }
            if (LastStatus != 0) {
                ReleaseOpenLink();
                return LastStatus;
            }
        }
        position += runLength > 0 ? runLength : 1;
        ReportProgress(static_cast<int64>(done) + position);
    }

    if (openLink)
        CloseOpenLink(model, thread.EndAt(linkStart));
    // The range's length, not its end: a range that does not start at 0 would count its head twice.
    done += rangeEnd - rangeStart;
    const int32 result = EndStory(model);
    *start = rangeStart;
    *length = rangeEnd - rangeStart;
    ReportProgress(done);
    return result;
}

void LVTRCallbackProgress::FinishConstruction(int16 showProgressFlag, int32 progressTotal,
                                              const PMString& titleKey) {
    showProgress = showProgressFlag;
    total = progressTotal;
    title = titleKey;
    title.Translate();
    if (showProgress)
        ShowCallbackProgress(title, 0);
    status = 0;
}

void LVTRCallbackProgress::CloseProgress() {
    if (showProgress)
        CloseCallbackProgress();
    showProgress = 0;
}
