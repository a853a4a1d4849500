// The ID tags preview (view 303) as Tagged Text insertion opens it while the preview is on: OK inserts
// the edited text, Cancel the text as it was, and the ticked "do not show again" box turns the preview
// off in the preference file, so that the next insertion shows nothing.
#include "DefinitionDialogsFixture.h"
#include "HostDocuments.h"
#include "TextBuilding.h"
#include "links/tags/LVTRTextImport.h"
#include "ui/dialogs/links/LVTRIDTagsPreviewDialog.h"

#include <fstream>
#include <iterator>

namespace {
using host::DialogAction;
using namespace text_building;

class IDTagsPreview : public DefinitionDialogsFixture {
protected:
    void SetUp() override {
        DefinitionDialogsFixture::SetUp();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        gMergePrefs.previewTaggedText = 1;
        SavePrefsFile();
    }

    // Inserts Tagged Text whose body is `body` over "old" and answers the story's text.
    std::string InsertTagged(const std::string& body) {
        InterfacePtr<ITextModel> story = NewFrameStory(fDocument, "[old]");
        int32 start = 1;
        int16 done = 0;
        InsertTextWithAttributes(story.get(), &start, 3,
                                 PMString::FromUTF8("<ASCII-WIN>\r\n" + body, PMString::kNoTranslate), 0, 0,
                                 &done, nullptr, kTextKindTaggedText, nullptr);
        EXPECT_EQ(done, 1);
        return StoryText(story.get());
    }

    uint8 StoredPreviewFlag() const {
        std::ifstream in(fRoaming.Path() + "/Talvern/Config/Lumivare.prf", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.size() > 19072 ? static_cast<uint8>(bytes[19072]) : 0xFF;
    }

    IDocument* fDocument = nullptr;
};

TEST_F(IDTagsPreview, OKInsertsTheEditedTextAndCancelTheOriginal) {
    const struct {
        const char* what;
        std::vector<DialogAction> answers;
        std::string story;
    } cases[] = {
        {"edited, OK",
         {Act(DialogAction::kSet, kLVTRIDTagsPreviewTextWidgetID, "<ASCII-WIN>\r\nnew"), kOK},
         "[new"},
        {"edited, Cancel",
         {Act(DialogAction::kSet, kLVTRIDTagsPreviewTextWidgetID, "<ASCII-WIN>\r\nnew"), kCancel},
         "[mine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRIDTagsPreviewDialogRsrcID, c.answers);
        EXPECT_EQ(InsertTagged("mine").substr(0, c.story.size()), c.story);
        ExpectScriptDone();
        EXPECT_EQ(gMergePrefs.previewTaggedText, 1);
        EXPECT_EQ(StoredPreviewFlag(), 1);
    }
}

TEST_F(IDTagsPreview, TheTickedBoxTurnsThePreviewOff) {
    host::UIScript::ExpectDialog(
        kLVTRPluginID, kLVTRIDTagsPreviewDialogRsrcID,
        {kShow, Act(DialogAction::kCheck, kLVTRIDTagsPreviewDontShowWidgetID, "on"), kOK});
    EXPECT_EQ(InsertTagged("first").substr(0, 6), "[first");
    EXPECT_TRUE(HasEvent("widget 0x1B9DF9 check-box \"Do not show this preview again\" off"));
    EXPECT_EQ(gMergePrefs.previewTaggedText, 0);
    EXPECT_EQ(StoredPreviewFlag(), 0);
    // No dialog is expected: one would be a failure of the script.
    EXPECT_EQ(InsertTagged("second").substr(0, 7), "[second");
    ExpectScriptDone();
}
} // namespace
