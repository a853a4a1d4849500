// The longest and shortest line tests: the record chosen per variable link by width and by bytes, ties,
// empty and missing values, the measuring font, the record list, and a line-test pull that places each
// link's chosen record.
#include "data/access/LVTRCurrentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "merge/pull/PullFixture.h"

#include "IFontMgr.h"
#include "ISession.h"
#include "merge/output/LineTests.h"

#include <string>
#include <vector>

namespace {
// Positions 0 to 4, no field-name line.
constexpr char kData[] = "1,Mm,Oslo,aa,\n"
                         "2,iiiii,Rome,bbbbb,\n"
                         "3,WWW,Lima,c,\n"
                         "4,WWW,Bergen,dd,\n"
                         "5,Mm,,eeee,\n";

class LineTests : public PullFixture {
protected:
    void SetUp() override {
        PullFixture::SetUp();
        if (HasFatalFailure())
            return;
        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("Lines"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City", "Code", "Blank"};
        for (int16 i = 0; i < 5; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        AddExtraction("Name", "Name");
        AddExtraction("City", "City")->nodata = 1;
        AddExtraction("Code", "Code");
        AddExtraction("Blank", "Blank")->nodata = 1;
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Lines"), 256);
        Open(kData);
        ClearLineTestResults();
    }
    void TearDown() override {
        ClearLineTestResults();
        BuildLineTestRecordList();
        PullFixture::TearDown();
    }

    void Open(const std::string& csv) {
        ShutdownDataSources(noErr);
        source = nullptr;
        const std::string path = data.Path() + "/lines" + std::to_string(++dataFiles) + ".csv";
        WriteWholeFile(path, csv);
        int16 answer = 0;
        ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                              path.c_str()),
                  noErr);
        ASSERT_NE(source, nullptr);
        ASSERT_EQ(SyncDefinitionWithDataSource(PStr("Lines"), source, &definition, noErr), noErr);
    }

    OSErr Find(int32 first, int32 count, int16 width, int16 longest, int16* failed) {
        return FindLongestShortestValues(definition, source, 1, first, count, width, longest, failed, noErr);
    }
    // Each link's chosen record, in the definition's order of links.
    static std::vector<int32> Chosen() {
        std::vector<int32> records;
        for (const char* name : {"Name", "City", "Code", "Blank"})
            records.push_back(FindLineTestRecord(PStr(name)));
        return records;
    }
};

TEST_F(LineTests, EachLinkGetsTheRecordOfItsExtremeValue) {
    const struct {
        const char* label;
        int16 width;
        int16 longest;
        std::vector<int32> records; // Name, City, Code, Blank
    } cases[] = {
        // Three capitals W outmeasure five small i; the second "WWW" ties and the earlier one stays.
        {"widest", 1, 1, {2, 3, 1, 0}},
        {"most bytes", 0, 1, {1, 3, 1, 0}},
        {"narrowest", 1, 0, {1, 0, 2, 0}},
        // "Mm" in records 0 and 4, and three four-byte cities: the earliest stays.
        {"fewest bytes", 0, 0, {0, 0, 2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        int16 failed = 9;
        EXPECT_EQ(Find(0, 5, c.width, c.longest, &failed), noErr);
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(Chosen(), c.records)
            << "the empty city of record 4 is skipped; Blank keeps the first record";
    }
    EXPECT_EQ(FindLineTestRecord(PStr("name")), -1) << "names compare exactly";
    EXPECT_EQ(FindLineTestRecord(PStr("Nowhere")), -1);

    // Only the range counts: from record 1 the widest name is still record 2, the narrowest city Lima.
    int16 failed = 9;
    EXPECT_EQ(Find(1, 3, 1, 0, &failed), noErr);
    EXPECT_EQ(Chosen(), (std::vector<int32>{1, 2, 2, 1}));
    ClearLineTestResults();
    EXPECT_EQ(Chosen(), (std::vector<int32>{-1, -1, -1, -1}));
}

TEST_F(LineTests, StopsWhereItCannotSearch) {
    int16 failed = 9;
    EXPECT_EQ(FindLongestShortestValues(definition, source, 1, 0, 5, 1, 1, &failed, 77), 77);
    EXPECT_EQ(failed, 9) << "a status given is handed back at once";

    // Past the data each link ends on its first missing record, with an alert, and keeps what it found.
    for (int i = 0; i < 4; ++i)
        host::UIScript::ExpectAlert("An error occurred while getting the data.");
    EXPECT_EQ(Find(3, 5, 1, 1, &failed), noErr);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(Chosen(), (std::vector<int32>{3, 3, 4, 3}));

    ClearLineTestResults();
    definition->fixed.transTableImport.on = 1;
    SetPString(definition->fixed.transTableImport.text, 256, "No Such Table");
    EXPECT_EQ(Find(0, 5, 1, 1, &failed), kLineTestTranslationTableError);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Chosen(), (std::vector<int32>{-1, -1, -1, -1})) << "nothing searched";
}

TEST_F(LineTests, WidthsAreMeasuredInHelveticaElseTheDefaultFontAtNinePoints) {
    InterfacePtr<IFontMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(manager);
    InterfacePtr<IPMFont> font(manager->QueryFont(PMString("Helvetica", PMString::kNoTranslate), 0, 0, 9, 0));
    if (!font)
        font.reset(manager->QueryFont(manager->GetDefaultFontName(), 0, 0, 9, 0));
    ASSERT_TRUE(font);
    const auto expected = [&](const std::string& utf8) {
        return static_cast<int32>(manager->MeasureString(font.get(), WideString::FromUTF8(utf8), 9));
    };
    const auto measure = [](const std::string& bytes, int16 encoding) {
        return MeasureTextWidth(reinterpret_cast<const uint8*>(bytes.data()),
                                static_cast<int32>(bytes.size()), encoding);
    };
    EXPECT_EQ(measure("WWW", 1), expected("WWW"));
    EXPECT_GT(measure("WWW", 1), measure("iiiii", 1));
    EXPECT_EQ(measure("Caf\xC3\xA9 M\xC3\xBCnchen", 1), expected("Caf\xC3\xA9 M\xC3\xBCnchen"));
    EXPECT_EQ(measure(std::string("Caf\xE9", 4), 0), expected("Caf\xC3\xA9")) << "platform text";
    EXPECT_EQ(MeasureTextWidth(reinterpret_cast<const uint8*>("abc"), 0, 1), 0);
    EXPECT_EQ(MeasureTextWidth(reinterpret_cast<const uint8*>("abc"), -3, 1), 0);
    EXPECT_EQ(MeasureTextWidth(nullptr, 3, 1), 0);
}

TEST_F(LineTests, TheRecordListHoldsOneEntryPerRecordNumber) {
    int16 failed = 9;
    // Most bytes: Blank stays on record 0, Name and Code on record 1, City on record 3.
    ASSERT_EQ(Find(0, 5, 0, 1, &failed), noErr);
    BuildLineTestRecordList();
    ASSERT_EQ(CountLineTestRecords(), 3);
    std::vector<int32> records;
    for (int32 i = 0; i < 3; ++i) {
        PMString name;
        int32 measure = -1;
        int32 record = -1;
        ASSERT_EQ(GetLineTestRecordEntry(i, name, &measure, &record), 0);
        records.push_back(record);
        if (record == 3) {
            EXPECT_EQ(name.GetUTF8String(), "City");
            EXPECT_EQ(measure, 6);
        }
    }
    EXPECT_EQ(records, (std::vector<int32>{0, 1, 3}));

    PMString name("kept", PMString::kNoTranslate);
    int32 measure = 42;
    int32 record = 43;
    for (int32 index : {-1, 3}) {
        EXPECT_EQ(GetLineTestRecordEntry(index, name, &measure, &record), 1);
        EXPECT_EQ(name.GetUTF8String(), "kept");
        EXPECT_EQ(measure, 42);
        EXPECT_EQ(record, 43);
    }
}

TEST_F(LineTests, ALineTestPullPlacesEachLinksChosenRecord) {
    gMergeState.recordSelection = 3;
    const auto pull = [this]() {
        InterfacePtr<ITextModel> story = FramedStory("n c k");
        // Key 2 is the data's second line: a link without a result that took the first shows it.
        EXPECT_EQ(TagLink(story.get(), 0, 1, Link("Name", "2")), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 2, 1, Link("City", "2"), "Tessaro", 2), kSuccess);
        EXPECT_EQ(TagLink(story.get(), 4, 1, Link("Code", "2"), "Tessaro", 3), kSuccess);
        PullProbe probe(this, 0);
        int32 start = 0;
        int32 length = story->TotalLength() - 1;
        EXPECT_EQ(probe.ProcessStory(story.get(), &start, &length, nullptr, nullptr), 0);
        return text_building::StoryText(story.get());
    };
    int16 failed = 9;
    ASSERT_EQ(Find(0, 5, 1, 1, &failed), noErr);
    EXPECT_EQ(pull(), "WWW Bergen bbbbb");
    ASSERT_EQ(Find(0, 5, 1, 0, &failed), noErr);
    EXPECT_EQ(pull(), "iiiii Oslo c");
    // Without a result a link is fetched by its own key, never from the data's first line.
    ClearLineTestResults();
    EXPECT_EQ(pull(), "iiiii Rome bbbbb");
}
} // namespace
