// The current definition and its data source: a definition follows the source that was really opened
// (a data file found elsewhere, another ODBC or HTTP triple, whose password stays local), relinking
// from the stored data file, counts and the names the user interface shows, the record delimiter, and
// export and import to a path.
#include "data/access/LVTRCurrentDefinition.h"
#include "foundation/LVTRGlobals.h"

#include "FileChooser.h"
#include "HostDocuments.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/DefinitionFixture.h"
#include "data/access/DataAccess.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "widgets/TLWFrontDocument.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>

namespace {
namespace fs = boost::filesystem;

std::string Text(const PMString& text) {
    return text.GetUTF8String();
}

// Handle contents carry no terminating zero, so the length comes from the handle's size; a null
// handle gives an empty string.
std::string HandleText(Handle handle) {
    return handle ? std::string(*handle, TLWGetHandleSize(handle)) : std::string();
}

// Sets up a loaded definition set with one current definition, "Orders", and a three-record data
// file that is not yet opened. Define adds definitions, MakeCurrent selects one by name, Find
// looks up the stored copy, and OpenFromDataFile connects the current one to its data. Storing a
// changed definition may replace the stored copy, so tests look it up again after an open or a
// sync.
class CurrentDefinition : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The preferences are global, so the values that influence opening and counting are set
        // here and do not depend on an earlier test.
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        // Records are counted from the index's record-number section.
        gMergePrefs.indexRecordNumberSection = 1;
        // The name, the data access globals and the header buffer are prepared before the
        // definitions are loaded, and Define needs the loaded set to add to.
        GetCurrentDefinitionName()[0] = 0;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        // Each record ends with a line feed, the last one included; the count test relies on this
        // to show that no fourth, empty record appears.
        dataPath = WriteData("orders.csv", "K1,Alice,Paris\nK2,Bob,Rome\nK3,Carl,Oslo\n");
        Define("Orders");
        MakeCurrent("Orders");
    }
    void TearDown() override {
        // Sources are closed before the definitions go. The current pointer refers into the ring
        // just disposed of, so it is cleared at once.
        ShutdownDataSources(noErr);
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        InProgramLumivare::TearDown();
    }

    std::string WriteData(const std::string& name, const std::string& text) {
        const std::string path = dataFolder.Path() + "/" + name;
        WriteWholeFile(path, text);
        return path;
    }

    // Fields Id, Name, City keyed by Id; comma between fields, LF after records.
    RecordDefinition* Define(const std::string& name) {
        // Stays null if creation fails; the function then returns null, as EXPECT_EQ only records
        // the failure and goes on.
        DefinitionNode* node = nullptr;
        EXPECT_EQ(CreateRecordDefinition(GetCurrentDefinitionSet(), PStr(name), PStr("SIG"), nullptr, nullptr,
                                         nullptr, &node, noErr),
                  noErr);
        if (!node)
            return nullptr;
        RecordDefinition* definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City"};
        // Field positions count from 1, hence i + 1 for the array index.
        for (int16 i = 0; i < 3; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        return definition;
    }

    static void MakeCurrent(const std::string& name) {
        // The name has to be set first, because the lookup that follows finds the definition by
        // it.
        TLWCopyPString(GetCurrentDefinitionName(), PStr(name));
        FindCurrentDefinition();
    }

    // Returns a pointer into the loaded set, or null for an unknown name. It should not be kept
    // across a call that may store the definition again.
    static RecordDefinition* Find(const std::string& name) {
        RecordDefinition* definition = nullptr;
        FindDefinitionByName(PStr(name), &definition, noErr);
        return definition;
    }

    // Opens the current definition's source from its data file; the definition then names both.
    void OpenFromDataFile() {
        // Starts as neither 0 nor 1, so a call that did not set the flag would be caught.
        uint8 failed = 9;
        ASSERT_EQ(OpenCurrentDefinitionData(&failed, noErr, dataPath.c_str()), noErr);
        ASSERT_EQ(failed, 0);
    }

    TempFolder dataFolder{"lumivare-current"};
    std::string dataPath;
};

// ---- syncing with the opened source ----

TEST_F(CurrentDefinition, ADataFileFoundElsewhereIsTakenIntoTheDefinition) {
    OpenFromDataFile();
    RecordDefinition* opened = Find("Orders");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(gCurrentDefinition, opened) << "the current definition follows the stored copy";
    // Taken as a string of its own, since the definition it comes from may be replaced.
    const std::string indexPath = opened->fixed.databasePath;
    EXPECT_TRUE(fs::is_regular_file(indexPath));
    // The two paths differ: databasePath names the index built for the data, databaseFullPath the
    // data file itself.
    EXPECT_EQ(std::string(opened->fixed.databaseFullPath), dataPath);
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 1);

    // Moved while nothing holds it open: the open asks for the data file and the definition follows.
    ASSERT_EQ(CloseAllDataSources(noErr), noErr);
    fs::create_directories(dataFolder.Path() + "/moved");
    const std::string moved = dataFolder.Path() + "/moved/orders.csv";
    fs::rename(dataPath, moved);
    // Cleared so that the 1 checked further down can only come from the relocating open.
    GetCurrentDefinitionSet()->changed = 0;
    // Queued before the open: the scripted answer gives the new location and expects the prompt to
    // mention the definition.
    host::ExpectFileOpen(moved, "\"Orders\"");
    uint8 failed = 9;
    ASSERT_EQ(OpenCurrentDefinitionData(&failed, noErr, nullptr), noErr);
    // Confirms that the prompt really appeared as scripted; without it, an open that never asked
    // would go unnoticed.
    CheckUIScriptRecord();
    EXPECT_EQ(failed, 0);
    RecordDefinition* relocated = Find("Orders");
    ASSERT_NE(relocated, nullptr);
    EXPECT_EQ(std::string(relocated->fixed.databaseFullPath), moved);
    EXPECT_TRUE(fs::is_regular_file(relocated->fixed.databasePath));
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 1);
    PMString name, fullPath;
    GetCurrentDataSourceName(name, &fullPath);
    EXPECT_EQ(Text(fullPath), moved);

    // Opening the same source again changes nothing.
    GetCurrentDefinitionSet()->changed = 0;
    ASSERT_EQ(OpenCurrentDefinitionData(&failed, noErr, nullptr), noErr);
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 0);
}

TEST_F(CurrentDefinition, TheFrontDocumentsLinkNamesTheOpenedDefinition) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Brochure", PMString::kNoTranslate);
    // Must exist before the data is opened, because the open itself writes the link into whichever
    // document is in front.
    IDocument* document = host::NewDocument(settings);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(GetFrontDocument(), document);
    OpenFromDataFile();
    DocumentDDFLink link{};
    // Returns 1 when the document has a link record; the structure is zeroed beforehand so that no
    // stray name can match.
    ASSERT_EQ(AccessDdfLinkRecord(document, kSlugRead, &link, GetSlugRecordMode(kSlugDefinitionLink, 0)), 1);
    EXPECT_EQ(FromPString(link.definitionName), "Orders");
}

TEST_F(CurrentDefinition, ACancelledOpenReportsTheFailureAndChangesNothing) {
    // An empty path plays the user cancelling the dialog.
    host::ExpectFileOpen("");
    uint8 failed = 0;
    // The return value stays noErr on a cancel, and only the flag tells the caller that nothing
    // was opened.
    EXPECT_EQ(OpenCurrentDefinitionData(&failed, noErr, nullptr), noErr);
    CheckUIScriptRecord();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Find("Orders")->fixed.databasePath[0], 0);
    // A chained failure opens nothing and still clears the flag.
    EXPECT_EQ(OpenCurrentDefinitionData(&failed, 7, dataPath.c_str()), 7);
    EXPECT_EQ(failed, 0);
}

TEST_F(CurrentDefinition, AnotherRemoteTripleIsTakenOverAndItsPasswordStaysLocal) {
    // Member pointers let one body check both remote kinds. Each row names the connection, source
    // name, user id and password in the opened source, with the matching fields in the definition.
    struct Case {
        const char* name;
        SourceConnection* OpenSource::*connection;
        Str255 OpenSource::*sourceName;
        Str255 OpenSource::*userId;
        Str255 OpenSource::*password;
        Str255 DefinitionFixedPart::*definitionSourceName;
        Str255 DefinitionFixedPart::*definitionUserId;
        Str255 DefinitionFixedPart::*definitionPassword;
    };
    const Case cases[] = {
        {"ODBC", &OpenSource::odbcConnection, &OpenSource::odbcSourceName, &OpenSource::odbcUserId,
         &OpenSource::odbcPassword, &DefinitionFixedPart::odbcDataSourceName,
         &DefinitionFixedPart::odbcUserId, &DefinitionFixedPart::odbcPassword},
        {"HTTP", &OpenSource::httpConnection, &OpenSource::httpSourceName, &OpenSource::httpUserId,
         &OpenSource::httpPassword, &DefinitionFixedPart::httpDataSourceName,
         &DefinitionFixedPart::httpUserId, &DefinitionFixedPart::httpPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordDefinition* definition = Define(std::string("Remote ") + c.name);
        ASSERT_NE(definition, nullptr);
        // A Pascal string written out by hand: length 3, then the letters.
        const Str255 stored = {3, 'D', 'S', 'N'};
        TLWCopyPString(definition->fixed.*c.definitionSourceName, stored);
        SetPString(definition->fixed.*c.definitionUserId, sizeof(Str255), "alice");
        SetPString(definition->fixed.*c.definitionPassword, sizeof(Str255), "old-secret");

        // Filled by hand instead of being opened, so no server is needed; the non-null connection
        // pointer marks which kind of source this is.
        SourceConnection connection{};
        OpenSource source{};
        source.*c.connection = &connection;
        TLWCopyPString(source.*c.sourceName, stored);
        SetPString(source.*c.userId, sizeof(Str255), "alice");
        SetPString(source.*c.password, sizeof(Str255), "old-secret");
        const PStr name(std::string("Remote ") + c.name);

        // The same triple: nothing is stored.
        GetCurrentDefinitionSet()->changed = 0;
        // Goes in as the definition to compare and comes back as the one to use, which stays the
        // same pointer when nothing differs.
        RecordDefinition* synced = definition;
        ASSERT_EQ(SyncDefinitionWithDataSource(name, &source, &synced, noErr), noErr);
        EXPECT_EQ(synced, definition);
        EXPECT_EQ(GetCurrentDefinitionSet()->changed, 0);

        // Another user id, with the password the module asked for.
        SetPString(source.*c.userId, sizeof(Str255), "bob");
        SetPString(source.*c.password, sizeof(Str255), "new-secret");
        ASSERT_EQ(SyncDefinitionWithDataSource(name, &source, &synced, noErr), noErr);
        ASSERT_NE(synced, nullptr);
        // A difference stores the definition anew, so the pointer handed back is compared with a
        // fresh lookup and not with the earlier one.
        EXPECT_EQ(synced, Find(std::string("Remote ") + c.name));
        EXPECT_EQ(FromPString(synced->fixed.*c.definitionSourceName), "DSN");
        EXPECT_EQ(FromPString(synced->fixed.*c.definitionUserId), "bob");
        EXPECT_EQ(FromPString(synced->fixed.*c.definitionPassword), "new-secret");
        EXPECT_EQ(GetCurrentDefinitionSet()->changed, 1);
        EXPECT_EQ(synced->fixed.databasePath[0], 0) << "a remote source touches no file path";

        // The copy documents carry leaves the password out; the local file keeps it.
        Handle copy = nullptr;
        ASSERT_EQ(WriteDefinitionToHandle(name, &copy, noErr), noErr);
        const std::string documentText = HandleText(copy);
        TLWDisposeHandle(copy);
        // The user id must be in the text; otherwise the missing password could just mean that
        // nothing had been written.
        EXPECT_NE(documentText.find("bob"), std::string::npos);
        EXPECT_EQ(documentText.find("new-secret"), std::string::npos);
        ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
        EXPECT_NE(ReadWholeFile(GetCurrentDefinitionSet()->path).find("new-secret"), std::string::npos);
    }
}

TEST_F(CurrentDefinition, SyncPassesAFailureOnAndIgnoresWhatItCannotSync) {
    OpenSource source{};
    RecordDefinition* definition = Find("Orders");
    GetCurrentDefinitionSet()->changed = 0;
    // An incoming error is returned as it is, before any syncing, so calls can be chained without
    // a test after each.
    EXPECT_EQ(SyncDefinitionWithDataSource(PStr("Orders"), &source, &definition, 5), 5);
    EXPECT_EQ(SyncDefinitionWithDataSource(PStr(""), &source, &definition, noErr), noErr);
    EXPECT_EQ(SyncDefinitionWithDataSource(PStr("Orders"), nullptr, &definition, noErr), noErr);
    EXPECT_EQ(SyncDefinitionWithDataSource(PStr("Orders"), &source, &definition, noErr), noErr)
        << "a source that opened nothing";
    // Looked up again so that the pointer is known to be valid; the null below is then the work of
    // the call with the unknown name.
    definition = Find("Orders");
    EXPECT_EQ(SyncDefinitionWithDataSource(PStr("Missing"), &source, &definition, noErr), noErr);
    EXPECT_EQ(definition, nullptr);
    // One check covers all the calls above: none of them may mark the set as changed.
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 0);
}

// ---- relinking from the stored data file ----

TEST_F(CurrentDefinition, RelinkingOpensFromTheStoredDataFileOnlyWhenTheIndexIsMissing) {
    // Its content is no real index. For this row only the existence of the file matters, since
    // relinking must leave it alone.
    const std::string existingIndex = WriteData("existing.idx", "an index");
    struct Case {
        const char* name;
        std::string indexPath;
        std::string fullPath;
        int16 mode;
        bool relinks;
    };
    // Relinking needs three things at once: the index is unnamed or missing, the stored data file
    // exists, and the definition reads from a file. The first two rows meet them, and each of the
    // others breaks one.
    const Case cases[] = {
        {"no index named", "", dataPath, 0, true},
        {"the named index is missing", dataFolder.Path() + "/gone.idx", dataPath, 0, true},
        {"the named index exists", existingIndex, dataPath, 0, false},
        {"the data file is missing too", "", dataFolder.Path() + "/gone.csv", 0, false},
        {"no data file stored", "", "", 0, false},
        {"an ODBC definition", "", dataPath, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what the previous row opened, so that the source ring shows only this row's
        // result; the header buffer is allocated again before the next open.
        ShutdownDataSources(noErr);
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        RecordDefinition* definition = Find("Orders");
        std::strcpy(definition->fixed.databasePath, c.indexPath.c_str());
        std::strcpy(definition->fixed.databaseFullPath, c.fullPath.c_str());
        definition->fixed.dataAccessMode = c.mode;
        RecordDefinition* relinked = nullptr;
        ASSERT_EQ(RelinkDataFileFromFullPath(PStr("Orders"), &relinked, noErr), noErr);
        // No file prompt is scripted, so a relink has to work from the stored path alone.
        EXPECT_EQ(gSourceRing != nullptr, c.relinks) << "no prompt, and a source only when relinked";
        RecordDefinition* now = Find("Orders");
        if (c.relinks) {
            EXPECT_EQ(relinked, now);
            EXPECT_TRUE(fs::is_regular_file(now->fixed.databasePath));
            // The rebuilt index gets a path of its own and does not reuse the missing one.
            EXPECT_NE(std::string(now->fixed.databasePath), c.indexPath);
        } else {
            // A row that does not relink keeps its stored index path, even when it names nothing.
            EXPECT_EQ(std::string(now->fixed.databasePath), c.indexPath);
        }
        EXPECT_EQ(std::string(now->fixed.databaseFullPath), c.fullPath);
        now->fixed.dataAccessMode = 0;
    }
    // A failure passed in comes straight back, also with no output pointer.
    EXPECT_EQ(RelinkDataFileFromFullPath(PStr("Orders"), nullptr, 3), 3);
}

// ---- counts, names and what the user interface shows ----

TEST_F(CurrentDefinition, CountsAndNamesOfTheCurrentSource) {
    // Nothing opened and nothing stored yet.
    EXPECT_EQ(Text(GetDataFilePathText()), "None");
    // Filled beforehand to show that both texts are emptied when no source is known.
    PMString name("x"), fullPath("y");
    GetCurrentDataSourceName(name, &fullPath);
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(fullPath.empty());

    OpenFromDataFile();
    int32 count = -1;
    int16 answer = 9;
    int16 dataType = 9;
    ASSERT_EQ(CountCurrentDefinitionRecords(1, &count, &answer, &dataType), noErr);
    EXPECT_EQ(count, 3) << "the delimiter after the last record ends no record";
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(dataType, 0);
    EXPECT_EQ(Text(GetRecordCountText(0)), "3");
    // With a header the first record holds the field names, so 3 records are shown as 2.
    gMergePrefs.headerOption = 1;
    EXPECT_EQ(Text(GetRecordCountText(0)), "2");
    // The argument 1 asks for the form with brackets and the word, 0 for the bare number.
    EXPECT_EQ(Text(GetRecordCountText(1)), "(2 records)");

    GetCurrentDataSourceName(name, &fullPath);
    EXPECT_EQ(Text(name), "orders.csv");
    EXPECT_EQ(Text(fullPath), dataPath);
    Str255 text;
    GetDataSourceNamePString(text);
    EXPECT_EQ(FromPString(text), "orders.csv");
    // Same name without its extension.
    GetDataSourceBaseName(text);
    EXPECT_EQ(FromPString(text), "orders");
    EXPECT_EQ(Text(GetDataFilePathText()), dataPath);

    char* path = nullptr;
    // Non-empty to begin with, so the zero lengths below show that the call clears the names that
    // do not apply to a file source.
    Str255 odbcName = {1, 'x'};
    Str255 httpName = {1, 'x'};
    uint8 connected = 9;
    ASSERT_EQ(GetDataSourceInfo(Find("Orders"), &path, odbcName, httpName, &connected, noErr), noErr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), dataPath);
    // The path is a copy allocated for the caller and has to be disposed of after each call.
    TLWDisposePtr(path);
    EXPECT_EQ(odbcName[0], 0);
    EXPECT_EQ(httpName[0], 0);
    EXPECT_EQ(connected, 1) << "the index is current";

    // The index gone, the stored data file still answers.
    fs::remove(Find("Orders")->fixed.databasePath);
    // The two name outputs may be null. The path still comes from the definition, but without the
    // index the source no longer counts as connected.
    ASSERT_EQ(GetDataSourceInfo(Find("Orders"), &path, nullptr, nullptr, &connected, noErr), noErr);
    EXPECT_EQ(std::string(path), dataPath);
    EXPECT_EQ(connected, 0);
    TLWDisposePtr(path);
}

TEST_F(CurrentDefinition, AnEmptySourceHasNoCountText) {
    // Replaces the three records before the first open, so the index is built from a single one.
    WriteWholeFile(dataPath, "K1,Alice,Paris\n");
    OpenFromDataFile();
    EXPECT_EQ(Text(GetRecordCountText(0)), "1");
    // The one record now counts as the header, 1 - 1 leaves 0, and the text is empty instead of
    // reading "(0 records)".
    gMergePrefs.headerOption = 1;
    EXPECT_EQ(Text(GetRecordCountText(1)), "") << "the header alone is no record";
}

TEST_F(CurrentDefinition, TheSourceDataTypeComesFromTheIndexForFiles) {
    int16 type = 9;
    // Without an open source there is no index to ask, whether or not a definition is given.
    EXPECT_EQ(GetSourceDataType(nullptr, nullptr, &type), kNoSourceDataTypeErr);
    EXPECT_EQ(GetSourceDataType(Find("Orders"), nullptr, &type), kNoSourceDataTypeErr);
    OpenFromDataFile();
    OpenSource* source = gSourceRing ? gSourceRing->source : nullptr;
    ASSERT_NE(source, nullptr);
    // The definition says UTF-8 now, the index still holds what it was built with.
    Find("Orders")->fixed.dataType = 1;
    EXPECT_EQ(GetSourceDataType(Find("Orders"), source, &type), noErr);
    EXPECT_EQ(type, 0);
}

TEST_F(CurrentDefinition, PictureSearchSettingsAreCopied) {
    RecordDefinition* definition = Find("Orders");
    std::strcpy(definition->fixed.pictureSearch.searchPath, "/pictures/orders");
    definition->fixed.pictureSearch.subDirs = 1;
    definition->fixed.pictureSearch.enable = 1;
    char* path = nullptr;
    uint8 subfolders = 0;
    uint8 enabled = 0;
    ASSERT_EQ(GetPictureSearchSettings(definition, &path, &subfolders, &enabled, noErr), noErr);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), "/pictures/orders");
    // The path must be a separate copy: the caller disposes of it, and disposing of memory inside
    // the definition would corrupt the set.
    EXPECT_NE(path, definition->fixed.pictureSearch.searchPath);
    TLWDisposePtr(path);
    EXPECT_EQ(subfolders, 1);
    EXPECT_EQ(enabled, 1);
}

TEST_F(CurrentDefinition, TheRecordDelimiterIsStoredForTheNamedOrTheCurrentDefinition) {
    Define("Other");
    GetCurrentDefinitionSet()->changed = 0;
    // An empty name means the current definition, so "Orders" changes and "Other" keeps its 2.
    ASSERT_EQ(SetDefinitionRecordDelimiter(PStr(""), 3), noErr);
    EXPECT_EQ(Find("Orders")->fixed.osType, 3);
    EXPECT_EQ(Find("Other")->fixed.osType, 2);
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 1);
    // Storing the change may replace the definition, so the global pointer must lead to the stored
    // copy afterwards.
    EXPECT_EQ(gCurrentDefinition, Find("Orders"));
    ASSERT_EQ(SetDefinitionRecordDelimiter(PStr("Other"), 1), noErr);
    EXPECT_EQ(Find("Other")->fixed.osType, 1);
    EXPECT_EQ(Find("Orders")->fixed.osType, 3);
    // An unknown name is no error.
    EXPECT_EQ(SetDefinitionRecordDelimiter(PStr("Missing"), 1), noErr);
}

// ---- export and import ----

TEST_F(CurrentDefinition, ExportAndImportToAPathRoundTripWithoutPasswords) {
    RecordDefinition* orders = Find("Orders");
    SetPString(orders->fixed.odbcDataSourceName, sizeof(Str255), "DSN");
    SetPString(orders->fixed.odbcUserId, sizeof(Str255), "alice");
    SetPString(orders->fixed.odbcPassword, sizeof(Str255), "secret");
    // Writes the password to the local file, the one place from which a later import can take it
    // back.
    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);

    EXPECT_EQ(ExportDefinitionsToPath(""), -1);
    EXPECT_EQ(ExportDefinitionsToPath(nullptr), -1);
    EXPECT_EQ(ImportDefinitionsFromPath(""), -1);
    const std::string exported = dataFolder.Path() + "/orders.ddf";
    // Something already at the target path must be replaced completely; the word "older" is looked
    // for afterwards.
    WriteWholeFile(exported, "an older export");
    ASSERT_EQ(ExportDefinitionsToPath(exported.c_str()), noErr);
    const std::string text = ReadWholeFile(exported);
    EXPECT_NE(text.find("Orders"), std::string::npos);
    EXPECT_NE(text.find("alice"), std::string::npos);
    // Exports leave passwords out, while the user id searched for just before shows that the rest
    // of the login is written.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    EXPECT_EQ(text.find("older"), std::string::npos);
    // No temporary file may remain beside the export.
    EXPECT_FALSE(fs::exists(dataFolder.Path() + "/rds.tmp"));

    // A folder in the way is not replaced.
    const std::string folder = dataFolder.Path() + "/folder.ddf";
    fs::create_directories(folder);
    EXPECT_EQ(ExportDefinitionsToPath(folder.c_str()), kExportFileDeleteErr);
    EXPECT_TRUE(fs::is_directory(folder));

    // Importing the export brings the definitions back with the local password.
    Find("Orders")->fixed.osType = 0;
    // Added after the export and therefore not in it; its absence later shows that an import
    // replaces the set and does not merge into it.
    Define("Scratch");
    ASSERT_EQ(ImportDefinitionsFromPath(exported.c_str()), noErr);
    RecordDefinition* imported = Find("Orders");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->fixed.osType, 2);
    // The exported text has no password, so this one must have been carried over from the local
    // definitions.
    EXPECT_EQ(FromPString(imported->fixed.odbcPassword), "secret");
    EXPECT_EQ(Find("Scratch"), nullptr);
    // The import disposes of the old definitions' place in the set, so the current definition has
    // to be found again.
    EXPECT_NE(gCurrentDefinition, nullptr);

    // Without a loaded set the "Record Definitions" file is exported.
    const std::string local = ReadWholeFile(GetCurrentDefinitionSet()->path);
    DisposeDefinitionRing(&gDefinitionSets);
    // The definition it pointed to went with the ring, so the pointer must not be left as it was.
    gCurrentDefinition = nullptr;
    const std::string fromFile = dataFolder.Path() + "/from-file.ddf";
    ASSERT_EQ(ExportDefinitionsToPath(fromFile.c_str()), noErr);
    EXPECT_NE(ReadWholeFile(fromFile).find("Orders"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(fromFile).find("secret"), std::string::npos);
    // The local file does hold the password, so its absence from the export means it was removed
    // on the way and not that it was missing from the start.
    EXPECT_NE(local.find("secret"), std::string::npos);
}

} // namespace
