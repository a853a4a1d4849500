// The host-script steps of text: what a designer cannot do to a story or a table fails its line and
// changes nothing.
#include "HostFixture.h"

#include "HostScript.h"

#include <sstream>

namespace {
// Feeds whole scripts to a host that has the TestDocuments module and judges them by status,
// output and error text.
class TextSteps : public HostFixture {
protected:
    // GoogleTest calls this once per test, so the cases looped over inside one test share a single
    // started host.
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
    }

    // Each call gets a new HostScript, but both streams are members and keep earlier text, so a
    // test that runs several scripts must empty them in between. The result is 0 when every line
    // succeeds and 1 when a line fails.
    int Run(const std::string& text) {
        host::HostScript script(fOut, fErr);
        return script.Run(text);
    }

    std::ostringstream fOut;
    std::ostringstream fErr;
};

TEST_F(TextSteps, StepsRefuseWhatCannotBeAndLeaveTheStoryAsItWas) {
    // Story 22 "Hi" with table 23 at 0; its first cell holds "C".
    const std::string prelude =
        "new document \"T\"\nadd story \"Hi\"\nadd table 22 0 2 2\ncell text 23 0 0 \"C\"\n";
    // The story's own text is the table at 0 and "Hi" at 1 and 2, so 3 is the last place for a new
    // table; the 9 units also count text in the cells. The end of a merge area is exclusive: 0 0
    // to 1 0 spans no column, and 0 0 to 3 1 needs three rows where the table has two.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"insert text 22 9 \"x\"", "insert text: the range 9 0 lies outside story 22 of 9 units"},
        {"delete text 22 3 2", "delete text: the range 3 2 reaches past the end of its thread"},
        {"delete text 22 0 2", "delete text: the range 0 2 holds a table or an inline object"},
        {"replace text 22 1 99 \"x\"", "replace text: the range 1 99 lies outside story 22 of 9 units"},
        {"replace text 23 0 1 \"x\"", "replace text: object 23 is no story"},
        {"delete text 22 -1 1", "delete text: \"-1\" is not a number from 0 to 2147483647"},
        {"set attribute 22 0 2 \"0x1B03\" big", "set attribute: \"big\" is not a decimal number"},
        {"set attribute 22 0 2 \"0x7A7A7A\" 1", "set attribute: no module defines class 0x7A7A7A"},
        {"set attribute 22 0 2 \"0x1B03\" 12 lines",
         "set attribute: usage: set attribute STORY START LENGTH CLASS VALUE [paragraph]"},
        {"clear attribute 22 0 2 x", "clear attribute: \"x\" is not a class ID (\"0x…\")"},
        {"tag text 22 0 2 \"Tessaro\" 1 \"0G\"", "tag text: \"0G\" is not hexadecimal byte pairs"},
        {"tag text 22 0 2 \"Tessaro\" 1 \"ABC\"", "tag text: \"ABC\" is not hexadecimal byte pairs"},
        {"add table 22 4 1 1", "add table: a table stands in the story's own text, at 0 to 3"},
        {"add table 22 0 0 1", "add table: a table has 1 to 1000 rows and columns"},
        {"merge cells 23 0 0 1 0",
         "merge cells: the cells cannot be merged: the area must lie in the table, hold "
         "whole cells and text only in its first cell"},
        {"merge cells 23 0 0 3 1",
         "merge cells: the cells cannot be merged: the area must lie in the table, hold "
         "whole cells and text only in its first cell"},
        {"cell text 23 5 0 \"x\"",
         "cell text: table 23 has no cell 5 0 of its own (outside the table, or merged into another)"},
        {"list story 99", "list story: object 99 is no story"},
    };
    for (const auto& c : cases) {
        fOut.str("");
        fErr.str("");
        // The prelude begins with a new document, so the IDs 22 and 23 hold again in every pass.
        EXPECT_EQ(Run(prelude + c.line + "\nlist story 22\n"), 1) << c.line;
        EXPECT_EQ(fErr.str(), std::string("line 5: ") + c.error + "\n") << c.line;
        EXPECT_EQ(fOut.str().find("text 22 "), std::string::npos) << "the script stops at the failed line";
    }
}

TEST_F(TextSteps, AMergeAndATableTagAreListedAndUndone) {
    EXPECT_EQ(Run("new document \"T\"\nadd story \"Hi\"\nadd table 22 2 2 3\nmerge cells 23 0 1 2 3\n"
                  "tag table 23 \"Tessaro\" 5 \"0A\"\nlist story 22\nundo\nundo\nlist story 22\n"),
              0)
        << fErr.str();
    const std::string out = fOut.str();
    EXPECT_NE(out.find("table 23: cells 0 1 to 2 3 merged\n"), std::string::npos) << out;
    EXPECT_NE(out.find("cell 23 0 1 spans 2 2 text \"\"\n"), std::string::npos) << out;
    EXPECT_NE(out.find("table-attribute 23 0xE2C19{owner \"Tessaro\" highlight \"Highlight\" color \"Green\" "
                       "spare \"Spare\" id 5 data 0A}\n"),
              std::string::npos)
        << out;
    // Undo takes back the latest step first: the tag, then the merge.
    EXPECT_NE(out.find("undo \"Tag Table\"\nundo \"Merge Cells\"\n"), std::string::npos) << out;
    const size_t unmerged = out.find("cell 23 1 2 spans 1 1 text \"\"\n");
    // This must stop the test, because npos is the largest size_t and would pass the comparison
    // below.
    ASSERT_NE(unmerged, std::string::npos) << out;
    // The merge covers rows 0 to 1 and columns 1 to 2, so cell 1 2 is missing from the first
    // listing. find returns the first match, which would lie before the undo line had that listing
    // shown the cell.
    EXPECT_GT(unmerged, out.find("undo \"Merge Cells\""))
        << "the merged cell is a cell of its own again only after undo";
}
} // namespace
