// The host's import providers: their order in the service, which bytes each takes, and the text each
// imports into a new story.
#include "HostFixture.h"

#include "HostDocuments.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IImportProvider.h"
#include "IK2ServiceRegistry.h"
#include "ISession.h"
#include "IStoryList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "WideString.h"

#include <string>
#include <vector>

namespace {
class ImportProviders : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_TRUE(fDocument);
    }

    // The provider at `index` of the import service (counted), or null.
    InterfacePtr<IImportProvider> Provider(int32 index) const {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IK2ServiceProvider> provider(
            registry ? registry->QueryNthServiceProvider(kImportProviderService, index) : nullptr);
        return InterfacePtr<IImportProvider>(provider.get(), UseDefaultIID());
    }
    // The bytes are copied by iterator, so zero bytes inside the string reach the stream too.
    static InterfacePtr<IPMStream> Stream(const std::string& bytes) {
        return InterfacePtr<IPMStream>(
            StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(bytes.begin(), bytes.end())));
    }
    int32 StoryCount() const {
        InterfacePtr<IStoryList> stories(fDocument, UseDefaultIID());
        // A missing story list gives -1, which no real count can equal.
        return stories ? stories->GetUserAccessibleStoryCount() : -1;
    }
    // The story's text without its closing character, as UTF-16.
    std::u16string StoryText(const UIDRef& story) const {
        // An import that made no story returns a reference without a database, so there is nothing
        // to instantiate. The cast holds because the interface asked for is the one cast to.
        InterfacePtr<ITextModel> text(
            story.GetDataBase()
                ? static_cast<ITextModel*>(story.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL))
                : nullptr);
        // A text of its own keeps a failed import apart from an empty story, which gives an empty
        // string.
        if (!text)
            return u"(no story)";
        WideString copy;
        // TotalLength counts the closing character, so a story reading "Hello" has length 6 and 5
        // characters are copied; an empty one has length 1 and nothing is copied.
        text->CopyText(0, text->TotalLength() - 1, &copy);
        return copy.GetUTF16();
    }
    std::u16string Import(int32 provider, const std::string& bytes) {
        // The local pointer keeps the stream alive until the import has returned.
        InterfacePtr<IPMStream> stream = Stream(bytes);
        return StoryText(Provider(provider)->ImportToNewStory(stream.get(), GetDataBase(fDocument), 0));
    }

    IDocument* fDocument = nullptr;
};

TEST_F(ImportProviders, TheTextFilterComesBeforeTheRTFFilter) {
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    // The fatal checks come first because the lines below call through these providers, and a null
    // one would crash the test program instead of failing the test. The other tests rely on this
    // order as well: 0 is the text filter, 1 the RTF filter.
    ASSERT_EQ(registry->GetServiceProviderCount(kImportProviderService), 3);
    ASSERT_TRUE(Provider(0));
    ASSERT_TRUE(Provider(1));
    ASSERT_TRUE(Provider(2));
    EXPECT_EQ(Provider(2)->GetFormatName(0), PMString("InDesign Tagged Text", PMString::kNoTranslate));
    EXPECT_EQ(Provider(0)->GetFormatName(0), PMString("Text Import Filter", PMString::kNoTranslate));
    EXPECT_EQ(Provider(1)->GetFormatName(0), PMString("RTF Import Filter", PMString::kNoTranslate));
    // The RTF filter answers an index without a format with an empty name.
    EXPECT_TRUE(Provider(1)->GetFormatName(1).empty());
    // The name from the service provider interface must agree with the format name that the import
    // interface gives for the same provider.
    InterfacePtr<IK2ServiceProvider> service(registry->QueryNthServiceProvider(kImportProviderService, 1));
    PMString name;
    service->GetName(&name);
    EXPECT_EQ(name, PMString("RTF Import Filter", PMString::kNoTranslate));
}

// RTF is readable as plain text too, so both filters accept it, and only the stronger
// kCertainlyCanImport from the RTF filter tells the two apart. A byte order mark raises the text
// filter's answer in the same way. Empty input counts as text.
TEST_F(ImportProviders, EachFilterAnswersWhetherItCanImportTheBytes) {
    const struct {
        const char* what;
        // Samples with zero bytes are built with an explicit length. Without it the string would
        // end at the first zero, and the UTF-16 sample would shrink from 6 bytes to 3.
        std::string bytes;
        IImportProvider::CanImportAnswer text, rtf;
    } cases[] = {
        {"plain text", "Hello", IImportProvider::kCanImport, IImportProvider::kCannotImport},
        {"nothing", "", IImportProvider::kCanImport, IImportProvider::kCannotImport},
        {"UTF-8 with its mark", "\xEF\xBB\xBFHi", IImportProvider::kCertainlyCanImport,
         IImportProvider::kCannotImport},
        {"UTF-16 with its mark", std::string("\xFF\xFEH\0i\0", 6), IImportProvider::kCertainlyCanImport,
         IImportProvider::kCannotImport},
        {"binary", std::string("PK\3\4\0\0", 6), IImportProvider::kCannotImport,
         IImportProvider::kCannotImport},
        {"RTF", "{\\rtf1 Hi}", IImportProvider::kCanImport, IImportProvider::kCertainlyCanImport},
        {"RTF after blanks", " \r\n{\\rtf1 Hi}", IImportProvider::kCanImport,
         IImportProvider::kCertainlyCanImport},
        {"almost RTF", "{\\rt Hi}", IImportProvider::kCanImport, IImportProvider::kCannotImport},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each filter gets a fresh stream, so whatever the first one reads cannot change what the
        // second one sees.
        EXPECT_EQ(Provider(0)->CanImportThisStream(Stream(c.bytes).get()), c.text);
        EXPECT_EQ(Provider(1)->CanImportThisStream(Stream(c.bytes).get()), c.rtf);
    }
}

TEST_F(ImportProviders, TheTextFilterReadsUTF8UTF16WithAMarkElseWindows1252) {
    const struct {
        const char* what;
        // Some literals are split after a hex escape because the escape takes in every hex digit
        // that follows: "\x9F" joined to "e" would be read as one number too large for a char.
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"UTF-8, every line end a paragraph",
         "Gr\xC3\xBC\xC3\x9F"
         "e\r\nZwei\nDrei\rVier",
         u"Grüße\rZwei\rDrei\rVier"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF\xE2\x82\xAC 5", u"€ 5"},
        {"Windows-1252", "caf\xE9 \x80", u"café €"},
        {"UTF-16, big-endian", std::string("\xFE\xFF\0A\x20\xAC", 6), u"A€"},
        {"UTF-16, little-endian, a last odd byte",
         std::string("\xFF\xFE"
                     "A\0\xAC\x20!",
                     7),
         u"A€"},
        {"controls and object characters left out",
         "a\x16"
         "b\x01\tc\xEF\xBF\xBC"
         "d",
         u"ab\tcd"},
        {"nothing", "", u""},
    };
    // In the Windows-1252 sample, E9 followed by a space is not valid UTF-8, so the filter falls
    // back and 80 becomes the euro sign. In the little-endian sample the seventh byte is half a
    // unit and is dropped. CR LF makes one paragraph end, not two, and a tab survives where the
    // other control characters go.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Import(0, c.bytes), c.text);
    }
    // Seven samples make seven stories: the new document starts with none, and empty input still
    // makes one.
    EXPECT_EQ(StoryCount(), 7);
}

// A \par becomes a carriage return and a \line a newline, while a raw line break in the RTF source
// adds nothing. Font and colour tables, pictures and ignorable groups leave no text.
TEST_F(ImportProviders, TheRTFFilterImportsTextAndParagraphsOnly) {
    const struct {
        const char* what;
        const char* rtf;
        std::u16string text;
    } cases[] = {
        {"paragraphs, a line break, a tab",
         "{\\rtf1\\ansi\\deff0 {\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "\\pard\\f0\\fs24 One\\par\n{\\b Two}\\line x\\tab y\\par}",
         u"One\rTwo\nx\ty\r"},
        {"escapes, code page bytes and Unicode",
         "{\\rtf1 \\{a\\}\\\\ caf\\'e9 \\u8364?\\uc2\\u8212\\'3f\\'3f!}", u"{a}\\ café €—!"},
        {"ignorable destinations and pictures",
         "{\\rtf1{\\*\\generator Writer;}{\\pict\\pngblip 89504E47}Text}", u"Text"},
        {"text after the document", "{\\rtf1 In}Out", u"In"},
        {"a document never closed", "{\\rtf1 Open", u"Open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Import(1, c.rtf), c.text);
    }
}

TEST_F(ImportProviders, BytesAFilterCannotReadMakeNoStory) {
    const int32 before = StoryCount();
    // This opens 1501 groups and closes none. An unclosed group alone is accepted, as the "Open"
    // sample above shows, so the refusal here comes from the depth of nesting.
    std::string deep = "{\\rtf1 ";
    for (int i = 0; i < 1500; ++i)
        deep += "{";
    for (const std::string& refused : {std::string("plain words"), deep}) {
        InterfacePtr<IPMStream> stream = Stream(refused);
        EXPECT_FALSE(Provider(1)->ImportToNewStory(stream.get(), GetDataBase(fDocument), 0).GetDataBase());
    }
    InterfacePtr<IPMStream> stream = Stream("words");
    // These bytes are importable; the null database alone makes the import fail.
    EXPECT_FALSE(Provider(0)->ImportToNewStory(stream.get(), nullptr, 0).GetDataBase());
    // The count also shows that no refused import left a story behind in the document.
    EXPECT_EQ(StoryCount(), before);
}
} // namespace
