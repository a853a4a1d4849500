/*
 * Formats dates, times and document names as Pascal strings and keeps one set of them for the
 * length of a merge. CaptureKeywordValues fills the process-wide slots, GetCapturedKeywordValue
 * reads them, and ClearKeywordValues empties them so that callers compute live values again. An
 * empty slot is the sole mark of a missing value, so a captured text that comes out empty is also
 * computed live.
 */
#include "links/keywords/LVTRKeywordDates.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "foundation/LVTRGlobals.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWTextConversions.h"

namespace {

// Process-wide, from the merge's start to its end; outside a merge every slot is empty.
Str255 gCapturedKeywordValues[kCapturedSlotCount] = {};

// Adds to the text already in `out`, which must therefore be a valid Pascal string; NumberText
// starts a new one.
void AppendNumber(StringPtr out, int32 number) {
    Str255 digits = {0};
    TLWNumToString(number, digits);
    TLWAppendPString(out, digits);
}

void NumberText(int32 number, StringPtr out) {
    out[0] = 0;
    AppendNumber(out, number);
}

// Leaves `out` empty when there is no database or no document.
void DocumentNameOf(const UIDRef& reference, StringPtr out) {
    out[0] = 0;
    IDataBase* database = reference.GetDataBase();
    if (!database)
        return;
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(reference.GetUID(), IID_IDOCUMENT)));
    if (document)
        PMStringToUTF8PStringWhole(document->GetName(), out);
}

} // namespace

void PMStringToUTF8PStringWhole(const PMString& text, StringPtr out) {
    if (TLWPMStringToUTF8PString(text, out, 256) != -1)
        return;
    // Continuation bytes of a character cut at the limit go with it.
    while (out[0] > 0 && (out[out[0]] & 0xC0) == 0x80)
        --out[0];
    // The loop stops at the character's lead byte, which has its high bit set and must go as well;
    // an ASCII byte stays.
    if (out[0] > 0 && (out[out[0]] & 0x80) != 0)
        --out[0];
}

void GetLocalDate(DateRecord* date) {
    TLWSecondsToDate(TLWGetTime(nullptr), date);
}

void FormatShortDate(const DateRecord& date, StringPtr out) {
    NumberText(date.month, out);
    TLWAppendCStringToPString(out, "/");
    AppendNumber(out, date.day);
    TLWAppendCStringToPString(out, "/");
    AppendNumber(out, date.year);
}

void FormatMonthName(int32 month, StringPtr out) {
    out[0] = 0;
    if (month >= 1 && month <= 12)
        PMStringToUTF8PStringWhole(gMonthNames[month - 1], out);
}

void FormatLongDate(const DateRecord& date, StringPtr out) {
    FormatMonthName(date.month, out);
    TLWAppendCStringToPString(out, " ");
    AppendNumber(out, date.day);
    TLWAppendCStringToPString(out, ", ");
    AppendNumber(out, date.year);
}

void FormatTwoDigitYear(int32 year, StringPtr out) {
    NumberText(year, out);
    if (out[0] < 3)
        return;
    // The last two digits of the text: 2005 gives "05".
    out[1] = out[out[0] - 1];
    out[2] = out[out[0]];
    // Shortened last, because both copies above find their digits through the old length.
    out[0] = 2;
}

bool GetCapturedKeywordValue(CapturedKeywordSlot slot, StringPtr out) {
    const uint8* value = gCapturedKeywordValues[slot];
    if (value[0] == 0)
        return false;
    TLWCopyPString(out, value);
    return true;
}

void CaptureKeywordValues(const UIDRef& document) {
    // The clock is read anew for each value, as a live value would read it.
    DateRecord date{};
    // Outside this function the slots are read as finished text, so a later change of format does
    // not reach values already captured.
    GetLocalDate(&date);
    FormatShortDate(date, gCapturedKeywordValues[kCapturedDate]);
    GetLocalDate(&date);
    FormatLongDate(date, gCapturedKeywordValues[kCapturedLongDate]);
    GetLocalDate(&date);
    NumberText(date.day, gCapturedKeywordValues[kCapturedDay]);
    GetLocalDate(&date);
    NumberText(date.month, gCapturedKeywordValues[kCapturedMonth]);
    GetLocalDate(&date);
    FormatMonthName(date.month, gCapturedKeywordValues[kCapturedMonthName]);
    GetLocalDate(&date);
    FormatTwoDigitYear(date.year, gCapturedKeywordValues[kCapturedYear]);
    GetLocalDate(&date);
    NumberText(date.year, gCapturedKeywordValues[kCapturedLongYear]);
    TLWGetTimeString(0, 0, gCapturedKeywordValues[kCapturedTimeAtStart]);
    DocumentNameOf(document, gCapturedKeywordValues[kCapturedDocumentName]);
}

void ClearKeywordValues() {
    // Zeroing the length byte is enough to make a Pascal string empty.
    for (Str255& value : gCapturedKeywordValues)
        value[0] = 0;
}
