// The Tagged Text import provider: which bytes it takes, and the characters, styles and attributes of
// the story it makes from each tag of the subset, with anything else kept as text.
#include "HostFixture.h"

#include "HostDocuments.h"
#include "HostStyles.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "TextIDs.h"

#include <string>
#include <vector>

namespace {
class TaggedTextImport : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_TRUE(fDocument);
    }

    // Walks the import services by index until the registry has no more, skips those without the
    // import interface and picks the one whose first format name matches. If none does, the result
    // is an empty pointer.
    InterfacePtr<IImportProvider> Provider() const {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        for (int32 index = 0;; ++index) {
            InterfacePtr<IK2ServiceProvider> service(
                registry->QueryNthServiceProvider(kImportProviderService, index));
            if (!service)
                return InterfacePtr<IImportProvider>();
            InterfacePtr<IImportProvider> provider(service.get(), UseDefaultIID());
            if (provider &&
                provider->GetFormatName(0) == PMString("InDesign Tagged Text", PMString::kNoTranslate))
                return provider;
        }
    }
    // Takes a string with its length, so zero bytes and values above 127 reach the provider too.
    static InterfacePtr<IPMStream> Stream(const std::string& bytes) {
        return InterfacePtr<IPMStream>(
            StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(bytes.begin(), bytes.end())));
    }
    // The lines a dump shows of the imported story, its UID left out.
    std::vector<std::string> Import(const std::string& bytes) {
        InterfacePtr<IPMStream> stream = Stream(bytes);
        const UIDRef story = Provider()->ImportToNewStory(stream.get(), GetDataBase(fDocument), 0);
        if (!story.GetDataBase())
            return {"(no story)"};
        InterfacePtr<ITextModel> text(
            static_cast<ITextModel*>(story.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL)));
        std::vector<std::string> lines;
        // The spaces on both sides keep UID 12 from being found inside 112 or 120. Taking the
        // number out lets tests write down whole lines without knowing the UID.
        const std::string uid = " " + std::to_string(story.GetUID().Get()) + " ";
        for (std::string line : host::DescribeStory(text.get())) {
            const size_t at = line.find(uid);
            if (at != std::string::npos)
                line.replace(at, uid.size(), " ");
            if (line.rfind("text ", 0) == 0 || line.rfind("run ", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

    IDocument* fDocument = nullptr;
};

// A platform line, then a line with version, feature set and color table. Tests append their body
// directly, and none of the header, its line ends included, becomes part of the story.
constexpr char kHeader[] =
    "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

TEST_F(TaggedTextImport, ItTakesTextWithAHeaderOnly) {
    const struct {
        std::string bytes;
        IImportProvider::CanImportAnswer answer;
    } cases[] = {
        {std::string(kHeader) + "x", IImportProvider::kCertainlyCanImport},
        {"<ASCII-MAC>\n<B>x", IImportProvider::kCertainlyCanImport},
        {"\r\n<ASCII-MAC>x", IImportProvider::kCertainlyCanImport},
        {"text <ASCII-WIN>", IImportProvider::kCannotImport},
        {"{\\rtf1 x}", IImportProvider::kCannotImport},
        {"", IImportProvider::kCannotImport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Provider()->CanImportThisStream(Stream(c.bytes).get()), c.answer);
    }
}

TEST_F(TaggedTextImport, CharactersEscapesAndParagraphs) {
    const struct {
        std::string body;
        const char* text;
    } cases[] = {
        {"Plain\r\n", "text \"Plain\\u000D\\u000D\""},
        {"a\nb\rc\r\n", "text \"a\\u000Db\\u000Dc\\u000D\\u000D\""},
        {"<0x2014><0x000A>x", "text \"\xE2\x80\x94\\u000Ax\\u000D\""},
        {"\\<B\\> \\\\", "text \"<B> \\\\\\u000D\""},
        {"3 < 4 <B> <x:y <0x12>", "text \"3 < 4 <B> <x:y <0x12>\\u000D\""},
        {"x<vsn:5>mid", "text \"x<vsn:5>mid\\u000D\""},
        {"a<0x0016>b", "text \"ab\\u000D\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const std::vector<std::string> lines = Import(kHeader + c.body);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), c.text);
    }
}

TEST_F(TaggedTextImport, TagsSetStylesAndAttributes) {
    // The styles must exist before the import, since the tags name them and the expected lines
    // contain their UIDs.
    const UID body =
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Body", PMString::kNoTranslate));
    const UID strong =
        host::AddStyle(fDocument, host::StyleGroup::kCharacter, PMString("Strong", PMString::kNoTranslate));
    const UID black = host::FindSwatch(fDocument, PMString("Black", PMString::kNoTranslate));
    ASSERT_TRUE(body.IsValid() && strong.IsValid() && black.IsValid());
    // Each letter gets one setting, and a tag with an empty value ends it before the next letter,
    // so each run shows the effect of a single tag. Bold and the centering are left open on
    // purpose to see how far they reach.
    const std::vector<std::string> lines = Import(
        std::string(kHeader) +
        "<pstyle:Body><pta:Center>A<cstyle:Strong>B<cstyle:><cs:12.5>C<cs:><cc:Black>D<cc:><cp:Superscript>E"
        "<cp:><cu:1>F<cu:><cstrike:1>G<cstrike:><ccase:Small Caps>H<ccase:><ct:Bold>I\r\n"
        "<ParaStyle:>J");
    const std::string b = std::to_string(body.Get());
    const std::string s = std::to_string(strong.Get());
    const std::vector<std::string> expected = {
        "text \"ABCDEFGHI\\u000DJ\\u000D\"",
        "run character 0 1 style root",
        "run character 1 1 style " + s,
        "run character 2 1 style root 0x1B03=12.5",
        "run character 3 1 style root 0x1B01=" + std::to_string(black.Get()),
        "run character 4 1 style root 0x1B3C=1",
        "run character 5 1 style root 0xFE0D41=1",
        "run character 6 1 style root 0xFE0D42=1",
        "run character 7 1 style root 0xFE0D43=2",
        // Attributes hold until a tag changes them, across paragraphs too.
        "run character 8 3 style root 0x1B02",
        "run character 11 1 style root",
        "run paragraph 0 10 style " + b + " 0xFE0677=1",
        "run paragraph 10 1 style root 0xFE0677=1",
        "run paragraph 11 1 style root",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TaggedTextImport, AFontIsTheDocumentsFamilyOfThatName) {
    const std::vector<std::string> lines = Import(std::string(kHeader) + "<cf:Liberation Serif>x<cf:>y");
    ASSERT_GE(lines.size(), 3u);
    // The value is the family's UID, which the test cannot know beforehand, so the line is
    // compared up to the equals sign.
    EXPECT_EQ(lines[1].rfind("run character 0 1 style root 0x1B2B=", 0), 0u) << lines[1];
    // The empty tag drops the font again for y and the last return, two characters from position
    // 1.
    EXPECT_EQ(lines[2], "run character 1 2 style root");
}

TEST_F(TaggedTextImport, AnyBytesImport) {
    std::string bytes = kHeader;
    // 131 is odd, so the sequence 7, 138, 13 and so on runs through all 256 byte values before it
    // repeats, and 5000 bytes cover it more than 19 times. The unclosed tags added after it test
    // the end of the input.
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 131 + 7) % 256);
    bytes += "<cs:<<<<<<<<<<<<";
    EXPECT_NE(Import(bytes).front(), "(no story)");
}
} // namespace
