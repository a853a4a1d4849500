/*
 * Keeps one row of string keys per keyword and answers three lookups from these rows. A link's
 * keyword goes through MatchKeywordKind, which tests beginnings in kEvaluationOrder, while the two
 * popup functions walk the rows in table order and compare whole texts. The keys are translated
 * anew at each test, so nothing is cached here. Mind the results: MatchKeywordKind returns true
 * for a match, the popup functions return false for one.
 */
#include "links/keywords/LVTRKeywordTable.h"

#include "links/keywords/LVTRKeywordLinks.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Adjacent literals are joined, so LVTR_STORED("3") gives
// "0x1B9D00kLVTRGetVlNameKeywordLinksPopupItem3Key"; the arguments must therefore be string
// literals, not variables.
#define LVTR_DISPLAY(name) "0x1B9B00kLVTRTextLinkFunction" name "Key"
#define LVTR_STORED(item) "0x1B9D00kLVTRGetVlNameKeywordLinksPopupItem" item "Key"
#define LVTR_EVALUATED(prefix, name) prefix "kLVTRKeywordLinks" name "KeywordStringKey"

// The page-set and job rows store the keys of popup items 15 to 18 but are looked up by their
// evaluation keys; the texts of both are the same.
constexpr KeywordRow MakeRow(KeywordKind kind, const char* popup, const char* stored, const char* evaluated,
                             bool lookUpByEvaluation = false) {
    // Without a stored key the evaluation key serves all three purposes, as for kDay. With one, as
    // for kDate, it is both written and looked up. With the flag set as well, as for kJobCount,
    // item 17 is written but the evaluation key is looked up.
    return KeywordRow{kind, popup, stored ? stored : evaluated,
                      lookUpByEvaluation || !stored ? evaluated : stored, evaluated};
}

} // namespace

// Each kind needs exactly one row, since RowOf searches by kind. The array size is fixed by
// kKeywordCount: a row too many does not compile, but a row too few does, leaving a last row with
// null keys. A new keyword therefore needs its enumerator, its row, the raised count and a place
// in kEvaluationOrder.
const KeywordRow kKeywordRows[kKeywordCount] = {
    MakeRow(KeywordKind::kDate, LVTR_DISPLAY("Date"), LVTR_STORED("3"), LVTR_EVALUATED("0x1B9D00", "Date")),
    MakeRow(KeywordKind::kLongDate, LVTR_DISPLAY("DateLong"), LVTR_STORED("4"),
            LVTR_EVALUATED("0x1B9D00", "DateLong")),
    MakeRow(KeywordKind::kTime, LVTR_DISPLAY("Time"), LVTR_STORED("5"), LVTR_EVALUATED("0x1B9D00", "Time")),
    MakeRow(KeywordKind::kDocumentName, LVTR_DISPLAY("DocName"), LVTR_STORED("6"),
            LVTR_EVALUATED("0x1B9D00", "CurDocName")),
    MakeRow(KeywordKind::kPageNumber, LVTR_DISPLAY("PageNumber"), LVTR_STORED("7"),
            LVTR_EVALUATED("0x1B9D00", "PageNum")),
    MakeRow(KeywordKind::kPageName, LVTR_DISPLAY("PageName"), LVTR_STORED("8"),
            LVTR_EVALUATED("0x1B9D00", "PageName")),
    MakeRow(KeywordKind::kRecordNumber, LVTR_DISPLAY("RecordNum"), LVTR_STORED("9"),
            LVTR_EVALUATED("0x1B9D00", "RecordNum")),
    MakeRow(KeywordKind::kConsecutiveNumber, LVTR_DISPLAY("ConsecutiveNum"), LVTR_STORED("10"),
            LVTR_EVALUATED("0x1B9D00", "ConsecutiveNumber")),
    MakeRow(KeywordKind::kPageSetPageNumber, LVTR_DISPLAY("PageSetPageNum"), LVTR_STORED("15"),
            LVTR_EVALUATED("0x1B9D00", "PageSetPageNumber"), true),
    MakeRow(KeywordKind::kPageSetPageCount, LVTR_DISPLAY("PageSetPageCount"), LVTR_STORED("16"),
            LVTR_EVALUATED("0x1B9D00", "PageSetPageCount"), true),
    MakeRow(KeywordKind::kJobCount, LVTR_DISPLAY("JobCount"), LVTR_STORED("17"),
            LVTR_EVALUATED("0x1B9D00", "JobCount"), true),
    MakeRow(KeywordKind::kJobsToProcess, LVTR_DISPLAY("JobsToProcess"), LVTR_STORED("18"),
            LVTR_EVALUATED("0x1B9D00", "JobsToProcess"), true),
    MakeRow(KeywordKind::kDay, LVTR_DISPLAY("DayOfMonth"), nullptr, LVTR_EVALUATED("0x1B9D00", "Day")),
    MakeRow(KeywordKind::kMonth, LVTR_DISPLAY("MonthOfYear"), nullptr, LVTR_EVALUATED("0x1B9D00", "Month")),
    MakeRow(KeywordKind::kMonthName, LVTR_DISPLAY("MonthName"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "MonthName")),
    MakeRow(KeywordKind::kTimeAtStart, LVTR_DISPLAY("TimeStart"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "TimeStart")),
    MakeRow(KeywordKind::kYear, LVTR_DISPLAY("Year"), nullptr, LVTR_EVALUATED("0x1B9D00", "Year")),
    MakeRow(KeywordKind::kLongYear, LVTR_DISPLAY("YearLong"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "YearLong")),
    MakeRow(KeywordKind::kRead2DBarcodeData, LVTR_DISPLAY("Read2DBarcodeData"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "Read2DBarcodeData")),
    MakeRow(KeywordKind::kSheetCounter, LVTR_DISPLAY("SheetCounter"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "SheetCounter")),
    MakeRow(KeywordKind::kJobSheetCounter, LVTR_DISPLAY("JobSheetCounter"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "JobSheetCounter")),
    MakeRow(KeywordKind::kSideNumber, LVTR_DISPLAY("SideNumber"), nullptr,
            LVTR_EVALUATED("0x1B9D00", "SideNumber")),
    MakeRow(KeywordKind::kDataFileName, LVTR_DISPLAY("DataFileName"), nullptr,
            LVTR_EVALUATED("0x1DB400", "DataFileName")),
    MakeRow(KeywordKind::kDataFilePath, LVTR_DISPLAY("DataFilePath"), nullptr,
            LVTR_EVALUATED("0x1DB400", "DataFilePath")),
    MakeRow(KeywordKind::kDataFileRecordCount, LVTR_DISPLAY("DataFileRecordCount"), nullptr,
            LVTR_EVALUATED("0x1DB400", "DataFileRecordCount")),
    MakeRow(KeywordKind::kDataFileBaseName, LVTR_DISPLAY("DataFileBaseName"), nullptr,
            LVTR_EVALUATED("0x1B9B00", "DataFileBaseName")),
};

#undef LVTR_DISPLAY
#undef LVTR_STORED
#undef LVTR_EVALUATED

namespace {

// A keyword that begins with another's text is tested before it: time at start before time, long date
// before date, month name before month, long year before year.
constexpr KeywordKind kEvaluationOrder[] = {
    KeywordKind::kTimeAtStart,
    KeywordKind::kTime,
    KeywordKind::kLongDate,
    KeywordKind::kDate,
    KeywordKind::kDocumentName,
    KeywordKind::kPageName,
    KeywordKind::kPageNumber,
    KeywordKind::kRecordNumber,
    KeywordKind::kConsecutiveNumber,
    KeywordKind::kPageSetPageNumber,
    KeywordKind::kPageSetPageCount,
    KeywordKind::kJobCount,
    KeywordKind::kJobsToProcess,
    KeywordKind::kDay,
    KeywordKind::kMonthName,
    KeywordKind::kMonth,
    KeywordKind::kLongYear,
    KeywordKind::kYear,
    KeywordKind::kRead2DBarcodeData,
    KeywordKind::kSheetCounter,
    KeywordKind::kJobSheetCounter,
    KeywordKind::kSideNumber,
    KeywordKind::kDataFileName,
    KeywordKind::kDataFilePath,
    KeywordKind::kDataFileRecordCount,
    KeywordKind::kDataFileBaseName,
};
// Only the counts are compared: a kind listed twice in place of another would pass, and so would a
// wrong order. Place a new kind by hand before any keyword whose text its own begins with.
static_assert(std::size(kEvaluationOrder) == kKeywordCount, "every keyword is tested once");

// The search result is dereferenced without a test for the end, so the kind must have a row.
// Searching by kind keeps the popup order of the rows independent of the evaluation order.
const KeywordRow& RowOf(KeywordKind kind) {
    return *std::find_if(std::begin(kKeywordRows), std::end(kKeywordRows),
                         [kind](const KeywordRow& row) { return row.kind == kind; });
}

// Compares the whole text, unlike KeywordMatches. That is why the popup lookup can walk the table
// with the date row ahead of the long date: "_DATELONG" does not equal "_DATE".
bool EqualsTranslated(ConstStringPtr keyword, const char* key) {
    Str255 text = {0};
    TLWGetTranslatedPString(key, text);
    return TLWComparePStrings(keyword, text) == 0;
}

// Gives the words a user sees for a key, which is the form in which a popup entry arrives.
PMString TranslatedText(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

} // namespace

// The first match wins, so "_DATELONG" is caught by kLongDate before kDate is tried. Characters
// after the matched text do not prevent a match. A null keyword matches nothing, because
// KeywordMatches refuses it.
bool MatchKeywordKind(ConstStringPtr keyword, KeywordKind* kind) {
    for (KeywordKind candidate : kEvaluationOrder) {
        if (KeywordMatches(keyword, RowOf(candidate).evaluationKey)) {
            *kind = candidate;
            return true;
        }
    }
    // *kind has not been written at this point, so the caller may use it only after true.
    return false;
}

bool GetKeywordLinkPopupKey(ConstStringPtr keyword, PMString& popupKey) {
    popupKey.Clear();
    // A null keyword counts as not found, with popupKey already cleared.
    if (!keyword)
        return true;
    for (const KeywordRow& row : kKeywordRows) {
        // Uses lookupKey, not storedKey, so the rows built with the flag are found by their
        // evaluation text.
        if (EqualsTranslated(keyword, row.lookupKey)) {
            // Hands out the row's key, not its translated words.
            popupKey = PMString(row.popupKey);
            return false;
        }
    }
    return true;
}

// The reference to an array of 32 makes the compiler refuse buffers of another size and lets
// sizeof below yield 32 instead of the size of a pointer.
bool GetKeywordLinkKeyword(const PMString& popupEntry, uint8 (&keyword)[32]) {
    keyword[0] = 0;
    for (const KeywordRow& row : kKeywordRows) {
        // Entries are told apart by their translated words alone; if two rows translated alike,
        // the earlier one would be taken.
        if (TranslatedText(row.popupKey) == popupEntry) {
            Str255 text = {0};
            TLWGetTranslatedPString(row.storedKey, text);
            // The text is fetched into a full Str255 first and only then copied under the 32-byte
            // limit of the output.
            TLWCopyPStringMax(keyword, text, sizeof keyword);
            return false;
        }
    }
    return true;
}
