// Start-up's lookups of the host's import providers: each format's provider, the plain-text provider
// for a format the host has none of, and the fixed answer without any provider.
#include "InProgramLumivare.h"

#include "foundation/text/LVTRImportProviders.h"

namespace {
class ImportProviderLookup : public InProgramLumivare {};

TEST_F(ImportProviderLookup, StartUpFindsEachFormatsProvider) {
    StartWithLumivare();
    // The host offers "Text Import Filter", "RTF Import Filter" and "InDesign Tagged Text", in this
    // order.
    EXPECT_EQ(gImportProviders.plainText, 0);
    EXPECT_EQ(gImportProviders.richText, 1);
    EXPECT_EQ(gImportProviders.taggedText, 2);
    EXPECT_EQ(FindImportProviderIndex("RTF Import Filter"), 1);
    EXPECT_EQ(FindImportProviderIndex("rtf import filter"), 0) << "names are compared exactly";
    EXPECT_EQ(FindImportProviderIndex(""), 0);
    EXPECT_EQ(FindImportProviderIndex(nullptr), 0);
    EXPECT_EQ(ImportProviderIndexForKind(1), gImportProviders.taggedText);
    EXPECT_EQ(ImportProviderIndexForKind(2), gImportProviders.richText);
    EXPECT_EQ(ImportProviderIndexForKind(4), gImportProviders.plainText);
    EndSession();
    EXPECT_EQ(FindImportProviderIndex("Text Import Filter"), kMissingImportProviderIndex);
}
} // namespace
