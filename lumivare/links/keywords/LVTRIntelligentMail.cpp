/*
 * Turns a tracking and a routing code into bar letters by arithmetic and table lookup. The digits
 * are packed into a 13-byte number, an 11-bit check sequence is taken over it, and repeated
 * division splits it into ten codewords. Each codeword selects a 13-bit character from one of two
 * tables, the check bits alter the characters, and the bar table then picks two bits for each bar.
 * The character tables and the self-test flag are process-wide and kept once they succeed.
 * EncodeIntelligentMailChecked tests the arguments, and the steps below it rely on that.
 */
#include "links/keywords/LVTRIntelligentMail.h"

#include <cstring>

// The bar-to-character table of USPS-B-3200, bars 1 to 65 from left to right.
const ImbBar kImbBars[kImbBarCount] = {
    {'H', 2, 'E', 3},  {'B', 10, 'A', 0},  {'J', 12, 'C', 8}, {'F', 5, 'G', 11}, {'I', 9, 'D', 1},
    {'A', 1, 'F', 12}, {'C', 5, 'B', 8},   {'E', 4, 'J', 11}, {'G', 3, 'I', 10}, {'D', 9, 'H', 6},
    {'F', 11, 'B', 4}, {'I', 5, 'C', 12},  {'J', 10, 'A', 2}, {'H', 1, 'G', 7},  {'D', 6, 'E', 9},
    {'A', 3, 'I', 6},  {'G', 4, 'C', 7},   {'B', 1, 'J', 9},  {'H', 10, 'F', 2}, {'E', 0, 'D', 8},
    {'G', 2, 'A', 4},  {'I', 11, 'B', 0},  {'J', 8, 'D', 12}, {'C', 6, 'H', 7},  {'F', 1, 'E', 10},
    {'B', 12, 'G', 9}, {'H', 3, 'I', 0},   {'F', 8, 'J', 7},  {'E', 6, 'C', 10}, {'D', 4, 'A', 5},
    {'I', 4, 'F', 7},  {'H', 11, 'B', 9},  {'G', 0, 'J', 6},  {'A', 6, 'E', 8},  {'C', 1, 'D', 2},
    {'F', 9, 'I', 12}, {'E', 11, 'G', 1},  {'J', 5, 'H', 4},  {'D', 3, 'B', 2},  {'A', 7, 'C', 0},
    {'B', 3, 'E', 1},  {'G', 10, 'D', 5},  {'I', 7, 'J', 4},  {'C', 11, 'F', 6}, {'A', 8, 'H', 12},
    {'E', 2, 'I', 1},  {'F', 10, 'D', 0},  {'J', 3, 'A', 9},  {'G', 5, 'C', 4},  {'H', 8, 'B', 7},
    {'F', 0, 'E', 5},  {'C', 3, 'A', 10},  {'G', 12, 'J', 2}, {'D', 11, 'B', 6}, {'I', 8, 'H', 9},
    {'F', 4, 'A', 11}, {'B', 5, 'C', 2},   {'J', 1, 'E', 12}, {'I', 3, 'G', 6},  {'H', 0, 'D', 7},
    {'E', 7, 'H', 5},  {'A', 12, 'B', 11}, {'C', 9, 'J', 0},  {'G', 8, 'F', 3},  {'D', 10, 'I', 2},
};

namespace {

constexpr int32 kTrackingLength = 20;
constexpr int32 kCharacterCount = 10;
constexpr uint16 kCrcGenerator = 0x0F35;
// Serves both as the register's starting value and as the mask that keeps it to 11 bits.
constexpr uint16 kCrcPreset = 0x07FF;
// The two tables together hold 1287 + 78 = 1365 characters, so 1364 is the last valid index.
constexpr int32 kLargestCodeword = 1364;

// The standard's published encodings of tracking code 01234567094987654321 with four routing codes.
struct SelfTestCase {
    const char* routing;
    const char* bars;
};
// One case for each routing length the encoder accepts, so that each offset in ImbBinaryDataField
// is exercised.
constexpr SelfTestCase kSelfTestCases[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};
constexpr char kSelfTestTracking[] = "01234567094987654321";

uint16 gFiveOfThirteen[kImbFiveOfThirteenCount];
uint16 gTwoOfThirteen[kImbTwoOfThirteenCount];
// Set only when both tables came out complete; after a failure the next call builds them again.
bool gTablesBuilt = false;
bool gSelfTestPassed = false;

// field = field * factor + addend, over the 13-byte big-endian number.
void MultiplyAdd(uint8 field[kImbDataFieldSize], uint32 factor, uint32 addend) {
    // The addend enters as the carry into the lowest byte. A last byte of 26 with factor 10 and
    // addend 7 gives 267: 11 stays and 1 is carried to the byte before.
    uint32 carry = addend;
    for (int32 index = kImbDataFieldSize - 1; index >= 0; --index) {
        const uint32 value = field[index] * factor + carry;
        field[index] = static_cast<uint8>(value & 0xFF);
        carry = value >> 8;
    }
}

// field = field / divisor; the remainder.
uint32 Divide(uint8 field[kImbDataFieldSize], uint32 divisor) {
    uint32 remainder = 0;
    // Long division from the highest byte down. The remainder is always below the divisor, so each
    // quotient fits a byte: 5, 0 (1280) divided by 636 gives 0, 2 and remainder 8.
    for (int32 index = 0; index < kImbDataFieldSize; ++index) {
        const uint32 value = (remainder << 8) | field[index];
        field[index] = static_cast<uint8>(value / divisor);
        remainder = value % divisor;
    }
    return remainder;
}

// Makes no check of its own, so the text must have passed AllDigits first.
int32 Digit(char c) {
    return c - '0';
}

// A length of 0 passes, which is what lets an empty routing code through.
bool AllDigits(const char* text, int32 length) {
    for (int32 index = 0; index < length; ++index) {
        if (text[index] < '0' || text[index] > '9')
            return false;
    }
    return true;
}

// The length of `text` counted up to `limit` characters: a longer string counts as `limit`.
int32 BoundedLength(const char* text, int32 limit) {
    int32 length = 0;
    while (length < limit && text[length] != 0)
        ++length;
    return length;
}

// Bit 0 changes places with bit 12, bit 1 with bit 11 and so on: 0x0003 becomes 0x1800.
uint16 Reverse13(uint16 value) {
    uint16 reversed = 0;
    for (int32 bit = 0; bit < 13; ++bit) {
        reversed = static_cast<uint16>((reversed << 1) | (value & 1));
        value = static_cast<uint16>(value >> 1);
    }
    return reversed;
}

int32 BitCount(uint16 value) {
    int32 count = 0;
    // Each step clears the lowest set bit, so the loop runs once per set bit.
    for (; value != 0; value = static_cast<uint16>(value & (value - 1)))
        ++count;
    return count;
}

bool BuildTables() {
    if (!gTablesBuilt)
        gTablesBuilt = BuildImbCharacterTable(gFiveOfThirteen, 5, kImbFiveOfThirteenCount) == 1 &&
                       BuildImbCharacterTable(gTwoOfThirteen, 2, kImbTwoOfThirteenCount) == 1;
    return gTablesBuilt;
}

bool RunSelfTest() {
    // Calls the unchecked encoder, since the checked one would start the self-test again. The bars
    // go to a local buffer, so the caller's output is not touched.
    for (const SelfTestCase& test : kSelfTestCases) {
        char bars[kImbOutputSize];
        if (EncodeIntelligentMail(kSelfTestTracking, test.routing, bars) != kImbEncoded ||
            std::strcmp(bars, test.bars) != 0)
            return false;
    }
    return true;
}

} // namespace

int32 BuildImbCharacterTable(uint16* table, int32 n, int32 length) {
    if (!table || length <= 0)
        return 0;
    // Pairs fill the table from the front and symmetric values from the back. For n 2 the first
    // pair, 0x0003 and 0x1800, takes entries 0 and 1, while the six symmetric values take entries
    // 77 down to 72.
    int32 lower = 0;
    int32 upper = length - 1;
    for (uint16 value = 0; value < 8192; ++value) {
        if (BitCount(value) != n)
            continue;
        const uint16 reversed = Reverse13(value);
        // This value was already stored beside its smaller mirror image.
        if (reversed < value)
            continue;
        if (reversed == value) {
            if (upper < lower)
                return 0;
            table[upper--] = value;
        } else {
            // A pair needs two free entries; one left over means that n and length do not belong
            // together.
            if (lower + 1 > upper)
                return 0;
            table[lower++] = value;
            table[lower++] = reversed;
        }
    }
    // The two cursors have just crossed when no entry is left free.
    return lower == upper + 1 ? 1 : 0;
}

uint16 ImbCrc11(const uint8 field[kImbDataFieldSize]) {
    uint16 fcs = kCrcPreset;
    // Takes bits from the top down: the next data bit has to stand at bit 10, level with the
    // register's highest bit.
    auto shiftIn = [&fcs](uint16 data, int32 bits) {
        for (int32 bit = 0; bit < bits; ++bit) {
            fcs = static_cast<uint16>(((fcs ^ data) & 0x400) ? (fcs << 1) ^ kCrcGenerator : fcs << 1);
            fcs &= kCrcPreset;
            data = static_cast<uint16>(data << 1);
        }
    };
    // The two high bits of the first byte lie outside the 102 data bits.
    shiftIn(static_cast<uint16>(field[0] << 5), 6);
    // Twelve bytes of 8 bits follow the first 6 bits: 6 + 96 = 102. The shift by 3 brings a byte's
    // top bit to bit 10.
    for (int32 index = 1; index < kImbDataFieldSize; ++index)
        shiftIn(static_cast<uint16>(field[index] << 3), 8);
    return fcs;
}

bool ImbBinaryDataField(const char* tracking, const char* routing, uint8 field[kImbDataFieldSize]) {
    std::memset(field, 0, kImbDataFieldSize);
    const size_t routingLength = std::strlen(routing);
    uint64 routingValue = 0;
    // Stops after 11 digits, so the value cannot overflow; a longer code is still refused by its
    // length below.
    for (size_t index = 0; index < routingLength && index < 11; ++index)
        routingValue = routingValue * 10 + static_cast<uint64>(Digit(routing[index]));
    // The offsets give each length its own range, so that leading zeros count: no code is 0, five
    // digits are 1 to 100000, nine start at 100001 and eleven at 1000100001. "00000" thus gives 1
    // and differs from an empty code.
    switch (routingLength) {
    case 0:
        break;
    case 5:
        routingValue += 1;
        break;
    case 9:
        routingValue += 100001;
        break;
    case 11:
        routingValue += 1000100001;
        break;
    default:
        return false;
    }
    for (int32 index = kImbDataFieldSize - 1; index >= 0 && routingValue != 0; --index) {
        field[index] = static_cast<uint8>(routingValue & 0xFF);
        routingValue >>= 8;
    }
    MultiplyAdd(field, 10, static_cast<uint32>(Digit(tracking[0])));
    // The second digit has only five values, hence the factor 5. A digit above 4 would collide
    // with another code: "05" would give 5, just as "10" does.
    MultiplyAdd(field, 5, static_cast<uint32>(Digit(tracking[1])));
    for (int32 index = 2; index < kTrackingLength; ++index)
        MultiplyAdd(field, 10, static_cast<uint32>(Digit(tracking[index])));
    return true;
}

int32 EncodeIntelligentMail(const char* tracking, const char* routing, char* output) {
    uint8 field[kImbDataFieldSize];
    if (!ImbBinaryDataField(tracking, routing, field))
        return kImbRoutingLength;
    // Has to come before the divisions, which overwrite the field.
    const uint16 fcs = ImbCrc11(field);

    // Codeword J is the remainder by 636, I to B the remainders by 1365; what is left is codeword A.
    uint32 codewords[kCharacterCount];
    codewords[9] = Divide(field, 636);
    for (int32 index = 8; index >= 1; --index)
        codewords[index] = Divide(field, 1365);
    // Codeword A is read from the last two bytes, so all bytes before them must be used up by now.
    for (int32 index = 0; index < kImbDataFieldSize - 2; ++index) {
        if (field[index] != 0)
            return kImbCodewordConversion;
    }
    codewords[0] = (static_cast<uint32>(field[kImbDataFieldSize - 2]) << 8) | field[kImbDataFieldSize - 1];
    if (codewords[0] > 658 || codewords[9] > 635)
        return kImbCodewordConversion;
    // Doubling leaves J even, from 0 to 1270.
    codewords[9] *= 2;
    // The highest check bit is carried by codeword A: 0 to 658 without it, 659 to 1317 with it.
    if (fcs & 0x400)
        codewords[0] += 659;

    if (!BuildTables())
        return kImbTableIncomplete;
    uint16 characters[kCharacterCount];
    for (int32 index = 0; index < kCharacterCount; ++index) {
        const uint32 codeword = codewords[index];
        if (codeword > kLargestCodeword)
            return kImbCodewordTooLarge;
        characters[index] = codeword < kImbFiveOfThirteenCount
                                ? gFiveOfThirteen[codeword]
                                : gTwoOfThirteen[codeword - kImbFiveOfThirteenCount];
        // The other ten check bits each invert one character, bit 0 for A up to bit 9 for J. An
        // inverted character has 8 or 11 bits set instead of 5 or 2, so it cannot be mistaken for
        // a plain one.
        if (fcs & (1u << index))
            characters[index] = static_cast<uint16>(~characters[index] & 0x1FFF);
    }

    // The output is written only from here on, so a failure leaves it as it was. The first bar
    // takes its descender from bit 2 of H and its ascender from bit 3 of E.
    for (int32 bar = 0; bar < kImbBarCount; ++bar) {
        const ImbBar& map = kImbBars[bar];
        const bool descender = (characters[map.descenderCharacter - 'A'] >> map.descenderBit) & 1;
        const bool ascender = (characters[map.ascenderCharacter - 'A'] >> map.ascenderBit) & 1;
        output[bar] = descender && ascender ? 'F' : ascender ? 'A' : descender ? 'D' : 'T';
    }
    output[kImbBarCount] = 0;
    return kImbEncoded;
}

int32 EncodeIntelligentMailChecked(const char* tracking, const char* routing, char* output) {
    // Runs before the argument checks, so a failed self-test is reported even when the arguments
    // are bad too.
    if (!gSelfTestPassed) {
        if (!RunSelfTest())
            return kImbSelfTestFailed;
        gSelfTestPassed = true;
    }
    if (!tracking)
        return kImbNoTracking;
    if (!routing)
        return kImbNoRouting;
    if (!output)
        return kImbNoOutput;
    // Counts one past the wanted length, so that a longer code gives 21 and is refused.
    if (BoundedLength(tracking, kTrackingLength + 1) != kTrackingLength)
        return kImbTrackingLength;
    if (!AllDigits(tracking, kTrackingLength))
        return kImbTrackingNotDigits;
    if (Digit(tracking[1]) > 4)
        return kImbBarcodeIdentifier;
    // The limit of 12 likewise makes a code that is too long fail the test below.
    const int32 routingLength = BoundedLength(routing, 12);
    if (routingLength != 0 && routingLength != 5 && routingLength != 9 && routingLength != 11)
        return kImbRoutingLength;
    if (!AllDigits(routing, routingLength))
        return kImbRoutingNotDigits;
    return EncodeIntelligentMail(tracking, routing, output);
}
