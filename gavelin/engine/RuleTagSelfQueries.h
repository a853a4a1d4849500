// The rule tag of a frame or a page asked of the plug-in's own module, as any other plug-in would ask
// it: through the module dispatcher, so the busy server's rules hold for the asker too.
#pragma once

#include "UIDRef.h"
#include "modules/RulesModuleRecords.h"

class IDocument;

// Reads the frame's rule tag into `record`; the status the module left (-1018 when nobody answered).
int16 QueryOwnFrameRuleTag(const UIDRef& frame, objectRuleSlugRec* record);
// Reads the rule tag of page `pageIndex` of `document` (the spread or document object) into `record`.
int16 QueryOwnPageRuleTag(int32 pageIndex, IDocument* document, objectRuleSlugRec* record);
