// The main plug-in's module server as other plug-ins reach it: through the rules plug-in's table of
// module codes, with call blocks built byte for byte as its client stubs build them, on the examples'
// definition and data (examples/Record Definitions, examples/people.csv with one long record added).
#include "merge/module/ModuleServer.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "RulesStandIn.h"
#include "UndeletableFile.h"
#include "data/access/LVTRDocumentDefinition.h"
#include "data/access/RecordRanges.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/FixtureDefinition.h"
#include "merge/module/ModuleCallAreas.h"
#include "merge/module/SelectorTable.h"
#include "merge/records/RecordOrder.h"
#include "modules/ModuleCodeTables.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/dialogs/links/LVTREditDataStringDialogIDs.h"
#include "ui/dialogs/sources/LVTRDbDefsDialog.h"
#include "ui/dialogs/sources/LVTRSearchCriteriaDialog.h"
#include "walkers/document/LVTRPdfImportOptions.h"

#include <boost/filesystem.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
// The calls go out under two module codes. Most use kZidM, while the unknown-selector checks and
// selector 622 use kZidL. Both are looked up through kGavelinModuleCodes in Send, so a code that
// the table does not resolve fails there before any answer is compared.
constexpr uint32 kZidL = kLumivareTessaroModuleCode;
constexpr uint32 kZidM = kLumivareValorinModuleCode;
// Goes into the record's callerCode for selectors 622 and 1407, the two calls here that say who is
// calling.
constexpr int32 kScriptingCode = 0x41514D53; // 'AQMS'
constexpr PMIID kGavelinIID{0xE6306};

// Reads a Pascal string: byte 0 is the length and the text follows without needing a NUL. The
// bytes {3, 'o', 'l', 'd'} give "old", and whatever an earlier, longer text left behind them is
// ignored.
std::string Text(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// The counterpart of Text. The text must have at most 255 bytes, because the length is one byte
// and the buffers passed in hold 256. Bytes after the new text are not cleared, so a buffer may
// only be compared through its length, not as a whole.
void SetText(uint8* pascal, const std::string& text) {
    pascal[0] = static_cast<uint8>(text.size());
    std::memcpy(pascal + 1, text.data(), text.size());
}

// The street of the added record. Its 1100 bytes are more than the 255 a Pascal string can hold,
// so a value that passes through one on its way out comes back cut. SetUp writes it into the data
// and the cases compare against the same function, which keeps both sides in step.
std::string LongStreet() {
    return std::string(1100, 'a');
}

// One scripted button press, for the dialogs that a selector opens while Send is still running.
host::DialogAction Press(WidgetID widget) {
    return Act(host::DialogAction::kPress, widget);
}

// Each test starts with the example definition current and its data file loaded, then drives the
// server only through Send. The tests count records with the column line as record 1: "Leeds" is
// the city of record 5, "Leipzig" of 6, "Torino" of 7 and the added "Nowhere" of 8. The fields are
// Name 1, Street 2, City 3 and Zip 4. Changing examples/people.csv moves these numbers throughout.
class ModuleServer : public FixtureDefinitionTest {
protected:
    ModuleServer() : FixtureDefinitionTest("lumivare-module-server") {}
    void SetUp() override {
        StartWithEmptySet();
        // The column line counts as a record in this setting: 503 is expected to answer 8 records
        // and a header flag of 1, and the link values of record 1 are the column names themselves.
        gMergePrefs.headerOption = 1;
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        const std::string examples = FixturePath("../../examples/");
        // The appended line becomes record 8, with the long street in its second field. The last
        // argument is the definition's name, which the 528 case and both save tests expect to find
        // again.
        LoadDefinitionText(ReadWholeFile(examples + "Record Definitions"), "people.csv",
                           ReadWholeFile(examples + "people.csv") + "Long Value," + LongStreet() +
                               ",Nowhere,1\n",
                           "Embedded Definition");
        // A failed ASSERT returns only from the function it stands in. Without this check SetUp
        // would carry on after a failed load and the following lines would work on a definition
        // that is not there.
        if (HasFatalFailure())
            return;
        ASSERT_EQ(EnsureDefaultRecords(set, 0, noErr), noErr);
        // The set has its file, as one loaded at start-up has: the saves of 2021 and 2024 write it.
        ASSERT_LT(DefinitionsPath().size(), sizeof set->path);
        // The copy cannot overrun: the assertion above demands a length strictly below the size of
        // the field, which leaves one byte for the NUL.
        std::strcpy(set->path, DefinitionsPath().c_str());
        WriteWholeFile(DefinitionsPath(), "");
    }
    // The record list, the merge state and the module mode are globals that outlive the fixture,
    // so they are put back even when a test stopped halfway, for example between filling the
    // active record list and freeing it. This happens before the base class takes the host down.
    void TearDown() override {
        FreeRecordNumberList(&gActiveRecordList);
        ReleaseDefinition();
        InitMergeState();
        gModuleMode = 0;
        InProgramLumivare::TearDown();
    }

    // Lies in the test's own data folder, so the saves never touch the example file that SetUp
    // reads.
    std::string DefinitionsPath() const { return data.Path() + "/Record Definitions"; }

    // Calls the module as the rules plug-in does; the status the server left.
    static int32 Send(uint32 code, int32 selector, ModuleResultRecord* record, ModuleDataBlock* data,
                      int32 preset = -1) {
        // The preset is the status the block carries on its way in. With the default of -1, a
        // returned 0 must have been written during the call. The expectation below concerns only
        // whether the module was reached; what the selector achieved is in the returned status
        // and, for most selectors, in the record's result.
        ModuleCallBlock block = MakeModuleCallBlock(static_cast<int16>(preset), selector, record, data);
        EXPECT_EQ(CallModuleThrough(kGavelinModuleCodes, code, &block), 0) << "the module is on the session";
        return block.status;
    }
    // Sends both areas. The tests that leave one out use the overload above and pass null for it.
    static int32 Send(uint32 code, int32 selector, Areas& areas, int32 preset = -1) {
        return Send(code, selector, areas.record.get(), areas.data.get(), preset);
    }
};

// ---- conventions ----

TEST_F(ModuleServer, AnswersTheInterfaceVersionAndKnowsNothingOfUnknownSelectors) {
    // The record's result starts at 77, so a server that stored a routine 0 there for 401 would be
    // noticed. The version comes back in the data block alone, as 5 and 12.
    Areas areas;
    areas.record->result = 77;
    EXPECT_EQ(Send(kZidM, 401, areas), 0);
    EXPECT_EQ(areas.data->versionMajor, 5);
    EXPECT_EQ(areas.data->versionMinor, 12);
    EXPECT_EQ(areas.record->result, 77) << "401 answers nothing in the result";

    Areas untouched;
    Areas unknown;
    // The numbers are gaps between served selectors, one past 1408, a negative one and 70000,
    // which does not fit in 16 bits and would turn into 4464 if it were narrowed. The same areas
    // serve all of them, so a byte written by one number also fails the comparison for the numbers
    // after it.
    for (int32 selector : {505, 303, 578, 1215, 1409, -1, 70000}) {
        SCOPED_TRACE(selector);
        // The preset -1018 has to become 0: an unknown selector counts as a call that went
        // through, and the caller can tell that nothing was done only from the untouched areas.
        EXPECT_EQ(Send(kZidL, selector, unknown, -1018), 0);
        EXPECT_EQ(std::memcmp(unknown.record.get(), untouched.record.get(), sizeof(ModuleResultRecord)), 0);
        EXPECT_EQ(std::memcmp(unknown.data.get(), untouched.data.get(), sizeof(ModuleDataBlock)), 0);
    }
}

// Which area is indispensable depends on the selector. A missing data block is no error in itself:
// 503, 546, 549, 623 and 2021 are sent without one in the table of client calls below and still
// end with status 0.
TEST_F(ModuleServer, AMissingAreaEndsTheCallWithStatusMinusOneAndDoesNothing) {
    struct Case {
        int32 selector;
        bool withRecord;
        bool withData;
    };
    const Case cases[] = {
        {584, false, true},  // guarded: the record is tested first
        {1256, false, true}, // guarded
        {512, false, true},  // unguarded, reads the record
        {525, false, true},  // unguarded, reads the record
        {401, true, false},  // unguarded, writes the data block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        Areas areas;
        // Slot 1 is where 1256 stores the active mode. It points at a 7 here, so a handler that
        // ran in spite of the missing record would overwrite it.
        int16 mode = 7;
        areas.Slot(1, &mode);
        EXPECT_EQ(Send(kZidM, c.selector, c.withRecord ? areas.record.get() : nullptr,
                       c.withData ? areas.data.get() : nullptr),
                  -1);
        EXPECT_EQ(mode, 7);
        EXPECT_EQ(areas.data->versionMajor, 0);
    }
}

TEST_F(ModuleServer, ModeTwinsSwitchTheModeBeforeTheyRun) {
    // Starting in Catalog makes the first switch visible: 1255 has to move the mode to VDP, and
    // its twin 1269 has to move it back.
    ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
    Areas areas;
    EXPECT_EQ(Send(kZidM, 1255, areas), 0);
    EXPECT_EQ(gOperatingMode, kOperatingModeVDP);
    EXPECT_EQ(areas.record->result, 0);
    EXPECT_EQ(Send(kZidM, 1269, areas), 0);
    EXPECT_EQ(gOperatingMode, kOperatingModeCatalog);
    // Selectors without a mode run in the one that is active.
    EXPECT_EQ(Send(kZidM, 1256, areas), 0);
    EXPECT_EQ(gOperatingMode, kOperatingModeCatalog);
    // SetUp and TearDown do not set the operating mode themselves, so a test that leaves Catalog
    // active restores VDP at its end.
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
}

TEST_F(ModuleServer, ModuleModeIsClearedAfter1209And503) {
    // The module mode is set to 1 before each call and must read 0 afterwards. Both selectors get
    // the same two slots, an empty path and a count, so that one loop serves them. Only the count
    // of 559 further down is compared.
    for (int32 selector : {1209, 503}) {
        SCOPED_TRACE(selector);
        Areas areas;
        char path[] = "";
        areas.Slot(1, path);
        int32 count = -1;
        areas.Slot(2, &count);
        gModuleMode = 1;
        EXPECT_EQ(Send(kZidM, selector, areas), 0);
        EXPECT_EQ(gModuleMode, 0);
        EXPECT_EQ(areas.record->result, 0);
    }
    // 559, its Catalog twin, leaves the module mode set for the work that follows.
    Areas areas;
    int32 count = -1;
    areas.Slot(2, &count);
    // The loop above left the module mode at 0, so the 1 expected below is set by this call. Being
    // a Catalog selector it also switches the operating mode, hence the switch back at the end.
    EXPECT_EQ(Send(kZidM, 559, areas), 0);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(gModuleMode, 1);
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
}

TEST_F(ModuleServer, AnErrorRaisedInASelectorIsLoggedOnceInModuleMode) {
    // The log exists with an old line before it is named to the server. Selector 1204 must remove
    // that file, otherwise the line counts below would start at one instead of zero.
    const std::string log = data.Path() + "/alerts.log";
    WriteWholeFile(log, "old\n");
    Areas setLog;
    // The zeroed buffer supplies the NUL after the copied path. Selectors that take a path read a
    // field of kModulePathSize bytes, and one without a NUL inside it is refused, as the export
    // test shows for 1404.
    char path[kModulePathSize] = {0};
    std::memcpy(path, log.c_str(), log.size());
    setLog.Slot(1, path);
    ASSERT_EQ(Send(kZidM, 1204, setLog), 0);
    ASSERT_EQ(setLog.record->result, 0);
    EXPECT_FALSE(IDFile(log).Exists()) << "the log starts empty";

    // The rules plug-in cannot read the rule set it is handed again: the main plug-in's error alert.
    ScopedFakeModule<0> rules(
        kGavelinIID, [](ModuleCallBlock* block) { block->status = block->selector == 2015 ? -1024 : 0; });
    gModuleMode = 1;
    Areas areas;
    // 2025 hands the rule set back through selector 2015, which the fake module answers with
    // -1024. The call still ends with status 0; the error shows up as exactly one line in the log.
    // The 401 that follows must add nothing, so a reported error does not linger into the next
    // call.
    EXPECT_EQ(Send(kZidM, 2025, areas), 0);
    const std::string once = ReadWholeFile(log);
    EXPECT_EQ(std::count(once.begin(), once.end(), '\n'), 1) << once;
    EXPECT_EQ(Send(kZidM, 401, areas), 0);
    EXPECT_EQ(ReadWholeFile(log), once);

    // An engine status left by the work of a call is shown at its end, once, with its parameter.
    LastStatus = 45;
    // 505 is an unknown selector and has no work of its own, so the second log line can come only
    // from the step that ends every call. That step also resets LastStatus to 0, which is why the
    // repeated call below finds nothing more to report.
    EXPECT_EQ(Send(kZidM, 505, areas), 0);
    EXPECT_EQ(LastStatus, 0);
    const std::string twice = ReadWholeFile(log);
    EXPECT_EQ(std::count(twice.begin(), twice.end(), '\n'), 2) << twice;
    EXPECT_EQ(Send(kZidM, 505, areas), 0);
    EXPECT_EQ(ReadWholeFile(log), twice);
    gModuleMode = 0;
}

// ---- the rules plug-in's calls, each block built as its client stub builds it ----

struct StubCase {
    const char* name;
    uint32 code;
    int32 selector;
    // Runs just before the call and prepares areas that start zeroed, so a case sets only what its
    // client stub sends. An ASSERT in here ends only the function itself; the loop looks for that
    // failure before it sends.
    std::function<void(Areas&)> fill;
    // Runs after the call, while the areas and all values they point at are still alive. Cases
    // that changed global state undo it here, so that the next case starts in VDP mode and without
    // an active record list.
    std::function<void(const Areas&)> check;
    bool withData = true; // the stubs that need no data block send none
};

// One table of cases, each filled, sent and checked in turn on fresh areas. The variables outside
// the areas are shared and keep their values from case to case, so a case has to set whatever it
// depends on.
TEST_F(ModuleServer, ServesEveryCallOfTheRulesPlugIn) {
    // Values the cases point their slots at; they live for the whole table.
    int32 index = 0;
    uint8 buffer[256] = {0};
    int16 mode = -1;
    // The server may write only the first of these two bytes. The 0xAB behind it shows whether the
    // option is stored as one byte or spills into its neighbour.
    uint8 options[2] = {0xEE, 0xAB};
    UIDRef noItem;
    UID spread = kInvalidUID;
    // Starts at 1, so the 0 expected from 1407 has to be written by the call.
    uint8 hasTags = 1;
    int32 record = 0;
    int32 second = 0;
    PMString text;
    PMString title;
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // A frame on the first spread, for the page number that 1279 stores and the check reads back.
    const UIDRef frame(database,
                       host::AddPageItem(UIDRef(database, spreads->GetNthSpreadUID(0)), kSplineItemBoss));
    int32 page = 0;
    // Builds the fill function of the two 1239 cases. The text before the edit and the dialog
    // answers are captured by copy, because the returned function runs long after the parameters
    // of this one are gone. text and title are captured by reference: the slots need their
    // addresses, and the check reads the edited text from there.
    const auto edit = [&](const char* before, std::vector<host::DialogAction> answers) {
        return [&, before, answers](Areas& a) {
            text = PMString(before, PMString::kNoTranslate);
            title = PMString("Edit Criteria Value", PMString::kNoTranslate);
            a.Slot(1, &text);
            a.Slot(2, &title);
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTREditDataStringDialogRsrcID, answers);
        };
    };

    const StubCase cases[] = {
        {"503 QueryDataFileRecordCount", kZidM, 503, [](Areas&) {},
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(a.record->recordCount, 8) << "the header line counts";
             EXPECT_EQ(a.record->headerFlag, 1);
         },
         false},
        {"512 GetRecordFieldName", kZidM, 512, [](Areas& a) { a.record->inputNumber = 1; },
         [](const Areas& a) {
             // Link numbers start at 1, and 1 is "Name". The next case asks for 5, one past the
             // four fields, and gets -6006 with an empty name.
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(Text(a.record->text), "Name");
             EXPECT_EQ(a.record->outputNumber, 1);
             EXPECT_EQ(a.record->outputValue, 3);
         }},
        {"512 past the links", kZidM, 512, [](Areas& a) { a.record->inputNumber = 5; },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, -6006);
             EXPECT_EQ(a.record->text[0], 0);
         }},
        {"525 by number", kZidM, 525,
         [](Areas& a) {
             // Number and key name different records on purpose. Record 5 lives in Leeds and Jonas
             // Weber, record 6, in Leipzig, so the answer tells which of the two was used: a
             // number other than 0 wins.
             SetText(a.record->text, "City");
             a.data->numbers[1] = 5;
             SetText(a.data->keyText, "Jonas Weber");
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             // The value comes back as a pointer in slot 1 with its length in numbers[0], and is
             // read by that length instead of up to a NUL. The block belongs to the caller; the
             // loop at the end of the table disposes of it.
             const auto* value = static_cast<const char*>(a.data->slots[0]);
             ASSERT_NE(value, nullptr);
             EXPECT_EQ(std::string(value, a.data->numbers[0]), "Leeds") << "the key is not read";
             EXPECT_EQ(a.data->slots[1], nullptr);
         }},
        {"525 by key", kZidM, 525,
         [](Areas& a) {
             // numbers[1] stays 0 from the zeroed block, and that makes the server search for the
             // record by its key.
             SetText(a.record->text, "City");
             SetText(a.data->keyText, "Jonas Weber");
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             const auto* value = static_cast<const char*>(a.data->slots[0]);
             ASSERT_NE(value, nullptr);
             EXPECT_EQ(std::string(value, a.data->numbers[0]), "Leipzig");
         }},
        {"525 unknown link", kZidM, 525,
         [](Areas& a) {
             SetText(a.record->text, "Country");
             a.data->numbers[1] = 5;
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, -6006);
             EXPECT_EQ(a.data->slots[0], nullptr);
             EXPECT_EQ(a.data->numbers[0], 0);
         }},
        {"525 a 1024-byte value: no path", kZidM, 525,
         [](Areas& a) {
             // numbers[1] works in both directions here: it goes in as record 8 and has to come
             // back as 0. The value itself must arrive in full, all 1100 bytes.
             SetText(a.record->text, "Street");
             a.data->numbers[1] = 8;
             a.data->options[0] = 1;
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             const auto* value = static_cast<const char*>(a.data->slots[0]);
             ASSERT_NE(value, nullptr);
             EXPECT_EQ(std::string(value, a.data->numbers[0]), LongStreet());
             EXPECT_EQ(a.data->slots[1], nullptr);
             EXPECT_EQ(a.data->numbers[1], 0);
         }},
        {"526 IsLinkNameKnown", kZidM, 526, [](Areas& a) { SetText(a.record->text, "City"); },
         [](const Areas& a) { EXPECT_EQ(a.record->result, 0); }},
        {"526 unknown", kZidM, 526, [](Areas& a) { SetText(a.record->text, "Country"); },
         [](const Areas& a) { EXPECT_EQ(a.record->result, -6006); }},
        {"528 with +320", kZidM, 528, [&](Areas& a) { a.record->nameBuffer = buffer; },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(Text(a.record->text), "Embedded Definition");
             EXPECT_EQ(Text(buffer), "Embedded Definition") << "the linked definition of the front document";
         }},
        {"529 without an index", kZidM, 529, [](Areas&) {},
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(a.record->recordCount, 8);
             EXPECT_EQ(a.record->headerFlag, 1);
             EXPECT_EQ(a.record->indexActive, 0);
         }},
        {"529 with an index active", kZidM, 529,
         [](Areas&) {
             // With three numbers in the active list the count is 3 instead of the file's 8, and
             // indexActive tells the caller which of the two it received.
             for (int32 n : {4, 2, 6})
                 ASSERT_TRUE(AppendRecordNumber(&gActiveRecordList, n));
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->recordCount, 3);
             EXPECT_EQ(a.record->indexActive, 1);
             // Freed at once, because a list left active would also change the record counts and
             // numbers of later cases.
             FreeRecordNumberList(&gActiveRecordList);
         }},
        {"541 FlagRecordEntry", kZidM, 541,
         [&](Areas& a) {
             a.data->options[0] = 1;
             a.data->numbers[0] = 0;
             a.Slot(1, &noItem);
         },
         [](const Areas&) { EXPECT_EQ(gOperatingMode, kOperatingModeVDP); }},
        {"546 LoadDocumentRecordDefinition", kZidM, 546, [](Areas&) {}, [](const Areas&) {}, false},
        {"549 OpenRecordDefinitionsDialog", kZidM, 549,
         [](Areas& a) {
             // The 55 must be replaced by 0 although the dialog is cancelled. The expected dialog
             // is queued before the call, since the call itself opens it and the script has to
             // press the button then.
             a.record->result = 55;
             host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                          {Press(kCancelButton_WidgetID)});
         },
         [](const Areas& a) { EXPECT_EQ(a.record->result, 0); }, false},
        {"622 GetSearchCriteriaName", kZidL, 622,
         [&](Areas& a) {
             // The index in slot 2 counts from 0: it asks for the definition's first search
             // criteria, whose name is expected in the buffer of slot 6.
             a.record->callerCode = kScriptingCode;
             a.Slot(2, &index);
             a.Slot(6, buffer);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             const RecordDefinition* current = CurrentModuleDefinition();
             ASSERT_NE(current, nullptr);
             EXPECT_EQ(Text(buffer), Text(current->searchCriteria[0]->name));
         }},
        {"623 OpenSearchCriteriaDialog", kZidM, 623,
         [](Areas& a) {
             a.record->result = 55;
             // The search criteria are an action of the Catalog mode, whose palette asks for them.
             ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
             host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchCriteriaDialogRsrcID,
                                          {Press(kCancelButton_WidgetID)});
         },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
         },
         false},
        {"1239 RunEditDataStringDialog", kZidM, 1239,
         edit("<$Name>", {Act(host::DialogAction::kShow),
                          Act(host::DialogAction::kSet, kLVTRDataStringTextWidgetID, "<$City>!"),
                          Press(kOKButtonWidgetID)}),
         [&](const Areas& a) {
             // The text is edited in place as a raw string. Tokens are neither expanded for
             // display nor on return, so "<$City>!" comes back exactly as typed.
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(text.GetUTF8String(), "<$City>!");
             EXPECT_TRUE(HasEventContaining("view 305: shows \"Edit Criteria Value\""));
             EXPECT_TRUE(HasEventContaining("edit-text \"<$Name>\"")) << "the caller's text is edited";
         }},
        {"1239 cancelled", kZidM, 1239,
         edit("<$Name>", {Act(host::DialogAction::kSet, kLVTRDataStringTextWidgetID, "other"),
                          Press(kCancelButton_WidgetID)}),
         [&](const Areas& a) {
             // Cancelling also answers 0. A caller can recognise it only by the unchanged text.
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(text.GetUTF8String(), "<$Name>");
         }},
        {"1256 GetActiveModuleMode", kZidM, 1256,
         [&](Areas& a) {
             gMergePrefs.keyFieldDisabled = 1;
             a.Slot(1, &mode);
             a.Slot(2, options);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(mode, kOperatingModeVDP);
             EXPECT_EQ(options[0], 1);
             EXPECT_EQ(options[1], 0xAB) << "the byte after the option byte stays";
         }},
        {"1275 ExpandFieldTokens", kZidM, 1275,
         [&](Areas& a) {
             // The record number in slot 2 is one lower than the numbering of 525 or 1234. The 3
             // given here yields Oskar Lind, whom 1234 returns as record 4.
             text = PMString("<$Name> lives in <$City>", PMString::kNoTranslate);
             record = 3;
             a.Slot(1, &text);
             a.Slot(2, &record);
             a.Slot(3, &noItem);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(text.GetUTF8String(), "Oskar Lind lives in Uppsala");
         }},
        {"1279 SetPlacedPdfPageNumber", kZidM, 1279,
         [&](Areas& a) {
             page = 3;
             // Slots carry plain void pointers, so the constness of the shared frame has to be
             // cast away.
             a.Slot(1, const_cast<UIDRef*>(&frame));
             a.Slot(2, &page);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             int32 stored = 0;
             EXPECT_EQ(GetPDFImportOptions(frame, &stored, nullptr, nullptr, nullptr), 0);
             EXPECT_EQ(stored, 3);
         }},
        {"1292 GetDataSourceName", kZidM, 1292, [&](Areas& a) { a.record->nameBuffer = buffer; },
         [](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(Text(a.record->text), "people.csv");
         }},
        {"1293 MapRecordNumber, an excluded first record moves on", kZidM, 1293,
         [&](Areas& a) {
             // Position 1 of the active list is an excluded slot, so the mapping moves on to
             // position 2, which holds 4, and answers 5, one above the stored number. The second
             // number goes in as 0 and becomes -1. Each slot is overwritten with its own answer.
             for (int32 n : {kBlankRecordSlot, 4, 2})
                 ASSERT_TRUE(AppendRecordNumber(&gActiveRecordList, n));
             record = 1;
             second = 0;
             a.Slot(1, &record);
             a.Slot(2, &second);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(record, 5);
             EXPECT_EQ(second, -1) << "0 maps to no record";
             FreeRecordNumberList(&gActiveRecordList);
         }},
        {"1407 ParentSpreadHasTaggedItems", kZidM, 1407,
         [&](Areas& a) {
             a.record->callerCode = kScriptingCode;
             a.Slot(1, &spread);
             a.Slot(2, &hasTags);
         },
         [&](const Areas& a) {
             EXPECT_EQ(a.record->result, 0);
             EXPECT_EQ(hasTags, 0) << "no merge has found tags on parent pages";
         }},
        {"2021 SaveRecordDefinition", kZidM, 2021, [](Areas& a) { a.record->result = 55; },
         [](const Areas& a) { EXPECT_EQ(a.record->result, 55) << "2021 writes no result"; }, false},
    };
    for (const StubCase& c : cases) {
        SCOPED_TRACE(c.name);
        Areas areas;
        c.fill(areas);
        // Stops before the call if a fill function failed, since an ASSERT inside it did not end
        // this test.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(Send(c.code, c.selector, areas.record.get(), c.withData ? areas.data.get() : nullptr), 0);
        // A dialog that was announced but never opened would stay queued and be matched against a
        // later case, so the queue must be empty after each call.
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0) << "the dialog the call opens";
        c.check(areas);
        CheckUIScriptRecord();
        // Disposes of whatever 525 returned, in slot 1 or slot 2. It comes after the check, which
        // reads the value, and it is reached even if an ASSERT in the check failed, because that
        // leaves only the check.
        for (int n : {1, 2})
            if (c.selector == 525 && areas.data->slots[n - 1])
                TLWDisposePtr(static_cast<Ptr>(areas.data->slots[n - 1]));
    }
    // Closed only after the whole table, because the frame used by 1279 belongs to it and 528
    // reads the definition linked to the front document.
    host::CloseDocument(document);
}

TEST_F(ModuleServer, WithoutACurrentDefinitionTheLinkSelectorsSaySo) {
    // A length byte of 0 empties the Pascal string that names the current definition. The call
    // itself still ends with status 0; the missing definition is reported as -6002 in the record's
    // result.
    GetCurrentDefinitionName()[0] = 0;
    for (int32 selector : {512, 525, 526}) {
        SCOPED_TRACE(selector);
        Areas areas;
        SetText(areas.record->text, "City");
        EXPECT_EQ(Send(kZidM, selector, areas), 0);
        EXPECT_EQ(areas.record->result, -6002);
    }
}

TEST_F(ModuleServer, SetsThePageOfAPlacedPdfKeepingWhatItIsNotGiven) {
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    UIDRef frame(database, host::AddPageItem(UIDRef(database, spreads->GetNthSpreadUID(0)), kSplineItemBoss));
    const int32 crop = 2;
    const int16 transparent = 1;
    // Gives the frame page 1, crop 2 and transparency 1 to begin with. The call below passes only
    // a page, so it must change the 1 to 4 and leave the other two as they are.
    SetPDFPageNumber(frame, 1, &crop, &transparent);

    Areas areas;
    int32 page = 4;
    areas.Slot(1, &frame);
    areas.Slot(2, &page);
    EXPECT_EQ(Send(kZidM, 1279, areas), 0);
    EXPECT_EQ(areas.record->result, 0);
    int32 storedPage = 0;
    int32 storedCrop = 0;
    uint16 storedTransparent = 0;
    EXPECT_EQ(GetPDFImportOptions(frame, &storedPage, &storedCrop, &storedTransparent, nullptr), 0);
    EXPECT_EQ(storedPage, 4);
    EXPECT_EQ(storedCrop, 2);
    EXPECT_EQ(storedTransparent, 1);
    host::CloseDocument(document);
}

TEST_F(ModuleServer, SavingWithRulesFetchesTheRuleSetAndResendingHandsItBack) {
    RulesStandIn rules;
    Areas areas;
    areas.record->result = 9;
    // Saving with rules asks the rules plug-in for its rule set with 2014 and keeps the answer in
    // the definition. The definition is then looked up by name in the set, which shows that the
    // stored entry has the four bytes "RULE".
    EXPECT_EQ(Send(kZidM, 2024, areas), 0);
    EXPECT_EQ(areas.record->result, 0);
    EXPECT_NE(std::find(rules.selectors.begin(), rules.selectors.end(), 2014), rules.selectors.end());
    RecordDefinition* saved = nullptr;
    ASSERT_EQ(FindDefinitionByName(PStr("Embedded Definition"), &saved, noErr), noErr);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(RuleSetBlobSize(saved->fixed.ruleSetData2), 4);
    EXPECT_EQ(std::memcmp(saved->fixed.ruleSetData2, "RULE", 4), 0);

    // Forgets the selectors of the save, so that the 2015 found below must stem from the 2025 that
    // is sent next.
    rules.selectors.clear();
    EXPECT_EQ(Send(kZidM, 2025, areas), 0);
    EXPECT_EQ(areas.record->result, 0);
    EXPECT_NE(std::find(rules.selectors.begin(), rules.selectors.end(), 2015), rules.selectors.end());
}

// Both saves write the definitions file before they return: the host may quit before the next idle run.
TEST_F(ModuleServer, SavingTheDefinitionWritesTheDefinitionsFileAtOnce) {
    RulesStandIn rules("RULE");
    for (const int32 selector : {2021, 2024}) {
        SCOPED_TRACE(selector);
        // Emptied before each save, so the text found afterwards was written by this call and not
        // by the one before it.
        WriteWholeFile(DefinitionsPath(), "");
        Areas areas;
        EXPECT_EQ(Send(kZidM, selector, areas), 0);
        const std::string text = ReadWholeFile(DefinitionsPath());
        EXPECT_NE(text.find("\"Embedded Definition\" recordDefinition;"), std::string::npos) << text;
        // The rule set is stored as hexadecimal digits: R, U, L and E are 52, 55, 4C and 45. They
        // must appear after 2024 and be absent after 2021, which saves the definition without its
        // rules.
        EXPECT_EQ(text.find("52554C45") != std::string::npos, selector == 2024) << text;
        // The set counts as unchanged after the save, and no engine error is left over either.
        EXPECT_EQ(set->changed, 0);
        EXPECT_EQ(LastStatus, noErr);
    }
}

// ---- the definition and preference selectors' edge cases ----

TEST_F(ModuleServer, OutputNamingStopsAtTheFirstErrorButAlwaysStoresThePosition) {
    // Makes 3 a code with an entry, so that code 9 in the cases is one without. The 17 records per
    // file set below is a mark: no case is expected to replace it.
    gMergePrefs.outputFileKinds[2].kind = 3;
    gMergePrefs.namingTextPosition = 1;
    gMergePrefs.recordsPerOutputFile = 17;
    gMergePrefs.oneFileForAllRecords = 0;
    struct Case {
        const char* name;
        int32 code;
        const char* extension;
        const char* naming;
        int32 perFile;
        int16 result;
        // The value stored in the preferences, one above the one passed in: the slot holds 1 and
        // the preference becomes 2, even in the cases that end with an error.
        int16 position;
        uint8 oneFile;
        int32 perFileStored;
    };
    // The error numbers are above 32767 and the result code has 16 bits, so they are cast the same
    // way before comparing: 59501 becomes 59501 - 65536 = -6035. Each faulty case breaks a single
    // rule and keeps the other inputs valid, so that its error number cannot come from another
    // check.
    const Case cases[] = {
        {"a six-character extension", 3, "abcdef", "ab", 5, static_cast<int16>(59501), 2, 0, 17},
        {"no entry for the code", 9, "pdf", "ab", 5, static_cast<int16>(59500), 2, 0, 17},
        {"a code without extension", 3, "", "ab", 5, static_cast<int16>(59502), 2, 0, 17},
        {"an extension without code", 0, "pdf", "ab", 5, static_cast<int16>(59503), 2, 0, 17},
        {"a long naming text", 3, "pdf", "abcd", 5, static_cast<int16>(59505), 2, 0, 17},
        {"too many records per file", 3, "pdf", "ab", 251, static_cast<int16>(59504), 2, 0, 17},
        {"one file for all records", 3, "pdf", "ab", 0, 0, 2, 1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Areas areas;
        int32 code = c.code;
        uint8 extension[256] = {0};
        SetText(extension, c.extension);
        uint8 position = 1;
        uint8 naming[256] = {0};
        SetText(naming, c.naming);
        int32 perFile = c.perFile;
        areas.Slot(1, &code);
        areas.Slot(2, extension);
        areas.Slot(3, &position);
        areas.Slot(4, naming);
        areas.Slot(5, &perFile);
        // Set back to 1 for each case, because the 2 left by the case before would hide a call
        // that stored no position.
        gMergePrefs.namingTextPosition = 1;
        EXPECT_EQ(Send(kZidM, 1231, areas), 0);
        EXPECT_EQ(ModuleResultCode(*areas.record), c.result);
        EXPECT_EQ(gMergePrefs.namingTextPosition, c.position);
        EXPECT_EQ(gMergePrefs.oneFileForAllRecords, c.oneFile);
        EXPECT_EQ(gMergePrefs.recordsPerOutputFile, c.perFileStored);
    }
    // Relies on the last case, which switched to one file for all records. 1291 then reports 0
    // records per file although 17 is still stored, so 0 means the same going in and coming out.
    Areas back;
    int32 perFile = -1;
    back.Slot(5, &perFile);
    EXPECT_EQ(Send(kZidM, 1291, back), 0);
    EXPECT_EQ(perFile, 0);
}

TEST_F(ModuleServer, LinkValueByNumberRefusesARecordPastTheCountWithoutFetching) {
    struct Case {
        int32 number;
        int16 result;
        const char* value;
    };
    // The file has 8 records, so 9 is the first number refused. Record 1 is allowed and gives the
    // column name "City", because the column line counts as a record.
    const Case cases[] = {{9, -6042, nullptr}, {5, 0, "Leeds"}, {1, 0, "City"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Areas areas;
        int32 number = c.number;
        uint8 name[256] = {0};
        SetText(name, "City");
        // Any address other than null will do. A refused call has to clear the pointer and set the
        // length to 0, so that a caller who ignores the result does not use or free a stale block.
        Ptr value = reinterpret_cast<Ptr>(&areas);
        int32 length = -1;
        areas.Slot(1, &number);
        areas.Slot(2, name);
        areas.Slot(4, &value);
        areas.Slot(5, &length);
        EXPECT_EQ(Send(kZidM, 1208, areas), 0);
        EXPECT_EQ(ModuleResultCode(*areas.record), c.result);
        EXPECT_EQ(gModuleMode, 0);
        if (!c.value) {
            EXPECT_EQ(value, nullptr);
            EXPECT_EQ(length, 0);
            continue;
        }
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(std::string(value, length), c.value);
        // The value belongs to the caller, as with 525. The refused case leaves the loop earlier
        // because it has nothing to dispose of.
        TLWDisposePtr(value);
    }
}

TEST_F(ModuleServer, LinkValueByNumberFirstInASessionLinksTheDataFileBeforeCounting) {
    // As after a start-up: the definition names its data file, no source is open and no index is known.
    CloseAllDataSources(noErr);
    const std::string dataPath = data.Path() + "/people.csv";
    // Clearing the whole field first guarantees a NUL after the copied path. The other path is
    // left empty, so the full path is the one of the two that still leads to the data file.
    std::memset(definition->fixed.databaseFullPath, 0, kDefinitionPathSize);
    std::memcpy(definition->fixed.databaseFullPath, dataPath.data(), dataPath.size());
    std::memset(definition->fixed.databasePath, 0, kDefinitionPathSize);
    Areas areas;
    int32 number = 5;
    uint8 name[256] = {0};
    SetText(name, "City");
    Ptr value = nullptr;
    int32 length = -1;
    areas.Slot(1, &number);
    areas.Slot(2, name);
    areas.Slot(4, &value);
    areas.Slot(5, &length);
    // The answer must be the value, not the -6042 that a number past the count gets. With no
    // source open the server has to link the file first, since otherwise it has no count that
    // record 5 could fall within.
    EXPECT_EQ(Send(kZidM, 1208, areas), 0);
    EXPECT_EQ(ModuleResultCode(*areas.record), 0);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::string(value, length), "Leeds");
    TLWDisposePtr(value);
}

TEST_F(ModuleServer, LinkValuesOverAllRecordsClearTheModuleModeOnEveryEnd) {
    struct Case {
        const char* match;
        const char* wanted;
        const char* valueLink;
        uint8 skipFirst;
        uint8 unique;
        int16 result;
        std::vector<std::string> values;
    };
    // The three errors separate an empty match link, an unknown match link and an unknown value
    // link. An empty wanted text selects every record: with the column line skipped that makes
    // seven zip codes, from "40211" in record 2 to "1" in record 8. A wanted name narrows this to
    // the records that carry it.
    const Case cases[] = {
        {"", "", "City", 0, 0, -6072, {}},
        {"Country", "", "City", 0, 0, -6073, {}},
        {"Name", "", "Country", 0, 0, -6074, {}},
        {"Name", "", "Zip", 1, 0, 0, {"40211", "28195", "75320", "LS1 4AP", "04109", "10121", "1"}},
        {"Name", "Jonas Weber", "City", 1, 0, 0, {"Leipzig"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.match);
        Areas areas;
        uint8 match[256] = {0};
        SetText(match, c.match);
        PMString wanted(c.wanted, PMString::kNoTranslate);
        uint8 valueLink[256] = {0};
        SetText(valueLink, c.valueLink);
        uint8 caseOption = 1;
        uint8 skipFirst = c.skipFirst;
        uint8 unique = c.unique;
        std::vector<ModuleValueEntry> list;
        areas.Slot(1, match);
        areas.Slot(2, &wanted);
        areas.Slot(3, valueLink);
        areas.Slot(4, &caseOption);
        areas.Slot(5, &skipFirst);
        areas.Slot(6, &unique);
        areas.Slot(7, &list);
        EXPECT_EQ(Send(kZidM, 1258, areas), 0);
        EXPECT_EQ(ModuleResultCode(*areas.record), c.result);
        // Checked for the failing cases as well, because an early return is where clearing the
        // mode is most easily forgotten.
        EXPECT_EQ(gModuleMode, 0) << "the user's later alerts are shown again";
        std::vector<std::string> values;
        for (const ModuleValueEntry& entry : list)
            values.push_back(entry.text.GetUTF8String());
        EXPECT_EQ(values, c.values);
    }
}

TEST_F(ModuleServer, SearchFoldersRefuseWhatCannotBeStoredWhole) {
    // The cases count the used entries, so the list has to start empty.
    std::memset(gMergePrefs.globalSearchPaths, 0, sizeof gMergePrefs.globalSearchPaths);
    const std::string folder = data.Path();
    struct Case {
        const char* name;
        std::string path;
        int16 result;
        int listed;
    };
    // The list carries over from case to case: the first adds the folder, the second must accept
    // it without a second entry, and the refusals leave the count at 1. The last path is a slash
    // and 1023 letters, 1024 bytes in all. The result 59511 is compared as 59511 - 65536 = -6025.
    const Case cases[] = {
        {"a folder", folder, 0, 1},
        {"the same folder again", folder, 0, 1},
        {"no such folder", folder + "/missing", static_cast<int16>(59511), 1},
        {"a file", folder + "/people.csv", static_cast<int16>(59511), 1},
        {"a path of 1024 bytes", "/" + std::string(1023, 'p'), static_cast<int16>(59511), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Areas areas;
        IDFile file(c.path);
        uint8 subfolders = 1;
        areas.Slot(1, &file);
        areas.Slot(5, &subfolders);
        gMergePrefs.searchSubfolders = 0;
        EXPECT_EQ(Send(kZidM, 1222, areas), 0);
        EXPECT_EQ(ModuleResultCode(*areas.record), c.result);
        // The subfolder option is stored only together with an accepted folder. It is set to 0
        // before each call, so a refused call that stored it anyway would show as 1.
        EXPECT_EQ(gMergePrefs.searchSubfolders, c.result == 0 ? 1 : 0);
        int listed = 0;
        for (const char* entry : gMergePrefs.globalSearchPaths)
            listed += entry[0] ? 1 : 0;
        EXPECT_EQ(listed, c.listed);
    }
    // Entry 0 still holds the folder of the first case. Filling 1 to 9 makes ten entries and uses
    // up the list.
    for (int i = 1; i < 10; ++i)
        std::strcpy(gMergePrefs.globalSearchPaths[i], ("/elsewhere/" + std::to_string(i)).c_str());
    Areas eleventh;
    IDFile other(folder + "/other");
    // The folder has to exist, otherwise the refusal would be 59511 for a missing folder and not
    // 59509 for a full list.
    ASSERT_TRUE(boost::filesystem::create_directory(other.GetPath()));
    eleventh.Slot(1, &other);
    EXPECT_EQ(Send(kZidM, 1222, eleventh), 0);
    EXPECT_EQ(ModuleResultCode(*eleventh.record), static_cast<int16>(59509));
}

TEST_F(ModuleServer, ExportingOverAFileThatCannotBeReplacedLeavesItWhole) {
    const std::string folder = data.Path() + "/locked";
    ASSERT_TRUE(boost::filesystem::create_directory(folder));
    const std::string target = folder + "/Definitions.ddf";
    WriteWholeFile(target, "the old definitions\n");
    Areas areas;
    char path[kModulePathSize] = {0};
    std::memcpy(path, target.c_str(), target.size());
    areas.Slot(1, path);
    {
        // The lock lasts to the end of this block. The export inside has to fail, and the same
        // export after the block has to succeed with the same areas.
        const UndeletableFile locked(target);
        // Where nothing can hold the file, the skip ends the whole test, including the check of
        // the path without a NUL.
        if (!locked.Holds())
            GTEST_SKIP() << "nothing here stops the file being replaced";
        EXPECT_EQ(Send(kZidM, 1404, areas), 0);
        EXPECT_NE(areas.record->result, 0);
    }
    // The old text must survive the failed export, so the new file may not be written by emptying
    // the old one first.
    EXPECT_EQ(ReadWholeFile(target), "the old definitions\n");
    EXPECT_EQ(Send(kZidM, 1404, areas), 0);
    EXPECT_EQ(areas.record->result, 0);
    EXPECT_NE(ReadWholeFile(target).find("\"Embedded Definition\" recordDefinition"), std::string::npos);

    // A path without its NUL inside the field is refused whole.
    Areas unterminated;
    char full[kModulePathSize];
    std::memset(full, 'x', sizeof full);
    unterminated.Slot(1, full);
    EXPECT_EQ(Send(kZidM, 1404, unterminated), 0);
    EXPECT_EQ(unterminated.record->result, -1);
}

TEST_F(ModuleServer, FieldLookupByIndexOrName) {
    struct Case {
        int16 index;
        const char* name;
        int16 result;
        int32 foundIndex;
        const char* foundName;
    };
    // A name takes precedence over the index: 1 with "Street" finds field 2, and 1 with "Country"
    // fails with -6049 without falling back to field 1. The index counts only when the name is
    // empty, and then 0 and 6 are both refused with -6048.
    const Case cases[] = {
        {3, "", 0, 3, "City"},   {0, "", -6048, 0, ""},         {6, "", -6048, 0, ""},
        {0, "Zip", 0, 4, "Zip"}, {1, "Street", 0, 2, "Street"}, {1, "Country", -6049, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.name);
        Areas areas;
        int16 index = c.index;
        uint8 name[256] = {0};
        SetText(name, c.name);
        // Both outputs start with leftovers, -5 and "old". A failed lookup has to reset them to 0
        // and an empty name.
        int32 foundIndex = -5;
        uint8 foundName[256] = {3, 'o', 'l', 'd'};
        areas.Slot(1, &index);
        areas.Slot(2, name);
        areas.Slot(3, &foundIndex);
        areas.Slot(4, foundName);
        EXPECT_EQ(Send(kZidM, 1237, areas), 0);
        EXPECT_EQ(areas.record->result, c.result);
        EXPECT_EQ(foundIndex, c.foundIndex);
        EXPECT_EQ(Text(foundName), c.foundName);
    }
}

TEST_F(ModuleServer, TheSelectorTableIsOrderedAndEveryTwinPointsBack) {
    int count = 0;
    const SelectorRow* rows = SelectorRows(&count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].number);
        // The lookup must return this very row and not merely one with the same number, so a
        // duplicated number, or a row the search cannot reach because of its place, fails here.
        EXPECT_EQ(FindSelectorRow(rows[i].number), &rows[i]);
        if (!rows[i].twin)
            continue;
        const SelectorRow* twin = FindSelectorRow(rows[i].twin);
        ASSERT_NE(twin, nullptr);
        // Twins are one operation under two numbers. Each has to name the other and both must
        // share the handler, so when one number is changed or removed its partner has to follow.
        EXPECT_EQ(twin->twin, rows[i].number);
        EXPECT_EQ(twin->handler, rows[i].handler);
    }
}

// ---- the rule context, and the values of listed links over a range of records ----

TEST_F(ModuleServer, TheRuleContextOfTheLinkBeingRuledIsHandedOutSlotBySlot) {
    // Nearly every field gets a value of its own, so that two exchanged slots are noticed.
    gRuleContext.shownRecordNumber = 4;
    gRuleContext.pageInRecord = 2;
    gRuleContext.spreadOfPageInRecord = 3;
    SetText(gRuleContext.ruleName, "Zip");
    gRuleContext.pageNumber = 5;
    gRuleContext.spreadNumber = 6;
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    // The item is only carried through and compared, so UID 9 need not belong to a real page item.
    gRuleContext.item = UIDRef(GetDataBase(document), UID(9));
    gRuleContext.keyNumber = 12;
    SetText(gRuleContext.recordKey, "R5");
    SetText(gRuleContext.keyText, "12");
    SetText(gRuleContext.criteriaName, "ByCity");
    SetText(gRuleContext.fetchExtraText, "extra");
    struct Case {
        int32 selector;
        MergeStage stage;
        int16 result;
        int16 mode;
    };
    // The VDP number says when no merge runs; the values come all the same.
    const Case cases[] = {{1203, kMergeIdle, -6022, kOperatingModeVDP},
                          {1203, kMergeRunning, 0, kOperatingModeVDP},
                          {566, kMergeIdle, 0, kOperatingModeCatalog}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        gMergeState.stage = c.stage;
        Areas areas;
        int32 numbers[13] = {0};
        uint8 texts[13][256] = {{0}};
        UIDRef item;
        // Slot 8 takes an item reference, slots 4 and 10 to 13 take Pascal strings, and the others
        // take 32-bit numbers. A wrong kind of target would let the server write 256 bytes into a
        // four-byte number, so this mapping must follow the server's slot layout.
        for (int n = 1; n <= 13; ++n)
            areas.Slot(n, n == 8              ? static_cast<void*>(&item)
                          : n == 4 || n >= 10 ? static_cast<void*>(texts[n - 1])
                                              : &numbers[n - 1]);
        EXPECT_EQ(Send(kZidM, c.selector, areas), 0);
        EXPECT_EQ(areas.record->result, c.result);
        EXPECT_EQ(gOperatingMode, c.mode);
        EXPECT_EQ(std::vector<int32>(numbers, numbers + 3), (std::vector<int32>{4, 2, 3}));
        EXPECT_EQ(Text(texts[3]), "Zip");
        EXPECT_EQ(numbers[4], 5);
        EXPECT_EQ(numbers[5], 6);
        // Slot 7 is the one value that does not come from the rule context: it is the merge type
        // at the time of the call.
        EXPECT_EQ(numbers[6], GetMergeType());
        EXPECT_EQ(item, gRuleContext.item);
        EXPECT_EQ(numbers[8], 12);
        EXPECT_EQ(Text(texts[9]), "R5");
        EXPECT_EQ(Text(texts[10]), "12");
        EXPECT_EQ(Text(texts[11]), "ByCity");
        EXPECT_EQ(Text(texts[12]), "extra");
    }
    // The last case ran in Catalog, so the mode is put back along with the merge stage.
    gMergeState.stage = kMergeIdle;
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);
    host::CloseDocument(document);
}

TEST_F(ModuleServer, RecordLinkValuesJoinTheListedLinksOfEachRecordOfTheRange) {
    using Entries = std::vector<std::pair<int32, std::string>>;
    struct Case {
        const char* name;
        // Changes the shared state before the call, and nothing undoes it afterwards: the source's
        // data type, the translation table and finally the missing definition all stay in force
        // for the cases that follow.
        std::function<void()> before;
        ModuleRecordRange range;
        std::vector<std::pair<std::string, std::string>> links;
        int16 result;
        // The expected content of slot 3. It is -1 when the run breaks off at a missing record or
        // an unknown link, and 0 otherwise, including ranges and definitions that are refused
        // before any record is read.
        int32 stop;
        Entries entries;
    };
    // The order matters because changes accumulate. Once the translation table is missing every
    // later call would fail, so the only case after it is the one without a definition, whose
    // error comes first. Entries gathered before a stop are kept: range 7 to 9 returns records 7
    // and 8 and then -6029. An unknown link also ends the run, with "<Bad Tag>" joined to what the
    // record had so far, as in "Kingsport<Bad Tag>".
    const Case cases[] = {
        {"two links joined",
         [] {},
         {3, 4},
         {{"Name", ""}, {"City", ""}},
         0,
         0,
         {{3, "Zo\u00EB M\u00FCllerBremen"}, {4, "Oskar LindUppsala"}}},
        {"a value longer than a Pascal string",
         [] {},
         {8, 8},
         {{"City", ""}, {"Street", ""}},
         0,
         0,
         {{8, "Nowhere" + LongStreet()}}},
        {"past the last record", [] {}, {7, 9}, {{"City", ""}}, -6029, -1, {{7, "Torino"}, {8, "Nowhere"}}},
        {"wholly past the last record", [] {}, {9, 2000}, {{"City", ""}}, -6029, -1, {}},
        {"an unknown link",
         [] {},
         {2, 3},
         {{"City", ""}, {"Country", ""}},
         -6029,
         -1,
         {{2, "Kingsport<Bad Tag>"}}},
        {"no links", [] {}, {2, 3}, {}, 1, 0, {}},
        {"a range that ends before it starts", [] {}, {3, 2}, {{"City", ""}}, -6026, 0, {}},
        {"a range from record 0", [] {}, {0, 2}, {{"City", ""}}, -6026, 0, {}},
        {"platform text longer than a Pascal string",
         [this] { source->database->header.dataType = 0; },
         {8, 8},
         {{"City", ""}, {"Street", ""}},
         0,
         0,
         {{8, "Nowhere" + LongStreet()}}},
        {"a translation table that does not load",
         [this] {
             definition->fixed.transTableImport.on = 1;
             SetText(definition->fixed.transTableImport.text, "Missing Table");
         },
         {2, 3},
         {{"City", ""}},
         -6015,
         0,
         {}},
        {"no current definition",
         [] { GetCurrentDefinitionName()[0] = 0; },
         {2, 3},
         {{"City", ""}},
         -6002,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        ModuleRecordRange range = c.range;
        std::vector<ModuleLinkNamePair> links;
        for (const auto& link : c.links) {
            ModuleLinkNamePair pair{};
            SetText(pair.linkName, link.first);
            SetText(pair.ruleName, link.second);
            links.push_back(pair);
        }
        int32 stop = 99;
        // A leftover entry from an earlier call. The server has to empty the list even when it
        // refuses the range, as the cases with no expected entries show.
        std::vector<ModuleValueEntry> list{ModuleValueEntry{PMString("stale", PMString::kNoTranslate), 1}};
        Areas areas;
        areas.Slot(1, &range);
        areas.Slot(2, &links);
        areas.Slot(3, &stop);
        areas.Slot(4, &list);
        EXPECT_EQ(Send(kZidM, 1234, areas), 0);
        EXPECT_EQ(areas.record->result, c.result);
        EXPECT_EQ(stop, c.stop);
        Entries entries;
        for (const ModuleValueEntry& entry : list)
            entries.emplace_back(entry.record, entry.text.GetUTF8String());
        EXPECT_EQ(entries, c.entries);
    }
}

// ---- the selector index: every selector the interface lists, the mode it makes active first ('-':
// none) and its class ('U' unguarded, 'G' guarded) ----

struct IndexEntry {
    int32 number;
    char mode;
    char selectorClass;
};
// Written out by hand instead of being derived from the server's table, so that the two check each
// other. A new selector needs a row there and an entry here, and a pair of numbers also belongs in
// kIndexTwins.
constexpr IndexEntry kSelectorIndex[] = {
    {59, '-', 'G'},   {302, '-', 'U'},  {305, '-', 'U'},  {401, '-', 'U'},  {503, '-', 'U'},
    {504, '-', 'G'},  {506, 'V', 'G'},  {508, 'V', 'G'},  {512, '-', 'U'},  {525, '-', 'U'},
    {528, '-', 'U'},  {529, '-', 'U'},  {530, '-', 'G'},  {531, '-', 'G'},  {532, '-', 'G'},
    {533, '-', 'G'},  {534, '-', 'G'},  {537, '-', 'G'},  {538, '-', 'G'},  {539, '-', 'G'},
    {540, '-', 'G'},  {541, 'V', 'G'},  {542, '-', 'G'},  {543, '-', 'G'},  {546, '-', 'U'},
    {547, '-', 'G'},  {548, '-', 'G'},  {549, '-', 'G'},  {550, 'C', 'G'},  {553, 'C', 'G'},
    {557, 'C', 'G'},  {558, 'C', 'G'},  {559, 'C', 'G'},  {560, 'C', 'G'},  {561, 'C', 'G'},
    {562, 'C', 'G'},  {566, 'C', 'G'},  {567, 'C', 'G'},  {568, '-', 'G'},  {570, '-', 'G'},
    {571, '-', 'G'},  {572, '-', 'G'},  {573, '-', 'G'},  {575, '-', 'G'},  {576, '-', 'G'},
    {579, 'V', 'G'},  {580, '-', 'G'},  {581, '-', 'G'},  {582, '-', 'G'},  {583, '-', 'G'},
    {584, '-', 'G'},  {586, '-', 'G'},  {587, '-', 'G'},  {588, '-', 'G'},  {589, '-', 'G'},
    {590, 'C', 'G'},  {591, 'C', 'G'},  {592, 'C', 'G'},  {593, 'V', 'G'},  {594, 'V', 'G'},
    {595, '-', 'G'},  {596, 'V', 'G'},  {597, 'V', 'G'},  {598, 'V', 'G'},  {599, 'C', 'G'},
    {610, 'V', 'G'},  {611, 'V', 'G'},  {612, '-', 'G'},  {613, 'V', 'G'},  {614, '-', 'G'},
    {615, '-', 'G'},  {616, '-', 'G'},  {617, '-', 'G'},  {618, '-', 'G'},  {620, '-', 'G'},
    {621, '-', 'G'},  {622, '-', 'G'},  {623, '-', 'G'},  {624, 'C', 'G'},  {625, 'C', 'G'},
    {626, 'V', 'G'},  {627, 'V', 'G'},  {1203, 'V', 'G'}, {1204, 'V', 'G'}, {1205, 'V', 'G'},
    {1206, 'V', 'G'}, {1207, 'V', 'G'}, {1208, 'V', 'G'}, {1209, 'V', 'G'}, {1210, 'V', 'G'},
    {1211, 'V', 'G'}, {1212, 'V', 'G'}, {1213, 'V', 'G'}, {1214, '-', 'G'}, {1216, 'V', 'G'},
    {1217, '-', 'G'}, {1218, '-', 'G'}, {1219, '-', 'G'}, {1220, 'V', 'G'}, {1221, 'V', 'G'},
    {1222, 'V', 'G'}, {1223, '-', 'G'}, {1229, 'V', 'G'}, {1230, 'V', 'G'}, {1231, 'V', 'G'},
    {1232, 'V', 'G'}, {1233, 'C', 'G'}, {1234, '-', 'G'}, {1235, 'V', 'G'}, {1237, '-', 'G'},
    {1238, 'C', 'G'}, {1239, '-', 'G'}, {1240, 'V', 'G'}, {1241, 'V', 'G'}, {1242, 'C', 'G'},
    {1244, 'C', 'G'}, {1246, 'V', 'G'}, {1248, 'V', 'G'}, {1250, 'V', 'G'}, {1251, 'V', 'G'},
    {1252, '-', 'G'}, {1253, '-', 'G'}, {1254, 'C', 'G'}, {1255, 'V', 'G'}, {1256, '-', 'G'},
    {1257, 'V', 'G'}, {1258, 'V', 'G'}, {1260, '-', 'G'}, {1261, 'V', 'G'}, {1262, '-', 'G'},
    {1263, '-', 'G'}, {1264, 'C', 'G'}, {1265, 'C', 'G'}, {1266, 'C', 'G'}, {1267, 'C', 'G'},
    {1268, 'C', 'G'}, {1269, 'C', 'G'}, {1270, 'V', 'G'}, {1271, 'V', 'G'}, {1272, 'C', 'G'},
    {1273, 'C', 'G'}, {1274, '-', 'G'}, {1275, '-', 'G'}, {1277, '-', 'G'}, {1278, '-', 'G'},
    {1279, '-', 'G'}, {1288, '-', 'G'}, {1289, '-', 'G'}, {1290, '-', 'G'}, {1291, '-', 'G'},
    {1292, '-', 'U'}, {1293, 'V', 'G'}, {1294, 'V', 'G'}, {1296, '-', 'G'}, {1297, '-', 'G'},
    {1306, '-', 'G'}, {1404, '-', 'G'}, {1405, '-', 'G'}, {1406, '-', 'G'}, {1407, '-', 'G'},
    {1408, '-', 'G'}, {2021, '-', 'U'}, {2024, '-', 'U'}, {2025, '-', 'U'},
};
// One operation under two numbers.
constexpr int32 kIndexTwins[][2] = {
    {558, 1207},  {559, 1209},  {566, 1203},  {567, 1206},  {590, 594},   {591, 598},   {592, 597},
    {593, 599},   {595, 1237},  {596, 1268},  {624, 626},   {625, 627},   {1208, 1238}, {1220, 1264},
    {1221, 1266}, {1222, 1265}, {1232, 1267}, {1233, 1257}, {1254, 1258}, {1255, 1269},
};
// The selectors besides the twins that make a mode active first.
constexpr int32 kVDPFirst[] = {506,  508,  541,  579,  610,  611,  613,  1204, 1205, 1206, 1208,
                               1210, 1211, 1212, 1213, 1216, 1229, 1230, 1231, 1235, 1240, 1241,
                               1246, 1248, 1250, 1251, 1261, 1270, 1271, 1293, 1294};
constexpr int32 kCatalogFirst[] = {550, 553, 557, 560, 561, 562, 567, 1242, 1244, 1272, 1273};
// Served beyond the index: the rules plug-in asks whether a link name is known (`IsLinkNameKnown`); as
// an unknown selector it would answer "known" for every name, and its rule checks would find none bad.
constexpr int32 kServedBeyondIndex[] = {526};

// Any letter other than 'V' and 'C' means that the selector runs in whichever mode is active, so a
// mistyped letter is read as '-'.
SelectorMode IndexMode(char mode) {
    return mode == 'V' ? SelectorMode::kVDP : mode == 'C' ? SelectorMode::kCatalog : SelectorMode::kAny;
}

bool Listed(int32 number) {
    return std::any_of(std::begin(kSelectorIndex), std::end(kSelectorIndex),
                       [&](const IndexEntry& entry) { return entry.number == number; });
}

// Compares in both directions. First each index entry must have a row with the same mode and
// class, then each row must be found in the index or among the numbers served beyond it.
TEST_F(ModuleServer, TheTableHoldsTheSelectorIndexWithItsModesClassesAndTwins) {
    for (const IndexEntry& entry : kSelectorIndex) {
        SCOPED_TRACE(entry.number);
        const SelectorRow* row = FindSelectorRow(entry.number);
        ASSERT_NE(row, nullptr) << "listed but not served";
        EXPECT_EQ(row->mode, IndexMode(entry.mode));
        EXPECT_EQ(row->selectorClass,
                  entry.selectorClass == 'U' ? SelectorClass::kUnguarded : SelectorClass::kGuarded);
    }
    for (const auto& twins : kIndexTwins) {
        SCOPED_TRACE(twins[0]);
        const SelectorRow* first = FindSelectorRow(twins[0]);
        const SelectorRow* second = FindSelectorRow(twins[1]);
        // Must be fatal, since both rows are dereferenced next.
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->twin, twins[1]);
        EXPECT_EQ(second->twin, twins[0]);
    }
    for (const auto& [numbers, mode] :
         {std::make_pair(std::vector<int32>(std::begin(kVDPFirst), std::end(kVDPFirst)), SelectorMode::kVDP),
          std::make_pair(std::vector<int32>(std::begin(kCatalogFirst), std::end(kCatalogFirst)),
                         SelectorMode::kCatalog)}) {
        for (int32 number : numbers) {
            SCOPED_TRACE(number);
            const SelectorRow* row = FindSelectorRow(number);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->mode, mode);
        }
    }
    int count = 0;
    const SelectorRow* rows = SelectorRows(&count);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].number);
        EXPECT_TRUE(Listed(rows[i].number) ||
                    std::count(std::begin(kServedBeyondIndex), std::end(kServedBeyondIndex), rows[i].number))
            << "served but listed nowhere";
        if (!rows[i].twin)
            continue;
        // The reverse of the pair check above: a row that names a twin must occur in one of the
        // listed pairs, on either side.
        EXPECT_TRUE(std::any_of(std::begin(kIndexTwins), std::end(kIndexTwins), [&](const int32(&twins)[2]) {
            return twins[0] == rows[i].number || twins[1] == rows[i].number;
        })) << "a twin the index does not pair";
    }
}

TEST_F(ModuleServer, EverySelectorOfTheIndexAnswersAndEveryOtherNumberIsUnknown) {
    // These answer outside the result: 302 and 305 register a device, 401 answers in the data block and
    // 2021 reports through the engine's error.
    const std::set<int32> answerElsewhere{302, 305, 401, 2021};
    constexpr int32 kUnanswered = 0x5A5A5A5A;
    for (const IndexEntry& entry : kSelectorIndex) {
        SCOPED_TRACE(entry.number);
        // Every slot null: each selector must still be served and say how it went.
        Areas areas;
        // A mark that no selector is expected to answer. It tells a result that was written, even
        // a 0, from one that was left alone.
        areas.record->result = kUnanswered;
        if (entry.number == 549)
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRDefinitionsListDialogRsrcID,
                                         {Press(kCancelButton_WidgetID)});
        if (entry.number == 623) {
            // An action of the Catalog mode: in the other it is not there to open anything.
            ASSERT_EQ(SwitchModuleMode(kOperatingModeCatalog, 0), 0);
            host::UIScript::ExpectDialog(kLVTRPluginID, kLVTRSearchCriteriaDialogRsrcID,
                                         {Press(kCancelButton_WidgetID)});
        }
        // As when another module drives the plug-in: errors go to the log rather than to the user.
        gModuleMode = 1;
        // The module mode is set again for every selector because some of them clear it, 503 and
        // 1209 among them. Each is called with all slots null and must still end with status 0
        // and, apart from the four exceptions, with an answer in the result.
        EXPECT_EQ(Send(kZidM, entry.number, areas), 0);
        if (answerElsewhere.count(entry.number)) {
            EXPECT_EQ(areas.record->result, kUnanswered);
        } else {
            EXPECT_NE(areas.record->result, kUnanswered) << "status 0 and no result";
        }
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
        CheckUIScriptRecord();
    }
    gModuleMode = 0;
    ASSERT_EQ(SwitchModuleMode(kOperatingModeVDP, 0), 0);

    Areas untouched;
    // The range runs from 0 past 2025, the highest number listed. Served numbers are skipped
    // through the table as well as the index, since 526 is in the table alone. Each remaining
    // number must turn the preset -1018 into 0 and leave both areas as they were.
    for (int32 number = 0; number <= 2100; ++number) {
        if (Listed(number) || FindSelectorRow(number))
            continue;
        SCOPED_TRACE(number);
        Areas unknown;
        EXPECT_EQ(Send(kZidL, number, unknown, -1018), 0);
        EXPECT_EQ(std::memcmp(unknown.record.get(), untouched.record.get(), sizeof(ModuleResultRecord)), 0);
        EXPECT_EQ(std::memcmp(unknown.data.get(), untouched.data.get(), sizeof(ModuleDataBlock)), 0);
    }
}
} // namespace
