// The layout walkers' page-item actions as the layers below them reach them: the module's own, and
// without them a stand-in that changes nothing.
#include "foundation/interfaces/LVTRDocumentActions.h"
#include "walkers/layout/LVTRMasterPages.h"
#include "walkers/layout/LVTRPageItemActions.h"

#include <gtest/gtest.h>

TEST(DocumentActions, AreTheLayoutWalkersOwnAndWithoutThemNoKeyChangesAndNoPageRuleIsFound) {
    const DocumentActions* installed = UseDocumentActions(nullptr);
    ASSERT_NE(installed, nullptr) << "the module installs them as it loads";
    EXPECT_EQ(installed->changeKeysInPageItem, &ChangeKeysInPageItem);
    EXPECT_EQ(installed->pageHasRuleActions, &PageHasRuleActions);

    EXPECT_EQ(GetDocumentActions().changeKeysInPageItem(nullptr, nullptr, 1), 1);
    EXPECT_EQ(GetDocumentActions().pageHasRuleActions(nullptr, 0), 0);

    EXPECT_EQ(UseDocumentActions(installed), nullptr);
    EXPECT_EQ(&GetDocumentActions(), installed);
}
