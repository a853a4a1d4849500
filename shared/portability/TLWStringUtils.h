// Helpers over the host's string (PMString) for the engine: conversions to and from Pascal strings,
// translation, number formatting, replacing, joining and trimming.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

#include <vector>

// The string in the platform encoding, cut to maxLength bytes (at most 255).
void TLWPMStringToPlatformPString(PMString text, StringPtr destination, int16 maxLength);
// Sets `text` from a platform Pascal string; translatable is the string's translatable flag.
void TLWPlatformPStringToPMString(PMString& text, ConstStringPtr source, int32 translatable);
// The key's text from the host's string tables (the key itself when no table has it), as a Pascal
// string in a 256-byte destination.
void TLWGetTranslatedPString(const char* key, StringPtr destination);
// The decimal value with `separator` between groups of three digits (1234567 → "1,234,567").
void TLWFormatThousands(PMString& text, int32 value, uchar separator);
// Replaces every occurrence of `find`, searching on after each replacement inserted. Returns -1.
int32 TLWReplaceAll(PMString& text, const PMString& find, const PMString& replacement);
// The items in order, the separator before each item once the result is not empty.
void TLWJoinPMStrings(PMString& text, std::vector<PMString> items, const char* separator);

// TLWTrimPMString modes.
enum TLWTrimMode : int32 {
    kTLWTrimLeading = 0,   // tabs, LF and CR at the start
    kTLWTrimTrailing = 1,  // tabs, LF and CR at the end
    kTLWTrimBoth = 2,      // tabs, LF and CR at both ends
    kTLWTrimAllControl = 3 // every character up to 32 (space and controls), wherever it stands
};
// Returns the number of characters removed; other modes remove nothing.
int32 TLWTrimPMString(PMString& text, int32 mode);
