// The chart-tag sort pass and its helpers: the effort code and page list read from a document name,
// the report kind and the sorted list that keep the pass from running, and counting (and removing) the
// frames of one chart tag.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TextBuilding.h"
#include "UIScript.h"

#include "HostDocuments.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/output/ChartTagPass.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/ChartSort.h"

#include <cstring>
#include <string>

namespace {
using namespace text_building;

class ChartTagPass : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        ClearChartTagNames();
        std::memset(&gChartTagDialogFields, 0, sizeof gChartTagDialogFields);
        // The report kind is a global preference that the tests change, so its value is kept here
        // and put back in TearDown.
        fSavedKind = gMergePrefs.reportKind;
    }
    void TearDown() override {
        gMergePrefs.reportKind = fSavedKind;
        ClearChartTagNames();
        InProgramLumivare::TearDown();
    }
    // Makes a page item whose slug holds a chart-tag record with the given name and zeros
    // elsewhere. The name may be empty, but must not exceed 255 characters, since its length is
    // stored in one byte.
    UIDRef TaggedFrame(const std::string& tag, PMReal left) {
        const UIDRef frame(fDataBase, host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)),
                                                        kSplineItemBoss, PMRect{left, 10, left + 50, 60}));
        scrivelTagRec record{};
        record.tagName[0] = static_cast<uint8>(tag.size());
        std::memcpy(record.tagName + 1, tag.data(), tag.size());
        Ptr data = TLWNewPtr(kChartTagRecordSize);
        std::memcpy(data, &record, kChartTagRecordSize);
        EXPECT_EQ(WriteSlugRecord(frame, kSlugOnPageItem, kSlugChartTag, data, kChartTagRecordSize, 0), 1);
        return frame;
    }
    // The document name is a well-formed one, and the status the pass writes is dropped; tests
    // look at the return value and the global lists.
    int16 Pass(uint8 enabled, uint8 unattended) {
        int16 status = 0;
        return RunChartTagSortPass(fDocument, PStr("1234P7G1.indd"), enabled, unattended, &status);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    int16 fSavedKind = 0;
};

// The effort code is what stands before the P, and the page list what follows the G, with
// underscores turned into commas: "1234P7G3_10.indd" gives "1234" and "3,10", and the 7 goes into
// neither. Blanks are dropped, letter case does not matter, and leading zeros go, so "02" becomes
// "2" and "0_0" leaves just the comma. The longest names fill a string of 255 characters.
TEST_F(ChartTagPass, TheDocumentNameGivesEffortCodeAndPageList) {
    struct Case {
        std::string name, effortCode, pageList;
    };
    const Case cases[] = {
        {"1234P7G3_10.indd", "1234", "3,10"},
        {"A B-P1G2", "AB", ""},
        {"X P G1_02", "X", "1,2"},
        {"pg0_0", "", ","},
        {"", "", ""},
        {std::string(255, 'a'), std::string(255, 'a'), ""},
        {"PG" + std::string(253, '7'), "", std::string(253, '7')},
        {std::string("Z\xFF\x01P G\x80", 7), "Z\xFF\x01", "\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Str255 effortCode = {0}, pageList = {0};
        ParseChartTagDocumentName(PStr(c.name), effortCode, pageList);
        EXPECT_EQ(FromPString(effortCode), c.effortCode);
        EXPECT_EQ(FromPString(pageList), c.pageList);
    }
}

// The pass returns 1 whether it sorts or not, so the frame list is what shows if it ran. The list
// has to be empty when the test starts, because a filled one keeps the pass from sorting.
TEST_F(ChartTagPass, OnlyReportKindThreeRunsAndASortedListIsNotSortedAgain) {
    TaggedFrame("", 10);
    gMergePrefs.reportKind = 2;
    EXPECT_EQ(Pass(1, 1), 1);
    EXPECT_TRUE(gChartSortLists.frames.empty());
    gMergePrefs.reportKind = 3;
    EXPECT_EQ(Pass(0, 1), 1);
    EXPECT_TRUE(gChartSortLists.frames.empty()) << "not enabled";
    EXPECT_EQ(Pass(1, 1), 1);
    EXPECT_EQ(gChartSortLists.frames.size(), 1u);
    // A second tagged frame would raise the count to 2 if the pass sorted again.
    TaggedFrame("", 200);
    EXPECT_EQ(Pass(1, 1), 1);
    EXPECT_EQ(gChartSortLists.frames.size(), 1u) << "the second pass finds the list filled";
}

TEST_F(ChartTagPass, AConfirmedPromptIsStoredAndAnUnattendedOneIsNot) {
    int16 status = 0;
    // Unattended, the prompt returns 1 without a dialog and leaves the settings empty, even though
    // the name could be read.
    EXPECT_EQ(PromptChartTagSettings(fDocument, PStr("77777P1G1"), 1, &status), 1);
    EXPECT_EQ(FromPString(gChartTagSettings.effortCode), "");
    host::UIScript::Reset();
    // Pressing OK stores what the name gave, "77777" and page "1". The document has that page, so
    // no second dialog is expected.
    host::UIScript::ExpectDialog(kLVTRPluginID, 285, {Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    EXPECT_EQ(PromptChartTagSettings(fDocument, PStr("77777P1G1"), 0, &status), 1);
    EXPECT_TRUE(host::UIScript::Failures().empty());
    EXPECT_EQ(FromPString(gChartTagSettings.effortCode), "77777");
    EXPECT_EQ(FromPString(gChartTagSettings.pageList), "1");
    EXPECT_EQ(status, 0);
    // The settings are global and outlive the call, so clearing them is tested as well.
    ClearChartTagNames();
    EXPECT_EQ(FromPString(gChartTagSettings.effortCode), "");
}

TEST_F(ChartTagPass, PagesTheDocumentLacksAreConfirmedOrTheDocumentsTaken) {
    int16 status = 0;
    // The page list "1,2" names a page the one-page document does not have: the warning offers "1".
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, 285, {Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    // The second dialog opens after the first was confirmed. Its choice is switched on before OK,
    // and the stored list is then the document's "1" in place of "1,2".
    host::UIScript::ExpectDialog(kLVTRPluginID, 286,
                                 {Act(host::DialogAction::kCheck, WidgetID{0x1B9E2D}, "on"),
                                  Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    EXPECT_EQ(PromptChartTagSettings(fDocument, PStr("77777P1G1_2"), 0, &status), 1);
    EXPECT_TRUE(host::UIScript::Failures().empty());
    EXPECT_EQ(FromPString(gChartTagSettings.pageList), "1");
    // Emptied so that the check at the end can tell that the cancelled prompt stored nothing.
    ClearChartTagNames();
    // A cancelled warning ends the prompt and stores nothing.
    host::UIScript::Reset();
    host::UIScript::ExpectDialog(kLVTRPluginID, 285, {Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    host::UIScript::ExpectDialog(kLVTRPluginID, 286,
                                 {Act(host::DialogAction::kPress, kCancelButton_WidgetID)});
    // Cancelling differs from success in both results: 0 is returned and the status becomes 1.
    EXPECT_EQ(PromptChartTagSettings(fDocument, PStr("77777P1G1_2"), 0, &status), 0);
    EXPECT_TRUE(host::UIScript::Failures().empty());
    EXPECT_EQ(status, 1);
    EXPECT_EQ(FromPString(gChartTagSettings.effortCode), "");
}

// The last argument asks for removal. That call still returns the 2 frames it found; afterwards
// their records are gone, a new count gives 0, and the frame tagged "Other" keeps its record. A
// null document counts as 0.
TEST_F(ChartTagPass, CountingFindsTheTagsFramesAndRemovesTheirRecordsWhenAsked) {
    const UIDRef first = TaggedFrame("Sales", 10);
    TaggedFrame("Sales", 100);
    const UIDRef other = TaggedFrame("Other", 200);
    const PMString sales("Sales", PMString::kNoTranslate);
    EXPECT_EQ(CountChartTaggedFrames(nullptr, sales, 0, 0, 0), 0);
    EXPECT_EQ(CountChartTaggedFrames(fDocument, sales, 0, 0, 0), 2);
    EXPECT_EQ(CountChartTaggedFrames(fDocument, sales, 0, 0, 1), 2);
    EXPECT_EQ(ReadSlugRecord(first, kSlugOnPageItem, kSlugChartTag, nullptr, nullptr, 0), 0);
    EXPECT_EQ(ReadSlugRecord(other, kSlugOnPageItem, kSlugChartTag, nullptr, nullptr, 0), 1);
    EXPECT_EQ(CountChartTaggedFrames(fDocument, sales, 0, 0, 0), 0);
}

} // namespace
