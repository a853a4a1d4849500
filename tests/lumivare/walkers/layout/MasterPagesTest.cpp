// Master pages in page building: the master link table and its based-on pass, whether a master page
// shows anywhere, the page-rule tests over a fake rules plug-in, overriding master items onto the
// template's pages, the linked copy-fit frames over a fake copy-fit plug-in, and re-applying a master to
// the pages whose rule asks for it.
#include "DocumentStates.h"
#include "FakeCopyFit.h"
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "RefuseFirstCommand.h"
#include "TextBuilding.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommandProcessor.h"
#include "IDocumentLayer.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMasterItemOption.h"
#include "IMasterItemOverride.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IPage.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "data/access/MergeState.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/layout/LVTRMasterPages.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;
// The fake plug-in answers under this ID, so it has to be the one the rules client looks up;
// otherwise its calls would not reach the fake.
constexpr PMIID kRulesPluginIID{0xE6306};

// Gives the stored form of a link with this key. The key is written with its length in the first
// byte, so "3" becomes the byte 1 followed by '3'. The rest of the record is zeroed, which lets
// tests compare two results byte by byte. The length must fit in one byte and the text in the key
// field, as nothing here checks it.
std::string LinkBlob(const std::string& key) {
    dbLinkRec record{};
    record.key[0] = static_cast<uint8>(key.size());
    std::memcpy(record.key + 1, key.data(), key.size());
    Ptr blob = nullptr;
    EXPECT_EQ(EncodeLinkTag(&record, &blob, 0), 0);
    // The encoder returns no length, so it is taken from the allocated block before that is
    // disposed of.
    std::string bytes(blob, TLWGetPtrSize(blob));
    TLWDisposePtr(blob);
    return bytes;
}

// A rules plug-in that knows page rule tags only: each tagged page (by number, from 1) with its
// rule's action types.
class FakePageRules {
public:
    // The handler captures `this`, so the fake has to stay where it was built for as long as the
    // module is registered.
    FakePageRules() : fModule(kRulesPluginIID, [this](ModuleCallBlock* block) { Handle(block); }) {}
    std::map<int32, std::vector<int32>> pages;

private:
    void Handle(ModuleCallBlock* block) {
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        // Any request other than the page tag query keeps this status, so callers see those as not
        // handled.
        block->status = kRulesNotProcessed;
        if (block->selector != kRulesSelGetPageTag)
            return;
        const auto found = pages.find(args->pageNumber);
        // A page missing from the map has no tag, while a page with an empty list has a tag
        // without actions. The tests use both.
        block->status = found == pages.end() ? kRulesNoPageTag : 0;
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        // The caller may come without a data block or without this slot. It then gets the status
        // alone, and the action types are not written.
        auto* types = data ? static_cast<RuleActionTypeList*>(GetModuleSlot(data->slots, 1)) : nullptr;
        if (found != pages.end() && types)
            *types = found->second;
    }
    // Declared after `pages` and so destroyed before it: the module is gone before the map its
    // handler reads.
    ScopedFakeModule<0> fModule;
};

// Builds a three-page template with its A-Master and adds helpers that place frames, store slug
// records on them and list the overrides. The tests change global state, namely the merge type,
// the master link table and the last status, so SetUp saves the merge type and TearDown puts all
// of it in order. Page indexes count from 0 in the helpers, while FakePageRules counts pages from
// 1.
class MasterPages : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        // Saved before the document is made, so TearDown restores the right value even when the
        // assertion below ends SetUp early.
        fMergeType = gMergePrefs.mergeType;
        // Overriding master items depends on the merge type, and this is one that performs it;
        // tests that need another type set it themselves.
        gMergePrefs.mergeType = kMergeBuildDocument;
        host::NewDocumentSettings settings;
        settings.name = PMString("Template", PMString::kNoTranslate);
        settings.pages = 3;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fMasterA = host::FindMasterSpread(fDocument, PMString("A-Master"));
    }
    void TearDown() override {
        ClearMasterLinkTable();
        // Released before the base class tears down, since this reference points into the test's
        // document.
        fLayer.reset();
        gMergePrefs.mergeType = fMergeType;
        LastStatus = noErr;
        InProgramLumivare::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID Page(int32 index) const {
        return InterfacePtr<IPageList>(fDocument, UseDefaultIID())->GetNthPageUID(index);
    }
    UID PageOf(UID spread, int32 index) const {
        return InterfacePtr<ISpread>(fDataBase, spread, UseDefaultIID())->GetNthPageUID(index);
    }
    UID MasterOf(UID page) const {
        return InterfacePtr<IPage>(fDataBase, page, UseDefaultIID())->GetMasterSpreadUID();
    }
    PMRect PageBounds(UID page) const {
        return InterfacePtr<IGeometry>(fDataBase, page, UseDefaultIID())->GetSpreadBounds();
    }
    // A frame on the page, `top` below its corner.
    UID FrameOn(UID spread, UID page, PMReal top) {
        // Offsets start from the page's own corner in the spread, so this also works for the
        // second page of a master. With `top` 100 the frame covers 100 to 150 below the page's
        // upper edge.
        const PMRect bounds = PageBounds(page);
        return host::AddPageItem(
            Ref(spread), kSplineItemBoss,
            PMRect{bounds.left + 10, bounds.top + top, bounds.left + 60, bounds.top + top + 50});
    }
    void Store(UID item, uint32 type, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        // Success is 1 here, whereas the link encoder and the table builder report it as 0.
        ASSERT_EQ(
            WriteSlugRecord(Ref(item), kSlugOnPageItem, type, data, static_cast<uint32>(bytes.size()), 0), 1);
    }
    std::string Read(UID item, uint32 type) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadSlugRecord(Ref(item), kSlugOnPageItem, type, &data, &size, 0) || !data)
            return std::string();
        std::string bytes(data, size);
        TLWDisposePtr(data);
        return bytes;
    }
    UID LinkedFrameOn(UID spread, UID page, PMReal top) {
        const UID frame = FrameOn(spread, page, top);
        Store(frame, kSlugFrameLink, LinkBlob("3"));
        return frame;
    }
    IDocumentLayer* Layer1() {
        InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
        // The fixture holds the reference, so the raw pointer returned stays valid until the next
        // call or TearDown.
        fLayer.reset(layers->QueryLayer(1));
        return fLayer.get();
    }
    // The local items of the page that override a master item, with the master item each came from.
    std::vector<std::pair<UID, UID>> OverridesOn(UID page) {
        std::vector<std::pair<UID, UID>> found;
        InterfacePtr<IPage> data(fDataBase, page, UseDefaultIID());
        // The page only leads to its spread, and all layers of that spread are searched without
        // comparing positions. The result belongs to one page just because each page of this
        // document sits on a spread of its own.
        InterfacePtr<IHierarchy> spread(fDataBase, data->GetSpreadUID(), UseDefaultIID());
        for (int32 i = 0; i < spread->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> layer(spread->QueryChild(i));
            for (int32 c = 0; c < layer->GetChildCount(); ++c) {
                InterfacePtr<IMasterItemOverride> mark(fDataBase, layer->GetChildUID(c), UseDefaultIID());
                // An item without this interface, or with no valid master item behind it, is an
                // ordinary local item and is skipped.
                if (mark && mark->GetMasterItemUID().IsValid())
                    found.emplace_back(layer->GetChildUID(c), mark->GetMasterItemUID());
            }
        }
        return found;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fMasterA;
    InterfacePtr<IDocumentLayer> fLayer;
    int32 fMergeType = 0;
};

TEST_F(MasterPages, TheTableFlagsMastersWithLinksOrControlBoxesAndThoseBasedOnThem) {
    const UID linked = host::AddMasterSpread(fDocument, PMString("B-Linked"), 2);
    LinkedFrameOn(linked, PageOf(linked, 1), 100); // on its second page only
    // Has no link of its own, so its flag must come from the master it is based on.
    const UID derived = host::AddMasterSpread(fDocument, PMString("C-Derived"), 1, linked);
    const UID boxed = host::AddMasterSpread(fDocument, PMString("D-Boxed"), 1);
    // The length is given because the text contains zero bytes. The four bytes are the record of a
    // control box of kind 2, enough to flag a master without a frame link.
    Store(FrameOn(boxed, PageOf(boxed, 0), 10), kSlugControlBox, std::string("\x02\0\0\0", 4));
    const UID pasteboard = host::AddMasterSpread(fDocument, PMString("E-Pasteboard"), 1);
    // Lies from -300 to -250, left of the page. A link out there does not flag the master, as the
    // expected 0 for E shows.
    const UID beside = host::AddPageItem(Ref(pasteboard), kSplineItemBoss, PMRect{-300, 0, -250, 50});
    Store(beside, kSlugFrameLink, LinkBlob("1"));
    // F is based on G, which comes after it in the list.
    const UID early = host::AddMasterSpread(fDocument, PMString("F-Early"), 1);
    const UID late = host::AddMasterSpread(fDocument, PMString("G-Late"), 1);
    // When the table reaches F, the links of G have not been looked at yet. A single pass from
    // front to back would leave F at 0, so the based-on step has to come after all masters are
    // scanned.
    LinkedFrameOn(late, PageOf(late, 0), 10);
    InterfacePtr<IMasterSpread>(fDataBase, early, UseDefaultIID())->SetBasedOn(late);

    EXPECT_EQ(BuildMasterLinkTable(fDocument), 0);
    int32 count = 0;
    const MasterLinkEntry* table = GetMasterLinkTable(&count);
    // A-Master and the six added above. The assertion is fatal because the loop indexes both
    // arrays up to this count.
    ASSERT_EQ(count, 7);
    const struct {
        UID master;
        const char* name;
        int16 hasLinks;
    } expected[] = {{fMasterA, "A-Master", 0}, {linked, "B-Linked", 1},         {derived, "C-Derived", 1},
                    {boxed, "D-Boxed", 1},     {pasteboard, "E-Pasteboard", 0}, {early, "F-Early", 1},
                    {late, "G-Late", 1}};
    for (int32 i = 0; i < count; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(table[i].masterSpread, expected[i].master);
        EXPECT_EQ(table[i].name, PMString(expected[i].name));
        EXPECT_EQ(table[i].hasLinks, expected[i].hasLinks);
        EXPECT_EQ(MasterHasLinks(&expected[i].master), expected[i].hasLinks);
    }
    // A document page is no master spread, so it is not in the table and answers 0, as does a null
    // pointer.
    const UID none = Page(0);
    EXPECT_EQ(MasterHasLinks(&none), 0);
    EXPECT_EQ(MasterHasLinks(nullptr), 0);
    ClearMasterLinkTable();
    // The same master answered 1 before. The lookup reads the table and not the document, so the
    // table has to be built first.
    EXPECT_EQ(MasterHasLinks(&linked), 0);
    EXPECT_EQ(GetMasterLinkTable(&count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(MasterPages, AMasterPageIsAppliedWhenAPageShowsItsMasterOrOneBasedOnIt) {
    const UID unused = host::AddMasterSpread(fDocument, PMString("B-Unused"), 1);
    const UID base = host::AddMasterSpread(fDocument, PMString("C-Base"), 2);
    const UID derived = host::AddMasterSpread(fDocument, PMString("D-Derived"), 1, base);
    // Pages 1 and 2 keep A-Master and the third shows D. So A and D are shown directly, C through
    // D, and B not at all.
    InterfacePtr<IPage>(fDataBase, Page(2), UseDefaultIID())->SetMasterSpreadUID(derived);
    EXPECT_EQ(MasterPageIsApplied(fDocument, PageOf(fMasterA, 0)), 1);
    EXPECT_EQ(MasterPageIsApplied(fDocument, PageOf(unused, 0)), 0);
    // Asks for the second page of C, although D has a single page: a link to the master as a whole
    // is enough, without a matching page.
    EXPECT_EQ(MasterPageIsApplied(fDocument, PageOf(base, 1)), 1) << "through the master based on it";
    EXPECT_EQ(MasterPageIsApplied(fDocument, PageOf(derived, 0)), 1);
    EXPECT_EQ(MasterPageIsApplied(fDocument, Page(0)), 0) << "a document page is no master page it shows";
    EXPECT_EQ(MasterPageIsApplied(fDocument, kInvalidUID), 0);
    EXPECT_EQ(MasterPageIsApplied(nullptr, PageOf(fMasterA, 0)), 0);
}

TEST_F(MasterPages, PageRuleTestsReadTheActionsOfThePagesRule) {
    FakePageRules rules;
    // The map counts pages from 1 and the cases below from 0, so index 0 reads {23, 25} and index
    // 7 finds no tag. Action 24 alone asks for a parent page, and 26, 27 and 28 are each enough
    // for a layer change, even beside an unrelated action like 10. The neighbours 22 and 29 give
    // neither.
    rules.pages = {{1, {23, 25}}, {2, {24}}, {3, {26}}, {4, {27, 10}}, {5, {28}}, {6, {}}, {7, {22, 29}}};
    const struct {
        int32 pageIndex;
        int16 appliesParent, changesLayers;
    } cases[] = {{0, 1, 1}, {1, 1, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageIndex);
        EXPECT_EQ(PageRuleAppliesParent(fDocument, c.pageIndex), c.appliesParent);
        EXPECT_EQ(PageRuleChangesLayers(fDocument, c.pageIndex), c.changesLayers);
        // Follows the parent-page answer and not the mere presence of actions: index 2 has action
        // 26 and still gives 0.
        EXPECT_EQ(PageHasRuleActions(fDocument, c.pageIndex), c.appliesParent);
    }
    EXPECT_EQ(PageRuleAppliesParent(nullptr, 0), 0);
}

TEST_F(MasterPages, WithoutTheRulesPlugInNoPageHasARule) {
    // No fake is registered in this test, so the query finds no plug-in and the page counts as
    // having no rule.
    EXPECT_EQ(PageRuleAppliesParent(fDocument, 0), 0);
    EXPECT_EQ(PageRuleChangesLayers(fDocument, 0), 0);
}

// The acceptance case: a master frame with a frame link on a locked layer becomes each page's own, with
// its link, except on the page whose rule applies a parent page; in one undo step.
TEST_F(MasterPages, OverridingMakesTheMasterItemsThePagesOwnInOneUndoStep) {
    const UID masterFrame = LinkedFrameOn(fMasterA, PageOf(fMasterA, 0), 100);
    const UID optioned = FrameOn(fMasterA, PageOf(fMasterA, 0), 300);
    InterfacePtr<IMasterItemOption>(fDataBase, optioned, UseDefaultIID())->SetOn(kTrue);
    Layer1()->SetLocked(kTrue);
    FakePageRules rules;
    // Page 2 asks for a parent page and is passed over. Action 25 on page 3 is not a parent
    // action, so that page is treated like page 1, which has no rule.
    rules.pages = {{2, {23}}, {3, {25}}};
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // What looking at the document makes (an option never set, the story list) is there beforehand: the
    // dumps then differ only by what the step changed.
    EXPECT_FALSE(InterfacePtr<IMasterItemOption>(fDataBase, masterFrame, UseDefaultIID())->IsOn());
    EXPECT_EQ(InterfacePtr<IStoryList>(fDocument, UseDefaultIID())->GetUserAccessibleStoryCount(), 0);
    const Lines before = DumpWithoutRoot(fDocument);

    OverrideMasterItemsOnPages(fDocument);

    EXPECT_TRUE(Layer1()->IsLocked()) << "locked again";
    EXPECT_FALSE(InterfacePtr<IMasterItemOption>(fDataBase, optioned, UseDefaultIID())->IsOn());
    for (const int32 index : {0, 2}) {
        SCOPED_TRACE(index);
        const auto overrides = OverridesOn(Page(index));
        // Fatal, because the entries are indexed below.
        ASSERT_EQ(overrides.size(), 2u) << "the linked frame, and the one whose option was turned off";
        EXPECT_EQ(overrides[0].second, masterFrame);
        EXPECT_EQ(Read(overrides[0].first, kSlugFrameLink), LinkBlob("3"));
        EXPECT_EQ(overrides[1].second, optioned);
        // Once a page owns the items it no longer has a master; otherwise the same items would
        // still come from it as well.
        EXPECT_FALSE(MasterOf(Page(index)).IsValid()) << "no master applied";
    }
    EXPECT_TRUE(OverridesOn(Page(1)).empty()) << "its rule applies a parent page";
    EXPECT_EQ(MasterOf(Page(1)), fMasterA);
    // The link is copied to the overrides and not moved, so the master frame can serve further
    // pages.
    EXPECT_EQ(Read(masterFrame, kSlugFrameLink), LinkBlob("3")) << "the master keeps its own";

    // One undo has to restore the lock, the option, the overrides and the pages' masters together,
    // which holds only if they all belong to a single step.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
}

TEST_F(MasterPages, WhenTheHostRefusesTheOverrideThePagesKeepTheirMasterAndTheErrorIsPosted) {
    const UID frame = LinkedFrameOn(fMasterA, PageOf(fMasterA, 0), 100);
    Layer1()->SetLocked(kTrue);
    // Reading the option may itself create data in the document, so it is done before the dump, as
    // in the test above.
    EXPECT_FALSE(InterfacePtr<IMasterItemOption>(fDataBase, frame, UseDefaultIID())->IsOn());
    const Lines before = DumpWithoutRoot(fDocument);
    RefuseFirst refuse("Override Master Items");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&refuse);
    OverrideMasterItemsOnPages(fDocument);
    // Taken out before the checks, as the interceptor is a local object that the processor must
    // not keep.
    processor->RemoveInterceptor(&refuse);
    // Proves that the override command was reached. Without it, a run that did nothing would pass
    // the comparison of the dumps.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_NE(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    // The error code is global, so it is cleared once seen and does not carry over into later
    // commands or teardown.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before) << "taken back whole: the layer locked, the master applied";
    EXPECT_EQ(MasterOf(Page(0)), fMasterA);
}

TEST_F(MasterPages, WhenEveryPageAppliesAParentOnlyTheOptionsAreCleared) {
    const UID optioned = FrameOn(fMasterA, PageOf(fMasterA, 0), 300);
    InterfacePtr<IMasterItemOption>(fDataBase, optioned, UseDefaultIID())->SetOn(kTrue);
    Layer1()->SetLocked(kTrue);
    FakePageRules rules;
    // All three pages ask for a parent page; on the third, the extra layer action 26 changes
    // nothing about that.
    rules.pages = {{1, {23}}, {2, {24}}, {3, {24, 26}}};
    OverrideMasterItemsOnPages(fDocument);
    // Clearing the options does not depend on any page being overridden: it happens although all
    // three are passed over.
    EXPECT_FALSE(InterfacePtr<IMasterItemOption>(fDataBase, optioned, UseDefaultIID())->IsOn());
    EXPECT_TRUE(Layer1()->IsLocked());
    for (int32 i = 0; i < 3; ++i) {
        EXPECT_TRUE(OverridesOn(Page(i)).empty());
        EXPECT_EQ(MasterOf(Page(i)), fMasterA);
    }
}

TEST_F(MasterPages, MergesThatKeepTheDocumentLeaveTheMasterItemsAlone) {
    LinkedFrameOn(fMasterA, PageOf(fMasterA, 0), 100);
    const UID optioned = FrameOn(fMasterA, PageOf(fMasterA, 0), 300);
    InterfacePtr<IMasterItemOption>(fDataBase, optioned, UseDefaultIID())->SetOn(kTrue);
    const Lines before = DumpWithoutRoot(fDocument);
    for (const MergeType type : {kMergeCurrentDocument, kMergePreview, kMergeShortestLineTest,
                                 kMergeLongestLineTest, kMergePreflight, kMergePrintPreview}) {
        SCOPED_TRACE(type);
        gMergePrefs.mergeType = type;
        OverrideMasterItemsOnPages(fDocument);
        // The dump covers the option as well, so these merge types must return before even that is
        // cleared.
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    // The counter-check on the same document: a merge type that does override finds two items, so
    // the unchanged dumps above were due to the type and not to a lack of work.
    gMergePrefs.mergeType = kMergePrintStream;
    OverrideMasterItemsOnPages(fDocument);
    EXPECT_EQ(OverridesOn(Page(0)).size(), 2u);
}

TEST_F(MasterPages, LinkedFramesWithACopyFitTagAreCountedOnThePagesOnly) {
    const UID countedFirst = LinkedFrameOn(FirstSpread(fDocument), Page(0), 10);
    const UID untagged = LinkedFrameOn(FirstSpread(fDocument), Page(0), 100);
    const UID unlinked = FrameOn(FirstSpread(fDocument), Page(0), 200);
    const UID pageOfLast = Page(2);
    // The last page is not on the first spread, so its spread is looked up for placing the frames.
    const UID lastSpread = InterfacePtr<IPage>(fDataBase, pageOfLast, UseDefaultIID())->GetSpreadUID();
    const UID countedLast = LinkedFrameOn(lastSpread, pageOfLast, 10);
    const UID onPasteboard = host::AddPageItem(Ref(lastSpread), kSplineItemBoss, PMRect{-300, 0, -250, 50});
    Store(onPasteboard, kSlugFrameLink, LinkBlob("1"));
    const UID onMaster = LinkedFrameOn(fMasterA, PageOf(fMasterA, 0), 10);

    // Asked before the fake below exists, so the linked frames are there but nobody can report a
    // tag.
    EXPECT_EQ(CountLinkedFitTaggedFrames(fDocument), 0) << "without the copy-fit plug-in no frame has a tag";
    FakeCopyFit<1> copyFit;
    // Each tagged frame beyond the two counted ones fails for one reason: no link, outside a page,
    // or on a master. The frame left out of the set has a link but no tag. That leaves one frame
    // on the first page and one on the last, hence 2.
    copyFit.tagged = {countedFirst.Get(), unlinked.Get(), countedLast.Get(), onPasteboard.Get(),
                      onMaster.Get()};
    EXPECT_EQ(CountLinkedFitTaggedFrames(fDocument), 2);
    EXPECT_EQ(CountLinkedFitTaggedFrames(nullptr), 0);
    EXPECT_TRUE(untagged.IsValid());
}

TEST_F(MasterPages, ReapplyingPutsTheMasterOnThePagesWhoseRuleAsksForIt) {
    const UID second = host::AddMasterSpread(fDocument, PMString("B-Master"), 1);
    FakePageRules rules;
    // Page 2 asks for a parent page; page 3 has only a layer action and must keep its master.
    rules.pages = {{2, {24}}, {3, {26}}};
    UIDRef document = GetUIDRef(fDocument);
    struct Refusal {
        const char* name;
        UIDRef* document;
        int32 index;
    };
    const Lines before = DumpWithoutRoot(fDocument);
    UIDRef invalid;
    // The document has two masters, so valid indexes are 0 and 1, and 2 is the first one past the
    // end. Each refusal returns 1 and must leave the document as it was.
    for (const Refusal& r :
         {Refusal{"the master count", &document, 2}, Refusal{"a negative index", &document, -1},
          Refusal{"no document", nullptr, 0}, Refusal{"an invalid document", &invalid, 0}}) {
        SCOPED_TRACE(r.name);
        int32 index = r.index;
        EXPECT_EQ(ReapplyMasterToPages(r.document, &index), 1);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    EXPECT_EQ(ReapplyMasterToPages(&document, nullptr), 1);

    // Index 1 is B-Master, the second in the master list after A-Master.
    int32 index = 1;
    EXPECT_EQ(ReapplyMasterToPages(&document, &index), 0);
    // Pages 1 and 3 keep A-Master, so the new master goes to the page whose rule asks for it and
    // not to the whole document.
    EXPECT_EQ(MasterOf(Page(0)), fMasterA);
    EXPECT_EQ(MasterOf(Page(1)), second);
    EXPECT_EQ(MasterOf(Page(2)), fMasterA);

    // The fake looks the page up at each call, so emptying the map takes effect at once. With no
    // page to change, the result is the same 1 as for a refusal.
    rules.pages.clear();
    EXPECT_EQ(ReapplyMasterToPages(&document, &index), 1) << "no page asks for it";
}
} // namespace
