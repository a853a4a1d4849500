// The data file as quick setup reads it: the leading bytes or all of them, the reasons a file cannot
// be read, and the encoding codes its bytes are classified into.
#include "data/delimited/LVTRQuickSetupFile.h"
#include "drivers/LVTRGlobalsSetup.h"

#include "HostFixture.h"
#include "PascalString.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemory.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace {

// Checks reading a data file into a memory block and sorting its bytes into encoding codes. The
// globals live from SetUp to TearDown, since a failed read leaves its reason in the pending error
// text among them. A read test writes a file into the temporary folder, and ReadBytes fetches it
// through ReadFileIntoBuffer, copies the bytes out and frees the block. The encoding test needs no
// file and hands its bytes straight to ClassifyDataFileEncoding.
class QuickSetupFile : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        InitGlobals();
    }
    void TearDown() override {
        FreeGlobals();
        HostFixture::TearDown();
    }

    struct Read {
        OSErr status;
        std::string bytes;
    };
    Read ReadBytes(const std::string& path, int32 count) {
        int32 length = -1;
        Ptr buffer = nullptr;
        const OSErr status = ReadFileIntoBuffer(path.c_str(), count, &length, &buffer, noErr);
        // A block comes back exactly when the read succeeds, even for an empty file or a count of
        // 0, so a null pointer means failure.
        EXPECT_EQ(status == noErr, buffer != nullptr);
        Read read{status, buffer ? std::string(buffer, length) : std::string()};
        TLWDisposePtr(buffer);
        return read;
    }

    TempFolder files{"lumivare-quick-setup"};
};

TEST_F(QuickSetupFile, ReadsTheWholeFileOrItsFirstBytes) {
    const std::string path = files.Path() + "/data.txt";
    WriteWholeFile(path, "Id,Name\n1,Ann\n");
    struct Case {
        int32 count;
        std::string bytes;
    };
    // A count past the end is no error: 1000 gives the 14 bytes there are.
    for (const Case& c : {Case{kReadWholeFile, "Id,Name\n1,Ann\n"}, Case{4, "Id,N"}, Case{0, ""},
                          Case{1000, "Id,Name\n1,Ann\n"}}) {
        SCOPED_TRACE(c.count);
        const Read read = ReadBytes(path, c.count);
        EXPECT_EQ(read.status, noErr);
        EXPECT_EQ(read.bytes, c.bytes);
    }
    WriteWholeFile(path, "");
    EXPECT_EQ(ReadBytes(path, kReadWholeFile).status, noErr);
    int32 length = 5;
    Ptr buffer = nullptr;
    // A failing status passed in comes straight back, here 9, and the buffer stays null.
    EXPECT_EQ(ReadFileIntoBuffer(path.c_str(), kReadWholeFile, &length, &buffer, 9), 9);
    EXPECT_EQ(buffer, nullptr);
}

TEST_F(QuickSetupFile, AFileThatCannotBeReadSaysWhy) {
    ASSERT_NE(gPendingErrorText, nullptr);
    EXPECT_EQ(ReadBytes(files.Path() + "/missing.txt", kReadWholeFile).status, kDataFileNotReadableErr);
    EXPECT_EQ(FromPString(gPendingErrorText), "No such file or directory");
    // A folder opens but cannot be read.
    EXPECT_EQ(ReadBytes(files.Path(), 10).status, kDataFileNotReadableErr);
    EXPECT_EQ(FromPString(gPendingErrorText), "Is a directory");

    // The whole of a file too long for a 32-bit length fits no block; its first bytes do.
    const std::string large = files.Path() + "/large.txt";
    const int descriptor = ::open(large.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    // Sets the length without writing data: 2^31 bytes, one more than the largest int32, and they
    // read back as zeros.
    ASSERT_EQ(::ftruncate(descriptor, off_t(1) << 31), 0);
    ::close(descriptor);
    EXPECT_EQ(ReadBytes(large, kReadWholeFile).status, kDataFileBufferMemErr);
    EXPECT_EQ(ReadBytes(large, 3).bytes, std::string(3, '\0'));
}

TEST_F(QuickSetupFile, ClassifiesEncodingsAsTheDefinitionNamesThem) {
    struct Case {
        const char* name;
        std::string bytes;
        int16 code;
    };
    // The UTF-16 and binary samples hold zero bytes, so they give their length; a plain literal
    // would end at the first zero. A lone E9 before a line feed is no valid UTF-8 sequence, which
    // leaves 8-bit text.
    const Case cases[] = {
        {"empty", "", kDataEncodingASCII},
        {"ASCII", "Id,Name\r\n1,Ann\r\n", kDataEncodingASCII},
        {"UTF-8", "caf\xC3\xA9\n", kDataEncodingUTF8},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBFId\n", kDataEncodingUTF8},
        {"8-bit text", "caf\xE9\n", kDataEncodingANSI},
        {"UTF-16 little-endian with a mark", std::string("\xFF\xFEI\0d\0\n\0", 8), kDataEncodingUTF16},
        {"UTF-16 big-endian with a mark", std::string("\xFE\xFF\0I\0d\0\n", 8), kDataEncodingUTF16},
        {"binary", std::string("\x01\x02\0\x03\x04\x05\0\x06\xF0\xF1", 10), kDataEncodingBinary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int16 code = 99;
        ClassifyDataFileEncoding(c.bytes.data(), static_cast<int32>(c.bytes.size()), &code);
        EXPECT_EQ(code, c.code);
    }
}

} // namespace
