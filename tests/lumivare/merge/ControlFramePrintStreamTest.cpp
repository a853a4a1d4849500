// The copies control frame in real print-stream starts: a template whose copies box holds a number, one
// variable link or content that cannot be used, started from the menu as a PDF print stream to an output
// module registered as the PDF device. The start fills the copies list from the box or stops with the
// box's own alert.
#include "FakeModule.h"
#include "merge/FixtureDefinition.h"
#include "merge/module/ModuleCallAreas.h"

#include "IDocument.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextBuilding.h"
#include "UIScript.h"
#include "data/access/MergeState.h"
#include "drivers/MergeStages.h"
#include "drivers/MergeStart.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/module/ModuleServer.h"
#include "merge/module/OutputDevices.h"
#include "merge/records/RecordOrder.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWFourCharCode.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/layout/LVTRControlBoxes.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace text_building;

// The fake module in the copies test is installed under this ID, while SetUp registers the device
// with the matching four-character code. Both have to name one module, or the start would look for
// a device module that isn't there.
constexpr PMIID kOutputModuleIID{0x101E06}; // 'AQMf'
// SetUp registers the device under this number and StartPrintStream chooses it by the same number,
// so the two uses must stay equal.
constexpr int32 kPDFDevice = 11007;

// Zeroing the record first leaves the fields not set here at zero. The copies are bounded by the
// size of each Pascal string field, and a link without a rule simply takes the default argument.
dbLinkRec LinkOf(const char* extraction, const char* key, const char* rule = "") {
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    TLWCopyPStringMax(link.extractionRecord, PStr(extraction), sizeof link.extractionRecord);
    TLWCopyPStringMax(link.key, PStr(key), sizeof link.key);
    TLWCopyPStringMax(link.ruleName, PStr(rule), sizeof link.ruleName);
    return link;
}

// Runs the start against the "Copies" record of the copies definition. The operating mode, the
// preferences and the merge state are globals, so SetUp puts them into a known state and TearDown
// clears what the tests leave there.
class ControlFramePrintStream : public FixtureDefinitionTest {
protected:
    ControlFramePrintStream() : FixtureDefinitionTest("lumivare-control-frame") {}
    void SetUp() override {
        StartWithEmptySet();
        LoadDefinition("copies", "Copies");
        gOperatingMode = 0;
        gMergePrefs.locateDataFile = 0;
        // The device table is emptied first, so the registration below is its sole entry.
        std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
        // The result record serves as raw storage for the registration: it is zeroed, then viewed
        // as an OutputDeviceRegistration and filled in place.
        ModuleResultRecord area[1];
        ZeroModuleRecord(area);
        auto* registration = reinterpret_cast<OutputDeviceRegistration*>(area);
        registration->deviceID = kPDFDevice;
        // The name is a Pascal string: the length byte 6, then the six characters of "Device"
        // without a terminator.
        registration->name[0] = 6;
        std::memcpy(registration->name + 1, "Device", 6);
        registration->moduleCode = static_cast<int32>(TLWFourCharCode("AQMf"));
        // The device is registered through the dispatcher with selector 302, the way a module
        // would do it, and not by writing into the preferences. A status other than 0 ends the
        // set-up, since no start could find the device.
        ModuleCallBlock block = MakeModuleCallBlock(-1, 302, area, nullptr);
        DispatchTessaroModuleCall(&block);
        ASSERT_EQ(block.status, 0);
    }
    // The device table is a global and would carry the registration into later tests. The base
    // class comes last because the calls before it still work on the running program.
    void TearDown() override {
        std::memset(gMergePrefs.outputDevices, 0, sizeof gMergePrefs.outputDevices);
        ReleaseDefinition();
        FreeRecordNumberList(&gActiveRecordList);
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    // A saved one-page template whose copies box (kind 1) holds `text`.
    UIDRef Template(const std::string& text) {
        IDocument* document = host::NewDocument(host::NewDocumentSettings());
        EXPECT_NE(document, nullptr);
        // The document gets a file inside the test's own data folder, which makes it count as
        // saved.
        document->SetFile(IDFile(data.Path() + "/template.indd"));
        host::OpenDocumentWindow(document);
        IDataBase* database = GetDataBase(document);
        const UID frame =
            host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{10, 10, 200, 80});
        InterfacePtr<ITextModel> story = Story(document, host::GetTextFrameStory(database, frame));
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        // The mark is what makes this frame the copies box. Without it the frame would be an
        // ordinary text frame and its number or link would never reach the copies list.
        MarkControlBox(UIDRef(database, frame), 1);
        // The record's own content: a link to merge beside the box.
        const UID name =
            host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{10, 100, 200, 180});
        InterfacePtr<ITextModel> named = Story(document, host::GetTextFrameStory(database, name));
        EXPECT_EQ(Insert(named.get(), 0, "<name>"), kSuccess);
        // The range 0 to 6 covers the six characters of "<name>".
        Tag(UIDRef(database, name), 0, 6, LinkOf("Name", "1"));
        return UIDRef(database, frame);
    }
    // Takes the end of the range as exclusive and hands on a length: 7 to 13 becomes start 7,
    // length 6. A failed ASSERT here leaves just this helper, so the calling test goes on with its
    // record marked as failed.
    static void Tag(const UIDRef& frame, int32 start, int32 end, const dbLinkRec& link) {
        InterfacePtr<ITextModel> story = QueryTextFrameStoryOf(frame);
        int32 linkStart = 0, linkLength = 0;
        ASSERT_EQ(InsertLinkIntoTextModel(story.get(), start, end - start, nullptr, 0, &link, &linkStart,
                                          &linkLength, noErr),
                  noErr);
    }
    static InterfacePtr<ITextModel> QueryTextFrameStoryOf(const UIDRef& frame) {
        return InterfacePtr<ITextModel>(
            UIDRef(frame.GetDataBase(), host::GetTextFrameStory(frame.GetDataBase(), frame.GetUID())),
            UseDefaultIID());
    }
    // The menu's PDF print stream of records `first` to `last`.
    static OSErr StartPrintStream(int32 first, int32 last) {
        gMergePrefs.mergeType = kMergePrintStream;
        gMergePrefs.chosenDeviceID = kPDFDevice;
        gMergePrefs.impositionMode = kImposeNUp;
        // The table test starts several merges in one body, so the stage is put back to idle
        // before each start.
        gMergeState.stage = kMergeIdle;
        gMergeState.firstRecord = first;
        gMergeState.lastRecord = last;
        gMergeState.openDefinitionRequested = 1;
        return StartMerge(noErr, 0);
    }
    // Copies the entries out of the merge state, so the result can still be compared after the
    // list changes.
    static std::vector<int32> Copies() {
        const int32* entries = RecordNumberListEntries(&gMergeState.copiesList);
        return std::vector<int32>(entries, entries + gMergeState.copiesList.count);
    }
};

TEST_F(ControlFramePrintStream, TheBoxGivesEachSlotsCopiesOrStopsTheStartWithItsAlert) {
    // A case without an alert must fill the copies list, one entry per record; a case with an
    // alert must stop.
    struct Case {
        const char* name;
        const char* text;
        int links; // 0 none, 1 "Copies" over the text, 2 two links, 3 one with a rule, 4 one plus text
        const char* alert;
        std::vector<int32> copies;
    };
    // Records 1 to 4 are started. The fixed number 4 therefore gives {4, 4, 4, 4}, while the link
    // is read once per record and gives 2, 1, 3 and 4.
    const Case cases[] = {
        {"a number", "4", 0, nullptr, {4, 4, 4, 4}},
        {"one link", "Copies", 1, nullptr, {2, 1, 3, 4}},
        {"a link with a rule", "Copies", 3, "may not have a rule", {}},
        {"two links", "Copies Copies", 2, "only one variable link", {}},
        {"a link and text", "Copies here", 4, "a variable link or text, not both", {}},
        {"a value that is no number",
         "Copies",
         1,
         "\"Copies\" of the copies control frame does not give a whole number of copies of at least 1 for "
         "record 7",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::UIScript::Reset();
        ScopedFakeModule<0> device(kOutputModuleIID, [](ModuleCallBlock* block) { block->status = 0; });
        const UIDRef box = Template(c.text);
        if (c.links == 1 || c.links == 4)
            Tag(box, 0, 6, LinkOf("Copies", "1"));
        // In "Copies Copies" the first word is 0 to 6, the space is at 6 and the second word is 7
        // to 13.
        if (c.links == 2) {
            Tag(box, 0, 6, LinkOf("Copies", "1"));
            Tag(box, 7, 13, LinkOf("Copies", "1"));
        }
        if (c.links == 3)
            Tag(box, 0, 6, LinkOf("Copies", "1", "Double"));
        if (c.alert)
            host::UIScript::ExpectAlert(c.alert);
        // The unusable value is in record 7, so this case starts at 7; the range 1 to 4 would not
        // reach it.
        const bool badValue = std::string(c.name) == "a value that is no number";
        // A start stopped by its alert also returns noErr, because the user has already been told.
        // The stage checked below is what tells the two outcomes apart.
        EXPECT_EQ(badValue ? StartPrintStream(7, 8) : StartPrintStream(1, 4), noErr);
        CheckUIScriptRecord();
        if (c.alert) {
            EXPECT_EQ(gMergeState.stage, kMergeIdle) << "the start stopped";
            continue;
        }
        EXPECT_EQ(gMergeState.stage, kMergeSetUp);
        EXPECT_EQ(Copies(), c.copies);
        // A successful start leaves the stage at set-up, so the state is cleared before the next
        // case.
        InitMergeState();
    }
}

// 1278 on the same definition: the type of the record a frame's link names.
TEST_F(ControlFramePrintStream, ALinksRecordTypeIsTheDefinitions) {
    const UIDRef frame = Template("");
    // Writes a link naming the given record onto the frame, then asks for its type: slot 1 holds
    // the frame reference, slot 2 the address that receives the type.
    const auto send = [&](const char* record, bool withSlot) {
        dbLinkRec link = LinkOf(record, "1");
        EXPECT_EQ(WriteFrameLink(frame, &link), noErr);
        UIDRef item = frame;
        // The value -7 is no expected type, so finding it afterwards proves that the call wrote
        // nothing.
        int16 type = -7;
        Areas areas;
        areas.Slot(1, &item);
        areas.Slot(2, withSlot ? &type : nullptr);
        ModuleCallBlock block = MakeModuleCallBlock(-1, 1278, areas.record.get(), areas.data.get());
        DispatchTessaroModuleCall(&block);
        // The dispatcher status stays 0 even when the question fails; the failure is in the result
        // code of the record area.
        EXPECT_EQ(block.status, 0);
        return std::make_pair(ModuleResultCode(*areas.record), type);
    };
    EXPECT_EQ(send("Copies", true), std::make_pair(int16(0), int16(0)));
    EXPECT_EQ(send("Unknown", true), std::make_pair(int16(1), int16(-7))) << "no such record";
    EXPECT_EQ(send("Copies", false).first, 1) << "no slot for the type";
}

} // namespace
