// The rule tag report: the rules plug-in's walk over frames and pages, the labels and statuses it
// lists, the process-wide list, and the 808-byte entries handed to the main plug-in.
#include "tags/RuleTagReport.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "tags/RuleTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr PMIID kValorinModuleIID{0x1B9B08};

std::string Text(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Unlike a plain copy, TLWCopyPStringMax is given the size of the field. The record is zeroed
// first so that the bytes after the name are defined.
objectRuleSlugRec Tag(const std::string& rule) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = 2;
    TLWCopyPStringMax(tag.ruleName, PStr(rule), sizeof tag.ruleName);
    return tag;
}

// A report entry with its Pascal strings turned into std::string, so that whole reports can be
// compared and printed. `second` is filled for page rows only.
struct Line {
    std::string rule;
    int32 type;
    std::string label;
    std::string status;
    UIDRef item;
    UIDRef second;
    bool operator==(const Line& o) const {
        return rule == o.rule && type == o.type && label == o.label && status == o.status && item == o.item &&
               second == o.second;
    }
};

// Found by gtest when a comparison fails. It leaves out the two item references, which operator==
// does compare, so two rows can print alike and still differ.
void PrintTo(const Line& line, std::ostream* out) {
    *out << line.rule << " " << line.type << " \"" << line.label << "\" " << line.status;
}

class RuleTagReport : public InProgramGavelin {
protected:
    void SetUp() override {
        StartWithGavelin();
        // The main plug-in names the current record definition "Default", the store's one set.
        fMain = std::make_unique<ScopedFakeModule<1>>(kValorinModuleIID, [](ModuleCallBlock* block) {
            // Any selector but the one for the current definition's name is answered with -1, as a
            // call that failed.
            block->status = -1;
            if (block->selector != kLumivareSelCurrentDefinitionName)
                return;
            auto* result = static_cast<ModuleResultRecord*>(block->args);
            TLWCopyPStringMax(result->text, PStr("Default"), sizeof result->text);
            block->status = 0;
        });
        // The store has to be there before GiveRules can fill its first set. "Box" and "Page" are
        // the only rules, so a tag with another name counts as undefined.
        ASSERT_NE(gRuleSetStore, nullptr);
        GiveRules({"Box", "Page"});
        host::NewDocumentSettings settings;
        settings.pages = 2;
        settings.masterName = PMString("A-Parent", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        ClearRuleTagReport();
        fMain.reset();
        InProgramGavelin::TearDown();
    }

    // Replaces all rules of the first set: the old ones are freed, then a cleared handle takes one
    // default rule for each name. The name field is wiped before the copy so that nothing of a
    // longer default name remains behind the new one.
    static void GiveRules(const std::vector<std::string>& names) {
        RuleSet& set = gRuleSetStore->sets[0];
        FreeRuleSet(&set);
        set.rules = TLWNewHandleClear(static_cast<int32>(sizeof(RuleEntry) * names.size()));
        for (size_t r = 0; r < names.size(); ++r) {
            RuleEntry& rule = RuleEntriesOf(set)[r];
            ASSERT_EQ(CreateDefaultRule(&rule), 0);
            std::memset(rule.name, 0, sizeof rule.name);
            TLWCopyPStringMax(rule.name, PStr(names[r]), sizeof rule.name);
        }
    }

    UIDRef Spread(int32 index) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, spreads->GetNthSpreadUID(index));
    }
    UIDRef Frame(const UIDRef& parent, const PMRect& bounds, UID layer = kInvalidUID) {
        return UIDRef(fDataBase, host::AddPageItem(parent, kSplineItemBoss, bounds, layer));
    }
    // Hands the frame back so that making and tagging fit in one expression.
    UIDRef Tagged(const UIDRef& frame, const std::string& rule) {
        const objectRuleSlugRec tag = Tag(rule);
        EXPECT_EQ(WriteFrameRuleTag(frame, &tag), 0);
        return frame;
    }

    // Without a status pointer the build must succeed. A test that expects a failure passes one
    // and checks the value itself.
    std::vector<Line> Report(int16* status = nullptr) {
        RuleTagReportList list;
        const int16 result = BuildRuleTagReport(fDocument, &list);
        if (status)
            *status = result;
        else
            EXPECT_EQ(result, 0);
        std::vector<Line> lines;
        for (const RuleTagReportEntry& e : list.entries)
            lines.push_back(
                {Text(e.ruleName), e.ruleType, Text(e.pageLabel), Text(e.statusText), e.item, e.second});
        return lines;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    std::unique_ptr<ScopedFakeModule<1>> fMain;
};

TEST_F(RuleTagReport, ListsFramesWhereTheyLieThenPagesAndLeavesOutWhatIsNotShown) {
    // The frames are made in another order than they are expected below: this one comes before the
    // anchored frame here and after it in the report.
    const UIDRef onPage2 = Tagged(Frame(Spread(1), {36, 36, 136, 136}), "Box");
    const UIDRef master(fDataBase,
                        host::FindMasterSpread(fDocument, PMString("A-Parent", PMString::kNoTranslate)));
    // "Gone" is not among the rules given to the set, so this frame is still listed, but with
    // "Rule not defined". Its label is the name of the parent, as there is no page number.
    const UIDRef onParent = Tagged(Frame(master, {36, 36, 136, 136}), "Gone");
    // Ends at -300, left of the page, so it is on no page and must not be listed.
    Tagged(Frame(Spread(0), {-400, 36, -300, 136}), "Box"); // the pasteboard
    const UID hidden = host::AddLayer(fDocument, PMString("Hidden", PMString::kNoTranslate));
    Tagged(Frame(Spread(0), {36, 36, 136, 136}, hidden), "Box");
    InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
    InterfacePtr<IDocumentLayer> hiddenLayer(layers->QueryLayer(layers->GetLayerIndex(hidden)));
    // The layer is hidden only after its frame was made and tagged. The frame's place on page 1
    // would otherwise have it listed.
    hiddenLayer->SetVisible(kFalse);

    // A story threaded from page 1 to page 2, with a frame anchored in the part page 2 shows: the walk
    // meets the story from both frames and their columns.
    const WideString text = WideString::FromUTF8("One\rTwo\rThree\rFour\rFive\rSix");
    const UID story = host::NewStory(fDocument, text);
    const UID first = host::AddTextFrame(Spread(0), PMRect{300, 36, 500, 71}, kInvalidUID, story);
    const UID second = host::AddTextFrame(Spread(1), PMRect{300, 36, 500, 436});
    ASSERT_EQ(host::ThreadTextFrames(UIDRef(fDataBase, first), second), kSuccess);
    InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
    const UIDRef anchored(fDataBase, host::AnchorNewFrame(model.get(), 20, {0, 0, 10, 10}));
    ASSERT_TRUE(anchored.GetUID().IsValid());
    // The walk can reach this frame from either end of the thread, yet the report must list it
    // just once, under page 2.
    Tagged(anchored, "Box");

    ASSERT_EQ(WritePageRuleTag(fDocument, 1,
                               [] {
                                   // Static, so that the pointer is still good after the lambda
                                   // has returned.
                                   static const objectRuleSlugRec tag = Tag("Page");
                                   return &tag;
                               }()),
              0);

    InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
    const UIDRef page1(fDataBase, pages->GetNthPageUID(0));
    // Frame rows name the frame and leave `second` empty. The page row names the spread as its
    // item and the page as `second`, and comes last although page 1 comes before page 2.
    const std::vector<Line> expected{
        {"Box", kBoxRuleType, "2", "OK", anchored, UIDRef()},
        {"Box", kBoxRuleType, "2", "OK", onPage2, UIDRef()},
        {"Gone", kBoxRuleType, "A-Parent", "Rule not defined", onParent, UIDRef()},
        {"Page", kPageRuleType, "1", "OK", Spread(0), page1},
    };
    EXPECT_EQ(Report(), expected);
    // The entries were copied into the caller's list, so the process-wide one does not keep them.
    EXPECT_EQ(CountRuleTagReport(), 0) << "the list is freed";
}

TEST_F(RuleTagReport, EntriesAreLaidOutByteForByte) {
    const UIDRef frame = Tagged(Frame(Spread(1), {36, 36, 136, 136}), "Box");
    RuleTagReportList list;
    ASSERT_EQ(BuildRuleTagReport(fDocument, &list), 0);
    ASSERT_EQ(list.entries.size(), 1u);
    // Name at 0, type at 256, label at 260, status text at 516, the two references at 776 and 792.
    // The label's 256 bytes lead to 516; the status text's end at 772, and the 4 bytes up to 776
    // must be zero.
    std::vector<uint8> expected(808, 0);
    const auto put = [&](size_t at, const std::string& text) {
        expected[at] = static_cast<uint8>(text.size());
        std::memcpy(&expected[at + 1], text.data(), text.size());
    };
    put(0, "Box");
    const int32 type = 2;
    std::memcpy(&expected[256], &type, 4);
    put(260, "2");
    put(516, "OK");
    UIDRef item;
    // Zeroed as raw memory before it is assigned, so that bytes between the members have a known
    // value in the comparison.
    std::memset(static_cast<void*>(&item), 0, sizeof item);
    item = frame;
    std::memcpy(&expected[776], &item, 16);
    UIDRef none;
    // An empty reference is expected to be 16 zero bytes in the entry.
    std::memset(static_cast<void*>(&none), 0, sizeof none);
    std::memcpy(&expected[792], &none, 16);
    const auto* bytes = reinterpret_cast<const uint8*>(&list.entries[0]);
    EXPECT_EQ(std::vector<uint8>(bytes, bytes + 808), expected);
}

TEST_F(RuleTagReport, StatusesWithoutDocumentSetOrMemory) {
    RuleTagReportList list;
    EXPECT_EQ(BuildRuleTagReport(nullptr, &list), -1019);
    EXPECT_EQ(Report(), std::vector<Line>()) << "no tags: empty and 0";
    const UIDRef frame = Tagged(Frame(Spread(0), {36, 36, 136, 136}), "Box");

    // The node is the walk's last block: when it cannot be had the report says so and lists nothing.
    const int32 before = host::MemoryServiceControl::AllocationsAsked();
    ASSERT_EQ(Report().size(), 1u);
    const int32 asked = host::MemoryServiceControl::AllocationsAsked() - before;
    host::MemoryServiceControl::FailNthAllocation(asked);
    int16 status = 0;
    EXPECT_EQ(Report(&status), std::vector<Line>());
    EXPECT_EQ(status, -108);
    // Turns the failure off again, as the report below has to succeed.
    host::MemoryServiceControl::FailNthAllocation(0);

    // The tag itself is still found. Only the status text changes, because without a current
    // definition there is no set in which to look up the rule.
    fMain.reset(); // no current record definition: its set is missing
    EXPECT_EQ(Report(), (std::vector<Line>{{"Box", 2, "1", "Rule set not defined", frame, UIDRef()}}));
}

TEST_F(RuleTagReport, TheListSeeksBothWaysAndRemovesNodes) {
    // Three nodes with a label of 35 characters, 4 more than are kept. The -1014 is turned into
    // its text when an entry is fetched.
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(AppendRuleTagReportNode(PStr(name), 2, PStr("12345678901234567890123456789012345"), -1014,
                                          UIDRef(), UIDRef()),
                  0);
    EXPECT_EQ(CountRuleTagReport(), 3);
    Str255 name, label, status;
    int32 type = 0;
    // Positions start at 0. Asking for the last, then the first, moves the list's position forward
    // and back again; outputs that are not wanted may be null.
    EXPECT_EQ(GetRuleTagReportEntry(2, name, &type, label, status, nullptr, nullptr), 1);
    EXPECT_EQ(Text(name), "c");
    EXPECT_EQ(Text(label), "1234567890123456789012345678901") << "labels are cut to 31";
    EXPECT_EQ(Text(status), "Rule not defined");
    EXPECT_EQ(GetRuleTagReportEntry(0, name, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Text(name), "a");
    // 3 is the count and so one past the last position. The name still holds "a" from the call
    // before, which shows that a failed fetch clears it.
    EXPECT_EQ(GetRuleTagReportEntry(3, name, &type, label, status, nullptr, nullptr), 0);
    EXPECT_EQ(name[0] + label[0] + status[0], 0) << "outputs cleared";
    // Takes out "b" from the middle, so "c" moves from position 2 to 1.
    EXPECT_EQ(RemoveRuleTagReportEntry(1), 1);
    EXPECT_EQ(RemoveRuleTagReportEntry(5), 0);
    EXPECT_EQ(GetRuleTagReportEntry(1, name, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(Text(name), "c");
    ClearRuleTagReport();
    EXPECT_EQ(SeekRuleTagReport(0), 0);
}

// The zeroed arguments name no document, while a list is supplied, so the document is the one
// thing lacking. The block starts as kModuleNotProcessed; the -1019 therefore shows that the
// selector was handled and the builder's status came back.
TEST_F(RuleTagReport, TheSelectorAnswersForAMissingDocument) {
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    RuleTagReportList list;
    args.reportList = &list;
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, kRulesSelGetTagReport, &args, nullptr);
    DispatchModuleCall(&block);
    EXPECT_EQ(block.status, -1019);
}
} // namespace
