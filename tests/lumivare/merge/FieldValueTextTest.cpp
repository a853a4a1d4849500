// The data preview's field values: name, field code and value of each variable link of the merge's
// definition for the record at the cursor, on tests/fixtures/lumivare/merge/fieldvalues.ddf and .csv.
#include "foundation/prefs/LVTROperatingMode.h"
#include "merge/pages/MergeQueries.h"

#include "FakeModule.h"
#include "FixtureDefinition.h"
#include "HostDocuments.h"
#include "IDocument.h"
#include "PascalString.h"
#include "TextBuilding.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <map>
#include <string>

namespace {
// The fake ODBC module is installed under this ID in the test of a source error.
constexpr PMIID kOdbcIID{0x126B00};

// Uses the length byte and not a terminator, so a cleared Pascal string, with length 0, gives an
// empty string.
std::string Text(const uint8* pascal) {
    return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
}

// One row of the preview.
struct Row {
    OSErr status = noErr;
    // Passed in and out: a reading past the last link changes it to -1, which is how callers
    // notice the end.
    int32 index = 0;
    std::string name, code, value;
    int16 closeRequest = 0;
};

// Points the merge state at the fixture's definition and data, as if a merge were running, and
// reads the preview one link at a time.
class FieldValueText : public FixtureDefinitionTest {
protected:
    FieldValueText() : FixtureDefinitionTest("lumivare-field-values") {}
    void SetUp() override {
        StartWithEmptySet();
        // The substitute for missing data is switched on deliberately. Only then does an empty
        // preview value prove that the preview doesn't use it.
        gMergePrefs.textSubstitutes.entries[kSubstituteNoData].enabled = 1;
        TLWCopyPStringMax(gMergePrefs.textSubstitutes.entries[kSubstituteNoData].text, PStr("no data"), 256);
        LoadDefinition("fieldvalues", "Values");
        // A failed ASSERT inside LoadDefinition returns from that function alone. Without this
        // check, set-up would go on and put an unloaded definition into the merge state.
        if (HasFatalFailure())
            return;
        gMergeState.definition = definition;
        gMergeState.dataSource = source;
        gMergeState.stage = kMergeRunning;
    }
    void TearDown() override {
        ReleaseDefinition();
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    static Row Read(int32 index, uint8 firstCall = 0) {
        Row row;
        row.index = index;
        // The outputs start as "old", with length byte 3, so a test can tell a cleared output from
        // one that was never written.
        Str255 name = {3, 'o', 'l', 'd'};
        Str255 code = {3, 'o', 'l', 'd'};
        PMString value("old", PMString::kNoTranslate);
        row.status = GetFieldValueText(&row.index, name, code, &value, noErr, &row.closeRequest, firstCall);
        row.name = Text(name);
        row.code = Text(code);
        row.value = value.GetUTF8String();
        return row;
    }
    // Every link of the definition by name, read at the cursor.
    static std::map<std::string, Row> ReadAll() {
        // Rows are keyed by name, so two links of one name would fall together; the size check in
        // the test would show that. The bound of 20 ends the loop if -1 never comes.
        std::map<std::string, Row> rows;
        for (int32 index = 0; index < 20; ++index) {
            Row row = Read(index);
            if (row.index < 0)
                break;
            rows[row.name] = row;
        }
        return rows;
    }
};

TEST_F(FieldValueText, EachLinkGivesItsNameFieldCodeAndValueAtTheCursor) {
    // Cursor 1 is the record with the name Ben. The field code is the field number padded to three
    // digits, 2 becoming "002", or FNC for a function and KWD for a keyword.
    gMergeState.recordCursor = 1;
    const std::map<std::string, Row> rows = ReadAll();
    ASSERT_EQ(rows.size(), 7u);
    const struct {
        const char* name;
        const char* code;
        const char* value;
    } expected[] = {
        {"Name", "002", "Ben"},
        {"Seven", "007", ""},
        {"Answer", "042", ""},
        {"Big", "123", ""},
        {"Today", "FNC", "0x1B9B00kLVTRTextLinkFunctionDateKey"},
        {"_DATE", "KWD", "_DATE"},
        {"_DATELONG", "KWD", "0x1B9B00kLVTRTextLinkFunctionDateKey"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        auto row = rows.find(e.name);
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->second.status, noErr);
        EXPECT_EQ(row->second.code, e.code);
        EXPECT_EQ(row->second.value, e.value);
        EXPECT_EQ(row->second.closeRequest, 0);
    }

    // Cursor 0 plus a header offset of 1 reaches the same record as cursor 1 without a header, so
    // the name is Ben again.
    gMergeState.headerOffset = 1; // the cursor counts after the header record
    gMergeState.recordCursor = 0;
    EXPECT_EQ(ReadAll()["Name"].value, "Ben");
}

TEST_F(FieldValueText, AnEmptyValueStaysEmptyAndTheEncodingIsTheMerges) {
    gMergeState.recordCursor = 2;
    EXPECT_EQ(ReadAll()["Name"].value, "") << "no substitute for the data preview";
    gMergeState.recordCursor = 3;
    gMergeState.textEncoding = 1;
    // The literal is split before the last letter because e is a hexadecimal digit: written
    // together, the escape would swallow it and no longer stand for one byte.
    EXPECT_EQ(ReadAll()["Name"].value, "D\xC3\xA9sir\xC3\xA9"
                                       "e");
}

TEST_F(FieldValueText, IndicesOutsideTheLinksAndAFailedStatusGiveNothing) {
    // The definition has seven links, 0 to 6, so 7 is the first index past the end.
    Row past = Read(7);
    EXPECT_EQ(past.status, noErr);
    EXPECT_EQ(past.index, -1);
    EXPECT_EQ(past.name, "");
    EXPECT_EQ(past.code, "");
    EXPECT_EQ(past.value, "");
    // A negative index is left as it was, not turned into -1, but the outputs are still cleared.
    Row negative = Read(-4);
    EXPECT_EQ(negative.status, noErr);
    EXPECT_EQ(negative.index, -4);
    EXPECT_EQ(negative.name, "");

    int32 index = 0;
    Str255 name = {1, 'x'};
    // An error passed in comes straight back, and the index, name and value are not touched.
    EXPECT_EQ(GetFieldValueText(&index, name, nullptr, nullptr, -39, nullptr, 1), -39);
    EXPECT_EQ(name[0], 1) << "a failed status changes nothing";
    EXPECT_EQ(GetFieldValueText(nullptr, nullptr, nullptr, nullptr, noErr, nullptr, 1), noErr);
    EXPECT_EQ(GetFieldValueText(&index, nullptr, nullptr, nullptr, noErr, nullptr, 0), noErr) << "no outputs";
    // Only the merge state's pointer is cleared; the fixture keeps its own, which TearDown needs
    // to release the definition.
    gMergeState.definition = nullptr;
    EXPECT_EQ(Read(0).index, -1) << "no definition: no links";
}

TEST_F(FieldValueText, AMissingTranslationTableStopsTheFirstCall) {
    // Turns on an import table whose name does not exist, so loading it must fail.
    definition->fixed.transTableImport.on = 1;
    TLWCopyPStringMax(definition->fixed.transTableImport.text, PStr("No Such Table"), 256);
    int32 nameIndex = -1;
    // Looks for the link by name, since its index depends on the order in the definition. These
    // readings are not first calls and so don't try to load the table.
    for (int32 index = 0; index < 7 && nameIndex < 0; ++index)
        if (Read(index).name == "Name")
            nameIndex = index;
    ASSERT_GE(nameIndex, 0);
    EXPECT_EQ(Read(nameIndex, 1).status, 262);
    EXPECT_EQ(Read(nameIndex, 0).status, noErr) << "only the first call loads the table";
    // With the table switched off, even a first call succeeds, so the error came from the table
    // alone.
    definition->fixed.transTableImport.on = 0;
    EXPECT_EQ(Read(nameIndex, 1).status, noErr);
}

TEST_F(FieldValueText, AValueTheSourceFlagsAsksThePreviewToClose) {
    // An ODBC source whose module reports a source error for every query.
    ScopedFakeModule<0> odbc(kOdbcIID, [](ModuleCallBlock* block) {
        // The module call itself succeeds; the error travels in the arguments, where the caller
        // has to look for it.
        block->status = 0;
        // Calls other than execute just succeed, which lets the connection get as far as the
        // query.
        if (block->selector != kOdbcSelectorExecute)
            return;
        const int16 sourceError = -9043;
        // The error is a 16-bit value at byte 2 of the arguments; copying the bytes avoids any
        // demand on alignment.
        std::memcpy(static_cast<uint8*>(block->args) + 2, &sourceError, sizeof sourceError);
    });
    ExtractionRecord* name = nullptr;
    ASSERT_EQ(FindExtractionRecordByName(definition, PStr("Name"), &name, noErr), noErr);
    // The query is set on the definition's own record, so the Name link is now read through ODBC
    // and not from the fixture's file.
    name->sqlFragment.on = 1;
    TLWCopyPStringMax(name->sqlFragment.text, PStr("SELECT Name FROM People WHERE Id = <SEARCH_KEY>"), 256);
    SourceConnection connection{};
    TLWCopyPStringMax(connection.sourceName, PStr("People"), 256);
    connection.connected = 1;
    OpenSource remote{};
    remote.odbcConnection = &connection;
    // The merge state now points at a local object, which in turn points at the local connection.
    // Both have to outlive the readings below.
    gMergeState.dataSource = &remote;

    int32 nameIndex = -1;
    for (int32 index = 0; index < 7 && nameIndex < 0; ++index)
        if (Read(index).name == "Name")
            nameIndex = index;
    ASSERT_GE(nameIndex, 0);
    Row row = Read(nameIndex);
    // A source error is no failure of the call: the status stays noErr, the value is empty, and
    // the close request carries the news to the preview.
    EXPECT_EQ(row.status, noErr);
    EXPECT_EQ(row.closeRequest, 1);
    EXPECT_EQ(row.value, "");
}
TEST_F(FieldValueText, AFramesLinkTypeComesFromTheDefinitionInEffect) {
    const int16 savedMode = gOperatingMode;
    gOperatingMode = 0; // frame links of the VDP module
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    ASSERT_NE(document, nullptr);
    const UIDRef spread(GetDataBase(document), text_building::FirstSpread(document));
    // Makes a new frame for each case; a null name leaves it without a link, which must give the
    // same result as an unknown name.
    auto frameLinkedTo = [&](const char* name) {
        const UIDRef frame(spread.GetDataBase(),
                           host::AddPageItem(spread, kSplineItemBoss, PMRect{0, 0, 50, 50}));
        if (name) {
            dbLinkRec link{};
            TLWCopyPStringMax(link.extractionRecord, PStr(name), sizeof link.extractionRecord);
            EXPECT_EQ(WriteFrameLink(frame, &link), noErr);
        }
        return frame;
    };
    const struct {
        const char* link;
        int32 result;
        int16 type;
        const char* name;
    } cases[] = {
        {"Name", 0, 0, "Name"},
        {"_DATELONG", 0, 1, "_DATELONG"},
        {"Nope", 1, -1, ""},
        {nullptr, 1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link ? c.link : "no link");
        const UIDRef frame = frameLinkedTo(c.link);
        // Starts at -1, so the failing cases show that the type is left alone.
        int16 type = -1;
        Str31 name = {0};
        EXPECT_EQ(GetFrameLinkType(frame, &type, name), c.result);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(Text(name), c.name);
    }
    // Neither output is given here, so the call must report the missing frame without writing to
    // them.
    EXPECT_EQ(GetFrameLinkType(UIDRef(), nullptr, nullptr), 1);
    gOperatingMode = savedMode;
}
} // namespace
