// Streams: big-endian transfers that one routine both writes and reads, damaged data read without
// crashing, and file streams that put a file in place only when it was written whole.
#include "EndedProcess.h"
#include "FileStreamControl.h"
#include "InterfacePtr.h"
#include "InterruptedSaves.h"
#include "PMString.h"
#include "StreamUtil.h"
#include "TempFolder.h"
#include "WideString.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The numbers and flags start at zero or false and the test writes other values, so a field that a
// read left untouched would fail its comparison.
struct Values {
    uchar byte = 0;
    int8 small = 0;
    int16 signed16 = 0;
    uint16 unsigned16 = 0;
    int32 signed32 = 0;
    uint32 unsigned32 = 0;
    int64 signed64 = 0;
    uint64 unsigned64 = 0;
    bool16 flag16 = kFalse;
    bool flag = false;
    PMReal real = 0;
    std::string utf8;
    PMString text;
    WideString utf16;
    UID reference;

    // The stream decides the direction; fields go by reference, so the same calls send them or
    // overwrite them. No field carries a tag, so the order of these calls is the format, and
    // moving one shifts the bytes after it.
    void ReadWrite(IPMStream* stream) {
        stream->XferByte(byte);
        stream->XferInt8(small);
        stream->XferInt16(signed16);
        stream->XferInt16(unsigned16);
        stream->XferInt32(signed32);
        stream->XferInt32(unsigned32);
        stream->XferInt64(signed64);
        stream->XferInt64(unsigned64);
        stream->XferBool(flag16);
        stream->XferBool(flag);
        stream->XferReal(real);
        // Strings go as a four-byte count and then their contents. The std::string counts bytes,
        // so "é" gives 2; the wide string counts 16-bit units, so "A😀" gives 3 and then six bytes.
        stream->XferString(utf8);
        stream->XferString(text);
        stream->XferString(utf16);
        stream->XferReference(reference);
    }
};

// Takes int so that hex literals, characters and uchar values can stand in one list without a
// narrowing error. Each is then converted to uint8, so entries must lie in 0 to 255 to keep their
// value.
std::vector<uint8> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8>(values.begin(), values.end());
}

// Compares the exact bytes as well as the round trip, because a writer and a reader that shared a
// wrong byte order would still agree with each other.
TEST(Streams, OneRoutineWritesBigEndianAndReadsItBack) {
    Values written;
    written.byte = 0xAB;
    written.small = -2;
    written.signed16 = -2;
    written.unsigned16 = 0xFEDC;
    written.signed32 = -19088744; // 0xFEDCBA98
    written.unsigned32 = 0x01020304;
    written.signed64 = -2;
    written.unsigned64 = 0x0102030405060708ull;
    written.flag16 = kTrue;
    written.flag = true;
    written.real = 1.5;
    written.utf8 = "é";
    written.text = PMString::FromUTF8("Ab");
    written.utf16 = WideString::FromUTF8("A😀");
    written.reference = UID(7);

    std::vector<uint8> bytes;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        ASSERT_TRUE(out);
        EXPECT_TRUE(out->IsWriting());
        written.ReadWrite(out.get());
        EXPECT_TRUE(out->Close());
    }
    // The list has 66 bytes: 30 for the integers, 2 for the flags, 8 for the real (1.5 is 3F F8
    // and six zeros), 6 for each of the first two strings, 10 for the wide one and 4 for the
    // reference.
    EXPECT_EQ(bytes,
              Bytes({0xAB, 0xFE, 0xFF, 0xFE, 0xFE, 0xDC, 0xFE, 0xDC, 0xBA, 0x98, 0x01, 0x02, 0x03, 0x04,
                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                     0x07, 0x08, 0x01, 0x01, 0x3F, 0xF8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                     0x00, 0x02, 0xC3, 0xA9, 0x00, 0x00, 0x00, 0x02, 'A',  'b',  0x00, 0x00, 0x00, 0x03,
                     0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x00, 0x00, 0x07}));

    Values read;
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(bytes));
    EXPECT_TRUE(in->IsReading());
    read.ReadWrite(in.get());
    EXPECT_TRUE(in->IsGood());
    EXPECT_EQ(read.byte, written.byte);
    EXPECT_EQ(read.small, written.small);
    EXPECT_EQ(read.signed16, written.signed16);
    EXPECT_EQ(read.unsigned16, written.unsigned16);
    EXPECT_EQ(read.signed32, written.signed32);
    EXPECT_EQ(read.unsigned32, written.unsigned32);
    EXPECT_EQ(read.signed64, written.signed64);
    EXPECT_EQ(read.unsigned64, written.unsigned64);
    EXPECT_EQ(read.flag16, kTrue);
    EXPECT_TRUE(read.flag);
    EXPECT_EQ(read.real, 1.5);
    EXPECT_EQ(read.utf8, "é");
    EXPECT_EQ(read.text.GetUTF8String(), "Ab");
    // The bytes hold a string's count and text but no translatable flag. A PMString that was read
    // comes back as not translatable, so its text is not looked up as a key.
    EXPECT_FALSE(read.text.IsTranslatable());
    EXPECT_EQ(read.utf16, written.utf16);
    EXPECT_EQ(read.reference, UID(7));
}

// A copy of objects re-points the references among them by a map on either of its streams; numbers
// that are no references, and the invalid UID, move as they are.
TEST(Streams, ReferencesMoveThroughTheStreamsUIDMap) {
    UIDTranslationMap copied;
    copied.Add(UID(5), UID(50));
    copied.Add(UID(9), UID(90));
    // The length of the vector is not written, so a reader has to size its vector first. The
    // number goes through XferInt32, which ignores the map even when the value equals a mapped
    // UID.
    const auto transfer = [](IPMStream* stream, std::vector<UID>& uids, int32& number) {
        for (UID& uid : uids)
            stream->XferReference(uid);
        stream->XferInt32(number);
    };

    std::vector<uint8> bytes;
    std::vector<UID> uids = {UID(5), kInvalidUID, UID(6)};
    int32 number = 5;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        out->SetUIDMap(&copied);
        transfer(out.get(), uids, number);
    }
    // UID 5 went out as 50, the invalid UID as 0, and 6, which has no entry in the map, as itself;
    // the plain number 5 stayed 5.
    EXPECT_EQ(bytes, Bytes({0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 5}));

    std::vector<UID> read(3);
    // Reading applies the map in the same direction as writing, not in reverse: the stored
    // reference 9 becomes 90 and 5 becomes 50.
    InterfacePtr<IPMStream> in(
        StreamUtil::CreateMemoryStreamRead(Bytes({0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 9})));
    in->SetUIDMap(&copied);
    transfer(in.get(), read, number);
    EXPECT_EQ(read, (std::vector<UID>{UID(90), kInvalidUID, UID(50)}));
    EXPECT_EQ(number, 9);
}

TEST(Streams, ReadingPastTheEndGivesZerosAndAStateInsteadOfACrash) {
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(Bytes({0x12, 0x34, 0x56})));
    int16 first = 0;
    in->XferInt16(first);
    EXPECT_EQ(first, 0x1234);
    // Starts at -1 so that bytes left unwritten would show as FF. One byte remains for a four-byte
    // value: it becomes the high byte and the missing three count as zeros, giving 0x56000000.
    int32 second = -1;
    in->XferInt32(second);
    EXPECT_EQ(second, 0x56000000);
    EXPECT_EQ(in->GetStreamState(), IPMStream::kStreamEnd);
    uchar buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(in->XferByte(buffer, 4), 0);
    EXPECT_EQ(Bytes({buffer[0], buffer[1], buffer[2], buffer[3]}), Bytes({0, 0, 0, 0}));
    // The failure stays with the stream, so a caller can make many transfers and check once at
    // Close.
    EXPECT_FALSE(in->Close());
}

TEST(Streams, DamagedStringLengthsLeaveTheStringEmpty) {
    // The first four bytes are the big-endian count: FFFFFFFE is -2, 00000005 promises five where
    // two follow, and 7FFFFFFF is 2147483647 with one byte behind it. The last case ends inside
    // the count itself.
    const struct {
        const char* label;
        std::vector<uint8> bytes;
    } cases[] = {
        {"negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFE, 'a'})},
        {"longer than the stream", Bytes({0x00, 0x00, 0x00, 0x05, 'a', 'b'})},
        {"a length near 2 GB", Bytes({0x7F, 0xFF, 0xFF, 0xFF, 'a'})},
        {"no length at all", Bytes({0x00, 0x01})},
    };
    for (const auto& c : cases) {
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(c.bytes));
        // Holds text beforehand, because a failed read has to clear the string and not leave its
        // former value.
        std::string text = "kept?";
        in->XferString(text);
        EXPECT_EQ(text, "") << c.label;
        EXPECT_EQ(in->GetStreamState(), IPMStream::kStreamEnd) << c.label;

        // The wide string needs a stream of its own, as the first is already at its end. Its count
        // is in units of two bytes, so a count of 5 asks for ten bytes.
        InterfacePtr<IPMStream> wide(StreamUtil::CreateMemoryStreamRead(c.bytes));
        WideString units = WideString::FromUTF8("kept?");
        wide->XferString(units);
        EXPECT_TRUE(units.empty()) << "UTF-16, " << c.label;
        EXPECT_EQ(wide->GetStreamState(), IPMStream::kStreamEnd) << "UTF-16, " << c.label;
    }
}

class FileStreams : public ::testing::Test {
protected:
    // The control is static and outlives the fixture; without the reset, a refusal set by one test
    // would still hold in the next.
    void TearDown() override { host::FileStreamControl::Reset(); }

    std::string Path(const std::string& name) const { return fFolder.Path() + "/" + name; }
    // Gives true only when the stream was opened and Close succeeded. The count from XferByte is
    // not looked at, so a failed write has to show in the result of Close.
    static bool WriteFile(const std::string& path, const std::string& text, uint32 mode) {
        InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(path), mode));
        if (!out)
            return false;
        // XferByte takes writable bytes, since the same call also reads into them, so the constant
        // text is copied first.
        std::string bytes = text;
        out->XferByte(reinterpret_cast<uchar*>(&bytes[0]), static_cast<int32>(bytes.size()));
        return out->Close() != kFalse;
    }
    // Directory order is unspecified, so the names are sorted for comparison. Names that start
    // with a dot are listed too, so a temporary file left behind would appear.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (boost::filesystem::directory_iterator it(fFolder.Path()), end; it != end; ++it)
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Tells a replaced file from one rewritten in place: a rewrite keeps the inode, a rename
    // brings another. Gives 0 when stat fails.
    static ino_t Inode(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    static mode_t Permissions(const std::string& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
    }

    TempFolder fFolder{"lumivare-streams"};
};

constexpr uint32 kReplace = StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename;

TEST_F(FileStreams, AReplacedFileAppearsOnlyAtCloseWithTheOldPermissions) {
    const std::string file = Path("settings");
    WriteWholeFile(file, "old");
    // 0640 differs from the 0600 a temporary file has while it is written, so the check after
    // Close shows that the old mode was carried over.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const ino_t oldInode = Inode(file);

    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(file), kReplace));
    ASSERT_TRUE(out);
    uchar text[] = {'n', 'e', 'w', '!'};
    EXPECT_EQ(out->XferByte(text, 4), 4);
    EXPECT_EQ(ReadWholeFile(file), "old") << "the old file stays until the new one is complete";
    EXPECT_TRUE(out->Close());

    EXPECT_EQ(ReadWholeFile(file), "new!");
    // The old and the new file exist side by side until the rename, so their inode numbers cannot
    // be equal by chance.
    EXPECT_NE(Inode(file), oldInode);
    EXPECT_EQ(Permissions(file), 0640u);
    EXPECT_EQ(Names(), std::vector<std::string>{"settings"});
}

// Rewriting in place would lose the file to a crash or a full disk half-way: the write fails instead.
TEST_F(FileStreams, AFolderThatTakesNoNewFileRefusesTheWriteAndKeepsTheFile) {
    const std::string file = Path("settings");
    WriteWholeFile(file, "an older and longer text");
    const ino_t oldInode = Inode(file);
    host::FileStreamControl::RefuseNewFilesIn(fFolder.Path());

    EXPECT_FALSE(WriteFile(file, "new", kReplace));
    EXPECT_EQ(ReadWholeFile(file), "an older and longer text");
    EXPECT_EQ(Inode(file), oldInode);
    EXPECT_FALSE(WriteFile(Path("another"), "new", kReplace)) << "nor can a new file be made there";
    EXPECT_EQ(Names(), std::vector<std::string>{"settings"});
}

// A file someone else made under the name, before the stream or while it wrote, is never replaced: the
// stream fails with the reason, and leaves no temporary file.
TEST_F(FileStreams, ANewFileOnlyStreamNeverReplacesAFile) {
    constexpr uint32 kNewOnly = kReplace | StreamUtil::kOpenNewFileOnly;
    const std::string file = Path("copy.tif");
    EXPECT_TRUE(WriteFile(file, "mine", kNewOnly));
    EXPECT_EQ(ReadWholeFile(file), "mine");
    EXPECT_FALSE(WriteFile(file, "theirs", kNewOnly));
    EXPECT_EQ(ReadWholeFile(file), "mine");

    // Here the name is free when the stream is created and gets taken before Close, so looking for
    // an existing file at creation is not enough: the step that puts the file in place has to
    // refuse as well.
    const std::string later = Path("later.tif");
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(later), kNewOnly));
    ASSERT_TRUE(out);
    uchar text[] = {'n', 'e', 'w'};
    EXPECT_EQ(out->XferByte(text, 3), 3);
    WriteWholeFile(later, "made meanwhile");
    EXPECT_FALSE(out->Close());
    EXPECT_EQ(StreamUtil::GetFileError(out.get()), EEXIST);
    EXPECT_EQ(ReadWholeFile(later), "made meanwhile");
    EXPECT_EQ(Names(), (std::vector<std::string>{"copy.tif", "later.tif"}));
}

// While it is written the new file is its owner's alone; in place it has the mode a new file gets.
TEST_F(FileStreams, TheTemporaryFileIsPrivateUntilItTakesItsName) {
    // A file made the ordinary way gives the mode to expect, so the test does not depend on the
    // umask it runs under.
    WriteWholeFile(Path("made plainly"), "x");
    const std::string file = Path("new file");
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(IDFile(file), kReplace));
    ASSERT_TRUE(out);
    const std::string temporary = Path(host::SaveTemporaryName("new file", ::getpid(), 0));
    EXPECT_EQ(Permissions(temporary), 0600u);
    EXPECT_TRUE(out->Close());
    EXPECT_EQ(Permissions(file), Permissions(Path("made plainly")));
}

// A link planted under a name the temporary file could take is never written through: the save takes
// the next name, and fails with the file kept when every name is taken.
TEST_F(FileStreams, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
    TempFolder elsewhere{"lumivare-streams-victim"};
    const std::string victim = elsewhere.Path() + "/victim";
    WriteWholeFile(victim, "not yours");
    const std::string file = Path("settings");
    // With 4 links, attempts 0 to 3 are taken and the save moves on to attempt 4. With 16,
    // attempts 0 to 15 are taken and it gives up.
    for (const int planted : {4, 16}) {
        SCOPED_TRACE(std::to_string(planted) + " names taken");
        WriteWholeFile(file, "old");
        for (int attempt = 0; attempt < planted; ++attempt)
            boost::filesystem::create_symlink(victim,
                                              Path(host::SaveTemporaryName("settings", ::getpid(), attempt)));
        const bool saved = WriteFile(file, "new", kReplace);
        EXPECT_EQ(ReadWholeFile(victim), "not yours");
        EXPECT_EQ(saved, planted < 16);
        EXPECT_EQ(ReadWholeFile(file), saved ? "new" : "old");
        EXPECT_EQ(Names().size(), static_cast<size_t>(planted + 1)) << "the links stay, nothing else is left";
        // Removing a symbolic link deletes the link and not its target. The names must be free
        // again before the next round plants its own links.
        for (int attempt = 0; attempt < planted; ++attempt)
            boost::filesystem::remove(Path(host::SaveTemporaryName("settings", ::getpid(), attempt)));
    }
}

// A killed save's temporary file goes before the next save of its file, or at a start over its folder;
// one of a process still running, a link and a user's file of a like name stay.
TEST_F(FileStreams, TheTemporaryFilesOfEndedSavesAreRemovedAndNothingElse) {
    const long ended = EndedProcess();
    const std::string reportLeftover = host::SaveTemporaryName("report.txt", ended, 0);
    const std::string otherLeftover = host::SaveTemporaryName("Assets.xml", ended, 3);
    // The first two names have the right form but belong to running processes. The others miss
    // that form by a detail: the marker, the leading dot, the digits of the process id, the ending
    // or the name of the saved file.
    const std::vector<std::string> kept = {
        host::SaveTemporaryName("report.txt", static_cast<long>(::getppid()), 0), // a running process
        host::SaveTemporaryName("report.txt", static_cast<long>(::getpid()), 7),  // this one's
        ".report.txt." + std::to_string(ended) + "-0.tmp",                        // another form
        "report.txt.lvsave-" + std::to_string(ended) + "-0.tmp",
        ".report.txt.lvsave-" + std::to_string(ended) + "x-0.tmp",
        ".report.txt.lvsave-" + std::to_string(ended) + "-0.tmp.bak",
        ".lvsave-" + std::to_string(ended) + "-0.tmp",
        "report.txt.writing",
    };
    WriteWholeFile(Path("report.txt"), "old");
    for (const std::string& name : kept)
        WriteWholeFile(Path(name), "user's");
    WriteWholeFile(Path(reportLeftover), "half");
    WriteWholeFile(Path(otherLeftover), "half");
    // Named exactly like a leftover of an ended process, but it is a link, so both removals below
    // have to pass it by.
    const std::string link = host::SaveTemporaryName("report.txt", ended, 1);
    boost::filesystem::create_symlink(Path("report.txt"), Path(link));

    EXPECT_TRUE(WriteFile(Path("report.txt"), "new", kReplace));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {"report.txt", otherLeftover, link});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected) << "before a save only its own file's leftovers go";

    // This removal is given a folder and not a file name, so the leftover of Assets.xml goes too,
    // which the save of report.txt had to leave.
    host::RemoveTemporariesOfEndedSaves(fFolder.Path());
    expected.erase(std::find(expected.begin(), expected.end(), otherLeftover));
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : kept)
        EXPECT_EQ(ReadWholeFile(Path(name)), "user's") << name;
    EXPECT_EQ(ReadWholeFile(Path("report.txt")), "new");
}

TEST_F(FileStreams, WritingWithoutRenameReplacesTheContents) {
    const std::string file = Path("plain");
    EXPECT_TRUE(WriteFile(file, "first and long", StreamUtil::kOpenOut));
    // The second text is shorter than the first: without truncation the file would read "secondand
    // long".
    EXPECT_TRUE(WriteFile(file, "second", StreamUtil::kOpenOut));
    EXPECT_EQ(ReadWholeFile(file), "second");
}

TEST_F(FileStreams, ReadingAFileEndsWithAStateAtItsEnd) {
    EXPECT_FALSE(InterfacePtr<IPMStream>(StreamUtil::CreateFileStreamRead(IDFile(Path("missing")))));
    WriteWholeFile(Path("short"), "\x01\x02");
    InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(IDFile(Path("short"))));
    ASSERT_TRUE(in);
    uchar buffer[5] = {9, 9, 9, 9, 9};
    // Five bytes are asked for and two exist. The result counts the real ones, and the rest of the
    // buffer is set to zero and not left at 9.
    EXPECT_EQ(in->XferByte(buffer, 5), 2);
    EXPECT_EQ(Bytes({buffer[0], buffer[1], buffer[2], buffer[3], buffer[4]}), Bytes({1, 2, 0, 0, 0}));
    EXPECT_EQ(in->GetStreamState(), IPMStream::kStreamEnd);
}
} // namespace
