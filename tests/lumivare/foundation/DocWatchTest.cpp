// The document watch: documents made, opened, saved, reverted and closed through the host's document
// file, so that the responder hears their signals and the observer the front-document changes.
#include "DocumentCopyFixture.h"

#include "CreateObject.h"
#include "HostDocumentFiles.h"
#include "IK2ServiceProvider.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "drivers/LVTRDocWatch.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"

namespace {
// Documents go through host::DocumentFile, whose signals reach the watch, and the tests check what
// that does to link records, embedded copies, the current definition and the error state.
// NewDocument hides the fixture's function of the same name, which sends no signals, so the
// unqualified call is the one the watch hears. The watch's observer is attached with the first
// document and detached with the last, and the definition link in memory lasts equally long. Every
// test starts from the fixture's state, with "Orders" current and "Other" beside it.
class DocWatch : public DocumentCopyFixture {
protected:
    static IDocument* NewDocument(const std::string& name) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name.c_str(), PMString::kNoTranslate);
        return host::DocumentFile::New(settings);
    }
    std::string PathOf(const std::string& file) const { return fRoaming.Path() + "/" + file; }
    IDocument* Open(const std::string& file, bool window = true) {
        std::string problem;
        IDocument* document = host::DocumentFile::Open(IDFile(PathOf(file)), window, &problem);
        EXPECT_NE(document, nullptr) << problem;
        return document;
    }
    void SaveAs(IDocument* document, const std::string& file) {
        std::string problem;
        EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(PathOf(file)), &problem), kSuccess) << problem;
    }
    // A saved and closed document file whose link names `link` and that carries `copy` (none when
    // empty).
    void SavedFile(const std::string& file, const std::string& link, const std::string& copy) {
        // The qualified call makes the document without signals, so the watch does not link it
        // first. The link has to be written before SaveAs, because saving an unlinked document
        // links it to the current definition.
        IDocument* document = DocumentCopyFixture::NewDocument(file);
        WriteLink(document, link);
        if (!copy.empty())
            WriteCopy(document, copy);
        SaveAs(document, file);
        host::DocumentFile::Close(document);
    }
    // This counts all observers of the session's subject and not just the watch's, so callers
    // compare it with a count taken beforehand.
    static int32 DocumentListObservers() {
        InterfacePtr<ISubject> subject(GetExecutionContextSession(), UseDefaultIID());
        return subject->CountObservers();
    }
    // The whole record is checked byte by byte, because an empty name alone could still leave old
    // characters behind its length byte.
    static bool LinkInMemoryIsZero() {
        const auto* bytes = reinterpret_cast<const uint8*>(&gDocumentDDFLink);
        for (size_t i = 0; i < sizeof gDocumentDDFLink; ++i)
            if (bytes[i] != 0)
                return false;
        return true;
    }
};

TEST_F(DocWatch, TheProviderServesEveryDocumentSignal) {
    InterfacePtr<IK2ServiceProvider> provider(
        static_cast<IK2ServiceProvider*>(CreateObject(ClassID(0x1B9C02), IID_IK2SERVICEPROVIDER)));
    ASSERT_TRUE(provider);
    PMString name;
    provider->GetName(&name);
    EXPECT_EQ(name.GetUTF8String(), "LVTR DocWatch Responder Service");
    EXPECT_EQ(provider->GetServiceID().Get(), 3594u);
    EXPECT_TRUE(provider->HasMultipleIDs());
    std::vector<ServiceID> ids;
    provider->GetServiceIDs(ids);
    // The ends fit the count: 3610 - 3594 + 1 = 17.
    ASSERT_EQ(ids.size(), 17u);
    EXPECT_EQ(ids.front().Get(), 3594u);
    EXPECT_EQ(ids.back().Get(), 3610u);
}

TEST_F(DocWatch, ANewDocumentIsLinkedWithACopyWithoutPasswords) {
    IDocument* document = NewDocument("Fresh");
    EXPECT_EQ(LinkOf(document), "Orders");
    EXPECT_EQ(CopyOf(document), CopyText("Orders"));
    // The fixture's passwords are "odbc-secret" and "http-secret", so one search covers both.
    EXPECT_EQ(CopyOf(document).find("secret"), std::string::npos);

    // Saving links an unlinked document to the current definition.
    ASSERT_TRUE(WriteDocumentSlugRecord(RefOf(document), kSlugDefinitionLink, nullptr, 0));
    // Changing the current definition before the save shows which one is used: the document was
    // made under "Orders" and has to come out linked to "Other".
    MakeCurrent("Other");
    SaveAs(document, "fresh.dtpdoc");
    EXPECT_EQ(LinkOf(document), "Other");
    EXPECT_EQ(CopyOf(document), CopyText("Other"));
}

TEST_F(DocWatch, TheFrontDocumentsDefinitionBecomesCurrent) {
    IDocument* orders = NewDocument("Orders doc");
    IDocument* other = NewDocument("Other doc");
    // Both documents were linked to "Orders" when they were made, so this one has to be relinked
    // before a change of front can show a difference.
    WriteLink(other, "Other");
    ASSERT_TRUE(host::BringDocumentToFront(orders));
    EXPECT_EQ(Current(), "Orders");
    // Reset here so that only the next change of front is counted.
    gDefinitionsChanged = 0;
    ASSERT_TRUE(host::BringDocumentToFront(other));
    EXPECT_EQ(Current(), "Other");
    EXPECT_EQ(gDefinitionsChanged, 1);
}

TEST_F(DocWatch, ClosingTheLastDocumentZeroesTheLinkAndDetachesTheObserver) {
    const int32 before = DocumentListObservers();
    IDocument* first = NewDocument("First");
    EXPECT_EQ(DocumentListObservers(), before + 1);
    IDocument* second = NewDocument("Second");
    EXPECT_EQ(DocumentListObservers(), before + 1) << "attached once";
    host::DocumentFile::Close(second);
    EXPECT_EQ(DocumentListObservers(), before + 1);
    // One document is still open, so the link in memory has to survive the second one's closing.
    EXPECT_EQ(FromPString(gDocumentDDFLink.definitionName), "Orders");
    host::DocumentFile::Close(first);
    EXPECT_EQ(DocumentListObservers(), before);
    EXPECT_TRUE(LinkInMemoryIsZero());

    // The next document attaches it again.
    IDocument* third = NewDocument("Third");
    EXPECT_EQ(DocumentListObservers(), before + 1);
    host::DocumentFile::Close(third);
}

TEST_F(DocWatch, AFixedNameLinkAdoptsTheCopyEvenWithTheModeOff) {
    // The copy was made from a definition called "Remote" with key field "Ref", while the link
    // carries the fixed name. Finding "Ref" under the fixed name shows that the copy was taken
    // over under the link's name and not its own.
    SavedFile("fixed.dtpdoc", FixedName(), ForeignCopyText("Remote", "Ref"));
    Open("fixed.dtpdoc");
    EXPECT_EQ(Current(), FixedName());
    EXPECT_EQ(KeyFieldOf(FixedName()), "Ref");
}

TEST_F(DocWatch, AMissingLinkedDefinitionIsReportedWhenItsDocumentComesBackToTheFront) {
    gMergePrefs.reportMissingLinkedDefinition = 1;
    IDocument* remote = NewDocument("Remote work");
    // No definition called "Remote" exists in the current set, which makes this link a missing
    // one.
    WriteLink(remote, "Remote");
    IDocument* other = NewDocument("Other doc");
    LastStatus = noErr;
    // Closing the document in front brings the "Remote" one back. That reports the missing name
    // but leaves "Orders" current.
    host::DocumentFile::Close(other);
    EXPECT_EQ(LastStatus, kMissingLinkedDefinitionErr);
    EXPECT_EQ(FromPString(gPendingErrorText), "Remote");
    EXPECT_EQ(Current(), "Orders");

    // A change of front alone does not report.
    NewDocument("Another");
    // The earlier report is still in LastStatus and would hide whether the next step reports
    // anything.
    LastStatus = noErr;
    ASSERT_TRUE(host::BringDocumentToFront(remote));
    EXPECT_EQ(LastStatus, noErr);
}

TEST_F(DocWatch, TheDocumentThePlugInOpensItselfGetsItsDefinition) {
    SavedFile("other.dtpdoc", "Other", "");
    // The expected file has to be named before it is opened. The document gets no window, yet its
    // linked definition still becomes current.
    SetExpectedOpenDocument(IDFile(PathOf("other.dtpdoc")));
    Open("other.dtpdoc", /*window=*/false);
    EXPECT_EQ(Current(), "Other");
}

TEST_F(DocWatch, RevertingMakesTheDocumentsDefinitionCurrent) {
    IDocument* document = NewDocument("Reverted");
    WriteLink(document, "Other");
    SaveAs(document, "reverted.dtpdoc");
    // The saved file is linked to "Other", so making "Orders" current first means the revert
    // itself has to bring "Other" back.
    MakeCurrent("Orders");
    std::string problem;
    ASSERT_NE(host::DocumentFile::Revert(document, &problem), nullptr) << problem;
    EXPECT_EQ(Current(), "Other");
}
} // namespace
