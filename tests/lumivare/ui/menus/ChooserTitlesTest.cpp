// Titles and proposed names of the file choosers: keys are translated once, texts kept as they are,
// and what the chooser already holds is not taken for a key again. The plug-ins' save chooser with the
// filters it offers and the one the user ends with.
#include "widgets/TLWFileSaveChooser.h"

#include "FileChooser.h"
#include "FileSaveChoice.h"
#include "HostFixture.h"
#include "SDKFileHelper.h"
#include "UIScript.h"

namespace {

// The tests hand titles, names and filters to choosers built on the stack and read back what each
// chooser then holds. A dialog never waits for a person: its answer is queued before the Show call
// that consumes it. SetUp installs the plug-ins before the host starts, because the expected
// titles come from translating a plug-in key.
class ChooserTitles : public HostFixture {
protected:
    void SetUp() override {
        InstallPlugins();
        StartHost();
    }
};

// Tied to the plug-ins' string table: the tests expect this key to translate to kImportText, so
// both constants change together.
const char* const kImportKey = "0x1B9B00kLVTRMsgStr15Key";
const char* const kImportText = "Import Record Definitions";

TEST_F(ChooserTitles, TitlesAndNamesAreTranslatedOnce) {
    struct Case {
        const char* name;
        // Without a flag the string can be translated; kNoTranslate marks it as final text, even
        // when it looks like a key.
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
        // New choosers for each case, so no title or name carries over from the case before.
        SDKFileOpenChooser open;
        EXPECT_EQ(SetFileChooserTitle(open, c.given), 0);
        EXPECT_EQ(open.GetTitle().GetUTF8String(), c.shown);
        // The title is stored as final text, which is why setting it a second time leaves it
        // unchanged.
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
    // The expected title is the translated text, so a chooser still showing the raw key would not
    // match.
    host::ExpectFileOpen(file, kImportText);
    SDKFileOpenChooser chooser;
    SetFileChooserTitle(chooser, PMString(kImportKey));
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetIDFile().GetPath(), file);
}

TEST_F(ChooserTitles, TheSaveChooserOffersItsFiltersOrTheHostsDocuments) {
    const std::string folder = fRoaming.Make("files");
    // Without added filters the index starts at -1; after the dialog there is one filter, the
    // host's publication type, at index 0.
    TLWFileSaveChooser documents;
    EXPECT_EQ(documents.GetTitle().GetUTF8String(), "Save As");
    EXPECT_EQ(documents.GetFilename().GetUTF8String(), "");
    EXPECT_EQ(documents.GetChosenFilterIndex(), -1);
    host::ExpectFileSaveOfType(folder + "/Letter", 0, "Save As");
    documents.ShowSaveDialog();
    ASSERT_TRUE(documents.IsChosen());
    EXPECT_EQ(documents.GetIDFile().GetPath(), folder + "/Letter");
    EXPECT_EQ(documents.GetChosenFilterIndex(), 0);
    ASSERT_EQ(documents.GetFileTypeFilters().size(), 1u);
    EXPECT_EQ(documents.GetFileTypeFilters()[0].fileType, host::GetPublicationFileFamily().fileType);

    TLWFileSaveChooser report;
    // Both filters share the same two codes, so the index is what tells them apart.
    report.AddFileTypeFilter(0x54455854, 0x4C565452, PMString("txt", PMString::kNoTranslate),
                             PMString("Text", PMString::kNoTranslate));
    report.AddFileTypeFilter(0x54455854, 0x4C565452, PMString("csv", PMString::kNoTranslate),
                             PMString(kImportKey));
    EXPECT_EQ(report.GetFileTypeFilters()[1].displayName.GetUTF8String(), kImportText);
    // Presets 1 while the scripted user ends with 0, so the 0 read back must come from the dialog.
    report.SetChosenFilterIndex(1);
    SetFileChooserTitle(report, PMString(kImportKey));
    host::ExpectFileSaveOfType(folder + "/report.txt", 0, kImportText);
    report.ShowSaveDialog();
    ASSERT_TRUE(report.IsChosen());
    EXPECT_EQ(report.GetChosenFilterIndex(), 0);

    // Cancelled: nothing is chosen and the filter stays the last one chosen.
    report.SetChosenFilterIndex(1);
    // The empty path scripts the Cancel.
    host::ExpectFileSave("", kImportText);
    report.ShowSaveDialog();
    EXPECT_FALSE(report.IsChosen());
    EXPECT_EQ(report.GetChosenFilterIndex(), 1);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

} // namespace
