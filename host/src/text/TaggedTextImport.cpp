// The host's Tagged Text import provider ("InDesign Tagged Text"): the subset of the format that the
// plug-ins write. Header lines; paragraph and character styles; font, style, colour, size, case,
// position, underline, strike and alignment tags; "<0xNNNN>" characters; backslash escapes; CR, LF or
// CR LF ending a paragraph; and the tags of attributes that carry an IAttrImportExport, by its full or
// short name. A "<" that opens no tag of the subset stays text, so no input is lost or refused.
#include "IImportProvider.h"

#include "AttributeBossList.h"
#include "BossTable.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "HostText.h"
#include "IAttrImportExport.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocument.h"
#include "IPMStream.h"
#include "IStyleGroupManager.h"
#include "ISwatchUtils.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "StylesInternal.h"
#include "TextEncoding.h"
#include "TextIDs.h"
#include "TextStory.h"
#include "UtilsBoss.h"
#include "WideString.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace host {
namespace {
constexpr char kTaggedTextFormat[] = "InDesign Tagged Text";
constexpr const char* kEncodingTags[] = {"<ASCII-MAC>", "<ASCII-WIN>"};
// Both tags are 11 bytes long, which lets Read skip either one by this single length. A tag of
// another length added to the list would need its own.
constexpr size_t kEncodingTagLength = 11;
// Tag names are short words; a longer run of letters is no tag.
constexpr size_t kLongestTagName = 64;
// Tags nest only in the colour table; deeper nesting is taken for text.
constexpr int32 kDeepestTagNesting = 8;

// Collects the rest of the stream in pieces of 4096 bytes. A short piece is taken as the end: 5000
// bytes come as 4096 and 904, with no third call. A null or unreadable stream gives an empty
// string.
std::string ReadAll(IPMStream* stream) {
    std::string bytes;
    uchar piece[4096];
    while (stream && stream->IsReading() && stream->IsGood()) {
        const int32 got = stream->XferByte(piece, static_cast<int32>(sizeof piece));
        if (got <= 0)
            break;
        bytes.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(got));
        if (got < static_cast<int32>(sizeof piece))
            break;
    }
    return bytes;
}

// Gives the offset of an encoding tag that only blanks and line ends precede, otherwise npos. The
// first non-blank byte must be the tag's own "<": "\r\n<ASCII-WIN>" gives 2, while "x<ASCII-WIN>"
// gives npos.
size_t EncodingTagAt(const std::string& bytes) {
    for (const char* tag : kEncodingTags) {
        const size_t at = bytes.find(tag);
        if (at != std::string::npos && bytes.find_first_not_of(" \t\r\n") == at)
            return at;
    }
    return std::string::npos;
}

bool IsTagNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One "<name:value>" at `at`: the name, the value with its escapes resolved, and where it ends; false
// when no such tag stands there (no closing ">", a name that is no word).
bool ReadTag(const std::string& bytes, size_t at, std::string* name, std::string* value, size_t* end) {
    // `*end` is written only on success, but `*name` and `*value` may already hold a partial
    // result when the answer is false, so callers must not use them then.
    size_t i = at + 1;
    // The bound lets a name of 64 bytes through. With a longer one the loop stops on a name byte
    // instead of the colon, and the next test refuses the tag.
    while (i < bytes.size() && IsTagNameByte(bytes[i]) && i - at <= kLongestTagName)
        ++i;
    if (i == at + 1 || i >= bytes.size() || bytes[i] != ':')
        return false;
    *name = bytes.substr(at + 1, i - at - 1);
    value->clear();
    int32 depth = 0;
    for (++i; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // The byte after a backslash is taken as it is, before the tests below can see it, so
        // "<cf:a\>b>" has the value "a>b" and an escaped "<" does not count as nesting.
        if (c == '\\' && i + 1 < bytes.size()) {
            *value += bytes[++i];
            continue;
        }
        // Inner brackets are counted and also kept in the value: "<ctable:<a:b>>" gives "<a:b>",
        // and only the ">" met at depth 0 closes the tag. A ninth level of nesting refuses the
        // whole tag.
        if (c == '<') {
            if (++depth > kDeepestTagNesting)
                return false;
        } else if (c == '>') {
            if (depth == 0) {
                *end = i + 1;
                return true;
            }
            --depth;
        } else if (c == '\r' || c == '\n') {
            return false;
        }
        *value += c;
    }
    return false;
}

// "<0xNNNN>": the character, or false.
bool ReadCharacterTag(const std::string& bytes, size_t at, char16_t* character, size_t* end) {
    // The form is exactly eight bytes, as in "<0x2022>". The length is tested before the closing
    // bracket is looked at, which keeps that index inside the string.
    if (bytes.compare(at, 3, "<0x") != 0 || at + 8 > bytes.size() || bytes[at + 7] != '>')
        return false;
    uint32 value = 0;
    // Each digit shifts the value by four bits: "00E9" runs through 0, 0, 0xE and 0xE9. Four
    // digits cannot exceed 0xFFFF, so the result fits one UTF-16 unit; a character beyond that
    // takes two tags, one for each surrogate.
    for (size_t i = at + 3; i < at + 7; ++i) {
        const char c = bytes[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<uint32>(digit);
    }
    *character = static_cast<char16_t>(value);
    *end = at + 8;
    return true;
}

// A character a story may hold as text: the objects' and tables' own characters and other controls
// than the tab and the line ends are dropped.
bool IsStoryCharacter(char16_t c) {
    // Bare line ends in the input do not come this way, since Read turns them into paragraph ends.
    // Put also handles CR before it asks here.
    return c == u'\t' || c == kTextChar_CR || c == kTextChar_LF ||
           (c >= 0x20 && c != 0x7F && c != kTextChar_ObjectReplacement);
}

// The attribute classes of the plug-ins that carry IAttrImportExport, by tag name.
struct AttributeTag {
    std::string name;
    std::string abbreviation;
    ClassID cls;
};

// Creates one object of each class merely to ask for its names. They are translated first and then
// turned into platform strings, because PluginAttribute compares them with the raw bytes of the
// input. A class whose object cannot be created is left out, so its tags stay text.
std::vector<AttributeTag> PluginAttributeTags() {
    std::vector<AttributeTag> tags;
    for (const BossDefinition* boss : BossTable::Get().ClassesWithInterface(IID_IATTRIMPORTEXPORT)) {
        InterfacePtr<IAttrImportExport> face(CreateObject2<IAttrImportExport>(boss->cls));
        if (!face)
            continue;
        PMString name;
        PMString abbreviation;
        face->GetTagName(&name);
        face->GetTagNameAbbr(&abbreviation);
        name.Translate();
        abbreviation.Translate();
        tags.push_back(AttributeTag{name.GetPlatformString(), abbreviation.GetPlatformString(), boss->cls});
    }
    return tags;
}

// Reads the Tagged Text into characters with their runs.
class TaggedTextReader {
public:
    // The document and database are kept as plain pointers, so the caller must hold both for as
    // long as the reader is in use. The plug-ins' tags are gathered once here, not for every tag
    // read.
    TaggedTextReader(IDocument* document, IDataBase* database)
        : fDocument(document), fDataBase(database), fAttributeTags(PluginAttributeTags()) {
        InterfacePtr<IStyleGroupManager> paragraphs(
            static_cast<IStyleGroupManager*>(QueryPreferences(IID_IPARASTYLEGROUPMANAGER, document)));
        InterfacePtr<IStyleGroupManager> characters(
            static_cast<IStyleGroupManager*>(QueryPreferences(IID_ICHARSTYLEGROUPMANAGER, document)));
        fParagraphStyles = paragraphs;
        fCharacterStyles = characters;
    }

    // Walks the bytes once, with each tag changing the attributes that later characters take.
    // "<ASCII-WIN>\r\n<vsn:8>\r\n<pstyle:Head>Hi\r\n" gives "Hi" and a CR, under one paragraph run
    // of length 3. The result is moved out at the end, so a reader serves for one call.
    TextSlice Read(const std::string& bytes) {
        // Without an encoding tag reading starts at the first byte, so plain text is accepted too.
        size_t at = EncodingTagAt(bytes);
        at = at == std::string::npos ? 0 : at + kEncodingTagLength;
        // While this holds, line ends make no paragraphs; otherwise every header line would leave
        // an empty one in the story. The first text or non-header tag clears it for good.
        bool inHeader = true;
        while (at < bytes.size()) {
            const char c = bytes[at];
            if (c == '\r' || c == '\n') {
                // CR LF is stepped over as one line end, so it does not produce an additional
                // empty paragraph.
                at += c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
                if (!inHeader)
                    EndParagraph();
                continue;
            }
            if (c == '<') {
                // `end` may have moved even when a reader answers false, so it is used only after
                // a true answer. When both refuse, control falls through and the "<" is put as
                // text, with the bytes after it read afresh.
                size_t end = at;
                if (inHeader && HeaderTag(bytes, at, &end)) {
                    at = end;
                    continue;
                }
                inHeader = false;
                if (Tag(bytes, at, &end)) {
                    at = end;
                    continue;
                }
            }
            inHeader = false;
            // Outside tags too, a backslash makes the next byte literal, so an escaped "<" opens
            // no tag. A backslash that is the last byte has nothing to escape and stays text.
            if (c == '\\' && at + 1 < bytes.size()) {
                Put(PlatformCharToUTF16(bytes[at + 1]));
                at += 2;
                continue;
            }
            Put(PlatformCharToUTF16(c));
            ++at;
        }
        // The last paragraph may lack a line end; without this call its characters would have no
        // paragraph run. After a final line end the length is zero and nothing is added.
        FlushParagraph();
        return std::move(fSlice);
    }

private:
    // The tags of the header lines, which set nothing in the text.
    static bool HeaderTag(const std::string& bytes, size_t at, size_t* end) {
        std::string name;
        std::string value;
        if (!ReadTag(bytes, at, &name, &value, end))
            return false;
        return name == "vsn" || name == "fset" || name == "ctable" || name == "dcs" || name == "dps" ||
               name == "dcc" || name == "pcs";
    }

    bool Tag(const std::string& bytes, size_t at, size_t* end) {
        char16_t character = 0;
        // A well-formed character tag is used up even if Put drops its character, so a control
        // character's tag vanishes instead of showing up as text.
        if (ReadCharacterTag(bytes, at, &character, end)) {
            Put(character);
            return true;
        }
        std::string name;
        std::string value;
        if (!ReadTag(bytes, at, &name, &value, end))
            return false;
        return Apply(name, value);
    }

    // A character attribute of the next characters: `attribute` set, or the class's override cleared.
    void SetCharacter(ClassID cls, IPMUnknown* attribute) {
        // The list is copied before it is changed, because runs already in the slice may share the
        // current one. Changing it in place would restyle text that has been read.
        auto list = std::make_shared<AttributeBossList>(fCharacter.Overrides());
        if (attribute)
            list->ApplyAttribute(attribute);
        else
            list->ClearOverride(cls);
        // An empty list is stored as null, so once the last override is cleared the attributes are
        // back to having none.
        fCharacter.overrides = list->CountBosses() > 0 ? list : nullptr;
    }

    // With `set` false no attribute is created, and SetCharacter then clears the override of
    // `cls`.
    void SetInt16(ClassID cls, bool set, int16 value) {
        InterfacePtr<ITextAttrInt16> attribute(set ? CreateObject2<ITextAttrInt16>(cls) : nullptr);
        if (attribute)
            attribute->SetInt16(value);
        SetCharacter(cls, attribute.get());
    }

    // kInvalidUID stands for no style of its own. An empty name, "NormalParagraphStyle" and the
    // root style all end there, so a run does not name the root style explicitly.
    UID StyleNamed(IStyleGroupManager* styles, const std::string& name) {
        if (!styles)
            return kInvalidUID;
        if (name.empty() || name == "NormalParagraphStyle")
            return kInvalidUID;
        const UID found = styles->FindByName(PMString(PlatformToUTF16(name), PMString::kNoTranslate));
        return found == styles->GetRootStyleUID() ? kInvalidUID : found;
    }

    // Answers whether the tag is known, not whether its value was usable: a known tag with a bad
    // value is still consumed and does not appear in the text. An empty value ends the attribute,
    // so "<cs:12>" sets a size and "<cs:>" clears it. Changing a style leaves the overrides as
    // they are.
    bool Apply(const std::string& name, const std::string& value) {
        if (name == "pstyle" || name == "ParaStyle") {
            fParagraph.style = StyleNamed(fParagraphStyles.get(), value);
        } else if (name == "cstyle" || name == "CharStyle") {
            fCharacter.style = StyleNamed(fCharacterStyles.get(), value);
        } else if (name == "cf" || name == "cFont") {
            InterfacePtr<IDocFontList> fonts(
                static_cast<IDocFontList*>(QueryPreferences(IID_IDOCFONTLIST, fDocument)));
            // The lookup is made with kAddIfMissing, so reading a font tag can change the
            // document's font list, even before the story exists.
            const UID family =
                fonts && !value.empty()
                    ? fonts->GetFamilyUID(PMString(PlatformToUTF16(value), PMString::kNoTranslate),
                                          IDocFontList::kAddIfMissing)
                    : kInvalidUID;
            InterfacePtr<ITextAttrUID> attribute(
                family.IsValid() ? CreateObject2<ITextAttrUID>(kTextAttrFontUIDBoss) : nullptr);
            if (attribute)
                attribute->SetUIDData(family);
            SetCharacter(kTextAttrFontUIDBoss, attribute.get());
        } else if (name == "ct" || name == "cTypeface") {
            InterfacePtr<ITextAttrFontStyle> attribute(
                value.empty() ? nullptr : CreateObject2<ITextAttrFontStyle>(kTextAttrFontStyleBoss));
            if (attribute)
                attribute->SetStyleName(PMString(PlatformToUTF16(value), PMString::kNoTranslate));
            SetCharacter(kTextAttrFontStyleBoss, attribute.get());
        } else if (name == "cc" || name == "cColor") {
            InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
            // If no valid swatch comes back for the name, the colour override is cleared and the
            // earlier colour does not run on.
            const UID swatch = swatches && !value.empty()
                                   ? swatches->GetSwatchUID(
                                         fDataBase, PMString(PlatformToUTF16(value), PMString::kNoTranslate))
                                   : kInvalidUID;
            InterfacePtr<ITextAttrUID> attribute(
                swatch.IsValid() ? CreateObject2<ITextAttrUID>(kTextAttrFillColorBoss) : nullptr);
            if (attribute)
                attribute->SetUIDData(swatch);
            SetCharacter(kTextAttrFillColorBoss, attribute.get());
        } else if (name == "cs" || name == "cSize") {
            char* after = nullptr;
            const double size = std::strtod(value.c_str(), &after);
            // The whole value must be a number: "12pt" stops at the "p" and is refused. The range
            // test takes 1296 but not 0, and also turns away the "nan" and "inf" that strtod
            // accepts. A refused size clears the override.
            const bool valid = !value.empty() && after && *after == '\0' && size > 0 && size <= 1296;
            InterfacePtr<ITextAttrRealNumber> attribute(
                valid ? CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss) : nullptr);
            if (attribute)
                attribute->SetRealNumber(size);
            SetCharacter(kTextAttrPointSizeBoss, attribute.get());
        } else if (name == "ccase" || name == "cCase") {
            // A value other than these two gives 0, which clears the override instead of storing a
            // setting of 0. The position tag below works the same way.
            const int16 setting = value == "All Caps" ? 1 : value == "Small Caps" ? 2 : 0;
            SetInt16(kTextAttrCaseBoss, setting != 0, setting);
        } else if (name == "cp" || name == "cPosition") {
            const int16 setting = value == "Superscript" ? 1 : value == "Subscript" ? 2 : 0;
            SetInt16(kTextAttrPositionModeBoss, setting != 0, setting);
        } else if (name == "cu" || name == "cUnderline") {
            SetInt16(kTextAttrUnderlineBoss, value == "1", 1);
        } else if (name == "cstrike" || name == "cStrikethru") {
            SetInt16(kTextAttrStrikeBoss, value == "1", 1);
        } else if (name == "pta" || name == "pTextAlignment") {
            SetAlignment(value);
        } else {
            return PluginAttribute(name, value);
        }
        return true;
    }

    void SetAlignment(const std::string& value) {
        // -1 marks a value that names no alignment, the empty one included; the override is then
        // cleared.
        int16 alignment = -1;
        if (value == "Left")
            alignment = kAlignLeft;
        else if (value == "Center")
            alignment = kAlignCenter;
        else if (value == "Right")
            alignment = kAlignRight;
        else if (value.compare(0, 7, "Justify") == 0)
            alignment = kAlignJustify;
        // Copied before the change for the same reason as in SetCharacter: finished paragraph runs
        // may share the list.
        auto list = std::make_shared<AttributeBossList>(fParagraph.Overrides());
        InterfacePtr<ITextAttrInt16> attribute(
            alignment >= 0 ? CreateObject2<ITextAttrInt16>(kTextAttrAlignmentBoss) : nullptr);
        if (attribute) {
            attribute->SetInt16(alignment);
            list->ApplyAttribute(attribute.get());
        } else {
            list->ClearOverride(kTextAttrAlignmentBoss);
        }
        fParagraph.overrides = list->CountBosses() > 0 ? list : nullptr;
    }

    bool PluginAttribute(const std::string& name, const std::string& value) {
        for (const AttributeTag& tag : fAttributeTags) {
            // ReadTag never passes an empty name, so a class with an empty abbreviation is not
            // matched by accident. If two classes share a name, the first in the list takes the
            // tag.
            if (name != tag.name && name != tag.abbreviation)
                continue;
            if (value.empty()) {
                SetCharacter(tag.cls, nullptr);
                return true;
            }
            // A new object is made for each tag, as the override list of earlier text may still
            // refer to the previous one. On a refused value the override already in effect stays,
            // unlike a bad size, which clears it.
            InterfacePtr<IAttrImportExport> attribute(CreateObject2<IAttrImportExport>(tag.cls));
            // A value the attribute refuses sets nothing; the tag is still the attribute's.
            if (attribute &&
                attribute->ImportValue(PMString(PlatformToUTF16(value), PMString::kNoTranslate)) == 0)
                SetCharacter(tag.cls, attribute.get());
            return true;
        }
        return false;
    }

    // A CR that comes from an escape or a character tag must end the paragraph just as a line end
    // does; appended as a plain character, it would leave two paragraphs under one paragraph run.
    void Put(char16_t c) {
        if (c == kTextChar_CR) {
            EndParagraph();
            return;
        }
        if (!IsStoryCharacter(c))
            return;
        Append(c);
    }

    // Adds one character and keeps the lengths of the character runs equal in sum to the text's
    // length. "ab<cu:1>c" gives runs of 2 and 1; a tag that is undone before any character follows
    // leaves no run.
    void Append(char16_t c) {
        fSlice.text.push_back(c);
        auto& runs = fSlice.characterRuns;
        if (!runs.empty() && runs.back().attributes == fCharacter)
            ++runs.back().length;
        else
            runs.push_back(TextRun{1, fCharacter});
    }

    void EndParagraph() {
        // The CR goes in before the flush so that it counts in the length of the paragraph it
        // ends.
        Append(kTextChar_CR);
        FlushParagraph();
    }

    // The paragraph's attributes, those in effect at its end, over the whole paragraph.
    void FlushParagraph() {
        const int32 length = static_cast<int32>(fSlice.text.size()) - fParagraphStart;
        if (length <= 0)
            return;
        auto& runs = fSlice.paragraphRuns;
        // Neighbouring paragraphs with equal attributes share a run: "Hi" and "Yes" with their CRs
        // have lengths 3 and 4 and make one run of 7.
        if (!runs.empty() && runs.back().attributes == fParagraph)
            runs.back().length += length;
        else
            runs.push_back(TextRun{length, fParagraph});
        fParagraphStart = static_cast<int32>(fSlice.text.size());
    }

    IDocument* fDocument;
    IDataBase* fDataBase;
    std::vector<AttributeTag> fAttributeTags;
    InterfacePtr<IStyleGroupManager> fParagraphStyles;
    InterfacePtr<IStyleGroupManager> fCharacterStyles;
    // Both sets of attributes outlive the paragraph end: nothing resets them, so a style or
    // override holds until another tag changes it.
    RunAttributes fCharacter;
    RunAttributes fParagraph;
    TextSlice fSlice;
    // Where the unfinished paragraph begins in the slice's text; the paragraph runs cover exactly
    // what lies before it.
    int32 fParagraphStart = 0;
};

// Offers the reader to the host as its one format. The check only looks for an encoding tag near
// the start, while the import parses the whole stream and puts the result into a new story.
class TaggedTextImportProviderImpl : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;

    int32 CountFormats() const override { return 1; }
    PMString GetFormatName(int32 index) const override {
        return PMString(index == 0 ? kTaggedTextFormat : "", PMString::kNoTranslate);
    }
    // Takes up to 256 bytes from the stream and does not move it back, so an import from the same
    // stream would go on from there. The encoding tag must lie wholly within those bytes.
    CanImportAnswer CanImportThisStream(IPMStream* stream) override {
        uchar start[256];
        const int32 got = stream && stream->IsReading() && stream->IsGood()
                              ? stream->XferByte(start, static_cast<int32>(sizeof start))
                              : 0;
        // A negative count is raised to 0 before the cast, which would otherwise turn it into an
        // enormous length.
        const std::string bytes(reinterpret_cast<const char*>(start), static_cast<size_t>(std::max(got, 0)));
        return EncodingTagAt(bytes) != std::string::npos ? kCertainlyCanImport : kCannotImport;
    }
    UIDRef ImportToNewStory(IPMStream* stream, IDataBase* database, int32) override {
        if (!stream || !stream->IsReading() || !stream->IsGood() || !database)
            return UIDRef();
        InterfacePtr<IDocument> document(
            static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT)));
        if (!document)
            return UIDRef();
        // The text is read in full before the story is created, so the slice is complete when it
        // is put in.
        const TextSlice slice = TaggedTextReader(document.get(), database).Read(ReadAll(stream));
        const UID story = NewStory(document.get());
        InterfacePtr<ITextModel> model(
            story.IsValid() ? static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL))
                            : nullptr);
        TextStory* text = GetTextStory(model.get());
        if (!text)
            return UIDRef();
        // Empty input is no failure: the new story stays empty and its reference is still
        // returned.
        if (!slice.text.empty())
            text->Splice(0, 0, slice);
        return UIDRef(database, story);
    }
};
} // namespace

void RegisterTaggedTextImportImplementations() {
    RegisterHostImplementation<TaggedTextImportProviderImpl>(kTaggedTextImportProviderImpl);
}
} // namespace host
