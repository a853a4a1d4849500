// The link, frame and document selectors as another module calls them through the module server, on a
// document of three pages: links written on frames and into text and read back, object names, the
// label-sort settings, the control-box selectors, and the copies control frame whose links the frame
// link walk reads.
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "TextBuilding.h"
#include "UIScript.h"

#include "HostText.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeLists.h"
#include "merge/module/ModuleCallAreas.h"
#include "merge/records/FrameLinkWalk.h"
#include "merge/records/LabelSortArguments.h"
#include "merge/records/RecordDuplication.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRDocumentData.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace text_building;

constexpr uint32 kZidL = kLumivareTessaroModuleCode;
constexpr uint32 kZidM = kLumivareValorinModuleCode;
// The result -1 as Send returns it, widened from an unsigned 16-bit value.
constexpr int32 kLinkFailed = 0xFFFF;
constexpr PMIID kRulesPluginIID{0xE6306};

// Each test fills numbered slots with the addresses of its own variables, sends a selector and
// checks the result code and what was written through those addresses. The variables must stay
// alive, and keep their place, for as long as an Areas object that points to them is sent.
class LinkFrameSelectors : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        host::NewDocumentSettings settings;
        settings.pages = 3;
        // All three pages share one spread, so FirstSpread is the parent for a frame on any page.
        settings.pagesPerSpread = 3;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // Tests set fields of gMergeState directly, such as the output document or
        // controlFramePresent, and this clears them for the next test.
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    // A text frame on page `page` (1-based) holding `text`.
    UIDRef TextFrame(int32 page, const std::string& text) {
        // Pages lie side by side, 612 wide, so a frame on page 3 starts at 2 * 612 + 50 = 1274.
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
    static int32 Send(int32 selector, Areas& areas, uint32 module = kZidL) {
        // The slots carry raw addresses, so one Areas object can be sent repeatedly and reads the
        // current values of its variables each time.
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, module, &block), 0);
        EXPECT_EQ(block.status, 0) << selector;
        // The cast makes negative codes positive: -1 arrives as 0xFFFF. Tests that expect a
        // negative code cast the result back to int16.
        return static_cast<uint16>(ModuleResultCode(*areas.record));
    }
    // 1244: a frame link on the item.
    int32 WriteFrameLink(UIDRef item, const std::string& key, const std::string& extraction,
                         const std::string& rule = "", const char* auxKeys = nullptr) {
        Areas areas;
        // The strings are locals of this method and their buffers are read during Send, so they
        // must not be moved into a narrower scope. "Crit" and "match" are fixed so that the
        // read-back test can recognise them.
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
        // The slot takes a non-const pointer, hence the cast. Without aux keys the slot is null.
        areas.Slot(10, const_cast<char*>(auxKeys));
        return Send(1244, areas);
    }
    // 557: a text link over [start, end) of the story.
    int32 WriteTextLink(UIDRef story, int32 start, int32 end, const std::string& extraction,
                        const std::string& rule = "") {
        Areas areas;
        // The key is always "1", which later shows up as the position of a text link and in the
        // list of link keys.
        PString key("1"), e(extraction), criteria(""), style(""), r(rule), m1("");
        uint8 named = 0, second = 0;
        // The target is the story and not its frame, and start and end are text positions in it,
        // with end exclusive.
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
    // The spaces, the trailing comma and the 100-character item each exercise one rule of the
    // read-back: items are trimmed, the empty last item is dropped and a long one is cut to 64
    // characters.
    const std::string auxKeys = " a , b ,c ," + longKey;
    ASSERT_EQ(WriteFrameLink(frame, "7", "Name", "", auxKeys.c_str()), 0);

    Areas areas;
    PString outs[10];
    // The call hands back an allocated string through this pointer, and the caller must release it
    // with std::free.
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
    // The index counts from zero while the page name is the printed number, so page 2 gives index
    // 1 and name "2".
    EXPECT_EQ(pageIndex, 1);
    EXPECT_EQ(pageName.Text(), "2");
    EXPECT_EQ(named, 1);

    // The VDP twin on an item without a link, and on no item.
    UIDRef plain = TextFrame(1, "");
    // Only slot 1 changes; the other slots still point at the variables filled by the first call,
    // so old values would show if they were not overwritten.
    areas.Slot(1, &plain);
    // A non-null start value proves that the call clears the pointer when there are no keys. The
    // value is never dereferenced or freed.
    keys = reinterpret_cast<char*>(1);
    EXPECT_EQ(Send(598, areas), 1);
    EXPECT_EQ(keys, nullptr);
    EXPECT_EQ(pageName.Text(), "0");
    EXPECT_EQ(WriteFrameLink(UIDRef(), "1", "Name"), kLinkFailed);
}

TEST_F(LinkFrameSelectors, ATextLinkTagsOnlyAForwardRangeInsideTheStory) {
    const UIDRef frame = TextFrame(1, "Copies here");
    const UIDRef story = StoryOf(frame);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    // "Copies here" has 11 characters and the story's closing character makes 12, so 11 is the
    // largest end a link may have.
    ASSERT_EQ(model->TotalLength(), 12);
    // A range that takes in the story's closing character (11) is no range of its text.
    const struct { int32 start, end; } refused[] = {{3, 3}, {5, 2}, {-1, 4}, {0, 500}, {7, 12}, {0, 12}};
    // The ranges are in turn empty, backward, starting before the text, ending far past it, and
    // twice ending at 12, one position too far.
    for (const auto& r : refused) {
        SCOPED_TRACE(std::to_string(r.start) + " " + std::to_string(r.end));
        EXPECT_EQ(WriteTextLink(story, r.start, r.end, "Copies"), kLinkFailed);
    }
    {
        // The VDP number, with its fewer fields, refuses it the same way.
        Areas areas;
        // Selector 1271 takes no criteria, second flag or match string, so the slots after the
        // extraction are numbered differently from those of 557.
        UIDRef target = story;
        int32 start = 0, end = 12;
        PString key("1"), extraction("Copies"), style(""), rule("");
        uint8 named = 0;
        areas.Slot(1, &target);
        areas.Slot(2, &start);
        areas.Slot(3, &end);
        areas.Slot(4, key.bytes);
        areas.Slot(5, extraction.bytes);
        areas.Slot(6, style.bytes);
        areas.Slot(7, rule.bytes);
        areas.Slot(8, &named);
        EXPECT_EQ(Send(1271, areas), kLinkFailed);
    }
    std::vector<FrameLinkFound> links;
    EXPECT_EQ(WalkFrameLinks(frame, &links), 0);
    EXPECT_TRUE(links.empty()) << "nothing was written";

    ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
    // The range 7 to 11 covers "here" and ends exactly at the last permitted position, next to the
    // refused 7 to 12.
    ASSERT_EQ(WriteTextLink(story, 7, 11, "Other"), 0);
    ASSERT_EQ(WalkFrameLinks(frame, &links), 0);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(PString().Text(), "");
    // The record name is length-prefixed: byte 0 holds the length and the characters start at byte
    // 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(links[0].link.extractionRecord + 1),
                          links[0].link.extractionRecord[0]),
              "Copies");
    EXPECT_EQ(links[0].start, 0);
    EXPECT_EQ(links[0].end, 6);
    EXPECT_EQ(links[1].start, 7);
    EXPECT_EQ(links[1].end, 11);

    // A frame link wins over the text's links.
    ASSERT_EQ(WriteFrameLink(frame, "2", "Whole"), 0);
    // The vector still holds the two text links here, and one entry afterwards shows that the walk
    // replaces the contents instead of appending.
    ASSERT_EQ(WalkFrameLinks(frame, &links), 0);
    ASSERT_EQ(links.size(), 1u);
    // A start of -1 marks a link on the frame itself, which has no text range.
    EXPECT_EQ(links[0].start, -1);
    EXPECT_EQ(WalkFrameLinks(UIDRef(), &links), 1);
}

TEST_F(LinkFrameSelectors, ObjectNamesAreWrittenReadAndFound) {
    // This frame stays unnamed, so the search has to pass over it to reach the named one.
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
    // The invalid reference in slot 1 stands for the front document, so a window must be open
    // before the search is sent.
    host::OpenDocumentWindow(fDocument);
    EXPECT_EQ(Send(1217, find), 0);
    EXPECT_EQ(found, second);
    // An empty name is refused with 1 and does not match the unnamed first frame.
    find.Slot(2, empty.bytes);
    EXPECT_EQ(Send(1217, find), 1);

    // Writing an empty name removes the old one. The read that follows succeeds and overwrites the
    // "Logo" still held in out.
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
    // Zero keeps the dialog closed, and confirmed then comes back as 0 although the settings are
    // stored.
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
    // Columns 3 and rows 2 are little-endian 32-bit values. The start of 2 is stored as 1, counted
    // from zero, followed by the two 16-bit choices of 1 and four zero bytes.
    const uint8 expected[kLabelSortRecordSize] = {3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(stored, expected, sizeof stored), 0);
    EXPECT_EQ(static_cast<int32>(gMergePrefs.labelSortAcross), 3);

    // Columns and rows are spoiled one at a time and the good slot is put back in between, so each
    // refusal has a single cause. The stored record must still match the accepted settings after
    // both.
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
    // Both boxes get the same kind, 4, so the filter below can tell them apart only by where they
    // are.
    MarkControlBox(onSecond, 4);
    MarkControlBox(onThird, 4);
    UIDRef document = GetUIDRef(fDocument);
    UIDList all(fDataBase);
    Areas collect;
    collect.Slot(1, &document);
    collect.Slot(2, &all);
    EXPECT_EQ(Send(588, collect, kZidM), 0);
    EXPECT_EQ(all.Length(), 2);

    UIDList kept(fDataBase);
    Areas filter;
    filter.Slot(1, &all);
    filter.Slot(2, &kept);
    // These go in the number fields of the data area, not through slots. With 4, 2 and 2 the box
    // on page 3 is kept and the one on page 2 dropped, as zero-based page indexes would give.
    filter.data->numbers[0] = 4;
    filter.data->numbers[1] = 2;
    filter.data->numbers[2] = 2;
    EXPECT_EQ(Send(589, filter, kZidM), 0);
    ASSERT_EQ(kept.Length(), 1);
    EXPECT_EQ(kept.GetRef(0), onThird);
    // A null list to filter is answered with -1 instead of an empty result.
    filter.Slot(1, nullptr);
    EXPECT_EQ(Send(589, filter, kZidM), 0xFFFF) << "-1";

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
        // Text expected in the alert, or null where the case should raise none.
        const char* alert;
    };
    // An accepted number comes back in copies with an empty field name, while an accepted link
    // gives 0 copies and the field's name. The 20-digit number exceeds the int32 range and is
    // refused with the same alert as plain text.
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
        // Every case gets a new frame, so links written for one case cannot affect the next.
        const UIDRef frame = TextFrame(1, c.text);
        const UIDRef story = StoryOf(frame);
        // In case 4 the text is "Copies here" and the link covers 0 to 6, which leaves " here" as
        // loose text beside the link.
        if (c.links == 1 || c.links == 4) {
            ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
        }
        if (c.links == 2) {
            ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
            // "Other" occupies 7 to 12 of the 12 characters in "Copies Other", so this end is
            // valid here, unlike in the shorter story of the range test.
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
        // This stands before the early continue so that the refused cases, which are the ones with
        // an alert, are checked too.
        CheckUIScriptRecord();
        if (c.result != 0)
            continue;
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(field.GetUTF8String(), c.links ? "Copies" : "");
        // The position follows the link's key: "3" for the frame link and "1" for the text links.
        // A plain number also reports 1.
        EXPECT_EQ(position, c.links == 5 ? 3 : 1);
    }
}

TEST_F(LinkFrameSelectors, TheNextAndPreviousTextLinkAreFoundFromAPosition) {
    const UIDRef frame = TextFrame(2, "Copies here Other");
    UIDRef story = StoryOf(frame);
    ASSERT_EQ(WriteTextLink(story, 0, 6, "Copies"), 0);
    // "Other" starts at 12 because "Copies here " takes up 0 to 11. This link alone carries a
    // rule, which lets the read-back tell the two apart.
    ASSERT_EQ(WriteTextLink(story, 12, 17, "Other", "Double"), 0);
    struct Case {
        const char* name;
        UIDRef ref;
        int32 position;
        uint8 previous, frameTest;
        int32 result;
        int32 boundsKind;
        const char* extraction;
        int32 start, end;
    };
    // A forward search takes a link that starts at or after the position: 0 finds the first, but
    // 3, inside it, goes on to 12. A backward search from 12 skips the link starting there and
    // finds 0 to 6. Positions outside the story are refused.
    const Case cases[] = {
        {"next from 0", story, 0, 0, 0, 0, 0, "Copies", 0, 6},
        {"next from inside the first", frame, 3, 0, 1, 0, 0, "Other", 12, 17},
        {"previous from the end", story, 17, 1, 0, 0, 0, "Other", 12, 17},
        {"previous from the second", story, 12, 1, 0, 0, 0, "Copies", 0, 6},
        {"next from the last position", story, 17, 0, 0, 1, 0, nullptr, -1, -1},
        {"previous from 0", story, 0, 1, 0, 1, 0, nullptr, -1, -1},
        {"past the story", story, 500, 0, 0, 1, 0, nullptr, -1, -1},
        {"before the story", story, -3, 0, 0, 1, 0, nullptr, -1, -1},
        {"a story fails the frame test", story, 0, 0, 1, 1, 0, nullptr, -1, -1},
        {"no reference", UIDRef(), 0, 0, 0, 1, 0, nullptr, -1, -1},
        {"bounds kind 5", story, 0, 0, 0, -6077, 5, nullptr, -1, -1},
        {"bounds in the spread", story, 0, 0, 0, 0, 3, "Copies", 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Areas areas;
        UIDRef ref = c.ref;
        int32 position = c.position, boundsKind = c.boundsKind, pageIndex = -5, start = -5, end = -5;
        uint8 previous = c.previous, frameTest = c.frameTest, named = 9;
        // The outs array is indexed by slot number, so its first four entries are unused.
        PString outs[12], pageName;
        // Both pointers start non-null so that a null afterwards shows the call cleared them, on
        // failure as well as on success.
        char* keys = reinterpret_cast<char*>(1);
        char* text = reinterpret_cast<char*>(1);
        PMReal bounds[4] = {-1, -1, -1, -1};
        int16 useSelection = 1;
        areas.Slot(1, &ref);
        areas.Slot(2, &position);
        areas.Slot(3, &previous);
        for (int n = 4; n <= 11; ++n)
            areas.Slot(n, outs[n].bytes);
        areas.Slot(12, &keys);
        areas.Slot(13, &text);
        areas.Slot(14, pageName.bytes);
        areas.Slot(15, &pageIndex);
        areas.Slot(16, &start);
        areas.Slot(17, &end);
        areas.Slot(18, &named);
        areas.Slot(19, &frameTest);
        areas.Slot(20, &boundsKind);
        for (int n = 0; n < 4; ++n)
            areas.Slot(21 + n, &bounds[n]);
        areas.Slot(25, &useSelection);
        // The cast restores the sign, since -6077 for an unknown bounds kind would otherwise
        // arrive as 59459.
        EXPECT_EQ(static_cast<int16>(Send(592, areas)), c.result);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(keys, nullptr) << "no aux keys";
        if (!c.extraction) {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(outs[4].Text(), "");
            // A failed search leaves the position where the caller had it, so the value can still
            // be used for another attempt.
            EXPECT_EQ(position, c.position) << "nothing read";
            continue;
        }
        EXPECT_EQ(outs[4].Text(), c.extraction);
        EXPECT_EQ(outs[6].Text(), std::string(c.extraction) == "Other" ? "Double" : "");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), std::string(c.extraction));
        // The linked text is allocated by the call and handed to the caller, in the same way as
        // the aux keys.
        std::free(text);
        EXPECT_EQ(pageIndex, 1);
        EXPECT_EQ(pageName.Text(), "2");
        // The position moves to the end of the link found going forward, or to its start going
        // backward. Sending the same slots again therefore steps to the neighbouring link: after 0
        // to 6 the next search starts from 6.
        EXPECT_EQ(position, c.previous ? c.start : c.end) << "the search goes on from there";
        if (c.boundsKind == 3) {
            // The frame was placed 50 into page 2, so in spread coordinates its text cannot start
            // left of 612 + 50 = 662. In page coordinates the value would be far smaller.
            EXPECT_GE(bounds[0], 612 + 50);
            EXPECT_LT(bounds[0], bounds[2]);
            EXPECT_LT(bounds[1], bounds[3]);
        } else {
            EXPECT_EQ(bounds[0], -1) << "no bounds asked for";
        }
    }
}

TEST_F(LinkFrameSelectors, TheFrontDocumentsLinkKeysAreListedOnceOrEachTime) {
    const UIDRef first = TextFrame(1, "");
    const UIDRef second = TextFrame(2, "");
    const UIDRef third = TextFrame(3, "Copies");
    ASSERT_EQ(WriteFrameLink(first, "7", "Name"), 0);
    ASSERT_EQ(WriteFrameLink(second, "7", "City"), 0);
    ASSERT_EQ(WriteTextLink(StoryOf(third), 0, 6, "Copies"), 0);
    PMString keys("stale", PMString::kNoTranslate);
    PMString separator(";", PMString::kNoTranslate);
    // Zero lists each key once, and 1 lists it for every link that carries it.
    int16 duplicates = 0;
    Areas areas;
    areas.Slot(1, &keys);
    areas.Slot(2, &separator);
    areas.Slot(3, &duplicates);
    // No document is passed in the slots, so the call depends on this one being in front.
    host::OpenDocumentWindow(fDocument);
    // The walker takes a spread's items last to first.
    EXPECT_EQ(Send(568, areas), 0);
    // The text link on page 3 is met first and gives "1"; the two frame links then give "7" twice,
    // which collapses to one here. The "stale" start value is replaced, not extended.
    EXPECT_EQ(keys.GetUTF8String(), "1;7");
    duplicates = 1;
    EXPECT_EQ(Send(568, areas), 0);
    EXPECT_EQ(keys.GetUTF8String(), "1;7;7");
}

// A rules plug-in that keeps frame rule tags and lists the entries of one rule set.
class FakeRules {
public:
    // The handler captures this, so the object must stay in place while it is registered. The
    // plug-in is present for as long as the object lives, which lets a test check the calls
    // without it first.
    FakeRules() : fModule(kRulesPluginIID, [this](ModuleCallBlock* block) { Handle(block); }) {}
    std::map<uint32, objectRuleSlugRec> tags;
    // "Name" occurs twice with different types, so a lookup by name shows which entry it stops at.
    std::vector<std::pair<std::string, int16>> entries{{"Name", 1}, {"City", 2}, {"Name", 3}};

private:
    void Handle(ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        // Selectors not handled below keep this status, the same one the module reports when no
        // rules plug-in is there.
        block->status = kRulesNotProcessed;
        if (block->selector == kRulesSelSetFrameTag) {
            // The record is copied, so the stored tag does not depend on the caller's buffer after
            // the call returns.
            tags[args->item.GetUID().Get()] = *static_cast<objectRuleSlugRec*>(args->ruleTag);
            block->status = 0;
        } else if (block->selector == kRulesSelGetFrameTag) {
            const auto found = tags.find(args->item.GetUID().Get());
            block->status = found == tags.end() ? kRulesNoFrameTag : 0;
            if (found != tags.end())
                *static_cast<objectRuleSlugRec*>(args->ruleTag) = found->second;
        } else if (block->selector == kRulesSelGetRuleEntry) {
            // An index outside the list keeps this status, which tells a caller stepping through
            // the entries that it has reached the end.
            block->status = kRulesUndefinedRule;
            if (args->index >= 0 && args->index < static_cast<int32>(entries.size())) {
                const auto& entry = entries[static_cast<size_t>(args->index)];
                // Names travel length-prefixed without a terminating zero, so an entry must fit a
                // one-byte length.
                args->ruleName[0] = static_cast<uint8>(entry.first.size());
                std::memcpy(args->ruleName + 1, entry.first.data(), entry.first.size());
                // The type is optional: a caller that wants just the name passes null.
                if (args->ruleType)
                    *args->ruleType = entry.second;
                block->status = 0;
            }
        }
    }
    // Declared last so that it is built after the tags and entries and destroyed before them,
    // since the handler uses both.
    ScopedFakeModule<0> fModule;
};

TEST_F(LinkFrameSelectors, RuleTagsAndRuleEntriesGoThroughTheRulesPlugIn) {
    UIDRef frame = TextFrame(2, "");
    PString ruleSet("Boxes"), rule("Wide"), status("OK");
    Areas write;
    write.Slot(1, &frame);
    write.Slot(2, ruleSet.bytes);
    write.Slot(3, rule.bytes);
    write.Slot(4, status.bytes);
    PString outs[6];
    int32 page = -1;
    Areas read;
    read.Slot(1, &frame);
    for (int n = 2; n <= 5; ++n)
        read.Slot(n, outs[n].bytes);
    read.Slot(6, &page);

    int32 index = 1, outIndex = 9, outType = 9;
    PString name, outName("stale");
    Areas entry;
    entry.Slot(1, &index);
    entry.Slot(2, name.bytes);
    entry.Slot(3, &outIndex);
    entry.Slot(4, outName.bytes);
    entry.Slot(5, &outType);
    // The calls run once before FakeRules exists. Writing a tag reports that nothing processed it,
    // while the entry lookup has its own code, -6050, and still resets its outputs to -1 and an
    // empty name.
    EXPECT_EQ(static_cast<int16>(Send(626, write)), kRulesNotProcessed) << "no rules plug-in";
    EXPECT_EQ(static_cast<int16>(Send(596, entry)), -6050);
    EXPECT_EQ(outIndex, -1);
    EXPECT_EQ(outName.Text(), "");

    // From here to the end of the test the plug-in answers.
    FakeRules rules;
    ASSERT_EQ(Send(624, write), 0);
    const objectRuleSlugRec& stored = rules.tags.at(frame.GetUID().Get());
    EXPECT_EQ(stored.version, 2);
    ASSERT_EQ(Send(627, read), 0);
    EXPECT_EQ(outs[2].Text(), "Boxes");
    EXPECT_EQ(outs[3].Text(), "Wide");
    EXPECT_EQ(outs[4].Text(), "OK");
    // The page comes back both as a name and as a number counted from one, unlike the zero-based
    // page index that 591 returns.
    EXPECT_EQ(outs[5].Text(), "2");
    EXPECT_EQ(page, 2);

    // A name takes precedence over the index: 2 with "City" gives entry 1. The match ignores case
    // and stops at the first hit, so "name" gives entry 0. An unknown name is refused even when
    // the index is valid, and index -1 with no name answers 1.
    const struct {
        int32 index;
        const char* name;
        int16 result;
        int32 outIndex;
        int32 outType;
    } cases[] = {
        {1, "", 0, 1, 2},    {-1, "name", 0, 0, 1},  {2, "City", 0, 1, 2},
        {-1, "", 1, -1, -1}, {7, "", -6046, -1, -1}, {0, "Street", -6046, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + c.name);
        // The slots of entry point at index and name, so they are assigned new values here instead
        // of being declared again in the loop.
        index = c.index;
        name = PString(c.name);
        EXPECT_EQ(static_cast<int16>(Send(1268, entry)), c.result);
        EXPECT_EQ(outIndex, c.outIndex);
        EXPECT_EQ(outType, c.outType);
    }
}

TEST_F(LinkFrameSelectors, ResourceCountsAreReportedAfreshOnEachCall) {
    // An overset story without links is a text-frame issue; the item count is the layout's.
    TextFrame(1, std::string(4000, 'x'));
    // This empty frame adds to the item count but must not add an issue, so counts[3] stays at 1
    // for the overset story alone.
    TextFrame(2, "");
    UIDRef document = GetUIDRef(fDocument);
    uint8 update = 0;
    // Indexed by slot number, so entries 0 to 2 are unused.
    int32 counts[11];
    Areas areas;
    areas.Slot(1, &document);
    areas.Slot(2, &update);
    for (int n = 3; n <= 10; ++n)
        areas.Slot(n, &counts[n]);
    // If the totals were added up from call to call, the second round would report 2 issues
    // instead of 1. Refilling with -1 also shows that each count is written again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::fill(std::begin(counts), std::end(counts), -1);
        ASSERT_EQ(Send(1264, areas), 0);
        EXPECT_EQ(counts[3], 1);
        EXPECT_EQ(counts[4] + counts[5] + counts[6], 0);
        EXPECT_EQ(counts[7], 0);
        EXPECT_EQ(counts[8], 0);
        EXPECT_GE(counts[10], 2);
        // The lists that the count works with are empty again once the call returns.
        EXPECT_TRUE(gTextFrameIssueList.empty());
        EXPECT_TRUE(gLinkIssueList.empty());
    }
    // Slot 2 already points at this variable, so changing it is enough for the next call.
    update = 1;
    EXPECT_EQ(Send(1220, areas), 0) << "the linked files are updated first";
    EXPECT_EQ(counts[3], 1);
}

TEST_F(LinkFrameSelectors, RecordDuplicationTakesACountOrAFieldAndTheDialogsAnswer) {
    struct Case {
        const char* name;
        int32 copies;
        const char* field; // null: slot 3 not passed
        bool dialog;
        bool cancel;
        int32 confirmed, outCopies;
        const char* outField;
    };
    // A non-empty field overrides the count: 4 with "Copies" gives 0 copies. When no field is
    // passed, the output field keeps "stale". Confirmed is 1 only for the case that presses OK;
    // without a dialog it is 0, as after a cancel.
    const Case cases[] = {
        {"a count", 3, nullptr, false, false, 0, 3, nullptr},
        {"an empty field", 4, "", false, false, 0, 4, ""},
        {"a field", 4, "Copies", false, false, 0, 0, "Copies"},
        {"a count confirmed", 5, "", true, false, 1, 5, ""},
        {"a field cancelled", 2, "Copies", true, true, 0, 0, "Copies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what an earlier case scripted, so each case starts without an expected dialog.
        host::UIScript::Reset();
        int16 dialog = c.dialog ? 1 : 0;
        int32 copies = c.copies, confirmed = -1, outCopies = -1;
        PMString field(c.field ? c.field : "", PMString::kNoTranslate);
        PMString outField("stale", PMString::kNoTranslate);
        Areas areas;
        areas.Slot(1, &dialog);
        areas.Slot(2, &copies);
        areas.Slot(3, c.field ? &field : nullptr);
        areas.Slot(4, &confirmed);
        areas.Slot(5, &outCopies);
        areas.Slot(6, &outField);
        // The dialog opens inside the Send below, so its scripted answer has to be registered
        // first.
        if (c.dialog)
            host::UIScript::ExpectDialog(
                kLVTRPluginID, 315,
                {Act(host::DialogAction::kPress, c.cancel ? kCancelButton_WidgetID : kOKButtonWidgetID)});
        // Copied just before the call, so the cancelled case can compare the whole record and not
        // just the copy fields.
        const MergePrefsRecord before = gMergePrefs;
        ASSERT_EQ(Send(613, areas), 0);
        CheckUIScriptRecord();
        EXPECT_EQ(confirmed, c.confirmed);
        EXPECT_EQ(outCopies, c.outCopies);
        // The answer is also kept in the merge state, even for the cancelled case, where it equals
        // what the caller passed in.
        EXPECT_EQ(gMergeState.copiesCount, c.outCopies);
        EXPECT_EQ(outField.GetUTF8String(), c.outField ? c.outField : "stale");
        EXPECT_EQ(gMergeState.copiesFieldName.GetUTF8String(), c.outField ? c.outField : "");
        if (c.cancel) {
            EXPECT_EQ(std::memcmp(&before, &gMergePrefs, sizeof before), 0) << "the preferences as they were";
        }
    }
}

TEST_F(LinkFrameSelectors, TheOutputDocumentsPathOrTheTemplatesOrNone) {
    PMString path("stale", PMString::kNoTranslate);
    Areas areas;
    areas.Slot(1, &path);
    // With neither an output document nor a template the result is 59514, which is -6022 read as
    // an unsigned 16-bit value.
    EXPECT_EQ(Send(1277, areas), 59514);
    gMergeState.outputDocument = GetUIDRef(fDocument);
    EXPECT_EQ(Send(1277, areas), 1) << "a document never saved has no file";
    IDFile saved;
    saved.SetPath("/tmp/out put/Merged.indd");
    fDocument->SetFile(saved);
    EXPECT_EQ(Send(1277, areas), 0);
    EXPECT_EQ(path.GetUTF8String(), "/tmp/out put/Merged.indd");
    // With the output document gone, the template file's path is returned. The working document is
    // the same one that was just given the Merged.indd file, so the answer does not come from the
    // document itself.
    gMergeState.outputDocument = UIDRef();
    gMergeState.workingDocument = GetUIDRef(fDocument);
    gMergeState.templateFile.SetPath("/tmp/Template.indd");
    EXPECT_EQ(Send(1277, areas), 0);
    EXPECT_EQ(path.GetUTF8String(), "/tmp/Template.indd");
}

TEST_F(LinkFrameSelectors, SelectedFramesAreListedLinkedReadAndUnlinked) {
    host::OpenDocumentWindow(fDocument);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(context);
    UIDList selected(fDataBase);
    UIDList listed(fDataBase);
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    Areas list;
    list.Slot(1, &listed);
    Areas read;
    read.Slot(1, &listed);
    read.Slot(2, &link);
    // An empty selection is a success with an empty list, whereas a missing list slot, tested
    // below, gives -1.
    EXPECT_EQ(Send(580, list), 0) << "no selection";
    EXPECT_EQ(listed.Length(), 0);
    EXPECT_EQ(Send(581, read), 0);
    Areas noList;
    EXPECT_EQ(static_cast<int16>(Send(580, noList)), -1);

    selected.Append(TextFrame(1, "").GetUID());
    selected.Append(TextFrame(2, "").GetUID());
    // From here on the two frames are the selection that 580 lists, while 582 and 583 get their
    // frames from the list passed in slot 1.
    ASSERT_TRUE(context->GetContextSelection()->SelectPageItems(selected));
    ASSERT_EQ(Send(580, list, kZidM), 0);
    EXPECT_EQ(listed.Length(), 2);

    // 582: the extraction record, style, rule, lock and key, each as the caller passes it.
    PString extraction("Photo"), style(""), rule("");
    uint8 locked = 1;
    // The key is passed as a number but stored as length-prefixed text, so 12 is read back as
    // "12".
    int32 key = 12;
    Areas create;
    create.Slot(1, &selected);
    create.Slot(2, extraction.bytes);
    create.Slot(3, style.bytes);
    create.Slot(4, rule.bytes);
    create.Slot(5, &locked);
    create.Slot(6, &key);
    ASSERT_EQ(Send(582, create, kZidM), 0);
    for (int32 i = 0; i < selected.Length(); ++i) {
        std::vector<FrameLinkFound> links;
        ASSERT_EQ(WalkFrameLinks(selected.GetRef(i), &links), 0);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(links[0].link.key + 1), links[0].link.key[0]),
                  "12");
        EXPECT_EQ(links[0].link.locked, 1);
    }
    // Emptied first, so the two entries below must come from 581 itself and not from the earlier
    // 580 call.
    listed.Clear();
    ASSERT_EQ(Send(581, read, kZidM), 0);
    EXPECT_EQ(listed.Length(), 2);
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(link.extractionRecord + 1), link.extractionRecord[0]),
              "Photo");

    Areas remove;
    remove.Slot(1, &selected);
    ASSERT_EQ(Send(583, remove, kZidM), 0);
    std::vector<FrameLinkFound> links;
    ASSERT_EQ(WalkFrameLinks(selected.GetRef(0), &links), 0);
    EXPECT_TRUE(links.empty());
    PString none;
    // The frames were unlinked just before, so a link found after this call could only have come
    // from it. The other slots of create are unchanged, which leaves the empty record name as the
    // only difference.
    create.Slot(2, none.bytes);
    EXPECT_EQ(Send(582, create, kZidM), 0) << "no record name: nothing done";
    ASSERT_EQ(WalkFrameLinks(selected.GetRef(0), &links), 0);
    EXPECT_TRUE(links.empty());
}

TEST_F(LinkFrameSelectors, AssetUsesAndPassThroughImagesAnswerWithoutThem) {
    int32 n = 0;
    // The old text must be cleared even though the call answers 1, so a caller cannot take it for
    // an asset's name.
    PMString name("stale", PMString::kNoTranslate);
    Areas uses;
    uses.Slot(1, &n);
    uses.Slot(2, &name);
    EXPECT_EQ(Send(1241, uses), 1) << "no asset was tracked";
    EXPECT_EQ(name.GetUTF8String(), "");
    Areas noIndex;
    EXPECT_EQ(Send(1241, noIndex), 1);

    UIDRef frame = TextFrame(1, "");
    // Starts at 7 so that the 0 reported for a plain text frame is seen to be written by the call.
    int16 passThrough = 7;
    Areas image;
    image.Slot(1, &frame);
    EXPECT_EQ(Send(587, image), 0) << "no answer slot: nothing done";
    image.Slot(2, &passThrough);
    EXPECT_EQ(Send(587, image), 0);
    EXPECT_EQ(passThrough, 0);
}

} // namespace
