// The page-item actions: giving the links of an item tree a new key by item type, proofing one item,
// the variable and pass-through marks, and the whole-document removal of the plug-in's information.
#include "../callbacks/LinkDocumentFixture.h"

#include "FakeModule.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "IAttributeStrand.h"
#include "ICommandProcessor.h"
#include "IHierarchy.h"
#include "IPageItemAdornmentList.h"
#include "ISession.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/tags/LVTRTypedTags.h"
#include "walkers/callbacks/proofing/LVTRProofCallbacks.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/layout/LVTRPageItemActions.h"

#include <vector>

namespace {
using namespace link_documents;

// The fakes below register under these two ids, so the values must stay equal to the ids the
// plug-in calls. With another value a fake would hear nothing, and the test that relies on it
// would fail.
constexpr PMIID kScriptingModuleIID{0x12D800};
constexpr PMIID kGroupPictureModuleIID{0x129A00};
constexpr int32 kGroupPictureBuildSelector = 56;

// Reads the link tag set as a character override at one story position and returns its key. An
// untagged position gives "(none)", so a lost tag shows up as a readable mismatch instead of a
// null pointer. The decode check does not end the helper, and the zeroed record gives it something
// defined to read from.
std::string TextKeyOf(ITextModel* story, int32 index) {
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    InterfacePtr<IDataTagAttr> tag(
        static_cast<IDataTagAttr*>(runs->QueryOverride(index, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr)));
    if (!tag)
        return "(none)";
    Ptr blob = static_cast<Ptr>(tag->CopyData());
    dbLinkRec link{};
    EXPECT_EQ(DecodeLinkTag(blob, 1, &link, 0), 0);
    return FromPString(link.key);
}

class PageItemActions : public LinkDocument {
protected:
    // The reference is returned by value. A caller that passes Node(...).get() straight into a
    // call is fine, because the temporary lives until the end of that statement, but the raw
    // pointer must not be stored.
    InterfacePtr<IHierarchy> Node(const UIDRef& item) {
        return InterfacePtr<IHierarchy>(item, UseDefaultIID());
    }
    InterfacePtr<ITextModel> StoryOf(const UIDRef& frame) {
        return Story(fDocument, host::GetTextFrameStory(fDataBase, frame.GetUID()));
    }
    // An item without an adornment list counts as unadorned, so a false answer does not tell the
    // two cases apart.
    bool HasAdornment(const UIDRef& item, ClassID adornment) {
        InterfacePtr<IPageItemAdornmentList> list(static_cast<IPageItemAdornmentList*>(
            fDataBase->Instantiate(item.GetUID(), IID_IPAGEITEMADORNMENTLIST)));
        return list && list->HasAdornment(adornment);
    }
    // The raw pointer stays valid because the fixture keeps the reference in fProcessor. It holds
    // until the next call replaces the reference or TearDown releases it.
    ICommandProcessor* Processor() {
        fProcessor = InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
        return fProcessor.get();
    }
    // A frame shows a graphic once it holds one.
    void PlaceImage(const UIDRef& frame) {
        UID placed;
        std::string problem;
        EXPECT_EQ(host::PlaceFileInFrame(
                      frame, IDFile(std::string(LUMIVARE_FIXTURE_DIR) + "/host/placed/red-40x30.png"), 1,
                      &placed, &problem),
                  kSuccess)
            << problem;
    }
    // A group of a graphic frame, a text frame with a frame link and a text link, and another graphic
    // frame, every link keyed "1".
    void BuildGroup() {
        // Each call adds a whole new group to the same spread and points the four references at
        // it; earlier groups stay in the document. The order of creation matters: first frame,
        // text frame, last frame is the child order that the visiting test relies on.
        fGroup = UIDRef(fDataBase, host::AddPageItem(Spread(), kGroupItemBoss, PMRect{0, 0, 500, 300}));
        fFirst = UIDRef(fDataBase, host::AddPageItem(fGroup, kSplineItemBoss, PMRect{0, 0, 80, 80}));
        SetFrameLink(fFirst, {"1", "Name"});
        PlaceImage(fFirst);
        fText = UIDRef(fDataBase, host::AddTextFrame(fGroup, PMRect{100, 0, 300, 200}));
        SetFrameLink(fText, {"1", "Name"});
        InterfacePtr<ITextModel> story = StoryOf(fText);
        // A failing ASSERT here leaves only BuildGroup, not the test that called it, so fLast
        // could then be unset while the test carries on.
        ASSERT_EQ(Insert(story.get(), 0, "ab "), kSuccess);
        ASSERT_EQ(Tag(story.get(), 0, 2, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
        fLast = UIDRef(fDataBase, host::AddPageItem(fGroup, kSplineItemBoss, PMRect{400, 0, 480, 80}));
        SetFrameLink(fLast, {"1", "Name"});
        PlaceImage(fLast);
    }

    void TearDown() override {
        // The processor reference goes before the base fixture takes its own state down, so it
        // does not outlive what the base releases.
        fProcessor.reset();
        LinkDocument::TearDown();
    }

    UIDRef fGroup, fFirst, fText, fLast;
    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(PageItemActions, ChangeKeysOfAGroupTakesTheItemsTheTypeNames) {
    struct Case {
        int16 type;
        const char* graphicKey; // both graphic frames
        const char* textFrameKey;
        const char* textKey;
    };
    // The text link follows its text frame: the type for text frames changes both, the type for
    // graphic frames neither. Types 0 and 9 name no kind of item, and the pass still answers 0
    // with every key left at "1".
    const Case cases[] = {
        {kChangeKeysAllFrames, "7", "7", "7"},
        {kChangeKeysTextFrames, "1", "7", "7"},
        {kChangeKeysGraphicFrames, "7", "1", "1"},
        {kChangeKeysAllFramesToo, "7", "7", "7"},
        {0, "1", "1", "1"},
        {9, "1", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Keys set by one case would remain for the next, so each case works on a fresh group
        // whose links are all "1" again.
        BuildGroup();
        EXPECT_EQ(ChangeKeysInPageItem(Node(fGroup).get(), PStr("7"), c.type), 0);
        EXPECT_EQ(FrameKeyOf(fFirst), c.graphicKey);
        EXPECT_EQ(FrameKeyOf(fLast), c.graphicKey);
        EXPECT_EQ(FrameKeyOf(fText), c.textFrameKey);
        EXPECT_EQ(TextKeyOf(StoryOf(fText).get(), 0), c.textKey);
    }
}

TEST_F(PageItemActions, ChangeKeysVisitsTheChildrenFromTheLastToTheFirst) {
    BuildGroup();
    std::vector<UID> asked;
    ScopedFakeModule<0> scripting(kScriptingModuleIID, [&](ModuleCallBlock* block) {
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        // Slot 1 is read as an item reference only for this selector; calls with another selector
        // leave before the cast.
        if (block->selector != 1236)
            return;
        // The label is asked for when a frame is tested and again when it is processed.
        const UID item = static_cast<UIDRef*>(GetModuleSlot(data->slots, 1))->GetUID();
        // Consecutive repeats are folded: last, last, first, first is recorded as last, first. A
        // later return to an earlier frame would still be recorded and fail the comparison.
        if (asked.empty() || asked.back() != item)
            asked.push_back(item);
    });
    ASSERT_EQ(ChangeKeysInPageItem(Node(fGroup).get(), PStr("7"), kChangeKeysGraphicFrames), 0);
    // The text frame is the middle child, yet it is absent: with the graphic-frame type its label
    // is not asked for at all.
    const std::vector<UID> expected{fLast.GetUID(), fFirst.GetUID()};
    EXPECT_EQ(asked, expected);
}

TEST_F(PageItemActions, TheTextFrameCallerSeesTheNewKeys) {
    const UIDRef frame = TextWithLinks({{"1", "Name"}, {"2", "Price"}});
    // The links start with different keys, "1" and "2", and both take the one new key, so the old
    // key does not select which links change.
    ChangeKeysInTextFrame(Node(frame).get(), PStr("12"));
    InterfacePtr<ITextModel> story = StoryOf(frame);
    EXPECT_EQ(TextKeyOf(story.get(), 0), "12");
    EXPECT_EQ(TextKeyOf(story.get(), 3), "12");
}

TEST_F(PageItemActions, AGroupPictureTheModuleBuildsTakesTheKeyOfItsRecord) {
    BuildGroup();
    ScopedFakeModule<1> groupPicture(kGroupPictureModuleIID, [&](ModuleCallBlock* block) {
        // The fake stands in for building the picture: it hands the ready-made group back through
        // slot 2 and reports success with status 0. The import then treats fGroup as the item just
        // built.
        if (block->selector != kGroupPictureBuildSelector)
            return;
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        *static_cast<UIDRef*>(GetModuleSlot(data->slots, 2)) = fGroup;
        block->status = 0;
    });
    // The preference is global, so its value is saved and put back. Between the two only an EXPECT
    // is used, which does not return early, so the restoring line is reached even when the import
    // check fails.
    const uint8 saved = gMergePrefs.rekeyGroupPictures;
    gMergePrefs.rekeyGroupPictures = 1;
    int32 added = 0;
    EXPECT_EQ(ImportGroupPicture(UIDRef(fDataBase, fDataBase->GetRootUID()), 1, IDFile(), PMString(), 0, 0,
                                 PStr("42"), &added, GroupPictureParameters(), nullptr),
              0);
    gMergePrefs.rekeyGroupPictures = saved;
    EXPECT_EQ(FrameKeyOf(fFirst), "42");
    EXPECT_EQ(FrameKeyOf(fText), "42");
    EXPECT_EQ(TextKeyOf(StoryOf(fText).get(), 0), "42");
}

TEST_F(PageItemActions, AKeyTooLongForALinkIsTheFirstFailureAndStopsThePass) {
    BuildGroup();
    const std::string longKey(70, '9');
    // Children are visited from the last, so fLast meets the failure first. The text frame and
    // fFirst come later and must still hold "1".
    EXPECT_NE(ChangeKeysInPageItem(Node(fGroup).get(), PStr(longKey), kChangeKeysAllFrames), 0);
    EXPECT_EQ(FrameKeyOf(fFirst), "1");
    EXPECT_EQ(TextKeyOf(StoryOf(fText).get(), 0), "1");
}

TEST_F(PageItemActions, ProofReplacesTheLinkedTextOfTheItemAndItsChildren) {
    BuildGroup();
    // The switch is global and is on only for this call. It makes the proof write the key in
    // parentheses, which is why "(1)" is looked for besides the field name.
    showLinkKeys = 1;
    EXPECT_EQ(ProofPageItem(Node(fGroup).get()), 0);
    showLinkKeys = 0;
    InterfacePtr<ITextModel> story = StoryOf(fText);
    const std::string text = StoryText(story.get());
    EXPECT_NE(text.find("Name"), std::string::npos) << text;
    EXPECT_NE(text.find("(1)"), std::string::npos) << text;
}

TEST_F(PageItemActions, EachToggleIsItsOwnStepAndTwoLeaveNeitherRecordNorAdornment) {
    struct Case {
        const char* name;
        void (*toggle)(const UIDRef&);
        int16 (*marked)(const UIDRef&);
        ClassID adornment;
    };
    const Case cases[] = {
        {"variable", ToggleVariableMark, IsMarkedAsVariable, kLVVariableItemAdornmentBoss},
        {"pass-through", ToggleImagePassThroughMark, IsImagePassThrough, kLVTRPassThruImageAdornmentBoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = PictureWithLink({"1", "Name"});
        ICommandProcessor* processor = Processor();
        // Counted after the frame and its link exist, so their own steps are not included. The
        // count then runs from steps to steps + 2 after two toggles, and to steps + 1 after the
        // undo.
        const int32 steps = processor->CountUndoSteps(fDataBase);
        c.toggle(frame);
        EXPECT_EQ(c.marked(frame), 1);
        EXPECT_TRUE(HasAdornment(frame, c.adornment));
        c.toggle(frame);
        EXPECT_EQ(c.marked(frame), 0);
        EXPECT_FALSE(HasAdornment(frame, c.adornment));
        EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps + 2);
        ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
        EXPECT_EQ(c.marked(frame), 1) << "undoing the second toggle brings the mark back";
        EXPECT_TRUE(HasAdornment(frame, c.adornment));
        c.toggle(UIDRef()); // the invalid reference: nothing
        EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps + 1);
    }
}

TEST_F(PageItemActions, TheFrameTaggerWithoutItsModuleGivesTheModuleStatus) {
    // No fake is installed in this test, so the call finds no module to run and passes the module
    // status on.
    EXPECT_EQ(RunFrameTaggerOnFrame(PictureWithLink({"1", "Name"})), -1018);
}

} // namespace
