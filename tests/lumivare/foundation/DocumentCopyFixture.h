// A host with the main plug-in, the record definitions loaded, and "Orders" (with ODBC and HTTP
// passwords) current; documents with link records and copies written and read back as the tests
// need them.
#pragma once

#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "data/DefinitionFixture.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <string>

// Each test gets a started host and the same global state: "Orders", keyed by "Id", is current,
// "Other", keyed by "Code", stands beside it, and of the merge preferences set here only storing
// definitions in documents is on. The helpers share that state: definitions are made in and
// removed from the current set, and CopyText turns one into the text a document carries. The link
// and copy helpers move such data between strings and a document's records. These globals outlive
// a test, so TearDown empties them again.
class DocumentCopyFixture : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.reportMissingLinkedDefinition = 0;
        gMergePrefs.storeDefinitionsInDocuments = 1;
        gMergePrefs.protectDataPreview = 0;
        gMergeState.mergeRunning = 0;
        // A length byte of 0 makes this Pascal string empty, so loading starts without a current
        // name.
        GetCurrentDefinitionName()[0] = 0;
        uint8 answer = 0;
        Str255 name = {0};
        // Loading comes before the first Define, which adds to the current definition set.
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        RecordDefinition* orders = Define("Orders", "Id");
        ASSERT_NE(orders, nullptr);
        SetPString(orders->fixed.odbcDataSourceName, sizeof(Str255), "Sales");
        SetPString(orders->fixed.odbcUserId, sizeof(Str255), "clerk");
        SetPString(orders->fixed.odbcPassword, sizeof(Str255), "odbc-secret");
        SetPString(orders->fixed.httpDataSourceName, sizeof(Str255), "Feed");
        SetPString(orders->fixed.httpUserId, sizeof(Str255), "reader");
        SetPString(orders->fixed.httpPassword, sizeof(Str255), "http-secret");
        ASSERT_NE(Define("Other", "Code"), nullptr);
        MakeCurrent("Orders");
        TLWZeroBytes(&gDocumentDDFLink, sizeof gDocumentDDFLink);
        // Cleared at the end of the set-up, so that creating the definitions and making "Orders"
        // current do not show up in what a test counts or reads.
        gDefinitionsChanged = 0;
        LastStatus = noErr;
    }
    void TearDown() override {
        // Without their signals: the document watch has nothing more to say once the test is done.
        host::CloseAllDocuments();
        DisposeDefinitionRing(&gDefinitionSets);
        // The ring that held the definitions has just been disposed of, so no pointer to one of
        // them may stay behind.
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        LastStatus = noErr;
        InProgramLumivare::TearDown();
    }

    // The name is read from the plug-in's message texts, so tests follow its wording instead of
    // repeating it.
    static std::string FixedName() {
        Str255 text;
        GetMessageText(text, lvmsg::kFixedEmbeddedName);
        return FromPString(text);
    }
    static std::string Current() { return FromPString(GetCurrentDefinitionName()); }

    // A definition of the current set keyed by `keyField`.
    static RecordDefinition* Define(const std::string& name, const std::string& keyField) {
        DefinitionNode* node = nullptr;
        EXPECT_EQ(CreateRecordDefinition(GetCurrentDefinitionSet(), PStr(name), PStr("SIG"), nullptr, nullptr,
                                         nullptr, &node, noErr),
                  noErr);
        // EXPECT_EQ records a failure but carries on, so a definition that could not be made has
        // to be caught here. Callers get null.
        if (!node)
            return nullptr;
        SetPString(node->definition.fixed.keyField, sizeof(Str31), keyField);
        // The result points into the node held by the set. It is valid until the definition is
        // removed or TearDown disposes of the ring, and callers do not free it.
        return &node->definition;
    }
    static RecordDefinition* Find(const std::string& name) {
        RecordDefinition* definition = nullptr;
        // The returned status is not used: a name that is not found is meant to show as the null
        // set above.
        FindDefinitionByName(PStr(name), &definition, noErr);
        return definition;
    }
    static std::string KeyFieldOf(const std::string& name) {
        const RecordDefinition* definition = Find(name);
        return definition ? FromPString(definition->fixed.keyField) : "<none>";
    }
    static void Remove(const std::string& name) {
        // Deleting works on nodes, so the record is traced back to the node that contains it. A
        // name that is not found is passed over.
        if (RecordDefinition* definition = Find(name))
            DeleteDefinitionNode(GetCurrentDefinitionSet(), DefinitionNodeOf(definition));
    }
    static void MakeCurrent(const std::string& name) {
        // The name is stored first and then looked up. Whether such a definition exists is not
        // checked here, so a misspelt name does not fail at this point.
        TLWCopyPString(GetCurrentDefinitionName(), PStr(name));
        FindCurrentDefinition();
    }

    // The document copy of a definition of the current set.
    static std::string CopyText(const std::string& name) {
        Handle handle = nullptr;
        EXPECT_EQ(WriteDefinitionToHandle(PStr(name), &handle, noErr), noErr);
        // The text's length comes from the handle and not from a terminator, so zero bytes inside
        // it are kept.
        const std::string text = handle ? std::string(*handle, TLWGetHandleSize(handle)) : std::string();
        TLWDisposeHandle(handle);
        return text;
    }
    // The copy of a definition this machine does not have: made, copied and removed again.
    static std::string ForeignCopyText(const std::string& name, const std::string& keyField,
                                       const std::string& dataPath = "") {
        // The definition has to exist for a moment because CopyText finds it by name. Remove then
        // deletes by that name, so do not pass one the test still needs, such as "Orders".
        RecordDefinition* definition = Define(name, keyField);
        // At most kDefinitionPathSize - 1 characters are copied. A longer path is cut, and the
        // last byte of the field keeps the value it had.
        if (definition && !dataPath.empty())
            std::strncpy(definition->fixed.databasePath, dataPath.c_str(), kDefinitionPathSize - 1);
        const std::string text = CopyText(name);
        Remove(name);
        return text;
    }

    // A document in front, made without document signals.
    static IDocument* NewDocument(const std::string& name) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name.c_str(), PMString::kNoTranslate);
        return host::NewDocument(settings);
    }
    static UIDRef RefOf(IDocument* document) {
        IDataBase* database = GetDataBase(document);
        // Records that belong to the whole document hang on the root UID of its database.
        return UIDRef(database, database->GetRootUID());
    }

    static void WriteLink(IDocument* document, const std::string& name) {
        DocumentDDFLink link;
        // The whole record is written, not just the name, so the bytes the name does not fill are
        // set to zero first.
        TLWZeroBytes(&link, sizeof link);
        SetPString(link.definitionName, sizeof link.definitionName, name);
        // A failed ASSERT leaves only this helper, which must return void for it to compile. The
        // calling test goes on.
        ASSERT_TRUE(AccessDdfLinkRecord(document, kSlugWrite, &link, 0));
    }
    static std::string LinkOf(IDocument* document) {
        DocumentDDFLink link;
        TLWZeroBytes(&link, sizeof link);
        if (!AccessDdfLinkRecord(document, kSlugRead, &link, 0))
            return "<none>";
        return FromPString(link.definitionName);
    }
    // Any bytes as the document's record of that type.
    static void WriteRecord(IDocument* document, uint32 type, const std::string& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        // The size is passed explicitly, so the bytes may contain zeros and need not be valid
        // text.
        ASSERT_TRUE(WriteDocumentSlugRecord(RefOf(document), type, data, static_cast<uint32>(bytes.size())));
    }
    static void WriteCopy(IDocument* document, const std::string& text) {
        WriteRecord(document, kSlugEmbeddedDefinitions, text);
    }
    static std::string CopyOf(IDocument* document) {
        Handle handle = nullptr;
        if (!AccessEmbeddedDdf(document, kSlugRead, &handle, 0))
            return "<none>";
        // The bytes are copied out before the handle is disposed of, so the result does not depend
        // on it.
        const std::string text(*handle, TLWGetHandleSize(handle));
        TLWDisposeHandle(handle);
        return text;
    }
};
