// The document copy of the record definitions: the link record and the copy a document carries, copies
// without passwords that keep the local ones when adopted, restoring a missing definition (the prompt
// and its answers), selecting a document's definition, transfer with and without force, import from a
// document file, and damaged records that give statuses instead of crashes.
#include "DocumentCopyFixture.h"

#include "DialogActions.h"
#include "HostDocumentFiles.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"

namespace {
using DocumentDefinition = DocumentCopyFixture;

// ---- the link and the copy a document carries ----

TEST_F(DocumentDefinition, AnUnlinkedDocumentGetsTheLinkAndACopyWithoutPasswords) {
    // The fixture starts with "Orders" as the current definition, which is why a fresh document
    // ends up linked to it. The update is called directly, so no menu or dialog stands between the
    // call and the two records it writes.
    IDocument* document = NewDocument("Fresh");
    UpdateDocumentDefinitionLink(document);
    EXPECT_EQ(LinkOf(document), "Orders");
    const std::string copy = CopyOf(document);
    // The equality ties the stored copy to what CopyText gives. The searches for the two passwords
    // below are still needed, because they look at the text itself and would fail even if CopyText
    // and the stored copy both held a password.
    EXPECT_EQ(copy, CopyText("Orders"));
    EXPECT_NE(copy.find("Sales"), std::string::npos) << "the source name travels";
    EXPECT_EQ(copy.find("odbc-secret"), std::string::npos);
    EXPECT_EQ(copy.find("http-secret"), std::string::npos);
    EXPECT_EQ(FromPString(Find("Orders")->fixed.odbcPassword), "odbc-secret") << "the local one keeps it";

    // Linked to another definition: left alone.
    IDocument* other = NewDocument("Other's");
    WriteLink(other, "Other");
    UpdateDocumentDefinitionLink(other);
    EXPECT_EQ(LinkOf(other), "Other");
    EXPECT_EQ(CopyOf(other), "<none>");

    // Without storing definitions in documents only the link is written.
    gMergePrefs.storeDefinitionsInDocuments = 0;
    // The preference is read at the time of the update, so a new document is used here; the first
    // one already carries a copy from when the preference was on.
    IDocument* linkOnly = NewDocument("Link only");
    UpdateDocumentDefinitionLink(linkOnly);
    EXPECT_EQ(LinkOf(linkOnly), "Orders");
    EXPECT_EQ(CopyOf(linkOnly), "<none>");
}

TEST_F(DocumentDefinition, WithoutTheCurrentDefinitionOnlyACopyOfItsOwnIsKept) {
    // "Gone" is made current although no local definition has that name. The update can therefore
    // build no copy from the local list, and the text already in the document is the one source
    // left.
    MakeCurrent("Gone");
    const std::string gone = ForeignCopyText("Gone", "Id");
    IDocument* keeps = NewDocument("Keeps");
    WriteCopy(keeps, gone);
    UpdateDocumentDefinitionLink(keeps);
    EXPECT_EQ(LinkOf(keeps), "Gone");
    EXPECT_EQ(CopyOf(keeps), gone) << "the one copy there is of the definition stays";

    // The copy here describes "Other", not the current "Gone". It is removed, since a copy is kept
    // only when it belongs to the definition the document is now linked to.
    IDocument* loses = NewDocument("Loses");
    WriteCopy(loses, CopyText("Other"));
    UpdateDocumentDefinitionLink(loses);
    EXPECT_EQ(CopyOf(loses), "<none>");
}

TEST_F(DocumentDefinition, StoringInTheFrontDocumentIgnoresThePreference) {
    // With no document open there is nothing to store into, and that counts as success: the
    // incoming noErr comes back.
    EXPECT_EQ(StoreDefinitionInFrontDocument(noErr), noErr) << "no front document";
    gMergePrefs.storeDefinitionsInDocuments = 0;
    IDocument* document = NewDocument("Front");
    // The document is already linked to "Other". Storing is an explicit request, so it overwrites
    // the link with "Orders" and writes the copy although the preference is off;
    // UpdateDocumentDefinitionLink would have left both alone.
    WriteLink(document, "Other");
    EXPECT_EQ(StoreDefinitionInFrontDocument(noErr), noErr);
    EXPECT_EQ(LinkOf(document), "Orders");
    EXPECT_EQ(CopyOf(document), CopyText("Orders"));
    // A status other than noErr passed in comes straight back, so calls can be chained. LastStatus
    // stays noErr, because handing on an earlier error is not a new one.
    EXPECT_EQ(StoreDefinitionInFrontDocument(-7), -7);
    EXPECT_EQ(LastStatus, noErr);
}

TEST_F(DocumentDefinition, ACopyReadsByIndexAndADamagedOneGivesTheReadersStatus) {
    // Two definitions stand one after the other in a single text, so index 0 is "Orders" and index
    // 1 is "Other". Index 2 is past the end and gives an empty name with noErr, which lets a
    // caller loop until the name is empty.
    const std::string text = CopyText("Orders") + CopyText("Other");
    Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
    std::memcpy(*handle, text.data(), text.size());
    Str255 name;
    const struct {
        int32 index;
        const char* name;
    } cases[] = {{0, "Orders"}, {1, "Other"}, {2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(GetDefinitionNameFromHandle(handle, c.index, name, noErr), noErr);
        EXPECT_EQ(FromPString(name), c.name);
    }
    // The same handle is read three times in the loop, so reading must not alter or shorten its
    // text; a changed handle would make the later indexes come out wrong.
    EXPECT_EQ(std::string(*handle, TLWGetHandleSize(handle)), text) << "the handle keeps its text";
    // An incoming error is returned unchanged even though the handle and index are good.
    EXPECT_EQ(GetDefinitionNameFromHandle(handle, 0, name, 9), 9);
    TLWDisposeHandle(handle);
}

// ---- restoring a missing definition ----

TEST_F(DocumentDefinition, RestoringAMissingDefinitionAsksFirst) {
    // Each row gives the answer to the prompt and its outcome. "Yes" returns 0, sets changed to 1
    // and makes "Remote" current; "No" returns -1, leaves changed at 0 and keeps "Orders".
    const struct {
        const char* answer;
        int16 result;
        int16 changed;
        const char* current;
    } cases[] = {{"Yes", 0, 1, "Remote"}, {"No", -1, 0, "Orders"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Both lines undo what the pass before did. After "Yes" the definition exists and is
        // current, and the "No" pass would then find nothing missing and ask nothing.
        Remove("Remote");
        MakeCurrent("Orders");
        IDocument* document = NewDocument("Remote work");
        WriteLink(document, "Remote");
        WriteCopy(document, ForeignCopyText("Remote", "Ref", "orders.csv"));
        // The expected alert and its answer are set up before the call that raises it, and
        // CheckUIScriptRecord afterwards compares what was shown with what was expected.
        host::UIScript::ExpectAlert("\"Remote\"", c.answer);
        int16 changed = 0;
        EXPECT_EQ(RestoreMissingDocumentDefinition(&changed), c.result);
        CheckUIScriptRecord();
        EXPECT_EQ(changed, c.changed);
        EXPECT_EQ(Current(), c.current);
        // The definition must exist exactly when the user agreed, so a refusal that still added it
        // would fail here.
        EXPECT_EQ(Find("Remote") != nullptr, c.result == 0);
        if (c.result == 0) {
            // The key field "Ref" comes from the document's copy, which shows the definition was
            // built from that text. The copy also holds the path "orders.csv", and adopting drops
            // it.
            EXPECT_EQ(KeyFieldOf("Remote"), "Ref");
            EXPECT_EQ(std::string(Find("Remote")->fixed.databasePath), "") << "data paths are cleared";
        }
        host::CloseDocument(document);
    }
}

TEST_F(DocumentDefinition, RestoringWithoutACopyShowsError105AndAnUnlinkedDocumentGetsItsLink) {
    IDocument* document = NewDocument("Nothing here");
    WriteLink(document, "Remote");
    // No answer is given because this alert just informs. The null argument shows that a caller
    // need not ask whether the current definition changed.
    host::UIScript::ExpectAlert("\"Remote\"");
    EXPECT_EQ(RestoreMissingDocumentDefinition(nullptr), -1);
    CheckUIScriptRecord();

    // A document without a link is not a missing definition: the call succeeds without an alert
    // and writes a link to the current "Orders".
    IDocument* unlinked = NewDocument("Unlinked");
    EXPECT_EQ(RestoreMissingDocumentDefinition(nullptr), 0);
    EXPECT_EQ(LinkOf(unlinked), "Orders");

    WriteLink(unlinked, "Other");
    EXPECT_EQ(RestoreMissingDocumentDefinition(nullptr), 0) << "a linked definition that exists";
}

TEST_F(DocumentDefinition, RestoringInTheFixedNameModeAdoptsUnderTheFixedName) {
    // In this mode the name in the link does not decide where the definition goes. The copy is
    // called "Remote", yet it is adopted under FixedName(), and no alert is scripted as in the
    // prompt test above.
    gMergePrefs.fixedEmbeddedName = 1;
    // A definition already under the fixed name would leave nothing missing to restore, so it is
    // removed first.
    Remove(FixedName());
    IDocument* document = NewDocument("Fixed");
    WriteLink(document, "Remote");
    WriteCopy(document, ForeignCopyText("Remote", "Ref", "orders.csv"));
    int16 changed = 0;
    EXPECT_EQ(RestoreMissingDocumentDefinition(&changed), 0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Current(), FixedName());
    EXPECT_EQ(KeyFieldOf(FixedName()), "Ref");
    EXPECT_EQ(std::string(Find(FixedName())->fixed.databasePath), "");
    // Besides the current definition, the link record held in memory must follow the new name, and
    // the change is announced once, not once per step.
    EXPECT_EQ(FromPString(gDocumentDDFLink.definitionName), FixedName());
    EXPECT_EQ(gDefinitionsChanged, 1);
}

// ---- selecting a document's definition ----

TEST_F(DocumentDefinition, ADocumentsLinkedDefinitionBecomesCurrent) {
    // The current definition is "Orders" at this point, so the switch to "Other" can come only
    // from the document's link.
    IDocument* document = NewDocument("Other's");
    WriteLink(document, "Other");
    SelectDocumentDefinition(document);
    EXPECT_EQ(Current(), "Other");
    EXPECT_EQ(gDefinitionsChanged, 1);

    // "Other" is still current from the step above. Selecting an unlinked document keeps it and
    // puts its name in gDocumentDDFLink, so the link in memory never stays on the previous
    // document.
    IDocument* unlinked = NewDocument("Unlinked");
    SelectDocumentDefinition(unlinked);
    EXPECT_EQ(Current(), "Other") << "an unlinked document goes with the current definition";
    EXPECT_EQ(FromPString(gDocumentDDFLink.definitionName), "Other");
}

TEST_F(DocumentDefinition, AMissingLinkedDefinitionIsError64OnlyWhenReported) {
    // The loop writes into this buffer, so the test stops here if it was not allocated.
    ASSERT_NE(gPendingErrorText, nullptr);
    IDocument* document = NewDocument("Remote work");
    WriteLink(document, "Remote");
    for (uint8 report : {0, 1}) {
        SCOPED_TRACE(report);
        gMergePrefs.reportMissingLinkedDefinition = report;
        // Status and text are cleared before each pass; setting the length byte to 0 empties the
        // Pascal string. With the preference at 0 both must stay empty, and with 1 they become the
        // error and the name "Remote".
        LastStatus = noErr;
        gPendingErrorText[0] = 0;
        SelectDocumentDefinition(document);
        EXPECT_EQ(Current(), "Orders") << "the current definition stays";
        EXPECT_EQ(LastStatus, report ? kMissingLinkedDefinitionErr : noErr);
        EXPECT_EQ(FromPString(gPendingErrorText), report ? "Remote" : "");
    }
}

TEST_F(DocumentDefinition, TheFixedNameOrModeMakesTheDocumentsCopyCurrentUnderTheFixedName) {
    // A null link or copy name stands for FixedName(), which is filled in inside the loop. The
    // first row shows that in fixed name mode even a link to an unknown "Whatever" is passed over
    // in favour of the document's copy.
    const struct {
        const char* label;
        uint8 mode;
        const char* link;
        const char* copyName;
        // The path depends on whether the copy is renamed. A copy called "Remote" is adopted under
        // another name and its "orders.csv" becomes empty; a copy already under the fixed name
        // keeps it.
        const char* keptPath; // the adopted definition's data path
    } cases[] = {
        {"mode on, any link", 1, "Whatever", "Remote", ""},
        {"fixed name linked, mode off", 0, nullptr, "Remote", ""},
        {"a copy under the fixed name keeps its path", 0, nullptr, nullptr, "orders.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        gMergePrefs.fixedEmbeddedName = c.mode;
        MakeCurrent("Orders");
        const std::string copyName = c.copyName ? c.copyName : FixedName();
        // Each row must create the definition from its own copy. One left by the row before would
        // already have the key field "Ref" and hide a copy that was not adopted.
        Remove(FixedName());
        const std::string copy = ForeignCopyText(copyName, "Ref", "orders.csv");
        IDocument* document = NewDocument(c.label);
        WriteLink(document, c.link ? c.link : FixedName());
        WriteCopy(document, copy);
        SelectDocumentDefinition(document);
        EXPECT_EQ(Current(), FixedName());
        EXPECT_EQ(KeyFieldOf(FixedName()), "Ref");
        EXPECT_EQ(std::string(Find(FixedName())->fixed.databasePath), c.keptPath);
        EXPECT_EQ(FromPString(gDocumentDDFLink.definitionName), FixedName());
        host::CloseDocument(document);
    }
}

TEST_F(DocumentDefinition, NothingChangesWhileAMergeRuns) {
    IDocument* document = NewDocument("Other's");
    WriteLink(document, "Other");
    // The flag is set just around the call and cleared before the checks, so it cannot hold back
    // later work in this test. The document links to an existing definition, which would otherwise
    // have become current.
    gMergeState.mergeRunning = 1;
    SelectDocumentDefinition(document);
    gMergeState.mergeRunning = 0;
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(gDefinitionsChanged, 0);
}

// ---- transfer and import ----

TEST_F(DocumentDefinition, TransferAdoptsAnExistingDefinitionOnlyWhenForced) {
    Str255 name;
    // A null source gives -1, while a real document lacking either record gives
    // kNoEmbeddedDefinitionErr. The link and the copy are both needed, so they are added one at a
    // time.
    EXPECT_EQ(TransferEmbeddedDefinition(nullptr, nullptr, nullptr, name), -1);
    IDocument* source = NewDocument("Source");
    EXPECT_EQ(TransferEmbeddedDefinition(source, nullptr, nullptr, name), kNoEmbeddedDefinitionErr)
        << "no link";
    WriteLink(source, "Orders");
    EXPECT_EQ(TransferEmbeddedDefinition(source, nullptr, nullptr, name), kNoEmbeddedDefinitionErr)
        << "no copy";

    // The copy carries another key field, and no passwords.
    SetPString(Find("Orders")->fixed.keyField, sizeof(Str31), "Changed");
    // The local key field is changed just long enough to produce the copy, then set back. The copy
    // now says "Changed" and the local definition "Id", so the key field tells afterwards which of
    // the two won.
    WriteCopy(source, CopyText("Orders"));
    SetPString(Find("Orders")->fixed.keyField, sizeof(Str31), "Id");
    MakeCurrent("Other");
    IDocument* target = NewDocument("Target");

    const uint8 notForced = 0;
    // Without force, an existing definition counts as success: the name is filled in, but the
    // local definition, the current one and the target stay as they were.
    EXPECT_EQ(TransferEmbeddedDefinition(source, target, &notForced, name), 0);
    EXPECT_EQ(FromPString(name), "Orders");
    EXPECT_EQ(KeyFieldOf("Orders"), "Id");
    EXPECT_EQ(Current(), "Other");
    EXPECT_EQ(LinkOf(target), "<none>");

    const uint8 forced = 1;
    // With force the copy replaces the local "Orders", which becomes current, and the target gets
    // a link. The passwords missing from the copy must not blank the local ones.
    EXPECT_EQ(TransferEmbeddedDefinition(source, target, &forced, name), 0);
    EXPECT_EQ(KeyFieldOf("Orders"), "Changed");
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(LinkOf(target), "Orders");
    EXPECT_EQ(CopyOf(target), "<none>") << "only a link naming the fixed name brings a copy";
    EXPECT_EQ(FromPString(Find("Orders")->fixed.odbcPassword), "odbc-secret")
        << "adopting keeps the local one";
    EXPECT_EQ(FromPString(Find("Orders")->fixed.httpPassword), "http-secret");
}

TEST_F(DocumentDefinition, TransferUnderTheFixedNameCopiesIntoTheTarget) {
    gMergePrefs.fixedEmbeddedName = 1;
    IDocument* source = NewDocument("Source");
    WriteLink(source, "Remote");
    WriteCopy(source, ForeignCopyText("Remote", "Ref"));
    IDocument* target = NewDocument("Target");
    // Null is allowed for both the force flag and the name. Because the link now written names the
    // fixed definition, the target also receives a copy, built from the definition as adopted
    // under that name.
    EXPECT_EQ(TransferEmbeddedDefinition(source, target, nullptr, nullptr), 0);
    EXPECT_EQ(Current(), FixedName());
    EXPECT_EQ(LinkOf(target), FixedName());
    EXPECT_EQ(CopyOf(target), CopyText(FixedName()));
}

// Adds what the import tests need: document files on disk, and the number of open documents to
// prove that an import leaves none behind.
class DocumentImport : public DocumentDefinition {
protected:
    // A saved and closed document linked to "Remote" that carries its copy (none when `withCopy` is
    // clear).
    std::string SavedDocumentFile(const std::string& fileName, bool withCopy) {
        IDocument* document = NewDocument("Remote work");
        WriteLink(document, "Remote");
        if (withCopy)
            WriteCopy(document, ForeignCopyText("Remote", "Ref", "orders.csv"));
        const std::string path = fRoaming.Path() + "/" + fileName;
        std::string problem;
        // The document is saved and then closed, so the import has to open the file itself and
        // cannot find the document among those already open.
        EXPECT_EQ(host::DocumentFile::SaveAs(document, IDFile(path), &problem), kSuccess) << problem;
        host::DocumentFile::Close(document);
        return path;
    }
    static int32 OpenCount() {
        // Counts the documents in the session's list, including one that an import opened and did
        // not close.
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }
};

TEST_F(DocumentImport, AClosedDocumentIsOpenedForItsCopyAndClosedAgain) {
    // The file is saved and closed before "Front" is made, so the front document is the single one
    // open when the import starts, and a count of 1 afterwards means nothing was left open.
    const std::string path = SavedDocumentFile("remote.dtpdoc", true);
    IDocument* front = NewDocument("Front");
    host::UIScript::ExpectDialog(kLVTRPluginID, 253,
                                 {Act(host::DialogAction::kSet, WidgetID(0x1B9B67), "Imported"),
                                  Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    Str255 name;
    // The name typed in the dialog replaces "Remote" from the copy. The argument 1 also links the
    // front document to the imported definition.
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(path), 1, name), 0);
    CheckUIScriptRecord();
    EXPECT_EQ(FromPString(name), "Imported");
    EXPECT_EQ(KeyFieldOf("Imported"), "Ref");
    EXPECT_EQ(std::string(Find("Imported")->fixed.databasePath), "");
    EXPECT_EQ(Current(), "Imported");
    EXPECT_EQ(LinkOf(front), "Imported");
    EXPECT_EQ(OpenCount(), 1) << "the document opened for the import is closed again";
    EXPECT_EQ(gDefinitionsChanged, 1);

    // A name in use is replaced only when the user agrees.
    host::UIScript::ExpectDialog(kLVTRPluginID, 253,
                                 {Act(host::DialogAction::kSet, WidgetID(0x1B9B67), "Other"),
                                  Act(host::DialogAction::kPress, kOKButtonWidgetID)});
    // The user enters the existing name "Other" and then refuses to replace it. The import returns
    // 1 and "Other" keeps its key field "Code", the same result as cancelling the dialog below.
    host::UIScript::ExpectAlert("\"Other\"", "No");
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(path), 0, name), 1);
    CheckUIScriptRecord();
    EXPECT_EQ(KeyFieldOf("Other"), "Code");

    host::UIScript::ExpectDialog(kLVTRPluginID, 253,
                                 {Act(host::DialogAction::kPress, kCancelButton_WidgetID)});
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(path), 0, name), 1);
    CheckUIScriptRecord();
}

TEST_F(DocumentImport, TheFixedNameModeImportsWithoutAsking) {
    gMergePrefs.fixedEmbeddedName = 1;
    const std::string path = SavedDocumentFile("remote.dtpdoc", true);
    IDocument* front = NewDocument("Front");
    Str255 name;
    // No dialog or alert is scripted, since the fixed name leaves the user nothing to choose.
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(path), 1, name), 0);
    EXPECT_EQ(FromPString(name), FixedName());
    EXPECT_EQ(KeyFieldOf(FixedName()), "Ref");
    EXPECT_EQ(LinkOf(front), FixedName());
    EXPECT_EQ(CopyOf(front), CopyText(FixedName())) << "the refresh flag copies it into the front document";
}

TEST_F(DocumentImport, ADocumentThatCannotBeOpenedOrCarriesNoCopyIsAnError) {
    Str255 name;
    host::UIScript::ExpectAlert("could not be opened");
    // The path names no file, so the import fails at opening; the second half of the test fails
    // one step later, on a document that opens and has a link but no copy.
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(fRoaming.Path() + "/missing.dtpdoc"), 0, name), 1);
    CheckUIScriptRecord();

    const std::string path = SavedDocumentFile("bare.dtpdoc", false);
    host::UIScript::ExpectAlert("no record definition to import");
    EXPECT_EQ(ImportDefinitionFromDocument(IDFile(path), 0, name), 1);
    CheckUIScriptRecord();
    // The bare document was opened to look for its copy, and it must be closed on the failure path
    // too.
    EXPECT_EQ(OpenCount(), 0);
}

// ---- damaged records ----

TEST_F(DocumentDefinition, DamagedRecordsGiveStatusesNotCrashes) {
    const std::string validCopy = CopyText("Other");
    // Each document starts with a sound link and copy of "Other", and the row's type tells which
    // of the two records is then overwritten with damaged bytes.
    const struct {
        const char* label;
        uint32 type;
        // The long name row is 60 zero bytes, a length byte of 255 and 559 letters, 620 bytes in
        // all, so the length claims more than a name field holds. The next row passes its length
        // of 8 explicitly.
        std::string bytes;
        // A copy cut in half still gives 0: its name can be read, "Other" exists locally, and
        // without force the damaged rest is never adopted.
        int16 transferResult;
    } cases[] = {
        {"a link record cut short counts as none", kSlugDefinitionLink, std::string(10, '\x7f'),
         kNoEmbeddedDefinitionErr},
        {"a name longer than its field", kSlugDefinitionLink,
         std::string(60, '\0') + '\xff' + std::string(559, 'x'), 0},
        {"a copy that is no definition text", kSlugEmbeddedDefinitions, std::string("\xff\x01 {{{ \"", 8),
         kNoEmbeddedDefinitionErr},
        {"a copy without a definition", kSlugEmbeddedDefinitions, "   \r\n", kNoEmbeddedDefinitionErr},
        {"a copy cut in the middle still names its definition, which exists", kSlugEmbeddedDefinitions,
         validCopy.substr(0, validCopy.size() / 2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        IDocument* document = NewDocument(c.label);
        WriteLink(document, "Other");
        WriteCopy(document, validCopy);
        // Written last, so this is the record the calls below read, while the other one stays
        // sound.
        WriteRecord(document, c.type, c.bytes);
        LastStatus = noErr;
        EXPECT_EQ(TransferEmbeddedDefinition(document, nullptr, nullptr, nullptr), c.transferResult);
        // These calls are made for the way they get through the damaged record; the table holds no
        // expected result for them. Select and update take the document, while the name is fetched
        // without one.
        SelectDocumentDefinition(document);
        UpdateDocumentDefinitionLink(document);
        Str255 name;
        GetEmbeddedDefinitionName(name);
        host::CloseDocument(document);
    }
    // Checked after all rows, so a damaged copy adopted by any of the calls above would show up as
    // a changed key field.
    EXPECT_EQ(KeyFieldOf("Other"), "Code") << "nothing damaged was adopted";
}
} // namespace
