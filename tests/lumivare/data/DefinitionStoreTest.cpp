// The definition store: the "Record Definitions" file in temporary folders (load, save through
// a temporary file renamed into place), export and import through scripted choosers, the copies documents
// carry, the editing requests, reset, and the rule that passwords stay in the local file.
#include "data/definitions/DefinitionStore.h"
#include "FileChooser.h"
#include "FileStreamControl.h"
#include "FolderEntries.h"
#include "IMemoryService.h"
#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "data/DefinitionFixture.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace {
namespace fs = boost::filesystem;

// Fetches the program's own message text, so the tests compare names with what the messages hold
// instead of repeating the wording.
std::string Message(int16 n) {
    Str255 text;
    GetMessageText(text, n);
    return FromPString(text);
}

std::string Name(const RecordDefinition* definition) {
    return FromPString(definition->fixed.name);
}

// Sets the ODBC source and user id together with the password they belong to; carrying passwords
// over compares the first two.
void SetODBC(RecordDefinition* definition, const std::string& source, const std::string& user,
             const std::string& password) {
    SetPString(definition->fixed.odbcDataSourceName, sizeof(Str255), source);
    SetPString(definition->fixed.odbcUserId, sizeof(Str255), user);
    SetPString(definition->fixed.odbcPassword, sizeof(Str255), password);
}

// The same three fields for HTTP, which are matched separately from the ODBC ones.
void SetHTTP(RecordDefinition* definition, const std::string& source, const std::string& user,
             const std::string& password) {
    SetPString(definition->fixed.httpDataSourceName, sizeof(Str255), source);
    SetPString(definition->fixed.httpUserId, sizeof(Str255), user);
    SetPString(definition->fixed.httpPassword, sizeof(Str255), password);
}

// Creates a definition inside the set, which owns it: the pointer returned is good as long as the
// set keeps that definition. Tests that save or watch the changed flag set it themselves
// afterwards.
RecordDefinition* AddDefinition(RecordDefinitionSet* set, const std::string& name,
                                const char* signature = "SIG") {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(
        CreateRecordDefinition(set, PStr(name), PStr(signature), nullptr, nullptr, nullptr, &node, noErr),
        noErr);
    return node ? &node->definition : nullptr;
}

// Copies by the handle's size, since its text has no closing zero to stop at; a null handle gives
// an empty string.
std::string HandleText(Handle handle) {
    return handle ? std::string(*handle, TLWGetHandleSize(handle)) : std::string();
}

std::string Text(const RecordDefinition* definition, DefinitionPasswords passwords) {
    Handle handle = TLWNewHandle(0);
    EXPECT_EQ(WriteRecordDefinition(definition, 0, handle, passwords, noErr), noErr);
    const std::string text = HandleText(handle);
    TLWDisposeHandle(handle);
    return text;
}

// The text of every definition of a set, as its file holds it.
std::string SetText(RecordDefinitionSet* set, DefinitionPasswords passwords) {
    std::string text;
    RecordDefinition* definition = nullptr;
    // The comma drops the call's status and tests the pointer instead: past the last definition
    // the call leaves it null, which ends the loop.
    for (int32 n = 0; GetDefinitionByIndex(set->definitions, n, &definition, noErr), definition; ++n)
        text += Text(definition, passwords);
    return text;
}

int32 Count(RecordDefinitionSet* set) {
    int32 n = 0;
    RecordDefinition* definition = nullptr;
    while (GetDefinitionByIndex(set->definitions, n, &definition, noErr), definition)
        ++n;
    return n;
}

// Not finding the name is no error: the status is still noErr and the pointer null, so callers can
// test for absence.
RecordDefinition* Find(const std::string& name) {
    RecordDefinition* definition = nullptr;
    EXPECT_EQ(FindDefinitionByName(PStr(name), &definition, noErr), noErr);
    return definition;
}

// Gives 0 when the file cannot be examined, so a missing file fails a comparison with 0600 instead
// of passing by chance.
unsigned FileMode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// The store keeps its state in globals: the ring of sets, the current definition, its name and the
// preference for a fixed name. The fixture clears them around each test and keeps the file in a
// temporary folder.
class DefinitionStore : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gMergePrefs.fixedEmbeddedName = 0;
        GetCurrentDefinitionName()[0] = 0;
    }
    void TearDown() override {
        DisposeDefinitionRing(&gDefinitionSets);
        // The current definition lives inside a set of the ring just disposed of, so the pointer
        // must not outlive it.
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        gMergePrefs.fixedEmbeddedName = 0;
        InProgramLumivare::TearDown();
    }

    std::string LumivareFolder() const { return fRoaming.Path() + "/Talvern/Lumivare"; }
    std::string DefinitionsPath() const { return LumivareFolder() + "/Record Definitions"; }

    // Loads the file (creating it with the default definition when missing) and saves it.
    RecordDefinitionSet* LoadAndSave() {
        uint8 answer = 1;
        Str255 name = {0};
        EXPECT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr);
        return GetCurrentDefinitionSet();
    }

    // Changes the current name alone; gCurrentDefinition keeps pointing where it did.
    void MakeCurrent(const std::string& name) { TLWCopyPString(GetCurrentDefinitionName(), PStr(name)); }

    // A definitions text written by a set of its own, as another machine's export or a document holds it.
    std::string ForeignText(const std::vector<std::function<void(RecordDefinitionSet*)>>& builders) {
        // The set is built in a local ring, so the definitions it holds do not mix with those the
        // program has loaded. The text is taken without passwords, as exports and documents have
        // it.
        RecordDefinitionSet* ring = nullptr;
        RecordDefinitionSet* set = nullptr;
        EXPECT_EQ(NewDefinitionSet(PStr("Foreign"), &ring, &set, noErr), noErr);
        for (const auto& build : builders)
            build(set);
        const std::string text = SetText(set, kOmitPasswords);
        DisposeDefinitionRing(&ring);
        return text;
    }
};

// ---- loading and saving ----

TEST_F(DefinitionStore, AMissingFileIsCreatedWithTheDefaultDefinitionAndWrittenOnSave) {
    // Starts at 1 so that the 0 expected below must have been written by the load.
    uint8 answer = 1;
    Str255 name = {0};
    ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
    EXPECT_EQ(answer, 0);
    ASSERT_TRUE(fs::is_regular_file(DefinitionsPath()));
    EXPECT_EQ(fs::file_size(DefinitionsPath()), 0u) << "created empty; the save writes it";
    EXPECT_EQ(FileMode(DefinitionsPath()), 0600u) << "the local file holds passwords";

    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(FromPString(set->name), "Record Definitions");
    EXPECT_EQ(std::string(set->path), DefinitionsPath());
    // The default exists in memory while the file is still empty, so the set counts as unsaved.
    EXPECT_EQ(set->changed, 1);
    ASSERT_EQ(Count(set), 1);
    RecordDefinition* standard = Find(Message(lvmsg::kFixedEmbeddedName));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(FromPString(standard->fixed.signature), "TALVERNJNT");
    EXPECT_EQ(FromPString(standard->searchCriteria[0]->name), Message(lvmsg::kDefaultSearchCriteriaName));
    EXPECT_EQ(FromPString(standard->extractionRecords[0]->name), Message(lvmsg::kDefaultVariableLinkName));
    const StyleRecord* style = standard->styleRecords[0];
    EXPECT_EQ(FromPString(style->name), Message(lvmsg::kDefaultPriceStyleName));
    EXPECT_EQ(style->checkPrice, 1);
    EXPECT_EQ(style->part[2].currency.sizeSymbol, 1);
    EXPECT_EQ(style->part[2].currency.sizeSymbolValue[0], 65536);
    EXPECT_EQ(gCurrentDefinition, standard);
    EXPECT_EQ(FromPString(name), Message(lvmsg::kFixedEmbeddedName));

    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
    EXPECT_EQ(set->changed, 0);
    EXPECT_EQ(ReadWholeFile(DefinitionsPath()), Text(standard, kWritePasswords));
    // The save writes this temporary file and renames it over the old one; it must be gone
    // afterwards.
    EXPECT_FALSE(fs::exists(LumivareFolder() + "/rds.tmp"));
    EXPECT_EQ(FileMode(DefinitionsPath()), 0600u) << "the exchanged file keeps the protection";

    // The set is dropped and loaded again, so the text compared at the end can come from nowhere
    // but the file.
    const std::string saved = Text(standard, kWritePasswords);
    DisposeDefinitionRing(&gDefinitionSets);
    ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
    EXPECT_EQ(GetCurrentDefinitionSet()->changed, 0) << "the default came from the file";
    EXPECT_EQ(SetText(GetCurrentDefinitionSet(), kWritePasswords), saved);
}

TEST_F(DefinitionStore, TheLoadedCurrentDefinitionFollowsTheFixedEmbeddedNameMode) {
    fs::create_directories(LumivareFolder());
    // The file holds one definition and not the one with the fixed name. Mode 0 makes Aardvark
    // current; mode 1 needs the fixed one, which the load must add by itself.
    WriteWholeFile(DefinitionsPath(), "\"Aardvark\" recordDefinition;\r\n\tS signature;\r\n");
    for (uint8 mode : {0, 1}) {
        gMergePrefs.fixedEmbeddedName = mode;
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        const std::string expected = mode ? Message(lvmsg::kFixedEmbeddedName) : "Aardvark";
        // The cast makes the mode print as a number; a uint8 would be printed as a character.
        EXPECT_EQ(FromPString(name), expected) << int(mode);
        ASSERT_NE(gCurrentDefinition, nullptr);
        EXPECT_EQ(Name(gCurrentDefinition), expected);
        // Without this the second round would find the set of the first still in memory instead of
        // loading the file under the new mode.
        DisposeDefinitionRing(&gDefinitionSets);
    }
}

TEST_F(DefinitionStore, ADamagedFileGetsItsStatusAndStaysAsItWas) {
    // The first four rows are refused with a status. The last has mistakes the reader tolerates:
    // it loads with an alert, cuts the long value and drops the unfinished statement.
    const struct {
        const char* what;
        std::string text;
        OSErr status;
    } cases[] = {
        {"no signature", "\"A\" recordDefinition;\r\n\t0 lastUpdate;\r\n", kDefinitionNoSignatureErr},
        {"signature after byte 8192", "\"A\" recordDefinition;\r\n" + std::string(8200, ' ') + "S signature;",
         kDefinitionNoSignatureErr},
        {"odd hex", "\"A\" recordDefinition; S signature; \"0A1\" ruleSetData2;", kRuleSetBlobOddErr},
        {"bad hex digit", "\"A\" recordDefinition; S signature; \"0G\" ruleSetData2;", kRuleSetBlobByteErr},
        {"unknown keyword, oversized value, truncated statement",
         "\"A\" recordDefinition; S signature; x \"y z\" bogus; \"" + std::string(300, 'k') +
             "\" keyField; 1:\"F\" fieldName",
         noErr},
    };
    fs::create_directories(LumivareFolder());
    for (const auto& c : cases) {
        WriteWholeFile(DefinitionsPath(), c.text);
        uint8 answer = 0;
        Str255 name = {0};
        // The first mistake of a file that reads is named with its line and word.
        if (c.status == noErr)
            host::UIScript::ExpectAlert("Line 1 of the record definitions file \"" + DefinitionsPath() +
                                        "\" ends a statement with \"bogus\"");
        EXPECT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), c.status) << c.what;
        // Loading does not touch the file, whether it was refused or read with mistakes.
        EXPECT_EQ(ReadWholeFile(DefinitionsPath()), c.text) << c.what;
        if (c.status != noErr) {
            // A refused file leaves no half-built set in the ring.
            EXPECT_EQ(gDefinitionSets, nullptr) << c.what;
            continue;
        }
        RecordDefinition* a = Find("A");
        ASSERT_NE(a, nullptr);
        // keyField is a Str31: of the 300 characters it keeps the 31 that fit behind the length
        // byte.
        EXPECT_EQ(FromPString(a->fixed.keyField), std::string(31, 'k'));
        EXPECT_EQ(a->fixed.fieldName[0].name[0], 0) << "the statement without its semicolon is ignored";
        DisposeDefinitionRing(&gDefinitionSets);
    }
}

TEST_F(DefinitionStore, AnUnchangedSetIsNotWritten) {
    LoadAndSave();
    // Text that no save would produce: if the unchanged set were written after all, it would be
    // replaced.
    WriteWholeFile(DefinitionsPath(), "left alone");
    EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr);
    EXPECT_EQ(ReadWholeFile(DefinitionsPath()), "left alone");
    EXPECT_EQ(SaveCurrentDefinitions(47), 47) << "a failed chain passes through";
}

TEST_F(DefinitionStore, ShutdownFreesTheSetsWhateverTheStatusAndPassesItOn) {
    LoadAndSave();
    ASSERT_NE(gDefinitionSets, nullptr);
    // The memory must be freed even when the incoming status is an error, and the status must come
    // out as it went in.
    EXPECT_EQ(DisposeAllDefinitionSets(212), 212);
    EXPECT_EQ(gDefinitionSets, nullptr);
    EXPECT_EQ(gCurrentDefinition, nullptr);
}

TEST_F(DefinitionStore, AFailedSaveKeepsTheOldFileAndTheChangedFlag) {
    // Captured by reference in the second fault, which runs after the loop has counted a good save
    // and so sees that number and not the 0 given here.
    int32 changes = 0; // of the save, the last of them the rename that puts the new file in place
    const struct {
        const char* what;
        std::function<void()> fault;
        OSErr status;
    } cases[] = {
        {"no new file in the folder", [this] { host::FileStreamControl::RefuseNewFilesIn(LumivareFolder()); },
         kDefinitionsTemporaryCreateErr},
        {"the rename refused", [&changes] { host::FileStreamControl::FailNthChange(changes); },
         kDefinitionsExchangeErr},
    };
    for (const auto& c : cases) {
        RecordDefinitionSet* set = LoadAndSave();
        const std::string old = ReadWholeFile(DefinitionsPath());
        AddDefinition(set, "Added");
        set->changed = 1;
        const int32 before = host::FileStreamControl::ChangesMade();
        // This save goes through and shows how many file changes one save takes. If it takes 3,
        // the second row lets the third one fail, the rename.
        ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
        changes = host::FileStreamControl::ChangesMade() - before;
        // Puts the old text back and marks the set as changed, so that the failing save starts
        // from the same point as the counted one.
        WriteWholeFile(DefinitionsPath(), old);
        set->changed = 1;
        c.fault();
        EXPECT_EQ(SaveCurrentDefinitions(noErr), c.status) << c.what;
        // The fault is lifted before the checks, and so that the save further down can succeed.
        host::FileStreamControl::Reset();
        EXPECT_EQ(ReadWholeFile(DefinitionsPath()), old) << c.what;
        EXPECT_EQ(set->changed, 1) << c.what << ": the next idle run tries again";
        EXPECT_EQ(FolderEntries(LumivareFolder()), std::set<std::string>{"Record Definitions"})
            << c.what << ": no temporary file is left";

        // The same save without the fault must now succeed, which shows that the failure left
        // nothing behind that blocks a later try.
        EXPECT_EQ(SaveCurrentDefinitions(noErr), noErr) << c.what;
        EXPECT_EQ(set->changed, 0);
        EXPECT_EQ(ReadWholeFile(DefinitionsPath()), SetText(set, kWritePasswords));
        DisposeDefinitionRing(&gDefinitionSets);
        // The next row starts from a missing file again, as this one did.
        fs::remove(DefinitionsPath());
    }
}

// ---- passwords, export and import ----

TEST_F(DefinitionStore, OnlyTheLocalFileHoldsPasswords) {
    RecordDefinitionSet* set = LoadAndSave();
    RecordDefinition* standard = Find(Message(lvmsg::kFixedEmbeddedName));
    // Both passwords contain the word "secret", so one search for it finds either of them in the
    // texts below.
    SetODBC(standard, "Orders", "clerk", "odbc-secret");
    SetHTTP(standard, "https://example.test/orders", "web", "http-secret");
    set->changed = 1;
    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
    const std::string local = ReadWholeFile(DefinitionsPath());
    EXPECT_NE(local.find("\"odbc-secret\" odbcPassword;"), std::string::npos);
    EXPECT_NE(local.find("\"http-secret\" httpPassword;"), std::string::npos);

    Handle copy = nullptr;
    // The call makes the handle and the caller disposes of it.
    ASSERT_EQ(WriteDefinitionToHandle(PStr(Message(lvmsg::kFixedEmbeddedName)), &copy, noErr), noErr);
    const std::string documentCopy = HandleText(copy);
    TLWDisposeHandle(copy);
    // The user id stays in the copy, so the password is left out by itself and not with the whole
    // ODBC block.
    EXPECT_NE(documentCopy.find("\"clerk\" odbcUserId;"), std::string::npos);
    EXPECT_EQ(documentCopy.find("secret"), std::string::npos);

    const std::string exported = fRoaming.Make("exports") + "/orders.ddf";
    // Scripts the answer of the file chooser that the export is going to open.
    host::ExpectFileSave(exported);
    uint8 cancelled = 1;
    ASSERT_EQ(ExportCurrentDefinitions(&cancelled, noErr), noErr);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(ReadWholeFile(exported), SetText(set, kOmitPasswords));
    EXPECT_EQ(ReadWholeFile(exported).find("secret"), std::string::npos);
    EXPECT_FALSE(fs::exists(fRoaming.Path() + "/exports/rds.tmp"));

    const std::string savedAs = fRoaming.Make("module") + "/copy.ddf";
    // An existing file of that name is replaced by the save.
    WriteWholeFile(savedAs, "old");
    ASSERT_EQ(SaveDefinitionSetAs(set, savedAs.c_str(), noErr), noErr);
    EXPECT_EQ(ReadWholeFile(savedAs).find("secret"), std::string::npos);

    // Dropping the set and loading it again shows that the password came from the file and not
    // from memory.
    DisposeDefinitionRing(&gDefinitionSets);
    uint8 answer = 0;
    Str255 name = {0};
    ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
    EXPECT_EQ(FromPString(Find(Message(lvmsg::kFixedEmbeddedName))->fixed.httpPassword), "http-secret");

    DefinitionFixedPart fixed = Find(Message(lvmsg::kFixedEmbeddedName))->fixed;
    // Fills the field behind its length byte. Blanking that merely set the length to 0 would leave
    // these bytes behind, so all 256 are compared.
    std::memset(fixed.odbcPassword + 1, 'x', 255);
    BlankDefinitionPasswords(&fixed);
    EXPECT_EQ(std::vector<uint8>(fixed.odbcPassword, fixed.odbcPassword + 256), std::vector<uint8>(256, 0));
    EXPECT_EQ(std::vector<uint8>(fixed.httpPassword, fixed.httpPassword + 256), std::vector<uint8>(256, 0));
    EXPECT_EQ(FromPString(fixed.odbcUserId), "clerk");
}

TEST_F(DefinitionStore, ExportCancelledWritesNothing) {
    LoadAndSave();
    // An empty path stands for a chooser closed with Cancel.
    host::ExpectFileSave("");
    uint8 cancelled = 0;
    EXPECT_EQ(ExportCurrentDefinitions(&cancelled, noErr), noErr);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(DefinitionStore, CarryingOverTakesThePasswordOfTheSameNameSourceAndUser) {
    RecordDefinitionSet* local = LoadAndSave();
    RecordDefinition* orders = AddDefinition(local, "Orders");
    SetODBC(orders, "Src", "clerk", "pw");
    SetHTTP(orders, "URL", "web", "hpw");
    const struct {
        const char* what;
        const char* name;
        const char* source;
        const char* user;
        const char* password;
        const char* expected;
    } cases[] = {
        {"same name ignoring case, source and user", "ORDERS", "Src", "clerk", "", "pw"},
        {"another user id", "Orders", "Src", "boss", "", ""},
        {"another source", "Orders", "Other", "clerk", "", ""},
        {"another name", "Invoices", "Src", "clerk", "", ""},
        {"a password of its own", "Orders", "Src", "clerk", "mine", "mine"},
    };
    for (const auto& c : cases) {
        // A copy of the local definition, so that what a row does not change still matches: the
        // HTTP source and user are the same in all rows.
        DefinitionFixedPart incoming = orders->fixed;
        SetPString(incoming.name, sizeof(Str31), c.name);
        SetPString(incoming.odbcDataSourceName, sizeof(Str255), c.source);
        SetPString(incoming.odbcUserId, sizeof(Str255), c.user);
        SetPString(incoming.odbcPassword, sizeof(Str255), c.password);
        // The HTTP password is blank in each row and must be filled by name, HTTP source and HTTP
        // user alone. With another ODBC user the ODBC password stays empty while this one still
        // becomes "hpw".
        incoming.httpPassword[0] = 0;
        CarryOverLocalPasswords(local, &incoming);
        EXPECT_EQ(FromPString(incoming.odbcPassword), c.expected) << c.what;
        const bool sameName = std::string(c.name) != "Invoices";
        EXPECT_EQ(FromPString(incoming.httpPassword), sameName ? "hpw" : "") << c.what << ": HTTP on its own";
    }
}

TEST_F(DefinitionStore, ImportReplacesTheDefinitionsKeepsTheFixedOneAndTheLocalPasswords) {
    RecordDefinitionSet* local = LoadAndSave();
    RecordDefinition* standard = Find(Message(lvmsg::kFixedEmbeddedName));
    // A path to lose: the definition with the fixed name survives the import, but its data paths
    // must not.
    std::strcpy(standard->fixed.databasePath, "C:\\Index\\standard.idx");
    SetODBC(standard, "Std", "me", "std-pw");
    RecordDefinition* orders = AddDefinition(local, "Orders");
    SetODBC(orders, "Src", "clerk", "pw1");
    SetHTTP(orders, "URL", "web", "hpw");
    // The local Stock belongs to user "other" and the imported one to "clerk", so pw2 must not be
    // carried over.
    SetODBC(AddDefinition(local, "Stock"), "Src", "other", "pw2");
    // Not part of the import, so it must disappear from both the set and the file.
    AddDefinition(local, "Obsolete");
    local->changed = 1;
    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
    MakeCurrent("Orders");

    const std::string importFile = fRoaming.Make("elsewhere") + "/From Elsewhere.ddf";
    // The text of another machine: the passwords are empty, and the path in Orders is there to be
    // skipped.
    WriteWholeFile(importFile, ForeignText({[](RecordDefinitionSet* set) {
                                                RecordDefinition* d = AddDefinition(set, "Orders");
                                                SetODBC(d, "Src", "clerk", "");
                                                SetHTTP(d, "URL", "web", "");
                                                std::strcpy(d->fixed.databasePath, "/their/orders.idx");
                                            },
                                            [](RecordDefinitionSet* set) {
                                                SetODBC(AddDefinition(set, "Stock"), "Src", "clerk", "");
                                            },
                                            [](RecordDefinitionSet* set) { AddDefinition(set, "Zebra"); }}));
    host::ExpectFileOpen(importFile);
    uint8 cancelled = 1;
    Str255 name = {0};
    // A null path makes the import ask with the chooser; the tests below that pass a path script
    // no chooser.
    ASSERT_EQ(ImportCurrentDefinitions(&cancelled, name, nullptr, noErr), noErr);
    EXPECT_EQ(cancelled, 0);

    RecordDefinitionSet* set = GetCurrentDefinitionSet();
    ASSERT_NE(set, nullptr);
    // The old set has been disposed of, so the pointer local is compared here but must not be
    // followed.
    EXPECT_NE(set, local);
    EXPECT_EQ(set->next, set) << "the old set is gone from the ring";
    EXPECT_EQ(FromPString(set->name), "Record Definitions");
    EXPECT_EQ(std::string(set->path), DefinitionsPath());
    // Orders, Stock and Zebra from the import and the kept definition with the fixed name.
    EXPECT_EQ(Count(set), 4);
    EXPECT_EQ(Find("Obsolete"), nullptr);
    ASSERT_NE(Find("Zebra"), nullptr);
    RecordDefinition* imported = Find("Orders");
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->fixed.databasePath[0], 0) << "path statements are skipped on import";
    EXPECT_EQ(FromPString(imported->fixed.odbcPassword), "pw1");
    EXPECT_EQ(FromPString(imported->fixed.httpPassword), "hpw");
    EXPECT_EQ(Find("Stock")->fixed.odbcPassword[0], 0) << "another user id gets no password";
    RecordDefinition* kept = Find(Message(lvmsg::kFixedEmbeddedName));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->fixed.databasePath[0], 0) << "the kept definition loses its data paths";
    EXPECT_EQ(FromPString(kept->fixed.odbcPassword), "std-pw");
    RecordDefinition* first = nullptr;
    GetDefinitionByIndex(set->definitions, 0, &first, noErr);
    // Orders was current before the import, but the replacement set starts with its first
    // definition as current.
    EXPECT_EQ(gCurrentDefinition, first) << "as after a load";
    EXPECT_EQ(FromPString(name), Name(first));

    const std::string file = ReadWholeFile(DefinitionsPath());
    EXPECT_NE(file.find("\"pw1\" odbcPassword;"), std::string::npos) << "written at once, passwords included";
    EXPECT_EQ(file.find("Obsolete"), std::string::npos);
    EXPECT_EQ(set->changed, 1) << "the kept definition is written by the next save";
    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
    EXPECT_EQ(ReadWholeFile(DefinitionsPath()), SetText(set, kWritePasswords));
}

TEST_F(DefinitionStore, AFailedOrCancelledImportLeavesTheSetAsItWas) {
    RecordDefinitionSet* local = LoadAndSave();
    AddDefinition(local, "Orders");
    local->changed = 1;
    ASSERT_EQ(SaveCurrentDefinitions(noErr), noErr);
    const std::string before = ReadWholeFile(DefinitionsPath());

    // The chooser is cancelled: no error, just the flag, and the same set stays in place.
    host::ExpectFileOpen("");
    uint8 cancelled = 0;
    Str255 name = {0};
    EXPECT_EQ(ImportCurrentDefinitions(&cancelled, name, nullptr, noErr), noErr);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(GetCurrentDefinitionSet(), local);

    const std::string damaged = fRoaming.Make("elsewhere") + "/damaged.ddf";
    // A definition without a signature, which the reader refuses. The import must then leave set,
    // ring and file as they were.
    WriteWholeFile(damaged, "\"Only\" recordDefinition;\r\n");
    EXPECT_EQ(ImportCurrentDefinitions(&cancelled, name, damaged.c_str(), noErr), kDefinitionNoSignatureErr);
    // The flag that marks a running import must be taken back on the failing way out too, or later
    // reads would be treated as imports.
    EXPECT_EQ(gImportingDefinitions, 0);
    EXPECT_EQ(GetCurrentDefinitionSet(), local);
    // A set that is alone in the ring is its own next, so nothing of the failed import is linked
    // in.
    EXPECT_EQ(local->next, local);
    EXPECT_EQ(Count(local), 2);
    EXPECT_EQ(ReadWholeFile(DefinitionsPath()), before);

    EXPECT_EQ(ImportCurrentDefinitions(&cancelled, name, (damaged + ".missing").c_str(), noErr),
              kDefinitionsFileOpenErr);
    EXPECT_EQ(GetCurrentDefinitionSet(), local);

    const std::string good = fRoaming.Make("elsewhere") + "/good.ddf";
    WriteWholeFile(good, ForeignText({[](RecordDefinitionSet* set) { AddDefinition(set, "Imported"); }}));
    // The good file can be read, so the import fails late, when the new set is to be written. By
    // then it exists in memory and has to be removed again.
    host::FileStreamControl::RefuseNewFilesIn(LumivareFolder());
    EXPECT_EQ(ImportCurrentDefinitions(&cancelled, name, good.c_str(), noErr),
              kDefinitionsTemporaryCreateErr);
    host::FileStreamControl::Reset();
    EXPECT_EQ(GetCurrentDefinitionSet(), local);
    EXPECT_EQ(local->next, local) << "the imported set is gone again";
    EXPECT_EQ(ReadWholeFile(DefinitionsPath()), before);
}

// ---- document copies ----

TEST_F(DefinitionStore, AnAdoptedCopyKeepsOnlyPathsThatMeanTheSameHereAndTheLocalPassword) {
    // Paths here are POSIX paths: an absolute one names the same file on this system, a drive or colon
    // path from another system would be read as a name in the working folder.
    const struct {
        const char* databasePath;
        const char* databaseFullPath;
        uint8 clearPaths;
        // Both paths stand or fall together: a drive path in databaseFullPath also costs the
        // acceptable databasePath, and the reverse. An empty databasePath or a bare file name is
        // acceptable, a relative path with a folder is not.
        bool kept;
    } cases[] = {
        {"orders.idx", "/data/orders.txt", 0, true},
        {"/Users/x/orders.idx", "/data/orders.txt", 0, true},
        {"", "/data/orders.txt", 0, true},
        {"C:\\Index\\orders.idx", "/data/orders.txt", 0, false},
        {"C:\\Index\\a:b.idx", "/data/orders.txt", 0, false},
        {"HD:Index:orders.idx", "/data/orders.txt", 0, false},
        {":C\\orders.idx", "/data/orders.txt", 0, false},
        {"Index/orders.idx", "/data/orders.txt", 0, false},
        {"/Users/x/orders.idx", "C:\\Data\\orders.txt", 0, false},
        {"/Users/x/orders.idx", "/data/orders.txt", 1, false},
    };
    for (const auto& c : cases) {
        RecordDefinitionSet* local = LoadAndSave();
        RecordDefinition* old = AddDefinition(local, "Orders");
        SetODBC(old, "Src", "clerk", "pw");
        // Makes the definition that is about to be replaced the current one, to see whether the
        // pointer moves to its successor.
        gCurrentDefinition = old;
        local->changed = 0;
        const std::string text = ForeignText({[&c](RecordDefinitionSet* set) {
            RecordDefinition* d = AddDefinition(set, "From Document", "DOCSIG");
            std::strcpy(d->fixed.databasePath, c.databasePath);
            std::strcpy(d->fixed.databaseFullPath, c.databaseFullPath);
            SetODBC(d, "Src", "clerk", "");
            SetPString(d->fixed.keyField, sizeof(Str31), "Id");
        }});
        Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
        std::memcpy(*handle, text.data(), text.size());

        // Looks in the copy for "from document", ignoring case, and stores what it finds under the
        // name Orders.
        ASSERT_EQ(AdoptDocumentDefinition(PStr("from document"), PStr("Orders"), handle, noErr, c.clearPaths),
                  noErr)
            << c.databasePath;
        EXPECT_EQ(HandleText(handle), text) << "the caller's handle keeps its text";
        TLWDisposeHandle(handle);
        RecordDefinition* adopted = Find("Orders");
        ASSERT_NE(adopted, nullptr);
        // The default and Orders: the adopted definition takes the place of the old one and is not
        // added beside it.
        EXPECT_EQ(Count(local), 2) << "the definition of the new name was replaced";
        EXPECT_EQ(FromPString(adopted->fixed.keyField), "Id");
        EXPECT_EQ(FromPString(adopted->fixed.signature), "DOCSIG");
        EXPECT_EQ(std::string(adopted->fixed.databasePath), c.kept ? c.databasePath : "") << c.databasePath;
        EXPECT_EQ(std::string(adopted->fixed.databaseFullPath), c.kept ? c.databaseFullPath : "");
        // The copy came without a password. Its source and user match the local Orders, whose
        // password is carried over although the names in the two texts differed.
        EXPECT_EQ(FromPString(adopted->fixed.odbcPassword), "pw");
        EXPECT_EQ(local->changed, 1);
        EXPECT_EQ(gCurrentDefinition, adopted) << "the current definition follows its replacement";
        DisposeDefinitionRing(&gDefinitionSets);
        // The pointer went with the ring, and the file is removed so that each row begins with the
        // default definition alone.
        gCurrentDefinition = nullptr;
        fs::remove(DefinitionsPath());
    }
}

TEST_F(DefinitionStore, AdoptingNothingChangesNothing) {
    RecordDefinitionSet* local = LoadAndSave();
    const std::string before = SetText(local, kWritePasswords);
    // Asking for an unknown name is no error; it leaves the handle null, which the adoption
    // accepts in turn as nothing to do.
    Handle missing = nullptr;
    ASSERT_EQ(WriteDefinitionToHandle(PStr("nobody"), &missing, noErr), noErr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(AdoptDocumentDefinition(PStr("A"), PStr("A"), nullptr, noErr, 0), noErr);

    Handle noSignature = TLWNewHandle(0);
    // 21 is the length of the statement without the literal's closing zero. With no signature
    // behind it the text is refused.
    TLWAppendBytesToHandle("\"A\" recordDefinition;", noSignature, 21);
    EXPECT_EQ(AdoptDocumentDefinition(PStr("A"), PStr("A"), noSignature, noErr, 0),
              kDefinitionNoSignatureErr);
    TLWDisposeHandle(noSignature);

    // A sound copy that does not hold the name asked for: the adoption ends without an error and
    // without a change.
    Handle other = nullptr;
    ASSERT_EQ(WriteDefinitionToHandle(PStr(Message(lvmsg::kFixedEmbeddedName)), &other, noErr), noErr);
    EXPECT_EQ(AdoptDocumentDefinition(PStr("not in the copy"), PStr("A"), other, noErr, 0), noErr);
    TLWDisposeHandle(other);
    EXPECT_EQ(SetText(local, kWritePasswords), before);
    EXPECT_EQ(local->changed, 0);
}

TEST_F(DefinitionStore, AnAdoptionThatRunsOutOfMemoryLeavesTheSetAsItWas) {
    RecordDefinitionSet* local = LoadAndSave();
    SetODBC(AddDefinition(local, "Orders"), "Src", "clerk", "pw");
    local->changed = 0;
    const std::string before = SetText(local, kWritePasswords);
    // The copy carries a sub-record as well, so the failures also hit the point where the
    // definition itself exists but is not complete.
    const std::string text = ForeignText({[](RecordDefinitionSet* set) {
        AddDefinition(set, "Orders", "DOCSIG")->searchCriteria[0] = NewSearchCriteria(set, PStr("ByKey"));
    }});
    Handle handle = TLWNewHandle(static_cast<uint32>(text.size()));
    std::memcpy(*handle, text.data(), text.size());
    OSErr status = noErr;
    int32 n = 1;
    // Lets the first allocation fail, then the second, and so on until a run needs fewer than n
    // and succeeds. The bound keeps a run that cannot succeed from looping on.
    for (; n < 2000; ++n) {
        host::MemoryServiceControl::FailNthAllocation(n);
        status = AdoptDocumentDefinition(PStr("Orders"), PStr("Orders"), handle, noErr, 0);
        // Lifted before the checks, which allocate memory of their own to build the texts.
        host::MemoryServiceControl::FailNthAllocation(0);
        if (status == noErr)
            break;
        EXPECT_EQ(SetText(local, kWritePasswords), before) << "allocation " << n << " failing: " << status;
        EXPECT_EQ(local->changed, 0) << n;
        EXPECT_EQ(HandleText(handle), text) << n;
    }
    EXPECT_EQ(status, noErr);
    // The loop must have seen at least one failure; otherwise the checks inside it would not have
    // run.
    EXPECT_GT(n, 1);
    EXPECT_NE(Find("Orders")->searchCriteria[0], nullptr);
    TLWDisposeHandle(handle);
}

// ---- editing requests ----

class DefinitionRequests : public DefinitionStore {
protected:
    void SetUp() override {
        DefinitionStore::SetUp();
        set = LoadAndSave();
        // Points into the set and is good until a test deletes or replaces Alpha; after that the
        // tests look the definition up again.
        alpha = AddDefinition(set, "Alpha");
        alpha->fixed.lastUpdate = 42;
        static const uint8 blob[] = {1, 2, 3};
        ASSERT_TRUE(ReplaceRuleSetBlob(set, &alpha->fixed.ruleSetData2, blob, 3));
        alpha->searchCriteria[0] = NewSearchCriteria(set, PStr("ByKey"));
        // The default is current, not Alpha, so the requests are seen to go by the name in the
        // request.
        MakeCurrent(Message(lvmsg::kFixedEmbeddedName));
        // Comes last, because the preparations change the set and the tests want to see their own
        // changes alone.
        set->changed = 0;
    }

    // A copy of the named definition, as a dialog takes it; its rule set goes to `holder`.
    DefinitionUpdateRecord Get(const std::string& name, Ptr* holder) {
        DefinitionUpdateRecord request{};
        SetPString(request.name, sizeof(Str31), name);
        request.operation = kRequestGet;
        request.result = 77;
        // On the way in this field carries the address of the caller's pointer, where the copy of
        // the rule set is to be put; with null no copy is made.
        request.definition.ruleSetData2 = reinterpret_cast<Ptr>(holder);
        EXPECT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
        return request;
    }

    RecordDefinitionSet* set = nullptr;
    RecordDefinition* alpha = nullptr;
};

TEST_F(DefinitionRequests, GetCopiesTheFixedPartAndHandsOutTheRuleSet) {
    Ptr holder = nullptr;
    DefinitionUpdateRecord request = Get("ALPHA", &holder);
    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(request.definition.lastUpdate, 42);
    EXPECT_EQ(FromPString(request.definition.name), "Alpha");
    EXPECT_EQ(request.definition.signature, alpha->fixed.signature);
    EXPECT_EQ(request.definition.ruleSetData2, reinterpret_cast<Ptr>(&holder)) << "the slot keeps the holder";
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(std::string(holder, TLWGetPtrSize(holder)), std::string("\1\2\3", 3));
    // The rule set handed out is a copy that belongs to the caller.
    TLWDisposePtr(holder);

    // An unknown or empty name gives result -1 while the returned status stays noErr, which Get
    // itself checks.
    EXPECT_EQ(Get("Nobody", &holder).result, -1);
    EXPECT_EQ(Get("", nullptr).result, -1);
    EXPECT_EQ(set->changed, 0);

    // A name that matches no definition leaves the store without a current one. The 77 from Get
    // then survives, unlike the -1 for a name not found.
    MakeCurrent("not a definition");
    EXPECT_EQ(Get("Alpha", nullptr).result, 77) << "nothing is done without a current definition";
}

TEST_F(DefinitionRequests, StoreReplacingRenamesAndRebuildsTheFieldTable) {
    Ptr holder = nullptr;
    DefinitionUpdateRecord request = Get("Alpha", &holder);
    TLWDisposePtr(holder);
    // Replaces the copy by a rule set of two bytes. The request still holds the address of holder,
    // so the store picks up the new block through it.
    holder = TLWNewPtr(2);
    std::memset(holder, 9, 2);
    // The new name goes into the request, while the copy inside keeps "Alpha"; that tells the
    // store which definition to replace.
    SetPString(request.name, sizeof(Str31), "Renamed");
    SetPString(request.definition.keyField, sizeof(Str31), "Id");
    // The entries stand in slots 0, 2 and 3 with a gap between. The store closes the gap and sorts
    // by name: A with number 1, A with number 3, then B with number 2.
    request.definition.fieldName[0] = FieldNameEntry{2, {1, 'B'}};
    request.definition.fieldName[2] = FieldNameEntry{1, {1, 'A'}};
    request.definition.fieldName[3] = FieldNameEntry{3, {1, 'A'}};
    request.operation = kRequestStore;
    // Read before the store, after which alpha is no longer used.
    const std::string signature = FromPString(alpha->fixed.signature);
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    // The store made its own copy, so the caller's block can go before the results are examined.
    TLWDisposePtr(holder);

    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(Find("Alpha"), nullptr);
    RecordDefinition* renamed = Find("Renamed");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(FromPString(renamed->fixed.keyField), "Id");
    EXPECT_EQ(renamed->fixed.lastUpdate, 42);
    EXPECT_EQ(FromPString(renamed->fixed.signature), signature);
    EXPECT_EQ(std::string(renamed->fixed.ruleSetData2, RuleSetBlobSize(renamed->fixed.ruleSetData2)),
              std::string("\x09\x09", 2));
    const FieldNameEntry* fields = renamed->fixed.fieldName;
    EXPECT_EQ(fields[0].number, 1);
    EXPECT_EQ(fields[1].number, 3) << "equal names keep their order";
    EXPECT_EQ(fields[2].number, 2);
    EXPECT_EQ(fields[3].name[0], 0);
    ASSERT_NE(renamed->searchCriteria[0], nullptr) << "the sub-records come with the definition";
    EXPECT_EQ(FromPString(renamed->searchCriteria[0]->name), "ByKey");
    EXPECT_EQ(set->changed, 1);

    set->changed = 0;
    request = Get("Renamed", nullptr);
    // Without the name in the copy the store cannot tell which definition is meant; it leaves both
    // the result and the set alone.
    request.definition.name[0] = 0;
    request.operation = kRequestStore;
    request.result = 77;
    EXPECT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    EXPECT_EQ(request.result, 77) << "a copy without its name is not stored";
    EXPECT_EQ(set->changed, 0);
}

TEST_F(DefinitionRequests, StoreAsNewCopiesAndReplacesADefinitionOfTheNewName) {
    AddDefinition(set, "Beta");
    // The copy still names Alpha as its source. Stored as new under "Beta", it replaces the Beta
    // added above and takes Alpha's sub-records along.
    DefinitionUpdateRecord request = Get("Alpha", nullptr);
    request.operation = kRequestStoreAsNew;
    SetPString(request.name, sizeof(Str31), "Beta");
    request.definition.lastUpdate = 7;
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(Count(set), 3) << "the default, Alpha and the new Beta";
    EXPECT_EQ(Find("Alpha")->fixed.lastUpdate, 42);
    EXPECT_EQ(Find("Beta")->fixed.lastUpdate, 7);
    EXPECT_NE(Find("Beta")->searchCriteria[0], nullptr);

    // Without a source and without a signature: a new definition with the default records.
    request = DefinitionUpdateRecord{};
    SetPString(request.name, sizeof(Str31), "Fresh");
    // The source does not exist, so there are no sub-records to copy and the definition gets the
    // default ones and the default signature.
    SetPString(request.definition.name, sizeof(Str31), "Nobody");
    request.operation = kRequestStoreAsNew;
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    RecordDefinition* fresh = Find("Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(FromPString(fresh->fixed.signature), "TALVERNJNT");
    EXPECT_EQ(FromPString(fresh->extractionRecords[0]->name), Message(lvmsg::kDefaultVariableLinkName));
}

TEST_F(DefinitionRequests, AStoreThatRunsOutOfMemoryLeavesTheSetAsItWas) {
    const std::string before = SetText(set, kWritePasswords);
    Ptr holder = nullptr;
    // Built by hand because the helper Get expects noErr, and here the copy of the rule set is
    // meant to fail.
    DefinitionUpdateRecord get{};
    SetPString(get.name, sizeof(Str31), "Alpha");
    get.operation = kRequestGet;
    get.definition.ruleSetData2 = reinterpret_cast<Ptr>(&holder);
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(AccessCurrentRecordDefinition(&get, noErr), kRuleSetCopyMemoryErr);
    host::MemoryServiceControl::FailNthAllocation(0);
    // The failed copy also turns the result into -1, so a caller that looks at the result alone
    // still sees that it got nothing.
    EXPECT_EQ(get.result, -1);
    EXPECT_EQ(holder, nullptr) << "no rule-set copy";
    OSErr status = noErr;
    for (int32 n = 1; n < 100; ++n) {
        // Fetched anew in each round and before the failure is armed, so that the allocations
        // counted are those of the store.
        DefinitionUpdateRecord request = Get("Alpha", nullptr);
        SetPString(request.name, sizeof(Str31), "Renamed");
        request.operation = kRequestStore;
        host::MemoryServiceControl::FailNthAllocation(n);
        status = AccessCurrentRecordDefinition(&request, noErr);
        host::MemoryServiceControl::FailNthAllocation(0);
        if (status == noErr)
            break;
        EXPECT_EQ(SetText(set, kWritePasswords), before) << "allocation " << n << " failing: " << status;
        EXPECT_EQ(set->changed, 0) << n;
    }
    // Shows that the loop ended with a store that succeeded and not by reaching its bound.
    EXPECT_EQ(status, noErr);
    EXPECT_EQ(Find("Alpha"), nullptr);
    EXPECT_NE(Find("Renamed"), nullptr);
}

TEST_F(DefinitionRequests, DeleteOfTheLastDefinitionRecreatesTheDefault) {
    DefinitionUpdateRecord request{};
    request.operation = kRequestDelete;
    SetPString(request.name, sizeof(Str31), "Nobody");
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    EXPECT_EQ(request.result, -1);
    EXPECT_EQ(set->changed, 0) << "a missing name changes nothing";

    SetPString(request.name, sizeof(Str31), "alpha");
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    EXPECT_EQ(request.result, 0);
    EXPECT_EQ(Find("Alpha"), nullptr);
    EXPECT_EQ(set->changed, 1);

    const std::string standard = Message(lvmsg::kFixedEmbeddedName);
    RecordDefinition* old = Find(standard);
    // Marks the old default, so that a fresh one can be told from one that was simply kept.
    std::strcpy(old->fixed.databasePath, "edited");
    SetPString(request.name, sizeof(Str31), standard);
    // Alpha is gone, so this removes the last definition. The set must not stay empty, and a new
    // default takes its place.
    ASSERT_EQ(AccessCurrentRecordDefinition(&request, noErr), noErr);
    ASSERT_EQ(Count(set), 1);
    RecordDefinition* recreated = Find(standard);
    ASSERT_NE(recreated, nullptr);
    EXPECT_EQ(recreated->fixed.databasePath[0], 0) << "a fresh default";
    EXPECT_EQ(FromPString(recreated->fixed.signature), "TALVERNJNT");
}

// The three sub-record requests share their behaviour; each kind runs the same cases.
template <typename Request, typename Record>
void CheckSubRecordRequests(RecordDefinitionSet* set, Record** table, int32 bound,
                            OSErr (*access)(Request*, OSErr), bool storedByName) {
    // Runs one request under the given name. The result is set to 77 each time, so a value left
    // from the call before cannot pass for a new one.
    const auto run = [&](int16 operation, const std::string& name, Request* request) {
        SetPString(request->name, sizeof(Str31), name);
        request->operation = operation;
        request->result = 77;
        EXPECT_EQ(access(request, noErr), noErr);
        return request->result;
    };
    // The table starts with the default record alone; its name is read here and expected again
    // among the stored ones.
    const std::string first = FromPString(table[0]->name);
    Request request{};
    EXPECT_EQ(run(kRequestStore, "Zeta", &request), 0);
    EXPECT_EQ(run(kRequestStore, "Beta", &request), 0);
    EXPECT_EQ(set->changed, 1);
    // A table kept by name puts Beta and Zeta around the default record; the others add them in
    // the order stored.
    const std::vector<std::string> expected = storedByName ? std::vector<std::string>{"Beta", first, "Zeta"}
                                                           : std::vector<std::string>{first, "Zeta", "Beta"};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(FromPString(table[i]->name), expected[i]) << i;
    EXPECT_EQ(table[3], nullptr);

    Request got{};
    EXPECT_EQ(run(kRequestGet, "zeta", &got), 0);
    EXPECT_EQ(FromPString(got.record.name), "Zeta");
    EXPECT_EQ(run(kRequestGet, "nobody", &got), -1);
    EXPECT_EQ(run(kRequestGet, "", &got), -1);

    set->changed = 0;
    EXPECT_EQ(run(kRequestDelete, "ZETA", &request), 0);
    EXPECT_EQ(set->changed, 1);
    EXPECT_EQ(table[2], nullptr) << "the later slots move down";
    // Deleting an unknown name counts as done and gives 0, while getting one gives -1.
    EXPECT_EQ(run(kRequestDelete, "nobody", &request), 0);

    int32 count = 0;
    while (count < bound && table[count])
        ++count;
    // Fills the table to its last slot. The numbers from 100000 on give each record a different
    // name, so none of the stores overwrites another.
    for (int32 n = count; n < bound; ++n) {
        Str255 name;
        TLWNumToString(100000 + n, name);
        run(kRequestStore, FromPString(name), &request);
    }
    ASSERT_NE(table[bound - 1], nullptr);
    set->changed = 0;
    EXPECT_EQ(run(kRequestStore, "One Too Many", &request), -1) << "a full table is reported";
    EXPECT_EQ(set->changed, 0) << "and the set is left unchanged";
    Record* found = nullptr;
    for (int32 n = 0; n < bound; ++n)
        if (FromPString(table[n]->name) == "One Too Many")
            found = table[n];
    EXPECT_EQ(found, nullptr);
    // Overwriting needs no free slot, so it works in a full table; the name is matched without
    // regard to case.
    EXPECT_EQ(run(kRequestStore, "beta", &request), 0) << "a record of the name is still overwritten";
}

TEST_F(DefinitionRequests, SubRecordsAreStoredFoundDeletedAndAFullTableReported) {
    RecordDefinition* current = Find(Message(lvmsg::kFixedEmbeddedName));
    // The three runs use separate tables of the same current definition, so filling one leaves
    // room in the others. Only the extraction records are expected in name order.
    CheckSubRecordRequests<SearchCriteriaRequest>(set, current->searchCriteria, kMaxSearchCriteria,
                                                  AccessCurrentSearchCriteria, false);
    CheckSubRecordRequests<ExtractionRecordRequest>(set, current->extractionRecords, kMaxExtractionRecords,
                                                    AccessCurrentExtractionRecord, true);
    CheckSubRecordRequests<StyleRecordRequest>(set, current->styleRecords, kMaxStyleRecords,
                                               AccessCurrentStyleRecord, false);
}

TEST_F(DefinitionRequests, AStoreOverwritesTheRecordOfTheNameWithTheRequestsName) {
    RecordDefinition* current = Find(Message(lvmsg::kFixedEmbeddedName));
    SearchCriteriaRequest request{};
    // The same name in lower case finds the existing record, and the stored name changes to the
    // spelling of the request.
    std::string lower = Message(lvmsg::kDefaultSearchCriteriaName);
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char can have.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SetPString(request.name, sizeof(Str31), lower);
    request.record.context = 2;
    request.operation = kRequestStore;
    ASSERT_EQ(AccessCurrentSearchCriteria(&request, noErr), noErr);
    EXPECT_EQ(current->searchCriteria[1], nullptr);
    EXPECT_EQ(FromPString(current->searchCriteria[0]->name), lower);
    EXPECT_EQ(current->searchCriteria[0]->context, 2);
}

// ---- reset and defaults ----

TEST_F(DefinitionRequests, ResetLeavesOnlyTheDefaultEvenAfterANamelessFirstDefinition) {
    // A definition with an empty name must not be taken for the end of the list; the reset has to
    // clear those behind it too.
    AddDefinition(set, "");
    ASSERT_EQ(ResetCurrentDefinitions(noErr), noErr);
    ASSERT_EQ(Count(set), 1);
    EXPECT_NE(Find(Message(lvmsg::kFixedEmbeddedName)), nullptr);
    EXPECT_EQ(set->changed, 1);
    // The reset leaves no current definition, and a caller has to choose one again.
    EXPECT_EQ(gCurrentDefinition, nullptr);
}

TEST_F(DefinitionRequests, DefaultRecordsGoOnlyIntoTheFirstDefinitionThatLacksThem) {
    RecordDefinition* first = AddDefinition(set, "Aaa");
    std::strcpy(first->fixed.databasePath, "orders.idx");
    // Has the name of the default record but a field of its own, so it shows whether an existing
    // record is overwritten.
    ExtractionRecord* custom = NewExtractionRecord(set, PStr(Message(lvmsg::kDefaultVariableLinkName)));
    SetPString(custom->field, sizeof(Str31), "Custom");
    alpha->extractionRecords[0] = custom;

    // With Alpha current, its own record of that name is left as it is, no second one is added,
    // and Aaa gets nothing.
    MakeCurrent("Alpha");
    ASSERT_EQ(EnsureDefaultRecords(set, 0, noErr), noErr);
    EXPECT_EQ(first->extractionRecords[0], nullptr);
    EXPECT_EQ(FromPString(alpha->extractionRecords[0]->field), "Custom")
        << "another definition is not touched";
    EXPECT_EQ(alpha->extractionRecords[1], nullptr);

    MakeCurrent("aaa");
    // The second argument, 1 here and 0 above, also clears the data path of the definition that
    // gets the records.
    ASSERT_EQ(EnsureDefaultRecords(set, 1, noErr), noErr);
    EXPECT_EQ(first->fixed.databasePath[0], 0);
    ASSERT_NE(first->extractionRecords[0], nullptr);
    EXPECT_EQ(FromPString(first->extractionRecords[0]->name), Message(lvmsg::kDefaultVariableLinkName));
    EXPECT_EQ(FromPString(first->searchCriteria[0]->name), Message(lvmsg::kDefaultSearchCriteriaName));
    EXPECT_EQ(first->styleRecords[0]->checkPrice, 1);
    EXPECT_EQ(first->styleRecords[0]->part[0].currency.sizeSymbol, 0) << "all else zero";
}
} // namespace
