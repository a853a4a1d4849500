// The open chooser that lets the user pick several files, answered from the UI script, and the host's
// test of a file it opens as a document.
#include "HostFixture.h"

#include "FileChooser.h"
#include "FileUtils.h"
#include "TempFolder.h"
#include "UIScript.h"

#include <string>
#include <vector>

namespace {
class FileChoosers : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    TempFolder fFolder{"host-choosers"};
};

TEST_F(FileChoosers, SeveralFilesAreChosenInOrderAndAFolderIsRefused) {
    const std::string a = fFolder.Path() + "/A", b = fFolder.Path() + "/B";
    WriteWholeFile(a, "a");
    WriteWholeFile(b, "b");
    host::ExpectFilesOpen({b, a}, "Pick");
    std::vector<IDFile> chosen;
    ASSERT_TRUE(host::ChooseFilesToOpen(PMString("Pick them", PMString::kNoTranslate), {}, &chosen));
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].GetPath(), b);
    EXPECT_EQ(chosen[1].GetPath(), a);

    // Cancelled, or a folder among the answers: nothing chosen, the list untouched.
    host::ExpectFilesOpen({}, "Pick");
    EXPECT_FALSE(host::ChooseFilesToOpen(PMString("Pick them", PMString::kNoTranslate), {}, &chosen));
    host::ExpectFilesOpen({a, fFolder.Path()}, "Pick");
    EXPECT_FALSE(host::ChooseFilesToOpen(PMString("Pick them", PMString::kNoTranslate), {}, &chosen));
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_EQ(host::UIScript::Failures().size(), 1u);
    host::UIScript::Reset();
}

TEST_F(FileChoosers, AFileIsADocumentByItsFirstBytes) {
    struct Case {
        const char* text;
        int32 type;
    };
    for (const Case c :
         {Case{"{\n  \"format\": \"dtphost document\",\n  \"version\": 2", 1},
          Case{" {\"format\":\"dtphost document\"}", 1}, Case{"{\"format\": \"dtphost workspace\"}", 0},
          Case{"\"format\": \"dtphost document\"", 0}, Case{"", 0}, Case{"{", 0}}) {
        const std::string path = fFolder.Path() + "/file";
        WriteWholeFile(path, c.text);
        EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(path)), c.type) << c.text;
    }
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(fFolder.Path())), 0);
    EXPECT_EQ(FileUtils::GetOpenFileType(IDFile(fFolder.Path() + "/missing")), 0);
}
} // namespace
