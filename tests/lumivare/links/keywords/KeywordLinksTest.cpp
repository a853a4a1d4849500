// Keyword links: dates and times on a fixed clock, frozen for a merge and released after it; page facts
// of the item's page or the caller's page; record, consecutive, page-set, sheet and job numbers from
// the merge state; the data source's names; the 2D barcode module's data; the fixed order in which
// keywords that begin with another's text are told apart; the popup both ways; and a link's value
// fetched through the data layer with its keyword applied.
#include "ClockControl.h"
#include "FakeModule.h"
#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "InProgramLumivare.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/access/RecordRanges.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "links/keywords/LVTRKeywordTable.h"
#include "merge/pages/MergeTables.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// Milliseconds since 1970. This afternoon hour shows the change to a twelve-hour clock, 14:05
// giving "2:05 PM".
constexpr int64 kMarch7th2024 = 1709820309000;    // 2024-03-07 14:05:09 UTC, a Thursday
// Three minutes past midnight must read "12:03 AM", and the year must keep its zero as "05".
constexpr int64 kJanuary2nd2005 = 1104624180000;  // 2005-01-02 00:03:00 UTC
// Half a minute before the year ends, so advancing by one minute changes day, month and year
// together.
constexpr int64 kNewYearsEve2026 = 1798761570000; // 2026-12-31 23:59:30 UTC
constexpr PMIID kTwoDBarcodeIID{0x169B00};
// The first 2D barcode test answers calls with this selector and leaves others as they came.
constexpr int16 kTwoDReadDataSelector = 1338;

// The text comes back as a Pascal string, a length byte followed by the characters. The zeroed
// buffer reads as an empty string if the lookup writes nothing.
std::string Translated(const char* key) {
    Str255 text = {0};
    TLWGetTranslatedPString(key, text);
    return FromPString(text);
}

// Holds what the keyword tests share: a fixed clock, a four-page document on request, and
// Evaluate, which runs one keyword over a known value and reports what became of it. Keywords read
// global merge preferences, merge state, merge tables and captured values, so a test sets those
// globals first and then evaluates. MakeFlyer must run before Page, DocumentRef or fItem are of
// use.
class KeywordLinks : public InProgramLumivare {
protected:
    void SetUp() override {
        // The expected times are written in UTC. tzset makes the C library take up the changed
        // variable before a keyword is evaluated.
        setenv("TZ", "UTC", 1);
        tzset();
        StartWithLumivare();
        host::ClockControl::Fix(kMarch7th2024);
        // This text is what the record and consecutive number keywords give for a padding slot in
        // the merge order.
        SetPString(gMergePrefs.textSubstitutes.entries[kSubstituteStackPadding].text, "pad");
    }
    // The clock, the captured values, the record list, the merge tables and the merge state are
    // global and would carry over into the next test, so they are put back before the base class
    // tears down.
    void TearDown() override {
        host::ClockControl::UseRealTime();
        ClearKeywordValues();
        FreeRecordNumberList(&gActiveRecordList);
        ResetMergeTables(noErr);
        InitMergeState();
        InProgramLumivare::TearDown();
    }

    static void SetPString(StringPtr field, const std::string& text) { TLWCopyPString(field, PStr(text)); }

    // What one evaluation left behind, copied out so that a test has no block to dispose of.
    // `linkStatus` goes in as kFetchNoData, so a 0 afterwards shows that the keyword made a value.
    struct Result {
        OSErr status;
        std::string value;
        bool replaced; // the block is a new one
        int16 linkStatus;
    };

    // Evaluates a link whose data function is `keyword` over the field value "field".
    static Result Evaluate(const std::string& keyword, int32 recordNumber = 0, const UIDRef& item = UIDRef(),
                           const UIDRef& page = UIDRef(), int16 option = 0, OSErr status = noErr) {
        // The link's own name has no underscore, so the keyword can come only from the data
        // function. `option` travels in dataFunctionNumber, where the sheet and side keywords read
        // it.
        ExtractionRecord link{};
        TLWCopyPString(link.name, PStr("Field"));
        TLWCopyPStringMax(link.dataFunction, PStr(keyword), sizeof link.dataFunction);
        link.dataFunctionNumber = option;
        return EvaluateLink(link, recordNumber, item, page, status);
    }

    static Result EvaluateLink(const ExtractionRecord& link, int32 recordNumber, const UIDRef& item,
                               const UIDRef& page, OSErr status = noErr) {
        // The block holds five characters and no closing zero; the length passed beside it is what
        // bounds the value.
        Ptr value = TLWNewPtr(5);
        std::memcpy(value, "field", 5);
        const Ptr before = value;
        int32 length = 5;
        Result result{};
        result.linkStatus = kFetchNoData;
        result.status =
            EvaluateKeywordLink(&link, &value, &length, item, page, recordNumber, &result.linkStatus, status);
        // Only addresses are compared, since the old block may be disposed of by now. An untouched
        // value keeps its block, while a made one arrives in another, even when it is empty.
        result.replaced = value != before;
        // A failed evaluation can leave a null pointer, which "(none)" tells apart from an empty
        // value.
        result.value = value ? std::string(value, static_cast<size_t>(length)) : "(none)";
        if (value)
            TLWDisposePtr(value);
        return result;
    }

    // A document of four one-page spreads named "Flyer", an item on its second page.
    void MakeFlyer() {
        host::NewDocumentSettings settings;
        settings.name = PMString("Flyer", PMString::kNoTranslate);
        settings.pages = 4;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        ASSERT_EQ(spreads->GetSpreadCount(), 4);
        // Spreads count from 0, so with one page per spread the item lies on page 2.
        fItem = UIDRef(fDataBase,
                       host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(1)), kSplineItemBoss));
        ASSERT_TRUE(fItem.GetUID().IsValid());
    }
    // `index` counts from 0, one less than the page number: Page(3) is the page whose _PAGENUM is
    // "4".
    UIDRef Page(int32 index) const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, pages->GetNthPageUID(index));
    }
    // The root object of a document's database is the document itself.
    UIDRef DocumentRef() const { return UIDRef(fDataBase, fDataBase->GetRootUID()); }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fItem;
};

} // namespace

// The refused cases cover a data function that hides a good name, a missing underscore, one that
// is not in first place, an unknown word, a bare underscore and a barcode format. None of them is
// an error: the status stays noErr and the value, its block and the link status stay as they were.
TEST_F(KeywordLinks, ALinkIsAKeywordLinkOnlyWhenItsKeywordBeginsWithAnUnderscoreAndIsKnown) {
    struct Case {
        const char* name;
        const char* dataFunction;
    } cases[] = {
        {"_DATE", "Plain"}, // the data function is the keyword when it has one
        {"DATE", ""},       {"x_DATE", ""}, {"_NOSUCHWORD", ""}, {"_", ""}, {"_BARCODE_POSTNET", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.dataFunction);
        ExtractionRecord link{};
        TLWCopyPString(link.name, PStr(c.name));
        TLWCopyPString(link.dataFunction, PStr(c.dataFunction));
        const Result result = EvaluateLink(link, 0, UIDRef(), UIDRef());
        EXPECT_EQ(result.status, noErr);
        EXPECT_FALSE(result.replaced);
        EXPECT_EQ(result.value, "field");
        EXPECT_EQ(result.linkStatus, kFetchNoData);
    }

    ExtractionRecord named{};
    TLWCopyPString(named.name, PStr("_DATE"));
    const Result byName = EvaluateLink(named, 0, UIDRef(), UIDRef());
    EXPECT_EQ(byName.value, "3/7/2024") << "without a data function the link's name is the keyword";
    EXPECT_EQ(byName.linkStatus, 0) << "a made value is no longer no data";

    // An error handed in comes back unchanged and stops the evaluation, so calls can be chained on
    // one status.
    const Result refused = Evaluate("_DATE", 0, UIDRef(), UIDRef(), 0, 7);
    EXPECT_EQ(refused.status, 7);
    EXPECT_FALSE(refused.replaced);
    EXPECT_EQ(refused.linkStatus, kFetchNoData);
}

// Counts the allocations of a run that succeeds, then fails the last of them in a second run. The
// new block must be made before the old one is given up, or the old value would be lost here.
TEST_F(KeywordLinks, AValueThatCannotBeStoredKeepsTheOldOne) {
    ExtractionRecord link{};
    TLWCopyPString(link.name, PStr("_JOBCOUNT"));
    Ptr value = TLWNewPtr(5);
    std::memcpy(value, "field", 5);
    int32 length = 5;
    int16 linkStatus = kFetchNoData;
    // The value's block is the evaluation's last allocation: counted on a run that succeeds.
    const int32 before = host::MemoryServiceControl::AllocationsAsked();
    ASSERT_EQ(EvaluateKeywordLink(&link, &value, &length, UIDRef(), UIDRef(), 0, &linkStatus), noErr);
    const int32 asked = host::MemoryServiceControl::AllocationsAsked() - before;
    ASSERT_GE(asked, 1);
    // The first run left "1" with length 1. Overwriting that character marks the old block, so an
    // "f" afterwards proves that the second run did not write to it.
    std::memcpy(value, "f", 1);
    linkStatus = kFetchNoData;
    // The second run is the same evaluation and asks for the same number of blocks, so this number
    // hits the value's own block.
    host::MemoryServiceControl::FailNthAllocation(asked);
    const OSErr status = EvaluateKeywordLink(&link, &value, &length, UIDRef(), UIDRef(), 0, &linkStatus);
    // Switched off before the checks, so that nothing after the evaluation meets the failure.
    host::MemoryServiceControl::FailNthAllocation(0);
    EXPECT_EQ(status, kFormatValueMemErr);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "f");
    EXPECT_EQ(linkStatus, kFetchNoData);
    TLWDisposePtr(value);
}

// _DATELONG begins with _DATE, _MONTHNAME with _MONTH and _YEARLONG with _YEAR, so the expected
// values also show that the longer keyword wins. _TIME and _TIMESTART read alike here, since
// nothing is captured; the capture test separates them.
TEST_F(KeywordLinks, DatesAndTimesReadTheLocalClock) {
    struct Case {
        int64 clock;
        const char* keyword;
        const char* expected;
    } cases[] = {
        {kMarch7th2024, "_DATE", "3/7/2024"},
        {kMarch7th2024, "_DATELONG", "March 7, 2024"},
        {kMarch7th2024, "_TIME", "2:05 PM"},
        {kMarch7th2024, "_TIMESTART", "2:05 PM"},
        {kMarch7th2024, "_DAY", "7"},
        {kMarch7th2024, "_MONTH", "3"},
        {kMarch7th2024, "_MONTHNAME", "March"},
        {kMarch7th2024, "_YEAR", "24"},
        {kMarch7th2024, "_YEARLONG", "2024"},
        {kMarch7th2024, "_DATE_FOR_LETTERS", "3/7/2024"}, // a keyword only has to begin with the text
        {kJanuary2nd2005, "_DATE", "1/2/2005"},
        {kJanuary2nd2005, "_DATELONG", "January 2, 2005"},
        {kJanuary2nd2005, "_TIME", "12:03 AM"},
        {kJanuary2nd2005, "_YEAR", "05"},
        {kJanuary2nd2005, "_MONTHNAME", "January"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Set for each case, replacing the moment that SetUp fixed.
        host::ClockControl::Fix(c.clock);
        const Result result = Evaluate(c.keyword);
        EXPECT_EQ(result.status, noErr);
        EXPECT_EQ(result.value, c.expected);
        EXPECT_EQ(result.linkStatus, 0);
    }
}

// A keyword link over a field without data is found: its prefix applies and the caller hears so.
TEST_F(KeywordLinks, AKeywordTurnsNoDataIntoFoundForThePrefixAndTheCaller) {
    ExtractionRecord link{};
    TLWCopyPString(link.name, PStr("Field"));
    TLWCopyPStringMax(link.dataFunction, PStr("_DAY"), sizeof link.dataFunction);
    link.prefix.on = 1;
    TLWCopyPString(link.prefix.text, PStr("Day "));
    // A block with length 0 stands for a field that was fetched without data: there is a pointer
    // but no text.
    Ptr value = TLWNewPtr(1);
    int32 length = 0;
    int16 fetchStatus = kFetchNoData;
    ASSERT_EQ(FormatLinkValue(&link, nullptr, 0, &fetchStatus, &value, &length, UIDRef(), UIDRef(), nullptr,
                              0, noErr),
              noErr);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "Day 7");
    EXPECT_EQ(fetchStatus, kFetchFound);
    TLWDisposePtr(value);
}

// Matching goes by how a keyword begins, so a short evaluation text placed before a longer one
// would take the longer one's links. Running each row's stored keyword through the matcher catches
// a wrong order when rows are added or moved.
TEST_F(KeywordLinks, EveryStoredKeywordEvaluatesAsItsOwnRowWhateverBeginsTheSame) {
    for (const KeywordRow& row : kKeywordRows) {
        const std::string stored = Translated(row.storedKey);
        const std::string evaluated = Translated(row.evaluationKey);
        SCOPED_TRACE(stored);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0], '_');
        // With its length byte a keyword of 31 characters fills the 32 bytes that the popup
        // functions' callers provide.
        EXPECT_LE(stored.size(), 31u);
        EXPECT_EQ(stored.compare(0, evaluated.size(), evaluated), 0) << "begins with its evaluation text";
        // A row that has a lookup key of its own must store its evaluation text exactly, with
        // nothing after it.
        if (row.lookupKey != row.storedKey) {
            EXPECT_EQ(stored, evaluated);
        }
        // The added "_2" must not change the row found, because text after the evaluation text is
        // ignored.
        for (const std::string& keyword : {stored, stored + "_2"}) {
            KeywordKind kind{};
            ASSERT_TRUE(MatchKeywordKind(PStr(keyword), &kind));
            EXPECT_EQ(static_cast<int>(kind), static_cast<int>(row.kind));
        }
    }
    // The barcode formats are no keyword links.
    for (const char* key : {"0x1B9D00kLVTRKeywordLinksBarcodePostnetKeywordStringKey",
                            "0x1B9D00kLVTRKeywordLinksBarcodeUSPSIMKeywordStringKey",
                            "0x1B9D00kLVTRKeywordLinksBarcodeTLWPostnetKeywordStringKey"}) {
        KeywordKind kind{};
        EXPECT_FALSE(MatchKeywordKind(PStr(Translated(key)), &kind)) << key;
    }
}

TEST_F(KeywordLinks, ACapturedMergeKeepsItsDateTimeAndDocumentNameUntilCleared) {
    MakeFlyer();
    // The order matters: the clock stands at 23:59:30 when the values are captured and at 00:00:30
    // of the next year when they are read. _TIMESTART keeps 11:59 PM while _TIME goes on to 12:00
    // AM.
    host::ClockControl::Fix(kNewYearsEve2026);
    CaptureKeywordValues(DocumentRef());
    host::ClockControl::Advance(60 * 1000); // the merge runs into the new year
    struct Case {
        const char* keyword;
        const char* captured;
        const char* live;
    } cases[] = {
        {"_DATE", "12/31/2026", "1/1/2027"},
        {"_DATELONG", "December 31, 2026", "January 1, 2027"},
        {"_DAY", "31", "1"},
        {"_MONTH", "12", "1"},
        {"_MONTHNAME", "December", "January"},
        {"_YEAR", "26", "27"},
        {"_YEARLONG", "2026", "2027"},
        {"_TIMESTART", "11:59 PM", "12:00 AM"},
        {"_TIME", "12:00 AM", "12:00 AM"}, // never captured
        {"_DOCNAME", "Flyer", ""},         // live, an item on no page has no document
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(Evaluate(c.keyword).value, c.captured);
    }
    // After this the same keywords read the clock again, and _DOCNAME looks for a page, which
    // these calls do not give it.
    ClearKeywordValues();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const Result live = Evaluate(c.keyword);
        EXPECT_EQ(live.value, c.live);
        EXPECT_TRUE(live.replaced) << "an empty value is a value too";
    }

    // A reference that names no document captures no name; the clock values are still frozen.
    CaptureKeywordValues(UIDRef());
    // The live date is now January 2, so "1/1/2027" can come only from the capture.
    host::ClockControl::Advance(24 * 3600 * 1000);
    EXPECT_EQ(Evaluate("_DATE").value, "1/1/2027");
    EXPECT_EQ(Evaluate("_DOCNAME", 0, fItem).value, "Flyer") << "an empty capture reads live";
}

// The item lies on page 2. Given Page(3) as well, the result is "4", so the caller's page wins
// over the item's. With neither, the number is "0" and the name is empty, and both are values
// rather than errors.
TEST_F(KeywordLinks, PageFactsComeFromTheCallersPageElseFromTheItemsPage) {
    MakeFlyer();
    struct Case {
        const char* keyword;
        bool item;
        int32 page; // -1: none
        const char* expected;
    } cases[] = {
        {"_PAGENUM", true, -1, "2"},     {"_PAGENAME", true, -1, "2"}, {"_DOCNAME", true, -1, "Flyer"},
        {"_PAGENUM", true, 3, "4"},      {"_PAGENUM", false, 0, "1"},  {"_PAGENAME", false, 2, "3"},
        {"_DOCNAME", false, 2, "Flyer"}, {"_PAGENUM", false, -1, "0"}, {"_PAGENAME", false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " item " + std::to_string(c.item) + " page " +
                     std::to_string(c.page));
        const Result result =
            Evaluate(c.keyword, 0, c.item ? fItem : UIDRef(), c.page >= 0 ? Page(c.page) : UIDRef());
        EXPECT_EQ(result.status, noErr);
        EXPECT_EQ(result.value, c.expected);
    }
}

TEST_F(KeywordLinks, PageSetAndSheetCountersFollowTheMergeTables) {
    MakeFlyer();
    // Two record slots of two pages; the third page (the second slot's first) is omitted.
    ASSERT_EQ(ResetMergeTables(noErr), noErr);
    // Must agree with the pairs appended below, which give pages 0 and 1 to slot 0 and pages 2 and
    // 3 to slot 1.
    gMergeTables.pagesPerSlot = 2;
    for (int32 slot = 0; slot < 2; ++slot)
        ASSERT_EQ(AddPageTableEntry(noErr), noErr);
    for (int32 page = 0; page < 4; ++page)
        ASSERT_EQ(AppendRecordPagePair(page / 2, page % 2, noErr), noErr);
    // Index 2 is the third page. Omitting it leaves the second set with one page, so the page at
    // index 3 becomes page 1 of 1.
    GetRecordPagePair(2)->skipFlags = 1;
    // The counter adds to this base the pages up to and including the asked one, without omitted
    // pages: index 0 gives 10 + 1 = 11, index 2 gives 10 + 2 = 12 and index 3 gives 10 + 3 = 13.
    // Halved and rounded up, 13 gives 7. The job counter starts from its own base of 0, so index 3
    // gives 3, or 2 when halved.
    gMergeState.sheetCounterBase = 10;
    gMergeState.jobSheetCounterBase = 0;
    // An even count makes option 2 behave like option 1 in the cases below.
    gMergeState.jobPageCount = 4;

    struct Case {
        const char* keyword;
        int32 page;
        int16 option;
        const char* expected;
    } cases[] = {
        {"_PAGESETPAGENUM", 0, 0, "1"},
        {"_PAGESETPAGENUM", 1, 0, "2"},
        {"_PAGESETPAGENUM", 2, 0, "OMITTED(1)"},
        {"_PAGESETPAGENUM", 3, 0, "1"},
        {"_PAGESETPAGECOUNT", 0, 0, "2"},
        {"_PAGESETPAGECOUNT", 3, 0, "1"},
        {"_SHEETCOUNTER", 0, 0, "11"},
        {"_SHEETCOUNTER", 2, 0, "12"}, // an omitted page adds no sheet
        {"_SHEETCOUNTER", 3, 0, "13"},
        {"_SHEETCOUNTER", 0, 1, "6"}, // both sides of a sheet count once: halved, rounding up
        {"_SHEETCOUNTER", 3, 1, "7"},
        {"_SHEETCOUNTER", 3, 2, "7"}, // option 2 halves for an even page count
        {"_JOBSHEETCOUNTER", 1, 0, "2"},
        {"_JOBSHEETCOUNTER", 3, 0, "3"},
        {"_JOBSHEETCOUNTER", 3, 1, "2"},
        {"_SIDENUM", 0, 1, "1"},
        {"_SIDENUM", 1, 1, "2"},
        {"_SIDENUM", 3, 1, "1"},
        {"_SIDENUM", 1, 2, "2"},
        {"_SIDENUM", 1, 0, "1"}, // without the option every page is side 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " page " + std::to_string(c.page) + " option " +
                     std::to_string(c.option));
        EXPECT_EQ(Evaluate(c.keyword, 0, UIDRef(), Page(c.page), c.option).value, c.expected);
    }

    // Option 2 with an odd page count counts every side.
    gMergeState.jobPageCount = 3;
    // The same page gave "7" while the count was 4; now the 13 is not halved, and below the second
    // page is side 1 again.
    EXPECT_EQ(Evaluate("_SHEETCOUNTER", 0, UIDRef(), Page(3), 2).value, "13");
    EXPECT_EQ(Evaluate("_SIDENUM", 0, UIDRef(), Page(1), 2).value, "1");
    // The item's page when the caller has none.
    EXPECT_EQ(Evaluate("_PAGESETPAGENUM", 0, fItem).value, "2");
}

// Three states differ: tables that are there but empty, no page from the caller, and no tables at
// all. For the page number, empty tables give "PP", while missing tables fall back to the plain
// page number.
TEST_F(KeywordLinks, PageSetKeywordsWithoutPageTables) {
    MakeFlyer();
    ASSERT_EQ(ResetMergeTables(noErr), noErr);
    // Empty tables: the page lies outside them.
    EXPECT_EQ(Evaluate("_PAGESETPAGENUM", 0, UIDRef(), Page(2)).value, "PP");
    EXPECT_EQ(Evaluate("_PAGESETPAGECOUNT", 0, UIDRef(), Page(2)).value, "4") << "the document's pages";
    // The item's page is enough for _PAGESETPAGENUM but not for the count, so the field's value
    // stays as fetched.
    const Result noPage = Evaluate("_PAGESETPAGECOUNT", 0, fItem);
    EXPECT_EQ(noPage.status, noErr);
    EXPECT_FALSE(noPage.replaced) << "without the caller's page there is no count";
    EXPECT_EQ(noPage.linkStatus, kFetchNoData);

    ASSERT_EQ(FreeMergeTables(noErr), noErr);
    EXPECT_EQ(Evaluate("_PAGESETPAGENUM", 0, UIDRef(), Page(2)).value, "3") << "no pair table: the page";
    // Allocated again so that the reset in TearDown has tables to work on.
    ASSERT_EQ(AllocMergeTables(noErr), noErr);
}

TEST_F(KeywordLinks, RecordAndConsecutiveNumbersGoThroughTheMergeOrder) {
    std::strcpy(gMergePrefs.numberingStart, "100");
    std::strcpy(gMergePrefs.numberingPrefix, "#");
    std::strcpy(gMergePrefs.numberingSuffix, "");
    // The width covers the digits alone: 100 becomes "00100" and the prefix goes in front of it. A
    // width of 0, set further down, adds no padding.
    gMergePrefs.numberingWidth = 5;
    gMergePrefs.numberingPadChar = '0';
    gMergeState.headerOffset = 0;
    // This value is one more than the record it points to. Consecutive numbers count from that
    // record, so record 3 gets 100 + 1 and record 1 gets 100 - 1.
    gMergeState.firstRecord = 3; // the record being merged is 2

    EXPECT_EQ(Evaluate("_RECNUM", 2).value, "2");
    EXPECT_EQ(Evaluate("_CONSECNUM", 2).value, "#00100") << "the record being merged has the start number";
    EXPECT_EQ(Evaluate("_CONSECNUM", 3).value, "#00101");
    EXPECT_EQ(Evaluate("_CONSECNUM", 1).value, "#00099");
    std::strcpy(gMergePrefs.numberingSuffix, "-A");
    gMergePrefs.numberingWidth = 0;
    EXPECT_EQ(Evaluate("_CONSECNUM", 4).value, "#102-A");

    // Merge order: record 7, a padding slot, record 4; the record being merged is the first.
    for (int32 entry : {7, kBlankRecordSlot, 4})
        ASSERT_TRUE(AppendRecordNumber(&gActiveRecordList, entry));
    // The caller's number is now a position in the list. Position 0 holds record 7, which gets the
    // start number 100, and position 2 holds record 4, which gets 100 + (4 - 7) = 97. A padding
    // slot gives its substitute text without prefix or suffix, and position 9 lies past the list,
    // so the number itself is used.
    gMergeState.firstRecord = 1;
    struct Case {
        const char* keyword;
        int32 record;
        const char* expected;
    } cases[] = {
        {"_RECNUM", 0, "7"},        {"_RECNUM", 1, "pad"},       {"_RECNUM", 2, "4"},
        {"_RECNUM", 9, "9"},        {"_CONSECNUM", 0, "#100-A"}, {"_CONSECNUM", 1, "pad"},
        {"_CONSECNUM", 2, "#97-A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " " + std::to_string(c.record));
        EXPECT_EQ(Evaluate(c.keyword, c.record).value, c.expected);
    }
}

// Both counters start at 1 and are read at each evaluation, so a change shows at once.
TEST_F(KeywordLinks, JobCountersAreTheMergesOwn) {
    EXPECT_EQ(Evaluate("_JOBCOUNT").value, "1");
    EXPECT_EQ(Evaluate("_JOBSTOPROCESS").value, "1");
    gMergeState.jobCount = 3;
    gMergeState.jobsToProcess = 12;
    EXPECT_EQ(Evaluate("_JOBCOUNT").value, "3");
    EXPECT_EQ(Evaluate("_JOBSTOPROCESS").value, "12");
}

TEST_F(KeywordLinks, TwoDBarcodeDataComesFromTheModuleForTheItem) {
    MakeFlyer();
    UIDRef asked;
    int16 moduleResult = 0;
    // The lambda takes its variables by reference, so changing `moduleResult` later changes the
    // fake's next answer. Slot 1 brings the item in and slot 2 takes the text out. Two statuses go
    // back: block->status for the call and the result record for the module's own outcome.
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [&](ModuleCallBlock* block) {
        if (block->selector != kTwoDReadDataSelector)
            return;
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        asked = *static_cast<UIDRef*>(GetModuleSlot(data->slots, 1));
        *static_cast<PMString*>(GetModuleSlot(data->slots, 2)) = PMString("ID 42", PMString::kNoTranslate);
        static_cast<ModuleResultRecord*>(block->args)->result = moduleResult;
        block->status = 0;
    });
    const Result read = Evaluate("_READ2DBARCODE", 0, fItem);
    EXPECT_EQ(read.status, noErr);
    EXPECT_EQ(read.value, "ID 42");
    EXPECT_EQ(read.linkStatus, 0);
    EXPECT_EQ(asked, fItem);

    // The module's failure is the result, and the value is gone.
    moduleResult = 12;
    // The fake still writes "ID 42", but a result other than 0 discards it. Unlike a failed
    // allocation, this loses the old value as well.
    const Result failed = Evaluate("_READ2DBARCODE", 0, fItem);
    EXPECT_EQ(failed.status, 12);
    EXPECT_EQ(failed.value, "(none)");
    EXPECT_EQ(failed.linkStatus, kFetchNoData);

    // Without an item there is nothing to ask.
    const int calls = module.Calls();
    const Result noItem = Evaluate("_READ2DBARCODE");
    EXPECT_EQ(noItem.status, noErr);
    EXPECT_FALSE(noItem.replaced);
    // The count of calls shows that the module was not asked at all, which an unchanged value
    // alone would not prove.
    EXPECT_EQ(module.Calls(), calls);
}

// No fake is in place here, so the status of the unanswered call becomes the link's status.
TEST_F(KeywordLinks, WithoutTheTwoDBarcodeModuleItsStatusComesBack) {
    MakeFlyer();
    EXPECT_EQ(Evaluate("_READ2DBARCODE", 0, fItem).status, -1708);
}

TEST_F(KeywordLinks, ThePopupAndTheStoredKeywordsBothWays) {
    // Starts with a false length of 9, so leftovers would show if a lookup did not write its
    // answer. Both lookups return true when nothing was found.
    uint8 keyword[32] = {9, 'x'};
    EXPECT_FALSE(GetKeywordLinkKeyword(PMString("Page Number", PMString::kNoTranslate), keyword));
    EXPECT_EQ(FromPString(keyword), Translated("0x1B9D00kLVTRGetVlNameKeywordLinksPopupItem7Key"));
    EXPECT_EQ(FromPString(keyword), "_PAGENUM");
    EXPECT_FALSE(GetKeywordLinkKeyword(PMString("Jobs to Process", PMString::kNoTranslate), keyword));
    EXPECT_EQ(FromPString(keyword), "_JOBSTOPROCESS");
    EXPECT_TRUE(GetKeywordLinkKeyword(PMString("Shoe Size", PMString::kNoTranslate), keyword));
    // A zero length byte makes the Pascal string empty, so a caller that ignores the result still
    // gets no keyword.
    EXPECT_EQ(keyword[0], 0);

    PMString key("stale", PMString::kNoTranslate);
    EXPECT_FALSE(GetKeywordLinkPopupKey(PStr("_PAGENUM"), key));
    EXPECT_EQ(key.GetUTF8String(), "0x1B9B00kLVTRTextLinkFunctionPageNumberKey");
    // Unlike the evaluation, where "_PAGENUM2" would count as _PAGENUM, this lookup compares whole
    // texts.
    EXPECT_TRUE(GetKeywordLinkPopupKey(PStr("_PAGENUM2"), key)) << "the keyword must be equal, not begin";
    EXPECT_TRUE(key.empty());
    EXPECT_TRUE(GetKeywordLinkPopupKey(PStr("_BARCODE_POSTNET"), key));

    // Every entry comes back to itself.
    for (const KeywordRow& row : kKeywordRows) {
        SCOPED_TRACE(row.popupKey);
        PMString entry(row.popupKey);
        // The popup shows translated text, so the key is translated before it is looked up, while
        // the way back gives the untranslated key. Two rows with the same stored keyword or the
        // same popup text would fail here.
        entry.Translate();
        ASSERT_FALSE(GetKeywordLinkKeyword(entry, keyword));
        ASSERT_FALSE(GetKeywordLinkPopupKey(keyword, key));
        EXPECT_EQ(key.GetUTF8String(), row.popupKey);
    }
}

namespace {

// A current definition "Orders" over a data file of 1,234 records, opened; its extraction records take
// the field Name, with the keywords of record number ("Rec", prefixed "No. ") and page name ("Page").
class KeywordLinksWithData : public KeywordLinks {
protected:
    void SetUp() override {
        KeywordLinks::SetUp();
        gMergePrefs.fixedEmbeddedName = 0;
        gMergePrefs.checkDataFileLayout = 0;
        gMergePrefs.headerOption = 0;
        gMergePrefs.indexRecordNumberSection = 1;
        // The name is cleared before the definitions are loaded, so nothing left from elsewhere is
        // taken as current.
        GetCurrentDefinitionName()[0] = 0;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        uint8 answer = 0;
        Str255 name = {0};
        ASSERT_EQ(LoadCurrentDefinitions(0, &answer, name, noErr), noErr);
        std::string text;
        for (int32 record = 1; record <= 1234; ++record)
            text += "K" + std::to_string(record) + ",Name" + std::to_string(record) + "\n";
        fDataPath = fDataFolder.Path() + "/orders.csv";
        WriteWholeFile(fDataPath, text);

        DefinitionNode* node = nullptr;
        ASSERT_EQ(CreateRecordDefinition(GetCurrentDefinitionSet(), PStr("Orders"), PStr("SIG"), nullptr,
                                         nullptr, nullptr, &node, noErr),
                  noErr);
        RecordDefinition* definition = &node->definition;
        // Field names are tied to columns counted from 1: the "K" values are Id and the "Name"
        // values are Name.
        InsertFieldNameEntry(definition, 1, PStr("Id"));
        InsertFieldNameEntry(definition, 2, PStr("Name"));
        TLWCopyPString(definition->fixed.keyField, PStr("Id"));
        definition->fixed.fileType = 1;
        definition->fixed.osType = 2;
        ExtractionRecord* record = AddExtraction(definition, "Rec", "_RECNUM");
        record->prefix.on = 1;
        TLWCopyPString(record->prefix.text, PStr("No. "));
        AddExtraction(definition, "Page", "_PAGENAME");
        AddExtraction(definition, "Plain", "");
        // The order counts here. Finding and opening take no definition as an argument and work
        // from global state, so the name has to be set before either call.
        TLWCopyPString(GetCurrentDefinitionName(), PStr("Orders"));
        FindCurrentDefinition();
        // Starts at 9 so that the 0 checked below must have been written by the call.
        uint8 failed = 9;
        ASSERT_EQ(OpenCurrentDefinitionData(&failed, noErr, fDataPath.c_str()), noErr);
        ASSERT_EQ(failed, 0);
    }
    void TearDown() override {
        // The open data source goes before the definitions it was opened from. gCurrentDefinition
        // is cleared after the ring is disposed of, since it would otherwise still point at a
        // definition that is gone.
        ShutdownDataSources(noErr);
        DisposeDefinitionRing(&gDefinitionSets);
        gCurrentDefinition = nullptr;
        GetCurrentDefinitionName()[0] = 0;
        KeywordLinks::TearDown();
    }

    // Takes Name as the field for every record, so a result other than a "Name..." text shows that
    // the keyword replaced it. An empty keyword leaves a plain field, because none of the names
    // used here begins with an underscore. The record can still be changed through the returned
    // pointer after it was inserted.
    static ExtractionRecord* AddExtraction(RecordDefinition* definition, const std::string& name,
                                           const std::string& keyword) {
        ExtractionRecord* record = NewExtractionRecord(GetCurrentDefinitionSet(), PStr(name));
        EXPECT_NE(record, nullptr);
        TLWCopyPString(record->field, PStr("Name"));
        TLWCopyPString(record->dataFunction, PStr(keyword));
        EXPECT_TRUE(InsertExtractionRecordByName(definition, record));
        return record;
    }

    // The link's value through the data layer, as a pull of the current record gets it.
    std::string Fetch(const std::string& extraction, int32 position, const UIDRef& item = UIDRef()) {
        dbLinkRec link{};
        TLWCopyPString(link.extractionRecord, PStr(extraction));
        Ptr value = nullptr;
        int32 length = 0;
        // An empty page reference makes the page keywords fall back to the item's page.
        const UIDRef noPage;
        EXPECT_EQ(GetLinkValueForRecord(&link, &position, &length, &value, nullptr, nullptr, &item, &noPage),
                  noErr);
        EXPECT_EQ(link.status, kFetchFound);
        const std::string text = value ? std::string(value, static_cast<size_t>(length)) : "(none)";
        // The block was made by the fetch and is the caller's to dispose of, so the text is copied
        // first.
        TLWDisposePtr(value);
        return text;
    }

    TempFolder fDataFolder{"lumivare-keywords"};
    std::string fDataPath;
};

} // namespace

// The field value given to Evaluate plays no part: the answers come from the source opened in
// SetUp. The count carries a separator, and the base name is the file name without its extension.
TEST_F(KeywordLinksWithData, DataFileKeywordsNameTheCurrentSource) {
    struct Case {
        const char* keyword;
        std::string expected;
    } cases[] = {
        {"_DATAFILENAME", "orders.csv"},
        {"_DATAFILEPATH", fDataPath},
        {"_DATAFILERECCOUNT", "1,234"},
        {"_DATAFILEBASENAME", "orders"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(Evaluate(c.keyword).value, c.expected);
    }
}

TEST_F(KeywordLinksWithData, AFetchedLinkValueTakesItsKeywordBeforeItsPrefix) {
    MakeFlyer();
    // Positions count from 0, so position 4 is the fifth line, "Name5". _RECNUM gives the position
    // as it is, hence "No. 4" below, with the prefix placed before the keyword's value and not
    // before the field's.
    EXPECT_EQ(Fetch("Plain", 4), "Name5");
    EXPECT_EQ(Fetch("Rec", 4), "No. 4");
    EXPECT_EQ(Fetch("Page", 0, fItem), "2");
}

// The module's text is not the final value: its field marks are filled in from the data file.
// Record 6, counted from 0, gives "Name7", and the mark with "++" takes the following record,
// "Name8".
TEST_F(KeywordLinksWithData, TwoDBarcodeDataExpandsFieldsOfTheLinksRecord) {
    MakeFlyer();
    ScopedFakeModule<0> module(kTwoDBarcodeIID, [&](ModuleCallBlock* block) {
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        *static_cast<PMString*>(GetModuleSlot(data->slots, 2)) =
            PMString("Order <$Plain> of <$Plain++>", PMString::kNoTranslate);
        static_cast<ModuleResultRecord*>(block->args)->result = 0;
        block->status = 0;
    });
    EXPECT_EQ(Evaluate("_READ2DBARCODE", 6, fItem).value, "Order Name7 of Name8");
}
