#include "merge/pull/PullPasses.h"

#include "IDocument.h"
#include "data/access/MergeState.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "merge/DocumentPasses.h"
#include "merge/pages/ActionFrameMarks.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/pull/LVTRPullStoryCallback.h"

#include <memory>

namespace {

// Progress is shown only when the user wants it, outside a preflight, and when the caller counts first.
bool PullShowsProgress(uint8 countFirst) {
    return gMergePrefs.showProgress && !GetMergeRoutines().isAssetTrackingOn() && countFirst;
}

LVTRPullFrameCallback* NewFramePull(int16 showProgress, int32 total, int32 frameKind, int16* processed) {
    return new LVTRPullFrameCallback(showProgress, total, PMString(kPassFramesTitleKey), frameKind, processed,
                                     &gMergeState.askAgainGroupPictures, &gMergeState.askAgainFiles,
                                     gMergeState.definition, gMergeState.dataSource,
                                     gMergeState.dataSourceStatus, nullptr,
                                     static_cast<int16>(gMergeState.textEncoding));
}

} // namespace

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
        stories.reset(new LVTRPullStoryCallback(progress, characterCount, PMString(kPassTextTitleKey),
                                                &processed, &gMergeState.askAgainGroupPictures,
                                                &gMergeState.askAgainFiles, gMergeState.definition,
                                                gMergeState.dataSource, gMergeState.dataSourceStatus, nullptr,
                                                gMergeState.textEncoding == 1 ? 1 : 0));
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
