// A field's value out of its stored bytes, the comparison with a search text, and the lookups of the
// field table.
#include "data/delimited/FieldText.h"
#include "PascalString.h"
#include "data/delimited/TransTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {
const uint8* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8*>(text.data());
}

class FieldText : public ::testing::Test {
protected:
    // Values come back untranslated while no table is loaded.
    void SetUp() override { ResetTransTable(); }
    void TearDown() override { ResetTransTable(); }

    static std::string Copy(const std::string& field, const std::string& qualifier, uint8 vtFlag = 0,
                            const std::string& marker = "") {
        // One byte more than the value may take, to see that nothing is written past it.
        std::vector<uint8> destination(field.size() + 1, 0xEE);
        const int32 length =
            CopyFieldText(destination.data(), Bytes(field), static_cast<int16>(qualifier.size()),
                          Bytes(qualifier), vtFlag, PStr(marker), static_cast<int32>(field.size()));
        EXPECT_EQ(destination.back(), 0xEE);
        EXPECT_LE(length, static_cast<int32>(field.size()));
        return std::string(reinterpret_cast<const char*>(destination.data()), length);
    }
};

TEST_F(FieldText, CopyRemovesOneByteQualifiersAndKeepsDoubledOnes) {
    struct Case {
        std::string field;
        std::string qualifier;
        std::string expected;
    };
    const Case cases[] = {
        {"\"ab\"\"c\"", "\"", "ab\"c"},
        {"\"\"abc", "\"", "abc"}, // two at the start are both dropped
        {"\"\"\"\"", "\"", "\""},
        {"\"\"", "\"", ""},
        {"a\"b", "\"", "ab"},       // a lone qualifier inside is dropped
        {"a\"\"\"b", "\"", "a\"b"}, // the third starts counting again
        {"plain", "\"", "plain"},
        {"'it''s'", "'", "it's"},
        {"\"ab\"", "", "\"ab\""},               // no qualifier
        {"##ab##", "##", "##ab##"},             // a two-byte qualifier stays
        {"\"ab\"\"c\"", "\"\"", "\"ab\"\"c\""}, // so does one that merely starts with the byte
        {"", "\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " / " + c.qualifier);
        EXPECT_EQ(Copy(c.field, c.qualifier), c.expected);
    }
}

TEST_F(FieldText, CopyReplacesVerticalTabsByTheMarker) {
    struct Case {
        uint8 flag;
        std::string marker;
        std::string expected;
    };
    const Case cases[] = {
        {1, "\\n", "a\rb\r"}, {1, "\\r", "a\nb\n"},
        {1, "\\t", "a\vb\v"}, // an unknown marker keeps the vertical tab
        {1, "", "a\vb\v"},    {1, "\\", "a\vb\v"},
        {0, "\\n", "a\vb\v"}, // flag off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker + " flag " + std::to_string(c.flag));
        EXPECT_EQ(Copy("\"a\vb\v\"", "\"", c.flag, c.marker), c.expected);
    }
    // A null marker is as unknown as any other.
    uint8 out[3];
    EXPECT_EQ(CopyFieldText(out, Bytes("a\vb"), 0, nullptr, 1, nullptr, 3), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "a\vb");
}

TEST_F(FieldText, CopyOfNothingWritesNothing) {
    uint8 out[4] = {9, 9, 9, 9};
    EXPECT_EQ(CopyFieldText(out, Bytes("abc"), 0, nullptr, 0, nullptr, 0), 0);
    EXPECT_EQ(CopyFieldText(out, Bytes("abc"), 0, nullptr, 0, nullptr, -3), 0);
    EXPECT_EQ(CopyFieldText(out, nullptr, 0, nullptr, 0, nullptr, 3), 0);
    EXPECT_EQ(CopyFieldText(nullptr, Bytes("abc"), 0, nullptr, 0, nullptr, 3), 0);
    EXPECT_EQ(out[0], 9);
}

TEST_F(FieldText, CompareIsEqualityOfTheWholeValue) {
    struct Case {
        uint8 caseSensitive;
        std::string field;
        std::string search;
        std::string qualifier;
        int16 expected;
    };
    const Case cases[] = {
        {1, "Smith", "Smith", "", 0},
        {1, "Smith", "smith", "", -1}, // 'S' < 's'
        {0, "Smith", "sMITH", "", 0},
        {0, "Smith", "Smyth", "", -1},
        {0, "Smyth", "Smith", "", 1},
        {0, "Smithson", "Smith", "", 1}, // field bytes left over
        {0, "Smit", "Smith", "", -1},    // search text left over
        {0, "", "", "", 0},
        {0, "", "a", "", -1},
        {0, "a", "", "", 1},
        {0, "\"O\"\"Brien\"", "o\"brien", "\"", 0},
        {0, "\"ab\"", "\"ab\"", "", 0},   // without a qualifier the quotes are text
        {0, "##ab##", "##ab##", "##", 0}, // a two-byte qualifier is text too
        {0, "##ab##", "ab", "##", -1},
        {0, "S*", "Smith", "", -1}, // no wildcards
        {0, "[", "{", "", -1},      // only A..Z fold: '[' stays below '{'
        {0, "\xE9", "\xC9", "", 1}, // bytes above 127 compare unsigned and unfolded
        {1, "a\xFF", "a\x01", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " vs " + c.search);
        EXPECT_EQ(CompareFieldText(c.caseSensitive, Bytes(c.field), static_cast<int32>(c.field.size()),
                                   Bytes(c.search), static_cast<int32>(c.search.size()),
                                   static_cast<int16>(c.qualifier.size()), Bytes(c.qualifier)),
                  c.expected);
    }
}

class FieldTable : public ::testing::Test {
protected:
    void SetUp() override {
        definition = std::make_unique<RecordDefinition>();
        table = definition->fixed.fieldName;
    }
    void Put(int32 slot, int16 number, const std::string& name) {
        table[slot].number = number;
        CopyPStringToField(table[slot].name, PStr(name), sizeof(Str31));
    }

    std::unique_ptr<RecordDefinition> definition;
    FieldNameEntry* table = nullptr;
};

TEST_F(FieldTable, NamesAreFoundIgnoringCaseFirstMatchWinningUpToTheFirstEmptyName) {
    Put(0, 4, "City");
    Put(1, 2, "Name");
    Put(2, 9, "NAME"); // same name again: never found
    Put(3, 1, "Zip");
    Put(5, 7, "Hidden"); // behind the empty entry 4
    struct Case {
        std::string name;
        int16 expected;
    };
    const Case cases[] = {{"name", 2}, {"NAME", 2},   {"city", 4}, {"Zip", 1},        {"Hidden", -1},
                          {"Nam", -1}, {"Names", -1}, {"", -1},    {"z\xC3\xAFp", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFieldIndexByName(definition.get(), PStr(c.name)), c.expected);
        int16 number = 99;
        EXPECT_EQ(FindFieldIndexInTable(table, PStr(c.name), &number, noErr), noErr);
        EXPECT_EQ(number, c.expected);
    }
    int16 number = 99;
    EXPECT_EQ(FindFieldIndexInTable(table, PStr("Name"), &number, 12), 12);
    EXPECT_EQ(number, 99);
    EXPECT_EQ(GetFieldIndexByName(nullptr, PStr("Name")), -1);
}

TEST_F(FieldTable, AnEmptyTableHasNoFields) {
    EXPECT_EQ(GetFieldIndexByName(definition.get(), PStr("Name")), -1);
    Str255 name;
    uint8 outOfRange = 0;
    EXPECT_EQ(FindFieldNameInTable(table, 1, name, &outOfRange, noErr), noErr);
    EXPECT_EQ(FromPString(name), "");
    EXPECT_EQ(outOfRange, 1);
}

TEST_F(FieldTable, AFullTableIsWalkedToItsLastEntry) {
    for (int32 i = 0; i < kMaxFieldNames; ++i)
        Put(i, static_cast<int16>(i + 1), "F" + std::to_string(i + 1));
    EXPECT_EQ(GetFieldIndexByName(definition.get(), PStr("f1500")), 1500);
    Str255 name;
    uint8 outOfRange = 0;
    FindFieldNameInTable(table, 1500, name, &outOfRange, noErr);
    EXPECT_EQ(FromPString(name), "F1500");
    EXPECT_EQ(outOfRange, 0);
    FindFieldNameInTable(table, 1501, name, &outOfRange, noErr);
    EXPECT_EQ(FromPString(name), "");
    EXPECT_EQ(outOfRange, 1);
}

TEST_F(FieldTable, NumbersGiveTheirNameAndOutOfRangeBeyondEveryStoredNumber) {
    Put(0, 4, "City");
    Put(1, 2, "Name");
    Put(2, 2, "Other"); // a second entry under 2: the first wins
    Put(3, 6, "Zip");
    Put(5, 40, "Hidden"); // behind the empty entry 4
    struct Case {
        int16 number;
        std::string name;
        uint8 outOfRange;
    };
    const Case cases[] = {
        {2, "Name", 0}, {4, "City", 0}, {6, "Zip", 0}, {3, "", 0}, // a gap below the highest number
        {5, "", 0},     {7, "", 1},     {40, "", 1},   {0, "", 1}, {-2, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Str255 name;
        name[0] = 5;
        uint8 outOfRange = 9;
        EXPECT_EQ(FindFieldNameInTable(table, c.number, name, &outOfRange, noErr), noErr);
        EXPECT_EQ(FromPString(name), c.name);
        EXPECT_EQ(outOfRange, c.outOfRange);
    }
    Str255 name;
    name[0] = 0;
    EXPECT_EQ(FindFieldNameInTable(table, 2, name, nullptr, -3), -3);
    EXPECT_EQ(name[0], 0);
}

TEST_F(FieldTable, AStoredLengthBeyondTheFieldIsReadOnlyToTheFieldsEnd) {
    Put(0, 3, std::string(31, 'a'));
    table[0].name[0] = 200;
    Str255 name;
    uint8 outOfRange = 0;
    FindFieldNameInTable(table, 3, name, &outOfRange, noErr);
    EXPECT_EQ(FromPString(name), std::string(31, 'a'));
    EXPECT_EQ(GetFieldIndexByName(definition.get(), PStr(std::string(31, 'A'))), 3);
}
} // namespace
