// The rules preference file: written fresh with defaults, taken when current, reset with one warning
// when foreign, older or short, left alone when it cannot be read, whole wherever a save is killed; the
// reset of selector 2034; and the buffer kept with the session workspace.
#include "engine/RulesPrefs.h"
#include "HostFixture.h"
#include "IPMStream.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "InterruptedSaveRuns.h"
#include "MemoryServiceControl.h"
#include "StreamUtil.h"
#include "UIScript.h"
#include "engine/GavelinServer.h"
#include "engine/IGavelinAppPrefs.h"
#include "modules/RulesModuleRecords.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPrefsRoot.h"
#include "ui/startup/GavelinRoutineTables.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8>;

// A file that does not exist gives no bytes, just as an empty one does; a test that has to tell
// the two apart must check for the file itself.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    // The output stream creates the file but no folders, and a fresh roaming folder may not have
    // the ones in between. An existing file is replaced whole.
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The 72 bytes of the defaults.
Bytes DefaultBytes() {
    Bytes bytes(72, 0);
    const char name[] = "\x07"
                        "Gavelin";
    // Eight bytes are copied: the length byte 7 and the seven letters. The literal's own NUL is
    // left out, and the rest of the name field stays zero.
    std::memcpy(bytes.data(), name, 8);
    // The version number, which the tests read back as gRulesPrefs.version. The test of older
    // files lowers this byte to 102.
    bytes[32] = 103;
    bytes[51] = 1;
    const uint8 layout[4] = {0x00, 0x00, 0x39, 0x01};
    std::memcpy(&bytes[52], layout, 4);
    return bytes;
}

class RulesPrefsFile : public HostFixture {
protected:
    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Gavelin.prf"; }
    void StartWithoutModules() {
        StartHost();
        // A global keeps its value from one test to the next, so it is set back here to give these
        // tests the same starting point.
        gSharedConfigFolder = 0;
    }
};

TEST_F(RulesPrefsFile, AFreshRoamingFolderGetsTheDefaultsByTheInstalledModule) {
    // The module has to be installed before the host starts, because its start-up writes the file.
    // The test itself calls neither a load nor a save.
    InstallModule(PluginModulePath("Gavelin"));
    StartHost();
    EXPECT_EQ(ReadBytes(PrefsPath()), DefaultBytes());
}

TEST_F(RulesPrefsFile, ForeignOlderOrShortFilesAreResetWithOneWarning) {
    StartWithoutModules();
    Bytes version102 = DefaultBytes();
    version102[32] = 102;
    Bytes otherProduct = DefaultBytes();
    otherProduct[1] = 'X';
    const Bytes defaults = DefaultBytes();
    // The first 40 bytes still hold the right product name and the version byte 103, so only the
    // length gives this file away.
    const Bytes shortFile(defaults.begin(), defaults.begin() + 40);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    for (const Case& c : {Case{"version 102", version102}, Case{"another product", otherProduct},
                          Case{"40 bytes", shortFile}}) {
        SCOPED_TRACE(c.what);
        WriteBytes(PrefsPath(), c.bytes);
        // The expected alert is announced before the load that shows it. That none is pending
        // afterwards proves that the warning came.
        host::UIScript::ExpectAlert("0xE6300kLVTRRulesPrefsResetWarningKey");
        EXPECT_EQ(LoadRulesPrefs(), 0);
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        EXPECT_EQ(ReadBytes(PrefsPath()), DefaultBytes());
        // The record in memory is compared as raw bytes with the file's 72, so the struct has to
        // keep the file's layout without padding of its own.
        EXPECT_EQ(std::memcmp(&gRulesPrefs, DefaultBytes().data(), 72), 0);
    }
}

TEST_F(RulesPrefsFile, ACurrentFileIsTakenAndNotRewritten) {
    StartWithoutModules();
    Bytes bytes = DefaultBytes();
    // These values all differ from the defaults, so a reset would show both in the file and in
    // memory. Byte 48 comes back as testRuleOption, and byte 60 as testRuleWindow[1].
    bytes[48] = 1;
    bytes[49] = 1;
    bytes[51] = 0;
    bytes[60] = 7;
    WriteBytes(PrefsPath(), bytes);
    EXPECT_EQ(LoadRulesPrefs(), 0);
    EXPECT_EQ(gRulesPrefs.testRuleOption, 1);
    EXPECT_EQ(static_cast<int32>(gRulesPrefs.testRuleWindow[1]), 7);
    EXPECT_EQ(ReadBytes(PrefsPath()), bytes);
    // An empty file is a missing one: defaults, written, and no warning.
    WriteBytes(PrefsPath(), {});
    EXPECT_EQ(LoadRulesPrefs(), 0);
    EXPECT_EQ(ReadBytes(PrefsPath()), DefaultBytes());
}

// A save killed at any of its writes and renames leaves the old record or the new one whole.
TEST_F(RulesPrefsFile, TheFileHoldsItsOldOrNewRecordWhereverTheSaveStops) {
    StartWithoutModules();
    // The first lambda puts the old record in place and returns its bytes, the second is the save
    // that gets interrupted, and the third is the load that follows. Old and new differ only in
    // rulesBuilderOption, 0 against 1, so a file that matches neither is a mixture or a fragment.
    StopSaveAtEachChange(
        PrefsPath(),
        [&] {
            LoadRulesPrefs();
            gRulesPrefs.rulesBuilderOption = 0;
            SaveRulesPrefsFile();
            return ContentsOrMissing(PrefsPath());
        },
        [&] {
            gRulesPrefs.rulesBuilderOption = 1;
            SaveRulesPrefsFile();
        },
        [&] { LoadRulesPrefs(); }, fProblems);
}

TEST_F(RulesPrefsFile, AFileThatCannotBeReadIsLeftAloneForTheSession) {
    StartWithoutModules();
    // A folder where the file should be: it exists, and no read of it gives bytes.
    boost::filesystem::create_directories(PrefsPath());
    // Load, save and reset all return 0 although nothing is read or written, so a status of 0 does
    // not prove that the file holds the record. The session works with the defaults in memory.
    EXPECT_EQ(LoadRulesPrefs(), 0);
    EXPECT_EQ(static_cast<int32>(gRulesPrefs.version), 103);
    EXPECT_EQ(SaveRulesPrefsFile(), 0);
    EXPECT_EQ(ResetRulesPrefs(), 0);
    EXPECT_TRUE(boost::filesystem::is_directory(PrefsPath()));

    // And without a buffer to read into: the file stays byte for byte, also through the start-up save.
    boost::filesystem::remove(PrefsPath());
    Bytes bytes = DefaultBytes();
    // One option differs from the defaults, so a file overwritten with defaults could be told from
    // the untouched one.
    bytes[49] = 1;
    WriteBytes(PrefsPath(), bytes);
    // Allocations fail only during the load. The save further down has memory again and must still
    // not write, because what counts is that the earlier load could not read the file.
    host::MemoryServiceControl::FailAllAllocations(true);
    LoadRulesPrefs();
    host::MemoryServiceControl::FailAllAllocations(false);
    // The file says 1 for this option, so 0 shows that memory holds the defaults and not the
    // file's record.
    EXPECT_EQ(gRulesPrefs.rulesBuilderOption, 0);
    // This change gives the save something new to write, so an unchanged file means that the save
    // held back.
    gRulesPrefs.paletteOption = 1;
    SaveRulesPrefsFile();
    EXPECT_EQ(ReadBytes(PrefsPath()), bytes);
}

TEST_F(RulesPrefsFile, Selector2034RewritesTheDefaultsAndRaisesRulesChanged) {
    StartWithoutModules();
    Bytes bytes = DefaultBytes();
    bytes[48] = 1;
    WriteBytes(PrefsPath(), bytes);
    LoadRulesPrefs();
    // Checked before the call: unless the changed option was really loaded, finding defaults
    // afterwards would prove nothing about the reset.
    ASSERT_EQ(gRulesPrefs.testRuleOption, 1);
    // Lowered first, so the 1 found below can only have been raised after this point.
    RulesChangedFlag = 0;
    // What start-up puts in place, without the start-up that writes the file.
    UseGavelinRoutines(&kGavelinRoutines);
    StartServingRules();
    // The block starts as not processed, so a status of 0 afterwards shows that the call was
    // taken. It can be only between StartServingRules and StopServingRules.
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, kRulesSelResetPrefs, nullptr, nullptr);
    DispatchModuleCall(&block);
    StopServingRules();
    EXPECT_EQ(block.status, 0);
    EXPECT_EQ(RulesChangedFlag, 1);
    // The flag is global too and would otherwise stay raised for later tests.
    RulesChangedFlag = 0;
    EXPECT_EQ(ReadBytes(PrefsPath()), DefaultBytes());
}

// The workspace buffer's stream: int32 length and its bytes.
Bytes Stream(int32 length, const std::string& bytes) {
    // The length is written with its highest byte first: 5 gives 00 00 00 05 and -1 gives four
    // bytes FF. It is not checked against the bytes that follow, so that streams can be built
    // which promise more than they hold.
    Bytes stream = {static_cast<uint8>(length >> 24), static_cast<uint8>(length >> 16),
                    static_cast<uint8>(length >> 8), static_cast<uint8>(length)};
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return stream;
}

TEST_F(RulesPrefsFile, TheWorkspaceBufferReadsAsNoneUnlessItsLengthCanBeTrue) {
    StartWithoutModules();
    struct Case {
        Bytes stream;
        int32 length;
        std::string bytes;
    };
    // Only -1, 0 and a length covered by the bytes that follow count as true. Below -1, beyond the
    // end of the stream, or with the length itself cut off after two bytes, the buffer reads as
    // none: length -1 and no bytes.
    const Case cases[] = {{Stream(5, "hello"), 5, "hello"},
                          {Stream(0, ""), 0, ""},
                          {Stream(-1, ""), -1, ""},
                          {Stream(-2, "xx"), -1, ""},
                          {Stream(100, "short"), -1, ""},
                          {Stream(2147483647, "x"), -1, ""},
                          {Bytes{0, 0}, -1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Old contents, so that a rejected stream also has to clear them and not merely leave the
        // arguments alone.
        std::vector<uint8> bytes{9, 9};
        int32 length = 42;
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(c.stream));
        XferRulesAppPrefs(in.get(), &bytes, &length);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
        // Only streams whose size fits the length read are written back: 4 bytes for the length
        // plus the data, so 9 for "hello" and 4 for the lengths 0 and -1. For the rejected ones
        // the output would rightly differ from the input.
        if (length >= -1 && c.stream.size() == 4u + static_cast<size_t>(length < 0 ? 0 : length)) {
            Bytes written;
            InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&written));
            // The same function reads or writes according to the stream it is given, so one field
            // order serves both directions.
            XferRulesAppPrefs(out.get(), &bytes, &length);
            out->Close();
            EXPECT_EQ(written, c.stream);
        }
    }
}

using RulesAppPrefs = InProgramGavelin;

TEST_F(RulesAppPrefs, TheSessionWorkspaceKeepsACopyOfTheBuffer) {
    StartWithGavelin();
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<ILVTRRulesAppPrefs> prefs(workspace.get(), UseDefaultIID());
    ASSERT_TRUE(prefs);
    // A length of -1 means that there is no buffer, as distinct from 0 for an empty one.
    EXPECT_EQ(prefs->GetLength(), -1);
    EXPECT_EQ(prefs->CopyBuffer(), nullptr);
    Handle buffer = TLWNewHandle(3);
    std::memcpy(*buffer, "abc", 3);
    prefs->SetBuffer(buffer);
    // The caller's handle is changed and disposed of after SetBuffer. That "abc" still comes back
    // shows that the workspace holds its own copy.
    std::memcpy(*buffer, "xyz", 3);
    TLWDisposeHandle(buffer);
    // CopyBuffer gives the caller a handle of its own, which the caller has to dispose of.
    Handle copy = prefs->CopyBuffer();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(*copy, TLWGetHandleSize(copy)), "abc");
    TLWDisposeHandle(copy);
    // Setting null removes the buffer and brings back the length of -1.
    prefs->SetBuffer(nullptr);
    EXPECT_EQ(prefs->GetLength(), -1);
}
} // namespace
