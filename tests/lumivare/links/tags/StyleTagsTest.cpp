// The style-tag converter: every tag of the markup, the header, quotes, the "@" rules, constructs left
// open, a destination that is too small, and inputs of the worst growth.
#include "links/tags/LVTRStyleTags.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Both lengths go in and come out: the first enters as the markup's size and returns as the bytes
// consumed, the second enters as the buffer's capacity and returns as the bytes written. The
// result is built from that second length, not from a terminating zero. The buffer is sized by the
// converter's own growth constants, so a wrong constant fails here too.
std::string Convert(const std::string& markup, uint8 header = 0) {
    std::vector<char> out(markup.size() * kStyleTagsGrowth + kStyleTagsHeaderRoom);
    int32 length = static_cast<int32>(markup.size());
    int32 outLength = static_cast<int32>(out.size());
    EXPECT_EQ(ConvertToTaggedText(markup.data(), &length, out.data(), &outLength, header), 0);
    EXPECT_EQ(length, static_cast<int32>(markup.size()));
    return std::string(out.data(), static_cast<size_t>(outLength));
}

struct Row {
    const char* markup;
    const char* tagged;
};

// A tag such as <B> toggles, and </B> only switches off. Type styles are combined and restated
// after a reset: <B><I>x</I> goes to Bold, then Bold Italic, then back to Bold. <P> closes what is
// open, so after <V><U></><K> it writes five closing tags, but on its own only <ct:>. A second
// </u> writes nothing, whereas </B> writes <ct:> even when bold is off.
TEST(StyleTags, EveryTagOfTheMarkup) {
    // The literal with \xD2 is split because a hex escape takes in as many hex digits as follow,
    // and the A of Arial is one. "@Name:" gives a paragraph style at the start of the text but a
    // character style inside a link, and the @ of a mail address stays text. Unknown tags such as
    // <Q> and loose angle brackets pass through unchanged.
    const Row rows[] = {
        {"<v1.70><e1>\r\nText", "Text"},
        {"<v1.70><e1>\nText", "Text"},
        {"<!$K1;Price: >9.99<!!>", "[!$K1;Price: ]9.99[!!]"},
        {"<f\"Arial\">x", "<cFont:Arial>x"},
        {"<f\xD2"
         "Arial\xD3>x",
         "<cFont:Arial>x"},
        {"<c\"Red\">x", "<cColor:Red>x"},
        {"<z12.5>x", "<cSize:12.5>x"},
        {"<@Emphasis>x", "<cstyle:Emphasis>x"},
        {"@Head:Title", "<pstyle:Head>Title"},
        {"@:x", "<cstyle:><pstyle:>x"},
        {"@$:x", "<pstyle:NormalParagraphStyle>x"},
        {"<!$K;@Bold:x>", "[!$K;<cstyle:Bold>x]"},
        {"<*L>", "<pta:><pta:Left>"},
        {"<*R>", "<pta:><pta:Right>"},
        {"<*C>", "<pta:><pta:Center>"},
        {"<*J>", "<pta:><pta:JustifyLeft>"},
        {"<B>x<B>", "<ct:><ct:Bold>x<ct:>"},
        {"<b>x</b>", "<ct:><ct:Bold>x<ct:>"},
        {"</B>", "<ct:>"},
        {"<B><I>x</I>", "<ct:><ct:Bold><ct:><ct:Bold Italic>x<ct:><ct:Bold>"},
        {"<i>x</i>", "<ct:><ct:Italic>x<ct:>"},
        {"<U>x<U>", "<cu:1>x<cu:>"},
        {"<u>x</u></U>", "<cu:1>x<cu:>"},
        {"</>x</>", "<cstrike:1>x<cstrike:>"},
        {"<V>x<+>", "<cp:Superscript>x<cp:>"},
        {"<->x<->", "<cp:Subscript>x<cp:>"},
        {"<K>x<K>", "<ccase:All Caps>x<ccase:>"},
        {"<H>x<H>", "<ccase:Small Caps>x<ccase:>"},
        {"<V><U></><K>x<P>y",
         "<cp:Superscript><cu:1><cstrike:1><ccase:All Caps>x<cp:><ct:><cu:><cstrike:><ccase:>y"},
        {"<P>", "<ct:>"},
        {"<#13>", "<0x000D>"},
        {"<\\#13>", "<0x000D>"},
        {"<#9>", "\t"},
        {"<\\#9>", "\t"},
        {"<\\n>", "<0x000A>"},
        {"<\\s><\\p>", "<0x0020><0x0020>"},
        {"<\\e><\\m><\\{><\\^><\\$><\\#><\\f><\\8><\\[><\\o>",
         "<0x2002><0x2003><0x200A><0x2006><0x2005><0x2004><0x2001><0x2007><0x2009><0x3000>"},
        {"<\\-><\\h><\\_><\\a>", "<0x002D><0x00AD><0x2014><0x2013>"},
        {"a\nb\r\nc\rd", "a\rb\rc\rd"},
        {"\\<B>", "<B>"},
        {"<Q>x", "<Q>x"},
        {"3 < 4 > 2", "3 < 4 > 2"},
        {"mail@example.com: hi", "mail@example.com: hi"},
        {"@12.5: no", "@12.5: no"},
        // Constructs still open at the end are written as they stand.
        {"x<f\"Arial", "x<f\"Arial"},
        {"x<z12", "x<z12"},
        {"x<!$K;E:y", "x[!$K;E:y"},
        // A character-style tag inside an open name or value: what was read of it so far stays text.
        {"@Head<@Em>x:", "@Head<cstyle:Em>x:"},
        {"<@A<@B>", "<@A<cstyle:B>"},
        {"<f\"Ari<@B>x", "<f\"Ari<cstyle:B>x"},
        {"<c\"Red<@B>x", "<c\"Red<cstyle:B>x"},
        {"<z1<@B>2", "<z1<cstyle:B>2"},
        {"<!$K;E;;:<z1<@B>2>", "[!$K;E;;:<z1<cstyle:B>2]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.markup);
        // No state carries over between calls: one row ends with bold still on, yet the next row's
        // <i> gives Italic and not Bold Italic.
        EXPECT_EQ(Convert(row.markup), row.tagged);
    }
}

TEST(StyleTags, TheSoftReturnFollowsTheOption) {
    gStyleTagsSoftReturnOption = 1;
    EXPECT_EQ(Convert("<\\n>"), "<0x000D>");
    // The option is a global, and the table above expects <0x000A> for the same tag, so the test
    // ends with it at 0.
    gStyleTagsSoftReturnOption = 0;
    EXPECT_EQ(Convert("<\\n>"), "<0x000A>");
}

TEST(StyleTags, TheHeaderIsAddedOnceAndOnlyWhenAsked) {
    const std::string header =
        "<ASCII-MAC>\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\n";
    // The size check guards the literal itself, so a slip in typing it is reported as such and not
    // as a converter failure.
    ASSERT_EQ(header.size(), 85u);
    // "Hello world" is exactly 11 bytes, the shortest text that gets a header. Markup that already
    // begins with <ASCII-MAC> gets no second one, but its line break and tags are still converted.
    EXPECT_EQ(Convert("Hello world", 1), header + "Hello world");
    EXPECT_EQ(Convert("Hello world", 0), "Hello world");
    EXPECT_EQ(Convert("short", 1), "short") << "fewer than 11 bytes get none";
    EXPECT_EQ(Convert("<ASCII-MAC>\n<B>x", 1), "<ASCII-MAC>\r<ct:><ct:Bold>x");
}

TEST(StyleTags, NamesTooLongForTheHostStayText) {
    // A name of 300 characters is neither cut nor dropped: the tag comes out as it went in. At 255
    // characters the name is still accepted.
    const std::string name(300, 'n');
    EXPECT_EQ(Convert("<f\"" + name + "\">"), "<f\"" + name + "\">");
    EXPECT_EQ(Convert("<@" + name + ">x"), "<@" + name + ">x");
    const std::string fits(255, 'n');
    EXPECT_EQ(Convert("<@" + fits + ">"), "<cstyle:" + fits + ">");
}

TEST(StyleTags, ADestinationTooSmallIsNeverWrittenPast) {
    const std::string markup = "<P><*J><B>text";
    std::vector<char> out(12, '#');
    // The four "!" after the 12 bytes the converter is told about are guards. <P> and the
    // alignment reset take 5 + 6 = 11 bytes, so <pta:JustifyLeft> is the first piece that does not
    // fit. The failure sets the output length to 0, so a caller never takes a partial result for a
    // whole one.
    out.resize(16, '!');
    int32 length = static_cast<int32>(markup.size());
    int32 outLength = 12;
    EXPECT_NE(ConvertToTaggedText(markup.data(), &length, out.data(), &outLength, 0), 0);
    EXPECT_EQ(outLength, 0);
    EXPECT_EQ(std::string(out.data() + 12, 4), "!!!!");
}

TEST(StyleTags, TheWorstGrowthFitsTheRoomItIsGiven) {
    // These pieces are short markup with long output: in the table above the two bytes "@:" become
    // 18.
    for (const std::string piece :
         {"<P>", "<*J>", "<B>", "</B>", "@:", "@$:", "<V><U></><K><P>", "<\\n>", "<z>"}) {
        SCOPED_TRACE(piece);
        std::string markup;
        // With 100,000 copies the fixed header room no longer matters, so a growth factor that is
        // too small cannot hide behind it.
        for (int i = 0; i < 100000; ++i)
            markup += piece;
        std::vector<char> out(markup.size() * kStyleTagsGrowth + kStyleTagsHeaderRoom);
        int32 length = static_cast<int32>(markup.size());
        int32 outLength = static_cast<int32>(out.size());
        EXPECT_EQ(ConvertToTaggedText(markup.data(), &length, out.data(), &outLength, 1), 0);
        EXPECT_GT(outLength, 0);
    }
}

TEST(StyleTags, AnyBytesConvert) {
    std::string bytes;
    // The step 7919 is odd and so shares no factor with 256; the 4096 bytes therefore run through
    // all 256 values 16 times, zero included.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 7919 + 13) % 256);
    // The input ends inside an open font name, so the converter also has to flush what it was
    // still holding.
    bytes += "<f\"";
    const std::string converted = Convert(bytes);
    EXPECT_FALSE(converted.empty());
}
} // namespace
