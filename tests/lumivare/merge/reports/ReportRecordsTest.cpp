// The report records of a report run: reading order for every sort type with its ties, what a record
// keeps of the link and the pass, indexed reads, and the document entries.
#include "merge/reports/ReportRecords.h"

#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "merge/ProcessState.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
void SetP(uint8* field, size_t size, const std::string& text) {
    const size_t length = std::min(text.size(), size - 1);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text.data(), length);
}

std::string P(const uint8* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

class ReportRecords : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        gProcessState = ProcessState();
        gProcessState.processReport = 1;
        ClearReportLists();
    }
    void TearDown() override {
        ClearReportLists();
        gProcessState = ProcessState();
        InProgramLumivare::TearDown();
    }
    static void Open(const std::string& document) { ASSERT_EQ(OpenReportDocument(PStr(document), noErr), 0); }
    // The ordinals A of the records in reading order.
    static std::vector<int32> ReadingOrder() {
        std::vector<int32> order;
        for (int32 i = 0; GetReportRecord(i); ++i)
            order.push_back(GetReportRecord(i)->ordinalA);
        return order;
    }
};

// Four records, each with one field set, added in this order under every sort type.
struct SortCase {
    int16 sortType;
    const char* values[4];
    std::vector<int32> expected;
};

TEST_F(ReportRecords, EverySortTypeReadsInItsOrderAndTiesKeepTheirInsertion) {
    const std::vector<SortCase> cases = {
        {1, {"b", "a", "B", "a"}, {0, 1, 2, 3}},
        {2, {"b", "abc", "ABC", "a"}, {3, 1, 2, 0}}, // letter case aside: abc and ABC tie
        {3, {"ab", "a", "B", "a"}, {2, 1, 3, 0}},
        {4, {"ab", "a", "B", "a"}, {2, 1, 3, 0}},
        {5, {"b", "a", "B", "a"}, {2, 1, 3, 0}},
        {6, {"b", "a", "B", "a"}, {2, 1, 3, 0}},
        {7, {"b", "a", "B", "a"}, {2, 1, 3, 0}},
        {8, {"b", "a", "B", "a"}, {2, 1, 3, 0}},
        {9, {"ab", "a", "B", "a"}, {2, 1, 3, 0}},
        {10, {"D2", "D1", "D2", "D1"}, {1, 3, 0, 2}},
        {11, {"2", "1", "10", "1"}, {1, 3, 2, 0}},
        {12, {"0", "2", "1", "2"}, {1, 3, 2, 0}}, // deleted, changed, unchanged
        {13, {"-2", "0", "-3", "0"}, {2, 0, 1, 3}},
        {14, {"b", "a", "B", "a"}, {0, 1, 2, 3}}, // any other value: as added
        {0, {"b", "a", "B", "a"}, {0, 1, 2, 3}},
    };
    for (const SortCase& c : cases) {
        ClearReportLists();
        Open("Doc");
        for (int32 i = 0; i < 4; ++i) {
            const std::string value = c.values[i];
            dbLinkRec link{};
            ReportRecordInput input;
            input.link = &link;
            input.ordinalA = i;
            uint8 page[32] = {0};
            switch (c.sortType) {
            case 2:
                SetP(link.key, sizeof link.key, value);
                break;
            case 3:
                input.newText = reinterpret_cast<const uint8*>(value.data()),
                input.newLength = int32(value.size());
                break;
            case 4:
                input.oldText = reinterpret_cast<const uint8*>(value.data()),
                input.oldLength = int32(value.size());
                break;
            case 5:
                SetP(link.extractionRecord, sizeof link.extractionRecord, value);
                break;
            case 6:
                SetP(link.ruleName, sizeof link.ruleName, value);
                break;
            case 7:
                SetP(link.searchCriteria, sizeof link.searchCriteria, value);
                break;
            case 8:
                SetP(link.styleRecord, sizeof link.styleRecord, value);
                break;
            case 9:
                SetP(link.match1, sizeof link.match1, value);
                break;
            case 10:
                Open(value);
                break;
            case 11:
                SetP(page, sizeof page, value), input.page = page;
                break;
            case 12:
                input.changeMark = static_cast<uint8>(std::stoi(value));
                break;
            case 13:
                input.status = static_cast<int16>(std::stoi(value));
                break;
            default:
                SetP(link.key, sizeof link.key, value);
                break;
            }
            ASSERT_EQ(AddReportRecord(input, c.sortType, noErr), 0);
        }
        EXPECT_EQ(ReadingOrder(), c.expected) << "sort type " << c.sortType;
    }
    // With the key-case option on, keys compare exactly.
    ClearReportLists();
    Open("Doc");
    for (int32 i = 0; i < 2; ++i) {
        dbLinkRec link{};
        SetP(link.key, sizeof link.key, i == 0 ? "abc" : "ABC");
        ReportRecordInput input;
        input.link = &link;
        input.ordinalA = i;
        input.keyCompareExact = 1;
        ASSERT_EQ(AddReportRecord(input, 2, noErr), 0);
    }
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{1, 0}));
}

// Records read while others still come in, a sort type that changes on the way, and keys of text links
// compared exactly beside frame links' keys compared with letter case aside: each record still goes
// after every record that reads before or with it at the time it is added.
TEST_F(ReportRecords, RecordsAddedAfterAReadOrUnderAnotherComparisonGoWhereTheWalkPutsThem) {
    const auto add = [](int32 ordinal, const char* key, int16 kind, uint8 exact, int16 sortType) {
        dbLinkRec link{};
        SetP(link.key, sizeof link.key, key);
        ReportRecordInput input;
        input.link = &link;
        input.kind = kind;
        input.keyCompareExact = exact;
        input.ordinalA = ordinal;
        ASSERT_EQ(AddReportRecord(input, sortType, noErr), 0);
    };
    // Read between the adds: the same order as read once at the end.
    Open("Doc");
    add(0, "c", kReportTextRecord, 0, 2);
    add(1, "a", kReportTextRecord, 0, 2);
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{1, 0}));
    add(2, "b", kReportTextRecord, 0, 2);
    add(3, "A", kReportTextRecord, 0, 2);
    add(4, "C", kReportTextRecord, 0, 2);
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{1, 3, 2, 0, 4}));

    // Added as they came (sort type 1), then by key: each keyed record walks back from the end and
    // stops at the first record whose key is not greater, whatever order the earlier ones are in.
    ClearReportLists();
    Open("Doc");
    add(0, "b", kReportTextRecord, 0, 1);
    add(1, "d", kReportTextRecord, 0, 1);
    add(2, "a", kReportTextRecord, 0, 1);
    add(3, "c", kReportTextRecord, 0, 2);
    add(4, "e", kReportTextRecord, 0, 2);
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{0, 1, 2, 3, 4}));
    add(5, "0", kReportTextRecord, 0, 2);
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{5, 0, 1, 2, 3, 4}));

    // Text keys compared exactly, frame keys with letter case aside: "A" (frame) walks past "b" to the
    // front, "B" (text) stops at "A" ('B' > 'A'), "a" (frame) walks past "b" and "B" and stops at "A".
    ClearReportLists();
    Open("Doc");
    add(0, "b", kReportTextRecord, 1, 2);
    add(1, "A", kReportFrameRecord, 1, 2);
    add(2, "B", kReportTextRecord, 1, 2);
    add(3, "a", kReportFrameRecord, 1, 2);
    EXPECT_EQ(ReadingOrder(), (std::vector<int32>{1, 3, 2, 0}));
}

// Values that agree in their first eight bytes, or that end in them, beside ones that differ there:
// the order is the comparison's own, whatever part of the values decides it.
TEST_F(ReportRecords, ValuesAlikeInTheirFirstBytesReadInTheComparisonsOrder) {
    struct Case {
        int16 sortType;
        uint8 exact;
        std::vector<std::string> values;
        std::vector<int32> expected;
    };
    const std::string zero(1, '\0');
    const std::vector<Case> cases = {
        // Letter case aside: the ninth byte decides, and keys alike but for letter case tie.
        {2, 0, {"abcdefghZ", "ABCDEFGHy", "abcdefghx", "ABCDEFGHZ", "abcdefgh"}, {4, 2, 1, 0, 3}},
        {2, 1, {"abcdefghZ", "ABCDEFGHy", "abcdefghx", "ABCDEFGHZ", "abcdefgh"}, {3, 1, 4, 0, 2}},
        // A key reads up to a zero byte: what follows it does not count.
        {2, 1, {"ab" + zero + "z", "ab", "ab" + zero + "a", "a" + zero + "zzzzzzzzz"}, {3, 0, 1, 2}},
        // Texts compare as bytes, a text before a longer one that starts with it, zeros too.
        {3,
         0,
         {"A" + zero, "A", "12345678" + zero, "12345678", "123456789", "A" + zero + zero},
         {3, 2, 4, 1, 0, 5}},
        {9, 0, {"notes-0002", "notes-0001", "notes-00010", "notes-0001"}, {1, 3, 2, 0}},
        {11, 0, {"Page-00020", "Page-00003", "Page-0002", "page-0001"}, {1, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        ClearReportLists();
        Open("Doc");
        for (size_t i = 0; i < c.values.size(); ++i) {
            const std::string& value = c.values[i];
            dbLinkRec link{};
            uint8 page[32] = {0};
            ReportRecordInput input;
            input.link = &link;
            input.ordinalA = static_cast<int32>(i);
            input.keyCompareExact = c.exact;
            if (c.sortType == 2)
                SetP(link.key, sizeof link.key, value);
            else if (c.sortType == 3)
                input.newText = reinterpret_cast<const uint8*>(value.data()),
                input.newLength = int32(value.size());
            else if (c.sortType == 9)
                SetP(link.match1, sizeof link.match1, value);
            else
                SetP(page, sizeof page, value), input.page = page;
            ASSERT_EQ(AddReportRecord(input, c.sortType, noErr), 0);
        }
        EXPECT_EQ(ReadingOrder(), c.expected) << "sort type " << c.sortType << ", exact " << int(c.exact);
    }
}

// Thousands of records, read while they still come in: each read keeps them in key order with ties as
// they came, and a record once read stays where it was, with what it holds, until the lists are cleared.
TEST_F(ReportRecords, ManyRecordsStayInKeyOrderAndKeepTheirPlaceInMemory) {
    Open("Doc");
    constexpr int32 kRecords = 3000;
    std::vector<const ReportRecord*> seen;
    for (int32 i = 0; i < kRecords; ++i) {
        dbLinkRec link{};
        SetP(link.key, sizeof link.key, "Name" + std::to_string((i * 7919) % 1000));
        SetP(link.match1, sizeof link.match1, std::string(static_cast<size_t>(i % 200), 'm'));
        ReportRecordInput input;
        input.link = &link;
        input.ordinalA = i;
        const std::string text = std::to_string(i);
        input.newText = reinterpret_cast<const uint8*>(text.data());
        input.newLength = static_cast<int32>(text.size());
        ASSERT_EQ(AddReportRecord(input, 2, noErr), 0);
        if (i == 10 || i == 700 || i == 2500)
            for (int32 at = 0; GetReportRecord(at); ++at)
                seen.push_back(GetReportRecord(at));
    }
    int32 count = 0;
    ASSERT_EQ(CountReportRecords(&count, noErr), 0);
    ASSERT_EQ(count, kRecords);
    for (int32 at = 1; at < kRecords; ++at) {
        const ReportRecord* a = GetReportRecord(at - 1);
        const ReportRecord* b = GetReportRecord(at);
        const int32 order = CompareReportNames(a->key, b->key, false);
        ASSERT_TRUE(order < 0 || (order == 0 && a->ordinalA < b->ordinalA)) << "at " << at;
    }
    for (const ReportRecord* record : seen) {
        const std::string text = std::to_string(record->ordinalA);
        ASSERT_EQ(std::string(reinterpret_cast<const char*>(record->NewText()), size_t(record->newLength)),
                  text);
        ASSERT_EQ(record->notesLength[0], record->ordinalA % 200);
        ASSERT_EQ(record->keyFlags.size(), 2u);
    }
}

TEST_F(ReportRecords, ARecordKeepsTheLinkThePassAndItsTextsAndReadsBackAsARow) {
    // Nothing is kept while no document is current.
    dbLinkRec link{};
    SetP(link.key, sizeof link.key, "K1");
    SetP(link.extractionRecord, sizeof link.extractionRecord, "City");
    SetP(link.searchCriteria, sizeof link.searchCriteria, "SC");
    SetP(link.styleRecord, sizeof link.styleRecord, "Price");
    SetP(link.ruleName, sizeof link.ruleName, "Rule");
    const std::string longNotes(255, 'n');
    SetP(link.match1, sizeof link.match1, longNotes);
    SetP(link.match3, sizeof link.match3, "third");
    link.variant = -1;
    const uint8 page[] = {1, '3'};
    EXPECT_FALSE(IsMergeReportOpen());
    EXPECT_EQ(AddTextLinkReportRecord(&link, 1, reinterpret_cast<const uint8*>("new"), 3,
                                      reinterpret_cast<const uint8*>("old"), 3, -3, page, 1, 1, 0, nullptr,
                                      17, UIDRef(), 1, noErr),
              0);
    int32 count = -1;
    EXPECT_EQ(CountReportRecords(&count, noErr), 0);
    EXPECT_EQ(count, 0);

    gMergePrefs.reportSortType = 1;
    Open("Catalog");
    EXPECT_TRUE(IsMergeReportOpen());
    EXPECT_EQ(AddTextLinkReportRecord(&link, 1, reinterpret_cast<const uint8*>("new"), 3,
                                      reinterpret_cast<const uint8*>("old"), 3, -3, page, 1, 1, 0, nullptr,
                                      17, UIDRef(), 1, noErr),
              0);
    // A frame link with two additional keys and frame tags: pictures by file name only.
    Handle keys = TLWNewHandle(0);
    TLWAppendBytesToHandle("\x02"
                           "A1"
                           "\x03"
                           "B22",
                           keys, 7);
    link.auxKeys = keys;
    Handle tags = TLWNewHandle(0);
    TLWAppendBytesToHandle("\x01v\x04"
                           "City",
                           tags, 7);
    const uint8 oldPath[] = "\x0d/pics/old.tif";
    const uint8 newPath[] = "\x0d/pics/new.tif";
    gMergePrefs.reportFullPath = 0;
    EXPECT_EQ(AddFrameLinkReportRecord(&link, 0, oldPath, newPath, 0, 20000, nullptr, page, 1, 0, 1, tags,
                                       UIDRef(), 1, 0, noErr),
              0);
    gMergePrefs.reportFullPath = 1;
    EXPECT_EQ(AddFrameLinkReportRecord(&link, 0, oldPath, newPath, 0, 0, nullptr, page, 1, 0, 1, nullptr,
                                       UIDRef(), 1, 0, noErr),
              0);
    EXPECT_EQ(AddFrameLinkReportRecord(&link, 0, oldPath, newPath, 0, 0, nullptr, page, 1, 0, 1, nullptr,
                                       UIDRef(), 1, 0, 42),
              42)
        << "an incoming status";
    EXPECT_EQ(CountReportRecords(&count, noErr), 0);
    EXPECT_EQ(count, 3);

    ReportRow row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    uint8 found = 0;
    ASSERT_EQ(ReadReportRow(0, &row, &found, noErr), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(P(row.documentName), "Catalog");
    EXPECT_EQ(P(row.key), "K1");
    EXPECT_EQ(P(row.extractionRecord), "City");
    EXPECT_EQ(P(row.searchCriteria), "SC");
    EXPECT_EQ(P(row.priceStyle), "Price");
    EXPECT_EQ(P(row.ruleName), "Rule");
    EXPECT_EQ(P(row.notes[0]), longNotes) << "a 255-byte notes value whole";
    EXPECT_EQ(P(row.notes[1]), "");
    EXPECT_EQ(P(row.notes[2]), "third");
    EXPECT_EQ(P(row.page), "3");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.newText), size_t(row.newLength)), "new");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.oldText), size_t(row.oldLength)), "old");
    EXPECT_EQ(row.kind, kReportTextRecord);
    EXPECT_EQ(row.status, -3);
    EXPECT_EQ(row.changeMark, 1);
    EXPECT_EQ(row.locked, 1);
    EXPECT_EQ(row.ordinalB, 17);
    EXPECT_EQ(row.keyCompareExact, 1);
    EXPECT_EQ(row.variant, -1);
    EXPECT_EQ(row.keyFlagCount, 2) << "no additional keys: the key and the extra data";

    row.additionalKeys = TLWNewHandle(0);
    row.extraData = TLWNewHandle(0);
    ASSERT_EQ(ReadReportRow(1, &row, &found, noErr), 0);
    EXPECT_EQ(row.kind, kReportFrameRecord);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.newText), size_t(row.newLength)), "new.tif");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.oldText), size_t(row.oldLength)), "old.tif");
    EXPECT_EQ(row.pictureStatus, 20000);
    EXPECT_EQ(row.keyCompareExact, 0) << "frame records compare keys by letter case aside";
    EXPECT_EQ(row.keyFlagCount, 4);
    EXPECT_EQ(std::string(*row.additionalKeys, TLWGetHandleSize(row.additionalKeys)), "\x02"
                                                                                      "A1"
                                                                                      "\x03"
                                                                                      "B22");
    EXPECT_EQ(std::string(*row.extraData, TLWGetHandleSize(row.extraData)), "\x01v\x04"
                                                                            "City");
    ASSERT_EQ(ReadReportRow(2, &row, &found, noErr), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(row.newText), size_t(row.newLength)),
              "/pics/new.tif");
    EXPECT_EQ(TLWGetHandleSize(row.extraData), 0u);

    // Reading past the end finds nothing; reading back from the start works again.
    ASSERT_EQ(ReadReportRow(5, &row, &found, noErr), 0);
    EXPECT_EQ(found, 0);
    ASSERT_EQ(ReadReportRow(0, &row, &found, noErr), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(row.kind, kReportTextRecord);

    // Key flags by record and word.
    int32 record = 1, word = 3;
    uint16 old = 9;
    SetReportKeyFlag(kReportKeyUsed, &record, &word, &old);
    EXPECT_EQ(GetReportRecord(1)->keyFlags[3], kReportKeyUsed);
    EXPECT_EQ(old, 0);
    word = 4;
    SetReportKeyFlag(kReportKeyUsed, &record, &word, nullptr);
    EXPECT_EQ(word, -1);
    record = 3;
    word = 0;
    SetReportKeyFlag(kReportKeyUsed, &record, &word, nullptr);
    EXPECT_EQ(record, -1);

    TLWDisposeHandle(row.additionalKeys);
    TLWDisposeHandle(row.extraData);
    link.auxKeys = nullptr;
    TLWDisposeHandle(keys);
    TLWDisposeHandle(tags);
}

TEST_F(ReportRecords, DocumentEntriesAreSharedByNameAndMadeOnlyForAReportRun) {
    Open("A");
    Open("B");
    Open("A");
    EXPECT_EQ(P(GetReportDocument(0)->name), "B") << "the entry made last first";
    EXPECT_EQ(P(GetReportDocument(1)->name), "A");
    EXPECT_EQ(GetReportDocument(2), nullptr);

    ClearReportLists();
    EXPECT_FALSE(IsMergeReportOpen());
    gProcessState.processReport = 0;
    gMergePrefs.reportAlwaysCollect = 0;
    Open("C");
    EXPECT_FALSE(IsMergeReportOpen());
    gMergePrefs.reportAlwaysCollect = 1;
    Open("C");
    EXPECT_TRUE(IsMergeReportOpen());

    // An entry that cannot be made leaves no document current.
    ClearReportLists();
    host::MemoryServiceControl::FailAllAllocations(true);
    const int16 status = OpenReportDocument(PStr("D"), noErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(status, kReportOutOfMemory);
    EXPECT_FALSE(IsMergeReportOpen());
    EXPECT_EQ(OpenReportDocument(PStr("D"), 7), 7);
}
} // namespace
