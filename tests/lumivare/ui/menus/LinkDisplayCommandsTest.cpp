// The menu actions that show the links of the front document: the display toggle (one undoable step,
// taken back whole when it fails), the trace, and the conversion of links into typed tags.
#include "walkers/callbacks/LinkDocumentFixture.h"

#include "ErrorUtils.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "RefuseFirstCommand.h"
#include "UIScript.h"

#include "links/ILVTRDataTagManager.h"
#include "ui/menus/LVTRActionComponent.h"
#include "ui/menus/LVTRLinkDisplayCommands.h"
#include "walkers/document/LVTRDocumentData.h"

namespace {
using namespace link_documents;

// Two stories, "Anna, hi" and "Bo", each start with one link, and the tests compare their texts,
// link ranges and the display mode after running an action. Perform goes through the action
// manager, as the menu does, while the failing toggle is called directly for its error code. Undo
// on the document's database shows how many steps an action left.
class LinkDisplayCommands : public LinkDocument {
protected:
    void SetUp() override {
        LinkDocument::SetUp();
        fActions = InterfacePtr<IActionManager>(GetExecutionContextSession(), UseDefaultIID());
        fProcessor = InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(fActions && fProcessor);
        fFirst = NewFrameStory(fDocument, "Anna, hi");
        fSecond = NewFrameStory(fDocument, "Bo");
        ASSERT_TRUE(fFirst && fSecond);
        // The link covers "Anna" and leaves ", hi" outside, so the tests can see that text next to
        // a link is kept.
        ASSERT_EQ(Tag(fFirst.get(), 0, 4, "Tessaro", 1, LinkBlob("1", "Name")), kSuccess);
        ASSERT_EQ(Tag(fSecond.get(), 0, 2, "Tessaro", 2, LinkBlob("1", "Name")), kSuccess);
    }
    void TearDown() override {
        // Interfaces are released while the host still runs; the base class tears it down
        // afterwards.
        fFirst.reset();
        fSecond.reset();
        fActions.reset();
        fProcessor.reset();
        LinkDocument::TearDown();
    }
    // No active context is passed, so the action has to find the front document itself.
    bool Perform(ActionID action) { return fActions->PerformAction(nullptr, action); }
    std::vector<std::string> Texts() { return {StoryText(fFirst.get()), StoryText(fSecond.get())}; }

    InterfacePtr<IActionManager> fActions;
    InterfacePtr<ICommandProcessor> fProcessor;
    InterfacePtr<ITextModel> fFirst;
    InterfacePtr<ITextModel> fSecond;
};

using Lines = std::vector<std::string>;

// A link blob in a block of the memory service, which the data tag manager takes over.
Ptr NewLinkBlob(const std::string& key, const std::string& record) {
    const std::string bytes = LinkBlob(key, record);
    // Sized to the blob's bytes alone, with no terminator added.
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

TEST_F(LinkDisplayCommands, TheToggleSwitchesEveryLinkAndItsMenuCheckInOneUndoableStep) {
    // The state each run reports is the one its component set right before it.
    ASSERT_TRUE(Perform(kLVTRToggleLinkDisplayActionID));
    EXPECT_EQ(fActions->GetActionState(kLVTRToggleLinkDisplayActionID), kEnabledAction);
    EXPECT_EQ(GetLinkDisplayMode(), 1);
    // Mode 1 shows each link's highlight text. These links carry the default texts, hence the
    // literal "Highlight".
    EXPECT_EQ(Texts(), (Lines{"Highlight, hi", "Highlight"}));

    ASSERT_TRUE(Perform(kLVTRToggleLinkDisplayActionID));
    // The check mark goes with mode 0: set here, absent after the first toggle.
    EXPECT_EQ(fActions->GetActionState(kLVTRToggleLinkDisplayActionID), kEnabledAction | kSelectedAction);
    EXPECT_EQ(GetLinkDisplayMode(), 0);
    // Mode 0 lays the link's spare text, not the text the story began with, so "Anna" becomes
    // "Spare" here. Undo is what brings "Anna" back.
    EXPECT_EQ(Texts(), (Lines{"Spare, hi", "Spare"}));
    // The link follows its text: "Anna" ended at 4, "Spare" ends at 5.
    EXPECT_EQ(LinkRangesOf(fFirst.get()), (std::vector<std::pair<int32, int32>>{{0, 5}}));

    // One undo takes back the second toggle in both stories; the next takes back the first,
    // together with the mode.
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Texts(), (Lines{"Highlight, hi", "Highlight"}));
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(GetLinkDisplayMode(), 0);
    EXPECT_EQ(Texts(), (Lines{"Anna, hi", "Bo"}));
}

TEST_F(LinkDisplayCommands, ALinkTheSystemMakesShowsItsFieldNameThenItsValue) {
    // "Anna" linked anew to the field City (a link being made carries the default texts), "Bo" as
    // found, laid again with its own texts.
    InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(manager);
    tagDataRec made;
    InitTagDataRec(&made, 0);
    ASSERT_EQ(manager->ReplaceDataTag(fFirst.get(), &made, NewLinkBlob("1", "City"), 0, 4), 0);
    tagDataRec found;
    InitTagDataRec(&found, 0);
    found.highlight = PMString("Street", PMString::kNoTranslate);
    found.spare = PMString("Main St", PMString::kNoTranslate);
    ASSERT_EQ(manager->ReplaceDataTag(fSecond.get(), &found, NewLinkBlob("1", "Street"), 0, 2), 0);

    ASSERT_TRUE(Perform(kLVTRToggleLinkDisplayActionID));
    // "City" comes from the blob's field name, since that record kept its default texts; "Street"
    // is the highlight text given above.
    EXPECT_EQ(Texts(), (Lines{"City, hi", "Street"}));
    ASSERT_TRUE(Perform(kLVTRToggleLinkDisplayActionID));
    // The new link returns to "Anna", the text it was laid on; the other shows its given spare
    // text "Main St", not "Bo".
    EXPECT_EQ(Texts(), (Lines{"Anna, hi", "Main St"}));
    // The alert names the highlight text but counts the characters now in the story: "Anna" has 4.
    // "No" ends the trace before the second story.
    host::UIScript::ExpectAlert("Tag \"City\" at 0, 4 characters long", "No");
    ASSERT_TRUE(Perform(kLVTRTraceLinksActionID));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(LinkDisplayCommands, AFailedToggleIsShownAndTakenBackWhole) {
    // The first story is rewritten; the second story's replacement is refused.
    struct RefuseSecond : RefuseFirst {
        RefuseSecond() : RefuseFirst("Replace Text") {}
        int32 InterceptExecuteCommand(ICommand* command) override {
            // The name is tested first, so other commands do not raise the count. The first
            // replacement runs, the second is refused by the base class.
            if (command->GetName().GetUTF8String() == "Replace Text" && ++fSeen == 2)
                return RefuseFirst::InterceptExecuteCommand(command);
            return kCommandNotIntercepted;
        }
        int32 fSeen = 0;
    } refuse;
    // The interceptor is a local object, so it must be removed again before the test ends.
    fProcessor->InstallInterceptor(&refuse);
    host::UIScript::ExpectAlert("could not all be switched");
    EXPECT_NE(ToggleLinkDisplayMode(), kSuccess);
    fProcessor->RemoveInterceptor(&refuse);
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(GetLinkDisplayMode(), 0);
    // The first story had already been rewritten, so its old text shows that the rollback covers
    // finished replacements too.
    EXPECT_EQ(Texts(), (Lines{"Anna, hi", "Bo"}));
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess) << "the next command starts clean";
}

TEST_F(LinkDisplayCommands, TheTraceAsksAboutEachLinkUntilToldNo) {
    host::UIScript::ExpectAlert("Tag \"Highlight\" at 0, 4 characters long", "Yes");
    // "Highlight" has 9 letters; the 2 is the length of "Bo", the text in the story.
    host::UIScript::ExpectAlert("Tag \"Highlight\" at 0, 2 characters long", "No");
    ASSERT_TRUE(Perform(kLVTRTraceLinksActionID));
    EXPECT_EQ(fActions->GetActionState(kLVTRTraceLinksActionID), kEnabledAction);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(Texts(), (Lines{"Anna, hi", "Bo"}));
}

TEST_F(LinkDisplayCommands, LinksBecomeTypedTagsAroundTheirText) {
    ASSERT_TRUE(Perform(kLVTRConvertVarLinksToTextTagsActionID));
    EXPECT_EQ(fActions->GetActionState(kLVTRConvertVarLinksToTextTagsActionID), kEnabledAction);
    // The record "1" and the field "Name" move from the link's blob into the opening tag, and ",
    // hi" stays outside the closing one.
    EXPECT_EQ(Texts(), (Lines{"<!$1; Name; ; ; : >Anna<!!>, hi", "<!$1; Name; ; ; : >Bo<!!>"}));
    EXPECT_TRUE(LinkRangesOf(fFirst.get()).empty());
    // A single undo restores both stories, so the whole conversion is one step.
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(Texts(), (Lines{"Anna, hi", "Bo"}));
}
} // namespace
