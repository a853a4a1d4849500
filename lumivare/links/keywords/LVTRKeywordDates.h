// The date, time and document-name keywords: their formats, and the values frozen for one merge.
#pragma once

#include "PMString.h"
#include "portability/TLWSystemUtils.h"
#include "portability/TLWTypes.h"

// The values CaptureKeywordValues freezes, in this order; an empty one is computed live.
enum CapturedKeywordSlot {
    kCapturedDate = 0,
    kCapturedLongDate,
    kCapturedDay,
    kCapturedMonth,
    kCapturedMonthName,
    kCapturedYear,
    kCapturedLongYear,
    kCapturedTimeAtStart,
    kCapturedDocumentName,
    kCapturedSlotCount
};

// "3/7/2024": month, day and year without leading zeros.
void FormatShortDate(const DateRecord& date, StringPtr out);
// "March 7, 2024", with the translated month name as UTF-8.
void FormatLongDate(const DateRecord& date, StringPtr out);
// The year's last two digits; a year of fewer than three digits as it is.
void FormatTwoDigitYear(int32 year, StringPtr out);
// The month's entry of the month-name list as UTF-8 (empty outside 1 to 12).
void FormatMonthName(int32 month, StringPtr out);

// The frozen value of the slot into `out` when there is one: true; false (out untouched) while the
// slot is empty.
bool GetCapturedKeywordValue(CapturedKeywordSlot slot, StringPtr out);
// Of the current local time.
void GetLocalDate(DateRecord* date);
// A host string's UTF-8 form as a Pascal string, cut at 255 bytes before a character that does not
// fit whole.
void PMStringToUTF8PStringWhole(const PMString& text, StringPtr out);
