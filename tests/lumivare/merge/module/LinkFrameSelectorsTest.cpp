// The link, frame and document selectors as another module calls them through the module server, on a
// document of three pages: links written on frames and into text and read back, object names, the
// label-sort settings, the control-box selectors, and the copies control frame whose links the frame
// link walk reads.
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "UIScript.h"

#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "foundation/LVTROperatingMode.h"
#include "foundation/MergePrefsRecord.h"
#include "merge/LabelSortArguments.h"
#include "merge/MergeState.h"
#include "merge/RecordDuplication.h"
#include "merge/module/FrameLinkWalk.h"
#include "merge/module/ModuleCallAreas.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr uint32 kZidL = kLumivareTessaroModuleCode;
constexpr int32 kLinkFailed = 0xFFFF;

class LinkFrameSelectors : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        settings.pages = 3;
        settings.pagesPerSpread = 3;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    // A text frame on page `page` (1-based) holding `text`.
    UIDRef TextFrame(int32 page, const std::string& text) {
        const PMReal left = (page - 1) * 612 + 50;
        const UID frame = host::AddTextFrame(Spread(), PMRect{left, 50, left + 300, 150});
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        if (!text.empty()) {
            EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        }
        return Ref(frame);
    }
    UIDRef StoryOf(const UIDRef& frame) const {
        return Ref(host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }

    // The result the server wrote for the call; the call itself must go through.
    static int32 Send(int32 selector, Areas& areas) {
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, kZidL, &block), 0);
        EXPECT_EQ(block.status, 0) << selector;
        return static_cast<uint16>(ModuleResultCode(*areas.record));
    }
    // 1244: a frame link on the item.
    int32 WriteFrameLink(UIDRef item, const std::string& key, const std::string& extraction,
                         const std::string& rule = "", const char* auxKeys = nullptr) {
        Areas areas;
        PString k(key), e(extraction), criteria("Crit"), style(""), r(rule), m1("match");
        uint8 named = 1, second = 0;
        areas.Slot(1, &item);
        areas.Slot(2, k.bytes);
        areas.Slot(3, e.bytes);
        areas.Slot(4, criteria.bytes);
        areas.Slot(5, style.bytes);
        areas.Slot(6, r.bytes);
        areas.Slot(7, &named);
        areas.Slot(8, &second);
        areas.Slot(9, m1.bytes);
        areas.Slot(10, const_cast<char*>(auxKeys));
        return Send(1244, areas);
    }
    // 557: a text link over [start, end) of the story.
    int32 WriteTextLink(UIDRef story, int32 start, int32 end, const std::string& extraction,
                        const std::string& rule = "") {
        Areas areas;
        PString key("1"), e(extraction), criteria(""), style(""), r(rule), m1("");
        uint8 named = 0, second = 0;
        areas.Slot(1, &story);
        areas.Slot(2, &start);
        areas.Slot(3, &end);
        areas.Slot(4, key.bytes);
        areas.Slot(5, e.bytes);
        areas.Slot(6, criteria.bytes);
        areas.Slot(7, style.bytes);
        areas.Slot(8, r.bytes);
        areas.Slot(9, &named);
        areas.Slot(10, &second);
        areas.Slot(11, m1.bytes);
        return Send(557, areas);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(LinkFrameSelectors, AFrameLinkIsWrittenAndReadBackWithItsAuxKeysAndPage) {
    UIDRef frame = TextFrame(2, "");
    const std::string longKey(100, 'k');
    const std::string auxKeys = " a , b ,c ," + longKey;
    ASSERT_EQ(WriteFrameLink(frame, "7", "Name", "", auxKeys.c_str()), 0);

    Areas areas;
    PString outs[10];
    char* keys = nullptr;
    PString pageName;
    int32 pageIndex = -5;
    uint8 named = 9;
    areas.Slot(1, &frame);
    for (int n = 2; n <= 9; ++n)
        areas.Slot(n, outs[n].bytes);
    areas.Slot(10, &keys);
    areas.Slot(11, pageName.bytes);
    areas.Slot(12, &pageIndex);
    areas.Slot(13, &named);
    ASSERT_EQ(Send(591, areas), 0);
    EXPECT_EQ(outs[2].Text(), "Name");
    EXPECT_EQ(outs[3].Text(), "7");
    EXPECT_EQ(outs[4].Text(), "");
    EXPECT_EQ(outs[5].Text(), "Crit");
    EXPECT_EQ(outs[7].Text(), "match");
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(std::string(keys), "a, b, c, " + longKey.substr(0, 64)) << "items trimmed, cut at 64";
    std::free(keys);
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(pageName.Text(), "2");
    EXPECT_EQ(named, 1);

    // The VDP twin on an item without a link, and on no item.
    UIDRef plain = TextFrame(1, "");
    areas.Slot(1, &plain);
    keys = reinterpret_cast<char*>(1);
    EXPECT_EQ(Send(598, areas), 1);
    EXPECT_EQ(keys, nullptr);
    EXPECT_EQ(pageName.Text(), "0");
    EXPECT_EQ(WriteFrameLink(UIDRef(), "1", "Name"), kLinkFailed);
}

TEST_F(LinkFrameSelectors, ATextLinkTagsOnlyAForwardRangeInsideTheStory) {
    const UIDRef frame = TextFrame(1, "Copies here");
    const UIDRef story = StoryOf(frame);
    const struct { int32 start, end; } refused[] = {{3, 3}, {5, 2}, {-1, 4}, {0, 500}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.start);
        EXPECT_EQ(WriteTextLink(story, r.start, r.end, "Copies"), kLinkFailed);
    }
    std::vector<FrameLinkFound> links;
    EXPECT_EQ(WalkFrameLinks(frame, &links), 0);
    EXPECT_TRUE(links.empty()) << "nothing was written";

    ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
    ASSERT_EQ(WriteTextLink(story, 7, 11, "Other"), 0);
    ASSERT_EQ(WalkFrameLinks(frame, &links), 0);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(PString().Text(), "");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(links[0].link.extractionRecord + 1),
                          links[0].link.extractionRecord[0]),
              "Copies");
    EXPECT_EQ(links[0].start, 0);
    EXPECT_EQ(links[0].end, 6);
    EXPECT_EQ(links[1].start, 7);
    EXPECT_EQ(links[1].end, 11);

    // A frame link wins over the text's links.
    ASSERT_EQ(WriteFrameLink(frame, "2", "Whole"), 0);
    ASSERT_EQ(WalkFrameLinks(frame, &links), 0);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].start, -1);
    EXPECT_EQ(WalkFrameLinks(UIDRef(), &links), 1);
}

TEST_F(LinkFrameSelectors, ObjectNamesAreWrittenReadAndFound) {
    UIDRef first = TextFrame(1, "");
    UIDRef second = TextFrame(3, "");
    PString logo("Logo"), empty, out("stale");
    Areas write;
    write.Slot(1, &second);
    write.Slot(2, logo.bytes);
    EXPECT_EQ(Send(1218, write), 0);

    Areas read;
    read.Slot(1, &second);
    read.Slot(2, out.bytes);
    EXPECT_EQ(Send(1219, read), 0);
    EXPECT_EQ(out.Text(), "Logo");

    UIDRef invalid;
    UIDRef found;
    int32 wholeDocument = 0;
    Areas find;
    find.Slot(1, &invalid); // the front document
    find.Slot(2, logo.bytes);
    find.Slot(3, &wholeDocument);
    find.Slot(4, &found);
    host::OpenDocumentWindow(fDocument);
    EXPECT_EQ(Send(1217, find), 0);
    EXPECT_EQ(found, second);
    find.Slot(2, empty.bytes);
    EXPECT_EQ(Send(1217, find), 1);

    write.Slot(2, empty.bytes);
    EXPECT_EQ(Send(1218, write), 0);
    EXPECT_EQ(Send(1219, read), 0);
    EXPECT_EQ(out.Text(), "");
    Areas noItem;
    noItem.Slot(2, logo.bytes);
    EXPECT_EQ(Send(1218, noItem), 1);
    (void)first;
}

TEST_F(LinkFrameSelectors, LabelSortSettingsAreStoredByPositionWithoutTheDialog) {
    UIDRef document = GetUIDRef(fDocument);
    int16 noDialog = 0;
    int32 columns = 3, rows = 2, start = 2;
    int16 first = 1, second = 1;
    int32 confirmed = -1, outColumns = 0, outRows = 0, outStart = 0;
    int16 outFirst = -1, outSecond = -1;
    Areas areas;
    areas.Slot(1, &document);
    areas.Slot(2, &noDialog);
    areas.Slot(3, &columns);
    areas.Slot(4, &rows);
    areas.Slot(5, &start);
    areas.Slot(6, &first);
    areas.Slot(7, &second);
    areas.Slot(8, &confirmed);
    areas.Slot(9, &outColumns);
    areas.Slot(10, &outRows);
    areas.Slot(11, &outStart);
    areas.Slot(12, &outFirst);
    areas.Slot(13, &outSecond);
    ASSERT_EQ(Send(611, areas), 0);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(outColumns, 3);
    EXPECT_EQ(outRows, 2);
    EXPECT_EQ(outStart, 2);
    EXPECT_EQ(outFirst, 1);
    EXPECT_EQ(outSecond, 1);
    uint8 stored[kLabelSortRecordSize] = {};
    ASSERT_EQ(GetLabelSortSettings(&document, stored), 0);
    const uint8 expected[kLabelSortRecordSize] = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(stored, expected, sizeof stored), 0);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.labelSortAcross), 3);

    for (int32 bad : {0, -2}) {
        SCOPED_TRACE(bad);
        int32 badColumns = bad;
        areas.Slot(3, &badColumns);
        EXPECT_EQ(Send(611, areas), 1);
        areas.Slot(3, &columns);
        int32 badRows = bad;
        areas.Slot(4, &badRows);
        EXPECT_EQ(Send(611, areas), 1);
        areas.Slot(4, &rows);
        ASSERT_EQ(GetLabelSortSettings(&document, stored), 0);
        EXPECT_EQ(std::memcmp(stored, expected, sizeof stored), 0) << "nothing stored";
    }
}

TEST_F(LinkFrameSelectors, ControlBoxesAreCollectedFilteredAndQueried) {
    UIDRef onSecond = TextFrame(2, "");
    UIDRef onThird = TextFrame(3, "");
    MarkControlBox(onSecond, 4);
    MarkControlBox(onThird, 4);
    UIDRef document = GetUIDRef(fDocument);
    UIDList all(fDataBase);
    Areas collect;
    collect.Slot(1, &document);
    collect.Slot(2, &all);
    EXPECT_EQ(Send(588, collect), 0);
    EXPECT_EQ(all.Length(), 2);

    UIDList kept(fDataBase);
    Areas filter;
    filter.Slot(1, &all);
    filter.Slot(2, &kept);
    filter.data->numbers[0] = 4;
    filter.data->numbers[1] = 2;
    filter.data->numbers[2] = 2;
    EXPECT_EQ(Send(589, filter), 0);
    ASSERT_EQ(kept.Length(), 1);
    EXPECT_EQ(kept.GetRef(0), onThird);
    filter.Slot(1, nullptr);
    EXPECT_EQ(Send(589, filter), 0xFFFF) << "-1";

    int8 isBox = -1;
    int32 kind = -1;
    Areas query;
    query.Slot(1, &onSecond);
    query.Slot(2, &isBox);
    query.Slot(3, &kind);
    EXPECT_EQ(Send(1406, query), 0);
    EXPECT_EQ(isBox, 1);
    EXPECT_EQ(kind, 4);
}

TEST_F(LinkFrameSelectors, TheCopiesControlFrameHoldsANumberOrOneLinkAlone) {
    gMergeState.controlFramePresent = 1;
    struct Case {
        const char* name;
        const char* text;
        int links; // 0 none, 1 one over the whole text, 2 two, 3 one with a rule, 4 one plus text, 5 frame
        int16 result;
        int32 copies;
        const char* alert;
    };
    const Case cases[] = {
        {"a number", "4", 0, 0, 4, nullptr},
        {"zero", "0", 0, 1, 0, "a whole number of copies of at least 1"},
        {"text", "x", 0, 1, 0, "a whole number of copies of at least 1"},
        {"20 digits", "12345678901234567890", 0, 1, 0, "a whole number of copies of at least 1"},
        {"one link", "Copies", 1, 0, 0, nullptr},
        {"two links", "Copies Other", 2, 1, 0, "only one variable link"},
        {"a link with a rule", "Copies", 3, 1, 0, "may not have a rule"},
        {"a link and text", "Copies here", 4, 1, 0, "a variable link or text, not both"},
        {"a frame link", "", 5, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = TextFrame(1, c.text);
        const UIDRef story = StoryOf(frame);
        if (c.links == 1 || c.links == 4) {
            ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
        }
        if (c.links == 2) {
            ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
            ASSERT_EQ(WriteTextLink(story, 7, 12, "Other"), 0);
        }
        if (c.links == 3) {
            ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies", "Double"), 0);
        }
        if (c.links == 5) {
            ASSERT_EQ(WriteFrameLink(frame, "3", "Copies"), 0);
        }
        if (c.alert)
            host::UIScript::ExpectAlert(c.alert);
        int32 copies = -1;
        PMString field;
        int32 position = -1;
        EXPECT_EQ(ValidateControlFrameCopies(frame, &copies, &field, &position), c.result);
        CheckUIScriptRecord();
        if (c.result != 0)
            continue;
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(field.GetUTF8String(), c.links ? "Copies" : "");
        EXPECT_EQ(position, c.links == 5 ? 3 : 1);
    }
}

} // namespace
