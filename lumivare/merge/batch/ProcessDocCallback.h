// The batch form of processing documents: the callback the batch processor calls for each listed
// document, and where a processed document's copy is saved.
#pragma once

#include "merge/batch/ILVTRBatchItemCallback.h"
#include "portability/TLWTypes.h"

#include <string>

class LVTRProcessDocCallback : public ITLXBatchItemCallback {
public:
    ~LVTRProcessDocCallback() override = default;
    // Processes the document, adds its part to the report and saves its copy; a document that was not
    // opened is reported with why. A copy that cannot be saved cancels the rest of the batch.
    int32 ProcessItem(IDFile file, UIDRef* document, int16 last, int16* cancel) override;
};

// The copy's path: `suffix` (UTF-8) inserted before the file name's last '.', or appended to a name
// without one. An empty suffix would save over the document itself: ".P" is taken then.
std::string BatchCopyPath(const std::string& path, const std::string& suffix);
