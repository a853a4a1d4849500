// The batch list file: any bytes read as paths line by line, and a written list read back whole, the
// old file kept when the new one cannot be written.
#include "merge/batch/BatchListFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Parse(const std::string& bytes) {
    return ParseBatchListText(reinterpret_cast<const uint8*>(bytes.data()), bytes.size());
}

using Paths = std::vector<std::string>;

TEST(BatchListFile, LinesOfAnyEndingBecomePathsAndEmptyLinesNone) {
    struct Case {
        std::string bytes;
        Paths paths;
    };
    const Case cases[] = {
        {"A\r\nB\n\nC\rD", {"A", "B", "C", "D"}},
        {"", {}},
        {"\n\r\n\r\r\n\n", {}},
        {"\xEF\xBB\xBF/Jobs/Cat.indd\n", {"/Jobs/Cat.indd"}},
        {"\xEF\xBB", {"\xEF\xBB"}}, // a cut mark is no mark
        {" /a b \n\t\n", {" /a b ", "\t"}},
        {std::string("/a\0b\n", 5), {std::string("/a\0b", 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Parse(c.bytes), c.paths);
    }
}

TEST(BatchListFile, AnExportedListReadsBackByteForByteAndAFailedOneKeepsTheOldFile) {
    TempFolder folder("batch-list");
    const std::string path = folder.Path() + "/list.txt";
    const Paths paths = {"/Jobs/Cat.indd", "/A.B/Doc", "/Jobs/Dog.indd"};
    ASSERT_TRUE(WriteBatchListFile(path, paths));
    EXPECT_EQ(ReadWholeFile(path), "/Jobs/Cat.indd\n/A.B/Doc\n/Jobs/Dog.indd\n");
    Paths read;
    ASSERT_TRUE(ReadBatchListFile(path, &read));
    EXPECT_EQ(read, paths);
    // A longer list replaced by a shorter leaves nothing of the longer behind.
    ASSERT_TRUE(WriteBatchListFile(path, {"/X"}));
    EXPECT_EQ(ReadWholeFile(path), "/X\n");

    EXPECT_FALSE(WriteBatchListFile(folder.Path() + "/missing/list.txt", paths));
    EXPECT_FALSE(WriteBatchListFile(folder.Path(), paths)); // a folder is no file to replace
    EXPECT_EQ(ReadWholeFile(path), "/X\n");
    EXPECT_FALSE(ReadBatchListFile(folder.Path() + "/none.txt", &read));
    EXPECT_TRUE(read.empty());
}
} // namespace
