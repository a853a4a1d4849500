// The value lists dialog's file and handle: the three kinds of line break (one kind a file), blank and
// long lines, the 100-value limit, the export's exact bytes, and a store that keeps the old list when
// memory runs out.
#include "ui/valuelists/ValueListFile.h"
#include "InterruptedSaves.h"
#include "MemoryServiceControl.h"
#include "RuleStoreFixture.h"
#include "TempFolder.h"
#include "portability/TLWMemory.h"
#include "ui/common/RuleRowText.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using Values = std::vector<std::string>;

ValueListImport Parse(const std::string& text) {
    return ParseValueListText(reinterpret_cast<const uint8*>(text.data()), text.size());
}

TEST(ValueListText, EachKindOfLineBreakReadsTheSameListAndTheFirstLongBreakFixesTheKind) {
    const Values abc{"A", "B", "C"};
    const struct {
        const char* text;
        Values values;
    } cases[] = {
        {"A\r\nB\r\nC", abc},
        {"A\rB\rC\r", abc},
        {"A\nB\nC\n", abc},
        {"\n\nA\n\n\nB\nC", abc}, // blank lines skipped
        {"A\r\n\r\nB\r\n\r\nC", abc},
        {"A\rB\nC\rD", {"A", "B", "C\rD"}}, // a lone CR breaks until the LF fixes the kind
        {"A\r\nB\nC\rD\r\n", {"A", "B\nC\rD"}},
        {"", {}},
    };
    for (const auto& each : cases) {
        const ValueListImport list = Parse(each.text);
        EXPECT_EQ(list.values, each.values) << each.text;
        EXPECT_FALSE(list.tooMany);
    }
}

TEST(ValueListText, LongLinesAreCutAndReadingStopsAtAHundredValues) {
    std::string text = std::string(300, 'x') + "\n";
    for (int i = 1; i < 120; ++i)
        text += "v" + std::to_string(i) + "\n";
    const ValueListImport list = Parse(text);
    ASSERT_EQ(list.values.size(), 100u);
    EXPECT_TRUE(list.tooMany);
    EXPECT_EQ(list.values[0], std::string(255, 'x'));
    EXPECT_EQ(list.values[1], "v1");
    EXPECT_EQ(list.values[99], "v99");
    // Exactly a hundred is no overflow, blank lines after them neither.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "w\n";
    const ValueListImport full = Parse(hundred + "\n\n");
    EXPECT_EQ(full.values.size(), 100u);
    EXPECT_FALSE(full.tooMany);
}

class ValueListStore : public RuleStoreFixture {
protected:
    void TearDown() override {
        host::MemoryServiceControl::FailNthAllocation(0);
        TLWDisposeHandle(fHandle);
        RuleStoreFixture::TearDown();
    }
    Handle fHandle = nullptr;
    TempFolder fFolder{"value-lists"};
};

TEST_F(ValueListStore, ExportWritesTheValuesSeparatedByCarriageReturnsAndImportReadsThemBack) {
    const std::string path = fFolder.Path() + "/list.txt";
    ASSERT_TRUE(WriteValueListFile(path, {"A", "B", "C"}));
    EXPECT_EQ(ReadWholeFile(path), std::string("A\rB\rC"));
    ValueListImport list;
    ASSERT_TRUE(ReadValueListFile(path, &list));
    EXPECT_EQ(list.values, (Values{"A", "B", "C"}));
    // A file that cannot be opened leaves the result as it was.
    list.values = {"kept"};
    EXPECT_FALSE(ReadValueListFile(fFolder.Path() + "/missing.txt", &list));
    EXPECT_EQ(list.values, Values{"kept"});
    // Nor is a file written where it cannot be.
    EXPECT_FALSE(WriteValueListFile(fFolder.Path() + "/no/such/folder/list.txt", {"A"}));
}

// The export replaces the file through the one safe save: links planted under the temporary file's
// names, and under the fixed name the export once wrote through, lead to files that stay untouched.
TEST_F(ValueListStore, TheExportNeverWritesThroughALinkBesideTheFile) {
    TempFolder elsewhere{"value-lists-victim"};
    const std::string victim = elsewhere.Path() + "/victim";
    WriteWholeFile(victim, "not yours");
    const std::string path = fFolder.Path() + "/list.txt";
    WriteWholeFile(path, "old");
    std::vector<std::string> links = {path + ".writing"};
    for (int attempt = 0; attempt < 4; ++attempt)
        links.push_back(fFolder.Path() + "/" + host::SaveTemporaryName("list.txt", ::getpid(), attempt));
    for (const std::string& link : links)
        boost::filesystem::create_symlink(victim, link);
    ASSERT_TRUE(WriteValueListFile(path, {"A", "B"}));
    EXPECT_EQ(ReadWholeFile(path), "A\rB");
    EXPECT_EQ(ReadWholeFile(victim), "not yours");
    for (const std::string& link : links)
        EXPECT_TRUE(boost::filesystem::is_symlink(link)) << link;
}

TEST_F(ValueListStore, TheHandleHoldsEachValueAsOnePascalStringCutAt255) {
    ASSERT_EQ(ReplaceValueList(&fHandle, {"Bremen", std::string(300, 'y')}), 0);
    ASSERT_EQ(TLWGetHandleSize(fHandle), 1u + 6 + 1 + 255);
    EXPECT_EQ(ValueListStrings(fHandle, false), (Values{"Bremen", std::string(255, 'y')}));
    ASSERT_EQ(ReplaceValueList(&fHandle, {}), 0);
    EXPECT_EQ(TLWGetHandleSize(fHandle), 0u);
}

TEST_F(ValueListStore, WhenMemoryRunsOutTheOldListStays) {
    ASSERT_EQ(ReplaceValueList(&fHandle, {"Leeds"}), 0);
    const Handle old = fHandle;
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(ReplaceValueList(&fHandle, {"Bremen", "Leipzig"}), -108);
    EXPECT_EQ(fHandle, old);
    EXPECT_EQ(ValueListStrings(fHandle, false), Values{"Leeds"});
}
} // namespace
