// The copy-fit preference file: written fresh with defaults, taken when current, reset with one warning
// when foreign or damaged, left alone when it cannot be read, whole wherever a save is killed; indexes and
// names kept in bounds.
#include "HostFixture.h"

#include "InterruptedSaveRuns.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "engine/FitPrefs.h"
#include "portability/TLWPrefsRoot.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// The stream buffer iterators take each byte as it stands, with no blanks skipped. A file that
// can't be opened gives an empty vector instead of an error, so the tests check the size before
// they index into the result.
std::vector<uint8> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because an output stream can't create them, then replaces
// whatever the file held.
void WriteBytes(const std::string& path, const std::vector<uint8>& bytes) {
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8> Hex(std::initializer_list<int> bytes) {
    return std::vector<uint8>(bytes.begin(), bytes.end());
}

// A range that runs past the end gives an empty vector, so a short file shows up as a failed
// comparison and not as a read out of bounds. Two such slices would compare equal, which is why
// the length is asserted first.
std::vector<uint8> Slice(const std::vector<uint8>& bytes, size_t at, size_t count) {
    if (at + count > bytes.size())
        return {};
    return std::vector<uint8>(bytes.begin() + at, bytes.begin() + at + count);
}

std::string PascalText(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// The tests come at the file from two sides. Those that install the module see only the file and
// the alerts of a real start; the others call the load, save or default functions directly and can
// look at gFitPrefs too. That record is global, so a test that calls for a load or a save works on
// the same copy throughout.
class FitPrefsFile : public HostFixture {
protected:
    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/TLW Brimset.prf"; }

    // The default record's bytes as the plug-in writes them.
    std::vector<uint8> DefaultBytes() {
        StartHost();
        gSharedConfigFolder = 0;
        // No save is called here: the load itself writes the defaults when it finds no file, and
        // those bytes are the baseline that other tests damage or edit.
        LoadFitPrefsFile();
        return ReadBytes(PrefsPath());
    }
};

// The file a first start writes, by the installed module, in a fresh roaming folder.
TEST_F(FitPrefsFile, FirstStartWritesTheDefaultsByteForByte) {
    // Has to come before StartHost, since the file is written while the host starts.
    InstallModule(PluginModulePath("Brimset"));
    StartHost();
    const std::vector<uint8> bytes = ReadBytes(PrefsPath());
    // The length is 360 + 10 * 296 + 24: a 40-byte head, ten names of 32 bytes, ten sets and a
    // tail. Each set is 8 bytes followed by six rows of 48.
    ASSERT_EQ(bytes.size(), 3344u);
    EXPECT_EQ(Slice(bytes, 0, 8), Hex({7, 'B', 'r', 'i', 'm', 's', 'e', 't'}));
    // The version, 105, with its low byte first. The next four bytes are two 16-bit numbers, the
    // scope 1 and the current set 0.
    EXPECT_EQ(Slice(bytes, 32, 4), Hex({0x69, 0, 0, 0}));
    EXPECT_EQ(Slice(bytes, 36, 4), Hex({1, 0, 0, 0}));
    EXPECT_EQ(Slice(bytes, 40, 10), Hex({9, 'F', 'i', 't', ' ', 'S', 'e', 't', ' ', '1'}));
    EXPECT_EQ(Slice(bytes, 40 + 9 * 32, 11), Hex({10, 'F', 'i', 't', ' ', 'S', 'e', 't', ' ', '1', '0'}));
    EXPECT_EQ(Slice(bytes, 360, 8), Hex({1, 0, 0, 0, 3, 0, 0, 0}));
    // The first row of set 1: 16 bytes of whole numbers, then its minimum, -0.05, as a
    // little-endian double.
    EXPECT_EQ(Slice(bytes, 368, 24), Hex({1, 0, 0, 0, 1,    0,    0,    0,    1,    0,    0,    0,
                                          1, 0, 0, 0, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xA9, 0xBF}));
    for (size_t at = 3320; at < 3344; ++at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(bytes[at], at == 3321 || at == 3322 || at == 3330 ? 1 : 0);
    }
    // Every set is the default set.
    for (int set = 1; set < 10; ++set)
        EXPECT_EQ(Slice(bytes, 360 + set * 296, 296), Slice(bytes, 360, 296));
}

TEST_F(FitPrefsFile, AStartWithAForeignFileWarnsOnceAndRewritesIt) {
    std::vector<uint8> foreign(3344, 0);
    foreign[0] = 7;
    std::memcpy(&foreign[1], "Brimset", 7);
    foreign[32] = 104;
    WriteBytes(PrefsPath(), foreign);
    InstallModule(PluginModulePath("Brimset"));
    // The alert must be expected before the start that raises it; a count of zero pending
    // expectations afterwards shows that it came.
    host::UIScript::ExpectAlert("reset to their defaults");
    StartHost();
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    const std::vector<uint8> bytes = ReadBytes(PrefsPath());
    ASSERT_EQ(bytes.size(), 3344u);
    EXPECT_EQ(bytes[32], 105);
}

TEST_F(FitPrefsFile, ForeignOrDamagedFilesAreResetWithOneWarning) {
    const std::vector<uint8> defaults = DefaultBytes();
    ASSERT_EQ(defaults.size(), 3344u);
    struct Case {
        const char* name;
        std::vector<uint8> bytes;
    };
    std::vector<uint8> version104 = defaults;
    version104[32] = 104;
    std::vector<uint8> otherSignature = defaults;
    otherSignature[1] = 'X';
    // Each case breaks one thing. The 100 bytes still hold the signature and version, so only the
    // length can give that file away, and 3343 is short by a single byte.
    const Case cases[] = {{"version 104", version104},
                          {"100 bytes", Slice(defaults, 0, 100)},
                          {"3343 bytes", Slice(defaults, 0, 3343)},
                          {"another signature", otherSignature}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PrefsPath(), c.bytes);
        // The alert is matched by its key here because no module is installed to supply the
        // translated text that the start-up test matches.
        host::UIScript::ExpectAlert("F4BPrfsResetAlrt");
        LoadFitPrefsFile();
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(ReadBytes(PrefsPath()), defaults);
        EXPECT_EQ(gFitPrefs.version, kFitPrefsVersion);
    }
}

TEST_F(FitPrefsFile, ACurrentFileIsTakenWithItsIndexesAndNamesInBounds) {
    std::vector<uint8> bytes = DefaultBytes();
    ASSERT_EQ(bytes.size(), 3344u);
    struct Case {
        int16 scope, set;
        int16 scopeRead, setRead;
    };
    // The scope may be 1 to 3 and falls back to 1; the set index may be 0 to 9 and falls back to
    // 0. The first case sits on both upper bounds and is kept, while 4 and 10 are each one past
    // them.
    const Case cases[] = {{3, 9, 3, 9}, {0, 10, 1, 0}, {4, -1, 1, 0}, {-7, 32767, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scope << " " << c.set);
        bytes[36] = static_cast<uint8>(c.scope);
        // The cast to an unsigned type keeps the shift well defined for negative values: -7 is
        // 0xFFF9, stored as 0xF9 and then 0xFF.
        bytes[37] = static_cast<uint8>(static_cast<uint16>(c.scope) >> 8);
        bytes[38] = static_cast<uint8>(c.set);
        bytes[39] = static_cast<uint8>(static_cast<uint16>(c.set) >> 8);
        bytes[40 + 32] = 200; // set 2's name claims more than its field holds
        bytes[3332] = 1;      // disabled
        WriteBytes(PrefsPath(), bytes);
        // The bounds are applied in memory only. The file keeps its out-of-range numbers and the
        // length byte of 200, which is read as 31, the most a 32-byte field holds after its length
        // byte.
        LoadFitPrefsFile();
        EXPECT_EQ(gFitPrefs.fitScope, c.scopeRead);
        EXPECT_EQ(gFitPrefs.currentSet, c.setRead);
        EXPECT_EQ(gFitPrefs.setNames[1][0], 31);
        EXPECT_EQ(gFitPrefs.disabled, 1);
        // A file that was taken is not written.
        EXPECT_EQ(ReadBytes(PrefsPath()), bytes);
    }
}

// A save killed at any of its writes and renames leaves the old record or the new one whole.
TEST_F(FitPrefsFile, TheFileHoldsItsOldOrNewRecordWhereverTheSaveStops) {
    StartHost();
    gSharedConfigFolder = 0;
    StopSaveAtEachChange(
        PrefsPath(),
        [&] {
            // The first callback puts the old record in place and returns its bytes, the second
            // makes the save that gets interrupted, and the third loads what is left. Current sets
            // 0 and 4 make the old and new records differ.
            LoadFitPrefsFile();
            gFitPrefs.currentSet = 0;
            SaveFitPrefsFile();
            return ContentsOrMissing(PrefsPath());
        },
        [&] {
            gFitPrefs.currentSet = 4;
            SaveFitPrefsFile();
        },
        [&] { LoadFitPrefsFile(); }, fProblems);
}

TEST_F(FitPrefsFile, AFileThatCannotBeReadIsLeftAloneForTheSession) {
    StartHost();
    gSharedConfigFolder = 0;
    // A folder where the file should be: it exists, and no read of it gives bytes.
    boost::filesystem::create_directories(PrefsPath());
    LoadFitPrefsFile();
    // The save must do nothing after the failed load; otherwise it could put a fresh record in
    // place of something it never managed to read.
    SaveFitPrefsFile();
    EXPECT_TRUE(boost::filesystem::is_directory(PrefsPath()));
    EXPECT_EQ(gFitPrefs.version, kFitPrefsVersion);
    EXPECT_EQ(gFitPrefs.currentSet, 0);
}

TEST_F(FitPrefsFile, WithoutABufferTheFileIsLeftAloneAndDefaultsServe) {
    std::vector<uint8> bytes = DefaultBytes();
    // Marks the file with current set 4, so that a 0 in memory later proves the defaults are in
    // use and not the file.
    bytes[38] = 4;
    WriteBytes(PrefsPath(), bytes);
    host::MemoryServiceControl::FailAllAllocations(true);
    LoadFitPrefsFile();
    // Allocation works again before the save, so the unchanged file shows that the failed load is
    // remembered, not that the save ran out of memory as well.
    host::MemoryServiceControl::FailAllAllocations(false);
    SaveFitPrefsFile();
    EXPECT_EQ(gFitPrefs.currentSet, 0);
    EXPECT_EQ(ReadBytes(PrefsPath()), bytes);
}

TEST_F(FitPrefsFile, SetNamesAreNumberedAndCutTo31Characters) {
    StartHost();
    // Without the module's string table the base name is its key, 28 characters long.
    SetDefaultFitSets();
    // The key takes 28 characters, then a blank and the number: 30 for set 1 and 31 for set 10,
    // which fills the field to its last byte.
    EXPECT_EQ(PascalText(gFitPrefs.setNames[0]), "F4BkBrimsetSetBaseNameString 1");
    EXPECT_EQ(PascalText(gFitPrefs.setNames[9]), "F4BkBrimsetSetBaseNameString 10");
    EXPECT_EQ(gFitPrefs.setNames[9][0], 31);
}
} // namespace
