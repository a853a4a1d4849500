// The USPS Intelligent Mail barcode (4-state customer barcode, USPS-B-3200): a 20-digit tracking code
// and a routing code of 0, 5, 9 or 11 digits become the 65 bar letters a 4-state barcode font draws:
// "F" full bar, "A" ascender, "D" descender, "T" tracker.
#pragma once

#include "portability/TLWTypes.h"

constexpr int32 kImbBarCount = 65;
constexpr int32 kImbOutputSize = kImbBarCount + 1; // the letters and a terminating zero
constexpr int32 kImbDataFieldSize = 13;
constexpr int32 kImbFiveOfThirteenCount = 1287;
constexpr int32 kImbTwoOfThirteenCount = 78;

// Results of the encoders.
enum ImbResult : int32 {
    kImbEncoded = 0,
    kImbSelfTestFailed = 1,
    kImbNoOutput = 2,
    kImbTableIncomplete = 4,
    kImbCodewordConversion = 5, // a leading codeword out of its range
    kImbCodewordTooLarge = 6,
    kImbNoTracking = 7,
    kImbNoRouting = 8,
    kImbTrackingLength = 9,
    kImbTrackingNotDigits = 10,
    kImbBarcodeIdentifier = 11, // the tracking code's second digit is above 4
    kImbRoutingLength = 12,
    kImbRoutingNotDigits = 13,
};

// What the rest of the system calls: the checks of every argument, then the encoder. The first call
// (and every call until it passes) runs the self-test over the standard's published examples.
int32 EncodeIntelligentMailChecked(const char* tracking, const char* routing, char* output);
// The encoder proper: it checks only the routing code's length. `tracking` must be 20 digits.
int32 EncodeIntelligentMail(const char* tracking, const char* routing, char* output);
// The binary data field of a tracking and routing code, a 13-byte big-endian number; false for a
// routing code of another length than 0, 5, 9 or 11.
bool ImbBinaryDataField(const char* tracking, const char* routing, uint8 field[kImbDataFieldSize]);
// The 11-bit frame check sequence over the 102 data bits of the field.
uint16 ImbCrc11(const uint8 field[kImbDataFieldSize]);
// Fills `table` with the 13-bit characters that have n bits set, each beside its bit reverse, the
// symmetric ones at the end; 1 when it comes out exactly `length` long (n 5 and 1287, or n 2 and 78).
int32 BuildImbCharacterTable(uint16* table, int32 n, int32 length);

// One bar of the standard's bar-to-character table: the character (0 for A .. 9 for J) and bit that set
// its descender, and those that set its ascender.
struct ImbBar {
    char descenderCharacter;
    uint8 descenderBit;
    char ascenderCharacter;
    uint8 ascenderBit;
};
extern const ImbBar kImbBars[kImbBarCount];
