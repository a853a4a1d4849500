// The page-item actions of the layout walkers that layers below them run: re-keying the links of an
// item and everything below it, and asking whether a page's rule re-applies a master. The layout
// walkers define them (walkers/layout/LVTRPageItemActions.h, walkers/layout/LVTRMasterPages.h) and the
// plug-in's top layer installs them when the module loads (drivers/DocumentActions.cpp), so they are
// in place before any code runs. Without them (a program that links only the lower layers) each
// answers as the action does when it cannot run: no key changed (1) and no page rule (0).
#pragma once

#include "portability/TLWTypes.h"

class IDocument;
class IHierarchy;

struct DocumentActions {
    // ChangeKeysInPageItem.
    int32 (*changeKeysInPageItem)(IHierarchy* item, ConstStringPtr key, int16 type);
    // PageHasRuleActions.
    int16 (*pageHasRuleActions)(IDocument* document, int32 pageIndex);
};

// The actions installed, or the stand-in.
const DocumentActions& GetDocumentActions();
// Makes `actions` (which must outlive every call) the ones GetDocumentActions answers; null restores
// the stand-in. Returns the actions installed until now, null for the stand-in.
const DocumentActions* UseDocumentActions(const DocumentActions* actions);
