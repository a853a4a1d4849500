// The index build: index files byte for byte (header, sections A to D) whatever path the build takes
// through its runs and merges, key order as the reader compares keys, temporary files gone and the old
// index kept on every failure; locating the data file through the chooser, the placeholder index, the
// encoding prompts, index file names and the "Index Files" folder, and data files too large to index.
#include "data/access/IndexBuild.h"

#include "DefinitionFixture.h"
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "InterruptedSaves.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/IndexFile.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRID.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRErrorDetail.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPoolAllocator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Writes the low byte first, whatever the byte order of the machine: 36 becomes 24 00 00 00. The
// cast to unsigned keeps the shift well defined for negative values.
void AppendLE32(std::string& bytes, int32 value) {
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>(static_cast<uint32>(value) >> (8 * i));
}

// Reads from the high byte down. at() throws when the offset runs past the end, so an index that
// is too short fails the test instead of giving a made-up number, and the cast to uint8 stops
// bytes from 80 up being sign-extended.
int32 GetLE32(const std::string& bytes, size_t offset) {
    uint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8>(bytes.at(offset + i));
    return static_cast<int32>(value);
}

// Section C's entry of a record of two fields.
std::string Entry(int32 offset, int32 length, int32 number, int32 first, int32 second) {
    std::string entry;
    // Nine numbers of four bytes make 36, which is also the first of them: an entry starts with
    // its own size, so a reader can step to the next one. Entry(6, 6, 1, 1, 3) is the record
    // "a,two" at offset 6, six bytes with its line end, number 1, with fields of 1 and 3 bytes.
    for (int32 value : {36, 1, offset, length, number, 2, 1, first, second})
        AppendLE32(entry, value);
    return entry;
}

// Sections A and D are plain arrays of such pairs, eight bytes each, so entry n starts at 8 * n.
std::string Pairs(std::initializer_list<std::pair<int32, int32>> pairs) {
    std::string bytes;
    for (const auto& pair : pairs) {
        AppendLE32(bytes, pair.first);
        AppendLE32(bytes, pair.second);
    }
    return bytes;
}

// A group of section B: where its records start in section C, how many bytes they take, then the
// key with a length byte. That is 9 bytes plus the key, so the one-letter keys below make groups
// of 10.
std::string KeyGroup(int32 offset, int32 length, const std::string& key) {
    std::string group;
    AppendLE32(group, offset);
    AppendLE32(group, length);
    return group + static_cast<char>(key.size()) + key;
}

// An index file as the reader sees it, checked as far as the tests need.
struct ParsedIndex {
    std::string bytes;
    // The header holds eight numbers from byte 1288 on, an offset and a length for each of the
    // four sections. Section(2), which is C, therefore uses numbers 4 and 5, at bytes 1304 and
    // 1308.
    int32 field(size_t n) const { return GetLE32(bytes, 1288 + 4 * n); } // A offset, A length, ... D length
    std::string Section(size_t n) const { return bytes.substr(field(2 * n), field(2 * n + 1)); }
};

const host::DialogAction kAbortLayout = Act(host::DialogAction::kPress, WidgetID{0x1B9CC1});

// Runs builds inside the started plug-in against its real "Index Files" folder. The fixture owns
// the definition ring and the pool that builds draw from; Build empties the pool each time, and
// TearDown checks that it is empty.
class IndexBuildTest : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        SetPrefsDefaults(0);
        // These settings fix what the tests rely on: no layout dialog, index files named after
        // their definition, and section D written. Tests that need otherwise change them for
        // themselves.
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.indexRecordNumberSection = 1;
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &ring, &set, noErr), noErr);
        // The encoding check looks the definition up in the current set.
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        IDFile folder;
        GetIndexFilesFolder(folder);
        indexFolder = folder.GetPath();
    }
    // The limits, the planned allocation failure and the module settings are process-wide, so they
    // are put back here, where it also happens after a test that stopped at a failed ASSERT.
    // Sources close before the definitions go, and the global pointer is cleared before the ring
    // is disposed of.
    void TearDown() override {
        SetIndexBuildLimits(nullptr);
        host::MemoryServiceControl::FailNthAllocation(0);
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        gPresetDataFilePath[0] = 0;
        ShutdownDataSources(noErr);
        gDefinitionSets = nullptr;
        DisposeDefinitionRing(&ring);
        EXPECT_EQ(pool, nullptr) << "every build gives back what it took from the pool";
        // Releases what is left when the check above has failed, so that the leak is reported once
        // and not carried along.
        TLWPoolDisposeAll(&pool);
        InProgramLumivare::TearDown();
    }

    // A definition of the fields (comma, LF, key case ignored, platform text) in the current set.
    RecordDefinition* Define(const std::string& name, const std::vector<std::string>& fields = {"Id", "Name"},
                             const std::string& key = "Id") {
        DefinitionNode* node = nullptr;
        EXPECT_EQ(CreateRecordDefinition(set, PStr(name), nullptr, nullptr, nullptr, nullptr, &node, noErr),
                  noErr);
        // The definition lies inside its node in the set, so it goes with the ring in TearDown and
        // callers must not free it.
        RecordDefinition* definition = &node->definition;
        for (size_t i = 0; i < fields.size(); ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), key);
        definition->fixed.useKeyfieldCase = 0;
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        definition->fixed.dataType = 0;
        return definition;
    }

    std::string WriteData(const std::string& name, const std::string& bytes) {
        const std::string path = data.Path() + "/" + name;
        WriteWholeFile(path, bytes);
        return path;
    }

    std::string IndexPath(const std::string& name) const { return indexFolder + "/" + name; }

    // Runs one build as a caller would and cleans up after it. The pool is emptied on failure as
    // well as on success, because the tests that make allocations fail count the live blocks
    // afterwards. The answer tells apart outcomes that share the status noErr, and ask lets the
    // build bring up its dialogs.
    OSErr Build(const RecordDefinition* definition, const std::string& dataPath, const std::string& indexPath,
                int16* answer = nullptr, uint8 ask = 0) {
        int16 ignored = 0;
        Str255 report = {0};
        const OSErr status = BuildIndexFromDataFile(&pool, definition, indexPath.c_str(), dataPath.c_str(),
                                                    ask, answer ? answer : &ignored, report, noErr);
        TLWPoolDisposeAll(&pool);
        // The build leaves its progress display for its caller to close.
        const unsigned char empty[1] = {0};
        ShowProgress(empty, -1, 1, 0, noErr, 0);
        return status;
    }

    // The names in the "Index Files" folder.
    std::set<std::string> Listing() const {
        // A set puts the names in order, so comparisons do not depend on the order in which the
        // folder is read. Hidden files and subfolders are listed too, which lets the tests catch
        // any leftover.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(indexFolder))
            names.insert(entry.path().filename().string());
        return names;
    }

    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    Ptr pool = nullptr;
    std::string indexFolder;
    TempFolder data{"lumivare-data"};
};

// Five records, two pairs of them sharing a key once case is ignored, the last without a record end.
const std::string kFiveRecords = "b,one\na,two\nB,three\nc,four\na,five";

// Builds the expected file by hand and compares it with the result of five different ways through
// the build. The limits may change how the work is split into runs and merges, but not a single
// byte of the index.
TEST_F(IndexBuildTest, FiveRecordsGiveTheIndexByteForByteWhateverTheRunsAndMerges) {
    RecordDefinition* definition = Define("Five");
    // The passwords and the old path contain words that occur nowhere else in the index, so the
    // searches at the end show whether any of them leaked into the file.
    SetPString(definition->fixed.odbcPassword, 256, "odbc-secret");
    SetPString(definition->fixed.httpPassword, 256, "http-secret");
    std::strcpy(definition->fixed.databasePath, "/elsewhere/old index");
    const std::string dataPath = WriteData("five.csv", kFiveRecords);

    // In key order: a (records 1, 4), b (records 0, 2: the first one's key), c (record 3).
    const std::string a = Pairs({{0, 10}, {10, 10}, {20, 10}});
    // Each group names its stretch of section C: two entries of 36 bytes for "a" at 0, two for "b"
    // at 72, one for "c" at 144. The pairs in section A point at these groups, ten bytes apart.
    const std::string b = KeyGroup(0, 72, "a") + KeyGroup(72, 72, "b") + KeyGroup(144, 36, "c");
    // Entries are sorted by key, and by position in the file where keys are equal: records 1 and
    // 4, then 0 and 2, then 3.
    const std::string c = Entry(6, 6, 1, 1, 3) + Entry(27, 6, 4, 1, 4) + Entry(0, 6, 0, 1, 3) +
                          Entry(12, 8, 2, 1, 5) + Entry(20, 7, 3, 1, 4);
    // Section D is in record number order and gives the group and the byte offset within the
    // group's stretch. Record 2, "B", is in group 1 behind one entry of 36 bytes, hence {1, 36};
    // record 4 is the second of group 0, hence {0, 36}.
    const std::string d = Pairs({{1, 0}, {0, 0}, {1, 36}, {2, 0}, {0, 36}});

    // The stored definition: passwords blank, no index path.
    RecordDefinition stored = *definition;
    // The fields are cleared over their full size and not just emptied, because the stored image
    // is compared byte for byte.
    std::memset(stored.fixed.odbcPassword, 0, sizeof stored.fixed.odbcPassword);
    std::memset(stored.fixed.httpPassword, 0, sizeof stored.fixed.httpPassword);
    std::memset(stored.fixed.databasePath, 0, sizeof stored.fixed.databasePath);
    std::string image(kRecordDefinitionImageSize, '\0');
    PackRecordDefinitionImage(&stored, reinterpret_cast<uint8*>(&image[0]));

    uint32 date = 0;
    ASSERT_EQ(TLWGetModificationDate(dataPath.c_str(), &date), 0);
    // The marker is at 0, the data file path at 256, the file's date at 1280, the data type at
    // 1284, the section table at 1288 and the packed definition at 1320. The sections follow
    // without gaps: 76096 + 24 = 76120, + 30 = 76150, + 180 = 76330. Without section D both its
    // offset and its length are 0.
    auto header = [&](bool withD) {
        std::string bytes(1288, '\0');
        bytes.replace(0, 4, "\003r14");
        bytes.replace(256, dataPath.size(), dataPath);
        bytes.resize(1280);
        AppendLE32(bytes, static_cast<int32>(date));
        AppendLE32(bytes, 0); // data type 0, then two zero bytes
        for (int32 value : {76096, 24, 76120, 30, 76150, 180, withD ? 76330 : 0, withD ? 40 : 0})
            AppendLE32(bytes, value);
        return bytes + image;
    };

    struct Case {
        const char* name;
        IndexBuildLimits limits;
        bool recordNumbers;
        IndexBuildReport
            report; // runs, merge passes, number runs, number merge passes, records, kept, groups
    };
    // With two records a block, the sorted blocks are [a b], [B c] and [a]. "B" does not sort
    // before "b", so the second block extends the first run; the last "a" starts a new one. That
    // makes two runs, with one record still in memory at the end. With the defaults all five
    // records stay in memory and no merge is needed.
    const Case cases[] = {
        // One record a block: runs [b], [a B c], [a]; a merge pass of two leaves two runs.
        {"one record a block", {1, 2, 2}, true, {3, 1, 2, 0, 5, 1, 3}},
        {"two records a block", {2, 2, 1}, true, {2, 0, 2, 0, 5, 1, 3}},
        {"record numbers merged down", {1, 2, 1}, false, {3, 1, 0, 0, 5, 1, 3}},
        {"defaults", {0, 0, 0}, true, {1, 0, 0, 0, 5, 5, 3}},
        {"without section D", {0, 0, 0}, false, {1, 0, 0, 0, 5, 5, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetIndexBuildLimits(&k.limits);
        gMergePrefs.indexRecordNumberSection = k.recordNumbers ? 1 : 0;
        const std::string indexPath = IndexPath("Five");
        // An index is already there each time, so the build also has to show that it replaces an
        // existing file.
        WriteWholeFile(indexPath, "old");
        ASSERT_EQ(Build(definition, dataPath, indexPath), noErr);
        const std::string built = ReadWholeFile(indexPath);
        const std::string expected = header(k.recordNumbers) + a + b + c + (k.recordNumbers ? d : "");
        ASSERT_EQ(built.size(), expected.size());
        // Compared in three parts so that a failure says where the difference is. The large
        // definition image is only tested for equality, which keeps its bytes out of the failure
        // message.
        EXPECT_EQ(built.substr(0, 1320), expected.substr(0, 1320)) << "header fields";
        EXPECT_TRUE(built.substr(1320, kRecordDefinitionImageSize) == image) << "stored definition";
        EXPECT_EQ(built.substr(kIndexHeaderSize), expected.substr(kIndexHeaderSize)) << "sections";
        EXPECT_EQ(built.find("secret"), std::string::npos);
        EXPECT_EQ(built.find("old index"), std::string::npos);
        const IndexBuildReport report = LastIndexBuildReport();
        EXPECT_EQ(report.firstPassRuns, k.report.firstPassRuns);
        EXPECT_EQ(report.mergePasses, k.report.mergePasses);
        EXPECT_EQ(report.records, 5);
        EXPECT_EQ(report.recordsKeptInMemory, k.report.recordsKeptInMemory);
        EXPECT_EQ(report.keyGroups, 3);
        if (k.recordNumbers) {
            EXPECT_EQ(report.recordNumberRuns, k.report.recordNumberRuns);
        }
        EXPECT_EQ(Listing(), std::set<std::string>{"Five"}) << "no temporary file is left";
    }
}

// Keys that test the key order: case, shared first eight bytes, prefixes, NUL bytes (which end a
// key), the empty key and keys past 64 bytes (cut by the splitter).
std::string RandomKey(std::mt19937& random) {
    static const char* const stems[] = {"",         "a",        "A",         "ab",        "aB",
                                        "abcdefgh", "ABCDEFGH", "abcdefghi", "abcdefghI", "abcdefgh~",
                                        "zz",       "Zz",       "0",         "00",        "~~~~~~~~~~"};
    std::string key = stems[random() % (sizeof stems / sizeof stems[0])];
    // Half of the keys stay bare stems, so with 3000 records most groups have several members and
    // the order among equal keys is really tested.
    switch (random() % 6) {
    case 0:
        // What follows the NUL does not count, so "a" with a NUL and "b" must fall into the same
        // group as plain "a".
        key += std::string(1, '\0') + static_cast<char>('a' + random() % 3);
        break;
    case 1:
        // Sixty to sixty-nine letters after the stem put the key on either side of the 64-byte
        // limit; two long keys that differ only beyond it must end up in one group.
        key += std::string(60 + random() % 10, static_cast<char>('a' + random() % 2));
        break;
    case 2:
        key += std::to_string(random() % 40);
        break;
    default:
        break;
    }
    return key;
}

// Builds one file of random keys in four ways for each case setting, demands identical bytes, and
// then checks the index by walking it as a reader would, from section A through B to C, with D
// compared on the way.
TEST_F(IndexBuildTest, KeyOrderIsTheReadersAndEveryPathGivesTheSameBytes) {
    // A fixed seed gives the same file on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    std::string text;
    std::vector<std::string> keys;
    std::vector<int32> offsets;
    for (int32 i = 0; i < 3000; ++i) {
        // Noted before the record is appended, so this is the offset at which the record starts.
        offsets.push_back(static_cast<int32>(text.size()));
        keys.push_back(RandomKey(random));
        text += keys.back() + "," + std::to_string(i) + "\n";
    }
    // The final record end is followed by an empty record.
    keys.push_back("");
    offsets.push_back(static_cast<int32>(text.size()));
    const std::string dataPath = WriteData("keys.csv", text);

    for (uint8 caseSensitive : {0, 1}) {
        SCOPED_TRACE(caseSensitive ? "case-sensitive" : "case ignored");
        RecordDefinition* definition = Define(caseSensitive ? "Exact" : "Folded");
        definition->fixed.useKeyfieldCase = caseSensitive;
        std::string reference;
        // The first entry takes the default limits and supplies the reference. The others use
        // small blocks, and the check for more than one run proves that they really went through
        // spilling and merging.
        const IndexBuildLimits paths[] = {{0, 0, 0}, {7, 2, 5}, {64, 3, 2}, {1, 64, 1}};
        for (const IndexBuildLimits& limits : paths) {
            SCOPED_TRACE(limits.recordsPerBlock);
            SetIndexBuildLimits(&limits);
            const std::string indexPath = IndexPath("keys");
            ASSERT_EQ(Build(definition, dataPath, indexPath), noErr);
            const std::string built = ReadWholeFile(indexPath);
            if (reference.empty()) {
                reference = built;
            } else {
                EXPECT_TRUE(built == reference) << "the limits change nothing of the index";
                EXPECT_GT(LastIndexBuildReport().firstPassRuns, 1);
            }
        }
        // Checked against the reader's key comparison and the data.
        const ParsedIndex index{reference};
        const std::string sectionA = index.Section(0), sectionB = index.Section(1),
                          sectionC = index.Section(2), sectionD = index.Section(3);
        ASSERT_EQ(sectionD.size(), 8 * keys.size());
        std::vector<int32> seen(keys.size(), 0);
        std::string previousKey;
        for (size_t group = 0; group < sectionA.size() / 8; ++group) {
            const int32 groupOffset = GetLE32(sectionA, 8 * group);
            const int32 keyLength = static_cast<uint8>(sectionB.at(groupOffset + 8));
            ASSERT_EQ(GetLE32(sectionA, 8 * group + 4), 9 + keyLength);
            const std::string key = sectionB.substr(groupOffset + 9, keyLength);
            const auto* keyBytes = reinterpret_cast<const uint8*>(key.data());
            // The order must be strictly ascending under the definition's own case setting. Two
            // groups that compare equal would mean that the records of one key had been split up.
            if (group > 0) {
                const auto* previous = reinterpret_cast<const uint8*>(previousKey.data());
                ASSERT_LT(IndexKeyCompare(previous, static_cast<int32>(previousKey.size()), keyBytes,
                                          keyLength, caseSensitive),
                          0)
                    << group;
            }
            previousKey = key;
            const int32 runStart = GetLE32(sectionB, groupOffset);
            const int32 runLength = GetLE32(sectionB, groupOffset + 4);
            int32 previousOffset = -1;
            // Steps by the size stored at the start of each entry. The offset of the record is at
            // byte 8 and its number at byte 16 of the entry.
            for (int32 at = runStart; at < runStart + runLength;) {
                const int32 number = GetLE32(sectionC, at + 16);
                ASSERT_GE(number, 0);
                ASSERT_LT(number, static_cast<int32>(keys.size()));
                ++seen[number];
                EXPECT_EQ(GetLE32(sectionC, at + 8), offsets[number]);
                EXPECT_GT(offsets[number], previousOffset) << "equal keys keep file order";
                previousOffset = offsets[number];
                // The index holds only the first 64 bytes of a key, so the original is cut the
                // same way before the two are compared.
                const std::string recordKey = keys[number].substr(0, 64);
                EXPECT_EQ(IndexKeyCompare(reinterpret_cast<const uint8*>(recordKey.data()),
                                          static_cast<int32>(recordKey.size()), keyBytes, keyLength,
                                          caseSensitive),
                          0);
                EXPECT_EQ(GetLE32(sectionD, 8 * number), static_cast<int32>(group));
                EXPECT_EQ(GetLE32(sectionD, 8 * number + 4), at - runStart);
                at += GetLE32(sectionC, at);
            }
        }
        // Each record must have been met exactly once; a record left out or listed twice would
        // lower this count.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(keys.size()));
    }
}

TEST_F(IndexBuildTest, ABlockSpilledEarlyLeavesTheRestInMemoryAndTheSameIndex) {
    // About 2 MB, read a megabyte at a time: after the first megabyte (some 34,000 records) the rest is
    // seen to fit a block of 50,000 records on its own but not beside them.
    std::mt19937 random(7);
    std::string text;
    for (int32 i = 0; i < 62000; ++i)
        text += "k" + std::to_string(random() % 1000000) + ",value " + std::to_string(i) + ", more text\n";
    const std::string dataPath = WriteData("spill.csv", text);
    RecordDefinition* definition = Define("Spill");
    ASSERT_EQ(Build(definition, dataPath, IndexPath("Spill")), noErr);
    EXPECT_EQ(LastIndexBuildReport().firstPassRuns, 1);
    const std::string reference = ReadWholeFile(IndexPath("Spill"));
    // After about 34,000 records the remaining 28,000 would fit a block of 50,000 alone, but the
    // 62,000 together do not. Spilling at that moment leaves the 28,000 in memory, so the last
    // part need not be written out; waiting for a full block would leave 12,001. The zeros keep
    // the other limits at their defaults.
    const IndexBuildLimits limits{50000, 0, 0};
    SetIndexBuildLimits(&limits);
    ASSERT_EQ(Build(definition, dataPath, IndexPath("Spill")), noErr);
    EXPECT_EQ(LastIndexBuildReport().firstPassRuns, 2);
    // The 62,000 lines and the empty record behind the last line end.
    EXPECT_EQ(LastIndexBuildReport().records, 62001);
    // Spilled at the first megabyte, not when 50,000 records filled the block (which would keep 12,001).
    EXPECT_GT(LastIndexBuildReport().recordsKeptInMemory, 20000);
    EXPECT_TRUE(ReadWholeFile(IndexPath("Spill")) == reference);
}

TEST_F(IndexBuildTest, ADataFileInKeyOrderIsOneRun) {
    // No record end after the last record: an empty record would sort first.
    std::string text;
    for (int32 i = 0; i < 200; ++i)
        text += (i ? "\n" : "") + std::string("K") + std::to_string(1000 + i / 3) + ",v" + std::to_string(i);
    const std::string dataPath = WriteData("sorted.csv", text);
    RecordDefinition* definition = Define("Sorted");
    // The 200 records fill 40 blocks of five, each starting no lower than the one before ended, so
    // all of them extend one run. Keys change every third record, so groups reach across block
    // borders, and i / 3 runs from 0 to 66, which makes 67 groups.
    const IndexBuildLimits limits{5, 2, 4};
    SetIndexBuildLimits(&limits);
    ASSERT_EQ(Build(definition, dataPath, IndexPath("Sorted")), noErr);
    const IndexBuildReport report = LastIndexBuildReport();
    EXPECT_EQ(report.firstPassRuns, 1);
    EXPECT_EQ(report.mergePasses, 0);
    EXPECT_EQ(report.recordNumberRuns, 1);
    EXPECT_EQ(report.records, 200);
    EXPECT_EQ(report.keyGroups, 67);
}

TEST_F(IndexBuildTest, FailuresLeaveNoTemporaryFileAndTheOldIndex) {
    RecordDefinition* definition = Define("Kept");
    const std::string good = WriteData("good.csv", kFiveRecords);
    std::string tooWide;
    // One field more than the number a record may have; the line in front is valid, so the error
    // comes up when the build is already under way.
    for (int32 i = 0; i < 1501; ++i)
        tooWide += (i ? "," : "") + std::to_string(i);
    const std::string wide = WriteData("wide.csv", "a,b\n" + tooWide + "\n");
    const std::string indexPath = IndexPath("Kept");
    const std::string oldIndex = "the old index";

    struct Case {
        const char* name;
        const std::string* dataPath;
        std::function<void()> before;
        OSErr status;
        int16 answer;
    };
    // The name the build will give its first temporary file. A folder of that name with a file in
    // it cannot be removed as a leftover file, so the build has to give up.
    const std::string blocker = indexFolder + "/" + host::SaveTemporaryName("ix", ::getpid(), 0);
    const Case cases[] = {
        {"a record of 1501 fields", &wide, [] {}, kRecordTooManyFieldsErr, 0},
        {"an old temporary file that cannot go", &good,
         [&] {
             fs::create_directories(blocker);
             WriteWholeFile(blocker + "/inside", "x");
         },
         kTempFileDeleteErr, 0},
        {"the layout check aborted", &wide,
         [] {
             // Aborting in the layout dialog is the user's choice and not an error, so the status
             // is noErr and only the answer of -4 tells the caller that no index was built.
             gMergePrefs.checkDataFileLayout = 1;
             host::UIScript::ExpectDialog(kLVTRPluginID, 306, {kAbortLayout});
         },
         noErr, -4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WriteWholeFile(indexPath, oldIndex);
        k.before();
        int16 answer = 0;
        EXPECT_EQ(Build(definition, *k.dataPath, indexPath, &answer, 1), k.status);
        EXPECT_EQ(answer, k.answer);
        EXPECT_EQ(ReadWholeFile(indexPath), oldIndex);
        // The obstacle is the test's own and has to go before the folder is checked for what the
        // build left behind.
        fs::remove_all(blocker);
        EXPECT_EQ(Listing(), std::set<std::string>{"Kept"});
        gMergePrefs.checkDataFileLayout = 0;
        CheckUIScriptRecord();
    }

    // Each allocation fails in turn: an error and the old index, or (where a failure only costs a
    // message text) the new index; never a file or a block left behind.
    const int32 live = host::MemoryServiceControl::LiveBlocks();
    const IndexBuildLimits limits{2, 2, 2};
    SetIndexBuildLimits(&limits);
    int32 failures = 0;
    // Makes the first allocation fail, then the second and so on, so that the clean-up is tried
    // from many points of the build. The old index is written anew each time because a build that
    // succeeds replaces it.
    for (int32 n = 1; n < 120; ++n) {
        WriteWholeFile(indexPath, oldIndex);
        host::MemoryServiceControl::FailNthAllocation(n);
        const OSErr status = Build(definition, good, indexPath);
        // Switched off before the checks; otherwise a planned failure that was not reached could
        // hit a later allocation.
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live) << n;
        EXPECT_EQ(Listing(), std::set<std::string>{"Kept"}) << n;
        if (status == noErr) {
            EXPECT_NE(ReadWholeFile(indexPath), oldIndex) << n;
            continue;
        }
        ++failures;
        EXPECT_EQ(ReadWholeFile(indexPath), oldIndex) << n;
    }
    // Guards the loop itself: if the planned failures no longer reached the build, each round
    // would succeed and the checks above would prove little.
    EXPECT_GT(failures, 20);
}

// Follows an index from its placeholder to the finished file. LocateDataFile writes a header that
// holds nothing but the data file path, and BuildDatabaseFile reads the path from there. The
// answer starts at 7 to show which calls set it.
TEST_F(IndexBuildTest, BuildDatabaseFileBuildsFromThePlaceholderAndNeverWritesOutsideIndexFiles) {
    RecordDefinition* definition = Define("Orders");
    const std::string dataPath = WriteData("orders.csv", kFiveRecords);
    Ptr locatePool = nullptr;
    char indexPath[kSourcePathSize] = "";
    uint8 cancelled = 1;
    int16 answer = 7;
    char* located = nullptr;
    ASSERT_EQ(LocateDataFile(&locatePool, definition->fixed.name, indexPath, &located, 0, &cancelled, &answer,
                             dataPath.c_str(), noErr),
              noErr);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(answer, 7) << "a candidate is taken without asking";
    ASSERT_NE(located, nullptr);
    // The located path lives in the pool, so it must be read before the pool is emptied.
    EXPECT_EQ(std::string(located), dataPath);
    TLWPoolDisposeAll(&locatePool);
    EXPECT_EQ(std::string(indexPath), IndexPath("Orders"));
    // The path sits at byte 256, the same place as in a finished index, so a rebuild can start
    // from either.
    std::string placeholder(kIndexHeaderSize, '\0');
    placeholder.replace(256, dataPath.size(), dataPath);
    EXPECT_TRUE(ReadWholeFile(indexPath) == placeholder) << "a zero header with the data file path";

    OpenSource source{};
    std::strcpy(source.indexPath, indexPath);
    Str255 report = {0};
    answer = 7;
    ASSERT_EQ(BuildDatabaseFile(definition, &source, 1, 0, 0, &answer, report, noErr), noErr);
    EXPECT_EQ(answer, 0);
    const std::string built = ReadWholeFile(indexPath);
    EXPECT_EQ(built.substr(0, 4), "\003r14");
    // The length of section A: three keys of eight bytes each.
    EXPECT_EQ(GetLE32(built, 1292), 24);
    EXPECT_EQ(Listing(), std::set<std::string>{"Orders"});
    // BuildDatabaseFile closes the progress display itself, unlike the lower-level build that the
    // Build helper wraps, so both events must be in the record.
    const std::vector<std::string> events = host::UIScript::Events();
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(),
                      [](const std::string& line) { return line.find("view 250") != std::string::npos; }),
        2)
        << "the progress display opened and closed";

    // An index named elsewhere is read for its data file path and left as it is; the rebuild goes to
    // the definition's own index file, which the source takes.
    const std::string outside = data.Path() + "/outside.idx";
    WriteWholeFile(outside, placeholder);
    // Removed so that the comparison at the end can only succeed with a newly written file.
    fs::remove(indexPath);
    std::strcpy(source.indexPath, outside.c_str());
    ASSERT_EQ(BuildDatabaseFile(definition, &source, 1, 0, 0, &answer, report, noErr), noErr);
    EXPECT_TRUE(ReadWholeFile(outside) == placeholder);
    EXPECT_EQ(std::string(source.indexPath), IndexPath("Orders"));
    // The data file and the definition are the same as before, so the bytes must be too.
    EXPECT_TRUE(ReadWholeFile(IndexPath("Orders")) == built);

    // Without an index and without locating, nothing is built.
    std::strcpy(source.indexPath, IndexPath("Missing").c_str());
    // Both refusals return noErr and give their reason in the answer: no file to open here, and
    // below a file of five bytes that cannot hold a header. The final listing shows that "Missing"
    // was not created either.
    ASSERT_EQ(BuildDatabaseFile(definition, &source, 1, 0, 0, &answer, report, noErr), noErr);
    EXPECT_EQ(answer, kIndexNotOpened);
    WriteWholeFile(IndexPath("Short"), "short");
    std::strcpy(source.indexPath, IndexPath("Short").c_str());
    ASSERT_EQ(BuildDatabaseFile(definition, &source, 1, 0, 0, &answer, report, noErr), noErr);
    EXPECT_EQ(answer, kIndexHeaderUnusable);
    EXPECT_EQ(Listing(), (std::set<std::string>{"Orders", "Short"}));
}

TEST_F(IndexBuildTest, LocatingAsksWithTheDefinitionsNameAndCancelCreatesNothing) {
    RecordDefinition* definition = Define("Orders");
    const std::string dataPath = WriteData("orders.csv", "Id,Name\n1,Ann\n");
    WriteWholeFile(IndexPath("Old"), "old index");
    const std::string title = "Where is the data file of the record definition \"Orders\"?";

    struct Case {
        const char* name;
        std::string answerPath;
        uint8 queueOldIndex;
        uint8 cancelled;
        std::set<std::string> listing;
    };
    // The order of the rows matters. "Old" is written once before the loop, so the row that lets
    // it be deleted has to come last. In the cancelled row the old index is offered for deletion
    // as well and must survive, since a cancelled search changes nothing.
    const Case cases[] = {
        {"cancelled", "", 1, 1, {"Old"}},
        {"chosen, the old index kept", dataPath, 0, 0, {"Old", "Orders"}},
        {"chosen, the old index queued", dataPath, 1, 0, {"Orders"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove(IndexPath("Orders"));
        // An empty path makes the scripted file chooser answer as if the user had cancelled.
        host::ExpectFileOpen(k.answerPath, title);
        char indexPath[kSourcePathSize];
        std::strcpy(indexPath, IndexPath("Old").c_str());
        uint8 cancelled = 9;
        int16 answer = 7;
        char* located = nullptr;
        EXPECT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, &located, k.queueOldIndex,
                                 &cancelled, &answer, nullptr, noErr),
                  noErr);
        EXPECT_EQ(cancelled, k.cancelled);
        EXPECT_EQ(answer, k.cancelled ? 7 : 0) << "ASCII data needs no prompt";
        // On cancel the caller's path stays as it was; otherwise it is changed to the new index,
        // named after the definition.
        EXPECT_EQ(std::string(indexPath), k.cancelled ? IndexPath("Old") : IndexPath("Orders"));
        EXPECT_EQ(located ? std::string(located) : std::string(), k.cancelled ? "" : dataPath);
        EXPECT_EQ(Listing(), k.listing);
        TLWPoolDisposeAll(&pool);
        CheckUIScriptRecord();
    }

    // A data file that is not where the definition says is asked for naming the path looked at.
    const std::string missing = data.Path() + "/moved.csv";
    host::ExpectFileOpen("", title + " It is not at \"" + missing + "\".");
    {
        char indexPath[kSourcePathSize];
        std::strcpy(indexPath, IndexPath("Old").c_str());
        uint8 cancelled = 0;
        int16 answer = 0;
        // A candidate that does not exist is not an error here: the call falls back to the
        // chooser, whose title then names the path that was tried.
        EXPECT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, nullptr, 0, &cancelled, &answer,
                                 missing.c_str(), noErr),
                  noErr);
        EXPECT_EQ(cancelled, 1);
        TLWPoolDisposeAll(&pool);
        CheckUIScriptRecord();
    }

    // An old index outside "Index Files" is never queued for deletion.
    const std::string outside = data.Path() + "/outside.idx";
    WriteWholeFile(outside, "outside");
    char indexPath[kSourcePathSize];
    std::strcpy(indexPath, outside.c_str());
    uint8 cancelled = 1;
    int16 answer = 0;
    // Deletion of the old index is asked for, but its path lies outside the folder, so the file
    // must still be there afterwards.
    ASSERT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, nullptr, 1, &cancelled, &answer,
                             dataPath.c_str(), noErr),
              noErr);
    EXPECT_EQ(ReadWholeFile(outside), "outside");
    TLWPoolDisposeAll(&pool);

    // A module driving the plug-in hands the data file over; one that does not exist is an error.
    gModuleMode = 1;
    std::strcpy(gPresetDataFilePath, (dataPath + ".missing").c_str());
    // In module mode a wrong path gives an error and no chooser, because no user is expected to
    // answer one. TearDown resets the mode and the path.
    EXPECT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, nullptr, 0, &cancelled, &answer,
                             nullptr, noErr),
              kPresetDataFileMissingErr);
    std::strcpy(gPresetDataFilePath, dataPath.c_str());
    char* located = nullptr;
    EXPECT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, &located, 0, &cancelled, &answer,
                             nullptr, noErr),
              noErr);
    EXPECT_EQ(std::string(located), dataPath);
    TLWPoolDisposeAll(&pool);
}

// Data type 0 stands for single-byte text and 1 for UTF-8. A mismatch prompts, and the answer
// tells what was found: 4 or -7 for the UTF-8 question, 2 or -5 for UTF-16, positive when the user
// goes on. UTF-16 prompts under both types. E9 followed by a comma is not valid UTF-8, while plain
// ASCII is valid either way and needs no prompt.
TEST_F(IndexBuildTest, TheEncodingPromptsAnswerWhetherTheUserWentOn) {
    // The UTF-8 byte order mark. The UTF-16 rows pass their length because the text contains zero
    // bytes, which would otherwise end the string early.
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* name;
        std::string bytes;
        int16 dataType;
        const char* prompt; // null: none
        const char* button;
        uint8 goOn;
        int16 answer;
    };
    const Case cases[] = {
        {"UTF-8 read as single-byte, continued", "caf\xC3\xA9,x\n", 0, "seems to hold UTF-8", "Continue", 1,
         4},
        {"UTF-8 read as single-byte, aborted", bom + "a,b\n", 0, "seems to hold UTF-8", "Abort", 0, -7},
        {"UTF-16, continued",
         std::string("\xFF\xFE"
                     "a\0,\0b\0",
                     8),
         1, "seems to hold UTF-16", "Continue", 1, 2},
        {"UTF-16, aborted",
         std::string("\xFF\xFE"
                     "a\0,\0b\0",
                     8),
         0, "seems to hold UTF-16", "Abort", 0, -5},
        {"8-bit text read as UTF-8, continued", "caf\xE9,x\n", 1, "does not seem to hold UTF-8", "Continue",
         1, 4},
        {"8-bit text read as UTF-8, aborted", "caf\xE9,x\n", 1, "does not seem to hold UTF-8", "Abort", 0,
         -7},
        {"ASCII read as UTF-8", "a,b\n", 1, nullptr, nullptr, 1, 0},
        {"UTF-8 read as UTF-8", "caf\xC3\xA9\n", 1, nullptr, nullptr, 1, 0},
        {"8-bit text read as single-byte", "caf\xE9\n", 0, nullptr, nullptr, 1, 0},
    };
    RecordDefinition* definition = Define("Encoded");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        definition->fixed.dataType = k.dataType;
        const std::string path = WriteData("encoded.txt", k.bytes);
        if (k.prompt)
            host::UIScript::ExpectAlert(std::string("The data file of \"Encoded\" ") + k.prompt, k.button);
        uint8 goOn = 9;
        int16 answer = 99;
        EXPECT_EQ(ConfirmDataFileEncoding(definition->fixed.name, path.c_str(), &goOn, &answer, noErr),
                  noErr);
        EXPECT_EQ(goOn, k.goOn);
        EXPECT_EQ(answer, k.answer);
        CheckUIScriptRecord();
    }

    // A module that keeps alerts to its log goes on without a prompt.
    definition->fixed.dataType = 0;
    // The same mismatch as in the first row. The call behaves as if "Continue" had been pressed,
    // answer included.
    const std::string utf8 = WriteData("utf8.txt", "caf\xC3\xA9\n");
    gModuleMode = 1;
    uint8 goOn = 0;
    int16 answer = 0;
    EXPECT_EQ(ConfirmDataFileEncoding(definition->fixed.name, utf8.c_str(), &goOn, &answer, noErr), noErr);
    EXPECT_EQ(goOn, 1);
    EXPECT_EQ(answer, 4);
    gModuleMode = 0;

    // Nothing is checked without a name; an unreadable file gives the reader's status.
    answer = 99;
    // The 99 is still there afterwards, so the answer is not written at all.
    EXPECT_EQ(ConfirmDataFileEncoding(PStr(""), utf8.c_str(), &goOn, &answer, noErr), noErr);
    EXPECT_EQ(answer, 99);
    EXPECT_EQ(
        ConfirmDataFileEncoding(definition->fixed.name, (utf8 + ".missing").c_str(), &goOn, &answer, noErr),
        205);
    // The last argument is the status so far. One that is already an error is handed back as it
    // is, which lets calls be chained without a check after each.
    EXPECT_EQ(ConfirmDataFileEncoding(definition->fixed.name, utf8.c_str(), &goOn, &answer, 77), 77);
}

// A slash would start a subfolder and is written as %2F. Dots are escaped only when they make up
// the whole name, where they would mean a folder; in "..%2Fx" they are harmless text and stay. The
// default definition gets a unique name because its index would otherwise collide between
// documents.
TEST_F(IndexBuildTest, IndexFileNamesStayInsideIndexFiles) {
    struct Case {
        const char* name;
        std::string definitionName;
        uint8 fixedEmbeddedName;
        std::string fileName; // empty: a unique name of hexadecimal digits and the time
    };
    const Case cases[] = {
        {"a plain name", "Orders", 0, "Orders"},
        {"a name that climbs", "../x", 0, "..%2Fx"},
        {"dots alone", "..", 0, "%2E%2E"},
        {"the default definition", "Embedded Definition", 0, ""},
        {"the default definition in another case", "EMBEDDED definition", 0, ""},
        {"documents use the default definition", "Orders", 1, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gMergePrefs.fixedEmbeddedName = k.fixedEmbeddedName;
        char path[kSourcePathSize];
        ASSERT_EQ(MakeIndexFilePath(PStr(k.definitionName), path, noErr), noErr);
        IDFile parent;
        ASSERT_TRUE(IDFile(path).GetParent(&parent));
        EXPECT_EQ(parent.GetPath(), indexFolder);
        EXPECT_TRUE(IsInIndexFilesFolder(path));
        const std::string name = IDFile(path).GetName();
        if (!k.fileName.empty()) {
            EXPECT_EQ(name, k.fileName);
        } else {
            EXPECT_TRUE(name.size() > 10 && name.find_first_not_of("0123456789abcdef") == std::string::npos)
                << name;
        }
    }
    gMergePrefs.fixedEmbeddedName = 0;

    // The folder itself, its parent, a file in a subfolder, a path that climbs out, another folder
    // and an empty path are all outside; only files directly in the folder count.
    for (const std::string& outside : {indexFolder, indexFolder + "/..", indexFolder + "/sub/x",
                                       indexFolder + "/../x", data.Path() + "/x", std::string()})
        EXPECT_FALSE(IsInIndexFilesFolder(outside.c_str())) << outside;
    // The path is resolved before it is judged, so one that leaves the folder and comes back is
    // inside.
    EXPECT_TRUE(IsInIndexFilesFolder((indexFolder + "/../Index Files/x").c_str()));

    // A build refuses an index path outside the folder before it writes anything.
    RecordDefinition* definition = Define("Refused");
    const std::string dataPath = WriteData("refused.csv", kFiveRecords);
    const std::string outsideIndex = data.Path() + "/refused.idx";
    EXPECT_EQ(Build(definition, dataPath, outsideIndex), kIndexFileCreateErr);
    EXPECT_FALSE(fs::exists(outsideIndex));
    EXPECT_TRUE(Listing().empty());
}

// Files are judged by age alone: index0 is 10 hours old and index4 six, so with a limit of three
// the first two go. The hidden file is older than all of them but is neither counted nor deleted,
// and the same holds for the subfolder.
TEST_F(IndexBuildTest, PruningKeepsTheNewestIndexFiles) {
    gMergePrefs.maxIndexFiles = 3;
    const auto now = fs::file_time_type::clock::now();
    for (int32 i = 0; i < 5; ++i) {
        const std::string path = IndexPath("index" + std::to_string(i));
        WriteWholeFile(path, "x");
        fs::last_write_time(path, now - std::chrono::hours(10 - i));
    }
    WriteWholeFile(IndexPath(".hidden"), "x");
    fs::last_write_time(IndexPath(".hidden"), now - std::chrono::hours(100));
    fs::create_directories(IndexPath("folder"));
    PruneIndexFilesFolder();
    EXPECT_EQ(Listing(), (std::set<std::string>{".hidden", "folder", "index2", "index3", "index4"}));

    // Locating a data file prunes, and the new index is the newest.
    RecordDefinition* definition = Define("Newest");
    const std::string dataPath = WriteData("newest.csv", "a,b\n");
    char indexPath[kSourcePathSize] = "";
    uint8 cancelled = 1;
    int16 answer = 0;
    ASSERT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, nullptr, 0, &cancelled, &answer,
                             dataPath.c_str(), noErr),
              noErr);
    TLWPoolDisposeAll(&pool);
    // "Newest" makes four files again, so index2, now the oldest, is removed.
    EXPECT_EQ(Listing(), (std::set<std::string>{".hidden", "folder", "index3", "index4", "Newest"}));
}

// A sparse file of 2 TiB takes no disk space, and the refusal says what is wrong.
TEST_F(IndexBuildTest, ADataFileOfTerabytesIsToldByItsSize) {
    const std::string path = data.Path() + "/huge.csv";
    const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    // The cast makes the shift a 64-bit one: 2 << 40 is 2199023255552, the number the message has
    // to show. Some file systems refuse such a size, and then the test is skipped.
    const bool made = ::ftruncate(descriptor, off_t(2) << 40) == 0;
    ::close(descriptor);
    if (!made)
        GTEST_SKIP() << "the file system takes no sparse file of 2 TiB";
    // The check returns only an error number and leaves the details aside for the next
    // ShowNumberedError, which uses them up.
    EXPECT_EQ(CheckDataFileSize(path.c_str(), noErr), kDataFileReadErr);
    host::UIScript::ExpectAlert("The data file \"" + path + "\" holds 2199023255552 bytes");
    ShowNumberedError(nullptr, kDataFileReadErr);
    // The detail is told once; the error's own text after it.
    host::UIScript::ExpectAlert("The data file could not be read to its end");
    ShowNumberedError(nullptr, kDataFileReadErr);
}

// A pipe, a device and a folder are refused by what they are, without being opened: opening a pipe
// waits for a writer, and /dev/zero never ends.
TEST_F(IndexBuildTest, DataPathsThatAreNoFilesAreRefusedUnopened) {
    const std::string pipe = data.Path() + "/pipe.csv";
    // A pipe without a writer: if the check opened it for reading, the test would hang here
    // instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::string folder = data.Path() + "/folder.csv";
    std::filesystem::create_directory(folder);
    for (const std::string& path : {pipe, folder, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CheckDataFileSize(path.c_str(), noErr), kDataFileReadErr);
        host::UIScript::ExpectAlert("The data file \"" + path +
                                    "\" is a folder, a device, a pipe or a socket, not a file, so no records "
                                    "can be read from it.");
        ShowNumberedError(nullptr, kDataFileReadErr);
        RecordDefinition* definition = Define("Pipe");
        EXPECT_EQ(Build(definition, path, IndexPath("Pipe")), kDataFileReadErr);
        // The refused build has left details of its own that were not shown; without this they
        // would turn up in the next error message.
        ClearErrorDetail();
    }
}

// A field of more than 1 MiB (here a file of one line and no field delimiter the definition knows)
// stops the build; the error names the file, the record and the limit.
TEST_F(IndexBuildTest, AFieldOverOneMebibyteStopsTheBuildNamingTheRecord) {
    RecordDefinition* definition = Define("Long");
    // The long field has 3 MiB, well over the limit of 1048576 bytes. It is in the third line, and
    // the message counts the header line as record 1, so it must name record 3.
    const std::string dataPath =
        WriteData("long.csv", "Id,Name\n1,short\n2," + std::string(size_t(3) << 20, 'x') + "\n3,c\n");
    WriteWholeFile(IndexPath("Long"), "old");
    EXPECT_EQ(Build(definition, dataPath, IndexPath("Long")), kDataFileReadErr);
    EXPECT_EQ(ReadWholeFile(IndexPath("Long")), "old");
    host::UIScript::ExpectAlert(
        "Record 3 of the data file \"" + dataPath +
        "\" (counting from 1, a header line included) has a field longer than 1048576 "
        "bytes (1 MB), the most a field may hold");
    ShowNumberedError(nullptr, kDataFileReadErr);
}

// Offsets in the index are signed 32-bit numbers, so the largest data file has 2147483647 bytes.
// The two rows are the first size refused and the last one accepted; for the accepted one only the
// check is run, not a build.
TEST_F(IndexBuildTest, DataFilesOf2GiBAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        off_t size;
        OSErr status;
    };
    for (const Case& k : {Case{off_t(1) << 31, kDataFileReadErr}, Case{(off_t(1) << 31) - 1, noErr}}) {
        SCOPED_TRACE(k.size);
        // Sparse: no disk space is taken.
        const std::string path = data.Path() + "/large.csv";
        const int descriptor = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(descriptor, 0);
        ASSERT_EQ(::ftruncate(descriptor, k.size), 0);
        ::close(descriptor);
        EXPECT_EQ(CheckDataFileSize(path.c_str(), noErr), k.status);
        if (k.status == noErr)
            continue;
        // The error says what is wrong: the file, its size and the limit.
        host::UIScript::ExpectAlert("The data file \"" + path +
                                    "\" holds 2147483648 bytes, but an index holds "
                                    "data files of less than 2 GB (2147483648 bytes). Split the file into "
                                    "smaller files and merge them one after the other. (error 16)");
        ShowNumberedError(nullptr, kDataFileReadErr);
        RecordDefinition* definition = Define("Large");
        WriteWholeFile(IndexPath("Large"), "old");
        EXPECT_EQ(Build(definition, path, IndexPath("Large")), kDataFileReadErr);
        EXPECT_EQ(ReadWholeFile(IndexPath("Large")), "old");
        EXPECT_EQ(Listing(), std::set<std::string>{"Large"});
        char indexPath[kSourcePathSize] = "";
        uint8 cancelled = 0;
        int16 answer = 0;
        // Locating refuses the file too, before it chooses an index path, so the path stays empty.
        EXPECT_EQ(LocateDataFile(&pool, definition->fixed.name, indexPath, nullptr, 0, &cancelled, &answer,
                                 path.c_str(), noErr),
                  kDataFileReadErr);
        EXPECT_EQ(indexPath[0], 0);
        TLWPoolDisposeAll(&pool);
    }
}

} // namespace
