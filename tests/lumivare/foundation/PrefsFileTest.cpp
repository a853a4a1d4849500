// The preference record, its defaults and its file "Config/Lumivare.prf": checked byte for byte at
// the stored offsets, independently of the record's declaration.
#include "HostFixture.h"

#include "FileStreamControl.h"
#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "StreamUtil.h"
#include "StringTable.h"
#include "UIScript.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/palettes/LVTRMainPalette.h"

#include <boost/filesystem.hpp>

#include <cstring>

#include <sys/stat.h>

namespace {
// Builds the expected bytes of the preference record from a table of offsets and values, then
// compares them with gMergePrefs and with the file after loading, saving and resetting.
// DefaultRows lists the defaults, and Image lays them over a fill byte to give a whole record. The
// fixture writes a prepared file under a temporary roaming folder, calls LoadPrefsFile,
// SavePrefsFile or SetPrefsDefaults, and reads both sides back as raw bytes. The record, the
// operating mode and the palette flag are globals, so the fixture sets them before each test.
// Alerts must be announced to the UI script before the load that raises them.
constexpr char kWarningKey[] = "0x1B9B00kLVTRErrStr201Key";

// Texts of the string keys behind the defaults, as a string table gives them.
const std::pair<const char*, const char*> kTranslations[] = {
    {"0x1B9E00kLVTRDefaultNoDataString", "[no data]"},
    {"0x1B9E00kLVTRDefaultNoMatchString", "[no match]"},
    {"0x1B9E00kLVTRDefaultBadTagString", "[bad tag]"},
    {"0x1B9E00kLVTRDefaultMissingArticleString", "[no article]"},
    {"0x1B9E00kLVTRDefaultMissingPictureString", "[no picture]"},
    {"0x1B9E00kLVTRDefaultEOFString", "[end]"},
    {"0x1B9E00kLVTRDefaultStackPadString", "[pad]"},
    {"0x1B9E00kLVTRDefaultNoneString", "Nothing"},
    {kWarningKey, "Preferences of another version were replaced."},
};

// One default: bytes at an offset. Rows that only a full reset writes say so.
struct Row {
    // Counted from the start of the record, which is also the start of the file: both hold the
    // same bytes.
    int32 offset;
    std::vector<uint8> bytes;
    // Image leaves such a row out when asked for a partial reset, so the fill byte is expected
    // there instead.
    bool fullResetOnly = false;
};

// Holds one byte, so the value must fit 0 to 255. A character works too: '0' at 26184 is stored as
// 48.
Row B(int32 offset, int value) {
    return Row{offset, {static_cast<uint8>(value)}};
}
// Consecutive single bytes from the offset on; the four at 19738 cover 19738 to 19741.
Row Bytes(int32 offset, std::initializer_list<int> values) {
    return Row{offset, std::vector<uint8>(values.begin(), values.end())};
}
// Stores the low byte first whatever the byte order of the machine. The cast to unsigned lets
// negative values shift cleanly: -1 with width 4 gives four bytes of 0xFF, and 262144 (0x40000)
// gives 0, 0, 4, 0.
Row LE(int32 offset, int64 value, int width) {
    Row row{offset, {}};
    for (int i = 0; i < width; ++i)
        row.bytes.push_back(static_cast<uint8>(static_cast<uint64>(value) >> (8 * i)));
    return row;
}
Row I16(int32 offset, int value) {
    return LE(offset, value, 2);
}
// Takes 64 bits and keeps the low 32. The palette height 256 << 16 is 0x01000000 and so becomes 0,
// 0, 0, 1 at 22124 to 22127.
Row I32(int32 offset, int64 value) {
    return LE(offset, value, 4);
}
// A Pascal string: its length byte and characters; a C string: its characters and the NUL.
Row P(int32 offset, const std::string& text) {
    // The length must fit one byte. ".indd" becomes 5 and its five characters, six bytes in all,
    // and an empty text is a single 0. Bytes of the field past the text are not part of the row.
    const std::string bytes = static_cast<char>(text.size()) + text;
    return Row{offset, std::vector<uint8>(bytes.begin(), bytes.end())};
}
// An empty text yields only the NUL, so the row then checks just the first byte of the field.
Row C(int32 offset, const std::string& text) {
    Row row{offset, std::vector<uint8>(text.begin(), text.end())};
    row.bytes.push_back(0);
    return row;
}
// Takes the row by value and hands back the marked copy, so it can wrap any of the builders inside
// the table.
Row FullResetOnly(Row row) {
    row.fullResetOnly = true;
    return row;
}

// Compares the characters of the keys, not their pointers, and takes the first match.
std::string Translation(const char* key) {
    for (const auto& entry : kTranslations)
        if (std::strcmp(entry.first, key) == 0)
            return entry.second;
    // A key without an entry stands for itself, so a missing translation shows up as the key text
    // in the expected bytes.
    return key;
}

// Blocks that the defaults write whole (every byte, also past a shorter text).
const std::pair<int32, int32> kWholeBlocks[] = {{8636, 120}, {25924, 256}, {26476, 4128}};

// The defaults of a full reset in the "VDP" mode before the palette was laid out, field by field.
std::vector<Row> DefaultRows() {
    // The name takes bytes 0 to 8, its length 8 included, and the version number follows at 32.
    // LoadPrefsFile judges a stored file by these two and by its size.
    std::vector<Row> rows = {P(0, "Lumivare"), I32(32, 211), B(36, 0)};
    // The two blocks differ only in their fourth entry: the missing article in the first, the
    // missing picture in the second.
    const char* const substitutes[2][6] = {
        {"0x1B9E00kLVTRDefaultNoDataString", "0x1B9E00kLVTRDefaultNoMatchString",
         "0x1B9E00kLVTRDefaultBadTagString", "0x1B9E00kLVTRDefaultMissingArticleString",
         "0x1B9E00kLVTRDefaultEOFString", "0x1B9E00kLVTRDefaultStackPadString"},
        {"0x1B9E00kLVTRDefaultNoDataString", "0x1B9E00kLVTRDefaultNoMatchString",
         "0x1B9E00kLVTRDefaultBadTagString", "0x1B9E00kLVTRDefaultMissingPictureString",
         "0x1B9E00kLVTRDefaultEOFString", "0x1B9E00kLVTRDefaultStackPadString"}};
    for (int block = 0; block < 2; ++block)
        for (int entry = 0; entry < 6; ++entry) {
            // An entry is a flag byte and a 256-byte Pascal string, 257 bytes, and six of them
            // make a block of 1542. Block 1, entry 3 has its flag at 40 + 1542 + 771 = 2353 and
            // its length byte at 2354. The second block ends at 3124, where the next field begins.
            const int32 at = 40 + 1542 * block + 257 * entry;
            rows.push_back(B(at, 1));
            rows.push_back(P(at + 1, Translation(substitutes[block][entry])));
        }
    const std::string none = Translation("0x1B9E00kLVTRDefaultNoneString");
    // Values for mode 0. The active options at 3129, 3133, 3144 and 3156 are 1, 0, 1, 1, the same
    // as the first four saved bytes at 19617; the last four belong to mode 1. A default that
    // changes in the record has to change here too, at its stored offset.
    const std::vector<Row> fields = {
        B(3124, 1), B(3125, 1), I16(3126, 12), B(3128, 0), B(3129, 1), B(3130, 1), B(3131, 0), B(3132, 0),
        B(3133, 0), B(3134, 1), I16(3136, 1), B(3138, 1), B(3139, 0), B(3140, 1), B(3141, 0), B(3142, 1),
        B(3143, 1), B(3144, 1), B(3145, 0), B(3146, 1), B(3147, 1), I16(3148, 1), B(3150, 1), B(3151, 0),
        B(3152, 0), B(3156, 1), B(3158, 1), B(3159, 0), B(3160, 1),
        // The dialogs' default requests.
        P(3162, none), P(3194, none), P(3234, none), I16(3818, 0), I32(5916, 262144), I32(5992, 2),
        I16(5996, 0), B(6920, 1), B(8621, 1), B(8622, 0), B(8626, 0), B(8627, 0), B(8628, 0), B(8629, 1),
        B(8630, 1), B(8631, 1), I32(8632, 1),
        // Output file kinds.
        I32(8636, 1), P(8640, ".indd"), I32(8648, 2), P(8652, ".eps"), I32(8660, 3), P(8664, ".pdf"),
        I32(8672, 4), P(8676, ".ps"), I32(8684, 5), P(8688, ".ppml"), I32(8696, 7), P(8700, ".vps"),
        B(8756, 1), I16(8758, 2), P(8760, "_"), B(8764, 0), I32(8768, 5), B(8772, 1), B(8773, 1), B(8774, 1),
        B(8775, 1), B(8776, 0), B(8777, 1), B(8778, 0), B(8779, 1), I16(8780, 1), I16(8782, 1), B(8784, 1),
        B(8785, 1), P(8786, "!"), I16(8790, 2), Bytes(8792, {1, 1, 0, 1}), B(19041, 0), B(19042, 1),
        B(19043, 0), B(19044, 1), B(19045, 1), B(19068, 0), B(19069, 1), B(19070, 1), B(19071, 1),
        B(19072, 0), B(19073, 1), I32(19076, -1), I32(19080, -1), I32(19084, 100), I32(19088, -1),
        I32(19092, -1), I16(19096, -1), B(19098, 0), I16(19354, 0), B(19356, 0), I16(19612, 0), B(19614, 1),
        B(19615, 0), B(19616, 0), Bytes(19617, {1, 0, 1, 1, 0, 1, 0, 0}), B(19625, 0), I32(19628, 0),
        I16(19632, 1), B(19636, 1), B(19637, 1), B(19638, 1), B(19639, 0), FullResetOnly(LE(19640, 0, 8)),
        FullResetOnly(I32(19648, 1)), FullResetOnly(I16(19652, 0)), B(19654, 1), I16(19656, 2), I16(19658, 0),
        I16(19660, 0), B(19662, 1), P(19663, "Document"), B(19697, 0), B(19698, 1), I16(19700, 0),
        B(19702, 1), I16(19704, 1), Bytes(19706, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}), I16(19718, 1),
        B(19720, 1), P(19721, "ttxt"), B(19729, 0), B(19730, 0), B(19731, 0), B(19732, 0), B(19733, 0),
        B(19735, 1), B(19736, 1), Bytes(19738, {2, 0, 2, 0}), Bytes(19742, {2, 0, 2, 0}),
        Bytes(19746, {0, 1, 1, 1}), B(19750, 1), B(19751, 1), B(19752, 0), B(19753, 1), I16(19754, 1),
        B(19757, 0), P(19758, ""), B(20014, 0), B(20015, 1), P(20016, ".P"), B(20024, 0), I16(20026, 2),
        I16(20028, 1), I16(20030, 0), B(20033, 0), B(20034, 0), B(20035, 0), I16(20036, 1), P(20038, ""),
        I16(20294, 1), P(20296, ""), B(20552, 0), I16(20554, 1), I32(20556, 20), I16(20560, 3), B(20562, 0),
        I16(20564, 1), B(20566, 0),
        // Change keys: both modifications replace, patterns compare case-sensitively.
        I16(20602, 1), I16(20670, 1), B(20705, 1), Bytes(21016, {1, 1}), B(21018, 1), P(22052, ".eps"),
        I16(22116, 1), I16(22118, 1), B(22120, 1), I32(22124, 256 << 16), B(22128, 1), B(22130, 1),
        I32(22132, 1), I32(22136, 1), B(22140, 0), B(22141, 1), B(22144, 0), B(22145, 0), I32(22148, 0),
        I32(22152, 0), I32(22156, 1), C(22160, ""), I32(22416, 1), Bytes(22420, {0, 1}), B(22422, 0),
        P(22423, "Copies"), B(22487, 0), P(22488, "Job Name"), B(22552, 0), P(22553, "brimset"),
        FullResetOnly(I32(22620, 1000)), I32(22624, 0),
        // The output-device table: entry 0 only.
        FullResetOnly(I32(22628, 1000)), FullResetOnly(I16(22638, 1)), FullResetOnly(I16(22640, 0)),
        FullResetOnly(P(22642, "PostScript\xA8 Driver Not Installed")), B(24128, 1), Bytes(24129, {1, 1}),
        I32(24132, 99), Bytes(24136, {1, 0, 1, 0}), Bytes(24142, {1, 0, 2, 0x0D}), B(24146, 10),
        I32(24152, 1), P(24284, "Untitled"), B(24604, 1), I16(24612, 1), I16(24614, 1), I16(24616, 1),
        I32(24620, 1), I32(24624, 1), I32(24628, 72), B(24632, 0), B(24633, 0), B(24634, 1), C(24876, ""),
        // Consecutive numbering and imposition.
        I32(26180, 0), B(26184, '0'), I32(26188, 1), I32(26192, 1), I32(26196, 0), I16(26200, 1),
        I16(26202, 0), I16(26204, 0), B(26208, 0), I32(26212, 0), I32(26216, 1), B(26220, 0), B(26475, 0),
        I32(30604, 0), I32(30608, 0), I32(30612, 0)};
    rows.insert(rows.end(), fields.begin(), fields.end());
    return rows;
}

// The fill is what a byte without a default must hold: 0 after a full reset, or the value the
// record had before a partial one.
std::vector<uint8> Image(uint8 fill, bool fullReset) {
    // The last row, four bytes at 30612, ends exactly at the record's size of 30616. Rows are
    // copied without a bounds check, so none may reach past it.
    std::vector<uint8> image(kMergePrefsRecordSize, fill);
    // Cleared before the rows are laid on top, or the zeros would wipe them out. With a fill of
    // 0xAB, the extension ".indd" at 8640 ends at 8645, and bytes 8646 and 8647 must still be 0.
    for (const auto& block : kWholeBlocks)
        std::fill(image.begin() + block.first, image.begin() + block.first + block.second, 0);
    // Rows are copied in table order, so a later row would win over an earlier one at the same
    // offset.
    for (const Row& row : DefaultRows())
        if (fullReset || !row.fullResetOnly)
            std::copy(row.bytes.begin(), row.bytes.end(), image.begin() + row.offset);
    return image;
}

// Returns a copy, so a snapshot stays as it was when the record changes afterwards.
std::vector<uint8> RecordBytes() {
    const auto* bytes = reinterpret_cast<const uint8*>(&gMergePrefs);
    return std::vector<uint8>(bytes, bytes + sizeof gMergePrefs);
}

std::vector<uint8> FileBytes(const std::string& path) {
    const std::string text = ReadWholeFile(path);
    return std::vector<uint8>(text.begin(), text.end());
}

// Built from a range, not from a C string, because the record is full of zero bytes that would end
// the text early.
std::string FileText(const std::vector<uint8>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The first difference, so a failure names the offset.
::testing::AssertionResult SameBytes(const std::vector<uint8>& actual, const std::vector<uint8>& expected) {
    // Sizes are compared first so that the loop can index both sides. This also catches a record
    // whose declared size drifts from the expected one.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes, not " << expected.size();
    for (size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "offset " << i << ": " << int(actual[i]) << ", not " << int(expected[i]);
    return ::testing::AssertionSuccess();
}

// Gives 0 when the file cannot be examined. A file replaced by a new one gets another inode even
// when the contents match, which a comparison of bytes would not reveal.
ino_t Inode(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Gives each test a started host and a record full of rubbish, and owns the helpers that place a
// preference file where the load looks for it.
class PrefsFile : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        // The host must hand out the same texts that Translation returns, or the defaults written
        // by the code would differ from the expected image.
        for (const auto& entry : kTranslations)
            host::StringTable::Add(entry.first, entry.second);
        gSharedConfigFolder = 0;
        // The expected image describes mode 0 with the palette not yet laid out, so both globals
        // start at 0.
        gOperatingMode = 0;
        gPaletteLaidOut = 0;
        // No default is 0xEE, so a byte that the load forgets to set shows up in the comparison
        // with Image(0, true).
        std::memset(&gMergePrefs, 0xEE, sizeof gMergePrefs);
    }
    // Runs also after a fatal failure, so the read-only folder and the refusal of new files are
    // undone here and not at the end of the test that set them. The result of chmod is ignored
    // because a test that never touches the disk has no such folder.
    void TearDown() override {
        ::chmod(ConfigFolder().c_str(), 0755);
        host::FileStreamControl::Reset();
        gOperatingMode = 0;
        gPaletteLaidOut = 0;
        HostFixture::TearDown();
    }

    std::string ConfigFolder() const { return fRoaming.Path() + "/Talvern/Config"; }
    std::string PrefsPath() const { return ConfigFolder() + "/Lumivare.prf"; }
    void WritePrefs(const std::vector<uint8>& bytes) {
        // The folder has to be made first, since no load has run yet that could have created it.
        fRoaming.Make("Talvern/Config");
        WriteWholeFile(PrefsPath(), FileText(bytes));
    }
    // Works on a copy, so the caller's image stays intact. The offset and the three bytes after it
    // must lie inside the vector; version 210 at 32 becomes 0xD2, 0, 0, 0.
    static std::vector<uint8> WithInt32(std::vector<uint8> bytes, int32 offset, int32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<uint8>(static_cast<uint32>(value) >> (8 * i));
        return bytes;
    }
};

// With no file on disk, one load must both fill the record and create the file, without an alert.
TEST_F(PrefsFile, AFreshStartWritesTheDefaultRecord) {
    EXPECT_EQ(LoadPrefsFile(), 0);
    EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), Image(0, true)));
    EXPECT_TRUE(SameBytes(RecordBytes(), Image(0, true)));
    EXPECT_TRUE(host::UIScript::Events().empty());
    // The names read what the offsets hold.
    EXPECT_EQ(gMergePrefs.version, 211);
    // The Pascal length of "[pad]", which is 5, read through the declared name and not through the
    // offset.
    EXPECT_EQ(gMergePrefs.textSubstitutes.entries[kSubstituteStackPadding].text[0], 5);
    EXPECT_EQ(gMergePrefs.outputDevices[0].deviceID, 1000);
    EXPECT_EQ(gMergePrefs.encodingCheckBytes, -1);
    // Mode 1 keeps 0, 1, 0, 0 at 19621 to 19624, and only the second of them is 1.
    EXPECT_EQ(gMergePrefs.savedModeOptions[1][kModeOptionTrimTextSelections], 1);
}

TEST_F(PrefsFile, AValidFileIsTakenWithoutBeingWritten) {
    // 42 differs from the default of 5, so a load that fell back to the defaults could not pass.
    std::vector<uint8> stored = WithInt32(Image(0, true), 8768, 42);
    stored[3124] = 0;
    stored[22000] = 0x5A; // a byte no routine names travels along
    WritePrefs(stored);
    const ino_t inode = Inode(PrefsPath());
    uint32 before = 0;
    IDFile(PrefsPath()).GetModificationDate(&before);

    EXPECT_EQ(LoadPrefsFile(), 0);
    EXPECT_TRUE(SameBytes(RecordBytes(), stored));
    EXPECT_EQ(gMergePrefs.recordsPerOutputFile, 42);
    EXPECT_EQ(gMergePrefs.promptMissingFiles, 0);
    // The same inode means the file was not swapped for a freshly written one; the next check
    // covers its contents.
    EXPECT_EQ(Inode(PrefsPath()), inode);
    EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), stored));
    EXPECT_TRUE(host::UIScript::Events().empty());
}

TEST_F(PrefsFile, AFileLeftUnreadForWantOfMemoryIsNeverOverwritten) {
    const std::vector<uint8> stored = WithInt32(Image(0, true), 8768, 42);
    WritePrefs(stored);

    // 1 makes the next allocation fail, and 0 below lets them succeed again.
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(LoadPrefsFile(), memFullErr);
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_TRUE(SameBytes(RecordBytes(), Image(0, true))) << "the session runs on the defaults";
    // The record now holds defaults while the file still has the user's 42. Writing here would
    // destroy settings that were merely unreadable for a moment, so the save must do nothing.
    SavePrefsFile();
    EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), stored));
    // The failed load must give back whatever it had allocated.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), 0);

    // Once read, the file takes the session's changes again.
    EXPECT_EQ(LoadPrefsFile(), 0);
    // The successful load lifts the block on saving; only the four bytes at 8768 may then differ
    // from the stored file.
    gMergePrefs.recordsPerOutputFile = 7;
    SavePrefsFile();
    EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), WithInt32(stored, 8768, 7)));
}

TEST_F(PrefsFile, FilesNotOfThisVersionAreReplacedByTheDefaults) {
    std::vector<uint8> foreignName = Image(0, true);
    // Length 9 with an added 's' starts with the right eight letters, so a comparison of only
    // those would accept it.
    foreignName[0] = 9;
    foreignName[9] = 's'; // "Lumivares"
    std::vector<uint8> shortName = Image(0, true);
    // Only the length byte changes and the final 'e' stays behind it, so the length itself has to
    // be compared.
    shortName[0] = 7; // "Lumivar"
    std::vector<uint8> shortFile = Image(0, true);
    // 30000 of 30616 bytes: name and version are still intact, and only the size gives the file
    // away.
    shortFile.resize(30000);
    const struct {
        const char* label;
        std::vector<uint8> bytes;
        // A version of -1 asks for the reset and is therefore silent, even in a file that is too
        // short. Other mismatches raise one alert.
        bool warns;
    } cases[] = {
        {"version 210", WithInt32(Image(0, true), 32, 210), true},
        {"version -1, the reset request", WithInt32(Image(0, true), 32, -1), false},
        {"a longer product name", foreignName, true},
        {"a shorter product name", shortName, true},
        {"a short file", shortFile, true},
        {"a short file asking for the reset", WithInt32(shortFile, 32, -1), false},
        {"an empty file", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<uint8> bytes = c.bytes;
        // The empty file has no byte 3126 to change. Elsewhere 99 replaces the default of 12.
        if (!bytes.empty())
            bytes[3126] = 99; // so that the record and the file visibly return to the defaults
        WritePrefs(bytes);
        // The case before left the defaults in the record, which would hide a load that sets
        // nothing.
        std::memset(&gMergePrefs, 0xEE, sizeof gMergePrefs);
        if (c.warns)
            host::UIScript::ExpectAlert("Preferences of another version were replaced.", "OK");
        EXPECT_EQ(LoadPrefsFile(), 0);
        // Counts the events of this case alone, so the record of the script must be empty again
        // before the next round.
        EXPECT_EQ(host::UIScript::Events().size(), c.warns ? 1u : 0u);
        EXPECT_TRUE(SameBytes(RecordBytes(), Image(0, true)));
        EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), Image(0, true)));
        CheckUIScriptRecord();
    }
}

// A length byte may be at most the field size minus one, and a C string needs its NUL inside the
// field. The load corrects both in memory only.
TEST_F(PrefsFile, StringLengthsAreKeptInsideTheirFields) {
    std::vector<uint8> stored = Image(0, true);
    // Four bytes hold the length and three characters, so 200 comes down to 3.
    stored[8760] = 200;                                       // naming text, 4 bytes
    stored[19663] = 255;                                      // batch definition name, 34 bytes
    // Device entries are 84 bytes apart with the name 14 bytes in: 22628 + 252 + 14 = 22894.
    stored[22628 + 3 * 84 + 14] = 255;                        // device 3's name, 66 bytes
    stored[8640] = 9;                                         // an output file extension, 8 bytes
    // All 64 bytes are filled and no NUL is left, so the load must put one in the last byte, which
    // leaves 63 characters.
    std::fill_n(stored.begin() + 25924, 64, 'x');             // numbering start, a C string of 64 bytes
    std::fill_n(stored.begin() + 26480, 1024, 'y');           // the variable table's criterion argument
    // The tenth folder starts at 8796 + 9216 = 18012, so the clamping has to reach the end of the
    // array.
    std::fill_n(stored.begin() + 8796 + 9 * 1024, 1024, 'z'); // the last search folder
    stored[20568 + 1] = 40;                                   // the change-keys key pattern, 32 bytes
    WritePrefs(stored);

    EXPECT_EQ(LoadPrefsFile(), 0);
    EXPECT_EQ(gMergePrefs.namingText[0], 3);
    EXPECT_EQ(gMergePrefs.batchDefinitionName[0], 33);
    EXPECT_EQ(gMergePrefs.outputDevices[3].name[0], 65);
    EXPECT_EQ(gMergePrefs.outputFileKinds[0].extension[0], 7);
    EXPECT_EQ(std::strlen(gMergePrefs.numberingStart), 63u);
    EXPECT_EQ(std::strlen(gMergePrefs.varTableDefaults.criterionArgument), 1023u);
    EXPECT_EQ(std::strlen(gMergePrefs.globalSearchPaths[9]), 1023u);
    EXPECT_EQ(gMergePrefs.changeKeys.keyPattern[0], 31);
    // Its 256 bytes have room for any value of the length byte. Here it is the 9 of "[no data]".
    EXPECT_EQ(gMergePrefs.textSubstitutes.entries[0].text[0], 9) << "a Str255 needs no clamping";
    EXPECT_TRUE(SameBytes(FileBytes(PrefsPath()), stored)) << "the file is not written";
}

// The save must carry the mode of the old file over to the new contents and clean up after itself.
TEST_F(PrefsFile, SavingKeepsThePermissionsAndLeavesNoTemporaryFile) {
    LoadPrefsFile();
    ASSERT_EQ(::chmod(PrefsPath().c_str(), 0640), 0);
    gMergePrefs.copyFitSetIndex = 7;
    SavePrefsFile();
    const std::vector<uint8> saved = FileBytes(PrefsPath());
    ASSERT_EQ(saved.size(), 30616u);
    // The field has two bytes, low byte first, so a 7 shows at its first offset.
    EXPECT_EQ(saved[3126], 7);
    struct stat info {};
    ASSERT_EQ(::stat(PrefsPath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode carries beside the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    int entries = 0;
    for (boost::filesystem::directory_iterator it(ConfigFolder()), end; it != end; ++it)
        ++entries;
    // Only the preference file itself may remain; a leftover temporary file would make it 2.
    EXPECT_EQ(entries, 1);
}

TEST_F(PrefsFile, AConfigFolderThatTakesNoNewFileKeepsTheFileAsItWas) {
    LoadPrefsFile();
    // Without write permission on the folder no file can be created or renamed in it, yet the
    // existing file stays writable. A save that fell back to rewriting it in place would succeed
    // and be caught below.
    ASSERT_EQ(::chmod(ConfigFolder().c_str(), 0555), 0);
    // Root ignores the folder's permissions; the host then refuses new files there itself.
    if (::geteuid() == 0)
        host::FileStreamControl::RefuseNewFilesIn(ConfigFolder());
    const ino_t inode = Inode(PrefsPath());
    const std::vector<uint8> before = FileBytes(PrefsPath());
    // 3 differs from the default of 12, so a write that got through would change the bytes.
    gMergePrefs.copyFitSetIndex = 3;
    SavePrefsFile();
    EXPECT_EQ(FileBytes(PrefsPath()), before) << "never truncated to be written in place";
    EXPECT_EQ(Inode(PrefsPath()), inode);
}

TEST_F(PrefsFile, RestoringTheDefaultsKeepsWhatOnlyAFullResetSets) {
    std::memset(&gMergePrefs, 0xAB, sizeof gMergePrefs);
    // An argument of 1 restores the defaults but skips the rows marked for a full reset; 0 does
    // the full reset.
    SetPrefsDefaults(1);
    // The output-device table, the recent ranges, the search folders and every byte without a default
    // keep 0xAB.
    EXPECT_TRUE(SameBytes(RecordBytes(), Image(0xAB, false)));
}

// Checks mode 1 after a full reset, then after a partial one that follows mode 0, and last the
// height that depends on the palette flag.
TEST_F(PrefsFile, TheModeDependentDefaultsFollowTheOperatingMode) {
    const int32 vdpOnly[] = {3150, 8621, 22120};
    gOperatingMode = 1;
    // The record is still full of 0xEE here, so the zeros expected below show that a full reset
    // clears what mode 1 does not set.
    SetPrefsDefaults(0);
    const std::vector<uint8> catalog = RecordBytes();
    // The last four offsets are the bytes of the palette height, which has no default in mode 1.
    for (int32 offset : {3129, 3144, 3156, 3150, 8621, 22120, 22124, 22125, 22126, 22127})
        EXPECT_EQ(catalog[offset], 0) << offset;
    EXPECT_EQ(catalog[3133], 1);
    EXPECT_EQ(std::vector<uint8>(catalog.begin() + 19617, catalog.begin() + 19625),
              (std::vector<uint8>{1, 0, 1, 1, 0, 1, 0, 0}));

    // Restoring the defaults in the "Catalog" mode leaves the options only the "VDP" mode sets.
    gOperatingMode = 0;
    // Sets the three options to 1 in mode 0, so that the partial reset in mode 1 has something to
    // leave alone.
    SetPrefsDefaults(0);
    gOperatingMode = 1;
    SetPrefsDefaults(1);
    for (int32 offset : vdpOnly)
        EXPECT_EQ(RecordBytes()[offset], 1) << offset;
    // Left over from the reset in mode 0, since mode 1 does not write a height.
    EXPECT_EQ(gMergePrefs.paletteHeight, 256 << 16);
    EXPECT_EQ(gMergePrefs.fixedEmbeddedName, 0);
    // This one does follow the mode, even in a partial reset: mode 0 had set it to 0.
    EXPECT_EQ(gMergePrefs.trimTextSelections, 1);

    // Once the palette has been laid out, the "VDP" mode defaults to its taller height.
    gOperatingMode = 0;
    // With the flag at 0 the same call would give 256 << 16, the height in the default rows.
    gPaletteLaidOut = 1;
    SetPrefsDefaults(1);
    EXPECT_EQ(gMergePrefs.paletteHeight, 308 << 16);
}
} // namespace
