// Anchoring page items in text: the anchor command at an object character, the anchor's place, story and
// settings, the utility that readies an item for its anchor, and their life through undo and the file.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IAnchor.h"
#include "IAnchoredDuplicateUtils.h"
#include "IAnchoredObjectUtils.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IHierarchy.h"
#include "ILockPosition.h"
#include "IRangeData.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "TempFolder.h"
#include "TextBuilding.h"
#include "UtilsBoss.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;
// Three bytes here, but one character in a story: in "One" + kObject + "Two" it is at text index
// 3, right after the three letters of "One".
const std::string kObject = "\xEF\xBF\xBC"; // U+FFFC in UTF-8

// Gives each test a document with two things on its first spread: a text frame whose story has one
// free object character at index 3, and a loose spline item to anchor there. The tests run the
// anchor command through AnchorAt and reach the result through AnchorOf.
class Anchors : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Anchors", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
        // The two items are made in one command sequence, so they form one undo step, apart from
        // the steps the tests make later.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        fTextFrame = host::AddTextFrame(Spread(), PMRect{0, 0, 300, 300});
        fItem = host::AddPageItem(Spread(), kSplineItemBoss, PMRect{400, 10, 450, 60});
        CmdUtils::EndCommandSequence(sequence);
        fStory = Story(fDocument, host::GetTextFrameStory(fDataBase, fTextFrame));
        ASSERT_EQ(Insert(fStory.get(), 0, "One" + kObject + "Two"), kSuccess);
        fUtils.reset(UtilsBoss::QueryUtils<IAnchoredDuplicateUtils>());
        ASSERT_NE(fUtils, nullptr);
    }
    // The fixture's own references into the document and the utilities are let go before the base
    // class tears the host down.
    void TearDown() override {
        fStory.reset();
        fUtils.reset();
        HostFixture::TearDown();
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UIDRef Spread() const { return Ref(FirstSpread(fDocument)); }
    UID StoryUID() const { return host::GetTextFrameStory(fDataBase, fTextFrame); }

    // Runs the anchor command and returns its result. The command takes its input from three
    // places: the story is its item list, the character is an empty range from `at` to `at`, and
    // the item to anchor is its UID data.
    ErrorCode AnchorAt(const UIDRef& story, TextIndex at, const UIDRef& item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAnchorItemCmdBoss));
        InterfacePtr<IRangeData> range(command.get(), UseDefaultIID());
        InterfacePtr<IUIDData> data(command.get(), UseDefaultIID());
        range->Set(RangeData(at, at));
        data->Set(item);
        command->SetItemList(UIDList(story));
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // A refused command leaves its error posted, and a posted error would make a later
        // sequence end in an abort. The result is already kept in `error`, so the global code can
        // be cleared.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }
    // The anchor is a separate object between the story and the item: the item's parent in the
    // hierarchy. For an item still in the layout the parent is something else, so use this after a
    // successful AnchorAt.
    InterfacePtr<IAnchor> AnchorOf(UID item) const {
        InterfacePtr<IHierarchy> node(fDataBase, item, UseDefaultIID());
        return InterfacePtr<IAnchor>(fDataBase, node ? node->GetParentUID() : kInvalidUID, UseDefaultIID());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fTextFrame;
    UID fItem;
    InterfacePtr<ITextModel> fStory;
    InterfacePtr<IAnchoredDuplicateUtils> fUtils;
};

TEST_F(Anchors, TheAnchorCommandTakesAnItemOutOfTheLayoutToItsObjectCharacter) {
    // The state before anchoring, which undo has to bring back at the end.
    const Lines before = DumpWithoutRoot(fDocument);
    ASSERT_EQ(AnchorAt(Ref(StoryUID()), 3, Ref(fItem)), kSuccess);

    InterfacePtr<IHierarchy> node(fDataBase, fItem, UseDefaultIID());
    EXPECT_FALSE(node->GetSpreadUID().IsValid()) << "it left the spread";
    InterfacePtr<IAnchor> anchor = AnchorOf(fItem);
    ASSERT_NE(anchor, nullptr) << "its parent holds its anchor";
    EXPECT_EQ(anchor->GetTextIndex(), 3);
    EXPECT_EQ(anchor->GetStory(), Ref(StoryUID()));
    EXPECT_EQ(anchor->GetAnchoredItem(), Ref(fItem));
    EXPECT_TRUE(anchor->IsShown());
    EXPECT_EQ(anchor->GetSettings(), AnchorSettings()) << "inline, from the top left, no offset";
    InterfacePtr<IAnchoredObjectUtils> owners(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
    EXPECT_TRUE(owners->IsAnchoredObject(Ref(fItem)));
    // The owner is the text frame that shows the character, not the story or the anchor object.
    EXPECT_EQ(owners->GetAnchoredObjectOwner(Ref(fItem)), Ref(fTextFrame));
    EXPECT_FALSE(fUtils->CanAnchor(Ref(fItem))) << "anchored already";

    // Text before it moves its anchor along.
    ASSERT_EQ(Insert(fStory.get(), 0, "Zero "), kSuccess);
    // "Zero " has five characters, so the anchor moves from 3 to 3 + 5 = 8. The same IAnchor
    // reference is asked again and gives the new place.
    EXPECT_EQ(anchor->GetTextIndex(), 8);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Takes back the insertion, so that one step, the anchoring, lies between the two states
    // compared below.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // The reference must go first, because undoing the anchoring takes away the object it points
    // to.
    anchor.reset();
    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)}, fRoaming.Path() + "/a.dtpdoc");
}

TEST_F(Anchors, TheAnchorCommandRefusesAPlaceOrItemThatDoesNotFit) {
    UID group;
    UID member;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    group = host::AddPageItem(Spread(), kGroupItemBoss, PMRect{0, 0, 10, 10});
    member = host::AddPageItem(Ref(group), kSplineItemBoss, PMRect{0, 0, 10, 10});
    // Puts a new object character with its own frame at index 0, which pushes the free one from 3
    // to 4.
    const UID anchored = host::AnchorNewFrame(fStory.get(), 0, PMRect{0, 0, 5, 5});
    CmdUtils::EndCommandSequence(sequence);
    // "?One\uFFFCTwo": the object character is at 4 now, and the one at 0 holds an item.
    const Lines before = DumpWithoutRoot(fDocument);
    // One refused call: `name` shows up in the trace, the other three go to AnchorAt.
    struct Case {
        const char* name;
        UIDRef story;
        TextIndex at;
        UIDRef item;
    };
    // Each row has one thing wrong. Rows with a bad place use fItem, which could be anchored, and
    // rows with a bad item or story use index 4, the free object character, so a refusal can't
    // come from the other argument.
    const Case cases[] = {
        {"a character that is no object character", Ref(StoryUID()), 1, Ref(fItem)},
        {"an object character that holds an item", Ref(StoryUID()), 0, Ref(fItem)},
        {"the end of the story", Ref(StoryUID()), fStory->TotalLength() - 1, Ref(fItem)},
        {"past the story", Ref(StoryUID()), 100, Ref(fItem)},
        {"a negative index", Ref(StoryUID()), -1, Ref(fItem)},
        {"no story", Ref(fTextFrame), 4, Ref(fItem)},
        {"an item in a group", Ref(StoryUID()), 4, Ref(member)},
        {"an anchored item", Ref(StoryUID()), 4, Ref(anchored)},
        {"the document", Ref(StoryUID()), 4, GetUIDRef(fDocument)},
        {"a spread", Ref(StoryUID()), 4, Spread()},
        {"no item", Ref(StoryUID()), 4, UIDRef()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(AnchorAt(c.story, c.at, c.item), kSuccess);
        // A refusal must leave no half-done work behind, such as an item taken out of its spread
        // but not anchored.
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    // The same character and item still work after all the refusals, so none of them used either
    // one up.
    EXPECT_EQ(AnchorAt(Ref(StoryUID()), 4, Ref(fItem)), kSuccess) << "the free one takes it";
}

TEST_F(Anchors, AnAnchorsSettingsAreKeptCopiedSavedAndShown) {
    ASSERT_EQ(AnchorAt(Ref(StoryUID()), 3, Ref(fItem)), kSuccess);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // A second anchor, in front of the first, to receive the copied settings later.
    const UID other = host::AnchorNewFrame(fStory.get(), 0, PMRect{0, 0, 5, 5});
    CmdUtils::EndCommandSequence(sequence);
    InterfacePtr<IAnchor> anchor = AnchorOf(fItem);
    InterfacePtr<IAnchor> second = AnchorOf(other);
    ASSERT_NE(second, nullptr);
    // Taken when both anchors exist, so the steps undone at the end are the two changes of
    // settings and not the anchoring.
    const Lines before = DumpWithoutRoot(fDocument);

    AnchorSettings custom;
    custom.placement = AnchorSettings::kCustom;
    // 8 is the highest reference point accepted: the list of bad settings below has 9 and -1
    // refused.
    custom.referencePoint = 8;
    custom.offset = PMPoint{-4.5, 12};
    // SetSettings changes the anchor directly, without a command of its own, so the sequence
    // around it makes the change an undo step.
    sequence = CmdUtils::BeginCommandSequence();
    EXPECT_TRUE(anchor->SetSettings(custom));
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(anchor->GetPlacement(), AnchorSettings::kCustom);
    EXPECT_EQ(anchor->GetReferencePoint(), 8);
    EXPECT_EQ(anchor->GetOffset(), (PMPoint{-4.5, 12}));
    const Lines set = DumpWithoutRoot(fDocument);
    // Looks for one line that both starts with "anchor " and holds the new values, so the values
    // can't be picked up from a line about another object. kCustom is written as placement 2.
    EXPECT_NE(std::find_if(set.begin(), set.end(),
                           [](const std::string& line) {
                               return line.rfind("anchor ", 0) == 0 &&
                                      line.find(" placement 2 point 8 offset -4.5 12") != std::string::npos;
                           }),
              set.end());

    // One value is bad in each: placement 3, reference points 9 and -1, then an offset that is not
    // a number and one that is infinite. SetSettings must refuse the whole set and keep the old
    // one.
    for (const AnchorSettings& bad :
         {AnchorSettings{3, 0, PMPoint()}, AnchorSettings{0, 9, PMPoint()}, AnchorSettings{0, -1, PMPoint()},
          AnchorSettings{0, 0, PMPoint{std::numeric_limits<double>::quiet_NaN(), 0}},
          AnchorSettings{0, 0, PMPoint{0, std::numeric_limits<double>::infinity()}}})
        EXPECT_FALSE(anchor->SetSettings(bad));
    EXPECT_EQ(anchor->GetSettings(), custom);

    sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(second->CopySettings(anchor.get()), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(second->GetSettings(), custom);
    EXPECT_EQ(second->CopySettings(nullptr), kFailure);
    // Both references are dropped before the document is undone, redone and reopened.
    anchor.reset();
    second.reset();
    // Three states mean two steps: the custom settings on the first anchor, then their copy on the
    // second.
    ExpectUndoRedoAndReopen(&fDocument, {before, set, DumpWithoutRoot(fDocument)},
                            fRoaming.Path() + "/s.dtpdoc");
}

TEST_F(Anchors, TheUtilityReadiesOnlyLayoutItemsAndFreesTheirPosition) {
    // The item starts out locked, to show that a lock does not stop it from being anchored and
    // that PrepareToAnchor takes the lock off.
    InterfacePtr<ILockPosition> lock(fDataBase, fItem, UseDefaultIID());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    lock->SetLocked(kTrue);
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_TRUE(fUtils->CanAnchor(Ref(fItem)));
    EXPECT_FALSE(fUtils->CanAnchor(Spread()));
    EXPECT_FALSE(fUtils->CanAnchor(UIDRef()));
    // Preparing refuses what CanAnchor refuses, here a spread.
    EXPECT_EQ(fUtils->PrepareToAnchor(Spread()), kFailure);
    sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(fUtils->PrepareToAnchor(Ref(fItem)), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(lock->GetLockState(), 0) << "an anchored item moves with its text";
    // Succeeds even when the item is given as its own copy.
    EXPECT_EQ(fUtils->FinishAnchoredCopy(Ref(fItem), Ref(fItem)), kSuccess);
}
} // namespace
