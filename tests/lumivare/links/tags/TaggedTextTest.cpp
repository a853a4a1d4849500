// Tagged Text in stories: the normaliser's header from the formatting at the insertion point, Tagged
// Text and style-tagged markup inserted through the host's provider (kinds 1 and 3 of the text
// commands), the link attribute's value in Tagged Text, and style-tagged files imported in both modes.
#include "InProgramLumivare.h"
#include "TempFolder.h"
#include "TextBuilding.h"

#include "HostStyles.h"
#include "IAttrImportExport.h"
#include "IAttributeStrand.h"
#include "IDocFontList.h"
#include "IDocWorkspaceFlag.h"
#include "ITextAttrFont.h"
#include "StreamUtil.h"
#include "StyleIDs.h"
#include "UIScript.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRLinkTagCodec.h"
#include "links/LVTRTagIdentity.h"
#include "links/tags/LVTRAttrImportExport.h"
#include "links/tags/LVTRTaggedTextImport.h"
#include "links/tags/LVTRTextImport.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using host::UIScript;

// The normaliser's own header, with ASCII-WIN and "\r\n" breaks, unlike the ASCII-MAC header of
// the style-tag converter.
constexpr char kHeader[] =
    "<ASCII-WIN>\r\n<vsn:5><fset:InDesign-Roman><ctable:=<Black:COLOR:CMYK:Process:0,0,0,1>>\r\n";

// The first byte is the length and the characters follow it, so the bytes 2, 'K', '1' give "K1".
// No terminating zero is needed.
std::string PString(const uint8* text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string Hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    // The bytes are read as unsigned because a negative char would give a negative index into the
    // digit table; 0xAB splits into 10 and 11 and gives "AB".
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// A test gets a fresh document from SetUp and makes its story with MakeStory. The helpers then
// read overrides and links back from that story, so the tests check what reached the document and
// not only return values.
class TaggedText : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The operating mode is a global, so it is set here and not taken over from an earlier
        // test.
        gOperatingMode = 0;
        fDocument = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
    }
    void TearDown() override {
        // The pointer holds a reference to the story and has to let go of it before the base class
        // shuts things down.
        fStory = InterfacePtr<ITextModel>();
        InProgramLumivare::TearDown();
    }

    // A test may call this several times; fStory then moves on to the new story. A failed
    // assertion in here returns only from this helper, not from the test that called it.
    void MakeStory(const std::string& text) {
        fStory = NewFrameStory(fDocument, text);
        ASSERT_TRUE(fStory);
    }
    std::string Text() const { return StoryText(fStory.get()); }
    // Returns the attribute set locally at the index, or null when the text there has no such
    // override, so a null result shows that formatting does not reach that character. The strand
    // has to match the kind of attribute; character attributes are the default.
    template <class T>
    InterfacePtr<T> Override(int32 at, ClassID cls, ClassID strand = kCharAttrStrandBoss) const {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(fStory->QueryStrand(strand, IID_IATTRIBUTESTRAND)));
        return InterfacePtr<T>(static_cast<T*>(runs->QueryOverride(at, cls, T::kDefaultIID, nullptr)));
    }
    // Wraps one attribute in a list. Paragraph attributes such as alignment need the paragraph
    // strand passed in, since the default is the character strand.
    ErrorCode ApplyOne(int32 start, int32 length, IPMUnknown* attribute,
                       ClassID strand = kCharAttrStrandBoss) {
        AttributeBossList list;
        list.ApplyAttribute(attribute);
        return ApplyList(fStory.get(), start, length, list, strand);
    }
    // The link at the index, decoded; false when there is none.
    bool LinkAt(int32 at, int32* start, int32* length, dbLinkRec* link) {
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        tagDataRec identity;
        Ptr blob = nullptr;
        int32 tagStart = 0;
        int32 tagLength = 0;
        *start = at;
        *length = 0;
        manager->GetDataTagAt(fStory.get(), &identity, start, length, &blob, &tagStart, &tagLength);
        if (!blob)
            return false;
        // The record is cleared first, so a field the decoder does not fill reads as empty and not
        // as leftover stack bytes.
        std::memset(link, 0, sizeof *link);
        return DecodeLinkTag(blob, 1, link, 0) == 0;
    }
    static InterfacePtr<IDataTagAttr> NewLinkAttribute() {
        return InterfacePtr<IDataTagAttr>(CreateObject2<IDataTagAttr>(kDataTagAttrBoss));
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ITextModel> fStory;
};

TEST_F(TaggedText, TheHeaderRepeatsTheFormattingAtTheInsertionPoint) {
    MakeStory("Some text");
    const UID body =
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Body", PMString::kNoTranslate));
    ASSERT_TRUE(body.IsValid());
    // The literal is split so that the B of Body is not read as another digit of the hex escape;
    // the 4 is the name's length byte.
    const uint8 bodyName[] = "\x04"
                             "Body";
    ASSERT_EQ(ApplyParagraphStyleByName(fStory.get(), 0, 9, bodyName), kSuccess);
    InterfacePtr<IDocFontList> fonts(
        static_cast<IDocFontList*>(QueryPreferences(IID_IDOCFONTLIST, fDocument)));
    InterfacePtr<ITextAttrUID> family(CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss));
    family->SetUIDData(
        fonts->GetFamilyUID(PMString("F", PMString::kNoTranslate), IDocFontList::kAddIfMissing));
    InterfacePtr<ITextAttrFontStyle> style(CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
    style->SetStyleName(PMString("S", PMString::kNoTranslate));
    InterfacePtr<ITextAttrUID> colour(CreateObject2<ITextAttrUID>(kTextAttrFillColorBoss));
    colour->SetUIDData(host::FindSwatch(fDocument, PMString("Black", PMString::kNoTranslate)));
    // The 9 is the length of "Some text", so the overrides cover the whole visible text and the
    // insertion point at 5 lies well inside them.
    ASSERT_EQ(ApplyOne(0, 9, family.get()), kSuccess);
    ASSERT_EQ(ApplyOne(0, 9, style.get()), kSuccess);
    ASSERT_EQ(ApplyOne(0, 9, colour.get()), kSuccess);
    ASSERT_EQ(ApplyPointSize(fStory.get(), 0, 9, 10), kSuccess);

    PMString text("word", PMString::kNoTranslate);
    int32 position = 5;
    NormalizeTaggedText(text, fStory.get(), &position, 0);
    // The paragraph style, the character style, the local overrides and the alignment come before
    // the text in this fixed order. A whole point size is written without decimals, 10 and not
    // 10.0, and a line break is added at the end.
    EXPECT_EQ(text.GetUTF8String(),
              std::string(kHeader) + "<pstyle:Body><cstyle:><cf:F><ct:S><cc:Black><cs:10><pta:Left>word\r\n");

    ASSERT_EQ(ApplyPointSize(fStory.get(), 0, 9, 10.5), kSuccess);
    InterfacePtr<ITextAttrInt16> centre(CreateObject2<ITextAttrInt16>(kTextAttrAlignmentBoss));
    centre->SetInt16(kAlignCenter);
    ASSERT_EQ(ApplyOne(0, 9, centre.get(), kParaAttrStrandBoss), kSuccess);
    // The swatch name contains "=", which has to come out as "\=" in a tag's value.
    const UID marked =
        host::AddSwatch(fDocument, PMString("C=0 M=100", PMString::kNoTranslate), {0, 100, 0, 0});
    colour->SetUIDData(marked);
    ASSERT_EQ(ApplyOne(0, 9, colour.get()), kSuccess);
    // Text that brings its own paragraph style tag gets no <pstyle:> in front, which would compete
    // with it; the other formatting is still written.
    text = PMString("<ParaStyle:Head>word", PMString::kNoTranslate);
    NormalizeTaggedText(text, fStory.get(), &position, 0);
    EXPECT_EQ(text.GetUTF8String(),
              std::string(kHeader) +
                  "<cstyle:><cf:F><ct:S><cc:C\\=0 M\\=100><cs:10.5><pta:Center><ParaStyle:Head>word\r\n");
}

TEST_F(TaggedText, TheNormaliserKeepsAHeaderAndItsLineBreaks) {
    MakeStory("x");
    // The break that follows the text's own header also decides the one added at the end: "\n"
    // gives "\n" and "\r" gives "\r". With none after the header, "\r\n" is put in both places.
    // The last row shows that the header is recognised even after other text.
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"<ASCII-MAC><x>", "<ASCII-MAC>\r\n<x>\r\n"},
        {"<ASCII-WIN>\n<x>a\nb", "<ASCII-WIN>\n<x>a\nb\n"},
        {"<ASCII-MAC>\r<x>", "<ASCII-MAC>\r<x>\r"},
        {"pre <ASCII-MAC><x>", "pre <ASCII-MAC>\r\n<x>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PMString text(c.text, PMString::kNoTranslate);
        int32 position = 0;
        NormalizeTaggedText(text, fStory.get(), &position, 0);
        EXPECT_EQ(text.GetUTF8String(), c.normalised);
    }
    // Without a header the full one is added with "\r\n", yet the closing break follows the text's
    // own "\n". This story has no character overrides, so no font, colour or size tags appear.
    PMString plain("a\nb", PMString::kNoTranslate);
    int32 position = 0;
    NormalizeTaggedText(plain, fStory.get(), &position, 0);
    EXPECT_EQ(plain.GetUTF8String(),
              std::string(kHeader) + "<pstyle:NormalParagraphStyle><cstyle:><pta:Left>a\nb\n");
}

TEST_F(TaggedText, TaggedTextReplacesARangeWithoutTheImportsReturn) {
    MakeStory("[old] tail");
    int32 inserted = -1;
    const std::string tagged = "<ct:Bold>Hi<ct:> you";
    // Start 1 and length 3 pick out "old" and leave the brackets, which show whether the
    // replacement strays past its range.
    EXPECT_EQ(InsertTaggedTextAt(fStory.get(), tagged.data(), static_cast<int32>(tagged.size()), 1, 3,
                                 &inserted, 0, 0),
              0);
    EXPECT_EQ(Text(), "[Hi you] tail");
    // The count is of characters that ended up in the story, "Hi you", and not of the 20 bytes of
    // markup.
    EXPECT_EQ(inserted, 6);
    // Index 1 is the H inside the bold run; index 3 is the space after <ct:>, where the override
    // must have ended.
    InterfacePtr<ITextAttrFontStyle> bold = Override<ITextAttrFontStyle>(1, kTextAttrFontStyleBoss);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(bold->GetStyleName().GetUTF8String(), "Bold");
    EXPECT_EQ(Override<ITextAttrFontStyle>(3, kTextAttrFontStyleBoss), nullptr);

    // Start and length 0: the whole story.
    EXPECT_EQ(InsertTaggedTextAt(fStory.get(), "all", 3, 0, 0, &inserted, 1, 0), 0);
    EXPECT_EQ(Text(), "all");
    // A null story is reported through the result 1.
    EXPECT_EQ(InsertTaggedTextAt(nullptr, "x", 1, 0, 0, &inserted, 0, 0), 1);
}

TEST_F(TaggedText, TextKindsOneAndThreeGoThroughTheProvider) {
    MakeStory("[old]");
    // The start goes in by pointer, so it is set again before the later calls, as is done;
    // otherwise a 1 left by an earlier call could pass for success.
    int32 start = 1;
    int16 done = 0;
    int32 inserted = 0;
    int32 importedKind = 0;
    EXPECT_EQ(InsertTextWithAttributes(fStory.get(), &start, 3,
                                       PMString("<cs:20>Big", PMString::kNoTranslate), 0, 0, &done, &inserted,
                                       kTextKindTaggedText, &importedKind),
              0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(importedKind, kTextKindTaggedText);
    EXPECT_EQ(Text(), "[Big\r]") << "kind 1 keeps the import's return";
    InterfacePtr<ITextAttrRealNumber> size = Override<ITextAttrRealNumber>(1, kTextAttrPointSizeBoss);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->GetRealNumber(), 20);

    MakeStory("[old]");
    start = 1;
    done = 0;
    EXPECT_EQ(InsertTextWithAttributes(fStory.get(), &start, 3,
                                       PMString("<B>Bold</B> <U>u<U>", PMString::kNoTranslate), 0, 0, &done,
                                       &inserted, kTextKindStyleTags, &importedKind),
              0);
    EXPECT_EQ(done, 1);
    // Unlike kind 1, this kind leaves no return behind, so the closing bracket follows the text
    // directly.
    EXPECT_EQ(Text(), "[Bold u]");
    EXPECT_EQ(inserted, 6);
    // In "[Bold u]" index 1 is the B, 5 the space after </B> and 6 the underlined u, so the checks
    // cover both sides of the point where bold ends.
    ASSERT_NE(Override<ITextAttrFontStyle>(1, kTextAttrFontStyleBoss), nullptr);
    EXPECT_EQ(Override<ITextAttrFontStyle>(5, kTextAttrFontStyleBoss), nullptr);
    EXPECT_NE(Override<ITextAttrInt16>(6, kTextAttrUnderlineBoss), nullptr);

    // The worst growth of the markup still fits.
    MakeStory("[old]");
    std::string markup;
    // A lone <P> turns into <ct:>, 3 bytes into 5, so the 60,000 bytes of tags may need about
    // 100,000. They carry no text, and only "end" is left in the story.
    for (int i = 0; i < 20000; ++i)
        markup += "<P>";
    start = 1;
    done = 0;
    EXPECT_EQ(InsertTextWithAttributes(fStory.get(), &start, 3,
                                       PMString((markup + "end").c_str(), PMString::kNoTranslate), 0, 0,
                                       &done, &inserted, kTextKindStyleTags, &importedKind),
              0);
    EXPECT_EQ(Text(), "[end]");
}

TEST_F(TaggedText, TheLinkAttributesValueTravelsInTaggedText) {
    InterfacePtr<IDataTagAttr> attribute = NewLinkAttribute();
    ASSERT_NE(attribute, nullptr);
    attribute->SetOwner(PMString("Tessaro", PMString::kNoTranslate));
    attribute->SetHighlight(PMString("Highlight", PMString::kNoTranslate));
    attribute->SetColor(PMString("Green", PMString::kNoTranslate));
    attribute->SetSpare(PMString("Spare", PMString::kNoTranslate));
    const int32 id = 123456;
    attribute->SetUniqueID(&id);
    // SetData is given no length, so the size of this block has to supply it. The first byte is
    // zero on purpose: handled as a C string, the data would end before 0xAB.
    Ptr data = TLWNewPtr(2);
    data[0] = 0x00;
    data[1] = static_cast<char>(0xAB);
    attribute->SetData(data);

    // The import and export interface sits on the same object as the attribute, so what is set
    // through one is read through the other.
    InterfacePtr<IAttrImportExport> face(attribute.get(), UseDefaultIID());
    ASSERT_NE(face, nullptr);
    PMString name;
    face->GetTagName(&name);
    EXPECT_EQ(name.GetUTF8String(), "LumivareDataTag");
    face->GetTagNameAbbr(&name);
    EXPECT_EQ(name.GetUTF8String(), "lvdt");
    EXPECT_EQ(face->GetAttributeInterface(), IID_IDATATAGATTR);
    EXPECT_EQ(face->GetAttributeClass(), kDataTagAttrBoss);
    PMString value;
    face->ExportValue(&value);
    // The value is the four texts, the id in decimal and the data in hexadecimal, joined by
    // underscores.
    EXPECT_EQ(value.GetUTF8String(), "Tessaro_Highlight_Green_Spare_123456_00AB");

    std::vector<uint8> written;
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&written));
        face->WriteValue(stream.get(), IAttrImportExport::kPlatformEncoding);
        // The stream is closed and released before the vector is read, so nothing can still be
        // waiting in it.
        stream->Close();
    }
    // Written to a stream, the underscores are escaped as "\_" for Tagged Text; ExportValue gives
    // them bare, and ImportValue below takes them bare.
    EXPECT_EQ(std::string(written.begin(), written.end()),
              "Tessaro\\_Highlight\\_Green\\_Spare\\_123456\\_00AB");

    InterfacePtr<IDataTagAttr> read = NewLinkAttribute();
    InterfacePtr<IAttrImportExport> readFace(read.get(), UseDefaultIID());
    EXPECT_EQ(readFace->ImportValue(value), 0);
    EXPECT_EQ(read->GetOwner().GetUTF8String(), "Tessaro");
    EXPECT_EQ(read->GetSpare().GetUTF8String(), "Spare");
    EXPECT_EQ(*read->GetUniqueID(), 123456);
    ASSERT_EQ(read->GetDataLength(), 2);
    // Both sides are built with an explicit length because the first byte is zero and would end an
    // ordinary string.
    EXPECT_EQ(std::string(static_cast<const char*>(read->GetData()), 2), std::string("\0\xAB", 2));

    // The rows share one attribute, so their order matters. The first three are refused and must
    // leave Tessaro and its two bytes untouched; the later ones replace them. In the hexadecimal
    // part characters that are not digits are skipped and an odd last digit is dropped: "0G1H"
    // leaves 0 and 1, one byte 0x01, and "ABC" gives only 0xAB.
    const struct {
        const char* value;
        int16 result;
        const char* owner;
        int32 length;
        const char* data;
    } cases[] = {
        {"no separator at all", kAttrValueBadID, "Tessaro", 2, "\x00\xAB"},
        {"", kAttrValueNoAttribute, "Tessaro", 2, "\x00\xAB"},
        {"Valorin_H_G_S_abc_00", kAttrValueBadID, "Tessaro", 2, "\x00\xAB"},
        {"Valorin_H_G_S_7_ABC", 0, "Valorin", 1, "\xAB"},
        {"Valorin_H_G_S_7_0G1H", 0, "Valorin", 1, "\x01"},
        {"Valorin_H_G_S_7_", 0, "Valorin", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(readFace->ImportValue(PMString(c.value, PMString::kNoTranslate)), c.result);
        EXPECT_EQ(read->GetOwner().GetUTF8String(), c.owner);
        EXPECT_EQ(read->GetDataLength(), c.length);
        // With no data the pointer is not read, because a string must not be built from a null
        // pointer.
        if (c.length > 0) {
            EXPECT_EQ(std::string(static_cast<const char*>(read->GetData()), static_cast<size_t>(c.length)),
                      std::string(c.data, static_cast<size_t>(c.length)));
        }
    }
}

TEST_F(TaggedText, ALinkAttributeTagImportsAsALink) {
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    // The record's texts start with a length byte: 2 for "K1" and 5 for "Price".
    link.key[0] = 2;
    std::memcpy(link.key + 1, "K1", 2);
    link.extractionRecord[0] = 5;
    std::memcpy(link.extractionRecord + 1, "Price", 5);
    Ptr blob = nullptr;
    ASSERT_EQ(EncodeLinkTag(&link, &blob, 0), 0);
    const std::string hex = Hex(std::string(blob, TLWGetPtrSize(blob)));
    // The encoder's block is the caller's to dispose of, which can be done here because the bytes
    // were already copied into the hex string.
    TLWDisposePtr(blob);

    MakeStory("[old]");
    // The attribute must be recognised by its full tag name and by its abbreviation.
    for (const std::string name : {"LumivareDataTag", "lvdt"}) {
        SCOPED_TRACE(name);
        // The underscores are escaped as they are when written to a stream, and the same tag with
        // an empty value ends the link.
        const std::string tagged =
            "Cost <" + name + ":Tessaro\\_Highlight\\_Green\\_Spare\\_42\\_" + hex + ">9.99<" + name + ":>!";
        int32 inserted = 0;
        ASSERT_EQ(InsertTaggedTextAt(fStory.get(), tagged.data(), static_cast<int32>(tagged.size()), 1, 3,
                                     &inserted, 0, 0),
                  0);
        EXPECT_EQ(Text(), "[Cost 9.99!]");
        int32 start = 0;
        int32 length = 0;
        dbLinkRec read;
        // In "[Cost 9.99!]" index 7 is the decimal point, inside the link, which begins at the
        // first 9 (index 6) and runs for 4 characters.
        ASSERT_TRUE(LinkAt(7, &start, &length, &read));
        EXPECT_EQ(start, 6);
        EXPECT_EQ(length, 4);
        EXPECT_EQ(PString(read.key), "K1");
        EXPECT_EQ(PString(read.extractionRecord), "Price");
        // Puts "[old]" back so the second name starts from the same story. The inserted count from
        // the import sets how much is removed, so a wrong count would spoil the next round.
        int32 at = 1;
        ASSERT_EQ(DeleteTextRange(fStory.get(), &at, inserted), 0);
        ASSERT_EQ(Insert(fStory.get(), 1, "old"), kSuccess);
    }
}

TEST_F(TaggedText, AStyleTagFileImportsInBothModes) {
    const UID body =
        host::AddStyle(fDocument, host::StyleGroup::kParagraph, PMString("Body", PMString::kNoTranslate));
    TempFolder folder;
    const std::string path = folder.Path() + "/styled.txt";
    WriteWholeFile(path, "@Body:<B>Hi</B> <!$K1;Price: >9.99<!!>\n");

    MakeStory("replace me");
    EXPECT_EQ(ImportTaggedTextFile(fStory.get(), path.c_str(), 1, 0, 0), 0);
    // The style name, the tags and the link's "Price: " label are gone from the text, and the
    // file's last line break has become the story's return.
    EXPECT_EQ(Text(), "Hi 9.99\r");
    InterfacePtr<IAttributeStrand> paragraphs(
        static_cast<IAttributeStrand*>(fStory->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    EXPECT_EQ(paragraphs->GetStyleUID(0, nullptr), body);
    EXPECT_NE(Override<ITextAttrFontStyle>(0, kTextAttrFontStyleBoss), nullptr);
    int32 start = 0;
    int32 length = 0;
    dbLinkRec link;
    // Index 4 is the point in "9.99", which begins at index 3 after "Hi ".
    ASSERT_TRUE(LinkAt(4, &start, &length, &link));
    EXPECT_EQ(start, 3);
    EXPECT_EQ(length, 4);
    EXPECT_EQ(PString(link.key), "K1");

    MakeStory("replace me");
    // With 0 as the third argument the markup is still converted, but the resulting Tagged Text
    // goes into the story as plain characters, header included.
    EXPECT_EQ(ImportTaggedTextFile(fStory.get(), path.c_str(), 0, 0, 0), 0);
    // Searching backwards from position 0 can only match there, so this asks whether the text
    // begins with the header.
    EXPECT_EQ(Text().rfind("<ASCII-WIN>", 0), 0u) << Text();
    EXPECT_NE(Text().find("<pstyle:Body><ct:><ct:Bold>Hi<ct:> [!$K1;Price: ]9.99[!!]"), std::string::npos)
        << Text();

    UIScript::ExpectAlert("missing.txt\" could not be opened");
    EXPECT_EQ(ImportTaggedTextFile(fStory.get(), (folder.Path() + "/missing.txt").c_str(), 1, 0, 0), -1);
    UIScript::ExpectAlert("");
    // At 1101 characters the path is refused before it matters whether such a file exists: the
    // result is -1, as for a missing file.
    const std::string longPath = "/" + std::string(1100, 'p');
    EXPECT_EQ(ImportTaggedTextFile(fStory.get(), longPath.c_str(), 1, 0, 0), -1);
    // Nothing may be left pending, which proves that both alerts were really shown.
    EXPECT_EQ(UIScript::PendingExpectations(), 0);
}
} // namespace

namespace {
TEST_F(TaggedText, TheStorysChangeTrackingIsSwitchedByItsCommand) {
    MakeStory("x");
    const UIDRef story = ::GetUIDRef(fStory.get());
    // The flag is read from the story itself, so the checks see what the command changed and not
    // just its result.
    InterfacePtr<IDocWorkspaceFlag> tracking(fStory.get(), UseDefaultIID());
    ASSERT_NE(tracking, nullptr);
    EXPECT_FALSE(tracking->GetFlag());
    EXPECT_EQ(SetStoryTrackChanges(story, kTrue), kSuccess);
    EXPECT_TRUE(tracking->GetFlag());
    EXPECT_EQ(SetStoryTrackChanges(story, kFalse), kSuccess);
    EXPECT_FALSE(tracking->GetFlag());
    // A default UIDRef names no story, and the command has to report failure for it.
    EXPECT_NE(SetStoryTrackChanges(UIDRef(), kTrue), kSuccess);
}
} // namespace

namespace {
TEST_F(TaggedText, TheMenuCommandImportsTheChosenFile) {
    TempFolder folder;
    const std::string path = folder.Path() + "/chosen.txt";
    WriteWholeFile(path, "<B>Chosen");
    MakeStory("x");
    // The expectation is set before the call, because the command opens the chooser itself.
    host::ExpectFileOpen(path, "style-tagged");
    ChooseAndImportTaggedTextFile(fStory.get(), 1, 0, 0);
    EXPECT_EQ(Text(), "Chosen");

    // A cancelled chooser does nothing; a path longer than the import takes is refused, not cut.
    host::ExpectFileOpen("");
    ChooseAndImportTaggedTextFile(fStory.get(), 1, 0, 0);
    EXPECT_EQ(Text(), "Chosen");
    // The path is built from folder names of 200 characters because file systems limit a single
    // name, commonly to 255. Each round adds 201 characters until the folder path reaches 1100.
    std::string relative = std::string(200, 'd');
    while (folder.Path().size() + relative.size() < 1100)
        relative += "/" + std::string(200, 'd');
    const std::string deep = folder.Make(relative) + "/file.txt";
    // The file really exists and holds different text, so an import that went through would
    // replace "Chosen" with "Other".
    WriteWholeFile(deep, "Other");
    host::ExpectFileOpen(deep);
    UIScript::ExpectAlert("");
    ChooseAndImportTaggedTextFile(fStory.get(), 1, 0, 0);
    EXPECT_EQ(Text(), "Chosen");
    // The refusal has to show its alert; an expectation still pending would mean the command gave
    // up silently.
    EXPECT_EQ(UIScript::PendingExpectations(), 0);
}
} // namespace
