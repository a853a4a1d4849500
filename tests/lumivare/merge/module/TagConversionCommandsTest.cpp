// The menu action that converts a document's typed tags into links: one undoable step over every
// story of the front document.
#include "walkers/callbacks/LinkDocumentFixture.h"

#include "IActionManager.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "ISession.h"
#include "UIScript.h"
#include "merge/module/ModuleCallAreas.h"
#include "modules/ModuleCodeTables.h"
#include "modules/ModuleDispatcher.h"

#include "links/tags/LVTRTypedTags.h"
#include "merge/module/LVTRTagConversionCommands.h"
#include "ui/menus/LVTRActionComponent.h"

namespace {
using namespace link_documents;

using TagConversion = LinkDocument;

TEST_F(TagConversion, TheActionConvertsTheTypedTagsOfTheFrontDocumentInOneStep) {
    InterfacePtr<ITextModel> first = NewFrameStory(fDocument, "Dear <!$1;Name:Name>!");
    InterfacePtr<ITextModel> second = NewFrameStory(fDocument, "[!$2;Price:9.99] each");
    ASSERT_TRUE(first && second);
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(actions);
    EXPECT_TRUE(actions->PerformAction(nullptr, kLVTRConvertTextTagsToVarLinksActionID));
    EXPECT_EQ(StoryText(first.get()), "Dear Name!");
    EXPECT_EQ(StoryText(second.get()), "9.99 each");

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(processor);
    EXPECT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(StoryText(first.get()), "Dear <!$1;Name:Name>!");
    EXPECT_EQ(StoryText(second.get()), "[!$2;Price:9.99] each");
}

// A misspelled name converts like any other, but is named at once: otherwise only a merge that
// cannot fill it would show it.
TEST_F(TagConversion, NamesNoVariableLinkHasAreListedOnceAfterTheConversion) {
    InterfacePtr<ITextModel> story =
        NewFrameStory(fDocument, "<!$1;Givn:Given> <!$1;Name:Name> <!$2;Givn:Again> [!$3;Nmae:Typo]");
    ASSERT_TRUE(story);
    host::UIScript::ExpectAlert(
        "The converted tags name links that the record definition \"People\" has no variable link of: "
        "\"Givn\", \"Nmae\".");
    EXPECT_EQ(ConvertTextTagsToVarLinks(fDocument), 0);
    EXPECT_EQ(StoryText(story.get()), "Given Name Again Typo");
    EXPECT_TRUE(StopCollectingUnknownLinkNames().empty()) << "the list ends with the conversion";
}

TEST_F(TagConversion, WithoutADocumentNothingHappens) {
    EXPECT_EQ(ConvertTextTagsToVarLinks(nullptr), 0);
    EXPECT_EQ(ConvertVarLinksToTextTags(nullptr), 0);
}
// Another plug-in converts a document's typed tags into links and back (1257, in the mode whose links
// these are).
TEST_F(TagConversion, TheModuleInterfaceConvertsBothWays) {
    InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "Dear <!$1;Name:Name>!");
    ASSERT_TRUE(story);
    const auto send = [](int32 selector, UIDRef document, uint8 toTags) {
        Areas areas;
        areas.Slot(1, &document);
        areas.Slot(2, &toTags);
        ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, kLumivareTessaroModuleCode, &block), 0);
        return static_cast<int16>(ModuleResultCode(*areas.record));
    };
    EXPECT_EQ(send(1257, GetUIDRef(fDocument), 0), 0);
    EXPECT_EQ(StoryText(story.get()), "Dear Name!");
    EXPECT_EQ(send(1257, UIDRef(), 1), 0) << "the front document";
    EXPECT_EQ(StoryText(story.get()), "Dear <!$1; Name; ; ; : >Name<!!>!");
}

} // namespace
