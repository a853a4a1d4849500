// The variable-link report list: each link's status and information texts (unassigned and bad fields,
// keyword links, rules the set lacks, locks), the kind texts of frame links by the frame they sit in,
// rows read out of order, the names asked for, and the saved file of an empty and a filled list.
#include "FakeRuleSet.h"
#include "FileSaveChoice.h"
#include "merge/pull/PullFixture.h"

#include "merge/reports/VarLinkReport.h"

#include <string>
#include <vector>

namespace {
// Str255 and its relatives keep the length in byte 0, so the characters start at text + 1 and the
// count comes from text[0]. No terminator is looked for.
std::string Text(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// The report list outlives a single test, so it is emptied in SetUp and again in TearDown. Without
// that, rows added by one test would shift the indexes and counts that the next one checks.
class VarLinkReport : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        ClearVarLinkReportList();
        // The second argument is the field name. An empty one leads to the status "Unassigned
        // Field", and a name the record definition lacks leads to "Bad Field".
        AddExtraction("Unassigned", "");
        AddExtraction("Gone", "Nowhere");
        // The types set here matter only for links that sit in frames: type 1 reads as "Picture"
        // or "Picture (Frame)", type 3 as "Group Picture".
        AddExtraction("Pic", "Extra")->type = 1;
        AddExtraction("Group", "Extra")->type = 3;
    }
    void TearDown() override {
        ClearVarLinkReportList();
        PullFixture::TearDown();
    }

    // A start below 0 marks a link on the frame itself, and the length is then passed as -1 too.
    // Any other start gets the fixed length 4, which the row test reads back. The assertion leaves
    // only this helper when it fails, so the calling test goes on.
    void Add(const dbLinkRec& link, const UIDRef& item = UIDRef(), int32 start = 0, const char* page = "1") {
        ASSERT_EQ(
            AddVarLinkReportRecord(definition, &link, item, start, start < 0 ? -1 : 4, PStr(page), noErr),
            noErr);
    }

    struct Row {
        std::string name, rule, sequence, type, page, status, information;
    };
    // The seven texts come back in the order of Row's members, which the brace initialisation
    // relies on. A member moved in Row would silently swap columns in the checks. The item, start
    // and length outputs are not wanted here and are passed as null.
    static Row RowAt(int32 index) {
        Str255 texts[7];
        EXPECT_EQ(GetVarLinkReportRow(index, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5],
                                      texts[6], nullptr, nullptr, nullptr),
                  1);
        return {Text(texts[0]), Text(texts[1]), Text(texts[2]), Text(texts[3]),
                Text(texts[4]), Text(texts[5]), Text(texts[6])};
    }
};

TEST_F(VarLinkReport, StatusAndInformationFollowTheLinkAndItsVariableLink) {
    // The set holds the single rule "Upper". The case asking for "upper" still reads "OK", so rule
    // names match whatever their case, while "Lower" is not found and gives "Bad Tag".
    FakeRuleSet rules({{"Upper", kLinkRuleType, {}, {}}});
    struct Case {
        const char* link;
        const char* rule;
        uint8 locked;
        const char* status;
        const char* information;
    } cases[] = {
        {"Name", "", 0, "OK", "Uses the field \"Name\", field number 2."},
        {"Name", "upper", 0, "OK", "Uses the field \"Name\", field number 2."},
        {"Name", "Lower", 0, "Bad Tag",
         "The variable link \"Name\" or its rule is not in the record definition."},
        {"Name", "", 1, "OK (Locked)", "Uses the field \"Name\", field number 2. The link is locked."},
        {"Locked", "", 0, "OK (Variable Link Locked)",
         "Uses the field \"Name\", field number 2. The variable link is locked."},
        {"Unassigned", "", 0, "Unassigned Field", "The variable link has no field assigned."},
        {"Gone", "", 0, "Bad Field", "The field \"Nowhere\" is not in the record definition."},
        {"Job", "", 0, "OK", "Uses the field \"Name\", field number 2."},
        {"Nothing", "", 0, "Bad Tag",
         "The variable link \"Nothing\" or its rule is not in the record definition."},
    };
    SetPString(Extraction("Job")->field, sizeof(Str31), "Count"); // a keyword link needs no field
    // Index 7 is the "Job" case, whose field was changed after the table was built. A case
    // inserted above it has to move this index as well.
    cases[7].information = "Uses the field \"Count\", field number 0.";
    for (const Case& c : cases) {
        dbLinkRec link = Link(c.link, "7");
        SetPString(link.ruleName, sizeof link.ruleName, c.rule);
        link.locked = c.locked;
        Add(link);
    }
    int32 bad = -1, locked = -1;
    EXPECT_EQ(CountVarLinkReportFlags(&bad, &locked), 9);
    // The four bad rows are the rule "Lower", "Unassigned", "Gone" and "Nothing".
    EXPECT_EQ(bad, 4);
    // A lock on the link and a lock on its variable link both count, one row each.
    EXPECT_EQ(locked, 2);
    for (int32 i = 0; i < 9; ++i) {
        const Row row = RowAt(i);
        EXPECT_EQ(row.status, cases[i].status) << i;
        EXPECT_EQ(row.information, cases[i].information) << i;
        EXPECT_EQ(row.name, cases[i].link);
        EXPECT_EQ(row.sequence, "7");
        EXPECT_EQ(row.type, "Text");
    }
}

TEST_F(VarLinkReport, CriteriaAndPriceStyleAreNamedInTheInformation) {
    dbLinkRec both = Link("Price", "1");
    SetPString(both.searchCriteria, sizeof both.searchCriteria, "ById");
    SetPString(both.styleRecord, sizeof both.styleRecord, "Price");
    dbLinkRec style = both;
    // Zeroing the length byte empties the criteria name, so the second row keeps only the price
    // style and loses the comma that joined the two.
    style.searchCriteria[0] = 0;
    Add(both);
    Add(style);
    EXPECT_EQ(RowAt(0).information,
              "Uses the field \"Price\", field number 4. Uses Search Criteria: ById, Price Style: Price.");
    EXPECT_EQ(RowAt(1).information, "Uses the field \"Price\", field number 4. Uses Price Style: Price.");
}

TEST_F(VarLinkReport, FrameLinksAreNamedByTheFrameTheySitIn) {
    const UIDRef spread(database, text_building::FirstSpread(document));
    const UIDRef graphic(database, host::AddPageItem(spread, kSplineItemBoss, PMRect{0, 0, 50, 50}));
    const UIDRef text(database, host::AddTextFrame(spread, PMRect{60, 0, 120, 50}));
    // The start of -1 makes these frame links. The same variable link "Pic" then reads differently
    // in a graphic frame and in a text frame, and "Name", which has no picture type, still reads
    // as "Picture" in the graphic frame.
    Add(Link("Pic", "1"), graphic, -1);
    Add(Link("Pic", "2"), text, -1);
    Add(Link("Name", "3"), text, -1);
    Add(Link("Name", "4"), graphic, -1);
    Add(Link("Group", "5"), text, -1);
    Add(Link("Pic", "6"), text, 0); // a text link reads as text whatever its variable link
    const std::vector<std::string> expected = {"Picture", "Picture (Frame)", "Text (Frame)",
                                               "Picture", "Group Picture",   "Text"};
    for (int32 i = 0; i < 6; ++i)
        EXPECT_EQ(RowAt(i).type, expected[static_cast<size_t>(i)]) << i;
}

TEST_F(VarLinkReport, RowsAreReadInAnyOrderAndNamesAskedForBytewise) {
    // Each row gets an item of its own, derived from its key: 'a' is 97, so the first row carries
    // UID 137 and the last UID 140.
    for (const char* key : {"a", "b", "c", "d"})
        Add(Link("Name", key), UIDRef(database, UID(40 + key[0])), 3, "2");
    // Reading the last row first and then stepping back fails any lookup that can only move
    // forward from the previous row.
    EXPECT_EQ(RowAt(3).sequence, "d");
    EXPECT_EQ(RowAt(1).sequence, "b");
    EXPECT_EQ(RowAt(2).sequence, "c");
    UIDRef item;
    int32 start = 0, length = 0;
    Str255 page;
    EXPECT_EQ(GetVarLinkReportRow(0, nullptr, nullptr, nullptr, nullptr, page, nullptr, nullptr, &item,
                                  &start, &length),
              1);
    EXPECT_EQ(item.GetUID(), UID(40 + 'a'));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(Text(page), "2");
    // The name is filled beforehand so that the clearing shows. Index 4 is one past the last of
    // four rows, and the call returns 0 with the name's length set to 0.
    Str255 name = {3, 'x', 'y', 'z'};
    EXPECT_EQ(GetVarLinkReportRow(4, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
              0);
    EXPECT_EQ(name[0], 0) << "cleared first";
    EXPECT_EQ(GetVarLinkReportRow(-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
              0);
    EXPECT_EQ(VarLinkListHasName(PStr("Name")), 1);
    EXPECT_EQ(VarLinkListHasName(PStr("name")), 0);
    EXPECT_EQ(CountVarLinkReportEntries(), 4);
    ClearVarLinkReportList();
    EXPECT_EQ(CountVarLinkReportEntries(), 0);
    EXPECT_EQ(VarLinkListHasName(PStr("Name")), 0);
}

TEST_F(VarLinkReport, SavedFileHoldsTheHeaderAndEachRowWithItsInformation) {
    const std::string path = data.Path() + "/report.txt";
    // The file already has contents, so the comparison with the bare header also proves that
    // saving replaces them.
    WriteWholeFile(path, "old");
    host::ExpectFileSaveOfType(path, 0, "Variable Link");
    uint8 saved = 0;
    EXPECT_EQ(SaveVarLinkReport(&saved, noErr), noErr);
    EXPECT_EQ(saved, 1);
    const std::string header = "Link Name\tRule Name\tSequence\tLink Type\tPage\tStatus\r\n";
    EXPECT_EQ(ReadWholeFile(path), header);

    Add(Link("Name", "1"));
    Add(Link("Gone", "2"), UIDRef(), 0, "3");
    host::ExpectFileSaveOfType(path, 0);
    EXPECT_EQ(SaveVarLinkReport(&saved, noErr), noErr);
    // A row is six fields split by tabs, then its information on a line of its own and an empty
    // line. Both links have no rule, which leaves two tabs in a row after the name.
    EXPECT_EQ(ReadWholeFile(path),
              header + "Name\t\t1\tText\t1\tOK\r\nUses the field \"Name\", field number 2.\r\n\r\n"
                       "Gone\t\t2\tText\t3\tBad Field\r\nThe field \"Nowhere\" is not in the "
                       "record definition.\r\n\r\n");
    host::ExpectFileSave("");
    EXPECT_EQ(SaveVarLinkReport(&saved, noErr), noErr);
    // A save that did not take place still returns noErr, so a caller has to look at this flag as
    // well as the status.
    EXPECT_EQ(saved, 0);
    // An incoming error is handed back unchanged.
    EXPECT_EQ(SaveVarLinkReport(&saved, 5), 5);
    EXPECT_TRUE(host::UIScript::Failures().empty());
}
} // namespace
