// The front-document helpers on documents made by host-script steps.
#include "HostFixture.h"

#include "HostScript.h"
#include "IDocument.h"
#include "widgets/TLWFrontDocument.h"

#include <sstream>

namespace {
// Each test starts the host, then feeds it script steps. Every Run makes a new HostScript, yet
// documents from earlier steps stay open in the host, so a later Run can bring them to the front
// or close them.
class ScriptedDocuments : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    void Run(const std::string& steps) {
        std::ostringstream out;
        std::ostringstream err;
        host::HostScript script(out, err);
        // A failed step ends only Run; the calling test goes on.
        ASSERT_TRUE(script.RunSteps(steps)) << err.str();
    }
    static std::string PageName(IDocument* document, int32 index) {
        // Filled beforehand, so an empty result shows that the helper cleared the name.
        PMString name("stale");
        TLWGetPageName(name, document, index);
        return name.GetUTF8String();
    }
};

TEST_F(ScriptedDocuments, IsTheDocumentOfTheFrontWindowWithItsPages) {
    EXPECT_EQ(GetFrontDocument(), nullptr);
    // Leaflet has 3 + 2 = 5 pages. Hidden is made later but has no window, so Leaflet stays in
    // front.
    Run("new document \"Leaflet\" pages 3 per-spread 2\n"
        "add spread pages 2\n"
        "new document \"Hidden\" pages 9 no-window\n");
    IDocument* leaflet = GetFrontDocument();
    ASSERT_TRUE(leaflet);
    EXPECT_EQ(leaflet->GetName(), PMString("Leaflet"));
    EXPECT_EQ(TLWGetPageCount(leaflet), 5);
    EXPECT_EQ(PageName(leaflet, 0), "1");
    EXPECT_EQ(PageName(leaflet, 4), "5");
    EXPECT_EQ(PageName(leaflet, 5), "") << "no such page";
    EXPECT_EQ(PageName(nullptr, 0), "");

    Run("new document \"Card\" pages 1\n");
    IDocument* card = GetFrontDocument();
    EXPECT_EQ(card->GetName(), PMString("Card"));
    EXPECT_EQ(TLWGetPageCount(card), 1);
    Run("front document \"Leaflet\"\n");
    EXPECT_EQ(GetFrontDocument(), leaflet);
    // The two closes take away Card and Leaflet.
    Run("close document\nclose document\n");
    EXPECT_EQ(GetFrontDocument(), nullptr) << "the hidden document is open but never in front";
}
} // namespace
