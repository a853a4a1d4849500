// The start of a data file against its definition: the mistakes that merge without an error.
#include "data/delimited/DataFileStartCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {
// Fills an entry's number and Pascal string: "City" becomes the length byte 4 and four characters,
// without a closing zero. The name has to fit the entry, since nothing is cut here.
void SetName(FieldNameEntry& entry, int16 number, const char* name) {
    entry.number = number;
    entry.name[0] = static_cast<uint8>(std::strlen(name));
    std::memcpy(entry.name + 1, name, entry.name[0]);
}

TEST(DataFileStartCheck, FindsLineEndsAndHeadersThatDoNotFitTheDefinition) {
    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    DefinitionFixedPart& fixed = definition->fixed;
    // The entries are out of column order on purpose: City is field 2 but stands first in the
    // table.
    SetName(fixed.fieldName[0], 2, "City");
    SetName(fixed.fieldName[1], 1, "Name");
    // Switches on a one-character qualifier, the double quote, as a Pascal string. The row with
    // quoted names needs it to match "Name" with its quotes.
    fixed.textQualifier.on = 1;
    fixed.textQualifier.text[0] = 1;
    fixed.textQualifier.text[1] = '"';
    struct Case {
        const char* label;
        int16 osType;   // 0 CR, 1 CR LF, 2 LF, 3 detect
        int16 fileType; // 0 tab, 1 comma, 3 semicolon
        bool header;
        std::string data;
        int32 expected;
    };
    // One bare LF is enough to clear the CR LF finding, and one matching name, as in "Nmae,City",
    // to accept the header. Text without a line end gives 0 even with the wrong delimiter, because
    // there is no whole line to judge. The findings are bits, so both can be set at once.
    const Case cases[] = {
        {"CR LF file, LF definition", 2, 1, true, "Name,City\r\nAnna,Oslo\r\n", kDataStartCrLfUnderLf},
        {"CR LF file, detecting definition", 3, 1, true, "Name,City\r\nAnna,Oslo\r\n", 0},
        {"CR LF file, CR LF definition", 1, 1, true, "Name,City\r\nAnna,Oslo\r\n", 0},
        {"one bare LF among CR LF", 2, 1, true, "Name,City\r\nAnna,Oslo\n", 0},
        {"LF file, LF definition", 2, 1, true, "Name,City\nAnna,Oslo\n", 0},
        {"semicolons read as commas", 2, 1, true, "Name;City\nAnna;Oslo\n", kDataStartHeaderUnmatched},
        {"no header line", 2, 1, true, "Anna,Oslo\nBo,Turku\n", kDataStartHeaderUnmatched},
        {"no header line, none expected", 2, 1, false, "Anna,Oslo\nBo,Turku\n", 0},
        {"one name matches", 2, 1, true, "Nmae,City\nAnna,Oslo\n", 0},
        {"quoted names, blanks and a byte-order mark", 2, 1, true, "\xEF\xBB\xBF\"Name\" , \"City\"\n", 0},
        {"tab-delimited names", 2, 0, true, "Name\tCity\nAnna\tOslo\n", 0},
        {"both at once", 2, 3, true, "Name,City\r\nAnna,Oslo\r\n",
         kDataStartCrLfUnderLf | kDataStartHeaderUnmatched},
        {"no whole line", 2, 1, true, "Name;City", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fixed.osType = c.osType;
        fixed.fileType = c.fileType;
        EXPECT_EQ(CheckDataFileStart(definition.get(), reinterpret_cast<const uint8*>(c.data.data()),
                                     static_cast<int32>(c.data.size()), c.header),
                  c.expected);
    }
}
} // namespace
