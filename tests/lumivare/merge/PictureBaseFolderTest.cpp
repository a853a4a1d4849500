// The base folder of relative picture paths: the template's folder while a merge builds into a
// working document, else the document's own; never cut to fit.
#include "InProgramLumivare.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "data/access/MergeState.h"
#include "walkers/assets/PictureBaseFolder.h"

#include <string>

namespace {
// Starts with no working document set, so the queried document's own folder decides until a test
// sets the merge state.
class PictureBaseFolder : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gMergeState.workingDocument = UIDRef();
    }
    void TearDown() override {
        gMergeState.workingDocument = UIDRef();
        gMergeState.templateFile = IDFile();
        InProgramLumivare::TearDown();
    }
    // The buffer starts full of 'x', so an empty result shows that the call wrote a terminator
    // itself. `size` is the full capacity, terminator included; `c_str()` cuts the returned copy
    // at that terminator.
    static std::string BaseFolder(IDataBase* database, int32 size = 1024) {
        std::string buffer(static_cast<size_t>(size), 'x');
        EXPECT_EQ(GetBaseFolderForPicturePaths(database, &buffer[0], size), 0);
        return buffer.c_str();
    }
    TempFolder fRoot{"lumivare-base"};
};
} // namespace

TEST_F(PictureBaseFolder, TheTemplateWhileAMergeBuildsElseTheDocument) {
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    IDataBase* database = GetDataBase(document);
    EXPECT_EQ(BaseFolder(database), "") << "never saved";
    EXPECT_EQ(BaseFolder(nullptr), "");

    const std::string folder = fRoot.Make("jobs");
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(document, IDFile(folder + "/job.dtpdoc"), &problem), kSuccess)
        << problem;
    EXPECT_EQ(BaseFolder(database), folder);
    // A capacity equal to the path length leaves no room for the terminator. The result is then
    // empty, because a shortened path would name a different folder.
    EXPECT_EQ(BaseFolder(database, static_cast<int32>(folder.size())), "") << "one byte short: not cut";
    EXPECT_EQ(BaseFolder(database, static_cast<int32>(folder.size() + 1)), folder);

    // The document is still saved under jobs, so the answer changes through the merge state alone.
    gMergeState.templateFile = IDFile(fRoot.Path() + "/templates/card.dtpdoc");
    gMergeState.workingDocument = GetUIDRef(document);
    EXPECT_EQ(BaseFolder(database), fRoot.Path() + "/templates");
}
