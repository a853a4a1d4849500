// Barcode links: POSTNET in both font encodings, Intelligent Mail values and their checks, the alerts
// that name the link and format, the linear barcode module's path, and the format popup both ways.
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "PascalString.h"
#include "UIScript.h"
#include "links/keywords/LVTRBarcodeLinks.h"
#include "links/keywords/LVTRKeywordLinks.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>
#include <string>

namespace {

// ID the fake module is registered under in the linear barcode test; the code under test must look
// the module up by the same ID for the fake to be called.
constexpr PMIID kLinearBarcodeIID{0x122100};
constexpr char kBadZip[] = "** Bad ZIP Code **";

// Owns one value as a raw block and a separate byte count, and hands the addresses of both to the
// code under test, because formatting and encoding replace the value with text of another length.
// Whatever block is in fValue after a call belongs to the fixture, which frees it.
class BarcodeLinks : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        if (fValue)
            TLWDisposePtr(fValue);
        InProgramLumivare::TearDown();
    }

    // The block gets exactly the text's bytes and no closing zero, so fLength is what tells where
    // the value ends. The block left by an earlier case is freed first, which lets one test set
    // many values.
    void SetValue(const std::string& text) {
        if (fValue)
            TLWDisposePtr(fValue);
        fValue = TLWNewPtr(static_cast<uint32>(text.size()));
        std::memcpy(fValue, text.data(), text.size());
        fLength = static_cast<int32>(text.size());
    }
    std::string Value() const { return fValue ? std::string(fValue, static_cast<size_t>(fLength)) : ""; }

    // A link named `name` whose barcode format is `format` (empty: the name is the keyword).
    static ExtractionRecord Link(const std::string& name, const std::string& format, uint8 checkDigit = 0,
                                 int16 ratio = 0) {
        // Zeroing the whole record keeps link fields that a test does not set from steering the
        // evaluation.
        ExtractionRecord link{};
        TLWCopyPStringMax(link.name, PStr(name), sizeof link.name);
        TLWCopyPStringMax(link.dataFormat, PStr(format), sizeof link.dataFormat);
        link.dataFormatOn = checkDigit;
        link.dataFormatNumber = ratio;
        return link;
    }

    // Clears both flags first, so a 1 found afterwards was set by this very call. The value must
    // be set beforehand. The fixed zeros stand for "not skipped" and "no earlier error";
    // OnlyKeywordsOfBarcodeFormatsAreBarcodeLinks passes other numbers there.
    int16 Evaluate(const ExtractionRecord& link, int16 alert = 0, int32 utf8 = 0) {
        fBarcode = fBarcodeValue = 0;
        return EvaluateBarcodeLink(&link, &fValue, &fLength, &fBarcodeValue, 0, alert, utf8, &fBarcode, 0);
    }

    Ptr fValue = nullptr;
    int32 fLength = 0;
    int16 fBarcode = 0;
    int16 fBarcodeValue = 0;
};

} // namespace

// The check digit brings the digit sum up to a multiple of ten: 12345 sums to 15 and gets 5, and
// 12345678901 sums to 46 and gets 4. Hyphens and blanks are dropped before the digits are counted;
// 5, 9 and 11 digits pass, while 0, 7 and 10 are refused and the value becomes the error text.
TEST_F(BarcodeLinks, PostnetDigitsGetTheirCheckDigitBetweenSlashes) {
    struct Case {
        const char* value;
        const char* expected;
        int16 result;
    } cases[] = {
        {"12345", "/123455/", 0},
        {"12345-6789 ", "/1234567895/", 0},
        {"123 45 678 90 1", "/123456789014/", 0},
        {"1234567", kBadZip, -1},
        {"1234567890", kBadZip, -1},
        {"", kBadZip, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        SetValue(c.value);
        EXPECT_EQ(FormatPostnetDigits(&fValue, &fLength, 0), c.result);
        EXPECT_EQ(Value(), c.expected);
    }
    SetValue(std::string(256, '1'));
    EXPECT_EQ(FormatPostnetDigits(&fValue, &fLength, 0), -1) << "256 bytes are too many";

    SetValue("1234567");
    // With 1 as the last argument the text that replaces the value is also shown as an alert; the
    // calls above pass 0 and expect none.
    host::UIScript::ExpectAlert(kBadZip);
    EXPECT_EQ(FormatPostnetDigits(&fValue, &fLength, 1), -1);
    CheckUIScriptRecord();
}

// A letter n opens and closes the code and each digit takes three letters between them: 0 is
// "mjo", so "0" gives n mjo n. The second argument asks for a check digit, which for "0" is
// another 0. In "1-2" the hyphen is dropped, the sum is 3 and the check digit 7, "ljn".
TEST_F(BarcodeLinks, ThePostnetLetterEncoding) {
    char output[16];
    EXPECT_EQ(EncodePostnet("0", 0, output, sizeof output), 0);
    EXPECT_STREQ(output, "nmjon");
    EXPECT_EQ(EncodePostnet("0", 1, output, sizeof output), 0);
    EXPECT_STREQ(output, "nmjomjon");
    EXPECT_EQ(EncodePostnet("1-2", 1, output, sizeof output), 0);
    EXPECT_STREQ(output, "njknjlnljnn") << "check digit 7";
    EXPECT_EQ(EncodePostnet(nullptr, 0, output, sizeof output), kPostnetNoInput);
    EXPECT_EQ(EncodePostnet("", 0, output, sizeof output), kPostnetEmptyInput);
    std::memset(output, 'x', sizeof output);
    // Five digits need 1 + 3 x 5 + 1 letters and a closing zero, 18 bytes against the 16 of the
    // buffer.
    EXPECT_EQ(EncodePostnet("12345", 0, output, sizeof output), kPostnetOutputTooSmall);
    EXPECT_EQ(output[0], 'x') << "an encoding that does not fit leaves the output alone";

    // Every value the link lets through encodes whole: 255 digits need 3 x 255 + 6 bytes.
    SetValue(std::string(255, '7'));
    EXPECT_EQ(Evaluate(Link("Zip", "_BARCODE_TLW_POSTNET", 1)), 0);
    // The check digit is the 256th digit, and the length leaves out the closing zero.
    EXPECT_EQ(fLength, 1 + 3 * 256 + 1);
    EXPECT_EQ(Value().substr(0, 4), "nljn");
    EXPECT_EQ(fBarcode, 1);
    EXPECT_EQ(fBarcodeValue, 1);
    SetValue(std::string(256, '7'));
    // Without a check digit these 256 digits would fill the same 770 letters as the case above, so
    // it is the value's own length that is refused.
    EXPECT_EQ(Evaluate(Link("Zip", "_BARCODE_TLW_POSTNET")), -1);
    EXPECT_EQ(Value(), kBadZip);
}

// The cases fix the order of the checks. The 19 characters ending in x fail for their length, so
// length comes before digits; with 20 characters the x itself is reported. 21 digits lie within 20
// to 31 but leave a routing code of one digit. The last case has 20 digits and a routing code of
// five and becomes 65 letters.
TEST_F(BarcodeLinks, IntelligentMailValuesAreCheckedBeforeTheyAreEncoded) {
    PMString details;
    struct Case {
        std::string value;
        int16 result;
        const char* shown;
        const char* hint;
    } cases[] = {
        {"0123456709498765432x", kBarcodeInvalidData, "** Barcode Data Error **", "digits only"},
        {"012345670949876543x", kBarcodeBadLength, "** Barcode Length Error **", "20 to 31"},
        {"012345670949876543210", kBarcodeBadLength, "** Barcode Length Error **", "routing code"},
        {std::string(1000, '1'), kBarcodeBadLength, "** Barcode Length Error **", "20 to 31"},
        {"05234567094987654321", kBarcodeProcessError, "** Barcode Process Error **", "second digit"},
        {"0123456709498765432101234", 0, "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 40));
        SetValue(c.value);
        EXPECT_EQ(CheckIntelligentMailData(&fValue, &fLength, details), c.result);
        EXPECT_EQ(Value(), c.shown);
        // An empty hint is found at position 0 of any text, so the successful case passes here
        // whatever the details hold.
        EXPECT_NE(details.GetUTF8String().find(c.hint), std::string::npos) << details.GetUTF8String();
    }
}

TEST_F(BarcodeLinks, AFailedBarcodeAlertNamesTheLinkTheFormatAndTheHint) {
    // There are 18 digits, but 22 characters with the blanks, which would lie within 20 to 31. The
    // length error therefore shows that the blanks are trimmed before the value is measured.
    SetValue("  012345670949876543  ");
    host::UIScript::ExpectAlert(
        "\"Tracking\" has the wrong length for a USPS Intelligent Mail barcode: the value "
        "must be 20 to 31 characters long");
    EXPECT_EQ(Evaluate(Link("Tracking", "_BARCODE_USPS_IM")), kBarcodeBadLength);
    CheckUIScriptRecord();
    // Both flags are set even though the encoding failed: they tell that the link is a barcode
    // link, not that it worked.
    EXPECT_EQ(fBarcode, 1);
    EXPECT_EQ(fBarcodeValue, 1);

    // Without a format the name is the keyword.
    SetValue(" 01234567094987654321 ");
    EXPECT_EQ(Evaluate(Link("_BARCODE_USPS_IM_Mailer", "")), 0);
    EXPECT_EQ(Value(), "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT");
}

TEST_F(BarcodeLinks, OnlyKeywordsOfBarcodeFormatsAreBarcodeLinks) {
    for (const char* format : {"BARCODE_USPS_IM", "_USPS_IM", "_Barcode_POSTNET", "_DATE"}) {
        SCOPED_TRACE(format);
        // These five digits are a valid ZIP code, so finding them unchanged proves that no encoder
        // touched them.
        SetValue("12345");
        EXPECT_EQ(Evaluate(Link("Zip", format)), 0);
        EXPECT_EQ(Value(), "12345");
        EXPECT_EQ(fBarcode, 0);
    }
    SetValue("12345");
    // This format would encode the value. The first call skips it through the fifth argument; the
    // second is given error 7 and must hand it back without touching the value.
    const ExtractionRecord link = Link("Zip", "_BARCODE_POSTNET");
    EXPECT_EQ(EvaluateBarcodeLink(&link, &fValue, &fLength, &fBarcodeValue, 1, 0, 0, &fBarcode, 0), 0)
        << "skipped";
    EXPECT_EQ(EvaluateBarcodeLink(&link, &fValue, &fLength, &fBarcodeValue, 0, 0, 0, &fBarcode, 7), 7);
    EXPECT_EQ(Value(), "12345");
}

TEST_F(BarcodeLinks, TheKeywordTextsKeepTheFormatsReachable) {
    // Each begins with "_" and holds "_BARCODE_", and none is matched by a keyword tested before it.
    const char* keys[] = {"0x1B9D00kLVTRKeywordLinksBarcodePostnetKeywordStringKey",
                          "0x1B9D00kLVTRKeywordLinksBarcodeUSPSIMKeywordStringKey",
                          "0x1B9D00kLVTRKeywordLinksBarcodeTLWPostnetKeywordStringKey"};
    for (size_t index = 0; index < 3; ++index) {
        PMString text(keys[index]);
        text.Translate();
        const std::string keyword = text.GetUTF8String();
        SCOPED_TRACE(keyword);
        EXPECT_EQ(keyword[0], '_');
        EXPECT_NE(keyword.find("_BARCODE_"), std::string::npos);
        // With its length byte, a keyword of 31 characters just fills a 32-byte Pascal string such
        // as the one used in the popup test.
        EXPECT_LE(keyword.size(), 31u);
        for (size_t earlier = 0; earlier < index; ++earlier)
            EXPECT_FALSE(KeywordMatches(PStr(keyword), keys[earlier]));
        // A keyword matches by its beginning, so text after it does no harm. That is also why an
        // earlier keyword must not be the beginning of a later one.
        EXPECT_TRUE(KeywordMatches(PStr(keyword + "_X"), keys[index]));
    }
}

TEST_F(BarcodeLinks, OtherFormatsGoToTheLinearBarcodeModule) {
    double ratio = 0;
    std::string keyword;
    // Plays the module's side of the call: it notes what arrived, replaces the value through slot
    // 1 and sets the flag behind slot 2. The notes are checked after the call.
    ScopedFakeModule<0> module(kLinearBarcodeIID, [&](ModuleCallBlock* block) {
        if (block->selector != 1100)
            return;
        auto& record = *static_cast<LinearBarcodeRecord*>(block->args);
        ratio = record.size;
        keyword.assign(reinterpret_cast<const char*>(record.dataText + 1), record.dataText[0]);
        auto* data = static_cast<Ptr*>(GetModuleSlot(record.slots, 1));
        // The slot holds the address of the caller's pointer, so the old block has to be freed and
        // a new one left in its place; the fixture frees that one later.
        TLWDisposePtr(*data);
        *data = TLWNewPtr(4);
        std::memcpy(*data, "|||:", 4);
        record.length = 4;
        *static_cast<int16*>(GetModuleSlot(record.slots, 2)) = 1;
        block->status = 0;
    });
    SetValue("4006381333931");
    EXPECT_EQ(Evaluate(Link("Product", "_BARCODE_EAN13", 1, 1)), 0);
    // The link's ratio number 1 reaches the module as 2.5.
    EXPECT_EQ(ratio, 2.5);
    EXPECT_EQ(keyword, "_BARCODE_EAN13");
    EXPECT_EQ(Value(), "|||:");
    EXPECT_EQ(fBarcode, 1);
    EXPECT_EQ(fBarcodeValue, 1);
}

TEST_F(BarcodeLinks, TheFormatPopupAndTheKeywordsTranslateBothWays) {
    PMString key;
    EXPECT_EQ(GetBarcodeFormatPopupKey(PStr("_BARCODE_USPS_IM"), key), 0);
    EXPECT_EQ(key.GetUTF8String(), "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem1Key");
    EXPECT_EQ(GetBarcodeFormatPopupKey(PStr("_BARCODE_TLW_POSTNET"), key), 0);
    EXPECT_EQ(key.GetUTF8String(), "0x1B9B00kLVTRVariableLinksBarcodeFormatPopupItem2Key");
    // This format needs the linear barcode module, and no fake is registered in this test, so both
    // directions fail for it.
    EXPECT_NE(GetBarcodeFormatPopupKey(PStr("_BARCODE_EAN13"), key), 0) << "no linear barcode module";

    uint8 keyword[32];
    EXPECT_EQ(GetBarcodeFormatKeyword(PMString("USPS Intelligent Mail", PMString::kNoTranslate), keyword), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(keyword + 1), keyword[0]), "_BARCODE_USPS_IM");
    // "None" is a valid choice: it succeeds and gives an empty keyword, unlike a format that is
    // not known.
    EXPECT_EQ(GetBarcodeFormatKeyword(PMString("None", PMString::kNoTranslate), keyword), 0);
    EXPECT_EQ(keyword[0], 0);
    EXPECT_NE(GetBarcodeFormatKeyword(PMString("EAN-13", PMString::kNoTranslate), keyword), 0);
}
