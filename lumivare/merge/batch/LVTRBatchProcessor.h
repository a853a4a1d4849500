// The batch processor's state: one list and one run for the whole process, whichever object of the
// session is asked. The list editor edits this list; the reports read it through BatchList.h.
#pragma once

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"

#include <memory>
#include <vector>

class ITLXBatchItemCallback;

struct BatchItem {
    // 0 pending, 1 visited by the current run (whatever came of it).
    int16 status = 0;
    IDFile file;
};

// -1 no run; 0 reset; 1 open the next item; 2 waiting for the document to open; 3 process the item;
// 4 processing; 5 close the item; 6 waiting for the close; 7 advance; 8 finished.
enum BatchRunState : int32 {
    kBatchNoRun = -1,
    kBatchReset = 0,
    kBatchOpenNext = 1,
    kBatchWaitOpen = 2,
    kBatchProcess = 3,
    kBatchProcessing = 4,
    kBatchClose = 5,
    kBatchWaitClose = 6,
    kBatchAdvance = 7,
    kBatchFinished = 8,
};

struct BatchProcessorState {
    int32 ownerId = 0;
    PMString title;
    std::vector<BatchItem> items;
    int32 state = kBatchNoRun;
    // The item in progress; -1 when idle or finished.
    int32 currentIndex = -1;
    // The item the run holds (opened or skipped last); -1 before the run's first.
    int32 currentItem = -1;
    UIDRef currentDocument;
    int16 cancel = 0;
    int16 openWindows = 0;
    int16 showProgress = 0;
    std::unique_ptr<ITLXBatchItemCallback> callback;
    int32 percentDone = 0;
};

extern BatchProcessorState gBatchProcessor;

// What the responder does at a document signal (by service ID) while a run exists.
void MoveBatchStateOnSignal(uint32 service);
// The file name of the item the run holds, empty when none.
PMString GetBatchCurrentItemName();
// 1 while a run holds an item of the list (from its reset to its end).
bool IsBatchListInUse();
