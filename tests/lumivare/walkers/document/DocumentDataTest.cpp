// A document's own settings: the label-sort and preflight records, and the link and chart-tag display
// modes with their undoable commands.
#include "InProgramLumivare.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ILayoutControlData.h"
#include "ILayoutView.h"
#include "IPageList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/document/LVTRDocumentData.h"

#include <cstring>
#include <string>

namespace {
// Starts each test with the plug-in running and no document open, so the tests decide how many
// documents exist and which is in front. The functions under test return 0 for success and 1 for
// failure, but WriteSlugRecord, used by the helper, returns 1 for success.
class DocumentData : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }

    IDocument* NewDocument() {
        IDocument* document = host::DocumentFile::New(host::NewDocumentSettings());
        EXPECT_NE(document, nullptr);
        return document;
    }
    // Stores raw bytes as the document's record, whatever their length.
    static void StoreRecord(IDocument* document, uint32 type, const std::string& bytes) {
        // Writing through the slug store goes around SetLabelSortSettings, which takes no length,
        // so a record of the wrong size can be planted.
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(::GetUIDRef(document), kSlugOnDocument, type, data,
                                  static_cast<uint32>(bytes.size()), 0),
                  1);
    }
};
} // namespace

// The record functions and both setters report failure with 1. The display mode getters have no
// error value: they answer 0, the same as a document whose mode was never set.
TEST_F(DocumentData, WithoutADocumentEverythingFails) {
    char settings[kLabelSortRecordSize] = {};
    EXPECT_EQ(GetLabelSortSettings(nullptr, settings), 1);
    EXPECT_EQ(SetLabelSortSettings(nullptr, settings), 1);
    PMString text;
    EXPECT_EQ(GetDocumentPreflightResults(nullptr, &text), 1);
    EXPECT_EQ(SetDocumentPreflightResults(nullptr, PMString("{}", PMString::kNoTranslate)), 1);
    EXPECT_EQ(GetLinkDisplayMode(), 0);
    EXPECT_EQ(GetChartTagDisplayMode(), 0);
    EXPECT_EQ(SetLinkDisplayMode(1), 1);
    EXPECT_EQ(SetChartTagDisplayMode(1), 1);
}

// The document created last is the front one. A null reference and an invalid one both mean the
// front document, and a record stored in one document must not appear in the other.
TEST_F(DocumentData, RecordsOfTheFrontOrANamedDocumentSurviveSaveAndReopen) {
    IDocument* first = NewDocument();
    IDocument* front = NewDocument();
    ASSERT_TRUE(first && front);
    const UIDRef firstRef = ::GetUIDRef(first);

    const char settings[kLabelSortRecordSize] = {3, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    char read[kLabelSortRecordSize];
    // The fill value is a sentinel: if a failed read touched the buffer, its first byte would no
    // longer be 0x55.
    std::memset(read, 0x55, sizeof read);
    EXPECT_EQ(GetLabelSortSettings(&firstRef, read), 1) << "none stored";
    EXPECT_EQ(read[0], 0x55) << "the buffer is left alone";
    EXPECT_EQ(SetLabelSortSettings(&firstRef, settings), 0);
    EXPECT_EQ(GetLabelSortSettings(nullptr, read), 1) << "the front document has none";
    EXPECT_EQ(GetLabelSortSettings(&firstRef, read), 0);
    EXPECT_EQ(std::memcmp(read, settings, sizeof read), 0);

    // The letter outside ASCII shows that the text comes back from the record with its encoding
    // intact.
    const PMString results = PMString::FromUTF8("{\"assets\": [\"Köln.pdf\"]}", PMString::kNoTranslate);
    const UIDRef none;
    EXPECT_EQ(SetDocumentPreflightResults(&none, results), 0) << "the invalid reference is the front";
    PMString text;
    EXPECT_EQ(GetDocumentPreflightResults(nullptr, &text), 0);
    EXPECT_EQ(text.GetUTF8String(), results.GetUTF8String());
    EXPECT_EQ(GetDocumentPreflightResults(&firstRef, &text), 1);

    const std::string path = fRoaming.Path() + "/labels.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(first, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(first);
    IDocument* reopened = host::DocumentFile::Open(IDFile(path), true, &problem);
    ASSERT_NE(reopened, nullptr) << problem;
    // The buffer still holds the settings from the earlier read. Clearing it makes sure that the
    // comparison below sees what the reopened file delivers. Neither `first` nor `firstRef` is
    // used after the close.
    std::memset(read, 0, sizeof read);
    EXPECT_EQ(GetLabelSortSettings(nullptr, read), 0);
    EXPECT_EQ(std::memcmp(read, settings, sizeof read), 0);
}

TEST_F(DocumentData, ALabelSortRecordOfAnotherLengthIsAbsent) {
    IDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    char read[kLabelSortRecordSize];
    // 19 and 21 lie on either side of the 20 bytes a record must have, so a longer record is
    // refused just as a shorter one is, not cut to fit. Each pass stores over the previous record
    // and sets the sentinel again.
    for (size_t length : {0, 16, 19, 21}) {
        SCOPED_TRACE(length);
        StoreRecord(document, kSlugLabelSort, std::string(length, '\x07'));
        std::memset(read, 0x55, sizeof read);
        EXPECT_EQ(GetLabelSortSettings(nullptr, read), 1);
        EXPECT_EQ(read[0], 0x55);
    }
    StoreRecord(document, kSlugLabelSort, std::string(kLabelSortRecordSize, '\x07'));
    EXPECT_EQ(GetLabelSortSettings(nullptr, read), 0);
    // Index 19 is the last byte of the record, so the whole length was copied.
    EXPECT_EQ(read[19], 7);
    EXPECT_EQ(GetLabelSortSettings(nullptr, nullptr), 1);
    EXPECT_EQ(SetLabelSortSettings(nullptr, nullptr), 1);
}

TEST_F(DocumentData, DisplayModesChangeThroughUndoableCommands) {
    IDocument* document = NewDocument();
    ASSERT_NE(document, nullptr);
    IDataBase* database = ::GetDataBase(document);
    InterfacePtr<ICommandProcessor> processor(
        static_cast<ICommandProcessor*>(GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    ASSERT_NE(processor, nullptr);
    // A new document may already have undo steps, so the test counts from here: two setters must
    // add exactly two steps.
    const int32 steps = processor->CountUndoSteps(database);

    EXPECT_EQ(SetLinkDisplayMode(1), 0);
    EXPECT_EQ(GetLinkDisplayMode(), 1);
    EXPECT_EQ(SetChartTagDisplayMode(2), 0);
    EXPECT_EQ(GetChartTagDisplayMode(), 2);
    EXPECT_EQ(processor->CountUndoSteps(database), steps + 2);
    EXPECT_TRUE(database->IsModified());

    // Undo takes back the latest command first. The chart tag mode falls from 2 to 0 while the
    // link mode stays 1, and the second undo returns the link mode to 0.
    EXPECT_EQ(processor->Undo(database), kSuccess);
    EXPECT_EQ(GetChartTagDisplayMode(), 0);
    EXPECT_EQ(GetLinkDisplayMode(), 1);
    EXPECT_EQ(processor->Undo(database), kSuccess);
    EXPECT_EQ(GetLinkDisplayMode(), 0);
}

TEST_F(DocumentData, TheCurrentPageFollowsTheViewsPageStep) {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_NE(context, nullptr);
    // Starts from a value that is not kInvalidUID, to show that the function overwrites the result
    // when there is no document instead of leaving it.
    UID page(7);
    GetCurrentPageUID(context.get(), &page);
    EXPECT_EQ(page, kInvalidUID) << "no document";
    GetCurrentPageUID(nullptr, &page);
    EXPECT_EQ(page, kInvalidUID);

    host::NewDocumentSettings settings;
    settings.pages = 3;
    IDocument* document = host::DocumentFile::New(settings);
    ASSERT_NE(document, nullptr);
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    GetCurrentPageUID(context.get(), &page);
    EXPECT_EQ(page, pages->GetNthPageUID(0));
    InterfacePtr<ILayoutControlData> layout(context->GetContextView(), UseDefaultIID());
    ASSERT_NE(layout, nullptr);
    // Moves the view to the third page, index 2, without touching the document; the answer must
    // follow the view.
    ASSERT_TRUE(layout->SetPage(pages->GetNthPageUID(2)));
    GetCurrentPageUID(context.get(), &page);
    EXPECT_EQ(page, pages->GetNthPageUID(2));
}
