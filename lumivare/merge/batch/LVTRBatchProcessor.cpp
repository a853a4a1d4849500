/*
 * Runs one piece of work over a list of files as a state machine that moves on with each BatchStep
 * call. An item is opened, processed, closed and then advanced past; BatchStart puts the machine
 * at reset and BatchFinish ends the run. Around the open and the close it stands in a waiting
 * state, left either by a document signal or when the host call returns. The state is one global,
 * so a second object sees the same list and run. currentIndex is the place in the list,
 * currentItem the item last taken up, and the two differ for a while after each advance.
 */
#include "merge/batch/LVTRBatchProcessor.h"

#include "CPMUnknown.h"
#include "FileUtils.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "merge/BatchList.h"
#include "merge/batch/BatchListEditor.h"
#include "merge/batch/BatchProgress.h"
#include "merge/batch/ILVTRBatchItemCallback.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "walkers/document/LVTRLayoutHelper.h"

BatchProcessorState gBatchProcessor;

namespace {
constexpr ImplementationID kTLXBatchProcessorImpl{0x1B9D0C};
constexpr char kOpeningKey[] = "0x1B9D00kTLXBatProcProgressDialogOpeningItemKey";
constexpr char kProcessingKey[] = "0x1B9D00kTLXBatProcProgressDialogProcessingItemKey";
constexpr char kClosingKey[] = "0x1B9D00kTLXBatProcProgressDialogClosingItemKey";
constexpr char kCompletedKey[] = "0x1B9D00kTLXBatProcProgressDialogCompletedItemKey";
constexpr char kSkippedKey[] = "0x1B9D00kTLXBatProcProgressDialogSkippedItemKey";

BatchProcessorState& State() {
    return gBatchProcessor;
}

int32 Count() {
    return static_cast<int32>(State().items.size());
}

// Guards both indices: -1 (idle) and Count() (past the last item) are outside the list.
bool InList(int32 index) {
    return index >= 0 && index < Count();
}

PMString FileNameOf(const IDFile& file) {
    return PMString::FromUTF8(file.GetName(), PMString::kNoTranslate);
}

// Takes up the item at currentIndex. An item that could not be opened, or comes after a cancel,
// still goes on to the process state with a null document, so the callback hears of every item
// taken up.
int32 OpenCurrentItem() {
    BatchProcessorState& s = State();
    if (!InList(s.currentIndex)) {
        // Nothing left: the run ends rather than wait for an item that never comes.
        s.state = kBatchFinished;
        s.currentIndex = -1;
        return 0;
    }
    s.currentItem = s.currentIndex;
    s.currentDocument = UIDRef();
    // Comes before the cancel test because it also copies a Cancel press into s.cancel.
    SetBatchProgressText(kOpeningKey);
    if (s.cancel) {
        s.state = kBatchProcess;
        return 0;
    }
    // Set before the host is asked, so that a signal sent from inside OpenDocument moves the state
    // on and is not overwritten afterwards.
    s.state = kBatchWaitOpen;
    const IDFile file = s.items[s.currentItem].file;
    SetExpectedOpenDocument(file);
    TLXLayoutHelper helper;
    s.currentDocument = helper.OpenDocument(file, kFalse);
    if (!s.currentDocument.GetDataBase()) {
        s.currentDocument = UIDRef();
        s.state = kBatchProcess;
        // No document will come for this file, so the expectation set above is withdrawn.
        ClearExpectedOpenDocument();
        return 0;
    }
    int32 status = 0;
    if (s.openWindows)
        status = helper.OpenLayoutWindow(s.currentDocument);
    // The document is there: a host that sent no signal for it (one already open) leaves nothing to wait for.
    if (s.state == kBatchWaitOpen)
        s.state = kBatchProcess;
    return status;
}

// Hands the item to the callback and marks it visited whatever the result, so that items without a
// document count towards the percent too.
int32 ProcessCurrentItem() {
    BatchProcessorState& s = State();
    s.state = kBatchProcessing;
    SetBatchProgressText(kProcessingKey);
    int32 status = 0;
    if (s.callback && InList(s.currentItem)) {
        // The callback gets the address of a copy and cannot change the run's own reference, which
        // the close needs.
        UIDRef document = s.currentDocument;
        // currentIndex moves only in Advance, so for the last of 3 items it is still 2 here, and 2
        // + 1 equals the count.
        const int16 last = s.currentIndex + 1 == Count() ? 1 : 0;
        status = s.callback->ProcessItem(s.items[s.currentItem].file,
                                         document.GetDataBase() ? &document : nullptr, last, &s.cancel);
    }
    if (InList(s.currentItem))
        s.items[s.currentItem].status = 1;
    // Set after the callback, so the close comes next whichever signals the callback's own saving
    // caused.
    s.state = kBatchClose;
    return status;
}

int32 CloseCurrentItem() {
    BatchProcessorState& s = State();
    SetBatchProgressText(kClosingKey);
    // An item without a document has nothing to close and goes straight to the advance.
    if (!s.currentDocument.GetDataBase()) {
        s.state = kBatchAdvance;
        return 0;
    }
    // As with the open, set first so that a signal sent during CloseDocument is kept.
    s.state = kBatchWaitClose;
    TLXLayoutHelper helper;
    const int32 status = helper.CloseDocument(s.currentDocument);
    // A refused close leaves the document open and the run goes on; a close that sent no signal is done.
    if (s.state == kBatchWaitClose)
        s.state = kBatchAdvance;
    return status;
}

// Moves to the next item and works out the percent from the visited items: 1 of 3 gives 1 * 100 /
// 3 = 33, and 3 of 3 gives 100. After the last of 3, currentIndex is 3 and not -1, so IsRunning
// stays true until one more step finds kBatchFinished and sets it to -1.
void Advance() {
    BatchProcessorState& s = State();
    const int32 count = Count();
    if (s.currentIndex < count)
        ++s.currentIndex;
    int32 visited = 0;
    for (const BatchItem& item : s.items)
        if (item.status != 0)
            ++visited;
    s.percentDone = count > 0 ? visited * 100 / count : 100;
    // The closed document's reference has not been cleared and is only tested here, to tell a
    // processed item from a skipped one. The text names the finished item, since it goes by
    // currentItem, which has not moved.
    SetBatchProgressText(s.currentDocument.GetDataBase() ? kCompletedKey : kSkippedKey);
    s.state = s.currentIndex < count ? kBatchOpenNext : kBatchFinished;
}

// Writes a Pascal string, so the zero length byte alone makes the name empty for an index outside
// the list. The buffer needs 256 bytes.
void ItemName(int32 index, StringPtr name) {
    name[0] = 0;
    if (InList(index))
        TLWPMStringToPlatformPString(FileNameOf(State().items[index].file), name, 255);
}

int32 CurrentIndex() {
    return State().currentIndex;
}

const BatchListReaders kBatchListReaders = {&Count, &ItemName, &CurrentIndex};
// The comma expression makes the call while this module's statics are initialised; the bool is
// there to carry it.
[[maybe_unused]] const bool kBatchListReadersGiven = (UseBatchListReaders(&kBatchListReaders), true);
} // namespace

void MoveBatchStateOnSignal(uint32 service) {
    BatchProcessorState& s = State();
    // Without this test a document the user opens between runs would put the machine into the
    // process state.
    if (s.state == kBatchNoRun)
        return;
    switch (service) {
    case 3599: // after open
        s.state = kBatchProcess;
        break;
    case 3601: // after save
    case 3603: // after save as
        s.state = kBatchClose;
        break;
    case 3610: // after close
        s.state = kBatchAdvance;
        break;
    default:
        break;
    }
}

PMString GetBatchCurrentItemName() {
    const BatchProcessorState& s = State();
    return InList(s.currentItem) ? FileNameOf(s.items[s.currentItem].file)
                                 : PMString("", PMString::kNoTranslate);
}

bool IsBatchListInUse() {
    // States 0 to 7 hold the list; -1 (no run) and 8 (finished) leave it free to be edited or
    // cleared.
    return State().state >= kBatchReset && State().state < kBatchFinished;
}

// The owner passed in is compared in IsOwner, BatchStart and IsRunning, and through IsRunning in
// BatchStep's answer. The other methods act for whoever calls.
class TLXBatchProcessor : public CPMUnknown<ITLXBatchProcessor> {
public:
    using CPMUnknown::CPMUnknown;

    int32 SetOwner(int32 ownerID, PMString title) override {
        State().ownerId = ownerID;
        State().title = title;
        return 0;
    }
    int32 ClearOwner(int32) override {
        State().ownerId = 0;
        State().title = PMString();
        return 0;
    }
    bool16 IsOwner(int32 ownerID) override { return ownerID == State().ownerId ? kTrue : kFalse; }
    int32 GetInterfaceVersion(int32* version) override {
        *version = 1;
        return 0;
    }
    int32 GetOwner(int32* ownerID, PMString* title) override {
        *ownerID = State().ownerId;
        *title = State().title;
        return 0;
    }
    int32 GetTitle(PMString* title) override {
        *title = State().title;
        return 0;
    }
    int32 GetItemCount(int32, int32* count) override {
        *count = Count();
        return 0;
    }
    int32 GetItem(int32, int32 index, int16* status, IDFile* file) override {
        if (!InList(index))
            return 1;
        *status = State().items[index].status;
        *file = State().items[index].file;
        return 0;
    }
    int32 GetItemName(int32, int32 index, PMString* name) override {
        if (!InList(index))
            return 1;
        *name = FileNameOf(State().items[index].file);
        return 0;
    }
    int32 GetItemFile(int32, int32 index, IDFile* file) override {
        if (!InList(index))
            return 1;
        *file = State().items[index].file;
        return 0;
    }
    int32 GetCurrentIndex(int32, int32* index) override {
        *index = State().currentIndex;
        return 1;
    }
    int32 GetCurrentItemName(int32, PMString* name) override {
        // Both indices are tested because they can differ: after the first of 3 items currentIndex
        // is 1 while currentItem is 0, and the name is still the first item's. After the last item
        // currentIndex is outside the list and nothing is written.
        if (InList(State().currentIndex) && InList(State().currentItem))
            *name = FileNameOf(State().items[State().currentItem].file);
        return 1;
    }
    int32 GetCurrentItemFile(int32, IDFile* file) override {
        if (!InList(State().currentIndex))
            return 1;
        *file = State().items[State().currentIndex].file;
        return 0;
    }
    // The run holds an item of the list by its index: the list stays as it is until the run ends.
    int32 EditList(int32) override {
        if (IsBatchListInUse())
            return 1;
        LVTRDialogs().RunBatchListEditor(&State().items);
        return 0;
    }
    int32 ClearList(int32) override {
        if (IsBatchListInUse())
            return 1;
        State().items.clear();
        return 0;
    }
    int32 BatchStart(int32 owner, int16 openWindows, int16 showProgress,
                     ITLXBatchItemCallback* callback) override {
        BatchProcessorState& s = State();
        // The caller gave the callback up either way: one no run will call goes at once.
        if (owner != s.ownerId) {
            delete callback;
            return 0;
        }
        s.openWindows = openWindows;
        s.showProgress = showProgress;
        if (callback)
            s.callback.reset(callback);
        s.cancel = 0;
        s.percentDone = 0;
        // currentIndex is left alone: when started from idle it is still -1, so IsRunning answers
        // false until the first BatchStep sets it to 0.
        s.state = kBatchReset;
        s.currentItem = -1;
        // Percent 0 opens the dialog, if the run shows one, before the first item is taken up.
        ShowBatchProgress(PMString("", PMString::kNoTranslate), 0, s.showProgress, &s.cancel);
        return 0;
    }
    int32 BatchStep(int32 owner, int16* running) override {
        BatchProcessorState& s = State();
        int32 status = 0;
        switch (s.state) {
        // With an empty list the reset falls through to an open that finds no item and sets
        // currentIndex to -1, so this same step reports not running.
        case kBatchReset:
            for (BatchItem& item : s.items)
                item.status = 0;
            s.currentIndex = 0;
            s.state = kBatchOpenNext;
            // Nothing to show yet: the first item opens in the same step.
            [[fallthrough]];
        case kBatchOpenNext:
            status = OpenCurrentItem();
            break;
        case kBatchProcess:
            status = ProcessCurrentItem();
            break;
        case kBatchClose:
            status = CloseCurrentItem();
            break;
        case kBatchAdvance:
            Advance();
            break;
        case kBatchFinished:
            s.currentIndex = -1;
            break;
        default: // waiting for the host, or no run
            break;
        }
        *running = IsRunning(owner);
        return status;
    }
    int32 BatchFinish(int32, int16 releaseCallback, int16* cancelled) override {
        BatchProcessorState& s = State();
        // The negative percent closes the dialog and copies a last Cancel press into s.cancel, so
        // this has to come before the flag is handed out.
        ShowBatchProgress(PMString("", PMString::kNoTranslate), -1, s.showProgress, &s.cancel);
        *cancelled = s.cancel;
        s.currentIndex = -1;
        if (releaseCallback) {
            s.callback.reset();
            // From here on document signals are ignored.
            s.state = kBatchNoRun;
        }
        return 0;
    }
    bool16 IsRunning(int32 owner) override {
        return owner == State().ownerId && State().currentIndex != -1 ? kTrue : kFalse;
    }
};

REGISTER_IMPLEMENTATION(TLXBatchProcessor, kTLXBatchProcessorImpl);
