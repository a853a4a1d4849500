// What the merge asks of a host document: the fonts in use gathered once each, placed links counted per
// output page (through the master pages too), a page item's rule tag and the pages whose page rule
// changes layers from a stand-in rules plug-in, and the page item that owns an item.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "TempFolder.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "merge/MergeLists.h"
#include "merge/pages/MergeHostQueries.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCallBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// Builds a real host document for each test and puts the merge's questions to it, comparing the
// answers with what the test laid out on its spreads. The fixture holds the document and its
// database, and empties the shared font list, journal and page pair tables on both sides of a
// test, because the queries add to those globals. Questions about rules leave the document and go
// to a plug-in. FakeRules stands in for it under this ID for as long as the object lives, so a
// test can ask first without a plug-in and then with one.
constexpr PMIID kRulesPluginIID{0xE6306};

class MergeHostQueries : public InProgramLumivare {
protected:
    // The host has to be running before a document can be made, and the database is read from the
    // document, so a failed creation stops here at the assertion.
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Template", PMString::kNoTranslate);
        settings.pages = 3;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        ClearMergeProblemLists();
        ResetMergeTables(noErr);
    }
    // The lists and tables are globals that outlive the fixture; entries left here would be
    // counted by the next test.
    void TearDown() override {
        ClearMergeProblemLists();
        ResetMergeTables(noErr);
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // The index is zero-based: in this document Spread(1) holds page 2.
    UID Spread(int32 index) const {
        return InterfacePtr<ISpreadList>(fDocument, UseDefaultIID())->GetNthSpreadUID(index);
    }
    // A frame on the spread (or master spread) holding the test picture; answers the placed item.
    UID Picture(UID spread, const PMRect& bounds) {
        // The picture becomes a child of a new spline frame. Callers get the UID of the picture,
        // not of the frame, and must climb to its parent when they want the frame. A failed
        // placement is recorded without ending the test, and the UID returned is then unset.
        const UID frame = host::AddPageItem(Ref(spread), kSplineItemBoss, bounds);
        UID placed;
        EXPECT_EQ(
            host::PlaceFileInFrame(Ref(frame), IDFile(FixturePath("host/placed/red-40x30.png")), 1, &placed),
            kSuccess);
        return placed;
    }
    // The counts come in the order the pairs were appended, which the tests make the page order.
    std::vector<int32> PlacedLinkCounts() const {
        std::vector<int32> counts;
        for (int32 i = 0; i < gMergeTables.pairCount; ++i)
            counts.push_back(GetRecordPagePair(i)->placedLinks);
        return counts;
    }
    // Besides gathering the names, this holds each entry to the form of a font entry: no text,
    // value 0 and flag 1. The seeded entry in the font test is written in that form too.
    std::vector<std::string> UsedFontNames() const {
        std::vector<std::string> names;
        for (const MergeIssue& font : gUsedFontList) {
            names.push_back(font.name.GetUTF8String());
            EXPECT_TRUE(font.text.empty());
            EXPECT_EQ(font.value, 0);
            EXPECT_EQ(font.flag, 1);
        }
        return names;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(MergeHostQueries, UsedFontsAreAddedOnceEachFacesFirstThenMissingOnesAndJournalled) {
    // Bold gets a file in the Fonts folder while Italic gets none, so one family has both a face
    // with a file and a face without. The contents are no font data; just the file's name matters.
    WriteWholeFile(fInstall.Make("Fonts") + "/TestFace-Bold.ttf", "not read");
    // The font list hangs on the document's workspace, not on the document itself.
    InterfacePtr<IDocFontList> fonts(static_cast<IDocFontList*>(
        fDataBase->Instantiate(fDocument->GetDocWorkSpace().GetUID(), IID_IDOCFONTLIST)));
    ASSERT_NE(fonts, nullptr);
    // Both passes ask for the same family name. The first can add the family, and the second then
    // adds its style to that one.
    for (const char* style : {"Italic", "Bold"})
        InterfacePtr<IFontFamily>(
            fonts->QueryFamily(fonts->GetFamilyUID(PMString("Test Face"), IDocFontList::kAddIfMissing)))
            ->AddStyle(PMString(style));
    // A name the list holds already, from an earlier chunk.
    gUsedFontList.push_back(MergeIssue{PMString("Test Face Italic"), PMString(""), 0, 1});

    ASSERT_EQ(CollectUsedFonts(fDocument), 1);
    std::vector<std::string> names = UsedFontNames();
    // The seeded name and Bold must be there. The document may bring further fonts of its own, so
    // the size is a lower bound and not an exact number.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[0], "Test Face Italic");
    EXPECT_EQ(std::count(names.begin(), names.end(), "Test Face Italic"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Test Face Bold"), 1);
    // The seeded name went in by a direct push, without a journal entry, so the journal is one
    // shorter than the list.
    const size_t added = names.size() - 1;
    ASSERT_EQ(gMergeProblemJournal.Count(), static_cast<int32>(added));
    for (int32 i = 0; i < gMergeProblemJournal.Count(); ++i) {
        EXPECT_EQ(gMergeProblemJournal.At(i)->kind, kJournalUsedFont);
        // Journal entries name positions in the font list. The seeded name holds position 0, so
        // journal entry 0 points at 1, entry 1 at 2, and so on.
        EXPECT_EQ(gMergeProblemJournal.At(i)->index, i + 1);
    }
    // The next chunk finds every name held already.
    ASSERT_EQ(CollectUsedFonts(fDocument), 1);
    // A repeated collection must change neither the list nor the journal; otherwise a merge run in
    // chunks would report a font once per chunk.
    EXPECT_EQ(UsedFontNames(), names);
    EXPECT_EQ(gMergeProblemJournal.Count(), static_cast<int32>(added));
}

TEST_F(MergeHostQueries, PlacedLinksCountOnTheirPageAndAMastersOnEveryPageUsingIt) {
    const UID master = host::FindMasterSpread(fDocument, PMString("A-Master"));
    // The invalid UID in place of a master gives this spread's page no master, which sets it apart
    // from pages 1 to 3.
    const UID pageFour =
        InterfacePtr<ISpread>(fDataBase, host::AddSpread(fDocument, 1, kInvalidUID), UseDefaultIID())
            ->GetNthPageUID(0);
    ASSERT_TRUE(pageFour.IsValid()) << "a fourth page without a master";
    // The expected counts follow from these five pictures. The master's gives 1 to each of pages 1
    // to 3, and the two on Spread(1) raise page 2 to 3. The pasteboard picture belongs to no page,
    // and the one on page 4 has no pair to be counted in, which leaves 1, 3, 1.
    Picture(master, PMRect{10, 10, 60, 60});
    Picture(Spread(1), PMRect{10, 10, 60, 60});
    Picture(Spread(1), PMRect{100, 100, 160, 160});
    Picture(Spread(0), PMRect{-300, 0, -200, 100}); // on the pasteboard: no page
    Picture(Spread(3), PMRect{10, 10, 60, 60});     // page 4 has no pair yet

    // Pairs take zero-based page indexes, so 0 to 2 stand for pages 1 to 3.
    for (int32 page = 0; page < 3; ++page)
        ASSERT_EQ(AppendRecordPagePair(page, 0, noErr), noErr);
    CountPlacedLinksPerPage(fDocument);
    EXPECT_EQ(PlacedLinkCounts(), (std::vector<int32>{1, 3, 1}));

    // With a fourth pair the picture on page 4 has somewhere to be counted. The older counts go
    // back to zero first, so the second result can be read by itself.
    ASSERT_EQ(AppendRecordPagePair(3, 0, noErr), noErr);
    for (int32 i = 0; i < 4; ++i)
        GetRecordPagePair(i)->placedLinks = 0;
    CountPlacedLinksPerPage(fDocument);
    // Page 4 reaches 1 through its own picture. A 2 here would mean that the master's picture was
    // counted on a page that does not use the master.
    EXPECT_EQ(PlacedLinkCounts(), (std::vector<int32>{1, 3, 1, 1})) << "page 4 shows no master";
}

// A rules plug-in whose frame rule tags and page rule tags are the ones the test sets.
class FakeRules {
public:
    // The handler keeps a pointer to this object. The module is the last member, so it is
    // registered after both maps exist and removed before they are destroyed.
    FakeRules() : fModule(kRulesPluginIID, [this](ModuleCallBlock* block) { Handle(block); }) {}
    // Keyed by the bare UID value of the tagged page item; an item without an entry is answered as
    // having no tag.
    std::map<uint32, objectRuleSlugRec> items;
    // Keyed by one-based page number, with the action types of that page's rule as the value.
    std::map<int32, std::vector<int32>> pages;

private:
    void Handle(ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        // The list for the action types travels in slot 1 of the data block. A call may come
        // without a data block, so the pointer can be null.
        auto* types = data ? static_cast<RuleActionTypeList*>(GetModuleSlot(data->slots, 1)) : nullptr;
        // Set before the selectors are looked at, so a selector this fake does not know is
        // answered as not processed.
        block->status = kRulesNotProcessed;
        if (block->selector == kRulesSelGetFrameTag) {
            const auto found = items.find(args->item.GetUID().Get());
            block->status = found == items.end() ? kRulesNoFrameTag : 0;
            // The whole record is copied into the caller's buffer, and just when a tag exists;
            // without one the buffer stays as it was.
            if (found != items.end())
                std::memcpy(args->ruleTag, &found->second, sizeof found->second);
        } else if (block->selector == kRulesSelGetPageTag) {
            const auto found = pages.find(args->pageNumber);
            block->status = found == pages.end() ? kRulesNoPageTag : 0;
            if (found != pages.end() && types)
                *types = found->second;
        }
    }
    ScopedFakeModule<0> fModule;
};

TEST_F(MergeHostQueries, ARuleTagGivesItsNamesHeldToTheirFieldsAndTheItemsPage) {
    const UID item = host::AddPageItem(Ref(Spread(1)), kSplineItemBoss, PMRect{10, 10, 60, 60});
    const UID untagged = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{10, 10, 60, 60});
    // The outputs start with values that no correct answer gives, so an output left unwritten can
    // be told from one that was filled.
    PStr ruleSet("stale");
    PStr rule("stale");
    PStr criteria("stale");
    PStr pageName("stale");
    int32 pageNumber = -7;
    EXPECT_EQ(GetItemRuleTagInfo(Ref(item), ruleSet, rule, criteria, pageName, &pageNumber),
              kRulesNotProcessed)
        << "no rules plug-in";

    // Made after the first query on purpose: that query had to find no plug-in registered.
    FakeRules rules;
    objectRuleSlugRec tag;
    // Zeroed fields read as Pascal strings of length 0, so just the fields set below carry text.
    std::memset(&tag, 0, sizeof tag);
    tag.version = 2;
    // The 9 bytes are the length byte and the 8 characters of the name. The 7 for the criteria
    // name below are counted the same way.
    std::memcpy(tag.ruleName, PStr("Box rule"), 9);
    // A sequence field whose length claims more than its 65 bytes hold.
    std::memset(tag.keyText, 'k', sizeof tag.keyText);
    // The field has room for a length byte and 64 characters. A reader that believed the 200 would
    // run on into the fields behind it; the expected result is the 64 characters that fit.
    tag.keyText[0] = 200;
    std::memcpy(tag.criteriaName, PStr("By key"), 7);
    rules.items[item.Get()] = tag;

    EXPECT_EQ(GetItemRuleTagInfo(Ref(untagged), ruleSet, rule, criteria, pageName, &pageNumber),
              kRulesNoFrameTag);
    EXPECT_EQ(pageNumber, -7) << "nothing given on failure";
    ASSERT_EQ(GetItemRuleTagInfo(Ref(item), ruleSet, rule, criteria, pageName, &pageNumber), 0);
    // The names shift between record and outputs: the tag's ruleName comes out as the rule set,
    // and its keyText as the rule.
    EXPECT_EQ(ruleSet.Text(), "Box rule");
    EXPECT_EQ(rule.Text(), std::string(64, 'k'));
    EXPECT_EQ(criteria.Text(), "By key");
    EXPECT_EQ(pageName.Text(), "2");
    EXPECT_EQ(pageNumber, 2);
    // Each output may be null, so a caller can ask merely whether the item has a tag.
    EXPECT_EQ(GetItemRuleTagInfo(Ref(item), nullptr, nullptr, nullptr, nullptr, nullptr), 0);

    // The frame ends at -200, clear of the page. Its tag is still found and the call succeeds, but
    // the page number is 0 and the page name empty.
    const UID pasteboard = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{-300, 0, -200, 100});
    rules.items[pasteboard.Get()] = tag;
    ASSERT_EQ(GetItemRuleTagInfo(Ref(pasteboard), ruleSet, rule, criteria, pageName, &pageNumber), 0);
    EXPECT_EQ(pageNumber, 0);
    EXPECT_EQ(pageName.Text(), "");
}

TEST_F(MergeHostQueries, LayerRulePagesAreThoseWhosePageRuleShowsOrHidesLayers) {
    EXPECT_EQ(CountLayerRulePages(fDocument), 0) << "no rules plug-in";
    FakeRules rules;
    EXPECT_EQ(CountLayerRulePages(fDocument), 0) << "no page tags";
    // Page 1 counts through its single type. Page 2 counts once although its rule lists three
    // types, page 3 has none that changes layers, and page 4 does not exist in a document of three
    // pages. That makes 2.
    rules.pages[1] = {25};
    rules.pages[2] = {23, 24, 29};
    rules.pages[3] = {1, 28};
    rules.pages[4] = {26}; // beyond the document's pages
    EXPECT_EQ(CountLayerRulePages(fDocument), 2);
    // The plug-in and its tags are still there, so the 0 comes from the null document alone.
    EXPECT_EQ(CountLayerRulePages(nullptr), 0);
}

TEST_F(MergeHostQueries, TheOwningPageItemOfFramesColumnsGroupMembersAndPlacedGraphics) {
    const UID textFrame = host::AddTextFrame(Ref(Spread(0)), PMRect{10, 10, 200, 200});
    // A text frame's content is a multi-column item, and the columns are that item's children, so
    // the owner of a column lies two steps up.
    const UID multiColumn =
        InterfacePtr<IGraphicFrameData>(fDataBase, textFrame, UseDefaultIID())->GetTextContentUID();
    const UID column = InterfacePtr<IHierarchy>(fDataBase, multiColumn, UseDefaultIID())->GetChildUID(0);
    const UID a = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{300, 10, 340, 40});
    const UID b = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{350, 10, 390, 40});
    UIDList members(fDataBase);
    members.Append(a);
    members.Append(b);
    InterfacePtr<ICommand> grouping(CmdUtils::CreateCommand(kGroupCmdBoss));
    grouping->SetItemList(members);
    ASSERT_EQ(CmdUtils::ProcessCommand(grouping.get()), kSuccess);
    // After the command has run, its item list holds the new group in place of the members that
    // were passed in.
    const UID group = grouping->GetItemList().At(0);
    const UID placed = Picture(Spread(0), PMRect{10, 300, 100, 400});
    const UID pictureFrame = InterfacePtr<IHierarchy>(fDataBase, placed, UseDefaultIID())->GetParentUID();
    const UID spreadLayer = InterfacePtr<IHierarchy>(fDataBase, a, UseDefaultIID())->GetParentUID();

    struct Case {
        const char* what;
        UIDRef item;
        UIDRef owner;
    };
    // Columns, multi-column items and placed graphics climb to the frame around them. A group
    // member answers with itself and not with its group. A UID that names nothing and an empty
    // reference come back as they were given.
    const Case cases[] = {
        {"a frame", Ref(textFrame), Ref(textFrame)},
        {"a text column", Ref(column), Ref(textFrame)},
        {"a multi-column item", Ref(multiColumn), Ref(textFrame)},
        {"a group", Ref(group), Ref(group)},
        {"a group member", Ref(b), Ref(b)},
        {"a placed graphic", Ref(placed), Ref(pictureFrame)},
        {"a spread layer", Ref(spreadLayer), Ref(spreadLayer)},
        {"a UID that is none", Ref(UID(999999)), Ref(UID(999999))},
        {"no reference", UIDRef(), UIDRef()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ResolveOwningPageItem(c.item), c.owner);
    }
}
} // namespace
