// The SDK's layout helper with what the merge driver and the batch processor need for their output
// documents: a layout window on a document, and a save only when the document can be saved.
#pragma once

#include "SDKLayoutHelper.h"
#include "portability/TLWTypes.h"

class TLXLayoutHelper : public SDKLayoutHelper {
public:
    TLXLayoutHelper() = default;
    ~TLXLayoutHelper() override = default;

    // 0 when the open-layout-window command opened a window on the document; 1 otherwise.
    int32 OpenLayoutWindow(const UIDRef& document);
    // Saves the document to its file with the ui flags when its file handler says it can be saved
    // (*canSave receives that answer when given); 0 when saved without a posted error, else 1.
    int32 SaveDocumentIfPossible(const UIDRef& document, int32 uiFlags, int16* canSave);
};
