// The host's files: IDFile names and queries, the file utilities, the descriptor-level calls and the
// folder chooser.
#include "HostFixture.h"

#include "FileUtils.h"
#include "FolderChooser.h"
#include "IDFile.h"
#include "IdleScheduler.h"
#include "RawFileIO.h"
#include "UIScript.h"
#include "WideString.h"

#include <gtest/gtest-spi.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>
#include <utime.h>

namespace {
// Runs path handling first on plain strings, then on real files and links in temporary folders,
// then through raw descriptors, and last through a chooser answered by script. IDFile queries and
// the chooser answer true or false, and the tests expect a failed call to leave the caller's
// output as it was. The raw calls return a count, position or descriptor, or -1 with a system
// error number in the last argument. A chooser answer has to be queued before the call that uses
// it, and CheckUIScriptRecord then reports what went wrong.
struct AppendCase {
    const char* path;
    const char* component;
    const char* expected;
};

TEST(IDFileNames, AppendPutsExactlyOneSeparatorBetween) {
    // An empty side adds no separator, so "" plus "a" stays the relative name "a". A component of
    // nothing but separators, "//", leaves "/x" as it was.
    const AppendCase cases[] = {
        {"", "a", "a"},       {"/x", "a", "/x/a"}, {"/x/", "a", "/x/a"},
        {"/x", "/a", "/x/a"}, {"/x", "", "/x"},    {"/x", "a/b", "/x/a/b"},
        {"/", "etc", "/etc"}, {"/x", "//", "/x"},  {"/x", "ü ü", "/x/ü ü"},
    };
    for (const AppendCase& c : cases) {
        IDFile file(c.path);
        file.Append(c.component);
        EXPECT_EQ(file.GetPath(), c.expected) << c.path << " + " << c.component;
    }
}

TEST(IDFileNames, ParentAndName) {
    struct Case {
        const char* path;
        bool hasParent;
        const char* parent;
        const char* name;
    };
    // Trailing and doubled separators do not count as parts: "/a/b/" and "/a//b" both give the
    // parent "/a" and the name "b". The root has neither parent nor name, while a bare "name" has
    // a name but no parent.
    const Case cases[] = {
        {"/a/b", true, "/a", "b"}, {"/a/b/", true, "/a", "b"},  {"/a", true, "/", "a"},
        {"/", false, "", ""},      {"name", false, "", "name"}, {"", false, "", ""},
        {"a/b", true, "a", "b"},   {"/a//b", true, "/a", "b"},
    };
    for (const Case& c : cases) {
        // The starting value shows whether a refused GetParent wrote to its output.
        IDFile parent("untouched");
        EXPECT_EQ(IDFile(c.path).GetParent(&parent) != kFalse, c.hasParent) << c.path;
        EXPECT_EQ(parent.GetPath(), c.hasParent ? c.parent : "untouched") << c.path;
        EXPECT_EQ(IDFile(c.path).GetName(), c.name) << c.path;
    }
}

TEST(IDFileQueries, ExistsIsDirectoryAndModificationDate) {
    TempFolder temp;
    const std::string file = temp.Path() + "/file.txt";
    WriteWholeFile(file, "x");
    // The access time comes first in utimbuf and the modification time second. They differ so that
    // returning the wrong one, 1000000000, would fail the check below.
    const utimbuf times{1000000000, 1234567890};
    ASSERT_EQ(::utime(file.c_str(), &times), 0);

    EXPECT_TRUE(IDFile(file).Exists());
    EXPECT_FALSE(IDFile(file).IsDirectory());
    EXPECT_TRUE(IDFile(temp.Path()).Exists());
    EXPECT_TRUE(IDFile(temp.Path()).IsDirectory());
    EXPECT_FALSE(IDFile(temp.Path() + "/missing").Exists());
    EXPECT_FALSE(IDFile("").Exists());

    uint32 date = 0;
    EXPECT_TRUE(IDFile(file).GetModificationDate(&date));
    EXPECT_EQ(date, 1234567890u);
    date = 7;
    EXPECT_FALSE(IDFile(temp.Path() + "/missing").GetModificationDate(&date));
    EXPECT_EQ(date, 7u);
}

TEST(IDFileQueries, SameFileSeesLinksAndDotDot) {
    TempFolder temp;
    const std::string file = temp.Make("dir") + "/file.txt";
    WriteWholeFile(file, "x");
    // The same content under another name: sameness must come from the file itself, not from its
    // bytes.
    WriteWholeFile(temp.Path() + "/other.txt", "x");
    ASSERT_EQ(::link(file.c_str(), (temp.Path() + "/hard.txt").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), (temp.Path() + "/soft.txt").c_str()), 0);

    const IDFile original(file);
    EXPECT_TRUE(original.IsSameFile(IDFile(temp.Path() + "/dir/../dir/file.txt")));
    EXPECT_TRUE(original.IsSameFile(IDFile(temp.Path() + "/hard.txt")));
    EXPECT_TRUE(original.IsSameFile(IDFile(temp.Path() + "/soft.txt")));
    EXPECT_FALSE(original.IsSameFile(IDFile(temp.Path() + "/other.txt")));
    // Names of files that do not exist compare as normalised paths.
    EXPECT_TRUE(IDFile(temp.Path() + "/x/../missing").IsSameFile(IDFile(temp.Path() + "/missing/")));
    EXPECT_FALSE(IDFile(temp.Path() + "/missing").IsSameFile(IDFile(temp.Path() + "/missing2")));
    EXPECT_FALSE(original.IsSameFile(IDFile(temp.Path() + "/missing")));
}

// A missing parent is an error unless the second argument is kTrue, and the refused call must not
// leave the upper folders behind. A folder that is already there counts as success, but a plain
// file in its place does not.
TEST(FileUtilities, CreateFolderIfNeeded) {
    TempFolder temp;
    const IDFile deep(temp.Path() + "/a/b/c");
    EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(deep));
    EXPECT_FALSE(IDFile(temp.Path() + "/a").Exists());
    EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(deep, kTrue));
    EXPECT_TRUE(deep.IsDirectory());
    EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(deep));

    WriteWholeFile(temp.Path() + "/plain", "x");
    EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(IDFile(temp.Path() + "/plain")));
    EXPECT_FALSE(FileUtils::CreateFolderIfNeeded(IDFile()));
}

// The separator stays on the end, so a file name can be joined directly to the result. A bare file
// name has no folder part and gives an empty string rather than "/".
TEST(FileUtilities, PathOnlyEndsInTheSeparator) {
    EXPECT_EQ(FileUtils::GetDirectorySeperator(), u'/');
    EXPECT_EQ(FileUtils::GetPathOnly(IDFile("/a/b.txt")).GetUTF8String(), "/a/");
    EXPECT_EQ(FileUtils::GetPathOnly(IDFile("/b.txt")).GetUTF8String(), "/");
    EXPECT_EQ(FileUtils::GetPathOnly(IDFile("b.txt")).GetUTF8String(), "");
    EXPECT_EQ(FileUtils::IDFileToPMString(IDFile("/é/ü")).GetUTF8String(), "/é/ü");
    EXPECT_EQ(FileUtils::PMStringToIDFile(PMString::FromUTF8("/é/ü")).GetPath(), "/é/ü");
}

using WellKnownFolders = HostFixture;

TEST_F(WellKnownFolders, AreTheSessionsFolders) {
    StartHost();
    IDFile app, roaming;
    FileUtils::GetAppFolder(&app);
    FileUtils::GetUserAppDataFolder(&roaming);
    EXPECT_EQ(app.GetPath(), fInstall.Path());
    EXPECT_EQ(roaming.GetPath(), fRoaming.Path());
}

class RawFiles : public ::testing::Test {
protected:
    WideString Wide(const std::string& name) const { return WideString::FromUTF8(temp.Path() + "/" + name); }
    TempFolder temp;
    // Starts at a value that is neither success nor an errno, so a call that leaves it alone is
    // noticed.
    int32 error = -99;
};

TEST_F(RawFiles, CreateWriteSeekReadAndSetLength) {
    const int32 descriptor =
        host::RawOpen(Wide("f"), host::kRawReadWrite | host::kRawCreate | host::kRawExclusive, &error);
    // Descriptors 0 to 2 are the standard streams, so a newly opened file should lie above them.
    ASSERT_GT(descriptor, 2);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(host::RawWrite(descriptor, "0123456789", 10, &error), 10);
    // Each result depends on the position the last call left. Four back from the end of 10 bytes
    // is 6; a read of 8 gets the remaining 4 and stops at 10, where the next read gives 0; two
    // back is 8. After the cut to 3 bytes the end is at 3, whatever the position was.
    EXPECT_EQ(host::RawSeek(descriptor, -4, host::kRawFromEnd, &error), 6);
    char buffer[8] = {};
    EXPECT_EQ(host::RawRead(descriptor, buffer, sizeof(buffer), &error), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(host::RawRead(descriptor, buffer, sizeof(buffer), &error), 0);
    EXPECT_EQ(host::RawSeek(descriptor, -2, host::kRawFromCurrent, &error), 8);
    EXPECT_EQ(host::RawSetLength(descriptor, 3, &error), 0);
    EXPECT_EQ(host::RawSeek(descriptor, 0, host::kRawFromEnd, &error), 3);
    EXPECT_EQ(host::RawSeek(descriptor, -1, host::kRawFromStart, &error), -1);
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(host::RawSeek(descriptor, 0, 7, &error), -1);
    EXPECT_EQ(host::RawClose(descriptor), 0);
    EXPECT_EQ(ReadWholeFile(temp.Path() + "/f"), "012");
}

TEST_F(RawFiles, FailuresGiveTheSystemErrorNumber) {
    EXPECT_EQ(host::RawOpen(Wide("missing"), host::kRawReadOnly, &error), -1);
    EXPECT_EQ(error, ENOENT);
    WriteWholeFile(temp.Path() + "/f", "x");
    EXPECT_EQ(host::RawOpen(Wide("f"), host::kRawReadWrite | host::kRawCreate | host::kRawExclusive, &error),
              -1);
    EXPECT_EQ(error, EEXIST);
    temp.Make("folder");
    // A plain POSIX open lets a folder be opened for reading, so EISDIR here means the call must
    // look for folders itself. The removal below must likewise refuse the folder even though it is
    // empty.
    EXPECT_EQ(host::RawOpen(Wide("folder"), host::kRawReadOnly, &error), -1);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(host::RawRemove(Wide("folder"), &error), -1);
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(IDFile(temp.Path() + "/folder").IsDirectory());
    EXPECT_EQ(host::RawRemove(Wide("missing"), &error), -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(host::RawRead(-1, nullptr, 0, &error), -1);
    EXPECT_EQ(error, EBADF);
    // The error argument may be null even when the call fails.
    EXPECT_EQ(host::RawWrite(-1, "x", 1, nullptr), -1);
}

TEST_F(RawFiles, PathsThatNameNoFileAreRefused) {
    // A lone surrogate and a NUL would otherwise reach some other name.
    const std::u16string base = WideString::FromUTF8(temp.Path() + "/a").GetUTF16();
    const WideString lone(base + u'\xD800');
    // The NUL is added as a counted string, because a literal starting with it would be taken as
    // empty and the path would simply be "/a" again.
    const WideString withNul(base + std::u16string(1, u'\0') + u"b");
    for (const WideString* path : {&lone, &withNul}) {
        // Cleared on each pass, so that EINVAL from the first path cannot stand in for the second.
        error = 0;
        EXPECT_EQ(host::RawOpen(*path, host::kRawWriteOnly | host::kRawCreate, &error), -1);
        EXPECT_EQ(error, EINVAL);
        EXPECT_EQ(host::RawRemove(*path, &error), -1);
        EXPECT_EQ(host::RawRename(Wide("a"), *path, &error), -1);
    }
    // Cut off at its NUL, the second path would have created exactly this file.
    EXPECT_FALSE(IDFile(temp.Path() + "/a").Exists());
}

TEST_F(RawFiles, NonAsciiNamesAreUTF8OnDisk) {
    // Accents, kana and a character beyond the basic plane, which takes two UTF-16 units but four
    // UTF-8 bytes. Wide turns the name into UTF-16 and the raw call must turn it back into the
    // same bytes IDFile looks for.
    const std::string name = "Résumé ファイル 𝄞.txt";
    const int32 descriptor = host::RawOpen(Wide(name), host::kRawWriteOnly | host::kRawCreate, &error);
    ASSERT_GE(descriptor, 0);
    host::RawClose(descriptor);
    EXPECT_TRUE(IDFile(temp.Path() + "/" + name).Exists());
    EXPECT_EQ(host::RawRename(Wide(name), Wide("b"), &error), 0);
    EXPECT_TRUE(IDFile(temp.Path() + "/b").Exists());
    EXPECT_EQ(host::RawRemove(Wide("b"), &error), 0);
    EXPECT_FALSE(IDFile(temp.Path() + "/b").Exists());
}

// The count is compared rather than given an exact value, since one change may add more than one.
// Creating, writing and renaming must raise it; seeking, reading, closing and opening read-only
// must leave it equal to written.
TEST_F(RawFiles, ChangesCountAsActivityAndReadsDoNot) {
    const uint64 start = host::ActivityCount();
    const int32 descriptor = host::RawOpen(Wide("f"), host::kRawReadWrite | host::kRawCreate, &error);
    const uint64 created = host::ActivityCount();
    EXPECT_GT(created, start);
    host::RawWrite(descriptor, "abc", 3, &error);
    const uint64 written = host::ActivityCount();
    EXPECT_GT(written, created);
    char buffer[3];
    host::RawSeek(descriptor, 0, host::kRawFromStart, &error);
    host::RawRead(descriptor, buffer, 3, &error);
    EXPECT_EQ(host::ActivityCount(), written);
    host::RawClose(descriptor);
    const int32 again = host::RawOpen(Wide("f"), host::kRawReadOnly, &error);
    host::RawClose(again);
    EXPECT_EQ(host::ActivityCount(), written);
    host::RawRename(Wide("f"), Wide("g"), &error);
    EXPECT_GT(host::ActivityCount(), written);
}

using FolderChooser = HostFixture;

TEST_F(FolderChooser, AnswersComeFromTheUIScript) {
    TempFolder chosen;
    // Answers are used in the order they are queued. "Pick" is accepted for the prompt "Pick a
    // folder", so the expected text need not be the whole prompt; the second answer is a cancel,
    // which must keep the folder chosen before.
    host::ExpectFolderChoice(chosen.Path(), "Pick");
    host::ExpectFolderChoice("");
    IDFile folder;
    EXPECT_TRUE(host::ChooseFolder(PMString("Pick a folder", PMString::kNoTranslate), &folder));
    EXPECT_EQ(folder.GetPath(), chosen.Path());
    EXPECT_FALSE(host::ChooseFolder(PMString("Another", PMString::kNoTranslate), &folder));
    EXPECT_EQ(folder.GetPath(), chosen.Path());
    EXPECT_EQ(host::UIScript::Events(),
              (std::vector<std::string>{"folder chooser \"Pick a folder\" -> \"" + chosen.Path() + "\"",
                                        "folder chooser \"Another\" -> cancel"}));
}

TEST_F(FolderChooser, UnexpectedOrImpossibleAnswersCancelAndFail) {
    IDFile folder("untouched");
    EXPECT_FALSE(host::ChooseFolder(PMString("Surprise", PMString::kNoTranslate), &folder));
    // The macro passes only if exactly one non-fatal failure is raised. Checking here, before the
    // next chooser, keeps this failure from being counted with the one below.
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "unexpected folder chooser (choose): \"Surprise\"");

    host::ExpectFolderChoice(fInstall.Path() + "/no such folder", "", "line 3");
    EXPECT_FALSE(host::ChooseFolder(PMString("Where", PMString::kNoTranslate), &folder));
    EXPECT_EQ(folder.GetPath(), "untouched");
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "line 3: the folder chooser \"Where\" cannot choose");
}
} // namespace
