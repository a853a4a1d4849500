#include "links/LVTRKeywordLinks.h"

OSErr EvaluateKeywordLink(const ExtractionRecord*, Ptr*, int32*, const UIDRef&, const UIDRef&, int32,
                          int16*) {
    return noErr;
}
