// What the sniffer reads from a data file's bytes, and the layout check before indexing with the
// user's answers to its Continue/Abort prompts.
#include "DialogActions.h"
#include "InProgramLumivare.h"
#include "PascalString.h"

#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "data/delimited/DataFileLayout.h"
#include "foundation/LVTRID.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPoolAllocator.h"

#include <memory>
#include <string>
#include <vector>

namespace {
// The view and button ids that the scripted answers in Check refer to; the script finds a prompt
// by its view and presses a button by its widget id.
constexpr int32 kModalAlertView = 306;
constexpr WidgetID kContinueButton{0x1B9CC0};
constexpr WidgetID kAbortButton{0x1B9CC1};
constexpr WidgetID kNoPromptButton{0x1B9CC2};
// The start of an event line that shows a prompt's text, up to and including the opening quote.
// Check searches the events for it and takes what follows as the prompt.
const std::string kPromptText = "widget 0x1B9CC3 static-text \"";

// The UTF-8 byte order mark, kept as a string of its own. In one literal with the text after it,
// \xBF would take a following "a" as one more hex digit.
const std::string kBom = "\xEF\xBB\xBF";

// The common ground of the sniffer tests and the layout checks: a definition to configure, a path
// for the data file and a pool that starts null and must be null again when the test ends.
class LayoutFixture : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // A fatal assertion here leaves SetUp and skips the test body, so no test runs on a
        // session that started with problems. The message is built only on failure, when the list
        // has a first entry.
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        definition = std::make_unique<RecordDefinition>();
        path = fRoaming.Make("data") + "/data.txt";
    }
    void TearDown() override {
        // The preference is a global that LayoutCheck switches on, so it is put back for the tests
        // that run later in the same process.
        gMergePrefs.checkDataFileLayout = 0;
        // The pool is examined before the call that empties it; the other way round a leak would
        // be gone before the check could see it.
        EXPECT_EQ(pool, nullptr) << "everything taken from the pool is given back";
        TLWPoolDisposeAll(&pool);
        InProgramLumivare::TearDown();
    }

    // Sets what the sniffer compares a file with. osType is 0 for CR, 1 for CRLF, 2 for LF and 3
    // to detect; fileType is 0 for tab, 1 comma, 2 space, 3 semicolon, 4 caret and 5 for the text
    // in custom.
    void Configure(int16 osType, int16 fileType, const std::string& custom = "") {
        definition->fixed.osType = osType;
        definition->fixed.fileType = fileType;
        CopyPStringToField(definition->fixed.fDelimiter, PStr(custom), sizeof(Str31));
    }

    // Runs the whole path from file to layout. It returns a value, so it uses EXPECT: a fatal
    // ASSERT may only stand in a function that returns void.
    SniffedLayout Sniff(const std::string& bytes) {
        WriteWholeFile(path, bytes);
        // No row of the tests expects -9, so a field that the sniffer leaves unset shows up as a
        // mismatch.
        SniffedLayout layout{-9, -9, -9, -9};
        EXPECT_EQ(SniffDataFileLayout(&pool, definition.get(), path.c_str(), &layout, noErr), noErr);
        return layout;
    }

    std::unique_ptr<RecordDefinition> definition;
    // The pool's first allocation sets this pointer, and giving back the last object sets it to
    // null again. The tests read null as proof that nothing is still held.
    Ptr pool = nullptr;
    std::string path;
};

using Sniffer = LayoutFixture;

TEST_F(Sniffer, FindsEachDelimiterRecordEndingFieldCountAndEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        // What the definition is configured with, which need not agree with the bytes. Values
        // outside the known range appear too: 17 is read as tab and 9 as CR.
        int16 osType, fileType;
        std::string custom;
        // The results use the numbers of osType and fileType, with -1 where no delimiter was
        // found.
        int16 recordDelimiter, fieldDelimiter;
        int32 fieldsPerRecord;
        // Is 1 for a file with a byte order mark or with valid UTF-8 beyond ASCII, and 0 for plain
        // ASCII or other 8-bit text such as a lone \xE9.
        int16 dataType;
    };
    // In "the widest record counts" the three records hold 1, 3 and 0 commas, and the largest
    // count plus one gives 4 fields. In "order without configured" space, caret and semicolon
    // occur once each, and the semicolon is taken because it comes first in the fixed order.
    // "a||b|c" has 2 fields, since a single bar is no match for the two-byte custom text.
    const Case cases[] = {
        {"tab CR", "a\tb\tc\rd\te\tf\r", 0, 0, "", 0, 0, 3, 0},
        {"comma CRLF", "a,b\r\nc,d\r\n", 0, 0, "", 1, 1, 2, 0},
        {"semicolon LF", "a;b;c\nd;e;f\n", 2, 3, "", 2, 3, 3, 0},
        {"space", "a b\nc d\n", 2, 2, "", 2, 2, 2, 0},
        {"caret, last record unended", "a^b^c\rx^y^z", 0, 4, "", 0, 4, 3, 0},
        {"custom text", "a|b|c\nd|e|f\n", 2, 5, "|", 2, 5, 3, 0},
        {"custom text of two bytes", "a||b|c\nd||e\n", 2, 5, "||", 2, 5, 2, 0},
        {"custom text that is a candidate", "a;b\nc;d\n", 2, 5, ";", 2, 5, 2, 0},
        {"custom text longer than two candidates", "a, b, c\n", 2, 5, ", ", 2, 5, 3, 0},
        {"custom text empty", "a,b\n", 2, 5, "", 2, -1, 1, 0},
        {"custom text absent", "a,b\n", 2, 5, "|", 2, 1, 2, 0},
        {"kind out of range reads as tab", "a\tb\n", 2, 17, "", 2, 0, 2, 0},
        // The configured delimiter first, then tab, comma, semicolon, caret, space.
        {"configured wins", "a;b,c;d\n", 2, 3, "", 2, 3, 3, 0},
        {"order without configured", "a b^c;d\n", 2, 0, "", 2, 3, 2, 0},
        {"space last", "a b^c\n", 2, 0, "", 2, 4, 2, 0},
        // Quotes hide delimiters, record ends included.
        {"quoted commas and LF", "\"x,y\",z\n\"p\nq\",r\n", 2, 1, "", 2, 1, 2, 0},
        {"tab only inside quotes", "\"a\tb\tc\",d\n", 2, 0, "", 2, 1, 2, 0},
        {"CRLF never CR plus LF", "a\tb\r\nc\td\r\n", 0, 0, "", 1, 0, 2, 0},
        {"most record ends win", "a\rb\rc\nd", 2, 0, "", 0, -1, 1, 0},
        {"a tie goes to CR", "a\rb\nc", 2, 0, "", 0, -1, 1, 0},
        {"the widest record counts", "a,b\nc,d,e,f\ng\n", 2, 1, "", 2, 1, 4, 0},
        // One record without an end: the configured record delimiter stands; all delimiters count.
        {"no record delimiter", "a,b,c", 2, 1, "", 2, 1, 3, 0},
        {"no record delimiter, detect", "a,b,c", 3, 1, "", -1, 1, 3, 0},
        {"no record delimiter, out of range", "a,b,c", 9, 1, "", 0, 1, 3, 0},
        {"empty file", "", 1, 1, "", 1, -1, 1, 0},
        {"byte order mark", kBom + "a\tb\nc\td\n", 2, 0, "", 2, 0, 2, 1},
        {"UTF-8", "caf\xC3\xA9\tb\n", 2, 0, "", 2, 0, 2, 1},
        {"8-bit text", "caf\xE9\tb\n", 2, 0, "", 2, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.osType, c.fileType, c.custom);
        const SniffedLayout layout = Sniff(c.bytes);
        EXPECT_EQ(layout.recordDelimiter, c.recordDelimiter);
        EXPECT_EQ(layout.fieldDelimiter, c.fieldDelimiter);
        EXPECT_EQ(layout.fieldsPerRecord, c.fieldsPerRecord);
        EXPECT_EQ(layout.dataType, c.dataType);
        // Checked for each row, so that a leak is reported under the row's name and does not
        // surface only in TearDown.
        EXPECT_EQ(pool, nullptr);
    }
}

// Drives the sniffer without a file: the bytes go straight to RunLayoutSniffer and the counters
// are read from its patterns. total counts each match, outsideQuotes leaves out those between
// quotes.
TEST_F(Sniffer, CountsTheLongestMatchOnceAndTogglesOnQuotes) {
    struct Case {
        std::string bytes;
        int32 cr, crlf, lf, quotes;
        int32 commasOutside, commasTotal;
    };
    // "\r\r\n\n" splits into CR, CRLF and LF, because at the second \r the longer match wins. In
    // the fourth row the middle one of three commas stands between quotes, which gives 2 outside
    // and 3 in total. The last row passes its length, since a string built from the literal alone
    // would end at the zero byte.
    const Case cases[] = {
        {"\r\r\n\n", 1, 1, 1, 0, 0, 0},     {"\r\n\r\n\r", 1, 2, 0, 0, 0, 0},
        {"\n\r", 1, 0, 1, 0, 0, 0},         {",\",\",", 0, 0, 0, 2, 2, 3},
        {"\"\r\n\"\r\n", 0, 2, 0, 2, 0, 0}, {std::string("a\0,b", 4), 0, 0, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        LayoutSniffer* sniffer = nullptr;
        ASSERT_EQ(InitLayoutSniffer(&pool, &sniffer, nullptr, noErr), noErr);
        RunLayoutSniffer(sniffer, reinterpret_cast<const uint8*>(c.bytes.data()),
                         static_cast<int32>(c.bytes.size()));
        // The record ends are compared by their totals, which include quoted ones: the fifth row
        // has one CRLF inside quotes and one behind them and expects 2.
        EXPECT_EQ(sniffer->patterns[kSniffCR].total, c.cr);
        EXPECT_EQ(sniffer->patterns[kSniffCRLF].total, c.crlf);
        EXPECT_EQ(sniffer->patterns[kSniffLF].total, c.lf);
        EXPECT_EQ(sniffer->patterns[kSniffQuote].total, c.quotes);
        EXPECT_EQ(sniffer->patterns[kSniffComma].outsideQuotes, c.commasOutside);
        EXPECT_EQ(sniffer->patterns[kSniffComma].total, c.commasTotal);
        EXPECT_EQ(sniffer->consumed, static_cast<int32>(c.bytes.size()));
        EXPECT_TRUE(sniffer->endOfFile);
        // The sniffer is the pool's one object here, so giving it back must also bring the pool to
        // null, which TearDown checks.
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(sniffer), &pool);
    }
}

TEST_F(Sniffer, MeasuresFieldDelimitersBetweenRecordEnds) {
    LayoutSniffer* sniffer = nullptr;
    ASSERT_EQ(InitLayoutSniffer(&pool, &sniffer, nullptr, noErr), noErr);
    // Counted between LFs, the records hold 1, 2 and 0 commas, the last because its comma is
    // quoted, and 1, 0 and 0 semicolons.
    const std::string bytes = "a,b;c\nd,e,f\n\"g,h\"\n";
    RunLayoutSniffer(sniffer, reinterpret_cast<const uint8*>(bytes.data()), static_cast<int32>(bytes.size()));
    const SniffFieldCounts& commas = sniffer->patterns[kSniffLF].fieldCounts[kSniffComma];
    EXPECT_EQ(commas.smallest, 0);
    EXPECT_EQ(commas.largest, 2);
    // The running number of unquoted commas when the latest LF was met: 1 + 2 + 0. The difference
    // to the next count is what one record holds.
    EXPECT_EQ(commas.atPreviousEnd, 3);
    const SniffFieldCounts& semicolons = sniffer->patterns[kSniffLF].fieldCounts[kSniffSemicolon];
    EXPECT_EQ(semicolons.smallest, 0);
    EXPECT_EQ(semicolons.largest, 1);
    // No CR ended a record: its measures keep their starting values.
    EXPECT_EQ(sniffer->patterns[kSniffCR].fieldCounts[kSniffComma].smallest, 2147483647);
    EXPECT_EQ(sniffer->patterns[kSniffCR].fieldCounts[kSniffComma].largest, 0);
    // LF and comma: the largest count, 2, plus one.
    EXPECT_EQ(SniffedFieldsPerRecord(sniffer, 2, 1), 3);
    EXPECT_EQ(SniffedFieldsPerRecord(sniffer, 0, 1), 4); // no CR: all commas outside quotes
    // With neither delimiter known, a record is taken as one field.
    EXPECT_EQ(SniffedFieldsPerRecord(sniffer, -1, -1), 1);
    // Without the whole file the configured record delimiter proves nothing.
    LayoutSniffer* empty = nullptr;
    ASSERT_EQ(InitLayoutSniffer(&pool, &empty, nullptr, noErr), noErr);
    // The last argument says whether the whole file was scanned. Having seen it all without a
    // record end, the sniffer lets the configured CRLF stand; otherwise it answers -1 for unknown.
    EXPECT_EQ(SniffedRecordDelimiter(empty, 1, true), 1);
    EXPECT_EQ(SniffedRecordDelimiter(empty, 1, false), -1);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(empty), &pool);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(sniffer), &pool);
}

// The limit is the file's size, or 10000 where the size is zero or cannot be had. A missing file
// is no error at this stage; SniffDataFileLayout reports it when the open fails.
TEST_F(Sniffer, ScansNoFurtherThanTheFileSizeOrTenThousandBytes) {
    struct Case {
        const char* name;
        bool write;
        std::string bytes;
        int32 limit;
    };
    const Case cases[] = {
        {"seven bytes", true, "a,b\nc,d", 7},
        {"empty", true, "", 10000},
        {"missing", false, "", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a file name of its own, so the file of the "missing" row cannot have been
        // written by an earlier one.
        const std::string file = fRoaming.Make("data") + "/" + c.name;
        if (c.write)
            WriteWholeFile(file, c.bytes);
        LayoutSniffer* sniffer = nullptr;
        ASSERT_EQ(InitLayoutSniffer(&pool, &sniffer, file.c_str(), noErr), noErr);
        EXPECT_EQ(sniffer->scanLimit, c.limit);
        TLWPoolDisposePtr(reinterpret_cast<Ptr>(sniffer), &pool);
    }
    // The limit ends the scan wherever it falls.
    LayoutSniffer* sniffer = nullptr;
    ASSERT_EQ(InitLayoutSniffer(&pool, &sniffer, nullptr, noErr), noErr);
    // Four of the seven bytes, "a,b,", are read: two commas count and the third is not reached.
    sniffer->scanLimit = 4;
    RunLayoutSniffer(sniffer, reinterpret_cast<const uint8*>("a,b,c,d"), 7);
    EXPECT_EQ(sniffer->consumed, 4);
    EXPECT_EQ(sniffer->patterns[kSniffComma].total, 2);
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(sniffer), &pool);
}

TEST_F(Sniffer, FailuresAreReportedAndFreeWhatWasTaken) {
    WriteWholeFile(path, "a,b\n");
    SniffedLayout layout{};
    const std::string missing = path + ".missing";
    EXPECT_EQ(SniffDataFileLayout(&pool, definition.get(), missing.c_str(), &layout, noErr),
              kTLWOpenFailedErr);
    EXPECT_EQ(pool, nullptr);
    // An incoming error comes back unchanged, as in the other calls that take a status as their
    // last argument.
    EXPECT_EQ(SniffDataFileLayout(&pool, definition.get(), path.c_str(), &layout, 7), 7);
    // The caller may pass null for the layout; the file is then sniffed without handing out a
    // result.
    EXPECT_EQ(SniffDataFileLayout(&pool, definition.get(), path.c_str(), nullptr, noErr), noErr);

    // The pool's own block, the sniffer, then the file's buffer.
    struct Case {
        int32 failingAllocation;
        OSErr expected;
        // With the second allocation failing, the pool's block has been taken but holds no object
        // that could be given back, so the pointer stays set. With the third failing, the sniffer
        // is given back and the pool goes with it.
        bool poolLeftEmpty; // a pool whose first object failed keeps its empty block
    };
    for (const Case& c : {Case{1, kLayoutSnifferMemoryErr, true}, Case{2, kLayoutSnifferMemoryErr, false},
                          Case{3, kSniffBufferMemoryErr, true}}) {
        SCOPED_TRACE(c.failingAllocation);
        // The number of blocks before the failing call. It must be reached again after the pool is
        // disposed of, which also catches blocks taken outside the pool.
        const int32 live = host::MemoryServiceControl::LiveBlocks();
        host::MemoryServiceControl::FailNthAllocation(c.failingAllocation);
        EXPECT_EQ(SniffDataFileLayout(&pool, definition.get(), path.c_str(), &layout, noErr), c.expected);
        // Switched off before anything else allocates, so that the failure hits the call under
        // test and not the checks.
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(pool == nullptr, c.poolLeftEmpty);
        TLWPoolDisposeAll(&pool);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), live);
    }
}

// The layout check with its preference on. Check scripts the answers, runs CheckDataFileLayout and
// gathers its results, so that the tests compare one Result.
class LayoutCheck : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        gMergePrefs.checkDataFileLayout = 1;
    }

    // Names the fields F1, F2 and so on with numbers from 1; the highest number is what the check
    // compares with the fields per record.
    void AddFields(int32 count) {
        for (int32 i = 1; i <= count; ++i)
            InsertFieldNameEntry(definition.get(), static_cast<int16>(i), PStr("F" + std::to_string(i)));
    }

    struct Result {
        OSErr status;
        uint8 goOn;
        int16 answer;
        std::string report;
        std::vector<std::string> prompts; // the texts shown, in order
    };

    // Each action answers one prompt.
    Result Check(const std::string& bytes, const std::vector<host::DialogAction>& actions, uint8 ask = 1) {
        WriteWholeFile(path, bytes);
        host::UIScript::Reset();
        for (const host::DialogAction& action : actions)
            host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                         {Act(host::DialogAction::kShow), action});
        Result result{};
        // 7 and 77 are values the check does not give: goOn becomes 0 or 1 and answer 1 or -4. A
        // 77 that survives therefore shows that no answer was written.
        result.goOn = 7;
        result.answer = 77;
        // The text already in the report must survive, which shows that the check appends to it.
        PStr report("Before. ");
        result.status = CheckDataFileLayout(&pool, definition.get(), ask, path.c_str(), &result.goOn,
                                            &result.answer, report, noErr);
        result.report = report.Text();
        for (const std::string& line : host::UIScript::Events()) {
            const size_t at = line.find(kPromptText);
            // The event ends with a closing quote. Taking off the start and that one character
            // leaves the prompt: with a prefix of 30 characters at position 0, a line of 41 yields
            // 10.
            if (at != std::string::npos)
                result.prompts.push_back(
                    line.substr(at + kPromptText.size(), line.size() - at - kPromptText.size() - 1));
        }
        // A prompt that was scripted but not shown, or the reverse, is noted by the script and
        // becomes a failure of the running test.
        for (const std::string& failure : host::UIScript::Failures())
            ADD_FAILURE() << failure;
        host::UIScript::Reset();
        return result;
    }
};

const host::DialogAction kContinue = Act(host::DialogAction::kPress, kContinueButton);
const host::DialogAction kAbort = Act(host::DialogAction::kPress, kAbortButton);
const host::DialogAction kNoPrompt = Act(host::DialogAction::kPress, kNoPromptButton);
// The two keys stand in for buttons: Return goes on as Continue does, Escape stops as Abort does.
const host::DialogAction kReturn = Act(host::DialogAction::kReturn);
const host::DialogAction kEscape = Act(host::DialogAction::kEscape);

// Each report sentence ends with a blank, because the check strings them together in this order.
const char* const kRecordReport = "The record delimiter differs from the record definition's. ";
const char* const kFieldReport = "The field delimiter differs from the record definition's. ";
const char* const kTooManyReport = "The records hold more than 1500 fields. ";
const char* const kTableReport = "The record definition names more fields than the records hold. ";

// The definition is wrong for this file in its record end, its field delimiter and its nine names,
// so a check that ran despite the preference would be noticed.
TEST_F(LayoutCheck, WithThePreferenceOffNothingIsCheckedOrAsked) {
    gMergePrefs.checkDataFileLayout = 0;
    Configure(0, 0);
    AddFields(9);
    const Result result = Check("a,b\nc,d\n", {});
    EXPECT_EQ(result.status, noErr);
    EXPECT_EQ(result.goOn, 1);
    EXPECT_EQ(result.answer, 77);
    EXPECT_EQ(result.report, "Before. ");
    // Not even the file is read: a missing one is no error here.
    uint8 goOn = 0;
    int16 answer = 77;
    PStr report;
    EXPECT_EQ(
        CheckDataFileLayout(&pool, definition.get(), 1, "/nowhere/data.txt", &goOn, &answer, report, noErr),
        noErr);
    EXPECT_EQ(goOn, 1);
}

TEST_F(LayoutCheck, AFileAsTheDefinitionDescribesRaisesNoFlag) {
    struct Case {
        const char* name;
        std::string bytes;
        int16 osType, fileType;
        std::string custom;
        int32 fields;
    };
    const Case cases[] = {
        {"comma LF", "a,b,c\nd,e,f\n", 2, 1, "", 3},
        {"CRLF", "a\tb\r\nc\td\r\n", 1, 0, "", 2},
        {"detected record ends are not checked", "a\tb\rc\td\r", 3, 0, "", 2},
        {"custom text", "a|b\nc|d\n", 2, 5, "|", 2},
        {"quoted delimiters", "\"a\tb\",c\n", 2, 1, "", 2},
        {"one record, no end", "a;b;c", 0, 3, "", 3},
        {"fewer fields named than there are", "a,b,c,d\n", 2, 1, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field names pile up in a definition, so each row starts with a fresh one; otherwise
        // a later row would inherit names from an earlier one.
        definition = std::make_unique<RecordDefinition>();
        Configure(c.osType, c.fileType, c.custom);
        AddFields(c.fields);
        const Result result = Check(c.bytes, {});
        EXPECT_EQ(result.status, noErr);
        EXPECT_EQ(result.goOn, 1);
        // Nothing was asked and nothing found, so the answer is left as the caller set it.
        EXPECT_EQ(result.answer, 77);
        EXPECT_EQ(result.report, "Before. ");
    }
}

// What each prompt tells the user to do.
const std::string kRecordAdvice =
    " Continue indexes the file all the same; Abort stops, so that you can correct the "
    "definition's line end (osType).";
const std::string kFieldAdvice =
    " Continue indexes the file all the same; Abort stops, so that you can correct the "
    "definition's field delimiter (fileType).";
const std::string kTableAdvice =
    " Continue indexes the file all the same; Abort stops, so that you can correct the "
    "definition's field names.";

TEST_F(LayoutCheck, EveryFlagIsAskedAboutUntilTheUserAborts) {
    // Records end in LF and fields are split by commas, three of them; the definition expects CR, tabs
    // and five fields.
    Configure(0, 0);
    AddFields(5);
    const std::string file = "a,b,c\nd,e,f\n";
    const std::vector<std::string> allPrompts = {
        "The data file's records seem to end in LF, but the record definition expects CR." + kRecordAdvice,
        "The data file's fields seem to be separated by comma, but the record definition expects tab." +
            kFieldAdvice,
        "The record definition names field 5, but the data file's records seem to hold only 3 fields." +
            kTableAdvice,
    };
    // All three findings appear in the report even if the user aborts at the first prompt or is
    // not asked at all.
    const std::string fullReport = std::string("Before. ") + kRecordReport + kFieldReport + kTableReport;
    struct Case {
        const char* name;
        std::vector<host::DialogAction> actions;
        uint8 ask;
        uint8 goOn;
        int16 answer;
        size_t prompts;
    };
    // An abort ends with goOn 0 and answer -4, and going on gives 1 and 1, even where ask is 0 and
    // nothing is shown. The no-prompt button counts as going on and silences the two prompts that
    // would follow.
    const Case cases[] = {
        {"continue each", {kContinue, kContinue, kContinue}, 1, 1, 1, 3},
        {"return continues", {kReturn, kReturn, kReturn}, 1, 1, 1, 3},
        {"abort at once", {kAbort}, 1, 0, -4, 1},
        {"abort at the second", {kContinue, kAbort}, 1, 0, -4, 2},
        {"abort at the last", {kContinue, kContinue, kAbort}, 1, 0, -4, 3},
        {"no prompt goes on unasked", {kNoPrompt}, 1, 1, 1, 1},
        {"escape stops", {kEscape}, 1, 0, -4, 1},
        {"not asking", {}, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Check(file, c.actions, c.ask);
        EXPECT_EQ(result.status, noErr);
        EXPECT_EQ(result.goOn, c.goOn);
        EXPECT_EQ(result.answer, c.answer);
        EXPECT_EQ(result.report, fullReport);
        // The prompts must be the first c.prompts texts of the full list, in that order: aborting
        // at the second leaves the record and field prompts.
        EXPECT_EQ(result.prompts,
                  std::vector<std::string>(allPrompts.begin(), allPrompts.begin() + c.prompts));
    }
}

TEST_F(LayoutCheck, PromptsNameEachDelimiter) {
    struct Case {
        const char* name;
        std::string bytes;
        int16 osType, fileType;
        std::string custom;
        std::string prompt;
    };
    const std::string fields = "The data file's fields seem to be separated by ";
    const std::string records = "The data file's records seem to end in ";
    const Case cases[] = {
        {"custom expected", "a\tb\n", 2, 5, "|",
         fields + "tab, but the record definition expects |." + kFieldAdvice},
        {"none found", "ab\ncd\n", 2, 1, "",
         fields + "no field delimiter, but the record definition expects comma." + kFieldAdvice},
        {"space", "a b\n", 2, 4, "",
         fields + "space, but the record definition expects caret." + kFieldAdvice},
        {"semicolon", "a;b\n", 2, 2, "",
         fields + "semicolon, but the record definition expects space." + kFieldAdvice},
        {"caret", "a^b\n", 2, 3, "",
         fields + "caret, but the record definition expects semicolon." + kFieldAdvice},
        {"CRLF", "a\r\nb\r\n", 2, 5, "",
         records + "CRLF, but the record definition expects LF." + kRecordAdvice},
        {"CR", "a\rb\r", 1, 1, "", records + "CR, but the record definition expects CRLF." + kRecordAdvice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        definition = std::make_unique<RecordDefinition>();
        Configure(c.osType, c.fileType, c.custom);
        // The no-prompt answer allows one prompt at most, so a row that raised a second flag would
        // still show just its first text.
        const Result result = Check(c.bytes, {kNoPrompt});
        ASSERT_EQ(result.prompts.size(), 1u);
        EXPECT_EQ(result.prompts[0], c.prompt);
        EXPECT_EQ(result.answer, 1);
    }
}

TEST_F(LayoutCheck, MoreThanFifteenHundredFieldsAreAskedAbout) {
    Configure(2, 1);
    // Three names fit easily into the records, so the limit on fields is the one flag raised.
    AddFields(3);
    // 1501 commas separate 1502 fields, two over the limit.
    const Result result = Check(std::string(1501, ',') + "\n", {kContinue});
    EXPECT_EQ(result.prompts,
              std::vector<std::string>{
                  "A record may hold at most 1500 fields, but the data file's records seem "
                  "to hold 1502: the file may use another field delimiter than the definition's "
                  "(fileType). Continue indexes it all the same; Abort stops."});
    EXPECT_EQ(result.goOn, 1);
    EXPECT_EQ(result.answer, 1);
    EXPECT_EQ(result.report, std::string("Before. ") + kTooManyReport);
}

TEST_F(LayoutCheck, FailuresReturnTheirStatusAndFreeEverything) {
    Configure(2, 1);
    WriteWholeFile(path, "a,b\n");
    uint8 goOn = 0;
    int16 answer = 77;
    PStr report;
    // With no allocation possible, the first one to fail belongs to the copy of the definition,
    // hence this status rather than the sniffer's.
    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(CheckDataFileLayout(&pool, definition.get(), 1, path.c_str(), &goOn, &answer, report, noErr),
              kLayoutCheckCopyMemoryErr);
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(pool, nullptr);
    // The pool's block and the copy are taken; the sniffer is not.
    host::MemoryServiceControl::FailNthAllocation(3);
    EXPECT_EQ(CheckDataFileLayout(&pool, definition.get(), 1, path.c_str(), &goOn, &answer, report, noErr),
              kLayoutSnifferMemoryErr);
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_EQ(pool, nullptr);
    const std::string missing = path + ".missing";
    // With the preference on the file is opened, so the missing file that passed unnoticed with
    // the preference off is an error here.
    EXPECT_EQ(CheckDataFileLayout(&pool, definition.get(), 1, missing.c_str(), &goOn, &answer, report, noErr),
              kTLWOpenFailedErr);
    EXPECT_EQ(pool, nullptr);
    // None of the failures above may write an answer.
    EXPECT_EQ(answer, 77);
    EXPECT_EQ(CheckDataFileLayout(&pool, definition.get(), 1, path.c_str(), &goOn, &answer, report, 5), 5);
}
} // namespace
