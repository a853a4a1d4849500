/*
 * Turns a link's fetched value into barcode text when the link's keyword names a barcode format.
 * EvaluateBarcodeLink picks the keyword, sends the value through the digit POSTNET, Intelligent
 * Mail or letter POSTNET branch, or hands it to the linear barcode module, then passes the result
 * on for an alert. The first three branches swap the caller's block for a new one, which holds an
 * error text instead of the code when the data is refused. The last two functions translate
 * between format keywords and popup entries, and one of them also supplies the format name for the
 * alert.
 */
#include "links/keywords/LVTRBarcodeLinks.h"

#include "foundation/clients/LVTRBarcodeClients.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "links/keywords/LVTRBarcodeRatio.h"
#include "links/keywords/LVTRIntelligentMail.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr char kNoFormatPopupKey[] = "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem0Key";
constexpr char kImbPopupKey[] = "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem1Key";
constexpr char kLetterPostnetPopupKey[] = "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem2Key";
// The keywords are themselves translated strings, so what a link's keyword is compared with
// depends on the string table in use.
constexpr char kImbKeywordKey[] = "0x1B9D00kLVTRKeywordLinksBarcodeUSPSIMKeywordStringKey";
constexpr char kLetterPostnetKeywordKey[] = "0x1B9D00kLVTRKeywordLinksBarcodeTLWPostnetKeywordStringKey";
constexpr char kDigitPostnetKeywordKey[] = "0x1B9D00kLVTRKeywordLinksBarcodePostnetKeywordStringKey";
constexpr char kBadZipKey[] = "0x1B9E00kLVTRErrorBadZipCode";
constexpr char kPostnetAlertKey[] = "0x1B9E00kLVTRErrorTranslatingPostNetBarCode";
constexpr char kBarcodeMarker[] = "_BARCODE_";

// These texts are written into the value as they stand, untranslated, whereas the POSTNET branches
// write the translated bad ZIP message.
constexpr char kLengthErrorText[] = "** Barcode Length Error **";
constexpr char kDataErrorText[] = "** Barcode Data Error **";
constexpr char kProcessErrorText[] = "** Barcode Process Error **";

// POSTNET values longer than this are refused before any encoding.
constexpr int32 kLargestPostnetValue = 255;
// The letter encoding reads at most this many characters of its input.
constexpr size_t kPostnetInputLimit = 512;
// Twenty tracking digits followed by at most eleven routing digits.
constexpr int32 kImbLongestValue = 31;
constexpr int32 kImbDigitsRead = 255;

// Indexed by the digit's value, so the order must stay. PostnetOutputSize counts on three letters
// per entry.
const char* const kPostnetLetterCodes[10] = {"mjo", "jkn", "jln", "jmo", "kjn",
                                             "kko", "klo", "ljn", "lko", "llo"};

// Gives the translation as platform bytes, cut at 255, so that it can be compared directly with
// the bytes of a Pascal string keyword.
std::string Translated(const char* key) {
    PMString text(key);
    text.Translate();
    Str255 platform = {0};
    TLWPMStringToPlatformPString(text, platform, 255);
    return std::string(reinterpret_cast<const char*>(platform + 1), platform[0]);
}

// For text that is already final, such as the numbers put into a hint, and must not be looked up
// as a string key.
PMString HostText(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

// The value's block is replaced by a new one holding `text`; the old one is freed. False, nothing
// changed, when the block cannot be had.
bool ReplaceValue(Ptr* value, int32* length, const std::string& text) {
    // The block gets no ending zero; *length alone tells where the text stops.
    Ptr block = TLWNewPtr(static_cast<uint32>(text.size()));
    if (!block)
        return false;
    std::memcpy(block, text.data(), text.size());
    if (*value)
        TLWDisposePtr(*value);
    *value = block;
    *length = static_cast<int32>(text.size());
    return true;
}

// A null block or a length of zero or less gives an empty string, so callers can pass the value on
// untested.
std::string ValueBytes(Ptr value, int32 length) {
    return value && length > 0 ? std::string(value, static_cast<size_t>(length)) : std::string();
}

// The digit that brings the sum up to a multiple of ten: "12345" adds up to 15 and gives 5. The
// outer remainder turns 10 into 0 when the sum is already a multiple, as with 20.
int32 CheckDigit(const std::string& digits) {
    int32 sum = 0;
    for (char c : digits)
        sum += c - '0';
    return (10 - sum % 10) % 10;
}

// Drops everything but 0 to 9, so "12345-6789" becomes "123456789". CheckDigit and the letter
// table rely on this, since both subtract '0' from each character.
std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

bool HasBarcodeMarker(ConstStringPtr keyword) {
    const std::string text(reinterpret_cast<const char*>(keyword + 1), keyword[0]);
    return text.find(kBarcodeMarker) != std::string::npos;
}

// Replaces the value by its letter encoding, or by the translated bad ZIP text with -1 when it is
// too long or EncodePostnet refuses it. The encoder's own codes are not passed on.
int16 EncodeLetterPostnetValue(Ptr* value, int32* length, uint8 checkDigit) {
    const std::string text = ValueBytes(*value, *length);
    std::string output;
    int16 result = -1;
    if (*length <= kLargestPostnetValue) {
        const std::string digits = DigitsOf(text.substr(0, kPostnetInputLimit));
        // The size leaves room for a check digit even when none is asked for.
        std::string encoded(static_cast<size_t>(PostnetOutputSize(static_cast<int32>(digits.size()))), '\0');
        result = EncodePostnet(text.c_str(), checkDigit, &encoded[0], static_cast<int32>(encoded.size()));
        // Going through c_str() cuts the string at the ending zero; otherwise the unused zero
        // bytes of the buffer would become part of the value.
        if (result == 0)
            output = encoded.c_str();
    }
    if (result != 0) {
        output = Translated(kBadZipKey);
        result = -1;
    }
    ReplaceValue(value, length, output);
    return result;
}

// Picks the hint for an encoder code; a code without a case of its own gets the general encoding
// message.
const char* ImbDetailsKey(int32 code) {
    switch (code) {
    case 3:
        return "0x1B9E00kLVTRErrorUSPSIMByteConversionFailed";
    case kImbTableIncomplete:
        return "0x1B9E00kLVTRErrorUSPSIMRetrieveTableFailed";
    case kImbCodewordConversion:
        return "0x1B9E00kLVTRErrorUSPSIMCodewordConversionFailed";
    case kImbCodewordTooLarge:
        return "0x1B9E00kLVTRErrorUSPSIMCharacterRangeError";
    case kImbTrackingLength:
        return "0x1B9E00kLVTRErrorUSPSIMTrackingStringLength";
    case kImbTrackingNotDigits:
        return "0x1B9E00kLVTRErrorUSPSIMTrackingStringNotDigits";
    case kImbBarcodeIdentifier:
        return "0x1B9E00kLVTRErrorUSPSIMTrackingStringInvalidDigit2";
    case kImbRoutingLength:
        return "0x1B9E00kLVTRErrorUSPSIMRoutingStringLength";
    case kImbRoutingNotDigits:
        return "0x1B9E00kLVTRErrorUSPSIMRoutingStringNotDigits";
    default:
        return "0x1B9E00kLVTRErrorUSPSIMEncoding";
    }
}

PMString TranslatedKey(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

// The name the alert gives the format: its popup entry, else the linear barcode module's name.
PMString FormatDisplayName(ConstStringPtr keyword) {
    PMString key;
    if (GetBarcodeFormatPopupKey(keyword, key) != 0)
        return PMString();
    key.Translate();
    return key;
}

// Shows an alert for the three barcode result codes listed here and returns silently for any other
// result.
void ReportBarcodeError(int16 result, const ExtractionRecord* link, ConstStringPtr keyword,
                        const PMString& details) {
    const char* key = result == kBarcodeProcessError  ? "0x1DB400kLVTRErrorBarCodeInternal"
                      : result == kBarcodeInvalidData ? "0x1DB400kLVTRErrorBarCodeInvalidData"
                      : result == kBarcodeBadLength   ? "0x1DB400kLVTRErrorBarCodeBadLength"
                                                      : nullptr;
    if (!key)
        return;
    PMString name;
    TLWPlatformPStringToPMString(name, link->name, 0);
    // The link's name is user text, so it is marked as not translatable before it goes into the
    // message.
    name.SetTranslatable(kFalse);
    PMString format = FormatDisplayName(keyword);
    format.SetTranslatable(kFalse);
    PMString hint = details;
    hint.Translate();
    hint.SetTranslatable(kFalse);
    ShowErrorByKeyWithArgs(key, &name, &format, &hint);
}

} // namespace

int32 PostnetOutputSize(int32 digitCount) {
    // "n", three letters a digit and a check digit, "n", the ending zero.
    return 1 + 3 * (std::max(digitCount, 0) + 1) + 1 + 1;
}

// Writes the zero-ended letter code to output. "12345" with a check digit gives
// "njknjlnjmokjnkkokkon", 20 letters and the zero, which is exactly PostnetOutputSize(5) = 21.
int16 EncodePostnet(const char* digits, uint8 checkDigit, char* output, int32 capacity) {
    if (!digits)
        return kPostnetNoInput;
    if (digits[0] == 0)
        return kPostnetEmptyInput;
    const std::string kept = DigitsOf(std::string(digits, strnlen(digits, kPostnetInputLimit)));
    std::string encoded = "n";
    for (char c : kept)
        encoded += kPostnetLetterCodes[c - '0'];
    if (checkDigit)
        encoded += kPostnetLetterCodes[CheckDigit(kept)];
    encoded += "n";
    // Tested before the copy, so a buffer that is too small is left untouched.
    if (!output || capacity < static_cast<int32>(encoded.size()) + 1)
        return kPostnetOutputTooSmall;
    std::memcpy(output, encoded.c_str(), encoded.size() + 1);
    return 0;
}

// Frames the digits and their check digit in slashes: "12345" becomes "/123455/". Any digit count
// other than 5, 9 or 11 puts the bad ZIP text into the value and returns -1, with a message if
// alert is set.
int16 FormatPostnetDigits(Ptr* value, int32* length, int16 alert) {
    if (!value || !length)
        return -1;
    if (*length <= kLargestPostnetValue) {
        const std::string digits = DigitsOf(ValueBytes(*value, *length));
        if (digits.size() == 5 || digits.size() == 9 || digits.size() == 11) {
            ReplaceValue(value, length, "/" + digits + std::to_string(CheckDigit(digits)) + "/");
            return 0;
        }
    }
    const std::string badZip = Translated(kBadZipKey);
    ReplaceValue(value, length, badZip);
    if (alert) {
        const PMString text = PMString(badZip.c_str(), PMString::kNoTranslate);
        ShowErrorByKeyWithArgs(kPostnetAlertKey, &text, nullptr, nullptr);
    }
    return -1;
}

// Checks from coarse to fine: length, characters, exact digit count, then the encoding itself.
// Each failure sets details for the alert and overwrites the value with an error text; on success
// details stays empty.
int16 CheckIntelligentMailData(Ptr* value, int32* length, PMString& details) {
    details.Clear();
    if (!value || !length)
        return kBarcodeProcessError;
    if (!TLWValueInRange(*length, 20, kImbLongestValue)) {
        details = TranslatedKey("0x1DB400kLVTRBarCodeLengthBetweenHint");
        const PMString shortest = HostText("20"), longest = HostText("31");
        ReplacePlaceholders(details, &shortest, &longest);
        ReplaceValue(value, length, kLengthErrorText);
        return kBarcodeBadLength;
    }
    if (!TLWCheckCharClasses(*value, *length, kTLWDigitClass, nullptr)) {
        details = TranslatedKey("0x1DB400kLVTRBarCodeDataDigitsOnlyHint");
        ReplaceValue(value, length, kDataErrorText);
        return kBarcodeInvalidData;
    }
    const std::string digits = DigitsOf(ValueBytes(*value, std::min(*length, kImbDigitsRead)));
    const size_t count = digits.size();
    // Twenty tracking digits with a routing part of 0, 5, 9 or 11 digits.
    if (count != 20 && count != 25 && count != 29 && count != 31) {
        // With 22 digits the first 20 fill the tracking part, so the two left over are reported as
        // a routing length error.
        details = TranslatedKey(count > 19 ? "0x1B9E00kLVTRErrorUSPSIMRoutingStringLength"
                                           : "0x1B9E00kLVTRErrorUSPSIMTrackingStringLength");
        ReplaceValue(value, length, kLengthErrorText);
        return kBarcodeBadLength;
    }
    char bars[kImbOutputSize];
    // With exactly 20 digits, substr(20) starts at the end of the string, which is allowed and
    // gives an empty routing part.
    const int32 code =
        EncodeIntelligentMailChecked(digits.substr(0, 20).c_str(), digits.substr(20).c_str(), bars);
    if (code != kImbEncoded) {
        details = TranslatedKey(ImbDetailsKey(code));
        ReplaceValue(value, length, kProcessErrorText);
        return kBarcodeProcessError;
    }
    // The bars are read up to their ending zero, so the encoder has to terminate them.
    ReplaceValue(value, length, bars);
    return 0;
}

// An incoming error status is returned untouched, and a link that is no barcode gives 0 with the
// value unchanged. On those paths *barcode and *barcodeValue are not written, so the caller must
// set them beforehand. The alert argument reaches FormatPostnetDigits alone.
int16 EvaluateBarcodeLink(const ExtractionRecord* link, Ptr* value, int32* length, int16* barcodeValue,
                          int16 skip, int16 alert, int32 utf8, int16* barcode, int16 status) {
    if (status != 0)
        return status;
    if (!link || !value || !length)
        return 0;
    // A data format on the link takes precedence and brings its own check digit and ratio
    // settings. Without one the link's name serves as keyword, with no check digit and a ratio of
    // 2.0.
    const bool ownFormat = link->dataFormat[0] != 0;
    ConstStringPtr keyword = ownFormat ? link->dataFormat : link->name;
    const uint8 checkDigit = ownFormat ? link->dataFormatOn : 0;
    const double ratio = ownFormat ? BarcodeRatioValue(link->dataFormatNumber) : 2.0;
    // The length is tested first because an empty keyword has no first character to look at. The
    // marker may stand anywhere, but "MY_BARCODE_1" is still refused for lacking the leading
    // underscore.
    if (keyword[0] == 0 || keyword[1] != '_' || !HasBarcodeMarker(keyword) || skip)
        return 0;

    // Runs before the value is measured or encoded, because the length limits count bytes and the
    // conversion can change their number.
    auto takeAsBarcode = [&] {
        if (barcode)
            *barcode = 1;
        if (utf8)
            ConvertUTF8BufferToLatin1(value, length);
    };
    int16 result = 0;
    PMString details;
    if (KeywordMatches(keyword, kDigitPostnetKeywordKey)) {
        takeAsBarcode();
        result = FormatPostnetDigits(value, length, alert);
        if (barcodeValue)
            *barcodeValue = 1;
    } else if (KeywordMatches(keyword, kImbKeywordKey)) {
        takeAsBarcode();
        // Blanks at the ends would otherwise count towards the 20 to 31 characters and fail the
        // digit test.
        TLWTrimBlanks(value, length);
        result = CheckIntelligentMailData(value, length, details);
        // Set whatever the result, since after a refusal the value holds the error text.
        if (barcodeValue)
            *barcodeValue = 1;
    } else if (KeywordMatches(keyword, kLetterPostnetKeywordKey)) {
        takeAsBarcode();
        TLWTrimBlanks(value, length);
        result = EncodeLetterPostnetValue(value, length, checkDigit);
        if (barcodeValue)
            *barcodeValue = 1;
    } else {
        // The module gets the value unconverted, together with the utf8 flag, and decides itself
        // whether the keyword is one of its barcodes; its answer overwrites *barcode even when it
        // is 0.
        int16 moduleBarcode = 0;
        result = LinearBarcodeEncode(keyword, value, length, checkDigit, ratio, utf8 ? 1 : 0, &moduleBarcode,
                                     &details);
        if (barcode)
            *barcode = moduleBarcode;
        if (barcodeValue && moduleBarcode && *length > 0)
            *barcodeValue = 1;
    }
    ReportBarcodeError(result, link, keyword, details);
    return result;
}

// Compares the whole keyword with the entries known here before asking the linear module, whose
// format name then serves as the key. popupKey is empty when the keyword is null.
int16 GetBarcodeFormatPopupKey(ConstStringPtr keyword, PMString& popupKey) {
    popupKey.Clear();
    if (!keyword)
        return 1;
    const std::string text(reinterpret_cast<const char*>(keyword + 1), keyword[0]);
    if (text == Translated(kNoFormatPopupKey)) {
        popupKey = PMString(kNoFormatPopupKey);
        return 0;
    }
    if (text == Translated(kImbKeywordKey)) {
        popupKey = PMString(kImbPopupKey);
        return 0;
    }
    if (text == Translated(kLetterPostnetKeywordKey)) {
        popupKey = PMString(kLetterPostnetPopupKey);
        return 0;
    }
    PMString format;
    TLWPlatformPStringToPMString(format, keyword, 0);
    PMString name;
    const int16 status = LinearBarcodeGetFormatName(format, &name);
    // The module's -1 becomes 1, the same answer as for a null keyword; other codes pass through.
    if (status != 0)
        return status == -1 ? 1 : status;
    popupKey = name;
    return 0;
}

// The reverse lookup, from the popup's displayed text to a Pascal string keyword. The entry for no
// format succeeds with an empty keyword.
int16 GetBarcodeFormatKeyword(const PMString& popupEntry, uint8 (&keyword)[32]) {
    keyword[0] = 0;
    auto takeKey = [&keyword](const char* key) {
        const std::string text = Translated(key);
        // One length byte and at most 31 characters fill the 32 bytes; a longer keyword is cut.
        keyword[0] = static_cast<uint8>(std::min<size_t>(text.size(), 31));
        std::memcpy(keyword + 1, text.data(), keyword[0]);
        return int16(0);
    };
    if (popupEntry == TranslatedKey(kNoFormatPopupKey))
        return 0;
    if (popupEntry == TranslatedKey(kImbPopupKey))
        return takeKey(kImbKeywordKey);
    if (popupEntry == TranslatedKey(kLetterPostnetPopupKey))
        return takeKey(kLetterPostnetKeywordKey);
    const int16 status = LinearBarcodeFormatKeyword(popupEntry, keyword);
    if (status != 0)
        return status;
    // An empty keyword from the module counts as a failure, which keeps it distinct from the entry
    // for no format.
    return keyword[0] == 0 ? 1 : 0;
}
