// The data access over indexes built by the real build: a source opened once and reused, rebuilt when
// the data file or the layout changed; fetch statuses and substitute texts; search criteria; record
// counts; the source check; closing everything; the delete queue of index files.
#include "data/access/DataAccess.h"
#include "drivers/LVTRGlobalsSetup.h"

#include "DefinitionFixture.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "UndeletableFile.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Fields Id, Name, City; key Id; comma between fields, LF after records, the double quote as qualifier.
const std::vector<std::string> kFields = {"Id", "Name", "City"};

// One fetch as the tests compare it. `hasValue` tells whether a buffer came back at all; without
// one, `value` is empty.
struct Fetched {
    int16 fetchStatus;
    bool hasValue;
    std::string value;
};

// What tells one build of an index file from the next: a new file replaces the old one.
struct IndexStamp {
    ino_t inode = 0;
    timespec modified{};
    // Both parts are needed: a file system may give a new file the inode of a deleted one, and two
    // builds may fall within the same tick of the clock.
    bool operator==(const IndexStamp& other) const {
        return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

// A file that cannot be examined gives the zero stamp, so two missing files would compare as
// equal. The tests therefore take a stamp only after an open that succeeded.
IndexStamp StampOf(const std::string& path) {
    struct stat info {};
    IndexStamp stamp;
    if (::stat(path.c_str(), &info) == 0) {
        stamp.inode = info.st_ino;
        stamp.modified = info.st_mtim;
    }
    return stamp;
}

// Sets access and modification time to a whole second, which lets a test make a file newer or
// older without waiting. A failed ASSERT leaves only this helper, not the test that called it.
void SetModificationTime(const std::string& path, time_t when) {
    utimbuf times{when, when};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
}

// The ring is circular and has no end marker, so the count stops on returning to the first node. A
// single node that points to itself counts as 1, and an empty ring is a null pointer.
int32 RingSize() {
    int32 count = 0;
    if (SourceRingNode* node = gSourceRing) {
        do {
            ++count;
            node = node->next;
        } while (node != gSourceRing);
    }
    return count;
}

std::string IndexFilesFolder() {
    IDFile folder;
    GetIndexFilesFolder(folder);
    return folder.GetPath();
}

// Tests describe a source with Define, build or reuse its index with Open, and then read it
// through Fetch or the lookup and count routines. Open sources, the delete queue, the header
// buffer and the preferences are process-wide globals, so SetUp puts them in a known state and
// TearDown empties them. What a test changes in gMergePrefs lasts until the next SetUp. Whether an
// index was rebuilt shows in its file's stamp, and whether a source was reused shows in its
// pointer and the size of the ring.
class DataAccess : public DefinitionFixture {
protected:
    // The base class comes first because it makes the `ring` that gDefinitionSets then points to.
    // The header buffer allocated at the end is a live block of its own, which the test of closing
    // and shutting down counts.
    void SetUp() override {
        DefinitionFixture::SetUp();
        SetPrefsDefaults(0);
        gMergePrefs.checkDataFileLayout = 0;
        SetSubstitutes(0, "no data", "no match", "bad tag");
        SetSubstitutes(1, "no picture data", "no picture match", "bad picture tag");
        // The encoding check looks the definition up in the current set.
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
    }
    // Sources are shut down while their definitions still exist. FailNthAllocation(0) cancels a
    // failure that a test left armed, and the global set pointer is cleared before the base class
    // takes its set down.
    void TearDown() override {
        ShutdownDataSources(noErr);
        host::MemoryServiceControl::FailNthAllocation(0);
        gDefinitionSets = nullptr;
        DefinitionFixture::TearDown();
    }

    // Fills and enables three entries of one block: 1 selects the picture texts, any other number
    // the text ones. The size 256 is a length byte and up to 255 characters.
    static void SetSubstitutes(int16 block, const std::string& noData, const std::string& noMatch,
                               const std::string& badTag) {
        SubstituteTextBlock& texts =
            block == 1 ? gMergePrefs.pictureSubstitutes : gMergePrefs.textSubstitutes;
        const std::pair<SubstituteTextIndex, std::string> entries[] = {
            {kSubstituteNoData, noData}, {kSubstituteNoMatch, noMatch}, {kSubstituteBadTag, badTag}};
        for (const auto& entry : entries) {
            texts.entries[entry.first].enabled = 1;
            SetPString(texts.entries[entry.first].text, 256, entry.second);
        }
    }
    // Switches every entry of both blocks and leaves the texts in place, so a test can turn them
    // off and on without filling them again.
    static void EnableSubstitutes(bool enabled) {
        for (SubstituteTextBlock* texts : {&gMergePrefs.textSubstitutes, &gMergePrefs.pictureSubstitutes})
            for (SubstituteTextEntry& entry : texts->entries)
                entry.enabled = enabled ? 1 : 0;
    }

    std::string WriteData(const std::string& name, const std::string& text) {
        const std::string path = dataFolder.Path() + "/" + name + ".csv";
        WriteWholeFile(path, text);
        return path;
    }

    // A definition of the fields (comma, LF, the double quote, key case ignored) whose data file holds
    // `text`; not opened yet.
    RecordDefinition* Define(const std::string& name, const std::string& text) {
        // Fields are numbered from 1 in the order of kFields. The index path stays empty, which is
        // why the first Open has to locate the data file through the path kept in `dataPaths`.
        DefinitionNode* node = nullptr;
        EXPECT_EQ(CreateRecordDefinition(set, PStr(name), nullptr, nullptr, nullptr, nullptr, &node, noErr),
                  noErr);
        // The check above does not end this function, since ASSERT cannot be used in one that
        // returns a value. The null return lets a test stop before it uses the definition.
        if (!node)
            return nullptr;
        RecordDefinition* definition = &node->definition;
        for (size_t i = 0; i < kFields.size(); ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(kFields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.useKeyfieldCase = 0;
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        definition->fixed.dataType = 0;
        dataPaths[definition] = WriteData(name, text);
        return definition;
    }

    // Opens the definition's source. The first open locates the data file; afterwards the definition
    // names the index file, as the open's caller makes it do.
    OpenSource* Open(RecordDefinition* definition, OSErr expected = noErr, int16* dataType = nullptr) {
        // The data file path is handed over on each open. With an expected error the source comes
        // back as it is, so a test can check that it is null.
        OpenSource* source = nullptr;
        int16 answer = 99;
        Str255 report = {0};
        const std::string& dataPath = dataPaths[definition];
        EXPECT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, dataType, report, noErr,
                                              dataPath.c_str()),
                  expected);
        if (expected != noErr)
            return source;
        EXPECT_GE(answer, 0);
        EXPECT_NE(source, nullptr);
        // Only an empty path is filled in. A path that a test has set itself stays, which the test
        // of an index outside the index folder relies on: its definition goes on naming the old
        // file.
        if (source && definition->fixed.databasePath[0] == 0)
            TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                                 std::strlen(source->indexPath));
        return source;
    }

    // A null key asks by record number; the tests that use a key pass -1 as the number.
    // `criteriaNamed` is separate from the criteria pointer so that a test can name criteria and
    // leave them out.
    Fetched Fetch(OpenSource* source, int32 number, const std::string* key,
                  const ExtractionRecord* extraction, const SearchCriteria* criteria = nullptr,
                  uint8 criteriaNamed = 0, int16 block = 0, uint8 utf8 = 0) {
        // The request holds a pointer into this text, so it must live until the fetch has
        // returned.
        PStr keyText(key ? *key : std::string());
        FetchRequest request{};
        request.recordNumber = number;
        request.key = key ? static_cast<ConstStringPtr>(keyText) : nullptr;
        request.extractionRecord = extraction;
        request.criteriaNamed = criteriaNamed;
        request.searchCriteria = criteria;
        request.substituteBlock = block;
        Ptr buffer = nullptr;
        int32 length = -1;
        int16 fetchStatus = 99;
        EXPECT_EQ(FetchRecordFields(source, &request, utf8, &buffer, &length, &fetchStatus, noErr), noErr);
        Fetched fetched{fetchStatus, buffer != nullptr, buffer ? std::string(buffer, length) : std::string()};
        // An empty result has no buffer: null and length 0 go together in both directions.
        EXPECT_EQ(buffer == nullptr, length == 0);
        // The buffer is the caller's to release, so its bytes are copied into the result first.
        TLWDisposePtr(buffer);
        return fetched;
    }

    // Everything but the field name is zero, so a link has no no-data text of its own unless the
    // test adds one.
    static ExtractionRecord LinkTo(const std::string& field) {
        ExtractionRecord extraction{};
        SetPString(extraction.field, sizeof(Str31), field);
        return extraction;
    }

    TempFolder dataFolder{"lumivare-data"};
    // Keyed by the definition's address. Tests also use it to rewrite, touch or delete the data
    // file behind a definition.
    std::map<const RecordDefinition*, std::string> dataPaths;
};

TEST_F(DataAccess, OpeningTwiceGivesTheSameSourceWithoutRebuilding) {
    RecordDefinition* definition = Define("Twice", "K1,Alice,Paris\nK2,Bob,Rome\n");
    int16 dataType = -1;
    OpenSource* first = Open(definition, noErr, &dataType);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->database, nullptr);
    EXPECT_EQ(dataType, 0);
    EXPECT_EQ(std::string(gCurrentDataFilePath), dataPaths[definition]);
    IDFile folder;
    // The index belongs in the index files folder, although the data file lies in another one.
    ASSERT_TRUE(IDFile(first->indexPath).GetParent(&folder));
    EXPECT_EQ(folder.GetPath(), IndexFilesFolder());
    const IndexStamp built = StampOf(first->indexPath);
    OpenDatabase* database = first->database;

    // Cleared so that the last check proves the second open sets the path again even when it has
    // nothing to rebuild.
    gCurrentDataFilePath[0] = 0;
    OpenSource* second = Open(definition);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->database, database);
    EXPECT_TRUE(StampOf(second->indexPath) == built);
    EXPECT_EQ(RingSize(), 1);
    EXPECT_EQ(std::string(gCurrentDataFilePath), dataPaths[definition]);
}

TEST_F(DataAccess, TouchingTheDataFileRebuilds) {
    RecordDefinition* definition = Define("Touched", "K1,Alice,Paris\n");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    const IndexStamp built = StampOf(source->indexPath);
    WriteWholeFile(dataPaths[definition], "K1,Alice,Paris\nK2,Bob,Rome\n");
    // The file is rewritten right after the index was built, perhaps in the same second. A date
    // 100 seconds ahead makes it newer beyond doubt.
    SetModificationTime(dataPaths[definition], std::time(nullptr) + 100);

    EXPECT_EQ(Open(definition), source);
    EXPECT_FALSE(StampOf(source->indexPath) == built);
    int32 number = -1;
    uint8 found = 0;
    EXPECT_EQ(LookupRecordNumberByKey(source, PStr("K2"), nullptr, &number, &found, noErr), noErr);
    EXPECT_EQ(found, 1);
    // Record numbers start at 0, so K2 on the second line is record 1. The old index had no such
    // key, so finding it proves that the new text was read.
    EXPECT_EQ(number, 1);
    // An older date is no change.
    const IndexStamp rebuilt = StampOf(source->indexPath);
    SetModificationTime(dataPaths[definition], std::time(nullptr) - 1000);
    EXPECT_EQ(Open(definition), source);
    EXPECT_TRUE(StampOf(source->indexPath) == rebuilt);
}

TEST_F(DataAccess, ALayoutChangeRebuildsAndAnyOtherChangeDoesNot) {
    using Change = std::function<void(RecordDefinition*)>;
    const Change nothing = [](RecordDefinition*) {};
    // `before` prepares the definition ahead of the first open, and `change` is the one difference
    // whose effect is tested. With key case ignored, "k1" finds record 0, the K1 line; with case
    // kept it finds record 1. After a change of field delimiter the lines are no longer split at
    // their commas, so the first field is the whole line and the key is not found (-1).
    const struct {
        const char* name;
        Change before;
        Change change;
        bool rebuilds;
        // After the change: the record that key "k1" finds.
        int32 k1Record;
    } cases[] = {
        {"key field", nothing, [](RecordDefinition* d) { SetPString(d->fixed.keyField, 32, "Name"); }, true,
         -1},
        {"key case", nothing, [](RecordDefinition* d) { d->fixed.useKeyfieldCase = 1; }, true, 1},
        {"field delimiter", nothing, [](RecordDefinition* d) { d->fixed.fileType = 3; }, true, -1},
        {"custom delimiter text",
         [](RecordDefinition* d) {
             // Type 5 makes the custom text count as the delimiter. The last case changes the same
             // text while the type is still comma, and there it must not cause a rebuild.
             d->fixed.fileType = 5;
             SetPString(d->fixed.fDelimiter, 32, ",");
         },
         [](RecordDefinition* d) { SetPString(d->fixed.fDelimiter, 32, ";"); }, true, -1},
        // Read with CR between records, the file is one record whose key is still "K1".
        {"record delimiter", nothing, [](RecordDefinition* d) { d->fixed.osType = 0; }, true, 0},
        {"data type", nothing, [](RecordDefinition* d) { d->fixed.dataType = 1; }, true, 0},
        {"qualifier", nothing, [](RecordDefinition* d) { SetPString(d->fixed.textQualifier.text, 32, "'"); },
         true, 0},
        {"record-number section wanted", [](RecordDefinition*) { gMergePrefs.indexRecordNumberSection = 0; },
         [](RecordDefinition*) { gMergePrefs.indexRecordNumberSection = 1; }, true, 0},
        {"record-number section no longer wanted", nothing,
         [](RecordDefinition*) { gMergePrefs.indexRecordNumberSection = 0; }, false, 0},
        {"key field renamed, same number", nothing,
         [](RecordDefinition* d) {
             // The field and the key are renamed together, so the key is still field 1. The index
             // depends on that number and not on the name, and stays valid.
             for (FieldNameEntry& entry : d->fixed.fieldName)
                 if (FromPString(entry.name) == "Id")
                     SetPString(entry.name, 32, "Key");
             SetPString(d->fixed.keyField, 32, "Key");
         },
         false, 0},
        {"custom delimiter text while the kind is comma", nothing,
         [](RecordDefinition* d) { SetPString(d->fixed.fDelimiter, 32, ";"); }, false, 0},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two cases change this preference, so it is set back before each one.
        gMergePrefs.indexRecordNumberSection = 1;
        // A new name each time gives every case its own definition, data file and source.
        RecordDefinition* definition =
            Define("Layout" + std::to_string(++caseNumber), "K1,Alice,Paris\nk1,Bob,Rome\nK2,Carol,Oslo\n");
        c.before(definition);
        OpenSource* source = Open(definition);
        ASSERT_NE(source, nullptr);
        const IndexStamp built = StampOf(source->indexPath);
        // The control step: an open without a change must keep the file, otherwise a rebuild after
        // the change would prove nothing.
        EXPECT_EQ(Open(definition), source);
        EXPECT_TRUE(StampOf(source->indexPath) == built) << "reopened unchanged";

        c.change(definition);
        // The same source must come back whether or not its index was rebuilt; only the stamp
        // tells the two apart.
        EXPECT_EQ(Open(definition), source);
        EXPECT_EQ(!(StampOf(source->indexPath) == built), c.rebuilds);
        // Not found is reported as -1, so -2 would show that the lookup never wrote the number.
        int32 number = -2;
        uint8 found = 0;
        EXPECT_EQ(LookupRecordNumberByKey(source, PStr("k1"), nullptr, &number, &found, noErr), noErr);
        EXPECT_EQ(number, c.k1Record);
    }
}

TEST_F(DataAccess, ForcedRefreshRebuilds) {
    RecordDefinition* definition = Define("Forced", "K1,Alice,Paris\n");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    const IndexStamp built = StampOf(source->indexPath);
    int16 answer = 99;
    Str255 report = {0};
    // The first 1 demands the refresh, though neither file nor layout has changed. gSourceRing is
    // this definition's node because no other source is open.
    EXPECT_EQ(OpenOrRefreshDataSource(gSourceRing, definition, 0, 0, 1, 0, &answer, report, noErr), noErr);
    EXPECT_GE(answer, 0);
    EXPECT_FALSE(StampOf(source->indexPath) == built);
    EXPECT_NE(source->database, nullptr);
}

TEST_F(DataAccess, NoSourceWithoutAnIndexPathWhenLocatingIsNotAllowed) {
    RecordDefinition* definition = Define("Unset", "K1,Alice,Paris\n");
    // A non-null start value shows that the call really clears the pointer. The data type keeps
    // its 7 because nothing was opened to give one.
    OpenSource* source = reinterpret_cast<OpenSource*>(1);
    int16 answer = 0;
    int16 dataType = 7;
    // The 1 after the definition forbids locating. With no index path there is then nothing to
    // open, even though the data file path is supplied: the call succeeds, answers -1 and adds
    // nothing to the ring.
    EXPECT_EQ(OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, &dataType, nullptr, noErr,
                                          dataPaths[definition].c_str()),
              noErr);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(dataType, 7);
    EXPECT_EQ(gSourceRing, nullptr);
}

TEST_F(DataAccess, AVanishedDataFileGivesNoSourceWhenLocatingIsNotAllowed) {
    RecordDefinition* definition = Define("Vanished", "K1,Alice,Paris\n");
    ASSERT_NE(Open(definition), nullptr);
    // Closing empties the ring but leaves the index file and the definition's path to it. The next
    // open therefore starts from the index and finds the data file gone.
    CloseAllDataSources(noErr);
    std::remove(dataPaths[definition].c_str());
    OpenSource* source = nullptr;
    int16 answer = 0;
    // A missing data file is not an error here: the status stays noErr, and a null source with a
    // negative answer carries the news. The current data file path is emptied as well.
    EXPECT_EQ(
        OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, nullptr, nullptr, noErr, nullptr),
        noErr);
    EXPECT_EQ(source, nullptr);
    EXPECT_LT(answer, 0);
    EXPECT_STREQ(gCurrentDataFilePath, "");
    // The entry left by the failed open is tried again, not doubled.
    EXPECT_EQ(
        OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, nullptr, nullptr, noErr, nullptr),
        noErr);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(RingSize(), 1);
}

TEST_F(DataAccess, StartUpResetsTheDataAccessGlobals) {
    RecordDefinition* definition = Define("Reset", "K1,Alice,Paris\n");
    ASSERT_NE(Open(definition), nullptr);
    // The source, the queued path and the current file path are all set first, and the header
    // buffer comes from SetUp. Otherwise the checks after InitGlobals could pass without any
    // reset.
    ASSERT_EQ(QueueDatabaseFileForDeletion("/nowhere/queued", noErr), noErr);
    ASSERT_STRNE(gCurrentDataFilePath, "");
    InitGlobals();
    EXPECT_EQ(gSourceRing, nullptr);
    EXPECT_EQ(gDeleteQueue, nullptr);
    EXPECT_EQ(gIndexHeaderBuffer, nullptr);
    EXPECT_STREQ(gCurrentDataFilePath, "");
    FreeGlobals();
}

TEST_F(DataAccess, FetchStatusesAndSubstituteTexts) {
    // Record 1 has an empty Name, and the last record ends without a delimiter and holds its City
    // in quotes, which must not appear in the value.
    RecordDefinition* definition = Define("Fetch", "K1,Alice,Paris\nK2,,Berlin\nK3,Carol,\"Rome\"");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    const ExtractionRecord name = LinkTo("Name");
    const ExtractionRecord city = LinkTo("City");
    const ExtractionRecord unknown = LinkTo("Country");
    ExtractionRecord ownNoData = LinkTo("Name");
    // With 3 here the link supplies its own no-data text. It takes the place of the general one
    // and is used even while the substitute texts are switched off.
    ownNoData.nodata = 3;
    SetPString(ownNoData.nodatastring, 32, "(none)");
    const std::string k1 = "K1", k2 = "K2", k9 = "K9";
    // There are three records, numbered 0 to 2, so number 3 is the first without a match. An
    // unknown field counts as no data, while missing criteria or a missing extraction record count
    // as a bad tag. The block chooses between text and picture wording and does not affect the
    // status.
    const struct {
        const char* what;
        int32 number;
        const std::string* key;
        const ExtractionRecord* extraction;
        uint8 criteriaNamed;
        int16 block;
        int16 fetchStatus;
        std::string value;            // with the substitute texts on
        std::string valueWithoutThem; // with them off
    } cases[] = {
        {"by number", 0, nullptr, &name, 0, 0, kFetchFound, "Alice", "Alice"},
        {"qualified text", 2, nullptr, &city, 0, 0, kFetchFound, "Rome", "Rome"},
        {"by key", -1, &k1, &city, 0, 0, kFetchFound, "Paris", "Paris"},
        {"record number n of n records", 3, nullptr, &name, 0, 0, kFetchNoMatch, "no match", ""},
        {"unknown key", -1, &k9, &name, 0, 0, kFetchNoMatch, "no match", ""},
        {"no match, picture block", -1, &k9, &name, 0, 1, kFetchNoMatch, "no picture match", ""},
        {"empty field", -1, &k2, &name, 0, 0, kFetchNoData, "no data", ""},
        {"unknown field", 0, nullptr, &unknown, 0, 0, kFetchNoData, "no data", ""},
        {"the link's own no-data text", 1, nullptr, &ownNoData, 0, 0, kFetchNoData, "(none)", "(none)"},
        {"criteria named but missing", 0, nullptr, &name, 1, 0, kFetchBadTag, "bad tag", ""},
        {"no extraction record", 0, nullptr, nullptr, 0, 1, kFetchBadTag, "bad picture tag", ""},
    };
    // The status must be the same in both passes. Only the text given in place of a value depends
    // on the switch.
    for (bool substitutes : {true, false}) {
        EnableSubstitutes(substitutes);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (substitutes ? ", substitutes on" : ", substitutes off"));
            const Fetched fetched =
                Fetch(source, c.number, c.key, c.extraction, nullptr, c.criteriaNamed, c.block);
            EXPECT_EQ(fetched.fetchStatus, c.fetchStatus);
            EXPECT_EQ(fetched.value, substitutes ? c.value : c.valueWithoutThem);
        }
    }
}

TEST_F(DataAccess, FetchWithoutRecordNumberOrKeyDoesNothing) {
    RecordDefinition* definition = Define("Nothing", "K1,Alice,Paris\n");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    const ExtractionRecord name = LinkTo("Name");
    // Neither a number nor a key is given, so nothing is looked up. The status is still
    // kFetchFound, and only the missing buffer shows that there is no value.
    const Fetched fetched = Fetch(source, -1, nullptr, &name);
    EXPECT_EQ(fetched.fetchStatus, kFetchFound);
    EXPECT_FALSE(fetched.hasValue);

    // A zeroed source has no open database, and a fetch from it gives no value either.
    OpenSource empty{};
    EXPECT_FALSE(Fetch(&empty, 0, nullptr, &name).hasValue);
}

TEST_F(DataAccess, SubstituteTextsAreConvertedToUtf8WhenAsked) {
    RecordDefinition* definition = Define("Utf8", "K1,Caf\xE9,Paris\n");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    // The byte 80 is the euro sign in Windows-1252 and becomes the three bytes E2 82 AC in UTF-8.
    // Without the request for UTF-8 it is handed out as it stands.
    SetSubstitutes(0, "vide", "\x80 aucun", "mauvais");
    const ExtractionRecord name = LinkTo("Name");
    const std::string k9 = "K9";
    EXPECT_EQ(Fetch(source, -1, &k9, &name, nullptr, 0, 0, 1).value, "\xE2\x82\xAC aucun");
    EXPECT_EQ(Fetch(source, -1, &k9, &name, nullptr, 0, 0, 0).value, "\x80 aucun");
    // A value from the file stays in the file's encoding.
    EXPECT_EQ(Fetch(source, 0, nullptr, &name, nullptr, 0, 0, 1).value, "Caf\xE9");
}

TEST_F(DataAccess, SearchCriteriaWithEachContext) {
    // Key K1 occurs three times, as records 0 to 2, so the criteria decide which of them is taken.
    // XK1Y is there for the prefix and suffix cases.
    RecordDefinition* definition =
        Define("Criteria", "K1,Alice,Paris\nK1,Bob,Rome\nK1,Carol,Paris\nK2,Dan,Oslo\nXK1Y,Eve,Nice\n");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    struct Search {
        const char* field;
        const char* text;
    };
    // Searches fill the slots from the first on. The remaining slots stay zero and therefore
    // disabled, so they take no part in the match.
    auto criteriaOf = [](int16 context, std::vector<Search> searches, uint8 caseSense = 0) {
        SearchCriteria criteria{};
        criteria.context = context;
        criteria.caseSense = caseSense;
        for (size_t i = 0; i < searches.size(); ++i) {
            criteria.fieldSearch[i].enable = 1;
            SetPString(criteria.fieldSearch[i].field, 32, searches[i].field);
            SetPString(criteria.fieldSearch[i].string, 32, searches[i].text);
        }
        return criteria;
    };
    // The frame is put around the key before the lookup: K1 becomes XK1Y and finds record 4.
    // Switched off, the same texts are ignored and K1 finds record 0.
    SearchCriteria framed = criteriaOf(0, {});
    framed.prefix.on = framed.suffix.on = 1;
    SetPString(framed.prefix.text, 32, "X");
    SetPString(framed.suffix.text, 32, "Y");
    SearchCriteria framesOff = framed;
    framesOff.prefix.on = framesOff.suffix.on = 0;
    // Context 0 joins searches just as 1 does, and 2 needs only one of them to hold. Name Nobody
    // or City Paris gives record 0, the first K1 record in Paris. Without searches, "and" accepts
    // the first record of the key while "or" accepts none. Dan is record 3 under K2, so a search
    // under K1 cannot reach him.
    const struct {
        const char* what;
        SearchCriteria criteria;
        std::string key;
        int32 record;
    } cases[] = {
        {"none, one search", criteriaOf(0, {{"Name", "Bob"}}), "K1", 1},
        {"none, two searches and-ed", criteriaOf(0, {{"Name", "Bob"}, {"City", "Paris"}}), "K1", -1},
        {"and, both hold", criteriaOf(1, {{"Name", "Carol"}, {"City", "Paris"}}), "K1", 2},
        {"and, one fails", criteriaOf(1, {{"Name", "Carol"}, {"City", "Rome"}}), "K1", -1},
        {"or, either holds", criteriaOf(2, {{"Name", "Bob"}, {"City", "Oslo"}}), "K1", 1},
        {"or, the other holds", criteriaOf(2, {{"Name", "Nobody"}, {"City", "Paris"}}), "K1", 0},
        {"or, neither holds", criteriaOf(2, {{"Name", "Nobody"}, {"City", "Oslo"}}), "K1", -1},
        {"or without searches", criteriaOf(2, {}), "K1", -1},
        {"and without searches", criteriaOf(1, {}), "K1", 0},
        {"case ignored", criteriaOf(1, {{"Name", "carol"}}), "K1", 2},
        {"case kept", criteriaOf(1, {{"Name", "carol"}}, 1), "K1", -1},
        {"unknown field", criteriaOf(1, {{"Country", "Paris"}}), "K1", -1},
        {"a search of another key's record", criteriaOf(1, {{"Name", "Dan"}}), "K1", -1},
        {"prefix and suffix", framed, "K1", 4},
        {"prefix and suffix off", framesOff, "K1", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both start values lie outside the possible answers, so a result that was not written
        // would be noticed.
        int32 number = -2;
        uint8 found = 9;
        EXPECT_EQ(LookupRecordNumberByKey(source, PStr(c.key), &c.criteria, &number, &found, noErr), noErr);
        EXPECT_EQ(number, c.record);
        EXPECT_EQ(found, c.record >= 0 ? 1 : 0);
    }
    // A fetch goes through the same search, and criteria do not apply to a record asked for by number.
    const ExtractionRecord name = LinkTo("Name");
    const std::string k1 = "K1";
    // City alone would stop at Alice, the first K1 record in Paris. Carol shows that both searches
    // took part.
    const SearchCriteria paris = criteriaOf(1, {{"City", "Paris"}, {"Name", "Carol"}});
    EXPECT_EQ(Fetch(source, -1, &k1, &name, &paris, 1).value, "Carol");
    // Record 1 is Bob in Rome and meets neither search, yet it is returned because it was asked
    // for by number.
    EXPECT_EQ(Fetch(source, 1, nullptr, &name, &paris, 1).value, "Bob");
}

TEST_F(DataAccess, CountsRecordsWithAndWithoutTrailingEmptyOnes) {
    // Each LF begins another record, even at the end of the file: "K1,A\n\n\n" has three of them
    // and so four records, one with content. Only empty records at the end are left out of the
    // second count; the one between K1 and K2 remains. A header line counts as a record like any
    // other.
    const struct {
        const char* what;
        std::string text;
        int32 all;
        int32 withContent;
    } cases[] = {
        {"no final delimiter", "K1,A\nK2,B", 2, 2},
        {"a final delimiter", "K1,A\nK2,B\n", 3, 2},
        {"a header line", "Id,Name\nK1,A\nK2,B\n", 4, 3},
        {"several empty lines at the end", "K1,A\n\n\n", 4, 1},
        {"an empty line inside", "K1,A\n\nK2,B", 3, 3},
    };
    int caseNumber = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordDefinition* definition = Define("Count" + std::to_string(++caseNumber), c.text);
        OpenSource* source = Open(definition);
        ASSERT_NE(source, nullptr);
        int32 count = -1;
        // The second argument chooses the count: 0 takes all records, 1 leaves out the empty ones
        // at the end.
        EXPECT_EQ(CountRecords(source, 0, &count, noErr), noErr);
        EXPECT_EQ(count, c.all);
        EXPECT_EQ(CountRecords(source, 1, &count, noErr), noErr);
        EXPECT_EQ(count, c.withContent);
    }
    int32 count = -1;
    // A source without a database counts as 0 records and not as an error; the -1 shows that the
    // count is written.
    OpenSource unopened{};
    EXPECT_EQ(CountRecords(&unopened, 1, &count, noErr), noErr);
    EXPECT_EQ(count, 0);
}

TEST_F(DataAccess, ChecksWhetherAFileSourceIsReady) {
    RecordDefinition* definition = Define("Check", "K1,Alice,Paris\n");
    // Both flags start at 9, which is neither answer, and the path holds old text that the first
    // call has to clear.
    uint8 found = 9;
    uint8 ready = 9;
    char path[kSourcePathSize] = "stale";
    // Not indexed yet: found through the data file path alone.
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(ready, 0);
    EXPECT_STREQ(path, "");
    // With the data file path in the definition the file counts as found. It is not ready because
    // no index has been built from it yet.
    TLWCopyTextToCString(definition->fixed.databaseFullPath, kDefinitionPathSize,
                         dataPaths[definition].c_str(), dataPaths[definition].size());
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(std::string(path), dataPaths[definition]);

    ASSERT_NE(Open(definition), nullptr);
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(std::string(path), dataPaths[definition]);

    // The file is still there, but the index was built with key case ignored, so it no longer fits
    // the definition. The call also accepts a null path when the caller does not want one.
    definition->fixed.useKeyfieldCase = 1;
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, nullptr, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ready, 0);
    // Put back so that the next answer comes from the newer file date alone.
    definition->fixed.useKeyfieldCase = 0;

    SetModificationTime(dataPaths[definition], std::time(nullptr) + 100);
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, nullptr, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ready, 0);

    // The index file still exists at this point, but without the data file the source is not
    // found.
    std::remove(dataPaths[definition].c_str());
    EXPECT_EQ(CheckDataSourceStatus(definition, &found, &ready, nullptr, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 0);
}

TEST_F(DataAccess, TheDeleteQueueClosesTheSourceUsingAFileBeforeDeletingIt) {
    RecordDefinition* kept = Define("Kept", "K1,Alice,Paris\n");
    RecordDefinition* deleted = Define("Deleted", "K1,Bob,Rome\n");
    OpenSource* keptSource = Open(kept);
    ASSERT_NE(keptSource, nullptr);
    // Both paths are copied out of their sources, because the deleted one's source is gone when
    // its path is checked later.
    const std::string keptPath = keptSource->indexPath;
    OpenSource* source = Open(deleted);
    ASSERT_NE(source, nullptr);
    const std::string indexPath = source->indexPath;
    ASSERT_TRUE(TLWFileExists(indexPath.c_str()));
    EXPECT_EQ(RingSize(), 2);

    EXPECT_EQ(QueueDatabaseFileForDeletion(indexPath.c_str(), noErr), noErr);
    EXPECT_TRUE(TLWFileExists(indexPath.c_str())) << "queued only";
    // The source that has the file open leaves the ring first, and then the file is deleted. The
    // other source must stay open with its file in place.
    EXPECT_EQ(DeleteQueuedDatabaseFiles(noErr), noErr);
    EXPECT_FALSE(TLWFileExists(indexPath.c_str()));
    EXPECT_EQ(gDeleteQueue, nullptr);
    ASSERT_EQ(RingSize(), 1);
    EXPECT_EQ(gSourceRing->source->indexPath, keptPath);
    EXPECT_TRUE(TLWFileExists(keptPath.c_str()));
    EXPECT_NE(gSourceRing->source->database, nullptr);
}

TEST_F(DataAccess, TheDeleteQueueLeavesFilesOutsideIndexFilesAlone) {
    const std::string folder = IndexFilesFolder();
    ASSERT_EQ(::mkdir((folder + "/sub").c_str(), 0755), 0);
    // The only queued file that lies directly in the index files folder, and so the only one that
    // may go.
    const std::string inside = folder + "/Inside";
    // Each queued path and the file it names.
    const std::string escaped = folder + "/../escaped";
    // The second and third paths begin with the folder's own text, so comparing the start of a
    // path would not be enough. One lies a level deeper, and the other climbs out again through
    // "..".
    const std::vector<std::pair<std::string, std::string>> alone = {
        {dataFolder.Path() + "/outside", dataFolder.Path() + "/outside"},
        {folder + "/sub/nested", folder + "/sub/nested"},
        {escaped, escaped},
    };
    for (const auto& file : alone)
        WriteWholeFile(file.second, "kept");
    WriteWholeFile(inside, "queued");
    for (const auto& file : alone)
        EXPECT_EQ(QueueDatabaseFileForDeletion(file.first.c_str(), noErr), noErr);
    EXPECT_EQ(QueueDatabaseFileForDeletion(inside.c_str(), noErr), noErr);
    // A queued file that no longer exists is not an error, and its entry leaves the queue like the
    // others.
    EXPECT_EQ(QueueDatabaseFileForDeletion((folder + "/missing").c_str(), noErr), noErr);

    EXPECT_EQ(DeleteQueuedDatabaseFiles(noErr), noErr);
    EXPECT_EQ(gDeleteQueue, nullptr);
    EXPECT_FALSE(TLWFileExists(inside.c_str()));
    for (const auto& file : alone)
        EXPECT_TRUE(TLWFileExists(file.second.c_str())) << file.first;
    for (const auto& file : alone)
        std::remove(file.second.c_str());
}

TEST_F(DataAccess, AQueuedFileThatCannotBeDeletedIsReportedOnce) {
    const std::string folder = IndexFilesFolder();
    const std::string locked = folder + "/Locked";
    const std::string later = folder + "/Later";
    WriteWholeFile(locked, "x");
    WriteWholeFile(later, "x");
    // Must stay in scope until the checks are done, as it is what keeps the file from being
    // deleted. Where that cannot be arranged the test is skipped.
    UndeletableFile undeletable(locked);
    if (!undeletable.Holds())
        GTEST_SKIP() << "no file can be made undeletable here";
    // The order matters: the run stops at the first file it cannot delete, so the locked one has
    // to come before the other for something to be left waiting.
    EXPECT_EQ(QueueDatabaseFileForDeletion(locked.c_str(), noErr), noErr);
    EXPECT_EQ(QueueDatabaseFileForDeletion(later.c_str(), noErr), noErr);
    EXPECT_EQ(DeleteQueuedDatabaseFiles(noErr), kQueuedIndexDeleteErr);
    EXPECT_TRUE(TLWFileExists(locked.c_str()));
    // The failed path is dropped, the rest waits for the next run.
    ASSERT_NE(gDeleteQueue, nullptr);
    EXPECT_STREQ(gDeleteQueue->path, later.c_str());
    // One entry is left, and in a circular queue it points to itself.
    EXPECT_EQ(gDeleteQueue->next, gDeleteQueue);
    EXPECT_EQ(DeleteQueuedDatabaseFiles(noErr), noErr);
    EXPECT_FALSE(TLWFileExists(later.c_str()));
    EXPECT_EQ(gDeleteQueue, nullptr);
}

TEST_F(DataAccess, CopiesPascalStringsAsTheyAreOrAsUtf8) {
    // FF is a single byte in the Pascal string and C3 BF in UTF-8. The longest string of 255 such
    // bytes thus grows to 510, more than a Pascal string can hold, and must still come out
    // complete.
    std::string doubled;
    for (int i = 0; i < 255; ++i)
        doubled += "\xC3\xBF";
    const struct {
        std::string text;
        uint8 utf8;
        std::string expected;
    } cases[] = {
        {"plain", 0, "plain"},
        {"plain", 1, "plain"},
        {"\xE9t\xE9", 0, "\xE9t\xE9"},
        {"\xE9t\xE9", 1, "\xC3\xA9t\xC3\xA9"},
        {"\x80\x9F", 1, "\xE2\x82\xAC\xC5\xB8"},
        {std::string(255, '\xFF'), 1, doubled},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + (c.utf8 ? " as UTF-8" : ""));
        // A non-null start value shows that an empty text sets the buffer to null and does not
        // just leave it alone.
        Ptr buffer = reinterpret_cast<Ptr>(1);
        int32 length = -1;
        EXPECT_EQ(CopyPStringToNewBuffer(PStr(c.text), c.utf8, &buffer, &length, noErr), noErr);
        EXPECT_EQ(buffer ? std::string(buffer, length) : std::string(), c.expected);
        EXPECT_EQ(buffer == nullptr, c.expected.empty());
        TLWDisposePtr(buffer);
    }
    Ptr buffer = nullptr;
    int32 length = 0;
    // Makes the very next allocation fail, which here is the buffer for the copy. The call then
    // reports its own error and leaves the buffer null.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(CopyPStringToNewBuffer(PStr("text"), 0, &buffer, &length, noErr), kValueMemErr);
    EXPECT_EQ(buffer, nullptr);
    // An error passed in comes back unchanged, which lets calls be chained.
    EXPECT_EQ(CopyPStringToNewBuffer(PStr("text"), 0, &buffer, &length, 5), 5);
}

TEST_F(DataAccess, ClosingAndShuttingDownLeaveNothingAllocated) {
    RecordDefinition* first = Define("First", "K1,Alice,Paris\n");
    RecordDefinition* second = Define("Second", "K1,Bob,Rome\n");
    // Both indexes exist already, so that only the sources themselves are made below.
    ASSERT_NE(Open(first), nullptr);
    ASSERT_NE(Open(second), nullptr);
    CloseAllDataSources(noErr);
    // The count includes the header buffer from SetUp, which closing the sources does not free.
    const int32 baseline = host::MemoryServiceControl::LiveBlocks();

    ASSERT_NE(Open(first), nullptr);
    ASSERT_NE(Open(second), nullptr);
    EXPECT_EQ(RingSize(), 2);
    EXPECT_EQ(QueueDatabaseFileForDeletion("/nowhere/queued", noErr), noErr);
    // The queued path takes one block, so a count above baseline + 1 means that the sources hold
    // blocks too.
    EXPECT_GT(host::MemoryServiceControl::LiveBlocks(), baseline + 1);
    // The 7 passed in comes back, and the sources are closed all the same.
    EXPECT_EQ(CloseAllDataSources(7), 7);
    EXPECT_EQ(gSourceRing, nullptr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), baseline + 1) << "the queued path stays queued";

    // Two more blocks go: the queued path brings the count from baseline + 1 to baseline, and the
    // header buffer brings it to baseline - 1.
    EXPECT_EQ(ShutdownDataSources(9), 9);
    EXPECT_EQ(gDeleteQueue, nullptr);
    EXPECT_EQ(gIndexHeaderBuffer, nullptr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), baseline - 1) << "the header buffer is freed too";
    EXPECT_EQ(host::MemoryServiceControl::ForeignDisposals(), 0);
}

TEST_F(DataAccess, AllocationFailuresAreReportedAndLeaveNothingBehind) {
    RecordDefinition* definition = Define("Memory", "K1,Alice,Paris\n");
    // Builds the index beforehand, so that the opens below allocate for the source alone and the
    // numbers 1 to 3 meet the intended blocks.
    ASSERT_NE(Open(definition), nullptr);
    CloseAllDataSources(noErr);
    const int32 baseline = host::MemoryServiceControl::LiveBlocks();
    // The ring node, the source pool's first block, the source record.
    for (int32 failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        host::MemoryServiceControl::FailNthAllocation(failing);
        EXPECT_EQ(Open(definition, kSourceMemErr), nullptr);
        EXPECT_EQ(gSourceRing, nullptr);
        // Whatever was allocated before the failing block must have been given back: at 3 that is
        // the ring node and the pool's first block.
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), baseline);
    }
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(QueueDatabaseFileForDeletion("/nowhere/queued", noErr), kDeleteQueueMemErr);
    EXPECT_EQ(gDeleteQueue, nullptr);

    // Frees the header buffer from SetUp, so that allocating it can be tried again, first failing
    // and then succeeding. The open further down needs it back.
    ShutdownDataSources(noErr);
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(AllocateDatabaseHeaderBuffer(noErr), kHeaderBufferMemErr);
    EXPECT_EQ(gIndexHeaderBuffer, nullptr);
    EXPECT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
    EXPECT_NE(gIndexHeaderBuffer, nullptr);

    // A value that cannot be copied out.
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    const ExtractionRecord name = LinkTo("Name");
    // Left at zero, the request asks for record 0 without a key. The record itself can be read, so
    // the armed failure hits the copy of its value.
    FetchRequest request{};
    request.extractionRecord = &name;
    Ptr buffer = nullptr;
    int32 length = 0;
    int16 fetchStatus = 0;
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(FetchRecordFields(source, &request, 0, &buffer, &length, &fetchStatus, noErr), kValueMemErr);
    EXPECT_EQ(buffer, nullptr);
}

} // namespace

TEST_F(DataAccess, AnIndexNamedOutsideIndexFilesIsRebuiltOnceAndItsSourceReused) {
    RecordDefinition* definition = Define("Outside", "K1,Alice,Paris\n");
    const std::string outside = dataFolder.Path() + "/outside.idx";
    // A header's length of zero bytes with the data file's path at offset 256: enough to name the
    // source, but with no index behind it.
    std::string placeholder(kIndexHeaderSize, '\0');
    placeholder.replace(256, dataPaths[definition].size(), dataPaths[definition]);
    WriteWholeFile(outside, placeholder);
    TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, outside.c_str(),
                         outside.size());
    OpenSource* first = Open(definition);
    ASSERT_NE(first, nullptr);
    // The index is built at a new place and the named file is left alone, as the comparison with
    // the placeholder below confirms.
    EXPECT_NE(std::string(first->indexPath), outside);
    const IndexStamp built = StampOf(first->indexPath);

    // The definition still names the outside file, because Open fills in only an empty path. The
    // source must be recognised all the same, or each open would build again and add to the ring.
    EXPECT_EQ(Open(definition), first);
    EXPECT_EQ(RingSize(), 1);
    EXPECT_TRUE(StampOf(first->indexPath) == built) << "not rebuilt again";
    EXPECT_TRUE(ReadWholeFile(outside) == placeholder);
    // A changed data file still rebuilds it, into the same source.
    WriteWholeFile(dataPaths[definition], "K1,Alice,Paris\nK2,Bob,Rome\n");
    SetModificationTime(dataPaths[definition], std::time(nullptr) + 100);
    EXPECT_EQ(Open(definition), first);
    EXPECT_EQ(RingSize(), 1);
    int32 count = 0;
    EXPECT_EQ(CountRecords(first, 1, &count, noErr), noErr);
    // The data ends with an LF, so 2 is the count without the empty last record.
    EXPECT_EQ(count, 2);
}

TEST_F(DataAccess, ALocatedDataFileReplacesTheSourceThatHeldItsIndexFile) {
    // Index files named after their definitions, so that a new one takes the old one's name.
    gMergePrefs.fixedEmbeddedName = 0;
    RecordDefinition* definition = Define("Relocated", "K1,Alice,Paris\n");
    const ExtractionRecord name = LinkTo("Name");
    OpenSource* source = Open(definition);
    ASSERT_NE(source, nullptr);
    // Both files hold the key K1 under different names, so the fetched name tells which file the
    // records come from.
    const std::string other = WriteData("RelocatedOther", "K1,Zoe,Oslo\n");
    const std::string key = "K1";

    // Choosing anew, and locating for a definition whose index path was cleared: the placeholder
    // written for the new data file takes the index file's name, so the source that held it must not
    // serve its old records.
    for (const bool chooseAnew : {true, false}) {
        SCOPED_TRACE(chooseAnew ? "choose anew" : "path cleared");
        const std::string data = chooseAnew ? other : dataPaths[definition];
        // The first pass left the path of the index built from the other file here. Clearing it
        // makes the second pass locate a data file again without the choose-anew argument.
        if (!chooseAnew)
            definition->fixed.databasePath[0] = 0;
        OpenSource* located = nullptr;
        int16 answer = 99;
        Str255 report = {0};
        ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, chooseAnew ? 1 : 0, &located, &answer,
                                              nullptr, report, noErr, data.c_str()),
                  noErr);
        ASSERT_NE(located, nullptr);
        EXPECT_EQ(std::string(gCurrentDataFilePath), data);
        // Zoe comes from the other file and Alice from the definition's own, so each pass has to
        // replace the records of the one before.
        EXPECT_EQ(Fetch(located, -1, &key, &name).value, chooseAnew ? "Zoe" : "Alice");
        EXPECT_EQ(RingSize(), 1);
        // Copied without a condition, unlike in Open, since the path is not empty in the first
        // pass. This keeps the definition naming the index that was just built.
        TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, located->indexPath,
                             std::strlen(located->indexPath));
    }
}
