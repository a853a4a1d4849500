#include "merge/DocumentPasses.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "data/MergeState.h"
#include "foundation/LVTRDialogs.h"
#include "foundation/LVTRTextCommands.h"
#include "foundation/MergePrefsRecord.h"
#include "links/LVTRActionFrames.h"
#include "merge/ActionFrameMarks.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "walkers/callbacks/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/LVTRFrameCollectors.h"
#include "walkers/callbacks/LVTRLinkCountCallbacks.h"
#include "walkers/callbacks/LVTRProofCallbacks.h"
#include "walkers/callbacks/LVTRReportCallbacks.h"
#include "walkers/callbacks/LVTRReportEntries.h"
#include "walkers/callbacks/LVTRSmartTagsCallback.h"
#include "walkers/callbacks/LinkKeyTable.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// A whole-document walk with the merge's layer option and no pasteboard filter.
int32 WalkWholeDocument(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32 mode,
                        int16* status, int16 includeHiddenLayers) {
    return WalkDocumentPageItems(document, frames, stories, 0, 0, mode, gMergePrefs.skipLayers, 0, nullptr,
                                 nullptr, status, includeHiddenLayers);
}

int16 IncludeRuleTaggedLayers() {
    return gMergeState.ruleTaggedPageCount > 0 ? 1 : 0;
}

// The two walks behind the document parameters: frames first (filter 1), then text with the text
// frames' own links. `params` receives the counts, flags and names; the processors add the numeric
// keys they meet to the merge's key table.
int32 WalkLinkParameters(IDocument* document, DocumentParameters* params) {
    int16 status = 0;
    {
        LVTRGetTrFrameParamsCallback frames(
            0, &params->frameLinkCount, &params->highestKey, PMString(), 1, &params->usesConsecutiveNumber,
            &params->usesBarcode, &params->usesGroupPicture, &params->articleCount,
            &params->importFilterCount, nullptr, nullptr, &params->moveToLayerCount,
            &params->first2DBarcodeReadName, &params->hasFrameContent, &params->hasAppearanceRule,
            &params->hasLostInline);
        if (frames.GetStatus() != 0)
            return frames.GetStatus();
        const int32 walked =
            WalkWholeDocument(document, &frames, nullptr, kWalkAllPages, &status, IncludeRuleTaggedLayers());
        if (walked != 0)
            return walked;
        if (status != 0)
            return status;
    }
    LVTRGetTrTextParamsCallback text(0, &params->textLinkCount, &params->highestKey,
                                     &params->usesConsecutiveNumber, &params->usesBarcode, PMString(),
                                     &params->articleCount, &params->actionFrameCount,
                                     &params->importFilterCount, nullptr, nullptr);
    if (text.GetStatus() != 0)
        return text.GetStatus();
    LVTRGetTrFrameParamsCallback textFrames(
        0, &params->textLinkCount, &params->highestKey, PMString(), 0, &params->usesConsecutiveNumber,
        &params->usesBarcode, &params->usesGroupPicture, &params->articleCount, &params->importFilterCount,
        nullptr, nullptr, nullptr, &params->first2DBarcodeReadName, &params->hasFrameContent,
        &params->hasAppearanceRule, &params->hasLostInline);
    if (textFrames.GetStatus() != 0)
        return textFrames.GetStatus();
    const int32 walked =
        WalkWholeDocument(document, &textFrames, &text, kWalkAllPages, &status, IncludeRuleTaggedLayers());
    return walked != 0 ? walked : status;
}

constexpr char kFramesTitleKey[] = "0x1B9B00kLVTRProcessingDocumentFramesMessageStringKey";
constexpr char kTextTitleKey[] = "0x1B9B00kLVTRProcessingDocumentTextMessageStringKey";

// How a pass walks: the pass page range, and by default as the pulls walk, in the walk mode for the
// merge and, during a preflight of a template with layer rules, over the layers the layer option would
// skip.
struct PassWalk {
    int32 first = gMergeState.passFirstPage;
    int32 last = gMergeState.passLastPage;
    int32 mode = GetPassWalkMode();
    int16 includeHiddenLayers = IncludeRuleTaggedLayers() && GetMergeRoutines().isAssetTrackingOn() ? 1 : 0;

    int32 Walk(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32* frameCount,
               int32* characterCount, int16* status) const {
        return WalkDocumentPageItems(document, frames, stories, first, last, mode, gMergePrefs.skipLayers,
                                     gMergePrefs.skipPasteboard, frameCount, characterCount, status,
                                     includeHiddenLayers);
    }
};

// Progress is shown only when the user wants it, outside a preflight, and when the caller counts first.
bool PullShowsProgress(uint8 countFirst) {
    return gMergePrefs.showProgress && !GetMergeRoutines().isAssetTrackingOn() && countFirst;
}

LVTRPullFrameCallback* NewFramePull(int16 showProgress, int32 total, int32 frameKind, int16* processed) {
    return new LVTRPullFrameCallback(showProgress, total, PMString(kFramesTitleKey), frameKind, processed,
                                     &gMergeState.askAgainGroupPictures, &gMergeState.askAgainFiles,
                                     gMergeState.definition, gMergeState.dataSource,
                                     gMergeState.dataSourceStatus, nullptr,
                                     static_cast<int16>(gMergeState.textEncoding));
}

// The proof, report and optimise passes walk the pass page range over all pages.
PassWalk AllPagesWalk() {
    PassWalk walk;
    walk.mode = kWalkAllPages;
    walk.includeHiddenLayers = 0;
    return walk;
}

// The counting walk of a pass that shows progress: only when the show-progress option is on. False when
// it failed, which ends the pass.
bool CountPassItems(const PassWalk& walk, IDocument* document, int32* frames, int32* characters) {
    return !gMergePrefs.showProgress ||
           walk.Walk(document, nullptr, nullptr, frames, characters, nullptr) == 0;
}

// A pass of one frame processor over the frames that are not text frames.
template <class FrameProcessor> void RunOtherFramesPass(IDocument* document, int16* status) {
    const PassWalk walk = AllPagesWalk();
    int32 frameCount = 0;
    if (!CountPassItems(walk, document, &frameCount, nullptr))
        return;
    FrameProcessor frames(gMergePrefs.showProgress, frameCount, PMString(kFramesTitleKey),
                          kFrameKindOtherItems);
    if (frames.GetStatus() != 0)
        return;
    walk.Walk(document, &frames, nullptr, nullptr, nullptr, status);
}

// A pass over text with the text frames' own links: the story processor is built only once the frame
// processor is, and goes first.
template <class FrameProcessor, class StoryProcessor>
void RunTextAndTextFramesPass(IDocument* document, int16* status) {
    const PassWalk walk = AllPagesWalk();
    int32 frameCount = 0, characterCount = 0;
    if (!CountPassItems(walk, document, &frameCount, &characterCount))
        return;
    FrameProcessor frames(0, frameCount, PMString(kFramesTitleKey), kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    StoryProcessor stories(gMergePrefs.showProgress, characterCount, PMString(kTextTitleKey));
    if (stories.GetStatus() != 0)
        return;
    walk.Walk(document, &frames, &stories, nullptr, nullptr, status);
}

} // namespace

void SetProofSeveralKeys(uint8 severalKeys) {
    showLinkKeys = severalKeys ? 1 : 0;
}

void RunProofFramesPass(IDocument* document, int16* status) {
    RunOtherFramesPass<LVTRProofFrameCallback>(document, status);
}

void RunProofTextPass(IDocument* document, int16* status) {
    RunTextAndTextFramesPass<LVTRProofFrameCallback, LVTRProofStoryCallback>(document, status);
}

void RunLinkReportFramesPass(IDocument* document, int16* status) {
    RunOtherFramesPass<LVTRVarLnkRptFrameCallback>(document, status);
}

void RunLinkReportTextPass(IDocument* document, int16* status) {
    RunTextAndTextFramesPass<LVTRVarLnkRptFrameCallback, LVTRVarLnkRptTextCallback>(document, status);
}

void RunOversetReportPass(IDocument* document, int16* status) {
    LVTRDialogs().ClearOversetReportList();
    const PassWalk walk = AllPagesWalk();
    int32 frameCount = 0;
    if (!CountPassItems(walk, document, &frameCount, nullptr))
        return;
    LVTROversetTxtRptFrameCallback frames(gMergePrefs.showProgress, frameCount, PMString(kFramesTitleKey),
                                          kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    walk.Walk(document, &frames, nullptr, nullptr, nullptr, status);
}

void RunOptimizePass(IDocument* document) {
    if (!document || gMergePrefs.textFramesMode == 2)
        return;
    LVTROptimizeTextFrameCallback frames(0, 0, PMString(kFramesTitleKey), kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    LVTROptimizeStoryCallback stories(0, 0, PMString(kTextTitleKey));
    if (stories.GetStatus() != 0)
        return;
    AllPagesWalk().Walk(document, &frames, &stories, nullptr, nullptr, nullptr);
    RecomposeDocument(document, 0);
}

int32 GetPassWalkMode() {
    if (gMergeState.chunkSize >= 2)
        return kWalkDocumentPages;
    const MergeType type = GetMergeType();
    if (type >= kMergeProofLinks && type <= kMergePreflight)
        return kWalkAllPages;
    return kWalkDocumentAndUsedMasters;
}

int32 RunSmartTagsPass(IDocument* document) {
    LVTRSmartTagsCallback stories(0, nullptr, nullptr, PMString());
    if (stories.GetStatus() != 0)
        return stories.GetStatus();
    int16 status = 0;
    const int32 walked = WalkWholeDocument(document, nullptr, &stories, kWalkAllPages, &status, 0);
    return status != 0 ? status : walked;
}

int32 CountFrameLinks(IDocument* document, ConstStringPtr name, int32* count) {
    LVTRGetLvFrameLinkCountCallback frames(0, count, PMString(), 1, name);
    if (frames.GetStatus() != 0)
        return frames.GetStatus();
    return WalkWholeDocument(document, &frames, nullptr, kWalkDocumentPages, nullptr, 0);
}

int32 CountTextLinks(IDocument* document, ConstStringPtr name, int32* count) {
    LVTRGetLvTextLinkCountCallback stories(0, count, PMString(), name);
    if (stories.GetStatus() != 0)
        return stories.GetStatus();
    int16 status = 0;
    const int32 walked = WalkWholeDocument(document, nullptr, &stories, kWalkAllPages, &status, 0);
    return status != 0 ? status : walked;
}

int32 CollectDocumentParameters(const UIDRef& documentRef) {
    DocumentParameters& params = gMergeState.documentParameters;
    const int32 copyFitFrames = params.copyFitFrameCount;
    params = DocumentParameters{};
    params.copyFitFrameCount = copyFitFrames;
    ClearLinkKeyTable();
    // A merge starts: a record that does not decode is reported once more.
    ResetActionFrameAlerts();
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return 1;
    // The layer count goes to the merge state only from the frame walk that counts it; the text
    // frames' walk leaves it alone.
    const int32 result = WalkLinkParameters(document.get(), &params);
    if (result != 0)
        return result;
    params.totalLinkCount = params.frameLinkCount + params.textLinkCount;
    return 0;
}

int32 CountDocumentLinks(const UIDRef& documentRef) {
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return 0;
    // Local counters: the merge's parameters and key table are left as they are.
    DocumentParameters local;
    int32 saved[kLinkKeyTableSize];
    std::copy(std::begin(gMergeState.linkKeys), std::end(gMergeState.linkKeys), saved);
    const int32 savedCount = gMergeState.linkKeyCount;
    const int32 result = WalkLinkParameters(document.get(), &local);
    std::copy(std::begin(saved), std::end(saved), gMergeState.linkKeys);
    gMergeState.linkKeyCount = savedCount;
    if (result != 0)
        return 0;
    return local.frameLinkCount + local.textLinkCount + local.articleCount;
}

int32 FindNamedObject(const UIDRef& documentRef, ConstStringPtr name, const int32* page, UIDRef* found) {
    if (!found || !name)
        return 1;
    *found = UIDRef();
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return 1;
    UIDList items(documentRef.GetDataBase());
    LVTRNamedObjectCallback frames(0, name, &items, PMString());
    const int32 first = page ? *page : 0;
    const int32 walked =
        WalkDocumentPageItems(document.get(), &frames, nullptr, first, first, kWalkDocumentAndUsedMasters, 1,
                              1, nullptr, nullptr, nullptr, 0);
    if (items.Length() > 0)
        *found = items.GetRef(0);
    return walked;
}

void RunFramePullPass(IDocument* document, int16* recordState, StringPtr recordKey, uint8 countFirst,
                      int16* status) {
    const PassWalk walk;
    const bool progress = PullShowsProgress(countFirst);
    int32 frameCount = 0;
    if (progress && walk.Walk(document, nullptr, nullptr, &frameCount, nullptr, nullptr) != 0)
        return;
    int16 processed = 0;
    std::unique_ptr<LVTRPullFrameCallback> frames(
        NewFramePull(progress, frameCount, kPullOtherFramesOnly, &processed));
    if (frames->GetStatus() != 0) {
        if (status)
            *status = 1;
        return;
    }
    frames->GetRecordKey(recordState, recordKey);
    walk.Walk(document, frames.get(), nullptr, nullptr, nullptr, status);
}

void RunTextPullPass(IDocument* document, int16* recordState, StringPtr recordKey, uint8 countFirst,
                     int16* status) {
    const PassWalk walk;
    const bool progress = PullShowsProgress(countFirst);
    int32 frameCount = 0, characterCount = 0;
    if (progress && walk.Walk(document, nullptr, nullptr, &frameCount, &characterCount, nullptr) != 0)
        return;
    int16 processed = 0;
    std::unique_ptr<LVTRPullFrameCallback> frames(
        NewFramePull(0, frameCount, kPullTextFramesOnly, &processed));
    std::unique_ptr<LVTRPullStoryCallback> stories;
    if (frames->GetStatus() == 0)
        stories.reset(new LVTRPullStoryCallback(
            progress, characterCount, PMString(kTextTitleKey), &processed, &gMergeState.askAgainGroupPictures,
            &gMergeState.askAgainFiles, gMergeState.definition, gMergeState.dataSource,
            gMergeState.dataSourceStatus, nullptr, gMergeState.textEncoding == 1 ? 1 : 0));
    if (!stories || stories->GetStatus() != 0) {
        if (status)
            *status = 1;
        return;
    }
    stories->GetRecordKey(recordState, recordKey);

    // Action frames are merged and evaluated in a round of their own before the other stories, whose
    // values may depend on them.
    gMergeState.textPassRound = gMergeState.documentParameters.actionFrameCount > 0 ? 2 : 0;
    do {
        gMergeState.recomposeWanted = 0;
        walk.Walk(document, frames.get(), stories.get(), nullptr, nullptr, status);
        // The stories the walk changed are laid out again; the others' layouts still hold (the
        // composition reads what changed from the document's log), so none is dropped: laying the
        // whole document out anew gave the same lines after every story had just been laid out.
        if (gMergeState.recomposeWanted) {
            RecomposeDocument(document, 0);
            gMergeState.recomposeWanted = 0;
        }
        ApplyActionFrames(document);
        --gMergeState.textPassRound;
    } while (gMergeState.textPassRound > 0 && !(status && *status != 0));
    gMergeState.textPassRound = 0;
    // The story processor goes first: it may still hand items to the frame processor as it closes.
    stories.reset();
}
