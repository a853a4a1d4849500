// Field values of links: value modifications and change keys; prefix and suffix of a formatted value;
// fetching a link's value from a definition's data file, with its rule run by a stand-in rules plug-in.
#include "links/keywords/FieldValues.h"

#include "DefinitionFixture.h"
#include "FakeModule.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Walks a packed list of Pascal strings: each entry is a length byte followed by that many bytes,
// with no count in front and no end mark, so the handle's size alone says where the list stops.
// For "a", "bb" the block is 01 61 02 62 62; the offsets visited are 0 and 2, and 5 ends the loop.
// Lengths are taken at face value, so the list passed in must be well formed.
std::vector<std::string> ListStrings(Handle handle) {
    std::vector<std::string> strings;
    const uint8* bytes = reinterpret_cast<const uint8*>(*handle);
    const uint32 size = TLWGetHandleSize(handle);
    for (uint32 offset = 0; offset < size; offset += 1 + bytes[offset])
        strings.emplace_back(reinterpret_cast<const char*>(bytes + offset + 1), bytes[offset]);
    return strings;
}

// Builds the same packed form from an empty handle by appending the length byte and text of each
// string in one step, so an empty string still takes one byte and keeps its place. The caller owns
// the handle and must dispose of it.
Handle NewList(const std::vector<std::string>& strings) {
    Handle handle = TLWNewHandle(0);
    for (const std::string& text : strings) {
        PStr string(text);
        TLWAppendBytesToHandle(string.bytes, handle, 1 + string.bytes[0]);
    }
    return handle;
}

} // namespace

// The table pins down the modification numbers: 1 replaces the value by the operand, and so do 0
// and 9; 2 and 4 add the operand in front or behind; 3 and 5 take it off only where the value
// starts or ends with it; 6 deletes the characters that occur in the operand; 7 and 8 change case.
// The case changes touch ASCII letters only, so the bytes C9 and E9 come through as they were.
TEST(ValueModification, EachType) {
    // A Pascal string holds at most 255 bytes, so 250 leaves room for five more. A six-byte
    // operand overflows by one: put in front, it pushes out the value's last byte (6 + 249); put
    // behind, it loses its own last byte (250 + 5).
    const std::string longText(250, 'x');
    struct Case {
        int16 type;
        std::string operand, value, expected;
    } cases[] = {
        {1, "new", "old", "new"},
        {0, "new", "old", "new"},
        {9, "new", "old", "new"},
        {2, "pre-", "key", "pre-key"},
        {2, "123456", longText, "123456" + longText.substr(0, 249)},
        {3, "AB", "ABCD", "CD"},
        {3, "AB", "xABCD", "xABCD"},
        {3, "ABCDE", "ABC", "ABC"},
        {4, "-suf", "key", "key-suf"},
        {4, "123456", longText, longText + "12345"},
        {5, "CD", "ABCD", "AB"},
        {5, "CD", "ABCDx", "ABCDx"},
        {5, "longer", "long", "long"},
        {6, "-/ ", "12-34/5 6", "123456"},
        {6, "", "12-34", "12-34"},
        {7, "", "MiXeD \xC9 1", "mixed \xC9 1"},
        {8, "", "MiXeD \xE9 1", "MIXED \xE9 1"},
    };
    for (const Case& c : cases) {
        // The modification edits this string in place, so each row starts from a fresh copy of its
        // value.
        PStr value(c.value);
        ApplyValueModification(c.type, PStr(c.operand), value);
        EXPECT_EQ(value.Text(), c.expected) << "type " << c.type << " on " << c.value.substr(0, 20);
    }
}

// Base of the tests that depend on preferences. They write into the process-wide gMergePrefs and
// leave their changes there, so the defaults are set again before each test, after the base
// fixture is ready.
class FieldValues : public DefinitionFixture {
protected:
    void SetUp() override {
        DefinitionFixture::SetUp();
        SetPrefsDefaults(0);
    }
};

// The return value is the index of the entry written. An index past the end appends instead of
// leaving a gap, which is why 7 on a list of three gives 3. A null list or a null string gives -1
// and changes nothing.
TEST_F(FieldValues, ReplacesStringsInAList) {
    Handle list = NewList({"a", "bb", "ccc"});
    EXPECT_EQ(ReplacePStringInList(&list, 1, PStr("X")), 1);
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"a", "X", "ccc"}));
    // An empty replacement shrinks the entry to its length byte but does not remove it, so the
    // indexes of the later strings stay the same.
    EXPECT_EQ(ReplacePStringInList(&list, 0, PStr("")), 0);
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"", "X", "ccc"}));
    EXPECT_EQ(ReplacePStringInList(&list, 7, PStr("end")), 3);
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"", "X", "ccc", "end"}));
    EXPECT_EQ(ReplacePStringInList(nullptr, 0, PStr("x")), -1);
    EXPECT_EQ(ReplacePStringInList(&list, 0, nullptr), -1);
    TLWDisposeHandle(list);

    // A length running past the block ends the list there: nothing is read beyond it.
    Handle broken = TLWNewHandle(3);
    // The bytes are 01 'a' 09: one good entry, then a length of nine with no bytes behind it. The
    // literal is split because "\x01a" would be read as the single hexadecimal escape 1A.
    std::memcpy(*broken,
                "\x01"
                "a\x09",
                3);
    // Only "a" counts as an entry, so index 5 lies past the end and "z" is appended as entry 1.
    // The stray length byte is dropped; had it stayed, the new string would be read as part of a
    // nine-byte entry.
    EXPECT_EQ(ReplacePStringInList(&broken, 5, PStr("z")), 1);
    EXPECT_EQ(ListStrings(broken), (std::vector<std::string>{"a", "z"}));
    TLWDisposeHandle(broken);
}

TEST_F(FieldValues, AFailedAllocationKeepsTheListAndDropsTheFormattedValue) {
    Handle list = NewList({"a", "b"});
    // The switch affects the whole process, so it is on for just the one call and goes off again
    // before the checks and before the next block is taken.
    host::MemoryServiceControl::FailAllAllocations(true);
    // The index comes back as 0 just as on success, so a caller cannot tell the failed allocation
    // from the return value; only the unchanged list shows it.
    EXPECT_EQ(ReplacePStringInList(&list, 0, PStr("x")), 0);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(ListStrings(list), (std::vector<std::string>{"a", "b"}));
    TLWDisposeHandle(list);

    ExtractionRecord extraction{};
    // This block must exist before allocations start to fail, or the test would stop short of the
    // formatting it is about.
    Ptr value = TLWNewPtr(2);
    std::memcpy(value, "12", 2);
    int32 length = 2;
    int16 found = kFetchFound;
    host::MemoryServiceControl::FailAllAllocations(true);
    // Prefix and suffix are off in the zeroed record, yet the call still fails: formatting builds
    // its result in a new block even when there is nothing to add. Afterwards the pointer is null
    // and the length 0, so the caller has nothing left to dispose of or to read by mistake.
    EXPECT_EQ(FormatLinkValue(&extraction, nullptr, 0, &found, &value, &length, UIDRef(), UIDRef(), nullptr,
                              0, noErr),
              kFormatValueMemErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 0);
}

// Runs the same link rules twice over, first ignoring case and then respecting it. A pattern is
// compared with the whole name, and "*" matches whatever is there: the key "42" becomes "K-42" and
// the style "Dollar" becomes "Euro". The search criteria "Main" does not match "other" and stays,
// although that renaming is switched on.
TEST_F(FieldValues, ChangeKeysRewriteKeyAuxKeysAndNames) {
    ChangeKeysOptions& options = gMergePrefs.changeKeys;
    options.modifyKey = 1;
    SetPString(options.keyPattern, 32, "*");
    options.keyModification = kModifyPrepend;
    SetPString(options.keyOperand, 32, "K-");
    options.modifyAuxKeys = 1;
    SetPString(options.auxKeyPattern, 32, "old");
    options.auxKeyModification = kModifyUpperCase;
    // Changing to upper case takes no text from the operand, so neither this "x" nor the later "y"
    // shows up in the result.
    SetPString(options.auxKeyOperand, 32, "x");
    options.caseSensitive = 0;
    options.renameExtractionRecord = 1;
    SetPString(options.extractionRecordFrom, 32, "PRICE");
    SetPString(options.extractionRecordTo, 32, "Cost");
    options.renameStyleRecord = 1;
    SetPString(options.styleRecordFrom, 32, "*");
    SetPString(options.styleRecordTo, 32, "Euro");
    options.renameSearchCriteria = 1;
    SetPString(options.searchCriteriaFrom, 32, "other");
    SetPString(options.searchCriteriaTo, 32, "x");

    dbLinkRec link{};
    SetPString(link.key, sizeof link.key, "42");
    SetPString(link.extractionRecord, 32, "price");
    SetPString(link.styleRecord, 32, "Dollar");
    SetPString(link.searchCriteria, 32, "Main");
    // Three of the four keys match "old" when case is ignored. Matching keys are rewritten where
    // they stand, so the list keeps its length, its order and even the duplicates that the change
    // produces.
    link.auxKeys = NewList({"Old", "keep", "OLD", "old"});
    ApplyChangeKeysToLink(&link);
    EXPECT_EQ(FromPString(link.key), "K-42");
    EXPECT_EQ(ListStrings(link.auxKeys), (std::vector<std::string>{"OLD", "keep", "OLD", "OLD"}));
    EXPECT_EQ(FromPString(link.extractionRecord), "Cost");
    EXPECT_EQ(FromPString(link.styleRecord), "Euro");
    EXPECT_EQ(FromPString(link.searchCriteria), "Main");

    // Case-sensitive patterns: "old" matches only itself; an operand equal to the pattern does nothing.
    options.caseSensitive = 1;
    SetPString(options.keyPattern, 32, "K-42");
    SetPString(options.keyOperand, 32, "K-42");
    options.keyModification = kModifyReplace;
    SetPString(options.auxKeyOperand, 32, "y");
    // The link holds a bare handle, so the first list has to be released before the field is given
    // a new one.
    TLWDisposeHandle(link.auxKeys);
    link.auxKeys = NewList({"Old", "old"});
    ApplyChangeKeysToLink(&link);
    EXPECT_EQ(FromPString(link.key), "K-42");
    // The upper-case modification is still set from the first round; only the matching has
    // changed. "Old" no longer equals the pattern "old" and is left alone, while "old" becomes
    // "OLD".
    EXPECT_EQ(ListStrings(link.auxKeys), (std::vector<std::string>{"Old", "OLD"}));
    TLWDisposeHandle(link.auxKeys);
}

// The prefix and suffix are stored as single-byte text: E0 is an a with grave accent and 80 the
// euro sign in Windows-1252. With text kind 1 they are converted to UTF-8, giving C3 A0 and E2 82
// AC. A style record suppresses both unless prefixSuffixWithPriceStyles is on, and a value whose
// status is kFetchNoData gets neither.
TEST_F(FieldValues, PrefixAndSuffixWithAndWithoutAStyleRecord) {
    ExtractionRecord extraction{};
    extraction.prefix.on = 1;
    SetPString(extraction.prefix.text, 256, "\xE0 ");
    extraction.suffix.on = 1;
    SetPString(extraction.suffix.text, 256, " \x80");
    extraction.importFilter = 4;
    StyleRecord style{};
    struct Case {
        const StyleRecord* style;
        uint8 withStyles;
        int16 fetchStatus;
        int16 textKind;
        std::string expected;
    } cases[] = {
        {nullptr, 0, kFetchFound, 0, "\xE0 12 \x80"},
        {nullptr, 0, kFetchFound, 1, "\xC3\xA0 12 \xE2\x82\xAC"},
        {&style, 0, kFetchFound, 0, "12"},
        {&style, 1, kFetchFound, 0, "\xE0 12 \x80"},
        {nullptr, 0, kFetchNoData, 0, "12"},
    };
    for (const Case& c : cases) {
        gMergePrefs.prefixSuffixWithPriceStyles = c.withStyles;
        // Formatting swaps the value for a block of its own, so each row hands in a new one and
        // disposes of whatever pointer comes back.
        Ptr value = TLWNewPtr(2);
        std::memcpy(value, "12", 2);
        int32 length = 2;
        // Starting from -1 proves that the call writes the kind. The 4 expected below is the
        // record's importFilter, and it is reported in all five rows, even where no prefix is
        // added.
        int16 textKindOut = -1;
        int16 fetchStatus = c.fetchStatus;
        EXPECT_EQ(FormatLinkValue(&extraction, c.style, c.textKind, &fetchStatus, &value, &length, UIDRef(),
                                  UIDRef(), &textKindOut, 0, noErr),
                  noErr);
        // The value has no terminating zero, so the length must go with it whenever it becomes a
        // string.
        EXPECT_EQ(std::string(value, length), c.expected);
        EXPECT_EQ(textKindOut, 4);
        TLWDisposePtr(value);
    }

    // Without an extraction record the value is copied as it is, and its kind is plain text.
    Ptr value = TLWNewPtr(2);
    std::memcpy(value, "ab", 2);
    // Kept for its address alone, to show that a new block is returned; the old one must not be
    // read after the call.
    Ptr old = value;
    int32 length = 2;
    int16 textKindOut = -1;
    int16 found = kFetchFound;
    EXPECT_EQ(FormatLinkValue(nullptr, nullptr, 0, &found, &value, &length, UIDRef(), UIDRef(), &textKindOut,
                              0, noErr),
              noErr);
    EXPECT_NE(value, old);
    EXPECT_EQ(std::string(value, length), "ab");
    EXPECT_EQ(textKindOut, 0);
    TLWDisposePtr(value);
}

namespace {
constexpr PMIID kRulesPluginIID{0xE6306};
} // namespace

// A definition "Catalog" of Id, Name, City over a data file of three records, made current and opened;
// extraction records "Name" (prefix "<", suffix ">"), "City" (no data: its own text "none") and "Count".
class LinkValues : public FieldValues {
protected:
    // The order matters: preferences and the definition ring first, then the data access globals,
    // then the definition, and the data source last, because opening it needs the finished field
    // list and key field. The three substitute texts differ from each other so that an expected
    // value shows which of them was used.
    void SetUp() override {
        FieldValues::SetUp();
        // With the layout check on, opening a data file may bring up a dialog, which these tests
        // do not script. With the header option at 0, position n means record n, counted from 0.
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        SetSubstitute(kSubstituteNoData, "no data");
        SetSubstitute(kSubstituteBadTag, "bad tag");
        SetSubstitute(kSubstituteStackPadding, "pad");
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);

        DefinitionNode* node = nullptr;
        ASSERT_EQ(
            CreateRecordDefinition(set, PStr("Catalog"), nullptr, nullptr, nullptr, nullptr, &node, noErr),
            noErr);
        definition = &node->definition;
        const char* fields[] = {"Id", "Name", "City", "Count"};
        // Field numbers start at 1 while the array starts at 0, hence the i + 1.
        for (int16 i = 0; i < 4; ++i)
            InsertFieldNameEntry(definition, static_cast<int16>(i + 1), PStr(fields[i]));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        ExtractionRecord* name = AddExtraction("Name", "Name");
        name->prefix.on = 1;
        SetPString(name->prefix.text, 256, "<");
        name->suffix.on = 1;
        SetPString(name->suffix.text, 256, ">");
        ExtractionRecord* city = AddExtraction("City", "City");
        city->nodata = 3;
        SetPString(city->nodatastring, sizeof(Str31), "none");
        AddExtraction("Count", "Count");
        AddExtraction("Id", "Id");
        StyleRecord* style = NewStyleRecord(set, PStr("Euro"));
        ASSERT_TRUE(style && InsertStyleRecordByName(definition, style));
        // GetLinkValueForRecord and the placeholder functions take no definition; they find it
        // through this name.
        TLWCopyPStringMax(GetCurrentDefinitionName(), PStr("Catalog"), 256);

        dataPath = data.Path() + "/catalog.csv";
        // The odd cells are deliberate: Ben has no city, which drives the no-data tests, and the
        // counts "x" and " 0 " are the two ways in which a field fails to be a whole number from 1
        // up.
        WriteWholeFile(dataPath, "1,Anna,Oslo,3\n2,Ben,,x\n3,Cleo,Rome, 0 \n");
        int16 answer = 0;
        ASSERT_EQ(OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                              dataPath.c_str()),
                  noErr);
        ASSERT_NE(source, nullptr);
        TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                             std::strlen(source->indexPath));
        // The definition as a fetch stores it once it is in line with its source: stable from here on.
        ASSERT_EQ(SyncDefinitionWithDataSource(PStr("Catalog"), source, &definition, noErr), noErr);
        // The call above takes the pointer by address and may set it anew, so pointers taken
        // earlier from the definition, such as name and city, are not used from here on.
        ASSERT_NE(definition, nullptr);
    }
    // Open sources are shut down while the definitions still exist, and the global ring pointer is
    // cleared before the base fixture tears down, so nothing global is left pointing at released
    // definitions. A zero length byte makes the current name empty.
    void TearDown() override {
        ShutdownDataSources(noErr);
        gDefinitionSets = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        FieldValues::TearDown();
    }

    static void SetSubstitute(SubstituteTextIndex which, const std::string& text) {
        gMergePrefs.textSubstitutes.entries[which].enabled = 1;
        SetPString(gMergePrefs.textSubstitutes.entries[which].text, 256, text);
    }

    // The record inserted is the one returned, not a copy: SetUp goes on to set its prefix or
    // no-data text after the insertion. The checks are EXPECT because ASSERT can only be used in
    // functions that return void.
    ExtractionRecord* AddExtraction(const std::string& name, const std::string& field) {
        ExtractionRecord* record = NewExtractionRecord(set, PStr(name));
        EXPECT_NE(record, nullptr);
        SetPString(record->field, sizeof(Str31), field);
        EXPECT_TRUE(InsertExtractionRecordByName(definition, record));
        return record;
    }

    // All other fields stay zero, so the link has an empty key and the record is chosen by
    // position unless a test fills the key in.
    static dbLinkRec Link(const std::string& extraction, const std::string& rule = "") {
        dbLinkRec link{};
        SetPString(link.extractionRecord, 32, extraction);
        SetPString(link.ruleName, 32, rule);
        return link;
    }

    struct Result {
        OSErr status;
        int16 fetchStatus;
        std::string value;
        bool hasValue;
    };

    // Fetches from the open source without the formatting step, so a name comes back as "Ben" and
    // not "<Ben>". The record number goes in and comes out. The status starts at 99 so that a call
    // that leaves it alone would show, and the value is copied before its block is released.
    Result Fetch(const dbLinkRec& link, int32* recordNumber, uint8* replaceable = nullptr) {
        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = 99;
        ExtractionRecord* extraction = nullptr;
        StyleRecord* style = nullptr;
        Result result{};
        result.status =
            FetchLinkValue(definition, source, &link, 0, 0, nullptr, &value, &length, &fetchStatus,
                           replaceable, &extraction, &style, recordNumber, UIDRef(), noErr);
        result.fetchStatus = fetchStatus;
        result.hasValue = value != nullptr;
        result.value = value ? std::string(value, length) : std::string();
        TLWDisposePtr(value);
        return result;
    }

    // Takes the route a merge takes: the definition comes from the current name, rules and
    // formatting are applied, and the outcome is left in link.status, which is why the link is not
    // const. The position is a copy, so a change to it does not reach the caller.
    Result Get(dbLinkRec& link, int32 position) {
        Ptr value = nullptr;
        int32 length = 0;
        Result result{};
        result.status =
            GetLinkValueForRecord(&link, &position, &length, &value, nullptr, nullptr, nullptr, nullptr);
        result.fetchStatus = link.status;
        result.hasValue = value != nullptr;
        result.value = value ? std::string(value, length) : std::string();
        TLWDisposePtr(value);
        return result;
    }

    TempFolder data{"lumivare-field-values"};
    std::string dataPath;
    RecordDefinition* definition = nullptr;
    OpenSource* source = nullptr;
};

TEST_F(LinkValues, FetchesByPositionByKeyAndReportsBadNames) {
    int32 position = 1;
    EXPECT_EQ(Fetch(Link("name"), &position).value, "Ben") << "names ignore ASCII case";
    EXPECT_EQ(position, 1);

    dbLinkRec keyed = Link("City");
    SetPString(keyed.key, sizeof keyed.key, "3");
    // A position of -1 asks for a search by key. Key "3" is the Id of the third record, so the
    // position comes back as 2, counted from 0.
    position = -1;
    const Result byKey = Fetch(keyed, &position);
    EXPECT_EQ(byKey.value, "Rome");
    EXPECT_EQ(position, 2) << "the record found comes back";

    // A blank slot counts as found and yields the stack padding text, so callers cannot take
    // kFetchFound to mean that a record was read.
    position = kBlankRecordSlot;
    const Result blank = Fetch(Link("Name"), &position);
    EXPECT_EQ(blank.fetchStatus, kFetchFound);
    EXPECT_EQ(blank.value, "pad");

    position = 0;
    EXPECT_EQ(Fetch(Link("City"), &position).fetchStatus, kFetchFound);
    position = 1;
    EXPECT_EQ(Fetch(Link("City"), &position).fetchStatus, kFetchNoData);
    // Each round makes exactly one of the three names unknown. The call itself succeeds; the
    // failure shows only in the fetch status, and the preference text takes the place of the
    // value.
    for (const char* missing : {"extraction", "criteria", "style"}) {
        dbLinkRec link = Link(std::string(missing) == "extraction" ? "Nope" : "Name");
        if (std::string(missing) == "criteria")
            SetPString(link.searchCriteria, 32, "Nope");
        if (std::string(missing) == "style")
            SetPString(link.styleRecord, 32, "Nope");
        position = 0;
        const Result bad = Fetch(link, &position);
        EXPECT_EQ(bad.status, noErr);
        EXPECT_EQ(bad.fetchStatus, kFetchBadTag) << missing;
        EXPECT_EQ(bad.value, "bad tag") << missing;
    }
    dbLinkRec styled = Link("Name");
    SetPString(styled.styleRecord, 32, "euro");
    position = 0;
    EXPECT_EQ(Fetch(styled, &position).value, "Anna");

    uint8 replaceable = 9;
    dbLinkRec locked = Link("Name");
    position = 0;
    Fetch(locked, &position, &replaceable);
    EXPECT_EQ(replaceable, 1);
    // A locked link is still fetched, but it is reported as not replaceable.
    locked.locked = 1;
    Fetch(locked, &position, &replaceable);
    EXPECT_EQ(replaceable, 0);

    Ptr value = nullptr;
    int32 length = 0;
    int16 fetchStatus = 99;
    EXPECT_EQ(FetchExtractionRecordValue(definition, source, PStr("Name"), 2, 0, &value, &length,
                                         &fetchStatus, noErr),
              noErr);
    EXPECT_EQ(std::string(value, length), "Cleo");
    TLWDisposePtr(value);
}

TEST_F(LinkValues, TheActiveListMapsPositionsWithTheHeaderOption) {
    // Merge order: record 1, a blank slot, record 0.
    for (int32 entry : {1, kBlankRecordSlot, 0})
        ASSERT_TRUE(AppendRecordNumber(&gActiveRecordList, entry));
    // With the header option off, position p reads entry p of the list. With it on, position 1
    // stands for entry 0 and the record number found is raised by one to skip the header: position
    // 1 gives entry 0, which is 1, plus 1 is record 2, "Cleo". The blank slot stays blank and is
    // not shifted.
    struct Case {
        uint8 header;
        int32 position;
        std::string expected;
    } cases[] = {
        {0, 0, "Ben"}, {0, 1, "pad"}, {0, 2, "Anna"}, {1, 1, "Cleo"}, // entry 0 plus the header record
        {1, 2, "pad"}, {1, 3, "Ben"}, {1, 0, "Anna"},                 // before the list: the position itself
    };
    for (const Case& c : cases) {
        gMergePrefs.headerOption = c.header;
        int32 position = c.position;
        EXPECT_EQ(Fetch(Link("Name"), &position).value, c.expected) << int(c.header) << " " << c.position;
    }
    // The list is global and would keep redirecting positions in later tests.
    FreeRecordNumberList(&gActiveRecordList);
}

TEST_F(LinkValues, ALinkValueIsFormattedWithPrefixAndSuffix) {
    dbLinkRec link = Link("Name");
    const Result found = Get(link, 0);
    EXPECT_EQ(found.status, noErr);
    EXPECT_EQ(found.value, "<Anna>");
    EXPECT_EQ(found.fetchStatus, kFetchFound);
    dbLinkRec city = Link("City");
    const Result empty = Get(city, 1);
    EXPECT_EQ(empty.fetchStatus, kFetchNoData);
    EXPECT_EQ(empty.value, "none");
    dbLinkRec bad = Link("Nope");
    const Result badTag = Get(bad, 0);
    EXPECT_EQ(badTag.fetchStatus, kFetchBadTag);
    EXPECT_EQ(badTag.value, "bad tag");
}

// The call returns noErr even though it did nothing, so a caller has to look at link.status. The
// length of 7 is a marker that shows the output was not touched.
TEST_F(LinkValues, NoCurrentDefinitionLeavesTheValueAlone) {
    GetCurrentDefinitionName()[0] = 0;
    dbLinkRec link = Link("Name");
    Ptr value = nullptr;
    int32 length = 7;
    int32 position = 0;
    EXPECT_EQ(GetLinkValueForRecord(&link, &position, &length, &value, nullptr, nullptr, nullptr, nullptr),
              noErr);
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(length, 7);
    EXPECT_NE(link.status, 0);
}

TEST_F(LinkValues, LinkRulesReplaceOrEmptyTheValue) {
    gMergePrefs.rulesEnabled = 1;
    std::function<int16(Ptr*, int32*)> rule;
    std::vector<int32> recordNumbers;
    ScopedFakeModule<0> rules(kRulesPluginIID, [&](ModuleCallBlock* block) {
        // Requests other than applying a link rule are declined, so they neither run the rule nor
        // add a record number.
        if (block->selector != kRulesSelApplyLinkRule) {
            block->status = kRulesNotProcessed;
            return;
        }
        auto* args = static_cast<ModuleArgRecord*>(block->args);
        recordNumbers.push_back(static_cast<RuleContextRecord*>(args->context)->recordNumber);
        block->status = rule(static_cast<Ptr*>(args->value), static_cast<int32*>(args->length));
    });
    auto replaceWith = [](const std::string& text) {
        // A rule that changes the value owns the swap: it releases the old block and leaves a new
        // one with its length. The text is captured by value because the rule runs after
        // replaceWith has returned and its argument is gone.
        return [text](Ptr* value, int32* length) {
            TLWDisposePtr(*value);
            *value = TLWNewPtr(static_cast<uint32>(text.size()));
            std::memcpy(*value, text.data(), text.size());
            *length = static_cast<int32>(text.size());
            return int16(0);
        };
    };

    rule = replaceWith("ruled");
    dbLinkRec link = Link("Name", "Upper");
    Result result = Get(link, 0);
    // The record "Name" has the prefix "<" and suffix ">", yet the rule's text arrives bare: what
    // a rule supplies is final and is not wrapped again.
    EXPECT_EQ(result.value, "ruled");
    EXPECT_EQ(result.fetchStatus, kFetchFound);
    EXPECT_EQ(recordNumbers, std::vector<int32>{1}) << "the rules count records from 1";

    // A rule that supplies a value where the field is empty.
    dbLinkRec city = Link("City", "Fill");
    result = Get(city, 1);
    EXPECT_EQ(result.value, "ruled");
    EXPECT_EQ(result.fetchStatus, kFetchFound);

    // A rule that empties a found value: the no-data text of the record, else of the preferences.
    rule = [](Ptr*, int32* length) {
        *length = 0;
        return int16(0);
    };
    // The rule only sets the length to 0 and leaves the pointer, so the length alone decides that
    // a value is empty. City has its own text "none"; Name has none and falls back to the
    // preference.
    result = Get(city, 0);
    EXPECT_EQ(result.fetchStatus, kFetchNoData);
    EXPECT_EQ(result.value, "none");
    result = Get(link, 0);
    EXPECT_EQ(result.fetchStatus, kFetchNoData);
    EXPECT_EQ(result.value, "no data");

    // A rule the link names but the rules do not define makes the link a bad tag, with no prompt.
    rule = [](Ptr*, int32*) { return kRulesUndefinedRule; };
    result = Get(link, 0);
    EXPECT_EQ(result.status, noErr);
    EXPECT_EQ(result.fetchStatus, kFetchBadTag);

    // Without the rules preference, or without a rule name, no rule runs.
    recordNumbers.clear();
    gMergePrefs.rulesEnabled = 0;
    EXPECT_EQ(Get(link, 0).value, "<Anna>");
    gMergePrefs.rulesEnabled = 1;
    dbLinkRec plain = Link("Name");
    EXPECT_EQ(Get(plain, 0).value, "<Anna>");
    EXPECT_TRUE(recordNumbers.empty());
}

// The function returns 0 for success and 1 for failure. The argument after the record is a step
// added to it: record 0 with step 1 reads the Id of record 1, which is 2. An unknown field also
// sets the fetch status to kFetchBadTag.
TEST_F(LinkValues, FieldNumbersAreWholeNumbersFromOne) {
    int32 number = 0;
    int16 fetchStatus = 0;
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString("Count"), 0, 0, &number, &fetchStatus), 0);
    EXPECT_EQ(number, 3);
    number = 0;
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString("Id"), 0, 1, &number, &fetchStatus), 0);
    EXPECT_EQ(number, 2) << "the next record";
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString("Count"), 1, 0, &number, &fetchStatus), 1)
        << "not a number";
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString("Count"), 2, 0, &number, &fetchStatus), 1)
        << "below 1";
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString("Nope"), 0, 0, &number, &fetchStatus), 1);
    EXPECT_EQ(fetchStatus, kFetchBadTag);
    EXPECT_EQ(GetRecordFieldNumber(definition, source, PMString(""), 0, 0, &number, &fetchStatus), 1);
}

// The results run record by record, and group by group within a record; the end is exclusive, so
// records 0 and 1 with two groups give four. The values of a group are joined without a separator,
// so "<Anna>" and "Oslo" become "<Anna>Oslo".
TEST_F(LinkValues, CollectsTheValuesOfGroupsForEachRecord) {
    std::vector<RecordLinkGroup> groups(2);
    groups[0].pairs = {{"Name", ""}, {"City", ""}};
    groups[1].pairs = {{"Id", ""}};
    std::vector<RecordLinkValues> results;
    int16 stop = 99;
    const int32 first = 0, end = 2;
    EXPECT_EQ(CollectRecordLinkValues(groups, &first, &end, &results, &stop, noErr), noErr);
    EXPECT_EQ(stop, 0);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0].text, "<Anna>Oslo");
    EXPECT_EQ(results[1].text, "1");
    EXPECT_EQ(results[2].position, 1);
    EXPECT_EQ(results[2].text, "<Ben>none");

    // The unknown name comes first, so "Name" is not added to the text and neither the second
    // group nor the second record is reached. The return value is still noErr; the reason is in
    // stop.
    groups[0].pairs = {{"Nope", ""}, {"Name", ""}};
    results.clear();
    EXPECT_EQ(CollectRecordLinkValues(groups, &first, &end, &results, &stop, noErr), noErr);
    EXPECT_EQ(stop, kFetchBadTag);
    ASSERT_EQ(results.size(), 1u) << "the first stop ends every loop";
    EXPECT_EQ(results[0].text, "bad tag");
}

// A token in square brackets counts only when it is the whole text. An escaped token loses its
// backslashes, stays unexpanded and is still counted, while an opening that never closes is plain
// text and the scan picks up the next one inside it. "++" and "--" read the next or previous
// record, and "--" on the first record stays there. The result is that of the last token, so a bad
// name followed by a good one gives 0.
TEST_F(LinkValues, PlaceholdersAreExpanded) {
    struct Case {
        std::u16string text;
        int32 position;
        std::u16string expected;
        int16 result;
        int32 tokens;
    } cases[] = {
        {u"Hi <$City>!", 0, u"Hi Oslo!", 0, 1},
        {u"<$Id>-<$City>.", 2, u"3-Rome.", 0, 2},
        {u"[$City]", 0, u"Oslo", 0, 1},
        {u"[$City] and <$City>", 0, u"[$City] and Oslo", 0, 1},
        {u"\\<$City\\> <$Id>", 0, u"<$City> 1", 0, 2},
        {u"<$>x<$Id>", 0, u"<$>x1", 0, 2},
        {u"<$a<$Id>", 0, u"<$a1", 0, 1},
        {u"<$Id++>", 0, u"2", 0, 1},
        {u"<$Id-->", 1, u"1", 0, 1},
        {u"<$Id-->", 0, u"1", 0, 1},
        {u"<$Id++>", 1, u"3", 0, 1},
        {u"<$Nope> <$Id>", 0, u"<$Nope> 1", 0, 2},
        {u"<$Id> <$Nope>", 0, u"1 <$Nope>", kFetchBadTag, 2},
        {u"<$Name>", 1, u"<Ben>", 0, 1},
        {u"no tokens [$City", 0, u"no tokens [$City", 0, 0},
        {u"caf\u00E9 <$City>", 0, u"caf\u00E9 Oslo", 0, 1},
    };
    for (const Case& c : cases) {
        PMString text(c.text);
        int32 tokens = -1;
        // Taken from a fresh string because the call changes text, and as UTF-8 so that the
        // failure message can be printed.
        const std::string shown = PMString(c.text).GetUTF8String();
        EXPECT_EQ(ExpandFieldPlaceholders(text, c.position, 1, &tokens, UIDRef()), c.result) << shown;
        EXPECT_EQ(text.GetUTF16(), c.expected) << shown;
        EXPECT_EQ(tokens, c.tokens) << shown;
    }

    gMergePrefs.headerOption = 1;
    // With a header, position 1 is the first real record. Stepping back would land on the header,
    // so the step is ignored and the Id of record 1 is given.
    PMString text(u"<$Id-->");
    EXPECT_EQ(ExpandFieldPlaceholders(text, 1, 1, nullptr, UIDRef()), 0);
    EXPECT_EQ(text.GetUTF8String(), "2") << "never before the first record after the header";
    gMergePrefs.headerOption = 0;
}

// Record 1 has no city. Setting 0 uses the preference text, 2 inserts nothing and 3 uses the
// record's own text, all as successes; 1 leaves the placeholder in the text and reports
// kFetchNoData.
TEST_F(LinkValues, AnEmptyFieldFollowsItsNoDataSetting) {
    struct Case {
        int16 nodata;
        std::string expected;
        int16 result;
    } cases[] = {
        {0, "[no data]", 0},
        {1, "[<$City>]", kFetchNoData},
        {2, "[]", 0},
        {3, "[none]", 0},
    };
    for (const Case& c : cases) {
        RecordDefinition* current = nullptr;
        ExtractionRecord* city = nullptr;
        // The expansion looks the definition up by name, so the setting has to be changed on the
        // record found the same way.
        FindDefinitionByName(PStr("Catalog"), &current, noErr);
        ASSERT_EQ(FindExtractionRecordByName(current, PStr("City"), &city, noErr), noErr);
        ASSERT_NE(city, nullptr);
        city->nodata = c.nodata;
        PMString text("[<$City>]");
        EXPECT_EQ(ExpandFieldPlaceholders(text, 1, 1, nullptr, UIDRef()), c.result) << c.nodata;
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.nodata;
    }
}

// A third argument of 0 validates without expanding. It is stricter than fetching: "city" is
// refused although a fetch would find it, and one bad name anywhere gives -1, whereas in an
// expansion only the last token decides.
TEST_F(LinkValues, ValidationChecksNamesExactlyAndChangesOnlyEscapes) {
    struct Case {
        std::string text;
        std::string expected;
        int16 result;
        int32 tokens;
    } cases[] = {
        {"<$City> <$Id++> <$Id-->", "<$City> <$Id++> <$Id-->", 0, 3},
        {"<$city>", "<$city>", -1, 1},
        {"<$Nope> <$City>", "<$Nope> <$City>", -1, 2},
        {"\\<$Nope\\> <$>", "<$Nope> <$>", 0, 2},
    };
    for (const Case& c : cases) {
        PMString text(c.text.c_str());
        int32 tokens = -1;
        EXPECT_EQ(ExpandFieldPlaceholders(text, 0, 0, &tokens, UIDRef()), c.result) << c.text;
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.text;
        EXPECT_EQ(tokens, c.tokens) << c.text;
    }
}

TEST_F(LinkValues, BuffersAreReplacedOnlyWhenExpansionSucceeds) {
    // The call may put a new block in value, so the pointer is disposed of after the call, through
    // the same variable.
    auto expand = [](const std::string& text, int16* result) {
        Ptr value = TLWNewPtr(static_cast<uint32>(text.size()));
        std::memcpy(value, text.data(), text.size());
        int32 length = static_cast<int32>(text.size());
        *result = ExpandFieldPlaceholdersInBuffer(&value, &length, 0, UIDRef());
        const std::string expanded = value ? std::string(value, length) : std::string();
        TLWDisposePtr(value);
        return expanded;
    };
    int16 result = 99;
    EXPECT_EQ(expand("\xE9 <$City>", &result), "\xE9 Oslo");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(expand("<$Nope> <$City>", &result), "<$Nope> Oslo") << "the last token decides";
    // City could have been filled in, but the last token is bad, so the buffer keeps its original
    // text as a whole instead of a half-expanded one.
    EXPECT_EQ(expand("<$City> <$Nope>", &result), "<$City> <$Nope>");
    EXPECT_EQ(result, kFetchBadTag);
}

// Only a dash directly before the closing bracket is changed, since there it stands for the "--"
// that steps back a record. A dash inside a name and one in an escaped token are left as they are.
TEST(PlaceholderDashes, AnEmDashEndingANameBecomesTwoHyphens) {
    PMString text(u"<$Id\u2014> \\<$Id\u2014\\> <$\u2014x> <$Id\u2014>");
    NormalizePlaceholderDashes(text);
    EXPECT_EQ(text.GetUTF16(), u"<$Id--> \\<$Id\u2014\\> <$\u2014x> <$Id-->");
}
