// The layout walkers' actions for the layers below them. Installed as the module loads, like the merge
// routines, so that lower code run before start-up already reaches them.
#include "foundation/interfaces/LVTRDocumentActions.h"

#include "walkers/layout/LVTRMasterPages.h"
#include "walkers/layout/LVTRPageItemActions.h"

namespace {
const DocumentActions kDocumentActions = {&ChangeKeysInPageItem, &PageHasRuleActions};

[[maybe_unused]] const bool kDocumentActionsInstalled = (UseDocumentActions(&kDocumentActions), true);
} // namespace
