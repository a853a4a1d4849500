/*
 * Converts style-tagged markup to Tagged Text in one forward pass over the bytes.
 * ConvertToTaggedText checks its arguments, writes the optional header and runs a Converter, which
 * hands each position to a handler chosen by the byte found there. A handler writes to the shared
 * Output and returns the index of the next unread byte; that index must lie past the one it was
 * given, or the loop would not end. Formatting flags and the open link tag carry over from one
 * step to the next, so the same markup can give different output later in the text. Overflow is
 * remembered in Output and tested once, at the end.
 */
#include "links/tags/LVTRStyleTags.h"

#include <cstring>

int16 gStyleTagsSoftReturnOption = 0;

namespace {
constexpr char kTaggedTextHeader[] =
    "<ASCII-MAC>\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\n";
// Leaves out the literal's terminating null, which must not reach the output.
constexpr int32 kTaggedTextHeaderLength = sizeof kTaggedTextHeader - 1;
static_assert(kTaggedTextHeaderLength == 85, "the Tagged Text header is 85 bytes");
static_assert(kTaggedTextHeaderLength <= kStyleTagsHeaderRoom, "the header fits the room set aside");
// A paragraph-style name: the colon must come within this many characters of the at sign.
constexpr int32 kLongestParagraphStyleName = 64;
// Names and values of font, colour, size and character-style tags; a longer one leaves its tag as text.
constexpr int32 kLongestTagName = 255;

// These are the curly double quotes as Mac Roman bytes, so the input is compared as single-byte
// text.
constexpr uint8 kOpeningCurlyQuote = 0xD2;
constexpr uint8 kClosingCurlyQuote = 0xD3;

// The output, never written past its capacity: a write that does not fit marks it overflowed.
class Output {
public:
    Output(char* destination, int32 capacity) : fDestination(destination), fCapacity(capacity) {}
    void Put(const char* bytes, int32 count) {
        // Once one write has failed, later ones are dropped too, even those that would fit; the
        // output is then a prefix of the full result, never one with a gap.
        if (fOverflowed || count <= 0)
            return;
        // Compares with the room left instead of adding to the length, which avoids overflowing
        // the sum. With capacity 10 and length 8, a write of 3 bytes is refused whole and the
        // length stays 8.
        if (count > fCapacity - fLength) {
            fOverflowed = true;
            return;
        }
        std::memcpy(fDestination + fLength, bytes, static_cast<size_t>(count));
        fLength += count;
    }
    void Put(const char* text) { Put(text, static_cast<int32>(std::strlen(text))); }
    void Put(char byte) { Put(&byte, 1); }
    int32 Length() const { return fLength; }
    bool Overflowed() const { return fOverflowed; }

private:
    char* fDestination;
    int32 fCapacity;
    int32 fLength = 0;
    bool fOverflowed = false;
};

// Fixed tags: the markup and its Tagged Text.
struct FixedTag {
    const char* markup;
    const char* tagged;
};
// Each markup ends at its single ">", so none is a prefix of another and their order does not
// matter. "<!!>" has to be here because Tag searches this table before it tests for "<!", which
// would open a link.
constexpr FixedTag kFixedTags[] = {
    {"<#13>", "<0x000D>"},
    {"<\\#13>", "<0x000D>"},
    {"<#9>", "\t"},
    {"<\\#9>", "\t"},
    {"<\\s>", "<0x0020>"},
    {"<\\p>", "<0x0020>"},
    {"<\\e>", "<0x2002>"},
    {"<\\m>", "<0x2003>"},
    {"<\\{>", "<0x200A>"},
    {"<\\^>", "<0x2006>"},
    {"<\\$>", "<0x2005>"},
    {"<\\#>", "<0x2004>"},
    {"<\\f>", "<0x2001>"},
    {"<\\8>", "<0x2007>"},
    {"<\\[>", "<0x2009>"},
    {"<\\o>", "<0x3000>"},
    {"<\\->", "<0x002D>"},
    {"<\\h>", "<0x00AD>"},
    {"<\\_>", "<0x2014>"},
    {"<\\a>", "<0x2013>"},
    {"<*L>", "<pta:><pta:Left>"},
    {"<*R>", "<pta:><pta:Right>"},
    {"<*C>", "<pta:><pta:Center>"},
    {"<*J>", "<pta:><pta:JustifyLeft>"},
    {"<!!>", "[!!]"},
};

// Indexes Converter::fFlags. kFlagCount must stay last, since it gives the array its size.
enum Flag { kBold, kItalic, kUnderline, kStrike, kSuperscript, kSubscript, kAllCaps, kSmallCaps, kFlagCount };

// Borrows the input and the Output, so both must outlive it. One instance serves one conversion,
// because the flags are not reset between runs.
class Converter {
public:
    Converter(const uint8* input, int32 length, Output& out) : fIn(input), fLength(length), fOut(out) {
        // Scans back from the end and stops at the first ">" it meets. With none in the input
        // fLastClose stays -1, and NamedTag then treats any unfinished tag as open to the end.
        for (int32 i = length - 1; i >= 0 && fLastClose < 0; --i)
            if (input[i] == '>')
                fLastClose = i;
    }

    void Run() {
        int32 at = 0;
        while (at < fLength)
            at = Step(at);
    }

private:
    bool At(int32 at, const char* text) const {
        const auto count = static_cast<int32>(std::strlen(text));
        // The length test comes first, so the comparison cannot read past the end of the input.
        return count <= fLength - at && std::memcmp(fIn + at, text, static_cast<size_t>(count)) == 0;
    }
    void Raw(int32 from, int32 to) { fOut.Put(reinterpret_cast<const char*>(fIn + from), to - from); }

    int32 Step(int32 at) {
        const uint8 c = fIn[at];
        // The backslash comes before all other cases, so an escaped "<", "@" or ">" is copied as a
        // plain byte and starts or ends nothing. A lone backslash at the end of the input is kept.
        if (c == '\\') {
            if (at + 1 >= fLength) {
                fOut.Put('\\');
                return at + 1;
            }
            fOut.Put(static_cast<char>(fIn[at + 1]));
            return at + 2;
        }
        // CR, LF and CR LF each become a single CR, so "a", CR LF, "b", LF, "c" gives "a", CR,
        // "b", CR, "c".
        if (c == '\r') {
            fOut.Put('\r');
            return at + 1 < fLength && fIn[at + 1] == '\n' ? at + 2 : at + 1;
        }
        if (c == '\n') {
            fOut.Put('\r');
            return at + 1;
        }
        // Closes the bracket that Tag opened for "<!". Tags recognized inside the link consume
        // their own ">", so "<!x<B>y>" becomes "[x<ct:><ct:Bold>y]".
        if (c == '>' && fInLink) {
            fOut.Put(']');
            fInLink = false;
            return at + 1;
        }
        if (c == '@')
            return AtSign(at);
        if (c == '<')
            return Tag(at);
        fOut.Put(static_cast<char>(c));
        return at + 1;
    }

    // "@name:" a paragraph style ("<cstyle:" inside a link tag); the colon must follow within the
    // longest name, before any ".".
    int32 AtSign(int32 at) {
        if (At(at, "@:")) {
            fOut.Put("<cstyle:><pstyle:>");
            return at + 2;
        }
        if (At(at, "@$:")) {
            fOut.Put("<pstyle:NormalParagraphStyle>");
            return at + 3;
        }
        // The bound allows 64 characters between "@" and ":". "@Head:" becomes "<pstyle:Head>".
        for (int32 i = at + 1; i < fLength && i <= at + 1 + kLongestParagraphStyleName; ++i) {
            if (fIn[i] == '.')
                break;
            if (StartsCharacterStyleTag(i)) {
                // A character-style tag inside the name: the name so far stays as it was written.
                Raw(at, i);
                return i;
            }
            if (fIn[i] == ':') {
                fOut.Put(fInLink ? "<cstyle:" : "<pstyle:");
                Raw(at + 1, i);
                fOut.Put('>');
                return i + 1;
            }
        }
        fOut.Put('@');
        return at + 1;
    }

    bool StartsCharacterStyleTag(int32 at) const {
        // Reads fIn[at] without a test, so callers must pass an index inside the input, as both
        // loops here do.
        return fIn[at] == '<' && at + 1 < fLength && fIn[at + 1] == '@';
    }

    // The end of a named tag's name: its ">", or the "<" of a character-style tag that starts before
    // it; -1 when neither comes within the longest name.
    int32 NameEnd(int32 from) const {
        // Reaches one byte beyond the longest name so that 255 characters plus a closing quote
        // still find their ">". NamedTag measures the name again without the quote.
        for (int32 i = from; i < fLength && i <= from + kLongestTagName + 1; ++i)
            if (fIn[i] == '>' || StartsCharacterStyleTag(i))
                return i;
        return -1;
    }

    // A tag with a name or value up to ">": "<f"…">", "<c"…">", "<z…>", "<@…>".
    int32 NamedTag(int32 at, int32 nameStart, const char* tagged, bool quoted) {
        // For <f"Times"> the name starts at `at` + 3, the end is the ">", and the closing quote is
        // cut off, which gives "<cFont:Times>".
        const int32 end = NameEnd(nameStart);
        if (end >= 0 && fIn[end] == '<') {
            // A character-style tag cuts the open one short: what was read of it stays as written.
            Raw(at, end);
            return end;
        }
        int32 nameEnd = end;
        // The test end > nameStart protects <f">, where the byte before ">" is the opening quote;
        // cutting that off would put the name's end before its start.
        if (quoted && end > nameStart && (fIn[end - 1] == '"' || fIn[end - 1] == kClosingCurlyQuote))
            --nameEnd;
        // No ">" follows anywhere, so the tag can never close and the rest of the input is copied
        // without further conversion.
        if (end < 0 && nameStart > fLastClose) {
            // Open at the end of the input: its source text stays as it was written.
            Raw(at, fLength);
            return fLength;
        }
        if (end < 0 || nameEnd - nameStart > kLongestTagName) {
            // A name longer than any the host keeps: the tag stays text.
            fOut.Put('<');
            return at + 1;
        }
        fOut.Put(tagged);
        Raw(nameStart, nameEnd);
        fOut.Put('>');
        return end + 1;
    }

    void PutTypeStyle() {
        // Bold and italic share one Tagged Text attribute, so it is cleared and then set to the
        // combination. "<B><I>" gives "<ct:><ct:Bold>" and then "<ct:><ct:Bold Italic>".
        fOut.Put("<ct:>");
        if (fFlags[kBold] && fFlags[kItalic])
            fOut.Put("<ct:Bold Italic>");
        else if (fFlags[kBold])
            fOut.Put("<ct:Bold>");
        else if (fFlags[kItalic])
            fOut.Put("<ct:Italic>");
    }

    void Toggle(Flag flag, const char* on, const char* off) {
        fFlags[flag] = !fFlags[flag];
        fOut.Put(fFlags[flag] ? on : off);
    }

    // Resets the attributes whose flags are on, while the type style is reset in any case. With
    // everything on, the 3 bytes of "<P>" become 33, a growth of 11 that stays within
    // kStyleTagsGrowth (12); a longer reset here needs that constant checked.
    void Plain() {
        if (fFlags[kSuperscript] || fFlags[kSubscript])
            fOut.Put("<cp:>");
        fOut.Put("<ct:>");
        if (fFlags[kUnderline])
            fOut.Put("<cu:>");
        if (fFlags[kStrike])
            fOut.Put("<cstrike:>");
        if (fFlags[kAllCaps] || fFlags[kSmallCaps])
            fOut.Put("<ccase:>");
        for (bool& flag : fFlags)
            flag = false;
    }

    // A formatting tag at `at`; any other "<" is a plain character.
    int32 Tag(int32 at) {
        // These 11 bytes give no output, and one line break after them is dropped as well, so the
        // text does not begin with an empty paragraph.
        if (At(at, "<v1.70><e1>")) {
            int32 next = at + 11;
            if (At(next, "\r\n"))
                return next + 2;
            return next < fLength && (fIn[next] == '\r' || fIn[next] == '\n') ? next + 1 : next;
        }
        for (const FixedTag& tag : kFixedTags)
            if (At(at, tag.markup)) {
                fOut.Put(tag.tagged);
                return at + static_cast<int32>(std::strlen(tag.markup));
            }
        if (At(at, "<\\n>")) {
            fOut.Put(gStyleTagsSoftReturnOption ? "<0x000D>" : "<0x000A>");
            return at + 4;
        }
        // A "<!" inside an open link falls through and its "<" is copied, since fInLink can record
        // just one level.
        if (At(at, "<!") && !fInLink) {
            // Only the "<" changes: the bracketed form of the typed tag.
            fOut.Put('[');
            fInLink = true;
            return at + 1;
        }
        // "<f" and "<c" are tags only with a quote right after the letter, straight or curly;
        // otherwise they fall through to StyleTag.
        const bool quote = at + 2 < fLength && (fIn[at + 2] == '"' || fIn[at + 2] == kOpeningCurlyQuote);
        if (At(at, "<f") && quote)
            return NamedTag(at, at + 3, "<cFont:", true);
        if (At(at, "<c") && quote)
            return NamedTag(at, at + 3, "<cColor:", true);
        if (At(at, "<z"))
            return NamedTag(at, at + 2, "<cSize:", false);
        if (At(at, "<@"))
            return NamedTag(at, at + 2, "<cstyle:", false);
        return StyleTag(at);
    }

    int32 StyleTag(int32 at) {
        struct Toggle3 {
            const char* markup;
            int action;
        };
        // Longest first, so "</B>" is not taken for "</>".
        static const Toggle3 kTags[] = {
            {"</B>", 1}, {"</b>", 1}, {"</I>", 3}, {"</i>", 3}, {"</U>", 5}, {"</u>", 5}, {"<B>", 0},
            {"<b>", 0},  {"<I>", 2},  {"<i>", 2},  {"<U>", 4},  {"<u>", 4},  {"</>", 6},  {"<V>", 7},
            {"<+>", 7},  {"<->", 8},  {"<K>", 9},  {"<H>", 10}, {"<P>", 11},
        };
        // "<B>" and "<I>" toggle while "</B>" and "</I>" always switch off; both forms rewrite the
        // whole type style, so "</B>" with italic on gives "<ct:><ct:Italic>".
        for (const Toggle3& tag : kTags) {
            if (!At(at, tag.markup))
                continue;
            switch (tag.action) {
            case 0:
                fFlags[kBold] = !fFlags[kBold];
                PutTypeStyle();
                break;
            case 1:
                fFlags[kBold] = false;
                PutTypeStyle();
                break;
            case 2:
                fFlags[kItalic] = !fFlags[kItalic];
                PutTypeStyle();
                break;
            case 3:
                fFlags[kItalic] = false;
                PutTypeStyle();
                break;
            case 4:
                Toggle(kUnderline, "<cu:1>", "<cu:>");
                break;
            case 5:
                // Ending an underline that is not on writes nothing, but the tag is still
                // consumed.
                if (fFlags[kUnderline])
                    fOut.Put("<cu:>");
                fFlags[kUnderline] = false;
                break;
            case 6:
                Toggle(kStrike, "<cstrike:1>", "<cstrike:>");
                break;
            case 7:
                Toggle(kSuperscript, "<cp:Superscript>", "<cp:>");
                break;
            case 8:
                Toggle(kSubscript, "<cp:Subscript>", "<cp:>");
                break;
            case 9:
                Toggle(kAllCaps, "<ccase:All Caps>", "<ccase:>");
                break;
            case 10:
                Toggle(kSmallCaps, "<ccase:Small Caps>", "<ccase:>");
                break;
            default:
                Plain();
                break;
            }
            return at + static_cast<int32>(std::strlen(tag.markup));
        }
        fOut.Put('<');
        return at + 1;
    }

    const uint8* fIn;
    int32 fLength;
    Output& fOut;
    int32 fLastClose = -1; // the input's last ">"
    // While set, ">" becomes "]", "@name:" gives a character style, and a further "<!" opens
    // nothing.
    bool fInLink = false;
    bool fFlags[kFlagCount] = {};
};
} // namespace

int32 ConvertToTaggedText(const char* bytes, int32* length, char* destination, int32* destinationLength,
                          uint8 addHeader) {
    // Null input is accepted when its length is 0. A refusal here leaves *destinationLength as the
    // caller set it, unlike an overflow, which sets it to 0.
    if (!length || !destinationLength || !destination || *length < 0 || (*length > 0 && !bytes))
        return 1;
    Output out(destination, *destinationLength);
    const auto* input = reinterpret_cast<const uint8*>(bytes);
    // The comparison reads 11 bytes, the length of "<ASCII-MAC>", so shorter input skips it and
    // gets no header. Input that already starts with the tag is not given a second one.
    if (addHeader && *length >= 11 && std::memcmp(bytes, "<ASCII-MAC>", 11) != 0)
        out.Put(kTaggedTextHeader, kTaggedTextHeaderLength);
    Converter(input, *length, out).Run();
    if (out.Overflowed()) {
        *destinationLength = 0;
        return 1;
    }
    *destinationLength = out.Length();
    return 0;
}
