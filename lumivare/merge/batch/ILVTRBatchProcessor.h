// The batch processor on the host's session: any plug-in of the maker can own it; the main plug-in does
// from start-up to shutdown. An owner runs one piece of work over the batch list, one document at a
// time: BatchStart, BatchStep at each idle run until it reports not running, then BatchFinish.
#pragma once

#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"

class ITLXBatchItemCallback;

constexpr PMIID IID_ITLXBATCHPROCESSOR{0x1B9D02};

class ITLXBatchProcessor : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITLXBATCHPROCESSOR;

    // Makes the caller the owner; 0.
    virtual int32 SetOwner(int32 ownerID, PMString title) = 0;
    // Gives the ownership up; 0.
    virtual int32 ClearOwner(int32 ownerID) = 0;
    virtual bool16 IsOwner(int32 ownerID) = 0;
    // Writes 1; 0.
    virtual int32 GetInterfaceVersion(int32* version) = 0;
    virtual int32 GetOwner(int32* ownerID, PMString* title) = 0;
    virtual int32 GetTitle(PMString* title) = 0;

    // The list operations answer 1 for an index outside the list (writing nothing), else 0.
    virtual int32 GetItemCount(int32 owner, int32* count) = 0;
    virtual int32 GetItem(int32 owner, int32 index, int16* status, IDFile* file) = 0;
    // The file name without its folder.
    virtual int32 GetItemName(int32 owner, int32 index, PMString* name) = 0;
    virtual int32 GetItemFile(int32 owner, int32 index, IDFile* file) = 0;
    // Writes the index of the item in progress, -1 between runs; always 1.
    virtual int32 GetCurrentIndex(int32 owner, int32* index) = 0;
    // The name of the item last opened or skipped, left as it is between runs; always 1.
    virtual int32 GetCurrentItemName(int32 owner, PMString* name) = 0;
    virtual int32 GetCurrentItemFile(int32 owner, IDFile* file) = 0;
    // Runs the batch list editor (dialog 271) on the list. Refused with 1, nothing opened, while a run
    // holds an item of the list.
    virtual int32 EditList(int32 owner) = 0;
    // Empties the list; 1, nothing changed, while a run holds an item of it.
    virtual int32 ClearList(int32 owner) = 0;

    // Starts a run for the owner (nothing for another): the processor takes the callback over in both
    // cases (a null one keeps the last run's).
    virtual int32 BatchStart(int32 owner, int16 openWindows, int16 showProgress,
                             ITLXBatchItemCallback* callback) = 0;
    // One step of the run; *running 1 while it goes on for this owner. The status of what the step did.
    virtual int32 BatchStep(int32 owner, int16* running) = 0;
    // Closes the progress, reports the cancel, and with `releaseCallback` ends the run for good.
    virtual int32 BatchFinish(int32 owner, int16 releaseCallback, int16* cancelled) = 0;
    virtual bool16 IsRunning(int32 owner) = 0;
};
