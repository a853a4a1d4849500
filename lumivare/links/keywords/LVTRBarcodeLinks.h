// Barcode links: a variable link whose value becomes the text of a barcode font before it is placed.
// POSTNET in two font encodings and the USPS Intelligent Mail barcode are encoded here; every other
// format goes to the linear barcode module. A value that fails its checks is replaced by a visible
// error text, so that the failure shows in the merged document.
#pragma once

#include "PMString.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWTypes.h"

// Results of the barcode checks.
constexpr int16 kBarcodeProcessError = static_cast<int16>(59234);
constexpr int16 kBarcodeInvalidData = static_cast<int16>(59235);
constexpr int16 kBarcodeBadLength = static_cast<int16>(59236);

// EncodePostnet's results besides 0.
constexpr int16 kPostnetEmptyInput = 1000;
constexpr int16 kPostnetNoInput = 1100;
constexpr int16 kPostnetOutputTooSmall = 1200;

// Replaces *value (a memory-service block of *length bytes) by the barcode text the link's format
// asks for. 0 with nothing changed when the link is no barcode link or `skip` is set; else the format's
// result, with *barcode set to 1 and *barcodeValue to 1 where the format produced a value. A non-zero
// incoming status is returned at once.
int16 EvaluateBarcodeLink(const ExtractionRecord* link, Ptr* value, int32* length, int16* barcodeValue,
                          int16 skip, int16 alert, int32 utf8, int16* barcode, int16 status);
// The digit font encoding: "/", the 5, 9 or 11 digits, their check digit, "/". Otherwise the value
// becomes the bad-ZIP text (and, with `alert`, the alert is shown): -1.
int16 FormatPostnetDigits(Ptr* value, int32* length, int16 alert);
// The letter font encoding of the digits of `digits` (other characters ignored) into `output`, a
// buffer of `capacity` bytes: 0; kPostnetNoInput, kPostnetEmptyInput; kPostnetOutputTooSmall (the
// output untouched) when the encoding does not fit.
int16 EncodePostnet(const char* digits, uint8 checkDigit, char* output, int32 capacity);
// The bytes the letter encoding of `digitCount` digits needs, with the check digit and the ending zero.
int32 PostnetOutputSize(int32 digitCount);
// Checks an Intelligent Mail value and replaces it by its 65 bar letters, or by an error text: 0,
// kBarcodeProcessError, kBarcodeInvalidData or kBarcodeBadLength, with a hint in `details`.
int16 CheckIntelligentMailData(Ptr* value, int32* length, PMString& details);

// The variable-links dialog's format popup and the stored keywords, both ways.
int16 GetBarcodeFormatPopupKey(ConstStringPtr keyword, PMString& popupKey);
int16 GetBarcodeFormatKeyword(const PMString& popupEntry, uint8 (&keyword)[32]);
