// The SDK's layout helper as page building uses it: a document saved as a file of a work folder,
// opened from it without a window, and closed with unsaved changes, all without a question to the user.
#include "HostFixture.h"
#include "TempFolder.h"

#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "SDKLayoutHelper.h"

#include <string>

namespace {
class LayoutHelper : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
    }
    int32 OpenDocuments() const {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }
    static UID AddItem(const UIDRef& document) {
        InterfacePtr<ISpreadList> spreads(document.GetDataBase(), document.GetUID(), UseDefaultIID());
        return host::AddPageItem(UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(0)),
                                 kSplineItemBoss);
    }
};

TEST_F(LayoutHelper, SavesAsOpensWithoutAWindowAndClosesUnsavedWithoutAsking) {
    SDKLayoutHelper helper;
    const UIDRef made = helper.CreateDocument(2, 1, kFalse);
    ASSERT_TRUE(made.GetDataBase());
    const UID item = AddItem(made);
    const std::string path = fRoaming.Make("TempFiles") + "/Working.dtpdoc";
    ASSERT_EQ(helper.SaveDocumentAs(made, IDFile(path)), kSuccess);
    InterfacePtr<IDocument> document(made.GetDataBase(), made.GetUID(), UseDefaultIID());
    IDFile file;
    ASSERT_TRUE(document->GetFile(&file));
    EXPECT_EQ(file.GetPath(), path) << "the file becomes the document's";

    AddItem(made); // unsaved
    ASSERT_EQ(helper.CloseDocument(made), kSuccess);
    EXPECT_EQ(OpenDocuments(), 0);

    const UIDRef reopened = helper.OpenDocument(IDFile(path), kFalse);
    ASSERT_TRUE(reopened.GetDataBase());
    EXPECT_TRUE(reopened.GetDataBase()->IsValidUID(item));
    EXPECT_FALSE(reopened.GetDataBase()->IsValidUID(UID(item.Get() + 1))) << "the unsaved change was dropped";
    ASSERT_EQ(helper.CloseDocument(reopened), kSuccess);
}

TEST_F(LayoutHelper, AMissingFileAnUnwritableFolderAndAClosedDocumentFail) {
    SDKLayoutHelper helper;
    EXPECT_EQ(helper.OpenDocument(IDFile(fRoaming.Path() + "/missing.dtpdoc"), kFalse), UIDRef());
    const UIDRef made = helper.CreateDocument(1, 1, kFalse);
    // A folder that cannot be written to, whoever runs the test: its name is a file's.
    const std::string notAFolder = fRoaming.Path() + "/plain-file";
    WriteWholeFile(notAFolder, "text");
    EXPECT_NE(helper.SaveDocumentAs(made, IDFile(notAFolder + "/Working.dtpdoc")), kSuccess);
    ASSERT_EQ(helper.CloseDocument(made), kSuccess);
    EXPECT_NE(helper.CloseDocument(made), kSuccess) << "closed already";
    EXPECT_NE(helper.SaveDocumentAs(made, IDFile(fRoaming.Path() + "/Gone.dtpdoc")), kSuccess);
}
} // namespace
