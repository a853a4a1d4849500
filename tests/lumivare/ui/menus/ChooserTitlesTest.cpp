// Titles and proposed names of the file choosers: keys are translated once, texts kept as they are,
// and what the chooser already holds is not taken for a key again.
#include "foundation/LVTRChooserTitles.h"

#include "HostFixture.h"
#include "SDKFileHelper.h"
#include "UIScript.h"

namespace {

class ChooserTitles : public HostFixture {
protected:
    void SetUp() override {
        InstallPlugins();
        StartHost();
    }
};

const char* const kImportKey = "0x1B9B00kLVTRMsgStr15Key";
const char* const kImportText = "Import Record Definitions";

TEST_F(ChooserTitles, TitlesAndNamesAreTranslatedOnce) {
    struct Case {
        const char* name;
        PMString given;
        std::string shown;
    };
    const Case cases[] = {
        {"a key", PMString(kImportKey), kImportText},
        {"a text", PMString("Pick a file", PMString::kNoTranslate), "Pick a file"},
        {"a key given as text", PMString(kImportKey, PMString::kNoTranslate), kImportKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDKFileOpenChooser open;
        EXPECT_EQ(SetFileChooserTitle(open, c.given), 0);
        EXPECT_EQ(open.GetTitle().GetUTF8String(), c.shown);
        EXPECT_FALSE(open.GetTitle().IsTranslatable());
        // Set again: the chooser keeps its translation.
        SetFileChooserTitle(open, open.GetTitle());
        EXPECT_EQ(open.GetTitle().GetUTF8String(), c.shown);

        SDKFileSaveChooser save;
        EXPECT_EQ(SetFileChooserDefaultName(save, c.given), 0);
        EXPECT_EQ(save.GetFilename().GetUTF8String(), c.shown);
        EXPECT_FALSE(save.GetFilename().IsTranslatable());
    }
}

TEST_F(ChooserTitles, TheChooserShowsTheTranslatedTitle) {
    const std::string file = fRoaming.Make("files") + "/chosen.txt";
    WriteWholeFile(file, "x");
    host::ExpectFileOpen(file, kImportText);
    SDKFileOpenChooser chooser;
    SetFileChooserTitle(chooser, PMString(kImportKey));
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetIDFile().GetPath(), file);
}

} // namespace
