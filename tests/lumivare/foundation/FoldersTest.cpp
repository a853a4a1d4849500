// The plug-in's folder tree, its write test, and the path and file helpers around it.
#include "HostFixture.h"

#include "ClockControl.h"
#include "HostClock.h"
#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <iterator>
#include <set>

#include <utime.h>

namespace {
// Compares the plug-in's folder getters, write test, path splitters and file helpers with exact
// expected values, on real temporary folders. A folder test first lays out its directories, then
// starts the host and runs DetectSharedConfigFolder, which sets the global the getters use to
// choose between the roaming folder and the plug-in's own. That global and the error log path are
// shared by the whole process, so the fixture resets them around each test. The FolderPaths and
// FolderFiles tests work without this fixture.
class Folders : public HostFixture {
protected:
    // Leaves the host unstarted, so that a test can create its folders before StartHost and
    // detection run.
    void SetUp() override { gSharedConfigFolder = 0; }
    // The log test points gErrorLogPath into a local string that is gone by now, so the pointer is
    // cleared before the base class shuts down.
    void TearDown() override {
        gSharedConfigFolder = 0;
        gErrorLogPath = nullptr;
        HostFixture::TearDown();
    }
    std::string Talvern() const { return PluginsFolder() + "/Talvern"; }
    static std::string PathOf(void (*getter)(IDFile&)) {
        IDFile file;
        getter(file);
        return file.GetPath();
    }
    static std::string ModeOptions(int16 mode) {
        IDFile file;
        GetModeOptionsFolder(mode, file);
        return file.GetPath();
    }
};

TEST_F(Folders, WithoutASharedConfigFolderTheRootIsRoaming) {
    // There is an Options folder but no Config folder, so detection has nothing to find and the
    // flag stays 0.
    fInstall.Make("Plug-Ins/Talvern/Options");
    StartHost();
    DetectSharedConfigFolder();
    EXPECT_EQ(gSharedConfigFolder, 0);
    EXPECT_EQ(PathOf(GetPrefsRootFolder), fRoaming.Path() + "/Talvern");
    // Asking for the root yields its path without creating it. This check has to precede the index
    // folder getter, which creates the missing levels, Talvern included.
    EXPECT_FALSE(IDFile(fRoaming.Path() + "/Talvern").Exists());
    EXPECT_EQ(PathOf(GetIndexFilesFolder), fRoaming.Path() + "/Talvern/Lumivare/Index Files");
    EXPECT_TRUE(IDFile(fRoaming.Path() + "/Talvern/Lumivare/Index Files").IsDirectory());
    // Options always lie beside the application.
    EXPECT_EQ(PathOf(GetAppMakerFolder), Talvern());
    EXPECT_EQ(PathOf(GetCustomOptionsFolder), Talvern() + "/Options/Custom");
    // Modes 0 and 1 have subfolders of their own; other values, tried here with 2 and -1, give the
    // Options folder itself.
    EXPECT_EQ(ModeOptions(0), Talvern() + "/Options/VDP");
    EXPECT_EQ(ModeOptions(1), Talvern() + "/Options/Catalog");
    EXPECT_EQ(ModeOptions(2), Talvern() + "/Options");
    EXPECT_EQ(ModeOptions(-1), Talvern() + "/Options");
    // The mode getter composes a path and creates nothing, unlike the index folder getter above.
    EXPECT_FALSE(IDFile(Talvern() + "/Options/VDP").Exists());
}

TEST_F(Folders, ASharedConfigFolderPutsTheRootBesideTheApplication) {
    // This folder's existence is what turns the flag to 1, so it must be there before detection
    // runs.
    fInstall.Make("Plug-Ins/Talvern/Config");
    StartHost();
    DetectSharedConfigFolder();
    EXPECT_EQ(gSharedConfigFolder, 1);
    EXPECT_EQ(PathOf(GetPrefsRootFolder), Talvern());
    EXPECT_EQ(PathOf(GetIndexFilesFolder), Talvern() + "/Lumivare/Index Files");
    EXPECT_TRUE(IDFile(Talvern() + "/Lumivare/Index Files").IsDirectory());
    // With the shared root in use, even the getter that creates folders leaves the roaming side
    // untouched.
    EXPECT_FALSE(IDFile(fRoaming.Path() + "/Talvern").Exists());
    EXPECT_EQ(ModeOptions(0), Talvern() + "/Options/VDP");
}

TEST_F(Folders, TheTranslationTablesFolderTellsWhenItWasMade) {
    // The order matters: Config, once made, stays, so the roaming case has to run first. The host
    // starts in the first pass, and the second merely repeats the detection.
    for (const int16 shared : {0, 1}) {
        SCOPED_TRACE(shared);
        if (shared)
            fInstall.Make("Plug-Ins/Talvern/Config");
        if (!fHost.IsRunning())
            StartHost();
        DetectSharedConfigFolder();
        ASSERT_EQ(gSharedConfigFolder, shared);
        // The second pass has a different root, so its TransTable does not exist yet and is again
        // reported as created.
        const std::string root = shared ? Talvern() : fRoaming.Path() + "/Talvern";
        IDFile folder;
        // Starting from kFalse shows that the first call sets the flag; the second call must then
        // turn kTrue back to kFalse, not leave it alone.
        bool16 created = kFalse;
        GetTranslationTablesFolder(folder, &created);
        EXPECT_EQ(folder.GetPath(), root + "/Lumivare/TransTable");
        EXPECT_TRUE(folder.IsDirectory());
        EXPECT_TRUE(created);
        GetTranslationTablesFolder(folder, &created);
        EXPECT_FALSE(created);
        GetTranslationTablesFolder(folder);
    }
}

TEST_F(Folders, AConfigFileIsNoConfigFolder) {
    fInstall.Make("Plug-Ins/Talvern");
    // A plain file takes the name Config, so detection has to ask for a directory and not merely
    // for an existing path.
    WriteWholeFile(Talvern() + "/Config", "not a folder");
    StartHost();
    DetectSharedConfigFolder();
    EXPECT_EQ(gSharedConfigFolder, 0);
}

TEST_F(Folders, AWritableTreePassesQuietlyAndLeavesNoTestFile) {
    // This Config lies under the roaming root, where it is one more subfolder for the tree check
    // to visit.
    fRoaming.Make("Talvern/Config");
    fRoaming.Make("Talvern/Lumivare/Index Files");
    StartHost();
    DetectSharedConfigFolder();
    EXPECT_EQ(CheckPrefsRootWritable(), 1);
    for (const char* folder :
         {"Talvern", "Talvern/Config", "Talvern/Lumivare", "Talvern/Lumivare/Index Files"})
        EXPECT_FALSE(IDFile(fRoaming.Path() + "/" + folder + "/TLWTestFile.txt").Exists()) << folder;
    EXPECT_TRUE(host::UIScript::Events().empty());
}

TEST_F(Folders, AMissingRootIsNotWritableWithoutAnAlert) {
    StartHost();
    // Nothing has created the roaming root yet, and the check reports 0 without making it.
    EXPECT_EQ(CheckPrefsRootWritable(), 0);
    // A missing folder gives -1, distinct from the -11 of a folder in which the test file cannot
    // be created.
    EXPECT_EQ(TestFolderWritable(IDFile(fRoaming.Path() + "/missing"), kFalse), -1);
    WriteWholeFile(fRoaming.Path() + "/plain", "x");
    EXPECT_EQ(CheckFolderTreeWritable(IDFile(fRoaming.Path() + "/plain"), kTrue), 0);
}

// Root ignores permission bits, so a folder fails the write test here because its test file's name is
// taken by a folder.
TEST_F(Folders, AnyFailingSubfolderFailsTheTreeWithOneAlertEach) {
    // A and E can be written, B fails directly below the root and D one level deeper inside a good
    // C. Both failures must be reported, so the walk has to go on after B.
    const std::string root = fRoaming.Make("tree");
    fRoaming.Make("tree/A");
    fRoaming.Make("tree/B/TLWTestFile.txt");
    fRoaming.Make("tree/C/D/TLWTestFile.txt");
    fRoaming.Make("tree/E");
    // The keys stay untranslated: no string table is loaded.
    const auto message = [&](const std::string& folder) {
        // The path follows the key directly, then come the system's text for EEXIST and, in the
        // last brackets, the -11 that TestFolderWritable returns below.
        return "0x1DB400kLVTRUnableToWriteTestFileToFolderKey" + root + folder +
               "\" [File exists]. 0x1DB400kTLWSupportContactMessageKey[-11]";
    };
    // The answers are queued before the check runs, in the order the alerts come: B, then C/D.
    host::UIScript::ExpectAlert(message("/B"), "OK");
    host::UIScript::ExpectAlert(message("/C/D"), "OK");

    EXPECT_EQ(CheckFolderTreeWritable(IDFile(root), kTrue), 0);
    EXPECT_EQ(
        host::UIScript::Events(),
        (std::vector<std::string>{"alert warning " + host::QuoteForRecord(message("/B")) + " -> OK",
                                  "alert warning " + host::QuoteForRecord(message("/C/D")) + " -> OK"}));
    // Without recursion only the folder itself counts.
    EXPECT_EQ(CheckFolderTreeWritable(IDFile(root), kFalse), 1);
    // The system's own error number comes back through the optional pointer, while the return
    // value stays the helper's -11.
    int16 systemError = 0;
    EXPECT_EQ(TestFolderWritable(IDFile(root + "/B"), kFalse, &systemError), -11);
    EXPECT_EQ(systemError, EEXIST);
}

TEST_F(Folders, AFolderTheSystemRefusesFailsTheWriteTest) {
    // Nobody, root included, can create files in a process's descriptor-info folder.
    const IDFile refused("/proc/self/fdinfo");
    ASSERT_TRUE(refused.IsDirectory());
    // The expected text is a fragment, the path with its closing quote, so the system's error
    // wording is left open.
    host::UIScript::ExpectAlert("/proc/self/fdinfo\"", "OK");
    EXPECT_EQ(CheckFolderTreeWritable(refused, kTrue), 0);
    // No expectation left over means the alert did appear; the 0 returned above would not show
    // that.
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(TestFolderWritable(refused, kFalse), -11);
}

TEST_F(Folders, LinkedFoldersAreNotFollowed) {
    const std::string root = fRoaming.Make("tree");
    fRoaming.Make("tree/B/TLWTestFile.txt");
    // If links were followed, 0link would report B's failure a second time and loop would lead
    // back to the root without end. One event in total rules out both.
    ASSERT_EQ(::symlink((root + "/B").c_str(), (root + "/0link").c_str()), 0);
    ASSERT_EQ(::symlink(root.c_str(), (root + "/loop").c_str()), 0);
    host::UIScript::ExpectAlert(root + "/B\"", "OK");
    EXPECT_EQ(CheckFolderTreeWritable(IDFile(root), kTrue), 0);
    EXPECT_EQ(host::UIScript::Events().size(), 1u);
}

TEST(FolderPaths, SplitCStringPath) {
    struct Case {
        const char* path;
        const char* separator;
        const char* folder;
        const char* name;
    };
    // A null separator means a slash, so the backslash path then stays whole as a name. A
    // separator at the very start does not split: "/c.txt" gives an empty folder and keeps its
    // slash in the name.
    const Case cases[] = {
        {"/a/b/c.txt", nullptr, "/a/b", "c.txt"},
        {"c.txt", nullptr, "", "c.txt"},
        {"/c.txt", nullptr, "", "/c.txt"},
        {"/a/", nullptr, "/a", ""},
        {"C:\\dir\\f.txt", "\\", "C:\\dir", "f.txt"},
        {"C:\\dir\\f.txt", nullptr, "", "C:\\dir\\f.txt"},
        {"", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // The filler shows that an empty result is really written as an empty string and not just
        // skipped.
        char folder[32] = "untouched", name[32] = "untouched";
        SplitCStringPath(c.path, folder, sizeof(folder), name, sizeof(name), c.separator);
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
    // Four bytes hold three characters and the terminator, so "/abcdef" is cut to "/ab" and
    // "ghijkl" to "ghi".
    char folder[4] = "x", name[4] = "y";
    SplitCStringPath("/abcdef/ghijkl", folder, sizeof(folder), name, sizeof(name), nullptr);
    EXPECT_STREQ(folder, "/ab");
    EXPECT_STREQ(name, "ghi");
    // With a null folder buffer the call writes nothing: "/a/b" would give "b", but the name still
    // holds "ghi" from the call before.
    SplitCStringPath("/a/b", nullptr, 4, name, sizeof(name), nullptr);
    EXPECT_STREQ(name, "ghi");
}

TEST(FolderPaths, SplitPStringPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // Unlike the C string version, the folder part keeps its trailing slash: "/a/b" gives "/a/"
    // and "b".
    for (const Case& c :
         {Case{"/a/b", "/a/", "b"}, Case{"b", "", "b"}, Case{"/b", "", "/b"}, Case{"/a/", "/a/", ""}}) {
        Str255 path, folder, name;
        // Byte 0 holds the length and the text starts at byte 1. There is no terminator, so the
        // results are read back by their length byte too.
        path[0] = static_cast<uint8>(std::strlen(c.path));
        std::memcpy(path + 1, c.path, path[0]);
        SplitPStringPath(path, folder, name);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(folder + 1), folder[0]), c.folder) << c.path;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), c.name) << c.path;
    }
}

TEST(FolderPaths, SafeFileNameComponents) {
    struct Case {
        std::string name;
        std::string component;
    };
    // Dots are escaped only when the whole name is "." or "..", so "..." and ".hidden" stay. A
    // percent sign becomes %25, which keeps the name "%2F" (now "%252F") apart from an escaped
    // slash, and leaves a lone "%" free to stand for the empty name.
    const Case cases[] = {
        {"Latin 1 to ASCII", "Latin 1 to ASCII"},
        {"Caf\xC3\xA9 \xE2\x82\xAC.txt", "Caf\xC3\xA9 \xE2\x82\xAC.txt"},
        {"...", "..."},
        {".hidden", ".hidden"},
        {"a/b", "a%2Fb"},
        {"../x", "..%2Fx"},
        {"/", "%2F"},
        {"a\\b", "a%5Cb"},
        {"C:x", "C%3Ax"},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"", "%"},
        {"50%", "50%25"},
        {"%2F", "%252F"},
        {"%2E", "%252E"},
        {std::string("a\0b", 3), "a%00b"},
        {"\t\r\n\x1F\x7F", "%09%0D%0A%1F%7F"},
        // Bytes that are no UTF-8 cannot reach a path as they are.
        {"Caf\xE9", "Caf%E9"},
        {"\xC0\xAF", "%C0%AF"},
        {"\xED\xA0\x80", "%ED%A0%80"},
        {"\xE2\x82", "%E2%82"},
    };
    std::set<std::string> components;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.name));
        const std::string component = MakeSafeFileNameComponent(c.name);
        EXPECT_EQ(component, c.component);
        EXPECT_EQ(MakeSafeFileNameComponent(c.name), component);
        components.insert(component);
    }
    // The set drops repeats, so its size equals the table's only if no two names were mapped to
    // the same component.
    EXPECT_EQ(components.size(), std::size(cases)) << "different names, different components";
}

TEST(FolderPaths, DriveLettersAndAssetKinds) {
    struct DriveCase {
        const char* path;
        int16 expected;
    };
    // A match takes a letter of either case, a colon and a backslash. "C:/x" fails on the slash
    // and "C:" on its missing third character.
    for (const DriveCase& c : {DriveCase{"C:\\x", 1}, DriveCase{"z:\\", 1}, DriveCase{"C:/x", 0},
                               DriveCase{"1:\\x", 0}, DriveCase{"C:", 0}, DriveCase{"", 0}}) {
        // The question mark must survive a mismatch: the separator is written only when the path
        // matches.
        char separator = '?';
        EXPECT_EQ(IsDriveLetterPath(c.path, &separator), c.expected) << c.path;
        EXPECT_EQ(separator, c.expected ? '\\' : '?') << c.path;
    }
    EXPECT_EQ(IsDriveLetterPath(nullptr, nullptr), 0);

    struct AssetCase {
        const char* path;
        uint8 flag;
        int16 expected;
    };
    // The extension is compared without regard to case and only at the end of the path, so
    // "/a.indd/b" gives 0. A flag of 1 turns the 0 of "/a/b.jpg" into 3.
    for (const AssetCase& c :
         {AssetCase{"/a/b.indd", 0, 1}, AssetCase{"/a/b.INDD", 0, 1}, AssetCase{"/a/b.Gp", 0, 1},
          AssetCase{"/a/b.inddx", 0, 0}, AssetCase{"/a/b.jpg", 0, 0}, AssetCase{"/a.indd/b", 0, 0},
          AssetCase{"/a/b.jpg", 1, 3}})
        EXPECT_EQ(ClassifyAssetFile(c.path, c.flag), c.expected) << c.path;
}

TEST(FolderFiles, OlderAndSameFile) {
    TempFolder temp;
    const std::string older = temp.Path() + "/older", newer = temp.Path() + "/newer";
    WriteWholeFile(older, "x");
    WriteWholeFile(newer, "x");
    // The second member is the modification time. Setting it by hand avoids relying on two writes
    // made moments apart having different times.
    const utimbuf before{1000, 1000000}, after{1000, 2000000};
    ::utime(older.c_str(), &before);
    ::utime(newer.c_str(), &after);
    EXPECT_TRUE(IsFileOlderThan(IDFile(older), IDFile(newer)));
    EXPECT_FALSE(IsFileOlderThan(IDFile(newer), IDFile(older)));
    // The comparison is strict, so equal times are not older, and a missing file on either side
    // also gives false.
    EXPECT_FALSE(IsFileOlderThan(IDFile(older), IDFile(older)));
    EXPECT_FALSE(IsFileOlderThan(IDFile(older), IDFile(temp.Path() + "/missing")));
    EXPECT_FALSE(IsFileOlderThan(IDFile(temp.Path() + "/missing"), IDFile(newer)));

    const PMString path = PMString::FromUTF8(older);
    // The two spellings differ as text but lead to one file. Paths that do not exist, as in the
    // next check, still match when their text is equal.
    EXPECT_TRUE(PathsReferToSameFile(path, PMString::FromUTF8(temp.Path() + "/./older")));
    EXPECT_TRUE(PathsReferToSameFile(PMString::FromUTF8("/no/such"), PMString::FromUTF8("/no/such")));
    EXPECT_FALSE(PathsReferToSameFile(path, PMString::FromUTF8(newer)));
}

TEST(FolderFiles, ReadTextFileToString) {
    TempFolder temp;
    // Seven bytes in Windows-1252: E9 reads as é and 80 as €, and the CR LF pair is kept as it is.
    WriteWholeFile(temp.Path() + "/text", std::string("caf\xe9\r\n\x80", 7));
    WriteWholeFile(temp.Path() + "/empty", "");
    // The old text shows that a read replaces the string; for an empty file, a missing file or a
    // folder it must end up empty.
    PMString text("stale");
    ReadTextFileToString(text, IDFile(temp.Path() + "/text"));
    EXPECT_EQ(text.GetUTF16(), u"café\r\n€");
    EXPECT_FALSE(text.IsTranslatable());
    ReadTextFileToString(text, IDFile(temp.Path() + "/empty"));
    EXPECT_TRUE(text.empty());
    text = PMString("stale");
    ReadTextFileToString(text, IDFile(temp.Path() + "/missing"));
    EXPECT_TRUE(text.empty());
    text = PMString("stale");
    ReadTextFileToString(text, IDFile(temp.Path()));
    EXPECT_TRUE(text.empty());
}

TEST_F(Folders, ErrorLogLinesEndInCRLF) {
    // Not const, because gErrorLogPath takes a pointer to its characters; the string must outlive
    // the calls that use it.
    std::string path = fRoaming.Path() + "/alerts.log";
    // Without a log path the call counts as a success and writes nothing.
    EXPECT_EQ(AppendToErrorLogFile("no log yet", 10), 0);
    EXPECT_FALSE(IDFile(path).Exists());

    gErrorLogPath = &path[0];
    struct Case {
        std::string text;
        std::string added;
    };
    // CR LF is added unless the text already ends in CR or LF. Breaks inside the text do not
    // count, so "a\r\nb" still gets its ending.
    const Case cases[] = {
        {"first", "first\r\n"}, {"second\n", "second\n"}, {"third\r", "third\r"},
        {"", "\r\n"},           {"a\r\nb", "a\r\nb\r\n"},
    };
    // The whole file is compared after each call, which also proves that lines are appended:
    // "first\r\n" is still there when "second\n" arrives.
    std::string expected;
    for (const Case& c : cases) {
        EXPECT_EQ(AppendToErrorLogFile(c.text.data(), static_cast<int32>(c.text.size())), 0);
        expected += c.added;
        EXPECT_EQ(ReadWholeFile(path), expected) << c.text;
    }

    std::string unreachable = fRoaming.Path() + "/no such folder/alerts.log";
    gErrorLogPath = &unreachable[0];
    // The missing parent folder is not created, so the file cannot be opened and the call gives
    // -1.
    EXPECT_EQ(AppendToErrorLogFile("x", 1), -1);

    // Opened but not written: a lost alert line is a failure too, not a success.
    std::string full = "/dev/full";
    // This Linux device can be opened, but writing to it fails as on a full disk.
    gErrorLogPath = &full[0];
    EXPECT_EQ(AppendToErrorLogFile("x", 1), -1);
}

TEST_F(Folders, TimeInMillisecondsAndHeapCopies) {
    StartHost();
    host::ClockControl::Fix(1767225600123);
    char buffer[kTimeMillisBufferSize];
    FormatCurrentTimeMillis(buffer);
    EXPECT_STREQ(buffer, "1767225600123");

    const unsigned char text[] = "\x05hello";
    char* copy = nullptr;
    EXPECT_EQ(PStringToHeapCString(text, &copy, noErr), noErr);
    EXPECT_STREQ(copy, "hello");
    // The copy belongs to the caller and came from the memory service, so it goes back through
    // TLWDisposePtr.
    TLWDisposePtr(copy);
    copy = nullptr;
    // An error passed in is handed back unchanged and no copy is made.
    EXPECT_EQ(PStringToHeapCString(text, &copy, 7), 7);
    EXPECT_EQ(copy, nullptr);
    host::MemoryServiceControl::FailAllAllocations(true);
    // A pointer that is not null shows that the failing call itself sets it to null.
    copy = reinterpret_cast<char*>(1);
    EXPECT_EQ(PStringToHeapCString(text, &copy, noErr), memFullErr);
    EXPECT_EQ(copy, nullptr);
    // Allocation failure stays switched on until it is turned off here, before the fixture's
    // teardown needs memory.
    host::MemoryServiceControl::FailAllAllocations(false);
}
} // namespace
