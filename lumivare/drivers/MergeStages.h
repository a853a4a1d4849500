// The merge stages and the checks they run over page items.
//
// A merge is not run inside the menu action or module call that starts it: the start fills the merge
// state and sets the stage to 1, and from then on the idle task calls MergeIdleStep. Each call runs
// the three stage routines in turn, each acting only in its own stage, so that one idle run can take a
// merge that only builds or fills documents from its set-up through its finish; print streams,
// previews and reports stay in stage 2 over many idle runs until their work is finished.
//
// Engine style: a non-zero status coming in is returned at once. All of it runs on the host's
// user-interface thread; the idle task never calls the stages while they run.
#pragma once

#include "UIDRef.h"

class IDataBase;
#include "portability/TLWTypes.h"

// What a chunk whose record stayed unusable ends the merge with, rather than preparing the same chunk
// again and again.
constexpr OSErr kMergeChunkMadeNoProgress = 31;

// One call of the merge state machine: its set-up, run and finish stages in turn, each acting only in
// its own stage. A non-zero status coming in is returned at once.
// A std::bad_alloc or a memFullErr of any stage stops the merge: it ends as a cancelled merge ends,
// with the "not enough memory" alert, and memFullErr is returned. A merge that ends at an error after
// it began to write its document leaves that document unfinished (IsMergeStoppedIn).
OSErr MergeIdleStep(OSErr status);
OSErr MergeStageSetup(OSErr status);  // stage 1
OSErr MergeStageRun(OSErr status);    // stage 2
OSErr MergeStageFinish(OSErr status); // stage 3

// The current chunk of the output document, processed as the merge type asks.
OSErr ProcessChunkByMergeType(int16* cancel, OSErr status);
// One turn of the record loop: the chunk prepared (`groupPicturePass` for the first chunk of a build),
// processed as `type` asks, the unused pages of a built document removed, counted, the working document
// closed. A chunk that moved nothing on gives kMergeChunkMadeNoProgress. A non-zero status coming in
// is returned after the counters moved, as the loop's own checks expect.
OSErr RunOneChunk(int32 type, uint8 groupPicturePass, OSErr status);
// Rules, text and frame passes over one chunk (`textFramesMode` 0 both, 1 text only, 2 frames only),
// then the slot counters move on. Without passes only the counters move.
OSErr ProcessRecordChunk(const UIDRef& document, int16 textFramesMode, uint8 withPasses, uint8 countFirst,
                         int16* cancel, OSErr status);

// Collects the overset stories of the front document and shows them (mode 0: the overset report; 1:
// the line test's result): the dialog's answer, 1 until a dialog sets one.
int16 ShowOversetDialog(int16 mode);
// Whether a merge stopped before it finished (for want of memory, or at an error) in the document of
// `database`, which then holds part of the merge and is not saved; forgotten when the document is
// reverted or closed.
bool IsMergeStoppedIn(const IDataBase* database);
void ForgetMergeStoppedIn(const IDataBase* database);
