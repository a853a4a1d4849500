// What output modules ask of the main plug-in through its module server: registering as an output
// device, naming their files, preparing, setting up, starting and polling a merge of theirs, their own
// report list and the problem journal, the answers to their asynchronous operations, the resource
// check before output and what the picture cache placed into a frame.
#include "merge/MergeFixture.h"
#include "merge/module/ModuleCallAreas.h"

#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "UIScript.h"
#include "drivers/MergeStages.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/AsyncReplies.h"
#include "merge/MergeLists.h"
#include "merge/ProcessState.h"
#include "merge/module/MergeControl.h"
#include "merge/module/ModuleCall.h"
#include "merge/module/ModuleServer.h"
#include "merge/module/OutputDevices.h"
#include "merge/preflight/PreflightRun.h"
#include "modules/ModuleCodeTables.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"

#include <memory>
#include <string>
#include <vector>

namespace {
// The fake module of the later tests is installed under this interface, while calls name their
// sender by the four-character code below. Both have to mean the same module, or the 402 answers
// would not reach the fake.
constexpr PMIID kOutputModuleIID{0x101E06}; // 'AQMf'
constexpr uint32 kOutputModuleCode = TLWFourCharCode("AQMf");

// The result the server wrote for the call (its status must be 0).
int16 Serve(int32 selector, Areas& areas) {
    // Two results come back from a call. The block's status tells whether the dispatch went
    // through, and the code in the record is the selector's own answer, so a refusal such as a
    // busy error is an ordinary return value here.
    ModuleCallBlock block = MakeModuleCallBlock(-1, selector, areas.record.get(), areas.data.get());
    DispatchTessaroModuleCall(&block);
    EXPECT_EQ(block.status, 0) << selector;
    return ModuleResultCode(*areas.record);
}

int16 Serve(int32 selector) {
    // No slot is filled, which serves selectors that need no arguments and also shows what a
    // selector does when its slots are missing.
    Areas areas;
    return Serve(selector, areas);
}

// The first byte is the length, so the text needs no closing NUL and may hold up to 255 bytes.
std::string Name(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

struct Device {
    int32 id;
    std::string name;
    uint32 code;
};

// Registers through selector 302 as a module lays out its record.
void Register(const Device& device) {
    // This does not go through Serve because selector 302 lays its registration over the record
    // area itself. No result code is read from the record afterwards; only the status of the block
    // is checked.
    Areas areas;
    auto* registration = reinterpret_cast<OutputDeviceRegistration*>(areas.record.get());
    registration->deviceID = device.id;
    registration->value4 = 44;
    registration->value8 = 8;
    // The full length goes into the length byte. A 70-byte name therefore reaches the server
    // whole, and the cut to 65 characters that the table shows happens behind the selector.
    registration->name[0] = static_cast<uint8>(device.name.size());
    std::memcpy(registration->name + 1, device.name.data(), device.name.size());
    registration->moduleCode = static_cast<int32>(device.code);
    ModuleCallBlock block = MakeModuleCallBlock(-1, 302, areas.record.get(), nullptr);
    DispatchTessaroModuleCall(&block);
    EXPECT_EQ(block.status, 0);
}

// An id of 0 marks a free slot and is skipped. The order of the slots is kept, so a comparison
// checks the order of entries, but a free slot between two of them would not show.
std::vector<Device> DeviceTable() {
    std::vector<Device> table;
    for (const OutputDeviceEntry& entry : gMergePrefs.outputDevices)
        if (entry.deviceID != 0)
            table.push_back({entry.deviceID, Name(entry.name), static_cast<uint32>(entry.moduleCode)});
    return table;
}

// Comparing two vectors of Device in EXPECT_EQ needs this operator. It has to stay in the
// namespace of Device, where argument-dependent lookup finds it.
bool operator==(const Device& a, const Device& b) {
    return a.id == b.id && a.name == b.name && a.code == b.code;
}

void ClearDevices() {
    std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
}

// Each test starts with an empty device table and module mode 0, on top of the document that the
// base fixture provides. The table, the mode and the merge state are globals that outlive a test,
// so they are reset on both sides or at the end.
class OutputModules : public MergeFixture {
protected:
    void SetUp() override {
        MergeFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the rest would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        ClearDevices();
        gModuleMode = 0;
    }
    void TearDown() override {
        // The globals are put back before the base class takes down what it set up.
        ClearDevices();
        gModuleMode = 0;
        InitMergeState();
        MergeFixture::TearDown();
    }
    // 508 on the document: its result; the link count and records per page it reports.
    int16 Prepare(int32* links = nullptr, int32* perPage = nullptr) {
        // Slots carry addresses, not values: the server reads the document reference and writes
        // both counts through these pointers. The locals must therefore live until Serve returns.
        Areas areas;
        UIDRef ref = ::GetUIDRef(document);
        // Both counts start at -1, so a written 0 can be told from an output that the selector
        // left alone.
        int32 count = -1, keys = -1;
        areas.Slot(1, &ref);
        areas.Slot(6, &count);
        areas.Slot(7, &keys);
        const int16 result = Serve(508, areas);
        if (links)
            *links = count;
        if (perPage)
            *perPage = keys;
        return result;
    }
};

TEST_F(OutputModules, RegistrationsFillTheDeviceTableByItsRules) {
    const uint32 code = kOutputModuleCode;
    const std::string vippDatabase = "Xerox VIPP (Database Mode)";
    // The table has room for ten devices, so nine fillers leave exactly one free slot for the
    // cases that test the limit.
    std::vector<Device> nine;
    for (int32 i = 0; i < 9; ++i)
        nine.push_back({500 + i, "D" + std::to_string(i), code});
    // Device 11005 takes the tenth slot, which leaves no room for the 1003 entry it otherwise
    // brings along. The expected table is then simply the ten registrations.
    std::vector<Device> nineThenVipp = nine;
    nineThenVipp.push_back({11005, "VIPP", code});
    std::vector<Device> eleven = nine;
    eleven.push_back({600, "tenth", code});
    eleven.push_back({601, "eleventh", code});

    struct Case {
        const char* what;
        std::vector<Device> registrations;
        std::vector<Device> table;
    };
    // The expected table is not always a copy of the registrations. Registering 2001 twice leaves
    // a 1003 entry and a nameless 2001, both with module code 0, and 3000 is stored as 1009 under
    // a fixed name, whatever name was sent.
    const Case cases[] = {
        {"2001 twice",
         {{2001, "VIPP", code}, {2001, "VIPP", code}},
         {{1003, vippDatabase, 0}, {2001, "", 0}}},
        {"11005 brings the database mode along",
         {{11005, "VIPP", code}},
         {{11005, "VIPP", code}, {1003, vippDatabase, 0}}},
        {"11005 into the last slot", nineThenVipp, nineThenVipp},
        {"3000", {{3000, "anything", code}}, {{1009, "Xeikon PrintStreamer", 0}}},
        {"a 70-byte name", {{11007, std::string(70, 'n'), code}}, {{11007, std::string(65, 'n'), code}}},
        {"11011 replaces the first slot",
         {{11007, "PDF", code}, {11011, "PostScript", code}},
         {{11011, "PostScript", code}}},
        {"an eleventh is dropped", eleven, std::vector<Device>(eleven.begin(), eleven.begin() + 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is global and registrations add up, so each case has to start from an empty
        // one.
        ClearDevices();
        for (const Device& device : c.registrations)
            Register(device);
        EXPECT_EQ(DeviceTable(), c.table);
    }

    ClearDevices();
    Register({11007, "PDF", code});
    // 44 and 8 are the fixed values that Register puts into each registration.
    EXPECT_EQ(gMergePrefs.outputDevices[0].registeredValue4, 44);
    EXPECT_EQ(gMergePrefs.outputDevices[0].registeredValue8, 8);
    EXPECT_TRUE(HasOutputDevice(11007));
    EXPECT_FALSE(HasOutputDevice(11011));
    // The lookup by name is case-sensitive, and 0 means that nothing was found, which fits the
    // rule that no used slot has the id 0.
    EXPECT_EQ(FindOutputDeviceByName(reinterpret_cast<ConstStringPtr>("\3PDF")), 11007);
    EXPECT_EQ(FindOutputDeviceByName(reinterpret_cast<ConstStringPtr>("\3pdf")), 0);
}

TEST_F(OutputModules, OutputFileNamesTakeTheNamingSettingsAndTheFormatsExtension) {
    std::memset(gMergePrefs.outputFileKinds, 0, sizeof gMergePrefs.outputFileKinds);
    gMergePrefs.outputFileKinds[0].kind = 3;
    // Five bytes are the length byte and the four characters of the extension; no NUL is copied.
    std::memcpy(gMergePrefs.outputFileKinds[0].extension, "\4.pdf", 5);
    std::memcpy(gMergePrefs.namingText, "\1X", 2);
    struct Case {
        const char* format;
        int16 position;
        int16 result;
        const char* name;
    };
    // With base A, second part B, naming text X and name N, position 1 gives A-B, X, N and
    // position 2 gives N, X, A-B. The format matches the extension in either case of letters but
    // only as a whole: PDFX gets no extension and still answers 0, while Native answers 1.
    const Case cases[] = {
        {"pdf", 1, 0, "A-BXN.pdf"},
        {"PDF", 2, 0, "NXA-B.pdf"},
        {"PDFX", 1, 0, "A-BXN"},
        {"Native", 1, 1, "A-BXN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        gMergePrefs.namingTextPosition = c.position;
        uint8 format[256], base[256] = "\1A", second[256] = "\1B", name[256] = "\1N";
        format[0] = static_cast<uint8>(std::strlen(c.format));
        std::memcpy(format + 1, c.format, format[0]);
        Areas areas;
        areas.Slot(1, format);
        areas.Slot(2, base);
        areas.Slot(3, second);
        // Slot 4 is input and output at once. The name goes in as a Pascal string and comes back
        // in the same buffer as a NUL-terminated string, which is why the check below reads it
        // from its first byte.
        areas.Slot(4, name);
        EXPECT_EQ(Serve(538, areas), c.result);
        EXPECT_STREQ(reinterpret_cast<const char*>(name), c.name);
    }
    Areas noBuffer;
    EXPECT_EQ(Serve(538, noBuffer), -1);
}

TEST_F(OutputModules, AModuleMergeIsPreparedSetUpStartedAndRefusedAsItsStateSays) {
    AddTextLink();
    // These two values are marks: the copy-fit calls further down must leave them as they are.
    gMergePrefs.copyFitEnabled = 1;
    gMergePrefs.copyFitSetIndex = 3;

    // The busy error covers two situations, a merge that is running and a start that was not
    // prepared by 508.
    EXPECT_EQ(Serve(1212), kModuleMergeBusyErr) << "a start without 508";
    EXPECT_EQ(gMergeState.moduleRequest, 0);

    int32 links = 0, perPage = 0;
    ASSERT_EQ(Prepare(&links, &perPage), 0);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(perPage, 1);
    EXPECT_EQ(gMergeState.moduleRequest, 1);

    // SetUp emptied the device table, so 1246 finds no device to write to. The refusal also uses
    // up the preparation, and that is why Prepare is called again before the settings.
    EXPECT_EQ(Serve(1246), kModuleNoDeviceErr) << "no PDF device registered";
    EXPECT_EQ(gMergeState.moduleRequest, 0);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gSourceRing, nullptr) << "nothing of the refused start stays open";
    EXPECT_EQ(Serve(1212), kModuleMergeBusyErr) << "a refused start needs a new 508";
    ASSERT_EQ(Prepare(), 0);

    struct Setting {
        const char* what;
        int32 selector;
        std::function<void(Areas&)> fill;
        int16 result;
    };
    // The slots keep the addresses of these variables, and the server reads them only after the
    // fill function has returned. They are declared outside the lambdas for that reason.
    int32 numbers[8] = {};
    uint8 header = 1;
    PMString range("2-3", PMString::kNoTranslate);
    const Setting settings[] = {
        {"506 5 to 3", 506,
         [&](Areas& a) { numbers[0] = 5, numbers[1] = 3, a.Slot(1, &numbers[0]), a.Slot(2, &numbers[1]); },
         kModuleRangeErr},
        {"506 0 to 0", 506,
         [&](Areas& a) {
             // A range of 0 to 0 is accepted, whereas 5 to 3 above is refused because it ends
             // before it starts.
             numbers[0] = 0, numbers[1] = 0, a.Slot(1, &numbers[0]), a.Slot(2, &numbers[1]),
             a.Slot(3, &header);
         },
         0},
        {"1205 fit set 11", 1205, [&](Areas& a) { numbers[2] = 11, a.Slot(6, &numbers[2]); },
         kModuleFitSetErr},
        {"1205 fit set -2", 1205, [&](Areas& a) { numbers[2] = -2, a.Slot(6, &numbers[2]); }, 0},
        {"1205 text/frames 3", 1205, [&](Areas& a) { numbers[3] = 3, a.Slot(7, &numbers[3]); },
         kModuleTextFramesModeErr},
        {"610 mode 7", 610, [&](Areas& a) { numbers[4] = 7, a.Slot(4, &numbers[4]); }, kModuleRangeModeErr},
        {"610 mode 4 with 0 records a page", 610,
         [&](Areas& a) {
             // The range text 2-3 ends up as first record 2 and last record 3, and the 0 records a
             // page are raised to 1. The checks after the loop read these values.
             numbers[4] = 4, numbers[5] = 0, a.Slot(1, &range), a.Slot(3, &numbers[5]),
             a.Slot(4, &numbers[4]);
         },
         0},
    };
    // All settings act on the one prepared merge, in the order of the table. A refused setting
    // does not end the preparation, so the start after the loop still goes through.
    for (const Setting& s : settings) {
        SCOPED_TRACE(s.what);
        Areas areas;
        s.fill(areas);
        EXPECT_EQ(Serve(s.selector, areas), s.result);
    }
    EXPECT_EQ(gMergePrefs.copyFitEnabled, 1) << "-2 keeps copy-fit as it was";
    // Neither the refused set 11 nor the accepted -2 has replaced the 3 from the top of the test.
    EXPECT_EQ(gMergePrefs.copyFitSetIndex, 3);
    EXPECT_EQ(gMergeState.impositionMode, kImposeNUp);
    EXPECT_EQ(gMergeState.stackSubset, 1);
    EXPECT_EQ(gMergeState.recordsPerPage, 1) << "no page holds fewer than one record";
    EXPECT_EQ(gMergeState.firstRecord, 2);
    EXPECT_EQ(gMergeState.lastRecord, 3);

    // The start only sets the merge up. The work itself is done by the idle step further down.
    ASSERT_EQ(Serve(1212), 0);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
    EXPECT_EQ(gModuleMode, 1);
    EXPECT_EQ(gMergePrefs.mergeType, kMergeBuildDocument);
    // While the merge runs nothing resets it: neither a preparation, a setting nor another start.
    for (int32 selector : {508, 506, 610, 1205, 1212, 1246}) {
        SCOPED_TRACE(selector);
        Areas areas;
        // Slot 1 gets a valid document for each selector, so that 508 is refused because of the
        // running merge and not for want of an argument.
        UIDRef ref = ::GetUIDRef(document);
        areas.Slot(1, &ref);
        EXPECT_EQ(Serve(selector, areas), kModuleMergeBusyErr);
        EXPECT_EQ(gMergeState.stage, kMergeSetUp);
        EXPECT_EQ(gMergeState.moduleRequest, 1);
    }
    // One idle step carries this small merge from set up to idle and drops the module's request,
    // so the next start would need a new 508.
    EXPECT_EQ(MergeIdleStep(noErr), noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gMergeState.moduleRequest, 0);

    // A merge of the user's takes the state the same way.
    gMergeState.stage = kMergeRunning;
    // Here the stage was set by hand and no module request exists, so the stage alone is enough
    // for the refusal.
    EXPECT_EQ(Serve(506), kModuleMergeBusyErr);
    EXPECT_EQ(Prepare(), kModuleMergeBusyErr);
    gMergeState.stage = kMergeIdle;
}

TEST_F(OutputModules, AModulesPreflightRunsAsAMergeAndPutsTheMergeTypeBack) {
    AddTextLink();
    gMergePrefs.mergeType = kMergeBuildDocument;
    char none[] = "";
    int32 download = -1;
    uint8 placeTest = 1, store = 0;
    // The slots point at the variables of the test, so each area filled here shares them. A call
    // that needs another value replaces its slot after the fill.
    auto fill = [&](Areas& areas) {
        areas.Slot(1, none);
        areas.Slot(2, none);
        areas.Slot(3, &download);
        areas.Slot(4, &placeTest);
        areas.Slot(5, &store);
    };
    Areas refused;
    fill(refused);
    EXPECT_EQ(Serve(1240, refused), kModuleMergeBusyErr) << "no 508 before";
    EXPECT_EQ(gMergePrefs.mergeType, kMergeBuildDocument);
    EXPECT_EQ(gPreflightOptions.placeTest, 0) << "a refused start sets nothing";

    ASSERT_EQ(Prepare(), 0);
    Areas start;
    fill(start);
    ASSERT_EQ(Serve(1240, start), 0);
    EXPECT_EQ(gMergePrefs.mergeType, kMergePreflight);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp);
    EXPECT_EQ(gPreflightOptions.download, -1);
    EXPECT_EQ(gPreflightOptions.placeTest, 1);
    // The number of steps is limited, so a merge that never becomes idle fails the check below
    // instead of hanging the test.
    for (int run = 0; run < 20 && gMergeState.stage != kMergeIdle; ++run)
        MergeIdleStep(noErr);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
    EXPECT_EQ(gMergeState.moduleRequest, 0);
    EXPECT_EQ(gMergePrefs.mergeType, kMergeBuildDocument) << "the type before the preflight is back";

    // No NUL stands within the first kModulePathSize bytes, so the path cannot fit. The call
    // answers -1 and sets up no merge, although 508 went before.
    std::string unended(kModulePathSize + 8, 'p');
    ASSERT_EQ(Prepare(), 0);
    Areas tooLong;
    fill(tooLong);
    tooLong.Slot(1, const_cast<char*>(unended.data()));
    EXPECT_EQ(Serve(1240, tooLong), -1);
    EXPECT_EQ(gMergeState.stage, kMergeIdle);
}

TEST_F(OutputModules, AProgressPollRunsTheIdleTaskWhileItsRunIdleByteIsSet) {
    AddTextLink();
    ASSERT_EQ(Prepare(), 0);
    ASSERT_EQ(Serve(1212), 0);
    uint8 runIdle = 0;
    int32 state = -1;
    Areas off;
    // Both areas point at the same runIdle and state variables. Changing runIdle later therefore
    // changes what either area sends.
    off.Slot(2, &runIdle);
    off.Slot(3, &state);
    EXPECT_EQ(Serve(1206, off), 0);
    EXPECT_EQ(gMergeState.stage, kMergeSetUp) << "run-idle 0: no step";
    runIdle = 1;
    Areas on;
    on.Slot(2, &runIdle);
    on.Slot(3, &state);
    EXPECT_EQ(Serve(1206, on), 0);
    EXPECT_EQ(gMergeState.stage, kMergeIdle) << "the merge ran in the poll's idle step";
    EXPECT_EQ(state, 0);
    EXPECT_EQ(ModuleRangeBlock()[0], 1) << "remembered for the calls without slot 2";
    // The area without an idle step is used again, and it reads the variable afresh, so the 1 of
    // the poll before has to be taken back first.
    runIdle = 0;
    gProcessState.processModuleState = 1;
    EXPECT_EQ(Serve(567, off), 0);
    EXPECT_EQ(ModuleRangeBlock()[0], 0);
    EXPECT_EQ(state, 1) << "567 reads the state of a document run";
    // The process state is global and was set by hand for the 567 call, so the test puts it back
    // itself.
    gProcessState.processModuleState = 0;
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
}

TEST_F(OutputModules, TheReportListGivesBackEachStringInItsSlot) {
    // Slots 1, 2, 3 and 6 take Pascal strings, slots 4 and 5 NUL-terminated ones. The fourth
    // string can therefore be 5000 bytes long, far beyond the 255 of a Pascal string.
    uint8 one[256], two[] = "\3two", three[] = "\5three", six[] = "\3six";
    // One single-byte letter and 127 two-byte characters make 1 + 254 = 255 bytes. Without the
    // leading letter the length would be even and miss the limit by one.
    std::string first = "a";
    for (int i = 0; i < 127; ++i)
        first += "\xC3\xA9"; // 255 bytes, the most a Pascal string holds
    one[0] = 255;
    std::memcpy(one + 1, first.data(), 255);
    const std::string four(5000, 'f');
    char five[] = "five";
    Areas add;
    add.Slot(1, one);
    add.Slot(2, two);
    add.Slot(3, three);
    add.Slot(4, const_cast<char*>(four.c_str()));
    add.Slot(5, five);
    add.Slot(6, six);
    EXPECT_EQ(Serve(1252, add), 0);
    EXPECT_EQ(Serve(1252), 0) << "empty slots give empty strings";

    int32 n = 0;
    char buffer[256];
    uint8 outTwo[256] = {}, outThree[256] = {}, outSix[256] = {};
    Ptr outFour = nullptr, outFive = nullptr;
    Areas read;
    // Slot 1 holds the entry number when reading, so each string comes back one slot higher than
    // it was added: the second from slot 3, the sixth from slot 7.
    read.Slot(1, &n);
    read.Slot(2, buffer);
    read.Slot(3, outTwo);
    read.Slot(4, outThree);
    read.Slot(5, &outFour);
    read.Slot(6, &outFive);
    read.Slot(7, outSix);
    ASSERT_EQ(Serve(1251, read), 0);
    EXPECT_EQ(std::string(buffer), first) << "the whole string and its NUL fit the 256 bytes";
    EXPECT_EQ(Name(outTwo), "two");
    EXPECT_EQ(Name(outThree), "three");
    EXPECT_EQ(std::string(outFour), four);
    EXPECT_EQ(std::string(outFive), "five");
    EXPECT_EQ(Name(outSix), "six");
    // The server allocates the two long strings and the caller owns them, so they are disposed of
    // here.
    TLWDisposePtr(outFour);
    TLWDisposePtr(outFive);

    // The two 1252 calls made entries 0 and 1, which makes 2 the first number past the end.
    for (int32 past : {2, -1}) {
        n = past;
        EXPECT_EQ(Serve(1251, read), kModuleReportEntryErr) << past;
    }
    // A missing entry number answers 1, not the error for a wrong number.
    Areas withoutN;
    EXPECT_EQ(Serve(1251, withoutN), 1);
    // This test adds no link, so 508 fails. Entry 0 is gone afterwards all the same, so even a
    // failed preparation costs the module its old reports.
    ASSERT_EQ(Prepare(), static_cast<int16>(kModuleNoLinksErr)) << "no links: the list is emptied first";
    n = 0;
    EXPECT_EQ(Serve(1251, read), kModuleReportEntryErr);
}

TEST_F(OutputModules, TheJournalWalkHandsOutTheEntriesOfAKindInOrder) {
    ClearMergeProblemLists();
    for (int32 i = 0; i < 4; ++i) {
        FrameProblem picture;
        picture.item = UIDRef(database, UID(100 + i));
        picture.label = PMString(("pic" + std::to_string(i)).c_str(), PMString::kNoTranslate);
        picture.value = i + 1;
        picture.text = PMString(("/p/" + std::to_string(i) + ".tif").c_str(), PMString::kNoTranslate);
        gPictureProblemList.push_back(picture);
        FrameProblem overset = picture;
        overset.label = PMString("overset", PMString::kNoTranslate);
        gOversetItemList.push_back(overset);
        // The journal receives overset 0, picture 0, overset 1, picture 1, overset 2, picture 2,
        // overset 3. The fourth picture problem stands in its list but is never journalled, so a
        // walk over the pictures has to end after three entries.
        JournalMergeProblem(kJournalOversetItem, i);
        if (i < 3)
            JournalMergeProblem(kJournalPictureProblem, i);
    }
    int32 n = 0, kind = 3, kindOut = 0, page = 0;
    uint8 label[256] = {};
    UIDRef item;
    Ptr path = nullptr;
    Areas areas;
    areas.Slot(1, &n);
    areas.Slot(2, &kind);
    areas.Slot(3, &kindOut);
    areas.Slot(4, &page);
    areas.Slot(5, label);
    areas.Slot(6, &item);
    areas.Slot(7, &path);
    // The loop variable is the one that slot 1 points to, so counting it up asks for the next
    // entry.
    for (n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(Serve(1235, areas), 0);
        EXPECT_EQ(kindOut, 3);
        EXPECT_EQ(page, n + 1);
        EXPECT_EQ(Name(label), "pic" + std::to_string(n));
        EXPECT_EQ(item.GetUID(), UID(100 + n));
        EXPECT_EQ(std::string(path), "/p/" + std::to_string(n) + ".tif");
        TLWDisposePtr(path);
        path = nullptr;
    }
    n = 3;
    EXPECT_EQ(Serve(1235, areas), kModuleJournalEntryErr);
    n = -1;
    EXPECT_EQ(Serve(1235, areas), kModuleJournalEntryErr);
    // Under filter 3 the entry numbers count pictures only, so 1 is the second picture.
    n = 1;
    EXPECT_EQ(Serve(1235, areas), 0) << "a smaller n starts the walk again";
    EXPECT_EQ(Name(label), "pic1");
    TLWDisposePtr(path);
    path = nullptr;
    kind = 0;
    // Without a filter the same number counts the whole journal: entry 0 is the first overset item
    // and entry 1 the first picture, hence pic0 where filter 3 gave pic1.
    n = 1;
    EXPECT_EQ(Serve(1235, areas), 0) << "another filter starts again: every kind";
    EXPECT_EQ(kindOut, 3);
    EXPECT_EQ(Name(label), "pic0");
    TLWDisposePtr(path);
    ClearMergeProblemLists();
    gPictureProblemList.clear();
    gOversetItemList.clear();
}

TEST_F(OutputModules, AsynchronousOperationsAnswerTheirModuleOnceThrough402) {
    std::vector<std::pair<int32, int32>> replies; // (started by, result)
    int32 nested = 0;
    // The fake answers each selector with status 0 and records only 402, whose arguments are a
    // ModuleAsyncResult naming the operation and its result.
    ScopedFakeModule<0> module(kOutputModuleIID, [&](ModuleCallBlock* block) {
        block->status = 0;
        if (block->selector != 402)
            return;
        const auto* result = static_cast<const ModuleAsyncResult*>(block->args);
        replies.emplace_back(result->selector, result->result);
        // The reply is recorded before the nested call, which comes back into this handler. With
        // nested at 1 the first answer starts one more 531 and the second finds 0 and stops, so
        // two replies are listed.
        if (nested-- > 0) {
            Areas again;
            again.record->callerCode = static_cast<int32>(kOutputModuleCode);
            Serve(531, again);
        }
    });

    // 531 while the working document is open: 0 at once, slot 1 left as it was.
    gMergeState.workingDocument = ::GetUIDRef(document);
    // UID 77 is a mark that shows whether 531 wrote to slot 1.
    UIDRef kept(database, UID(77));
    Areas reopen;
    reopen.record->callerCode = static_cast<int32>(kOutputModuleCode);
    reopen.Slot(1, &kept);
    EXPECT_EQ(Serve(531, reopen), 0);
    EXPECT_EQ(replies, (std::vector<std::pair<int32, int32>>{{531, 0}}));
    EXPECT_EQ(kept.GetUID(), UID(77));

    // A module that starts its next operation from inside the answer gets an answer of its own.
    replies.clear();
    nested = 1;
    EXPECT_EQ(Serve(531, reopen), 0);
    EXPECT_EQ(replies, (std::vector<std::pair<int32, int32>>{{531, 0}, {531, 0}}));

    // 530 on a document that was never saved: -1, and error 322 is reported at the end of the call.
    replies.clear();
    host::UIScript::ExpectAlert("322");
    UIDRef ref = ::GetUIDRef(document);
    Areas save;
    save.record->callerCode = static_cast<int32>(kOutputModuleCode);
    save.Slot(1, &ref);
    // The call itself returns 0 although the save failed. The failure reaches the module only as
    // the -1 in its 402 answer.
    EXPECT_EQ(Serve(530, save), 0);
    EXPECT_EQ(replies, (std::vector<std::pair<int32, int32>>{{530, -1}}));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_TRUE(host::UIScript::Failures().empty());

    // Answered once: a later signal finds no reply pending.
    replies.clear();
    ReplyToCallerModule(0, 0);
    EXPECT_TRUE(replies.empty());
    gMergeState.workingDocument = UIDRef();
}

TEST_F(OutputModules, TheResourceCheckBeforeOutputAnswersWithTheUsersDecision) {
    struct Reply {
        int32 selector, result;
        uint8 answer;
    };
    std::vector<Reply> replies;
    ScopedFakeModule<0> module(kOutputModuleIID, [&](ModuleCallBlock* block) {
        block->status = 0;
        if (block->selector == 402) {
            const auto* result = static_cast<const ModuleAsyncResult*>(block->args);
            replies.push_back({result->selector, result->result, result->answer});
        }
    });
    TextFrame("Page \x18");
    LinkedGraphicFrame("Picture", "1");
    DocumentParameters& parameters = gMergeState.documentParameters;
    // The pattern 1, 0, 1 comes back in slots 8 to 10 in this order, so a mix-up of the middle
    // flag with a neighbour would show.
    parameters.hasFrameContent = 1;
    parameters.hasAppearanceRule = 0;
    parameters.hasLostInline = 1;
    struct Outputs {
        // The 9s are values the check does not write, so an output it skipped cannot pass for a 0
        // or a 1.
        uint8 pageNumbers = 9, flags[3] = {9, 9, 9};
    };
    // 570 from the output module: slot 6 given (page numbers checked), slot 7 as given, data byte 0 ask.
    const auto check = [&](uint8 ask, const uint8* readCounters, Outputs* out) {
        Areas areas;
        areas.record->callerCode = static_cast<int32>(kOutputModuleCode);
        UIDRef ref = ::GetUIDRef(document);
        uint8 countFirst = 0;
        // A missing slot 7 and a slot 7 that points at 0 are different requests. Without the slot
        // the links count and the user is asked; with 0 nothing is asked and the answer stays 0.
        uint8 counters = readCounters ? *readCounters : 0;
        areas.Slot(1, &ref);
        areas.Slot(5, &countFirst);
        areas.Slot(6, &out->pageNumbers);
        if (readCounters)
            areas.Slot(7, &counters);
        for (int n = 0; n < 3; ++n)
            areas.Slot(8 + n, &out->flags[n]);
        areas.data->options[0] = ask;
        return Serve(570, areas);
    };

    Outputs out;
    EXPECT_EQ(check(0, nullptr, &out), 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].selector, 570);
    EXPECT_EQ(replies[0].result, 0);
    EXPECT_EQ(replies[0].answer, 0) << "nobody was asked";
    EXPECT_EQ(out.pageNumbers, 1) << "the story holds a page number";
    EXPECT_EQ(out.flags[0], 1);
    EXPECT_EQ(out.flags[1], 0);
    EXPECT_EQ(out.flags[2], 1);
    int32 listed = -1, withLinks = -1, links = -1;
    GetResourceCheckCounts(&listed, &withLinks);
    GetLinkIssueCount(&links);
    EXPECT_EQ(listed + withLinks + links, 0) << "the lists and counters are emptied after the check";

    // Asked: a frame with links is news for an output module; the user's No is the answer.
    replies.clear();
    host::UIScript::ExpectAlert("further items that need attention", "No");
    // The call returns 0 here too; the user's No arrives as answer 1 in the 402 reply.
    EXPECT_EQ(check(1, nullptr, &out), 0);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].answer, 1);

    // The counters left unread, and the document's fonts in use are no problem: nothing to ask.
    replies.clear();
    const uint8 unread = 0;
    EXPECT_EQ(check(1, &unread, &out), 0);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].answer, 0);
    EXPECT_TRUE(host::UIScript::Failures().empty());
}

TEST_F(OutputModules, APictureCacheRecordIsDescribedFromItsCacheEntry) {
    const std::string image = data.Path() + "/a.png";
    ASSERT_TRUE(host::WriteImageFile(image, host::ImageFileKind::kPNG, 40, 30,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    const UIDRef frame = Ref(GraphicFrame(20, 30));
    UID placed;
    ASSERT_EQ(host::PlaceFileInFrame(frame, IDFile(image), 1, &placed), kSuccess);
    const PMString path = PMString::FromUTF8(image, PMString::kNoTranslate);
    // The entry now exists in the cache, but nothing on the frame refers to it yet. The value 3 is
    // what slot 3 must hand back later.
    const int32 index = AddPictureCacheEntry(frame, path, 3, -1);
    ASSERT_GE(index, 0);

    struct Outputs {
        Ptr path = nullptr;
        int32 value = -7;
        PMReal corners[4] = {-1, -1, -1, -1};
        PMReal values[4] = {-1, -1, -1, -1};
        int16 placedNow = -1;
    };
    const auto describe = [&](UIDRef item, Outputs* out) {
        Areas areas;
        areas.Slot(1, &item);
        areas.Slot(2, &out->path);
        areas.Slot(3, &out->value);
        // Slot 4 takes an array of four numbers for left, top, right and bottom, while slots 5 to
        // 8 take one number each.
        areas.Slot(4, out->corners);
        for (int n = 5; n <= 8; ++n)
            areas.Slot(n, &out->values[n - 5]);
        areas.Slot(9, &out->placedNow);
        return Serve(575, areas);
    };
    Outputs none;
    EXPECT_EQ(describe(frame, &none), -1) << "no cache record on the frame";
    EXPECT_EQ(none.path, nullptr);
    EXPECT_EQ(none.value, -7);

    // The record ties the frame to its cache entry by the index, and the last argument comes back
    // in slot 9.
    ASSERT_EQ(WritePictureCacheRecord(frame, index, 1), 1);
    Outputs out;
    EXPECT_EQ(describe(frame, &out), 0);
    ASSERT_NE(out.path, nullptr);
    EXPECT_EQ(std::string(out.path), image);
    TLWDisposePtr(out.path);
    EXPECT_EQ(out.value, 3);
    EXPECT_EQ(out.placedNow, 1);
    // The pointer leads into the cache, so it is used only before the cache is emptied below.
    const PictureCacheEntry* entry = GetPictureCacheEntry(index);
    EXPECT_EQ(out.corners[0], entry->pageBounds.left);
    EXPECT_EQ(out.corners[1], entry->pageBounds.top);
    EXPECT_EQ(out.corners[2], entry->pageBounds.right);
    EXPECT_EQ(out.corners[3], entry->pageBounds.bottom);
    EXPECT_EQ(out.corners[2] - out.corners[0], 100);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(out.values[n], entry->frameTransform[n]) << n;
    EXPECT_EQ(out.values[0], 1) << "an unscaled frame";

    // A record left over from a merge whose cache was emptied names nothing.
    ClearPictureCache();
    // The frame still has its record, but the index in it no longer leads to an entry. The call
    // then answers as it does for a frame without a record and hands out no path.
    Outputs stale;
    EXPECT_EQ(describe(frame, &stale), -1);
    EXPECT_EQ(stale.path, nullptr);
}
} // namespace
