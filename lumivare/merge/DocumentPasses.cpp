/*
 * Runs the walks a merge makes over a document: it builds frame and story callbacks, hands them to
 * WalkDocumentPageItems and passes results back through return values, a status pointer or the
 * merge state. The proof, report and optimise passes walk the page range held in gMergeState,
 * while the parameter, link count and smart tag walks pass 0, 0 as their range. Where a callback's
 * constructor can leave a non-zero status, it is tested before the walk starts.
 * CollectDocumentParameters refills the merge's parameters and key table; CountDocumentLinks makes
 * the same walks but puts the table back.
 */
#include "merge/DocumentPasses.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "data/access/MergeState.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRActionFrames.h"
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/counting/LVTRLinkCountCallbacks.h"
#include "walkers/callbacks/counting/LVTRSmartTagsCallback.h"
#include "walkers/callbacks/counting/LinkKeyTable.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/callbacks/reports/LVTRReportCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"

#include <algorithm>
#include <iterator>

namespace {

// A whole-document walk with the merge's layer option and no pasteboard filter.
int32 WalkWholeDocument(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32 mode,
                        int16* status, int16 includeHiddenLayers) {
    return WalkDocumentPageItems(document, frames, stories, 0, 0, mode, gMergePrefs.skipLayers, 0, nullptr,
                                 nullptr, status, includeHiddenLayers);
}

int16 IncludeRuleTaggedLayers() {
    // Read at each call, so the page count must be up to date before a walk is started.
    return gMergeState.ruleTaggedPageCount > 0 ? 1 : 0;
}

// The two walks behind the document parameters: frames first (filter 1), then text with the text
// frames' own links. `params` receives the counts, flags and names; the processors add the numeric
// keys they meet to the merge's key table.
int32 WalkLinkParameters(IDocument* document, DocumentParameters* params) {
    // One status serves both walks. The second starts with it at 0, because a non-zero value after
    // the first has already returned.
    int16 status = 0;
    {
        // The block destroys this processor before the text processors are built. All three get
        // the same highestKey, so the value carries over from one walk to the next.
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
    // Both processors of the second walk get the address of textLinkCount, so a link held by a
    // text frame itself is reported with the text links and not with the frame links.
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
    // The walk's own result wins over the callbacks' status: walked 5 with status 3 returns 5.
    // RunSmartTagsPass and CountTextLinks choose the other way round and would return 3.
    return walked != 0 ? walked : status;
}

} // namespace

// Takes the range and mode from the merge state once, so a PassWalk built before that state
// changes keeps the old values. Hidden layers need both a rule-tagged page and asset tracking
// switched on; without such a page the tracking routine is not even called.
PassWalk::PassWalk()
    : first(gMergeState.passFirstPage), last(gMergeState.passLastPage), mode(GetPassWalkMode()),
      includeHiddenLayers(IncludeRuleTaggedLayers() && GetMergeRoutines().isAssetTrackingOn() ? 1 : 0) {}

int32 PassWalk::Walk(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32* frameCount,
                     int32* characterCount, int16* status) const {
    // The layer and pasteboard options are read at each call, unlike the range and mode, which
    // were fixed at construction.
    return WalkDocumentPageItems(document, frames, stories, first, last, mode, gMergePrefs.skipLayers,
                                 gMergePrefs.skipPasteboard, frameCount, characterCount, status,
                                 includeHiddenLayers);
}

namespace {

// The proof, report and optimise passes walk the pass page range over all pages.
PassWalk AllPagesWalk() {
    // Keeps the page range from the constructor but overrides its other two choices, so neither a
    // chunked merge nor asset tracking changes what these passes visit.
    PassWalk walk;
    walk.mode = kWalkAllPages;
    walk.includeHiddenLayers = 0;
    return walk;
}

// The counting walk of a pass that shows progress: only when the show-progress option is on. False when
// it failed, which ends the pass.
bool CountPassItems(const PassWalk& walk, IDocument* document, int32* frames, int32* characters) {
    // With progress off, the short circuit skips the walk and returns true, leaving the callers'
    // counts at 0. The null status means that only the walk's return value can end the pass here.
    return !gMergePrefs.showProgress ||
           walk.Walk(document, nullptr, nullptr, frames, characters, nullptr) == 0;
}

// A pass of one frame processor over the frames that are not text frames.
template <class FrameProcessor> void RunOtherFramesPass(IDocument* document, int16* status) {
    // The same object drives the counting walk and the real one, so the progress total is taken
    // over the same range, mode and hidden layer choice.
    const PassWalk walk = AllPagesWalk();
    int32 frameCount = 0;
    // Returning here or after a failed constructor leaves *status untouched, so the caller must
    // give it a value beforehand.
    if (!CountPassItems(walk, document, &frameCount, nullptr))
        return;
    FrameProcessor frames(gMergePrefs.showProgress, frameCount, PMString(kPassFramesTitleKey),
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
    // Progress is off for the frame processor whatever the option says; only the story processor
    // below shows it, measured in characters.
    FrameProcessor frames(0, frameCount, PMString(kPassFramesTitleKey), kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    StoryProcessor stories(gMergePrefs.showProgress, characterCount, PMString(kPassTextTitleKey));
    if (stories.GetStatus() != 0)
        return;
    walk.Walk(document, &frames, &stories, nullptr, nullptr, status);
}

} // namespace

// Cancelling is looked at only between two passes: the first always runs, and a pass under way has
// to stop by itself. The pointer is read again at that moment, so a value the first pass wrote
// counts; a null pointer means the second pass always follows. The function for each pass that
// runs must not be empty, or the call throws.
void RunPassesInOrder(int16 textFramesMode, const int16* cancel, const std::function<void()>& text,
                      const std::function<void()>& frames) {
    const auto cancelled = [cancel] { return cancel && *cancel != 0; };
    switch (textFramesMode) {
    case kPassesTextOnly:
        text();
        return;
    case kPassesFramesOnly:
        frames();
        return;
    case kPassesTextAndFrames:
        // The framesFirst option matters only in this mode.
        if (gMergePrefs.framesFirst) {
            frames();
            if (!cancelled())
                text();
        } else {
            text();
            if (!cancelled())
                frames();
        }
        return;
    default:
        return;
    }
}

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
    // Cleared ahead of the early returns, so a pass that ends at one of them does not leave an
    // earlier run's list behind.
    LVTRDialogs().ClearOversetReportList();
    const PassWalk walk = AllPagesWalk();
    int32 frameCount = 0;
    if (!CountPassItems(walk, document, &frameCount, nullptr))
        return;
    LVTROversetTxtRptFrameCallback frames(gMergePrefs.showProgress, frameCount, PMString(kPassFramesTitleKey),
                                          kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    walk.Walk(document, &frames, nullptr, nullptr, nullptr, status);
}

void RunOptimizePass(IDocument* document) {
    if (!document || gMergePrefs.textFramesMode == 2)
        return;
    // Built with progress off and a total of 0, so this pass needs no counting walk.
    LVTROptimizeTextFrameCallback frames(0, 0, PMString(kPassFramesTitleKey), kFrameKindTextFrames);
    if (frames.GetStatus() != 0)
        return;
    LVTROptimizeStoryCallback stories(0, 0, PMString(kPassTextTitleKey));
    if (stories.GetStatus() != 0)
        return;
    // The walk's result is dropped, so the recomposition below follows even a walk that stopped
    // early; only a failed constructor prevents it.
    AllPagesWalk().Walk(document, &frames, &stories, nullptr, nullptr, nullptr);
    RecomposeDocument(document, 0);
}

int32 GetPassWalkMode() {
    // Chunking is tested before the merge type: a chunk size of 2 gives kWalkDocumentPages even
    // for a proof, while 0 or 1 lets the type decide.
    if (gMergeState.chunkSize >= 2)
        return kWalkDocumentPages;
    const MergeType type = GetMergeType();
    // This is a range test on the enumeration's order, so a type inserted between these two would
    // also walk all pages.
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
    // Unlike the text count, which walks all pages, this covers kWalkDocumentPages only. It passes
    // no status pointer, so the walk's return value is the only error reported.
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
    // Carried across the reset because the walks below are given no pointer to this count and
    // could not fill it again.
    const int32 copyFitFrames = params.copyFitFrameCount;
    params = DocumentParameters{};
    params.copyFitFrameCount = copyFitFrames;
    // Must come before the walks, which add the keys they meet; otherwise keys from an earlier
    // collection would stay in the table.
    ClearLinkKeyTable();
    // A merge starts: a record that does not decode is reported once more.
    ResetActionFrameAlerts();
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    // By now the parameters and the key table have already been reset, so a failure here does not
    // bring the former values back.
    if (!document)
        return 1;
    // The layer count goes to the merge state only from the frame walk that counts it; the text
    // frames' walk leaves it alone.
    const int32 result = WalkLinkParameters(document.get(), &params);
    if (result != 0)
        return result;
    // Set only after both walks succeed. Articles are left out, unlike in CountDocumentLinks: 3
    // frame links, 5 text links and 2 articles give 8 here and 10 there.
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
    // The whole table is saved, not just the used entries, because the walks below write to the
    // global one.
    std::copy(std::begin(gMergeState.linkKeys), std::end(gMergeState.linkKeys), saved);
    const int32 savedCount = gMergeState.linkKeyCount;
    const int32 result = WalkLinkParameters(document.get(), &local);
    // Restored before the result is tested, so a failed walk also leaves the merge's keys as they
    // were.
    std::copy(std::begin(saved), std::end(saved), gMergeState.linkKeys);
    gMergeState.linkKeyCount = savedCount;
    // A failure gives 0, which the caller cannot tell from a document without links.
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
    // A null page gives the range 0, 0; a page of 7 gives 7, 7, a single page.
    const int32 first = page ? *page : 0;
    // Both filters are fixed at 1 here, so the result does not depend on the user's layer and
    // pasteboard options.
    const int32 walked =
        WalkDocumentPageItems(document.get(), &frames, nullptr, first, first, kWalkDocumentAndUsedMasters, 1,
                              1, nullptr, nullptr, nullptr, 0);
    // With several matches the first one collected is taken. A return of 0 does not mean a match:
    // *found then stays the empty reference set above, and the caller has to test it.
    if (items.Length() > 0)
        *found = items.GetRef(0);
    return walked;
}
