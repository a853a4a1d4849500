// Index files read back: opening, the lookups by key and by record number, runs of records and their
// data bytes, and the refusal of files that are not indexes or do not hold together, on index files
// written by hand.
#include "data/access/IndexFile.h"
#include "HostFixture.h"
#include "IndexFileWriter.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "data/access/DataAccess.h"
#include "portability/TLWPoolAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Five records: a key in two cases and twice in a row, a key of its own, and an empty key last.
std::vector<std::vector<std::string>> FiveRecords() {
    // With the writer's default delimiters the records take 9, 10, 11, 10 and 7 bytes, so they
    // start at 0, 9, 19, 30 and 40 of a 47-byte data file. Several expectations below rest on
    // record 2 ending at 30, exactly where record 3 begins, while record 1 separates records 0 and
    // 2.
    return {{"abc", "one"}, {"Key2", "two"}, {"ABC", "three"}, {"abc", "four"}, {"", "five"}};
}

std::string Key(ConstStringPtr key) {
    return FromPString(key);
}

// Each test shapes `writer`, puts its files into the temporary folder and opens them through
// `source`. The source carries the index path in and holds the open database afterwards, so a
// second open on it needs a close first.
class IndexFileTest : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        source = std::make_unique<OpenSource>();
        // A source with no database has a null `database` pointer, which is the state the tests
        // look for again after a refused open or a close.
        std::memset(source.get(), 0, sizeof(OpenSource));
        definition = std::make_unique<RecordDefinition>();
        std::memset(definition.get(), 0, sizeof(RecordDefinition));
        indexPath = folder.Path() + "/index.idx";
        dataPath = folder.Path() + "/data.txt";
        std::strcpy(source->indexPath, indexPath.c_str());
        writer.records = FiveRecords();
    }
    void TearDown() override {
        // The database is closed while the pool still exists. Only then are the pool's blocks
        // disposed of, and the host goes last because both steps run on it.
        CloseDatabaseFile(&pool, source.get(), noErr);
        TLWPoolDisposeAll(&pool);
        // Zero switches the forced allocation failure off, so that a failure still armed at the
        // end of a test cannot reach the next one.
        host::MemoryServiceControl::FailNthAllocation(0);
        HostFixture::TearDown();
    }

    // Builds the writer's index and data files.
    void Write() {
        // Build writes the data file before it lays out the header, because the header stores that
        // file's path and modification date. Damage to the index has to fall between these two
        // calls, which is why the damage tests make them separately.
        writer.Build(dataPath);
        writer.WriteIndex(indexPath);
    }

    OSErr Open(OpenDatabase** database) {
        // The definition asks for the same case rule the writer sorted and grouped by. With
        // different rules, the key order in the file would not be the order the lookups expect.
        definition->fixed.useKeyfieldCase = writer.caseSensitive ? 1 : 0;
        return OpenDatabaseFile(&pool, source.get(), definition.get(), database, noErr);
    }

    // EXPECT is used because gtest's ASSERT macros need a function that returns void. A failed
    // open therefore still returns, with null, and each caller has to check the pointer before
    // using it.
    OpenDatabase* OpenWritten() {
        Write();
        OpenDatabase* database = nullptr;
        EXPECT_EQ(Open(&database), noErr);
        EXPECT_NE(database, nullptr);
        return database;
    }

    // The record numbers of the run [cOffset, cOffset + length), read as the data access reads them.
    std::vector<int32> RecordsOfRun(OpenDatabase* database, int32 cOffset, int32 length) {
        std::vector<int32> numbers;
        // The offset and length count from the start of section C, not from the start of the file.
        // If no bytes come back, the loop does not run and the result is an empty list.
        const uint8* entries = IndexWindowBytes(database->sectionC, cOffset, length);
        // Entries vary in size with their field count, so the walk steps by each entry's own size.
        // The "abc" run of 108 bytes is read at positions 0, 36 and 72 and gives records 0, 2 and
        // 3.
        for (int32 position = 0; entries && position < length;) {
            RecordEntryView view{};
            // The length passed is what remains of the run, so an entry cannot be read past its
            // end. After a failure the walk must stop, since the view holds no usable size to step
            // by and the position might never advance.
            if (!ReadIndexRecordEntry(entries + position, length - position, &view)) {
                ADD_FAILURE() << "an entry of the run does not read";
                break;
            }
            numbers.push_back(view.recordNumber);
            position += view.entrySize;
        }
        return numbers;
    }

    // The record's text in the data image, its record delimiter included.
    std::string RecordText(OpenDatabase* database, const RecordEntryView& view) {
        const uint8* bytes = DataImageBytes(database->data, view.recordOffset, view.recordLength);
        return bytes ? std::string(reinterpret_cast<const char*>(bytes), view.recordLength) : "<none>";
    }

    // Returns the record numbers of the key's group in the order they have in section C. Both
    // outputs start at -1, a value no successful lookup gives, so an output left unset is noticed.
    std::vector<int32> FindByKey(OpenDatabase* database, const std::string& key) {
        int32 cOffset = -1;
        int32 length = -1;
        EXPECT_EQ(LookupByKey(database, PStr(key), nullptr, nullptr, &cOffset, &length, noErr), noErr);
        // A key that is not in the index is no error: the status stays noErr, and a length of 0
        // together with offset 0 says that nothing was found.
        if (length == 0) {
            EXPECT_EQ(cOffset, 0);
            return {};
        }
        return RecordsOfRun(database, cOffset, length);
    }

    TempFolder folder{"lumivare-index"};
    std::string indexPath;
    std::string dataPath;
    std::unique_ptr<OpenSource> source;
    std::unique_ptr<RecordDefinition> definition;
    // Starts null, and the first open allocates the pool block itself. That block is the first of
    // the allocations counted in the allocation failure test.
    Ptr pool = nullptr;
    IndexFileWriter writer;
};

TEST(IndexKeyCompareTest, OrdersKeysAsCStringsWithOptionalCase) {
    // Only the sign of the result is fixed. Ignoring case compares letters as capitals: 'b' (0x62)
    // counts as 'B' (0x42) and falls below '_' (0x5F), but with case it stays above, so "ab"
    // against "a_" changes sign with the flag.
    const struct {
        std::string a, b;
        uint8 caseSensitive;
        int sign;
    } cases[] = {
        {"abc", "ABC", 0, 0},
        {"ABC", "abc", 1, -1},
        {"", "a", 0, -1},
        {"", "", 1, 0},
        {"ab", "abc", 0, -1},
        {"abc", "ab", 1, 1},
        // '_' lies between the capitals and the small letters.
        {"ab", "a_", 0, -1},
        {"ab", "a_", 1, 1},
        // Unsigned bytes.
        {"\xE9", "z", 1, 1},
        // A NUL ends a key.
        {std::string("ab\0x", 4), "ab", 1, 0},
        {std::string("abc\0defgh1", 10), std::string("abc\0defgh2", 10), 0, 0},
        // Longer than a word, differing in case only within it and then after it.
        {"0123456789abcdefX", "0123456789ABCDEFY", 0, -1},
        {"0123456789abcdefX", "0123456789ABCDEFY", 1, 1},
        {"0123456789abcdef", "0123456789abcdef", 1, 0},
        {"0123456789abcdef", "0123456789abcdefg", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b + (c.caseSensitive ? " (case)" : ""));
        // Reduces a result to -1, 0 or 1, so that the comparison may return any positive or
        // negative number.
        auto sign = [](int value) { return (value > 0) - (value < 0); };
        const auto* a = reinterpret_cast<const uint8*>(c.a.data());
        const auto* b = reinterpret_cast<const uint8*>(c.b.data());
        // The lengths come from the strings' sizes, so bytes after an embedded NUL are handed over
        // too, and the comparison itself has to stop at the NUL.
        const int32 aLength = static_cast<int32>(c.a.size());
        const int32 bLength = static_cast<int32>(c.b.size());
        EXPECT_EQ(sign(IndexKeyCompare(a, aLength, b, bLength, c.caseSensitive)), c.sign);
        // Swapping the keys must flip the sign and leave equality at 0. A binary search over
        // sorted keys breaks if the two directions disagree.
        EXPECT_EQ(sign(IndexKeyCompare(b, bLength, a, aLength, c.caseSensitive)), -c.sign);
    }
}

TEST_F(IndexFileTest, FindsKeyGroupsWithAndWithoutCase) {
    // Ignoring case, records 0, 2 and 3 share one group. With case, record 2 gets a group of its
    // own, and "ABC" sorts before "Key2" and "Key2" before "abc", because capitals have lower byte
    // values than small letters.
    const struct {
        bool caseSensitive;
        std::vector<std::pair<std::string, std::vector<int32>>> lookups;
        std::vector<std::string> keys;
    } cases[] = {
        {false,
         {{"abc", {0, 2, 3}},
          {"ABC", {0, 2, 3}},
          {"KEY2", {1}},
          {"", {4}},
          {"ab", {}},
          {"abcd", {}},
          {"zzz", {}}},
         {"", "abc", "Key2"}},
        {true,
         {{"abc", {0, 3}}, {"ABC", {2}}, {"Key2", {1}}, {"KEY2", {}}, {"", {4}}, {"aBc", {}}},
         {"", "ABC", "Key2", "abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseSensitive ? "case-sensitive" : "ignoring case");
        // A source that still has a database hands that one back on the next open, so without this
        // close the second case would test the index of the first.
        CloseDatabaseFile(&pool, source.get(), noErr);
        writer.caseSensitive = c.caseSensitive;
        OpenDatabase* database = OpenWritten();
        ASSERT_NE(database, nullptr);
        EXPECT_EQ(source->database, database);
        EXPECT_TRUE(HasDataImage(database));
        EXPECT_EQ(database->definition.fixed.useKeyfieldCase, c.caseSensitive ? 1 : 0);
        for (const auto& lookup : c.lookups) {
            SCOPED_TRACE("key \"" + lookup.first + "\"");
            EXPECT_EQ(FindByKey(database, lookup.first), lookup.second);
        }
        // The empty key sorts first; the key group keeps its first record's key.
        ASSERT_EQ(IndexKeyGroupCount(database), static_cast<int32>(c.keys.size()));
        // Runs from one position before the first group to one after the last. Outside positions
        // are answered with found 0 and an empty key under noErr, and the stale starting values
        // prove that both outputs are written even then.
        for (int32 position = -1; position <= static_cast<int32>(c.keys.size()); ++position) {
            PStr key("stale");
            uint8 found = 9;
            EXPECT_EQ(GetIndexKeyAt(source.get(), position, key, &found, noErr), noErr);
            const bool inside = position >= 0 && position < static_cast<int32>(c.keys.size());
            EXPECT_EQ(found, inside ? 1 : 0) << position;
            EXPECT_EQ(key.Text(), inside ? c.keys[position] : "") << position;
        }
    }
}

TEST_F(IndexFileTest, JoinsPrefixKeyAndSuffix) {
    OpenDatabase* database = OpenWritten();
    ASSERT_NE(database, nullptr);
    // Prefix and key alone make 400 bytes, more than the 255 a Pascal string can hold. The joined
    // key is cut and matches no group, so the lookup must report nothing found and must not write
    // past its buffer.
    const std::string longText(200, 'x');
    const struct {
        const char* name;
        std::string prefix, key, suffix;
        bool hasPrefix, hasSuffix;
        std::vector<int32> records;
    } cases[] = {
        {"prefix and suffix", "a", "b", "C", true, true, {0, 2, 3}},
        {"prefix only", "KE", "Y2", "", true, false, {1}},
        {"suffix only", "", "Ke", "y2", false, true, {1}},
        {"empty parts", "", "", "", true, true, {4}},
        {"cut at 255 bytes", longText, longText, "abc", true, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PStr prefix(c.prefix), key(c.key), suffix(c.suffix);
        int32 cOffset = -1, length = -1;
        // A part that is absent goes in as a null pointer, one that is present but empty as a
        // string of length 0. Both add nothing to the joined key: "KE" and "Y2" without a suffix
        // find "Key2".
        EXPECT_EQ(LookupByKey(database, key, c.hasPrefix ? prefix.bytes : nullptr,
                              c.hasSuffix ? suffix.bytes : nullptr, &cOffset, &length, noErr),
                  noErr);
        EXPECT_EQ(length == 0 ? std::vector<int32>{} : RecordsOfRun(database, cOffset, length), c.records);
    }
}

TEST_F(IndexFileTest, FindsRecordsByNumberWithinBounds) {
    OpenDatabase* database = OpenWritten();
    ASSERT_NE(database, nullptr);
    ASSERT_EQ(IndexRecordCount(database), 5);
    // The key reported is the group's, taken from its first record, and not the record's own:
    // record 2 holds "ABC" but answers with "abc".
    const std::string groupKeys[] = {"abc", "Key2", "abc", "abc", ""};
    for (int32 number = -1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        int32 cOffset = -1, remaining = -1, offsetInGroup = 7;
        PStr key("stale");
        EXPECT_EQ(LookupByRecordNumber(database, number, &cOffset, &remaining, &offsetInGroup, key, noErr),
                  noErr);
        if (number < 0 || number >= 5) {
            // A number out of range is not an error. It is told apart by remaining 0 and offset
            // -1, since an offset of 0 would mean the first record of a group.
            EXPECT_EQ(remaining, 0);
            EXPECT_EQ(offsetInGroup, -1);
            EXPECT_EQ(key.Text(), "");
            continue;
        }
        EXPECT_EQ(key.Text(), groupKeys[number]);
        RecordEntryView view{};
        // The offset in the group is added to the start and taken off the remaining length. Record
        // 3 lies 72 bytes into a run that starts at 36 and is 108 long, so its entry is at 108
        // with 36 bytes left.
        const uint8* entry =
            IndexWindowBytes(database->sectionC, cOffset + offsetInGroup, remaining - offsetInGroup);
        ASSERT_TRUE(ReadIndexRecordEntry(entry, remaining - offsetInGroup, &view));
        EXPECT_EQ(view.recordNumber, number);
        const auto& fields = writer.records[number];
        // The record's length covers its delimiters, so record 1 comes back as the 10 bytes of
        // "Key2,two" and its line end.
        EXPECT_EQ(RecordText(database, view), fields[0] + "," + fields[1] + "\r\n");
        EXPECT_EQ(view.fieldCount, 2);
        // Fields are counted from 0, so this is the second field. Its length excludes the
        // delimiter before it.
        EXPECT_EQ(RecordEntryFieldLength(view, 1), static_cast<int32>(fields[1].size()));
    }
}

TEST_F(IndexFileTest, RunsTakeOneRecordOrTheGroupsContiguousRecords) {
    OpenDatabase* database = OpenWritten();
    ASSERT_NE(database, nullptr);
    int32 cOffset = 0, groupLength = 0;
    ASSERT_EQ(LookupByKey(database, PStr("abc"), nullptr, nullptr, &cOffset, &groupLength, noErr), noErr);
    // An entry has seven 4-byte numbers and then one 4-byte length per field, which makes 36 bytes
    // for two fields and 108 for the three records of the "abc" group.
    const int32 entrySize = 28 + 4 * 2;
    ASSERT_EQ(groupLength, 3 * entrySize);
    const struct {
        const char* name;
        int32 skip; // entries of the group passed over
        int16 mode;
        int32 entries;
    } cases[] = {
        {"one record", 0, kRecordRunOne, 1},
        // Record 1 lies between records 0 and 2 in the data file.
        {"a group whose next record is not adjacent", 0, kRecordRunGroup, 1},
        {"a group's adjacent records", 1, kRecordRunGroup, 2},
        {"one of adjacent records", 1, kRecordRunOne, 1},
        {"the group's last record", 2, kRecordRunGroup, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32 runLength = -1;
        // Starts at a later entry and shortens the length by the same amount, so the end of the
        // range stays at the end of the group. Skipping one entry leaves 72 bytes, and records 2
        // and 3 touch in the data file, so a group run takes both.
        const int32 start = cOffset + c.skip * entrySize;
        EXPECT_EQ(
            ReadRecordEntryRun(database, start, groupLength - c.skip * entrySize, c.mode, &runLength, noErr),
            noErr);
        EXPECT_EQ(runLength, c.entries * entrySize);
    }
    int32 runLength = -1;
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset, 0, kRecordRunGroup, &runLength, noErr), noErr);
    EXPECT_EQ(runLength, 0);
    // Four bytes into an entry lies its second number, which is 1 here. Read as an entry size it
    // is smaller than the fixed part of an entry, so the read fails with section C's own status.
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset + 4, entrySize, kRecordRunOne, &runLength, noErr),
              kIndexSectionCReadErr);
    // Section C is only 180 bytes long, so a range of a million bytes is refused even though its
    // first entry would read well.
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset, 1000000, kRecordRunOne, &runLength, noErr),
              kIndexSectionCReadErr);
    // An error status passed in comes back unchanged, so calls can be chained and the first error
    // survives.
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset, groupLength, kRecordRunOne, &runLength, 42), 42);
}

TEST_F(IndexFileTest, WithoutSectionDKeysWorkAndNumbersFindNothing) {
    writer.withSectionD = false;
    OpenDatabase* database = OpenWritten();
    ASSERT_NE(database, nullptr);
    // A missing section D is stored as offset 0 with length 0. Record numbers are resolved through
    // D, so the record count is 0 as well, while key lookups need only sections A, B and C.
    EXPECT_EQ(database->header.sectionDOffset, 0);
    EXPECT_EQ(IndexRecordCount(database), 0);
    EXPECT_EQ(FindByKey(database, "key2"), std::vector<int32>{1});
    int32 cOffset = -1, remaining = -1, offsetInGroup = 0;
    EXPECT_EQ(LookupByRecordNumber(database, 0, &cOffset, &remaining, &offsetInGroup, nullptr, noErr), noErr);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(offsetInGroup, -1);
}

TEST_F(IndexFileTest, ASourceKeepsItsDatabaseUntilClosed) {
    OpenDatabase* first = OpenWritten();
    ASSERT_NE(first, nullptr);
    OpenDatabase* again = nullptr;
    EXPECT_EQ(Open(&again), noErr);
    EXPECT_EQ(again, first);
    // Closing does its work even when an error is passed in, and returns that error. Cleanup after
    // a failure thus still detaches the database, and closing a source that has none is harmless.
    EXPECT_EQ(CloseDatabaseFile(&pool, source.get(), 42), 42);
    EXPECT_EQ(source->database, nullptr);
    EXPECT_EQ(CloseDatabaseFile(&pool, source.get(), noErr), noErr);
    EXPECT_EQ(Open(&again), noErr);
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(OpenDatabaseFile(&pool, source.get(), nullptr, &again, 42), 42);
}

TEST_F(IndexFileTest, FilesThatAreNoIndexesOpenNoDatabase) {
    // Only the data file is written here. The index stays in memory, so each case can put its own
    // bytes, or no file, at the index path.
    writer.Build(dataPath);
    const std::string index = writer.IndexBytes();
    std::string wrongSignature = index;
    // Byte 0 is the length of the Pascal string that holds the signature, so byte 1 is its first
    // letter. Changing nothing but its case must already be enough for a refusal.
    wrongSignature[1] = 'R';
    // A file of the full header size that holds a data file path and zeros otherwise. Its size is
    // right, so the missing signature has to be what refuses it.
    std::string placeholder(76096, '\0');
    placeholder.replace(256, dataPath.size(), dataPath);
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
    } cases[] = {
        {"missing file", false, ""},
        {"empty file", true, ""},
        {"short header", true, index.substr(0, 76095)},
        {"wrong signature", true, wrongSignature},
        {"placeholder of a located data file", true, placeholder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TLWDeleteFile(indexPath.c_str(), nullptr, noErr);
        if (c.exists)
            WriteWholeFile(indexPath, c.bytes);
        // A non-null start value shows that the open clears the output itself. A refused file
        // gives noErr with a null database, so callers must test the pointer and not just the
        // status.
        OpenDatabase* database = reinterpret_cast<OpenDatabase*>(1);
        EXPECT_EQ(Open(&database), noErr);
        EXPECT_EQ(database, nullptr);
        EXPECT_EQ(source->database, nullptr);
    }
}

TEST_F(IndexFileTest, ADataFileThatHasGoneLeavesTheDatabaseWithoutDataImage) {
    Write();
    TLWDeleteFile(dataPath.c_str(), nullptr, noErr);
    OpenDatabase* database = nullptr;
    ASSERT_EQ(Open(&database), noErr);
    ASSERT_NE(database, nullptr);
    // The index still opens when its data file is gone. Key lookups read only the index sections
    // and go on working, whereas reading a run needs the records' bytes and fails with the data
    // status.
    EXPECT_FALSE(HasDataImage(database));
    EXPECT_EQ(database->data.refNum, 0);
    int32 cOffset = 0, groupLength = 0;
    ASSERT_EQ(LookupByKey(database, PStr("Key2"), nullptr, nullptr, &cOffset, &groupLength, noErr), noErr);
    EXPECT_EQ(RecordsOfRun(database, cOffset, groupLength), std::vector<int32>{1});
    int32 runLength = -1;
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset, groupLength, kRecordRunOne, &runLength, noErr),
              kIndexDataReadErr);
}

TEST_F(IndexFileTest, AnEmptyDataFileStillHasADataImage) {
    // One record with a single empty field and no record delimiter makes a data file of 0 bytes.
    // Its image counts as present, unlike that of a missing file, so the run still reads and has
    // the 32 bytes of a one-field entry.
    writer.records = {{""}};
    writer.recordDelimiter = "";
    OpenDatabase* database = OpenWritten();
    ASSERT_NE(database, nullptr);
    EXPECT_TRUE(HasDataImage(database));
    EXPECT_EQ(database->data.fileLength, 0);
    int32 cOffset = -1, groupLength = 0;
    ASSERT_EQ(LookupByKey(database, PStr(""), nullptr, nullptr, &cOffset, &groupLength, noErr), noErr);
    int32 runLength = 0;
    EXPECT_EQ(ReadRecordEntryRun(database, cOffset, groupLength, kRecordRunGroup, &runLength, noErr), noErr);
    EXPECT_EQ(runLength, 32);
}

// A window smaller than its section moves over it block by block and re-reads the file.
TEST_F(IndexFileTest, WindowsMoveOverTheirSection) {
    Write();
    int16 refNum = 0;
    ASSERT_EQ(TLWOpenFile(indexPath.c_str(), kTLWPermissionRead, &refNum, nullptr, noErr), noErr);
    std::vector<uint8> buffer(16);
    IndexSectionWindow sectionA{};
    sectionA.sectionOffset = 76096;
    sectionA.sectionLength = static_cast<int32>(writer.a.size());
    sectionA.buffer = buffer.data();
    // Section A has three entries of 8 bytes, 24 in all, so a window of 16 never holds the whole
    // section.
    sectionA.capacity = 16;
    const int32 groups = static_cast<int32>(writer.a.size() / 8);
    // Entry 2 lies at bytes 16 to 23 and entry 0 at 0 to 7, which do not fit into one window. The
    // order makes it move back and then forward again, and each value is checked against the
    // writer's bytes.
    for (int32 index : {2, 0, 1, 2}) {
        KeyIndexEntry entry{};
        EXPECT_EQ(ReadKeyIndexEntry(refNum, &sectionA, index, &entry, noErr), noErr);
        EXPECT_EQ(entry.groupOffset, GetLE32(writer.a, 8 * index)) << index;
        EXPECT_EQ(entry.groupLength, GetLE32(writer.a, 8 * index + 4)) << index;
        EXPECT_LE(sectionA.windowEnd - sectionA.windowStart, 16);
    }
    KeyIndexEntry entry{};
    // The index one past the last entry and the index -1 are both refused with section A's status,
    // so a bad index cannot reach the bytes of a neighbouring section.
    EXPECT_EQ(ReadKeyIndexEntry(refNum, &sectionA, groups, &entry, noErr), kIndexSectionAReadErr);
    EXPECT_EQ(ReadKeyIndexEntry(refNum, &sectionA, -1, &entry, noErr), kIndexSectionAReadErr);

    std::vector<uint8> bBuffer(20);
    IndexSectionWindow sectionB{};
    sectionB.sectionOffset = 76096 + static_cast<int32>(writer.a.size());
    sectionB.sectionLength = static_cast<int32>(writer.b.size());
    sectionB.buffer = bBuffer.data();
    // The groups take 9, 12 and 13 bytes, so the second one runs from 9 to 21 and crosses the end
    // of a 20-byte window that starts at 0. Reading it needs a window placed elsewhere.
    sectionB.capacity = 20;
    for (int32 index = groups - 1; index >= 0; --index) {
        KeyGroupEntry group{};
        EXPECT_EQ(ReadKeyGroup(refNum, &sectionB, GetLE32(writer.a, 8 * index),
                               GetLE32(writer.a, 8 * index + 4), &group, noErr),
                  noErr);
        EXPECT_EQ(Key(group.key), writer.keys[index]);
    }
    KeyGroupEntry group{};
    // A group entry has two 4-byte numbers and a length byte before its key, so even an empty key
    // needs 9 bytes, and 8 must be refused.
    EXPECT_EQ(ReadKeyGroup(refNum, &sectionB, 0, 8, &group, noErr), kIndexSectionBReadErr);
    TLWCloseFile(refNum);
}

// Each allocation of an open, failing in turn: the section's own status, nothing left attached.
TEST_F(IndexFileTest, AllocationFailuresGiveTheirSectionsStatus) {
    Write();
    // Listed in the order in which an open allocates. An allocation added or moved there shifts
    // this list, because only the position ties a status to its allocation.
    const OSErr expected[] = {kIndexDatabaseMemErr /* pool block */,
                              kIndexDatabaseMemErr,
                              kIndexSectionAMemErr,
                              kIndexSectionBMemErr,
                              kIndexSectionCMemErr,
                              kIndexSectionDMemErr,
                              kIndexDataMemErr,
                              kIndexDatabaseMemErr /* the check's bitmap */};
    for (size_t n = 0; n < sizeof expected / sizeof expected[0]; ++n) {
        SCOPED_TRACE(n);
        // Allocations are counted from 1, since 0 means that none fails.
        host::MemoryServiceControl::FailNthAllocation(static_cast<int32>(n + 1));
        OpenDatabase* database = nullptr;
        EXPECT_EQ(Open(&database), expected[n]);
        EXPECT_EQ(database, nullptr);
        EXPECT_EQ(source->database, nullptr);
        host::MemoryServiceControl::FailNthAllocation(0);
        // Disposing of the pool makes the next open allocate its first block again. If the block
        // stayed, every later count would be off by one against the list.
        TLWPoolDisposeAll(&pool);
    }
    // With no failure armed, the same source and files must open, which shows that the failed
    // attempts left nothing behind that gets in the way.
    OpenDatabase* database = nullptr;
    EXPECT_EQ(Open(&database), noErr);
    EXPECT_NE(database, nullptr);
}

// ---- damaged indexes ----

using Damage = std::function<void(IndexFileWriter&)>;

// `field` is a byte offset in the entry: 0 its size, 8 the record's offset, 12 its length, 16 its
// number, 20 the field count, 24 the delimiter width, and from 28 on the field lengths. Build must
// have run, as it fills the entry offsets used here.
void PutEntryField(IndexFileWriter& w, int32 record, size_t field, int32 value) {
    PutLE32(w.c, w.EntryCOffset(record) + field, value);
}

TEST_F(IndexFileTest, IndexesThatDoNotHoldTogetherAreForeign) {
    const struct {
        const char* name;
        Damage damage;
        // True when the damage changes a section's size and the header should agree with it again,
        // so that the refusal comes from the contents and not from the section lengths. False
        // keeps the header as the damage left it.
        bool fixHeader;
    } cases[] = {
        {"truncated", [](IndexFileWriter& w) { w.d.pop_back(); }, false},
        {"extra byte at the end", [](IndexFileWriter& w) { w.d += '\0'; }, false},
        {"section A not whole entries", [](IndexFileWriter& w) { w.a += std::string(4, '\0'); }, true},
        {"section A offset", [](IndexFileWriter& w) { PutLE32(w.header, 1288, 76097); }, false},
        {"section B offset", [](IndexFileWriter& w) { PutLE32(w.header, 1296, GetLE32(w.header, 1296) + 1); },
         false},
        {"section lengths swapped",
         [](IndexFileWriter& w) {
             // The lengths 34 and 180 change places, so their sum still fits the file size. Only
             // the offset of section C, which no longer lies at the end of B, gives the damage
             // away.
             PutLE32(w.header, 1300, static_cast<int32_t>(w.c.size()));
             PutLE32(w.header, 1308, static_cast<int32_t>(w.b.size()));
         },
         false},
        {"negative section length", [](IndexFileWriter& w) { PutLE32(w.header, 1292, -8); }, false},
        {"section D not whole entries", [](IndexFileWriter& w) { w.d += std::string(4, '\0'); }, true},
        {"section D offset", [](IndexFileWriter& w) { PutLE32(w.header, 1312, 76096); }, false},
        {"section D length 0 with a stray offset",
         [](IndexFileWriter& w) {
             // The header is made to agree first and the stray offset written after it, because
             // FixSectionFields would set the offset of an empty D back to 0.
             w.d.clear();
             w.FixSectionFields();
             PutLE32(w.header, 1312, 12);
         },
         false},
        {"data type", [](IndexFileWriter& w) { w.header[1284] = 7; }, false},
        {"data file path without its NUL",
         [](IndexFileWriter& w) { w.header.replace(256, 1024, std::string(1024, 'x')); }, false},
        {"A entry pointing outside B", [](IndexFileWriter& w) { PutLE32(w.a, 8, 100000); }, false},
        {"A entry pointing into a B entry", [](IndexFileWriter& w) { PutLE32(w.a, 8, GetLE32(w.a, 8) + 1); },
         false},
        {"A entry length", [](IndexFileWriter& w) { PutLE32(w.a, 12, GetLE32(w.a, 12) + 1); }, false},
        {"A entry negative", [](IndexFileWriter& w) { PutLE32(w.a, 8, -9); }, false},
        {"A entries fewer than B entries", [](IndexFileWriter& w) { w.a.resize(w.a.size() - 8); }, true},
        {"key longer than 64 bytes",
         [this](IndexFileWriter& w) {
             // The writer normally cuts keys at 64 bytes, so its limit is raised to let a key of
             // 65 through, and everything is built again from the changed record.
             w.maxKeyLength = 100;
             w.records[1][0] = std::string(65, 'k');
             w.Build(dataPath);
         },
         false},
        {"key length byte past its entry", [](IndexFileWriter& w) { w.b[w.GroupBOffset(1) + 8] = 9; }, false},
        {"keys out of order", [](IndexFileWriter& w) { w.b.replace(w.GroupBOffset(2) + 9, 4, "AAAA"); },
         false},
        {"equal keys in two groups",
         [](IndexFileWriter& w) { w.b.replace(w.GroupBOffset(2) + 9, 4, "ABC\0", 4); }, false},
        {"group run outside C", [](IndexFileWriter& w) { PutLE32(w.b, w.GroupBOffset(2), 100000); }, false},
        {"group run empty", [](IndexFileWriter& w) { PutLE32(w.b, w.GroupBOffset(0) + 4, 0); }, false},
        {"group run too long", [](IndexFileWriter& w) { PutLE32(w.b, w.GroupBOffset(2) + 4, 1000); }, false},
        {"group run ending inside an entry",
         [](IndexFileWriter& w) {
             // Moves the border between two groups back by 4 bytes, from 144 to 140. The runs
             // still cover section C without a gap or overlap, and only the entry that the border
             // now splits shows the damage.
             PutLE32(w.b, w.GroupBOffset(1) + 4, GetLE32(w.b, w.GroupBOffset(1) + 4) - 4);
             PutLE32(w.b, w.GroupBOffset(2), GetLE32(w.b, w.GroupBOffset(2)) - 4);
             PutLE32(w.b, w.GroupBOffset(2) + 4, GetLE32(w.b, w.GroupBOffset(2) + 4) + 4);
         },
         false},
        {"C entry size", [](IndexFileWriter& w) { PutEntryField(w, 1, 0, 40); }, false},
        {"C entry field count 0", [](IndexFileWriter& w) { PutEntryField(w, 1, 20, 0); }, false},
        {"C entry field count past 1500",
         [](IndexFileWriter& w) {
             // The entry size is raised along with the field count, to 28 + 4 * 1501 = 6032, so
             // the two agree with each other and the size formula alone does not expose the entry.
             PutEntryField(w, 4, 20, 1501);
             PutEntryField(w, 4, 0, 28 + 4 * 1501);
         },
         false},
        {"field lengths past the record", [](IndexFileWriter& w) { PutEntryField(w, 0, 32, 6); }, false},
        {"negative field length", [](IndexFileWriter& w) { PutEntryField(w, 2, 28, -1); }, false},
        {"delimiter width past the record", [](IndexFileWriter& w) { PutEntryField(w, 3, 24, 5); }, false},
        {"delimiter width negative", [](IndexFileWriter& w) { PutEntryField(w, 3, 24, -64); }, false},
        {"record past the data file", [](IndexFileWriter& w) { PutEntryField(w, 4, 8, 10000); }, false},
        {"record length past the data file",
         [](IndexFileWriter& w) { PutEntryField(w, 4, 12, static_cast<int32_t>(w.data.size())); }, false},
        {"negative record offset", [](IndexFileWriter& w) { PutEntryField(w, 0, 8, -1); }, false},
        {"record reaching past 2 GiB", [](IndexFileWriter& w) { PutEntryField(w, 1, 8, 0x7FFFFFFC); }, false},
        {"group's records out of file order", [](IndexFileWriter& w) { PutEntryField(w, 3, 8, 0); }, false},
        {"record number out of range", [](IndexFileWriter& w) { PutEntryField(w, 1, 16, 5); }, false},
        {"record number negative", [](IndexFileWriter& w) { PutEntryField(w, 1, 16, -1); }, false},
        {"D entry group outside A", [](IndexFileWriter& w) { PutLE32(w.d, 8 * 1, 3); }, false},
        {"D entry into the middle of an entry", [](IndexFileWriter& w) { PutLE32(w.d, 8 * 3 + 4, 4); },
         false},
        {"D entry past its group's run", [](IndexFileWriter& w) { PutLE32(w.d, 8 * 1 + 4, 36); }, false},
        {"D entries swapped",
         [](IndexFileWriter& w) {
             // Records 2 and 3 trade their D entries. Each still points to the start of a real
             // entry in the right group, but the record number found there is not the one looked
             // up.
             const std::string second = w.d.substr(16, 8);
             w.d.replace(16, 8, w.d.substr(24, 8));
             w.d.replace(24, 8, second);
         },
         false},
        {"D listing fewer records than C", [](IndexFileWriter& w) { w.d.resize(w.d.size() - 8); }, true},
        {"without D: duplicate record numbers",
         [](IndexFileWriter& w) {
             // With D gone, nothing in it can contradict a wrong number, so the entries of C have
             // to be checked against each other: number 0 now appears twice and number 2 not at
             // all.
             w.d.clear();
             PutEntryField(w, 2, 16, 0);
         },
         true},
        {"without D: a record number past the count",
         [](IndexFileWriter& w) {
             // Five records must carry the numbers 0 to 4, so 7 is refused even though no other
             // record has it.
             w.d.clear();
             PutEntryField(w, 4, 16, 7);
         },
         true},
        {"data file shorter than indexed",
         [this](IndexFileWriter& w) { WriteWholeFile(dataPath, w.data.substr(0, 10)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a new writer each time, since a case may change the settings and records as
        // well as the laid-out bytes, and that would spill into the next case.
        writer = IndexFileWriter();
        writer.records = FiveRecords();
        writer.Build(dataPath);
        c.damage(writer);
        if (c.fixHeader)
            writer.FixSectionFields();
        writer.WriteIndex(indexPath);
        OpenDatabase* database = reinterpret_cast<OpenDatabase*>(1);
        EXPECT_EQ(Open(&database), noErr);
        EXPECT_EQ(database, nullptr);
        EXPECT_EQ(source->database, nullptr);
    }
    // The writer's own index opens, so each case fails by its damage alone.
    writer = IndexFileWriter();
    writer.records = FiveRecords();
    EXPECT_NE(OpenWritten(), nullptr);
}

// Every byte of the sections and of the header's section fields, overwritten in turn: whatever opens
// answers every lookup from inside its buffers (AddressSanitizer watches).
TEST_F(IndexFileTest, AnyDamagedByteIsRefusedOrStaysReadable) {
    writer.Build(dataPath);
    const std::string intact = writer.IndexBytes();
    std::vector<size_t> positions;
    // These 32 bytes are the header's eight section fields, an offset and a length of 4 bytes for
    // each of the four sections. The sections themselves follow from 76096 to the end of the file.
    for (size_t position = 1288; position < 1320; ++position)
        positions.push_back(position);
    for (size_t position = 76096; position < intact.size(); ++position)
        positions.push_back(position);
    int opened = 0;
    for (size_t position : positions) {
        // The values clear a byte, make it small, set its top bit or set every bit. In the high
        // byte of a little-endian number, 0x80 and 0xFF turn an offset or length negative.
        for (uint8 value : {uint8{0x00}, uint8{0x01}, uint8{0x80}, uint8{0xFF}}) {
            // Writing the value already there would leave the index intact, and its opening would
            // count as a damaged one that opened.
            if (static_cast<uint8>(intact[position]) == value)
                continue;
            std::string damaged = intact;
            damaged[position] = static_cast<char>(value);
            WriteWholeFile(indexPath, damaged);
            OpenDatabase* database = nullptr;
            ASSERT_EQ(Open(&database), noErr) << position;
            if (!database)
                continue;
            // Counted so that the test cannot pass by having every file refused, in which case
            // none of the lookups below would have run.
            ++opened;
            const int32 records = IndexRecordCount(database);
            for (int32 number = 0; number < records; ++number) {
                int32 cOffset = 0, remaining = 0, offsetInGroup = 0;
                // An index that was accepted must answer each number it claims to have. The result
                // goes straight into the run read, which must succeed as well.
                ASSERT_EQ(LookupByRecordNumber(database, number, &cOffset, &remaining, &offsetInGroup,
                                               nullptr, noErr),
                          noErr);
                int32 runLength = 0;
                ASSERT_EQ(ReadRecordEntryRun(database, cOffset + offsetInGroup, remaining - offsetInGroup,
                                             kRecordRunGroup, &runLength, noErr),
                          noErr);
            }
            for (int32 group = 0; group < IndexKeyGroupCount(database); ++group) {
                Str255 key;
                uint8 found = 0;
                ASSERT_EQ(GetIndexKeyAt(source.get(), group, key, &found, noErr), noErr);
                int32 cOffset = 0, length = 0;
                // Looks a group up by the key it reports about itself. It must be found, so a
                // changed key byte may only be accepted if the keys are still in order.
                ASSERT_EQ(LookupByKey(database, key, nullptr, nullptr, &cOffset, &length, noErr), noErr);
                EXPECT_GT(length, 0) << position;
                int32 runLength = 0;
                ASSERT_EQ(ReadRecordEntryRun(database, cOffset, length, kRecordRunGroup, &runLength, noErr),
                          noErr);
            }
            // Without this close the source would keep its database, and the next damaged file
            // would never be read.
            CloseDatabaseFile(&pool, source.get(), noErr);
        }
    }
    // Flags and a few bytes of field lengths may change without breaking anything.
    EXPECT_GT(opened, 0);
}

} // namespace
