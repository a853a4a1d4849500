// The numbering data file: a plain text data file with a header line and one consecutive number per
// line, for jobs that number tickets, coupons or forms, written from the numbering settings of the
// preference record. Text in the platform's 8-bit encoding, lines ended by CR LF, nothing after the
// last one:
//
//   <translated "0x1B9B00kLVTRNumberingUtilityDataFileHeaderStringKey">\r\n
//   AppendPaddedNumber(start)\r\n ... AppendPaddedNumber(end)\r\n
//
// counting up when start < end and down otherwise (start = end gives one line). The same formatting
// gives the consecutive-number keyword link its value during a merge.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

// The pad is never repeated past this width.
constexpr int32 kNumberingMaxWidth = 1024;

// Returned by WriteNumberingFile when the file cannot be created or opened.
constexpr int16 kNumberingCreateFailed = 72;
constexpr int16 kNumberingOpenFailed = 73;

// Appends prefix, the pad repeated (width − characters of the number's decimal form) times when that
// is positive (a width above kNumberingMaxWidth counts as that), the decimal form (a minus sign counts
// towards the width), then suffix.
void AppendPaddedNumber(PMString& out, int32 number, const PMString& prefix, const PMString& suffix,
                        int32 width, const PMString& pad);
// Asks for the file ("Text Filter", "txt") and writes it: 0 on success or when the user cancels, 72 or
// 73 when the file cannot be created or opened, else the failed write's status. The file is written
// under a temporary name and swapped in, so that a failure leaves the earlier file as it was.
int16 WriteNumberingFile();
