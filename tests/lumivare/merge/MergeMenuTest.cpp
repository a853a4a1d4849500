// The merge entries of the menu: what each action starts, and the state it hands to the merge start
// (taken through a recording start, so that only the entry itself is under test).
#include "merge/MergeMenu.h"

#include "HostDocumentFiles.h"
#include "InProgramLumivare.h"
#include "UIScript.h"

#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/MergeRequest.h"
#include "merge/ProcessState.h"

#include <vector>

namespace {
// What the merge start saw when it was called.
struct StartCall {
    // The first two fields are the arguments of the call. The rest are copies of global state
    // taken at that moment, so later changes to the globals cannot alter them.
    OSErr status;
    uint8 showDialog;
    int32 mergeType;
    int32 firstRecord;
    int32 lastRecord;
    int16 allRecords;
    uint8 openDefinition;
};
// Kept at file level because the recording start is a plain function with no fixture to write to.
// SetUp empties the list and resets the answer for each test.
std::vector<StartCall> gStarts;
OSErr gStartAnswer = noErr;

OSErr RecordingStart(OSErr status, uint8 showDialog) {
    gStarts.push_back(StartCall{status, showDialog, gMergePrefs.mergeType, gMergeState.firstRecord,
                                gMergeState.lastRecord, gMergeRequest.allRecords,
                                gMergeState.openDefinitionRequested});
    return gStartAnswer;
}

// Differs from each device number in the table below, so a device field that still holds it was
// not written.
constexpr int32 kUntouchedDevice = 4242;

class MergeMenu : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // Saved once the program has started, so TearDown puts back the preferences and request as
        // they were after startup. The merge state is not saved; TearDown initialises it afresh.
        fSavedPrefs = gMergePrefs;
        fSavedRequest = gMergeRequest;
        gStarts.clear();
        gStartAnswer = noErr;
        gMergePrefs.chosenDeviceID = kUntouchedDevice;
        gMergePrefs.outputHandOff = kUntouchedDevice;
    }
    void TearDown() override {
        gMergePrefs = fSavedPrefs;
        gMergeRequest = fSavedRequest;
        InitMergeState();
        InProgramLumivare::TearDown();
    }
    // An assertion inside a helper leaves just the helper, so after a failure here the test body
    // still goes on.
    void OpenDocument() { ASSERT_NE(host::DocumentFile::New(host::NewDocumentSettings()), nullptr); }

    MergePrefsRecord fSavedPrefs{};
    MergeRequest fSavedRequest{};
};

TEST_F(MergeMenu, EachActionStartsItsMergeTypeWithTheDialogOff) {
    // The first four actions share merge type 1 and differ in their device alone. The rest have no
    // device, so both device fields must keep the value set before the call. Action 0x1B9D31, for
    // example, stores type 1 and puts 11007 into both fields.
    const struct {
        uint32 action;
        int32 type;
        int32 device; // in both device fields afterwards
    } cases[] = {
        {0x1B9D30, 1, 11011},
        {0x1B9D31, 1, 11007},
        {0x1B9D32, 1, 11001},
        {0x1B9D33, 1, 11003},
        {0x1B9D34, 65538, kUntouchedDevice},
        {0x1B9D35, 65537, kUntouchedDevice},
        {0x1B9D36, 0x20001, kUntouchedDevice},
        {0x1B9D37, 0x20002, kUntouchedDevice},
        {0x1B9D38, 0x20003, kUntouchedDevice},
        {0x1B9D39, 0x20004, kUntouchedDevice},
        {0x1B9D3A, 0x20005, kUntouchedDevice},
        {0x1B9D3B, 0x20006, kUntouchedDevice},
        {0x1B9D3C, 0x20009, kUntouchedDevice},
    };
    // A menu entry added without a row here stops the build instead of going untested.
    static_assert(sizeof cases / sizeof cases[0] == kMergeMenuActionCount, "every entry is checked");
    OpenDocument();
    for (const auto& c : cases) {
        SCOPED_TRACE(host::FormatID(c.action));
        // Set again for each case. Otherwise 0x1B9D34, which names no device, would still show the
        // 11003 stored by the action before it.
        gMergePrefs.chosenDeviceID = kUntouchedDevice;
        gMergePrefs.outputHandOff = kUntouchedDevice;
        gMergePrefs.mergeType = 0;
        gStarts.clear();
        // The lookup gives the entry, and its type and device are handed on from there, so the
        // table and the start are checked together.
        const MergeMenuAction* entry = FindMergeMenuAction(ActionID(c.action));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(MergeToOutputThrough(entry->type, entry->outputDevice, RecordingStart), 0);
        ASSERT_EQ(gStarts.size(), 1u);
        EXPECT_EQ(gStarts[0].mergeType, c.type) << "stored before the start reads it";
        EXPECT_EQ(gStarts[0].showDialog, 0);
        EXPECT_EQ(gStarts[0].status, noErr);
        EXPECT_EQ(gStarts[0].openDefinition, 1);
        EXPECT_EQ(int32(gMergePrefs.mergeType), c.type);
        EXPECT_EQ(int32(gMergePrefs.chosenDeviceID), c.device);
        EXPECT_EQ(int32(gMergePrefs.outputHandOff), c.device);
    }
    // The first two are the direct neighbours of the range, one below 0x1B9D30 and one above
    // 0x1B9D3C. They catch a range check that is off by one.
    for (uint32 other : {0x1B9D2Fu, 0x1B9D3Du, 0x1B9D03u, 0x1B9C00u, 0u})
        EXPECT_EQ(FindMergeMenuAction(ActionID(other)), nullptr) << host::FormatID(other);
}

TEST_F(MergeMenu, WithoutADocumentOnlyTheAlertComes) {
    // The type and range get recognisable values so that any write before the check for a document
    // would show.
    gMergePrefs.mergeType = kMergeProofLinks;
    gMergeState.firstRecord = 3;
    gMergeState.lastRecord = 7;
    // The expected alert has to be announced before the call that raises it; the record check
    // afterwards confirms that it came.
    host::UIScript::ExpectAlert("Open a document first");
    // The result is 0 although nothing was started, so a caller cannot learn from it whether a
    // merge ran.
    EXPECT_EQ(MergeToOutputThrough(kMergePrintStream, kOutputDevicePDF, RecordingStart), 0);
    CheckUIScriptRecord();
    EXPECT_TRUE(gStarts.empty());
    EXPECT_EQ(int32(gMergePrefs.mergeType), kMergeProofLinks);
    EXPECT_EQ(int32(gMergePrefs.chosenDeviceID), kUntouchedDevice);
    EXPECT_EQ(int32(gMergePrefs.outputHandOff), kUntouchedDevice);
    EXPECT_EQ(gMergeState.firstRecord, 3);
    EXPECT_EQ(gMergeState.lastRecord, 7);
    EXPECT_EQ(gMergeState.openDefinitionRequested, 0);
}

TEST_F(MergeMenu, TheRangeComesFromTheOutputSettingsOnly) {
    OpenDocument();
    gMergePrefs.rangeFirstRecord = 4;
    gMergePrefs.rangeLastRecord = 9;
    // With the range in use, records 4 to 9 from the settings are taken and allRecords is 0.
    // Without it both ends are 0 and allRecords is 1, even though 4 and 9 are still stored.
    const struct {
        uint8 useRange;
        int32 first, last;
        int16 allRecords;
    } cases[] = {{1, 4, 9, 0}, {0, 0, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.useRange));
        // A range the merge dialog left behind.
        gMergeState.firstRecord = 2;
        gMergeState.lastRecord = 3;
        // Set to the opposite of what is expected, so the entry has to write the flag for the case
        // to pass.
        gMergeRequest.allRecords = c.allRecords ? 0 : 1;
        gMergePrefs.mergeUsesRangeString = c.useRange;
        gStarts.clear();
        MergeToOutputThrough(kMergeBuildDocument, kNoOutputDevice, RecordingStart);
        ASSERT_EQ(gStarts.size(), 1u);
        EXPECT_EQ(gStarts[0].firstRecord, c.first);
        EXPECT_EQ(gStarts[0].lastRecord, c.last);
        EXPECT_EQ(gStarts[0].allRecords, c.allRecords);
    }
}

TEST_F(MergeMenu, RecordsPerPageComeFromTheOutputSettingsOnlyForNUp) {
    OpenDocument();
    gMergePrefs.recordsPerPage = 6;
    // N-up copies the 6 from the settings into highestKey. Cut and stack, and no imposition, leave
    // the 2 that was there.
    for (int32 mode : {kImposeNUp, kImposeCutAndStack, 0}) {
        SCOPED_TRACE(mode);
        gMergePrefs.impositionMode = mode;
        // Reset on each pass, because the N-up case runs first and leaves a 6 behind.
        gMergeState.documentParameters.highestKey = 2;
        MergeToOutputThrough(kMergeBuildDocument, kNoOutputDevice, RecordingStart);
        EXPECT_EQ(gMergeState.documentParameters.highestKey, mode == kImposeNUp ? 6 : 2);
    }
}

TEST_F(MergeMenu, TheRequestIsLeftAsTheMergeDialogConfirmsIt) {
    OpenDocument();
    // Each flag starts at the opposite of its expected value, so none of the checks can pass by
    // chance.
    gProcessState.processApplyData = 0;
    gProcessState.processReport = 1;
    gProcessState.processBatchList = 1;
    gMergePrefs.batchReport = 1;
    gMergeState.openDefinitionRequested = 0;
    MergeToOutputThrough(kMergePreview, kNoOutputDevice, RecordingStart);
    EXPECT_EQ(gProcessState.processApplyData, 1);
    EXPECT_EQ(gProcessState.processReport, 0);
    EXPECT_EQ(gProcessState.processBatchList, 0);
    EXPECT_EQ(gMergePrefs.batchReport, 0);
    ASSERT_EQ(gStarts.size(), 1u);
    EXPECT_EQ(gStarts[0].openDefinition, 1);
}

TEST_F(MergeMenu, TheStartsStatusIsReturnedAndKeptAsTheLastError) {
    OpenDocument();
    // Any nonzero value would do; it must come back both as the result and as the last error.
    gStartAnswer = 191;
    EXPECT_EQ(MergeToOutputThrough(kMergeBuildDocument, kNoOutputDevice, RecordingStart), 191);
    EXPECT_EQ(gMergeState.lastMergeError, 191);
    // The failure of that start does not end the next one before it begins.
    gStartAnswer = noErr;
    EXPECT_EQ(MergeToOutputThrough(kMergeBuildDocument, kNoOutputDevice, RecordingStart), 0);
    ASSERT_EQ(gStarts.size(), 2u);
    // The error kept from the first start is still 191 when the second begins. The start must
    // receive noErr nevertheless, and its success then clears the kept error.
    EXPECT_EQ(gStarts[1].status, noErr);
    EXPECT_EQ(gMergeState.lastMergeError, 0);
}

TEST_F(MergeMenu, ARunningMergeIsLeftAlone) {
    // A document is open, so the refusal below comes from the running stage and not from a missing
    // document.
    OpenDocument();
    gMergePrefs.mergeType = kMergeBuildDocument;
    gMergeState.stage = kMergeRunning;
    gMergeState.firstRecord = 5;
    // Again 0 is returned and no start is made. The settings stay as they were, since the running
    // merge may still read them.
    EXPECT_EQ(MergeToOutputThrough(kMergePrintStream, kOutputDeviceVPS, RecordingStart), 0);
    EXPECT_TRUE(gStarts.empty());
    EXPECT_EQ(int32(gMergePrefs.mergeType), kMergeBuildDocument);
    EXPECT_EQ(int32(gMergePrefs.chosenDeviceID), kUntouchedDevice);
    EXPECT_EQ(gMergeState.firstRecord, 5);
}
} // namespace
