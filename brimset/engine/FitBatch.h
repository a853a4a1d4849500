// Fitting many frames as one step: scopes (a list of frames, a layer, a spread, a page, a document with
// or without a page range) become a work list of text threads, fitted one by one inside one named
// sequence that a cancel or a failed command takes back whole.
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"
#include "engine/FitEngine.h"

#include <vector>

class IDocument;

// A text thread: its story and the thread's number in it (0 the story's own text, then its cells).
struct FitWorkItem {
    UID dictionary;
    int32 key = 0;
    bool operator==(const FitWorkItem& other) const {
        return dictionary == other.dictionary && key == other.key;
    }
};
using FitWorkList = std::vector<FitWorkItem>;

// Counters of the last batch, read by the module interface: frames still overset after their fit,
// frames whose fit ended at a limit or on auto leading during a module call, a third counter that
// nothing counts, and the frames that truncation shortened.
struct FitBatchCounters {
    int32 stillOverset = 0;
    int32 limitFrames = 0;
    int32 third = 0;
    int32 truncated = 0;
};
extern FitBatchCounters gFitBatchCounters;
// Set while a module call runs: a limit or auto leading then lets the batch go on.
extern bool16 gFitModuleCall;

// A batch's progress: where it is (0 to 100), and whether the user cancelled.
class FitProgress {
public:
    virtual ~FitProgress() = default;
    virtual void SetTask(const PMString& task) = 0;
    virtual void SetStatus(const PMString& status) = 0;
    virtual void SetPosition(int32 percent) = 0;
    virtual bool IsCancelled() = 0;
};
// The host's task progress bar titled "Copy Fit" with 100 steps, as a document fit shows it.
FitProgress* NewHostFitProgress();

// The threads the items hold, in order: each story's own text, then its cells.
void CollectWorkItems(const UIDList& items, FitWorkList* work);
// Fits the work list with `settings`, or with each story's own tag when null.
int32 FitTextItems(IDataBase* database, const FitWorkList& work, const prm* settings, bool16 ignoreWhiteSpace,
                   const char* sequenceName, FitProgress* progress);
int32 CollectTextItems(const UIDList& items, const prm* settings, bool16 ignoreWhiteSpace,
                       const char* sequenceName, FitProgress* progress);

// Gathering. A page range limit of 0 or less is open; with one set, items on no page are left out.
void GatherDocumentItems(IDocument* document, int32 firstPage, int32 lastPage, UIDList* items,
                         FitProgress* progress, bool* cancelled);
void GatherSpreadItems(const UIDRef& spread, UIDList* items);
void GatherPageItems(const UIDRef& page, UIDList* items);
// False when the layer is hidden or locked: it is not fitted.
bool GatherLayerItems(const UIDRef& spreadLayer, UIDList* items);

// Overset navigation over the document's frames in spread order; null when there is none.
UIDRef FindOversetFrame(IDocument* document, const UIDRef& current, int direction, bool16 ignoreWhiteSpace);

// The story's own thread.
bool GetMainThread(const UIDRef& story, FitTextThread* thread);

// Whether the last undoable step of the document is a fit, and undoing it.
bool16 IsLastUndoAFit(IDataBase* database);
ErrorCode UndoLastFit(IDataBase* database);
