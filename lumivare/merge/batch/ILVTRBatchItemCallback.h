// The owner's work on one item of a batch run, called by the batch processor with the item's file and
// the document opened for it.
#pragma once

#include "IDFile.h"
#include "UIDRef.h"

class ITLXBatchItemCallback {
public:
    // The processor deletes the callback of a finished run through this.
    virtual ~ITLXBatchItemCallback() = default;
    // `document` is null when the item was not opened (it could not be, or the run is cancelled); `last`
    // is 1 for the list's last item. Setting *cancel to 1 leaves every remaining item unopened.
    virtual int32 ProcessItem(IDFile file, UIDRef* document, int16 last, int16* cancel) = 0;
};
