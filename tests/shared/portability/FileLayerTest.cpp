// The engine's file layer: file calls by UTF-8 path and reference number with chained status, the
// path helpers, heap C strings and the byte-buffer checks.
#include "HostFixture.h"

#include "FileStreamControl.h"
#include "FolderChooser.h"
#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"

#include <boost/filesystem.hpp>

#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {
// Gives each test a temporary folder of its own and one error variable, which the calls and the
// helpers below overwrite. A check on error must therefore follow directly after the call it
// belongs to. The host is not started for these tests.
class FileLayer : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return temp.Path() + "/" + name; }
    // Opens a file that must exist and returns its reference number, which the test has to close.
    // A failure is recorded but does not end the test.
    int16 Open(const std::string& name, int16 permission) {
        int16 refNum = 0;
        EXPECT_EQ(TLWOpenFile(PathOf(name).c_str(), permission, &refNum, &error, noErr), noErr) << name;
        return refNum;
    }
    int32 Position(int16 refNum) {
        // Starts at -1, so a call that writes nothing is not taken for position 0.
        int32 position = -1;
        EXPECT_EQ(TLWGetFPos(refNum, &position, &error, noErr), noErr);
        return position;
    }

    // Runs the exchange checks for one of the two methods. With renames set it also covers a
    // temporary file left behind by an earlier run.
    void CheckExchange(bool renames);

    TempFolder temp;
    // A start value that no check expects, so a call that leaves error alone is noticed.
    int16 error = -99;
};

TEST_F(FileLayer, CreateMakesAnEmptyFileOnlyWhenNoneExists) {
    EXPECT_EQ(TLWCreateFile(PathOf("new").c_str(), 0, 0, &error, noErr), noErr);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(TLWFileExists(PathOf("new").c_str()));
    EXPECT_EQ(ReadWholeFile(PathOf("new")), "");

    WriteWholeFile(PathOf("old"), "keep me");
    // Creating over an existing file fails and must not empty it.
    EXPECT_EQ(TLWCreateFile(PathOf("old").c_str(), 0, 0, &error, noErr), kTLWCreateErr);
    EXPECT_EQ(error, EEXIST);
    EXPECT_EQ(ReadWholeFile(PathOf("old")), "keep me");

    // A status other than noErr on entry skips the work and comes back unchanged, so calls can be
    // chained and checked once at the end.
    EXPECT_EQ(TLWCreateFile(PathOf("later").c_str(), 0, 0, &error, 17), 17);
    EXPECT_FALSE(TLWFileExists(PathOf("later").c_str()));
    // Missing parent folders are not made on the way.
    EXPECT_EQ(TLWCreateFile(PathOf("no/such/folder").c_str(), 0, 0, &error, noErr), kTLWCreateErr);
    EXPECT_EQ(error, ENOENT);
}

TEST_F(FileLayer, MissingArgumentsFailWithTheCallsCode) {
    // Starts at 5, so the -1 checked below must have been written by the failing open.
    int16 refNum = 5;
    EXPECT_EQ(TLWCreateFile(nullptr, 0, 0, &error, noErr), kTLWCreateErr);
    EXPECT_EQ(TLWOpenFile(nullptr, kTLWPermissionRead, &refNum, &error, noErr), kTLWOpenFailedErr);
    EXPECT_EQ(refNum, -1);
    WriteWholeFile(PathOf("a"), "a");
    // The file exists here, so it is the missing output that makes the open fail.
    EXPECT_EQ(TLWOpenFile(PathOf("a").c_str(), kTLWPermissionRead, nullptr, &error, noErr),
              kTLWOpenFailedErr);
    EXPECT_EQ(TLWExchangeFiles(nullptr, PathOf("a").c_str(), noErr), kTLWExchangeFilesErr);
    EXPECT_EQ(TLWExchangeFiles(PathOf("a").c_str(), nullptr, noErr), kTLWExchangeFilesErr);
    EXPECT_EQ(ReadWholeFile(PathOf("a")), "a");
    // Reference numbers 0 and below would reach the standard streams.
    int32 count = 1;
    char byte = 0;
    EXPECT_EQ(TLWReadFile(0, &byte, &count, &error, noErr), kTLWReadErr);
    EXPECT_EQ(error, EBADF);
    EXPECT_EQ(TLWWriteFile(-1, &byte, &count, &error, noErr), kTLWWriteErr);
    EXPECT_EQ(TLWReadFile(3, &byte, nullptr, &error, noErr), kTLWReadErr);
}

TEST_F(FileLayer, OpenPermissions) {
    WriteWholeFile(PathOf("f"), "abc");
    struct Case {
        int16 permission;
        bool canRead;
        bool canWrite;
    };
    // Permissions 0 and 3 give both directions, 2 only writing and 1 only reading. The unlisted 9
    // falls back to reading, so an unknown value never gives write access.
    for (const Case& c : {Case{0, true, true}, Case{3, true, true}, Case{2, false, true},
                          Case{1, true, false}, Case{9, true, false}}) {
        const int16 refNum = Open("f", c.permission);
        ASSERT_GT(refNum, 0);
        char byte = 0;
        int32 count = 1;
        EXPECT_EQ(TLWReadFile(refNum, &byte, &count, &error, noErr) == noErr, c.canRead) << c.permission;
        // The count is both input and output, so it is set again after the read has used it.
        count = 1;
        EXPECT_EQ(TLWWriteFile(refNum, "z", &count, &error, noErr) == noErr, c.canWrite) << c.permission;
        TLWCloseFile(refNum);
    }

    int16 refNum = 5;
    // Read and write permission does not create a missing file.
    EXPECT_EQ(TLWOpenFile(PathOf("missing").c_str(), 3, &refNum, &error, noErr), kTLWOpenFailedErr);
    EXPECT_EQ(refNum, -1);
    EXPECT_EQ(error, ENOENT);
    EXPECT_FALSE(TLWFileExists(PathOf("missing").c_str()));
}

TEST_F(FileLayer, ReadingPastTheEndIsNoFailure) {
    WriteWholeFile(PathOf("f"), std::string(40, 'x'));
    const int16 refNum = Open("f", kTLWPermissionRead);
    char buffer[100];
    int32 count = 100;
    // The result stays noErr when fewer bytes are left than were asked for. The short read shows
    // in the count, 40 instead of 100, and in error.
    EXPECT_EQ(TLWReadFile(refNum, buffer, &count, &error, noErr), noErr);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(error, kTLWEndOfFile);

    TLWSetFPos(refNum, kTLWFromStart, 0, &error, noErr);
    // Asking for exactly the 40 bytes that are there does not touch the end, so error is 0 this
    // time.
    count = 40;
    EXPECT_EQ(TLWReadFile(refNum, buffer, &count, &error, noErr), noErr);
    EXPECT_EQ(count, 40);
    EXPECT_EQ(error, 0);
    TLWCloseFile(refNum);
}

TEST_F(FileLayer, LargeReadsAndWritesRoundTrip) {
    std::vector<char> data(200000);
    // The second term shifts the pattern every 251 bytes, so it does not repeat every 256: byte 0
    // is 0 but byte 256 is 1. A piece written or read at the wrong place would then show.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);
    TLWCreateFile(PathOf("big").c_str(), 0, 0, &error, noErr);
    int16 refNum = Open("big", kTLWPermissionReadWrite);
    int32 count = static_cast<int32>(data.size());
    EXPECT_EQ(TLWWriteFile(refNum, data.data(), &count, &error, noErr), noErr);
    EXPECT_EQ(count, 200000);
    int32 length = 0;
    EXPECT_EQ(TLWGetEOF(refNum, &length, &error, noErr), noErr);
    EXPECT_EQ(length, 200000);

    // Writing left the position at the end, so it must go back before the read.
    TLWSetFPos(refNum, kTLWFromStart, 0, &error, noErr);
    // Ten bytes more than the file holds, so the count shows that the read stopped at the end of
    // the file and not at the end of the buffer.
    std::vector<char> back(data.size() + 10);
    count = static_cast<int32>(back.size());
    EXPECT_EQ(TLWReadFile(refNum, back.data(), &count, &error, noErr), noErr);
    EXPECT_EQ(count, 200000);
    EXPECT_EQ(std::memcmp(back.data(), data.data(), data.size()), 0);
    TLWCloseFile(refNum);
}

// Each write of a packet socket arrives as one packet, so the pieces can be seen.
TEST_F(FileLayer, WritesGoInPiecesBelow64K) {
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, sockets), 0);
    std::vector<ssize_t> pieces;
    // The reader runs in its own thread because the socket may not take 200000 bytes at once, and
    // the write would then wait for someone to empty it.
    std::thread reader([&] {
        // Larger than the pieces expected below, since a packet that does not fit the buffer is
        // cut by the receive call.
        std::vector<char> packet(100000);
        ssize_t total = 0;
        while (total < 200000) {
            const ssize_t got = ::recv(sockets[1], packet.data(), packet.size(), 0);
            // Leaves the loop when the socket fails or closes, and the comparison of the pieces
            // then reports what is lacking.
            if (got <= 0)
                break;
            pieces.push_back(got);
            total += got;
        }
    });
    const std::vector<char> data(200000, 'p');
    int32 count = static_cast<int32>(data.size());
    // A reference number is the file descriptor itself, so a socket can take the place of a file
    // as long as its number fits 16 bits.
    EXPECT_EQ(TLWWriteFile(static_cast<int16>(sockets[0]), data.data(), &count, &error, noErr), noErr);
    reader.join();
    ::close(sockets[0]);
    ::close(sockets[1]);
    EXPECT_EQ(count, 200000);
    // Three pieces of 65534 make 196602 bytes, and the remaining 3398 go in a last one. The count
    // above still reports the sum.
    EXPECT_EQ(pieces, (std::vector<ssize_t>{65534, 65534, 65534, 3398}));
}

TEST_F(FileLayer, LengthAndPosition) {
    WriteWholeFile(PathOf("f"), "0123456789");
    const int16 refNum = Open("f", kTLWPermissionReadWrite);
    // The position is moved off the start first, so the check after TLWGetEOF can show that asking
    // for the length does not move it.
    TLWSetFPos(refNum, kTLWFromStart, 3, &error, noErr);
    int32 length = 0;
    EXPECT_EQ(TLWGetEOF(refNum, &length, &error, noErr), noErr);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(Position(refNum), 3);

    EXPECT_EQ(TLWSetEOF(refNum, 4, &error, noErr), noErr);
    EXPECT_EQ(ReadWholeFile(PathOf("f")), "0123");
    // Growing from 4 to 6 bytes fills the gap with NULs.
    EXPECT_EQ(TLWSetEOF(refNum, 6, &error, noErr), noErr);
    EXPECT_EQ(ReadWholeFile(PathOf("f")), std::string("0123\0\0", 6));
    EXPECT_EQ(TLWSetEOF(refNum, -1, &error, noErr), kTLWSetEOFErr);
    EXPECT_EQ(error, EINVAL);
    // Reference number 0 and a missing output pass with noErr in these two calls, unlike in
    // TLWReadFile, where number 0 or a missing count is a failure.
    EXPECT_EQ(TLWSetEOF(0, 1, &error, noErr), noErr);
    EXPECT_EQ(TLWGetEOF(refNum, nullptr, &error, noErr), noErr);
    TLWCloseFile(refNum);
}

TEST_F(FileLayer, PositioningModes) {
    WriteWholeFile(PathOf("f"), "0123456789");
    const int16 refNum = Open("f", kTLWPermissionRead);
    struct Case {
        int16 mode;
        int32 offset;
        OSErr result;
        int32 position;
    };
    // Each case starts at position 3 of 10 bytes. Modes 0 and 1 count from the start, mode 2 from
    // the end (10 - 1 = 9) and mode 3 from the current position (3 + 2 = 5, 3 - 3 = 0). An unknown
    // mode or a target before the start fails and leaves the position at 3.
    const Case cases[] = {
        {0, 2, noErr, 2},  {1, 2, noErr, 2},          {2, -1, noErr, 9},          {3, 2, noErr, 5},
        {3, -3, noErr, 0}, {4, 1, kTLWSetFPosErr, 3}, {-1, 1, kTLWSetFPosErr, 3}, {1, -1, kTLWSetFPosErr, 3},
    };
    for (const Case& c : cases) {
        // The case before has moved the position, so it is put back to 3.
        TLWSetFPos(refNum, kTLWFromStart, 3, &error, noErr);
        EXPECT_EQ(TLWSetFPos(refNum, c.mode, c.offset, &error, noErr), c.result) << c.mode << " " << c.offset;
        EXPECT_EQ(Position(refNum), c.position) << c.mode << " " << c.offset;
    }
    TLWCloseFile(refNum);
}

TEST_F(FileLayer, ANonZeroStatusStopsEveryChainedCall) {
    WriteWholeFile(PathOf("f"), "0123456789");
    WriteWholeFile(PathOf("g"), "g");
    const int16 refNum = Open("f", kTLWPermissionReadWrite);
    const std::string f = PathOf("f"), g = PathOf("g");
    char buffer[4] = {};
    int32 value = 4;
    int16 opened = 0;
    // Each entry passes its argument on as the incoming status, with parameters that would have a
    // visible effect if the call did its work.
    const std::vector<std::function<OSErr(OSErr)>> calls = {
        [&](OSErr s) { return TLWCreateFile(PathOf("h").c_str(), 0, 0, &error, s); },
        [&](OSErr s) { return TLWOpenFile(f.c_str(), 1, &opened, &error, s); },
        [&](OSErr s) { return TLWReadFile(refNum, buffer, &value, &error, s); },
        [&](OSErr s) { return TLWWriteFile(refNum, "zz", &value, &error, s); },
        [&](OSErr s) { return TLWGetEOF(refNum, &value, &error, s); },
        [&](OSErr s) { return TLWSetEOF(refNum, 1, &error, s); },
        [&](OSErr s) { return TLWGetFPos(refNum, &value, &error, s); },
        [&](OSErr s) { return TLWSetFPos(refNum, 2, 0, &error, s); },
        [&](OSErr s) { return TLWExchangeFiles(f.c_str(), g.c_str(), s); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        // The value is the byte count for reading and writing and the output of the two queries.
        // Set to 4 each time, it would change to 10 or 0 if a query ran.
        value = 4;
        error = 55; // the first failure's error number, which the chain carries along
        // The earlier failure must come back as it was, and not be replaced by the call's own
        // code.
        EXPECT_EQ(calls[i](-42), -42) << "call " << i;
        EXPECT_EQ(value, 4) << "call " << i;
        EXPECT_EQ(error, 55) << "call " << i;
    }
    // Flushing has nothing to do and says so, whatever the status.
    EXPECT_EQ(TLWFlushFile(refNum, 0, &error, -42), -42);
    EXPECT_EQ(error, 0);
    // An open that ran would have stored a number here.
    EXPECT_EQ(opened, 0);
    // The helper passes noErr, so this query does run. It shows that neither the read, the write
    // nor the move to the end happened.
    EXPECT_EQ(Position(refNum), 0);
    TLWCloseFile(refNum);
    EXPECT_EQ(ReadWholeFile(f), "0123456789");
    EXPECT_EQ(ReadWholeFile(g), "g");
    EXPECT_FALSE(TLWFileExists(PathOf("h").c_str()));
}

TEST_F(FileLayer, DeleteRunsWhateverTheStatus) {
    // A file that is already gone counts as deleted: the result is noErr, and only error tells the
    // difference.
    EXPECT_EQ(TLWDeleteFile(PathOf("missing").c_str(), &error, noErr), noErr);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(TLWDeleteFile(PathOf("missing").c_str(), &error, 12), 12);
    EXPECT_EQ(error, ENOENT);

    WriteWholeFile(PathOf("f"), "x");
    // Unlike the other chained calls, deleting goes ahead after an earlier failure, so temporary
    // files can be cleaned up. It still returns the earlier status.
    EXPECT_EQ(TLWDeleteFile(PathOf("f").c_str(), &error, 12), 12);
    EXPECT_FALSE(TLWFileExists(PathOf("f").c_str()));
    WriteWholeFile(PathOf("f"), "x");
    EXPECT_EQ(TLWDeleteFile(PathOf("f").c_str(), &error, noErr), noErr);
    EXPECT_EQ(error, 0);
    EXPECT_FALSE(TLWFileExists(PathOf("f").c_str()));

    temp.Make("folder");
    // A folder is refused and stays. With no earlier failure the result is the call's own code;
    // with status 12 on entry the 12 comes back instead.
    EXPECT_EQ(TLWDeleteFile(PathOf("folder").c_str(), &error, noErr), kTLWDeleteErr);
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(TLWDeleteFile(PathOf("folder").c_str(), &error, 12), 12);
    EXPECT_TRUE(IDFile(PathOf("folder")).IsDirectory());
}

// In one step where the file system can, by three renames where it cannot.
TEST_F(FileLayer, ExchangeSwapsContentsOrLeavesBothAlone) {
    for (const bool renames : {false, true}) {
        SCOPED_TRACE(renames ? "by renames" : "in one step");
        host::FileStreamControl::UseRenamesForExchange(renames);
        // The second pass builds the same folder again and must not find the files of the first.
        boost::filesystem::remove_all(PathOf("other"));
        CheckExchange(renames);
    }
    // The switch is shared state and outlives this test, so it goes back to the one-step method.
    host::FileStreamControl::UseRenamesForExchange(false);
}

// Starts with a and b in different folders and swaps them. A missing file on either side must then
// leave the other untouched and create nothing. Only the pass with renames goes on to the
// left-over temporary file.
void FileLayer::CheckExchange(bool renames) {
    WriteWholeFile(PathOf("a"), "contents of a");
    WriteWholeFile(temp.Make("other") + "/b", "contents of b");
    const std::string a = PathOf("a"), b = PathOf("other/b");
    EXPECT_EQ(TLWExchangeFiles(a.c_str(), b.c_str(), noErr), noErr);
    EXPECT_EQ(ReadWholeFile(a), "contents of b");
    EXPECT_EQ(ReadWholeFile(b), "contents of a");
    // The temporary name must be gone from the folder of a, whichever method was used.
    EXPECT_FALSE(IDFile(PathOf("ZK319604.TMP")).Exists());

    const std::string missing = PathOf("missing");
    EXPECT_EQ(TLWExchangeFiles(a.c_str(), missing.c_str(), noErr), kTLWExchangeFilesErr);
    // The first exchange succeeded, so a holds the contents of b from here on.
    EXPECT_EQ(ReadWholeFile(a), "contents of b");
    EXPECT_FALSE(IDFile(missing).Exists());
    EXPECT_EQ(TLWExchangeFiles(missing.c_str(), a.c_str(), noErr), kTLWExchangeFilesErr);
    EXPECT_EQ(ReadWholeFile(a), "contents of b");
    EXPECT_FALSE(IDFile(PathOf("ZK319604.TMP")).Exists());

    if (!renames)
        return;
    // A left-over temporary file is replaced, not swapped in.
    WriteWholeFile(PathOf("ZK319604.TMP"), "stale");
    // This second swap brings the contents back to where they began. Had the stale file taken
    // part, one of the two would now read stale.
    EXPECT_EQ(TLWExchangeFiles(a.c_str(), b.c_str(), noErr), noErr);
    EXPECT_EQ(ReadWholeFile(a), "contents of a");
    EXPECT_EQ(ReadWholeFile(b), "contents of b");
    EXPECT_FALSE(IDFile(PathOf("ZK319604.TMP")).Exists());
}

TEST_F(FileLayer, QueriesByPath) {
    WriteWholeFile(PathOf("f"), std::string(40, 'x'));
    // The structure holds the access time first and the modification time second. The two differ,
    // so the date check shows which of them is returned.
    const utimbuf times{1000000000, 1500000000};
    ASSERT_EQ(::utime(PathOf("f").c_str(), &times), 0);
    temp.Make("folder");

    EXPECT_TRUE(TLWFileExists(PathOf("f").c_str()));
    EXPECT_FALSE(TLWFileExists(PathOf("folder").c_str()));
    EXPECT_FALSE(TLWFileExists(PathOf("missing").c_str()));
    EXPECT_FALSE(TLWFileExists(nullptr));

    EXPECT_EQ(TLWGetFileSize(PathOf("f").c_str(), &error), 40);
    EXPECT_EQ(error, 0);
    // A missing file has size 0 just like an empty one, so the caller must look at error to tell
    // them apart.
    EXPECT_EQ(TLWGetFileSize(PathOf("missing").c_str(), &error), 0);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(TLWGetFileSize(nullptr, &error), 0);

    uint32 date = 0;
    EXPECT_EQ(TLWGetModificationDate(PathOf("f").c_str(), &date), 0);
    EXPECT_EQ(date, 1500000000u);
    // A folder, a missing file and an empty path all give -1 and leave the caller's date as it
    // was.
    for (const std::string& path : {PathOf("folder"), PathOf("missing"), std::string()}) {
        date = 3;
        EXPECT_EQ(TLWGetModificationDate(path.c_str(), &date), -1) << path;
        EXPECT_EQ(date, 3u);
    }
    EXPECT_EQ(TLWGetModificationDate(nullptr, &date), -1);
}

TEST_F(FileLayer, AFileIsReadWholeOnlyUpToTheLimit) {
    WriteWholeFile(PathOf("ten"), "0123456789");
    WriteWholeFile(PathOf("empty"), "");
    // Sparse: only the size may be looked at before refusing it.
    WriteWholeFile(PathOf("huge"), "");
    // Gives the file a size of 2 to the power of 40 without storing its contents. The cast comes
    // before the shift because a 32-bit value could not hold the result.
    ASSERT_EQ(::truncate(PathOf("huge").c_str(), off_t(1) << 40), 0);
    temp.Make("folder");
    struct Case {
        const char* name;
        uint64 limit;
        bool read;
        const char* bytes;
    };
    // The limit is inclusive: ten bytes pass with 10 and are refused with 9. The file is never cut
    // to fit. An empty file is read successfully and gives no bytes, so only the return value sets
    // it apart from a refusal.
    const Case cases[] = {
        {"ten", 10, true, "0123456789"},
        {"ten", 9, false, ""},
        {"empty", 0, true, ""},
        {"huge", uint64(1) << 30, false, ""},
        {"missing", 100, false, ""},
        {"folder", 100, false, ""},
        {"", 100, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " up to " + std::to_string(c.limit));
        // The old contents must go even when the read fails, so a caller cannot take them for the
        // file's.
        std::string bytes = "left over";
        // PathOf would turn an empty name into the temporary folder, so the empty path is passed
        // on directly.
        const std::string path = *c.name ? PathOf(c.name) : std::string();
        EXPECT_EQ(TLWReadFileUpTo(path.c_str(), c.limit, &bytes), c.read);
        EXPECT_EQ(bytes, c.bytes);
    }
    std::string bytes = "left over";
    EXPECT_FALSE(TLWReadFileUpTo(nullptr, 100, &bytes));
    EXPECT_EQ(bytes, "");
}

TEST_F(FileLayer, NonAsciiPathsWork) {
    // The name mixes accented letters, Japanese and a character beyond 16 bits, which needs two
    // units in UTF-16. A conversion that handles only part of Unicode would fail here.
    const std::string path = temp.Make("Dossier été") + "/Résumé ファイル 𝄞.txt";
    EXPECT_EQ(TLWCreateFile(path.c_str(), 0, 0, &error, noErr), noErr);
    int16 refNum = 0;
    EXPECT_EQ(TLWOpenFile(path.c_str(), kTLWPermissionWrite, &refNum, &error, noErr), noErr);
    int32 count = 5;
    EXPECT_EQ(TLWWriteFile(refNum, "hello", &count, &error, noErr), noErr);
    TLWCloseFile(refNum);
    EXPECT_EQ(ReadWholeFile(path), "hello");
    EXPECT_TRUE(TLWFileExists(path.c_str()));
    EXPECT_EQ(TLWGetFileSize(path.c_str(), &error), 5);
    uint32 date = 0;
    EXPECT_EQ(TLWGetModificationDate(path.c_str(), &date), 0);
    char parent[256];
    TLWGetParentFolder(path.c_str(), parent, sizeof(parent));
    // The parent keeps its last separator, so a file name can be put directly behind it.
    EXPECT_EQ(std::string(parent), temp.Path() + "/Dossier été/");
    EXPECT_EQ(TLWDeleteFile(path.c_str(), &error, noErr), noErr);
    EXPECT_FALSE(IDFile(path).Exists());
}

TEST_F(FileLayer, InvalidUTF8PathsFailWithTheCallsCode) {
    WriteWholeFile(PathOf("good"), "good");
    // The bytes FF and FE never occur in UTF-8, so the path cannot be converted.
    const std::string bad = PathOf("bad\xff\xfe name");
    const std::string good = PathOf("good");
    int16 refNum = 9;
    char buffer[64] = "untouched";
    uint32 date = 5;
    // A failed conversion must come out as the call's own code and EILSEQ, not as an exception.
    EXPECT_NO_THROW({
        EXPECT_EQ(TLWCreateFile(bad.c_str(), 0, 0, &error, noErr), kTLWCreateErr);
        EXPECT_EQ(error, EILSEQ);
        EXPECT_EQ(TLWOpenFile(bad.c_str(), 3, &refNum, &error, noErr), kTLWOpenFailedErr);
        EXPECT_EQ(error, EILSEQ);
        EXPECT_EQ(refNum, -1);
        EXPECT_EQ(TLWDeleteFile(bad.c_str(), &error, noErr), kTLWDeleteErr);
        EXPECT_EQ(error, EILSEQ);
        EXPECT_EQ(TLWExchangeFiles(good.c_str(), bad.c_str(), noErr), kTLWExchangeFilesErr);
        EXPECT_EQ(TLWExchangeFiles(bad.c_str(), good.c_str(), noErr), kTLWExchangeFilesErr);
        EXPECT_FALSE(TLWFileExists(bad.c_str()));
        EXPECT_EQ(TLWGetFileSize(bad.c_str(), &error), 0);
        EXPECT_EQ(error, EILSEQ);
        EXPECT_EQ(TLWGetModificationDate(bad.c_str(), &date), -1);
        TLWGetParentFolder(bad.c_str(), buffer, sizeof(buffer));
    });
    // The calls differ in what they leave behind: the parent folder is emptied and the reference
    // number is -1, while the date keeps its old value.
    EXPECT_EQ(std::string(buffer), "");
    EXPECT_EQ(date, 5u);
    // Both failed exchanges named this file, once on each side.
    EXPECT_EQ(ReadWholeFile(good), "good");
    EXPECT_FALSE(IDFile(bad).Exists());
}

struct TextCase {
    const char* path;
    const char* expected;
};

TEST(FilePaths, ExtensionComesFromTheLastComponent) {
    // A dot that begins the last component starts no extension, so .profile has none and
    // .config.bak has .bak. Dots in folder names do not count either, and a dot at the very end is
    // an extension of its own.
    const TextCase cases[] = {
        {"/docs/report.final.txt", ".txt"},
        {"C:\\docs\\report.final.txt", ".txt"},
        {"README", ""},
        {".profile", ""},
        {"/home/.profile", ""},
        {"/home/.config.bak", ".bak"},
        {"/my.folder/README", ""},
        {"/a/b.tar.gz", ".gz"},
        {"/a/trailing.", "."},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        char extension[32] = "untouched";
        TLWGetFileExtension(c.path, extension, sizeof(extension));
        EXPECT_STREQ(extension, c.expected) << c.path;
    }
    char extension[4] = "x";
    TLWGetFileExtension(nullptr, extension, sizeof(extension));
    EXPECT_STREQ(extension, "");
    // Four bytes hold three characters and the closing NUL, so .longer is cut to .lo.
    TLWGetFileExtension("/a/b.longer", extension, sizeof(extension));
    EXPECT_STREQ(extension, ".lo");
    // A missing buffer must not be written to, whatever size is given.
    TLWGetFileExtension("/a/b.c", nullptr, 8);
}

TEST(FilePaths, ParentFolderAndSeparator) {
    EXPECT_EQ(TLWGetDirectorySeparator(), '/');
    EXPECT_STREQ(TLWGetDirectorySeparatorString(), "/");
    // A separator at the end of the path is passed over first, so /a/b/ gives /a/ and not itself.
    // A bare name has no parent and gives empty text.
    const TextCase cases[] = {{"/a/b/c.txt", "/a/b/"}, {"/c.txt", "/"}, {"c.txt", ""}, {"/a/b/", "/a/"}};
    for (const TextCase& c : cases) {
        char parent[32] = "untouched";
        TLWGetParentFolder(c.path, parent, sizeof(parent));
        EXPECT_STREQ(parent, c.expected) << c.path;
    }
    char small[4];
    TLWGetParentFolder("/abc/def/g", small, sizeof(small));
    // The parent /abc/def/ is cut to the three characters that fit before the NUL.
    EXPECT_STREQ(small, "/ab");
}

TEST(FilePaths, ToPosixPath) {
    struct Case {
        const char* path;
        uint8 flag;
        int16 result;
        const char* expected;
    };
    // Flag 0 puts /Volumes/ before the disk name, while flag 1 drops the disk name and starts at
    // the root. A path that already begins with a slash stays as it is under both flags, and an
    // empty path fails.
    const Case cases[] = {
        {"Disk/Folder/File", 0, 0, "/Volumes/Disk/Folder/File"},
        {"Disk/Folder/File", 1, 0, "/Folder/File"},
        {"/usr/x", 0, 0, "/usr/x"},
        {"/usr/x", 1, 0, "/usr/x"},
        {"Disk", 1, 0, "/"},
        {"", 0, -1, ""},
    };
    for (const Case& c : cases) {
        char posix[64] = "";
        EXPECT_EQ(TLWToPosixPath(posix, c.path, c.flag, sizeof(posix)), c.result) << c.path;
        EXPECT_STREQ(posix, c.expected) << c.path;
    }
    char posix[12] = "untouched";
    EXPECT_EQ(TLWToPosixPath(posix, nullptr, 0, sizeof(posix)), -1);
    EXPECT_EQ(TLWToPosixPath(nullptr, "a", 0, 10), -1);
    // A path cut to fit would name some other file.
    EXPECT_EQ(TLWToPosixPath(posix, "Disk/File", 0, sizeof(posix)), -1);
    EXPECT_STREQ(posix, "");
}

TEST(ByteChecks, ValueInRange) {
    struct Case {
        int32 value, minimum, maximum;
        bool expected;
    };
    // Both ends belong to the range, but a limit of 0 means no limit on that side. So -5 passes
    // 0..10, 40 passes 20..0 and 7 passes 0..0.
    for (const Case& c :
         {Case{25, 20, 31, true}, Case{19, 20, 31, false}, Case{40, 20, 0, true}, Case{32, 20, 31, false},
          Case{-5, 0, 10, true}, Case{11, 0, 10, false}, Case{20, 20, 20, true}, Case{7, 0, 0, true}})
        EXPECT_EQ(TLWValueInRange(c.value, c.minimum, c.maximum) != kFalse, c.expected)
            << c.value << " in " << c.minimum << ".." << c.maximum;
}

TEST(ByteChecks, CharacterClasses) {
    struct Case {
        std::string bytes;
        int32 flags;
        const char* allowed;
        bool expected;
    };
    // The classes are joined by OR, and the allowed text adds single characters to them. A NUL
    // among the bytes must fail although the allowed text itself ends in one. That literal is
    // split because a 2 directly after the backslash and zero would become part of the escape.
    // Empty input passes, since no byte breaks the rule.
    const Case cases[] = {
        {"0123", kTLWDigitClass, nullptr, true},
        {"012A", kTLWDigitClass, nullptr, false},
        {"012A", kTLWDigitClass | kTLWUpperCaseClass, nullptr, true},
        {"01a", kTLWDigitClass | kTLWUpperCaseClass, nullptr, false},
        {"01-", kTLWDigitClass, "-+", true},
        {"a b~", kTLWPrintableClass, nullptr, true},
        {"a\tb", kTLWPrintableClass, nullptr, false},
        {"\xe9\xff", kTLWHighBitClass, nullptr, true},
        {"\xe9", kTLWPrintableClass, nullptr, false},
        {std::string("1\0"
                     "2",
                     3),
         kTLWDigitClass, "-", false},
        {"", kTLWDigitClass, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TLWCheckCharClasses(c.bytes.data(), static_cast<int32>(c.bytes.size()), c.flags,
                                      c.allowed) != kFalse,
                  c.expected)
            << c.bytes;
}

using HeapStrings = HostFixture;

TEST_F(HeapStrings, AppendToPathAddsOneSeparator) {
    // The strings are blocks of the host's memory service, so the host is started before the first
    // one is made.
    StartHost();
    struct Case {
        const char* held;
        const char* name;
        const char* expected;
    };
    // A separator is added only when the held text is not empty and does not end in one. A missing
    // name still closes the folder with a separator.
    const Case cases[] = {
        {"/dir", "f.txt", "/dir/f.txt"}, {"/dir/", "f.txt", "/dir/f.txt"}, {"", "f.txt", "f.txt"},
        {nullptr, "f.txt", "f.txt"},     {"/dir", nullptr, "/dir/"},       {"/dir/", nullptr, "/dir/"},
    };
    for (const Case& c : cases) {
        char* held = nullptr;
        // A case without held text leaves the pointer null, so the append has to make the first
        // block itself.
        if (c.held) {
            ASSERT_EQ(TLWAssignCString(&held, c.held), 0);
        }
        EXPECT_EQ(TLWAppendToPath(&held, c.name), 0);
        EXPECT_STREQ(held, c.expected);
        TLWFreeCString(&held);
    }
    EXPECT_EQ(TLWAppendToPath(nullptr, "x"), -1);
}

TEST_F(HeapStrings, AssignParentAndFree) {
    StartHost();
    char* held = nullptr;
    EXPECT_EQ(TLWAssignCString(&held, "/a/b/c.txt"), 0);
    // The held text itself may be the source.
    EXPECT_EQ(TLWAssignParentFolder(&held, held), 0);
    EXPECT_STREQ(held, "/a/b/");
    EXPECT_EQ(TLWAssignCString(&held, held), 0);
    EXPECT_STREQ(held, "/a/b/");
    // A name without a folder, like a missing source, leaves an empty string and not a null
    // pointer.
    EXPECT_EQ(TLWAssignParentFolder(&held, "name"), 0);
    EXPECT_STREQ(held, "");
    EXPECT_EQ(TLWAssignParentFolder(&held, nullptr), 0);
    EXPECT_STREQ(held, "");
    EXPECT_EQ(TLWAssignCString(&held, nullptr), 0);
    EXPECT_STREQ(held, "");
    EXPECT_EQ(TLWFreeCString(&held), 0);
    // The pointer is cleared along with the block, so it cannot be used or freed again by mistake.
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(TLWFreeCString(nullptr), -1);
    EXPECT_EQ(TLWAssignCString(nullptr, "x"), -1);
    EXPECT_EQ(TLWAssignParentFolder(nullptr, "/x/y"), -1);
    // No block is left, so each assignment must have released the text that it replaced.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(HeapStrings, WithoutMemoryNothingIsLost) {
    StartHost();
    char* held = nullptr;
    ASSERT_EQ(TLWAssignCString(&held, "/dir"), 0);
    host::MemoryServiceControl::FailAllAllocations(true);
    // An append that gets no memory keeps the old text and its block.
    EXPECT_EQ(TLWAppendToPath(&held, "f"), -1);
    EXPECT_STREQ(held, "/dir");
    // An assignment that gets no memory gives up the old text as well: the pointer is null
    // afterwards. A caller that still needs the text must keep its own copy.
    EXPECT_EQ(TLWAssignCString(&held, "other"), -1);
    EXPECT_EQ(held, nullptr);
    // The switch is shared state and must be off again before anything else allocates.
    host::MemoryServiceControl::FailAllAllocations(false);
    // Nothing was freed by hand in this test, so the failed assignment must have released the
    // block itself.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);
}

TEST_F(HeapStrings, TrimBlanks) {
    StartHost();
    struct Case {
        std::string text;
        std::string expected;
        bool newBlock;
    };
    // Only spaces count as blanks, so a tab stays and ends the trimming. Text of nothing but
    // spaces is left as it is, and so is text with nothing to trim.
    const Case cases[] = {
        {"  ab ", "ab", true},  {"ab", "ab", false},   {"   ", "   ", false},
        {"a b  ", "a b", true}, {" \tx", "\tx", true},
    };
    for (const Case& c : cases) {
        // The block is exactly as long as the text and has no closing NUL, so the length has to
        // travel with the pointer.
        Ptr block = TLWAllocPtr(static_cast<uint32>(c.text.size()));
        ASSERT_NE(block, nullptr);
        std::memcpy(block, c.text.data(), c.text.size());
        Ptr held = block;
        int32 length = static_cast<int32>(c.text.size());
        TLWTrimBlanks(&held, &length);
        EXPECT_EQ(std::string(held, length), c.expected) << '"' << c.text << '"';
        // A changed text moves to a new block, so a caller must not go on using a pointer it took
        // before the call.
        EXPECT_EQ(held != block, c.newBlock) << '"' << c.text << '"';
        // Only the current pointer is disposed of. The count of live blocks below shows that a
        // replaced block was already released by the trimming.
        TLWDisposePtr(held);
    }
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);

    Ptr block = TLWAllocPtr(4);
    std::memcpy(block, " ab ", 4);
    Ptr held = block;
    int32 length = 4;
    host::MemoryServiceControl::FailAllAllocations(true);
    // Without memory for the new block the text keeps its blanks, and pointer and length still
    // belong together.
    TLWTrimBlanks(&held, &length);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(held, block);
    EXPECT_EQ(length, 4);
    TLWDisposePtr(held);
}

using ChooseFolder = HostFixture;

TEST_F(ChooseFolder, WritesTheChosenPathCutToTheBuffer) {
    const std::string folder = fRoaming.Make("Chosen été");
    // The three choices answer the three calls below in this order. The first also names the title
    // that the chooser must receive, and the empty one stands for a cancelled choice.
    host::ExpectFolderChoice(folder, "Where are the data?");
    host::ExpectFolderChoice(folder);
    host::ExpectFolderChoice("");
    // The title carries its length in the first byte: hexadecimal 13 is 19, the number of
    // characters that follow.
    const unsigned char title[] = "\x13Where are the data?";
    char path[512] = "";
    EXPECT_TRUE(TLWChooseFolder(title, path, sizeof(path)));
    EXPECT_EQ(std::string(path), folder);
    char small[6] = "";
    EXPECT_TRUE(TLWChooseFolder(title, small, sizeof(small)));
    // Six bytes hold five characters and the NUL. The call still returns true, so a caller cannot
    // tell from the result that the path was cut.
    EXPECT_EQ(std::string(small), folder.substr(0, 5));
    std::strcpy(path, "untouched");
    // Cancelling returns false and leaves the caller's earlier path in place.
    EXPECT_FALSE(TLWChooseFolder(title, path, sizeof(path)));
    EXPECT_STREQ(path, "untouched");
}
} // namespace
