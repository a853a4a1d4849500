// The session workspace's persistence: PreDirty inside transactions that abort back to where they
// began, and the workspace file that carries persistent implementations from one host run to the next.
#include "HostFixture.h"

#include "IDataBase.h"
#include "IPDFPlacePrefs.h"
#include "IPairedOptionPrefs.h"
#include "ISession.h"
#include "IShortcutManager.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"

#include <boost/filesystem.hpp>

namespace {
// Each test starts on a running host and reaches the workspace through the session, so the helpers
// query it anew on each call and keep nothing between calls. A test changes settings through the
// place preferences, watches the modified flag and transactions through the workspace's database,
// and then ends the session to make the file appear. To feed the host a file of its own, a test
// ends the session first, writes the file and only then calls StartHost, because stored states are
// read at start-up.
class WorkspacePersistence : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // The workspace reference is a local that is released on return, so the caller holds just the
    // preferences. Used as a temporary, as in PlacePrefs()->SetPageNumber(12), that reference ends
    // with the statement and does not stand in the way of EndSession.
    static InterfacePtr<IPDFPlacePrefs> PlacePrefs() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID());
    }
    // Gives a plain pointer that owns nothing. It belongs to the running session, so fetch it
    // again after Restart, as the tests do, instead of keeping the old one.
    static IDataBase* DataBase() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return GetDataBase(workspace.get());
    }
    std::string WorkspaceFile() const { return fRoaming.Path() + "/dtphost/SessionWorkspace.json"; }
    // The order carries the data: ending the session writes a changed workspace, and starting
    // reads it back. Interface pointers taken before the call must be released by then.
    void Restart() {
        EndSession();
        StartHost();
    }
};

TEST_F(WorkspacePersistence, AnAbortedTransactionPutsBackWhatItChanged) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    IDataBase* database = DataBase();
    ASSERT_TRUE(database);
    // A fresh workspace has to start unmodified, otherwise the same check after the abort would
    // say nothing.
    EXPECT_FALSE(database->IsModified());

    database->BeginTransaction();
    prefs->SetPageNumber(4);
    prefs->SetCrop(IPDFPlacePrefs::kCropToTrim);
    EXPECT_TRUE(database->IsModified());
    // The abort must restore the values and also the modified flag and the depth. With the flag
    // left set, shutdown would write a file although nothing differs from the defaults.
    database->AbortTransaction();
    EXPECT_EQ(prefs->GetPageNumber(), 1);
    EXPECT_EQ(prefs->GetCrop(), IPDFPlacePrefs::kCropToContent);
    EXPECT_FALSE(database->IsModified());
    EXPECT_EQ(database->GetTransactionDepth(), 0);
}

TEST_F(WorkspacePersistence, NestedTransactionsAbortToTheirOwnBeginning) {
    InterfacePtr<IPDFPlacePrefs> prefs = PlacePrefs();
    IDataBase* database = DataBase();

    // The outer transaction begins at page 1 and the inner one at page 2. Aborting the inner one
    // therefore turns 3 into 2, and a later abort of the outer one has to arrive at 1.
    database->BeginTransaction();
    prefs->SetPageNumber(2);
    database->BeginTransaction();
    prefs->SetPageNumber(3);
    database->AbortTransaction();
    EXPECT_EQ(prefs->GetPageNumber(), 2) << "the inner abort goes back to the inner beginning only";

    database->BeginTransaction();
    prefs->SetTransparentBackground(kFalse);
    prefs->SetPageNumber(5);
    // Ending an inner transaction keeps page 5 only provisionally: its changes become part of the
    // outer transaction, whose abort then takes them back as well.
    database->EndTransaction();
    database->AbortTransaction();
    EXPECT_EQ(prefs->GetPageNumber(), 1) << "the outer abort undoes the ended inner transaction too";
    EXPECT_EQ(prefs->GetTransparentBackground(), kTrue);
    EXPECT_FALSE(database->IsModified());

    database->BeginTransaction();
    prefs->SetPageNumber(6);
    // With no outer transaction left, ending this one makes page 6 final and leaves the workspace
    // modified.
    database->EndTransaction();
    EXPECT_EQ(prefs->GetPageNumber(), 6);
    EXPECT_TRUE(database->IsModified());
}

TEST_F(WorkspacePersistence, ChangedSettingsAreSavedAtShutdownAndReadAtTheNextStart) {
    PlacePrefs()->SetPageNumber(12);
    PlacePrefs()->SetCrop(IPDFPlacePrefs::kCropToBleed);
    EXPECT_FALSE(boost::filesystem::exists(WorkspaceFile())) << "saved at shutdown, not before";

    Restart();
    // The whole text is compared, so layout and spacing are fixed too. The stream is the page as
    // four bytes (0000000C is 12), the crop as four (00000005 is kCropToBleed) and one byte for
    // the transparent background (01). Implementations that were not changed have no entry.
    EXPECT_EQ(ReadWholeFile(WorkspaceFile()), "{\n"
                                              "  \"format\": \"dtphost session workspace\",\n"
                                              "  \"version\": 1,\n"
                                              "  \"implementations\": {\n"
                                              "    \"0xFE0021\": \"0000000C0000000501\"\n"
                                              "  }\n"
                                              "}\n");
    EXPECT_EQ(PlacePrefs()->GetPageNumber(), 12);
    EXPECT_EQ(PlacePrefs()->GetCrop(), IPDFPlacePrefs::kCropToBleed);
    EXPECT_EQ(PlacePrefs()->GetTransparentBackground(), kTrue);
    // Reading stored states back does not count as a change.
    EXPECT_FALSE(DataBase()->IsModified());
    // The message after << is evaluated only when the check fails, and then the list has a first
    // element to show.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

TEST_F(WorkspacePersistence, ShortcutSetsAndThePairedOptionsComeBackAtTheNextStart) {
    {
        // The inner block releases these interface pointers before Restart ends the session.
        InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(shortcuts);
        shortcuts->AddShortcutToSet(PMString("Mine", PMString::kNoTranslate), ActionID(0x1B9D35),
                                    PMString("Ctrl+B", PMString::kNoTranslate));
        // The set has to exist before it can be made current here; the 3 is stored beside its name
        // and comes back with it below.
        ASSERT_TRUE(shortcuts->SetCurrentShortcutSet(PMString("Mine", PMString::kNoTranslate), 3));
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        InterfacePtr<IPairedOptionPref> option(workspace.get(), UseDefaultIID());
        ASSERT_TRUE(option);
        option->SetFlag(kTrue);
    }
    Restart();
    // One set "Mine" with one action 0x1B9D35 of one key "Ctrl+B", then the current set and its value.
    const std::string text = ReadWholeFile(WorkspaceFile());
    // Counts and lengths take four bytes each and precede what they describe: 00000001 set,
    // 00000004 and the bytes of "Mine", 00000001 action, 001B9D35, 00000001 key, 00000006 and the
    // bytes of "Ctrl+B". The current set follows as 00000004, "Mine" and the value 00000003.
    EXPECT_NE(text.find("\"0xFE0E05\": \"00000001000000044D696E6500000001001B9D3500000001000000064374726C2B42"
                        "000000044D696E6500000003\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"0xFE0E00\": \"01\""), std::string::npos) << text;
    InterfacePtr<IShortcutManager> shortcuts(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(shortcuts->CountShortcutsOfAction(ActionID(0x1B9D35)), 1);
    EXPECT_EQ(shortcuts->GetNthShortcutOfAction(ActionID(0x1B9D35), 0).GetUTF8String(), "Ctrl+B");
    PMString name;
    int32 value = 0;
    shortcuts->GetCurrentShortcutSet(&name, &value);
    EXPECT_EQ(name.GetUTF8String() + " " + std::to_string(value), "Mine 3");
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}

// Setting a value that is already there must not mark the workspace as modified. Both calls repeat
// the defaults, so shutdown has nothing to write and no file appears.
TEST_F(WorkspacePersistence, AnUnchangedWorkspaceIsNotWritten) {
    PlacePrefs()->SetPageNumber(1);
    PlacePrefs()->SetCrop(IPDFPlacePrefs::kCropToContent);
    EXPECT_FALSE(DataBase()->IsModified());
    EndSession();
    EXPECT_FALSE(boost::filesystem::exists(WorkspaceFile()));
}

TEST_F(WorkspacePersistence, StatesOfImplementationsNobodyRegisteredAreKept) {
    EndSession();
    fRoaming.Make("dtphost");
    // The first entry reads as page 2, crop 3 and an opaque background. The second belongs to an
    // ID without an implementation, so its bytes can only be carried along as they are.
    WriteWholeFile(WorkspaceFile(), R"({"format": "dtphost session workspace", "version": 1,
        "implementations": {"0xFE0021": "000000020000000300", "0x1234567": "C0FFEE"}})");
    StartHost();
    EXPECT_EQ(PlacePrefs()->GetPageNumber(), 2);
    EXPECT_EQ(PlacePrefs()->GetCrop(), IPDFPlacePrefs::kCropToCrop);
    // A change is needed to have the file written again. In the saved stream only the page moves
    // from 2 to 9, while crop 3 and the final 00 stay.
    PlacePrefs()->SetPageNumber(9);
    EndSession();
    const std::string saved = ReadWholeFile(WorkspaceFile());
    EXPECT_NE(saved.find("\"0x1234567\": \"C0FFEE\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"0xFE0021\": \"000000090000000300\""), std::string::npos) << saved;
}

TEST_F(WorkspacePersistence, AFileThisHostCannotReadIsReportedAndKept) {
    // Each text goes wrong in one way, and `problem` is the part of the report that names it. The
    // nested arrays fail at offset 200, the 201st bracket counted from zero. The large number
    // starts at offset 51 and is 1 with 279 zeros and e99, about 1e378, while a double ends near
    // 1.8e308.
    const struct {
        std::string label;
        std::string text;
        std::string problem;
    } cases[] = {
        {"broken JSON", "{\"format\": ", "not valid JSON"},
        {"another version", R"({"format": "dtphost session workspace", "version": 2, "implementations": {}})",
         "version 2 is not the version 1"},
        {"an unknown field",
         R"({"format": "dtphost session workspace", "version": 1, "implementations": {}, "x": 1})",
         "unknown field \"x\""},
        {"a stream that is not hexadecimal",
         R"({"format": "dtphost session workspace", "version": 1, "implementations": {"0xFE0021": "0G"}})",
         "hexadecimal"},
        {"a key that is no ID",
         R"({"format": "dtphost session workspace", "version": 1, "implementations": {"FE0021": ""}})",
         "is not an ID"},
        // Names are read by their length: what follows a NUL is not dropped.
        {"a key with a NUL in it",
         R"({"format": "dtphost session workspace", "version": 1, "implementations": {"0xFE0021\u0000": ""}})",
         "is not an ID"},
        {"a format with a NUL in it",
         R"({"format": "dtphost session workspace\u0000x", "version": 1, "implementations": {}})",
         "\"format\" must be"},
        // Once crashed every start until the file was removed.
        {"arrays nested 400 KB deep", std::string(400 * 1024, '['),
         "not valid JSON at offset 200: arrays and objects nested deeper than 200 levels"},
        {"a number too large for a real",
         R"({"format": "dtphost session workspace", "version": 1)" + std::string(279, '0') +
             R"(e99, "implementations": {}})",
         "not valid JSON at offset 51: a number too large for a real"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // From the second pass on, the session has already ended at the foot of the loop, so this
        // call must also work with none running.
        EndSession();
        // Removes what the previous case set aside, so that the check below sees this case's file.
        boost::filesystem::remove(WorkspaceFile() + ".refused");
        fRoaming.Make("dtphost");
        WriteWholeFile(WorkspaceFile(), c.text);
        fProblems.clear();
        StartHost();
        EXPECT_TRUE(HasProblemContaining(c.problem)) << (fProblems.empty() ? "" : fProblems.front());
        EXPECT_EQ(PlacePrefs()->GetPageNumber(), 1);
        EXPECT_EQ(ReadWholeFile(WorkspaceFile()), c.text) << "the file stays while nothing is saved";
        // Without a change nothing would be saved, and the refused file would stay under its own
        // name. The save moves it aside first and then writes page 3 with the default crop and
        // background.
        PlacePrefs()->SetPageNumber(3);
        EndSession();
        EXPECT_EQ(ReadWholeFile(WorkspaceFile() + ".refused"), c.text);
        EXPECT_NE(ReadWholeFile(WorkspaceFile()).find("\"0xFE0021\": \"000000030000000001\""),
                  std::string::npos);
    }
}

// A folder where the file belongs is no first session: it is named, never read, and set aside.
TEST_F(WorkspacePersistence, AFolderInPlaceOfTheFileIsReportedAndSetAside) {
    EndSession();
    fRoaming.Make("dtphost/SessionWorkspace.json");
    fProblems.clear();
    StartHost();
    EXPECT_TRUE(HasProblemContaining("SessionWorkspace.json not a regular file (a folder)"))
        << (fProblems.empty() ? "" : fProblems.front());
    PlacePrefs()->SetPageNumber(3);
    EndSession();
    EXPECT_TRUE(boost::filesystem::is_directory(WorkspaceFile() + ".refused"));
    EXPECT_NE(ReadWholeFile(WorkspaceFile()).find("\"0xFE0021\": \"000000030000000001\""), std::string::npos);
}

// A sparse file costs nothing on disk but would ask for its size in memory at every start.
TEST_F(WorkspacePersistence, AFileAboveTheSizeLimitIsReportedUnreadAndSetAside) {
    EndSession();
    fRoaming.Make("dtphost");
    WriteWholeFile(WorkspaceFile(), "");
    // The shift needs the 64-bit type: 2 << 40 is 2199023255552, the size quoted in the report.
    // Growing the file this way writes no data.
    boost::filesystem::resize_file(WorkspaceFile(), uint64_t(2) << 40);
    fProblems.clear();
    StartHost();
    EXPECT_TRUE(HasProblemContaining("SessionWorkspace.json too large (2199023255552 bytes; this host reads "
                                     "files of at most 1073741824 bytes, 1 GiB)"))
        << (fProblems.empty() ? "" : fProblems.front());
    EXPECT_EQ(PlacePrefs()->GetPageNumber(), 1);
    PlacePrefs()->SetPageNumber(3);
    EndSession();
    EXPECT_EQ(boost::filesystem::file_size(WorkspaceFile() + ".refused"), uint64_t(2) << 40);
    EXPECT_NE(ReadWholeFile(WorkspaceFile()).find("\"0xFE0021\": \"000000030000000001\""), std::string::npos);
}

TEST_F(WorkspacePersistence, AStoredStateTheImplementationRefusesIsReported) {
    EndSession();
    fRoaming.Make("dtphost");
    // Crop 9 is no crop; the stream is also one byte short.
    WriteWholeFile(WorkspaceFile(), R"({"format": "dtphost session workspace", "version": 1,
        "implementations": {"0xFE0021": "0000000400000009"}})");
    StartHost();
    // Page 4 could be read from the first four bytes, yet the page stays 1 below: a damaged state
    // is dropped whole, not applied up to the point where it fails.
    EXPECT_TRUE(HasProblemContaining("implementation 0xFE0021 is damaged"));
    EXPECT_EQ(PlacePrefs()->GetPageNumber(), 1);
    EXPECT_EQ(PlacePrefs()->GetCrop(), IPDFPlacePrefs::kCropToContent);
}

TEST_F(WorkspacePersistence, StoredStatesOfImpossibleLengthAreReportedAndTheFileIsKept) {
    EndSession();
    // The plug-in has to be installed before the host starts. An ID that nobody registered would
    // have its bytes kept unread, and no damage would be noticed.
    InstallPlugins();
    // A null problem marks a stream that must be accepted. 0007 and 0002 are the two int16 values;
    // FFFFFFFF is -1 for no block, 00000005 announces five bytes. The longer-than-stream case
    // announces five and brings three, and FFFFFFFE is -2, which is neither a length nor the mark
    // for no block.
    const struct {
        const char* label;
        const char* stream; // the main plug-in's preferences: two int16 values, an int32 length, a block
        const char* problem;
    } cases[] = {
        {"no block", "00070002FFFFFFFF", nullptr},
        {"a block", "000700020000000568656C6C6F", nullptr},
        {"no block and bytes after it", "00070002FFFFFFFF68656C6C6F",
         "the stored state of implementation 0x1B9B0F is damaged: 5 bytes follow its end"},
        {"a block longer than the stream", "000700020000000568656C",
         "the stored state of implementation 0x1B9B0F is damaged"},
        {"a negative length other than no block", "00070002FFFFFFFE",
         "the stored state of implementation 0x1B9B0F is damaged"},
        {"a length beyond any stream", "000700027FFFFFFF",
         "the stored state of implementation 0x1B9B0F is damaged"},
        {"a short stream", "0007", "the stored state of implementation 0x1B9B0F is damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EndSession();
        boost::filesystem::remove(WorkspaceFile() + ".refused");
        fRoaming.Make("dtphost");
        const std::string text = std::string(R"({"format": "dtphost session workspace", "version": 1,
            "implementations": {"0x1B9B0F": ")") +
                                 c.stream + "\"}}";
        WriteWholeFile(WorkspaceFile(), text);
        fProblems.clear();
        StartHost();
        if (c.problem) {
            // Comparing the whole list also proves that one damaged state gives exactly one
            // report.
            EXPECT_EQ(Problems(),
                      std::vector<std::string>{"session workspace " + WorkspaceFile() + ": " + c.problem +
                                               "; the file is kept as SessionWorkspace.json.refused "
                                               "when the workspace is next saved"});
        } else {
            EXPECT_TRUE(Problems().empty()) << Problems().front();
        }
        // This changes the host's own place settings, not the plug-in's state, just to have the
        // workspace saved. An accepted file is then simply overwritten, and a damaged one is moved
        // aside first.
        PlacePrefs()->SetPageNumber(3);
        EndSession();
        EXPECT_EQ(boost::filesystem::exists(WorkspaceFile() + ".refused"), c.problem != nullptr);
        if (c.problem) {
            EXPECT_EQ(ReadWholeFile(WorkspaceFile() + ".refused"), text)
                << "nothing of a damaged file is lost";
        }
    }
}
} // namespace
