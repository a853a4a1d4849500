// The host's import providers: plain text and RTF, each imported into a new story of a document.
#include "IImportProvider.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IK2ServiceProvider.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StylesInternal.h"
#include "TextEncoding.h"
#include "TextIDs.h"
#include "WideString.h"

#include <cctype>
#include <vector>

namespace host {
namespace {
// CanImportThisStream decides on the first bytes only; an import reads the whole stream.
constexpr int32 kBytesLookedAt = 64 * 1024;
// RTF nests groups; a file nested deeper than this is taken for damaged rather than walked.
constexpr size_t kDeepestRTFGroup = 1000;

// Up to `limit` bytes from where the stream stands (all of them for a negative limit).
std::string ReadBytes(IPMStream* stream, int32 limit) {
    std::string bytes;
    uchar piece[4096];
    while (stream && stream->IsReading() && stream->IsGood() && (limit < 0 || int32(bytes.size()) < limit)) {
        int32 wanted = static_cast<int32>(sizeof piece);
        if (limit >= 0)
            wanted = std::min<int32>(wanted, limit - static_cast<int32>(bytes.size()));
        const int32 got = stream->XferByte(piece, wanted);
        if (got <= 0)
            break;
        bytes.append(reinterpret_cast<const char*>(piece), static_cast<size_t>(got));
        if (got < wanted)
            break;
    }
    return bytes;
}

bool StartsWith(const std::string& bytes, const char* prefix) {
    return bytes.rfind(prefix, 0) == 0;
}

// Text as a story holds it: no character that means an object in a story (a table anchor, an inline
// object) nor any other control but the tab and line ends. With `linesAreParagraphs` every line end (CR
// LF, CR or LF) is a paragraph return; otherwise a LF stays a line break.
std::u16string StoryText(const std::u16string& text, bool linesAreParagraphs) {
    std::u16string story;
    story.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || (c == u'\n' && linesAreParagraphs)) {
            story.push_back(kTextChar_CR);
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\t' || c == u'\n' || (c >= 0x20 && c != 0x7F && c != kTextChar_ObjectReplacement)) {
            story.push_back(c);
        }
    }
    return story;
}

// A UTF-16 text of the given byte order, after its byte-order mark; a last odd byte is dropped.
std::u16string UTF16Text(const std::string& bytes, bool bigEndian) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto high = static_cast<uint8>(bytes[bigEndian ? i : i + 1]);
        const auto low = static_cast<uint8>(bytes[bigEndian ? i + 1 : i]);
        text.push_back(static_cast<char16_t>(high << 8 | low));
    }
    return text;
}

bool HasUTF16Mark(const std::string& bytes) {
    return StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, "\xFF\xFE");
}

// UTF-8 (with or without its mark), UTF-16 with a byte-order mark, else Windows-1252.
std::u16string DecodePlainText(const std::string& bytes) {
    if (StartsWith(bytes, "\xFE\xFF"))
        return UTF16Text(bytes, true);
    if (StartsWith(bytes, "\xFF\xFE"))
        return UTF16Text(bytes, false);
    const std::string body = StartsWith(bytes, "\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
    std::u16string text;
    if (UTF8ToUTF16Strict(body, &text))
        return text;
    return PlatformToUTF16(bytes);
}

// The text of an RTF document: its characters and paragraphs; fonts, colours, styles, pictures and every
// other destination are left out. False for bytes that are no RTF or nest deeper than the host walks.
class RTFReader {
public:
    explicit RTFReader(const std::string& rtf) : fRTF(rtf) {}

    bool Read(std::u16string* text) {
        size_t at = 0;
        while (at < fRTF.size() && std::isspace(static_cast<unsigned char>(fRTF[at])))
            ++at;
        if (fRTF.compare(at, 5, "{\\rtf") != 0)
            return false;
        while (at < fRTF.size()) {
            const char c = fRTF[at++];
            if (c == '{') {
                if (fGroups.size() >= kDeepestRTFGroup)
                    return false;
                fGroups.push_back(Top());
                fGroupStart = true;
                continue;
            }
            if (c == '}') {
                if (fGroups.empty())
                    break;
                fGroups.pop_back();
                if (fGroups.empty())
                    break;
                continue;
            }
            const bool groupStart = fGroupStart;
            fGroupStart = false;
            if (c == '\\')
                at = ControlAt(at, groupStart);
            else if (c != '\r' && c != '\n')
                Emit(PlatformCharToUTF16(c));
        }
        *text = std::move(fText);
        return true;
    }

private:
    struct Group {
        bool skip = false;
        int32 unicodeSkip = 1; // \ucN: the characters that stand in for each \uN
    };

    Group& Top() { return fGroups.empty() ? fOutside : fGroups.back(); }

    void Emit(char16_t c) {
        if (fSkipAfterUnicode > 0) {
            --fSkipAfterUnicode;
            return;
        }
        if (!Top().skip)
            fText.push_back(c);
    }

    // After a backslash at `at - 1`: the control word or symbol; where reading goes on.
    size_t ControlAt(size_t at, bool groupStart) {
        if (at >= fRTF.size())
            return at;
        const char c = fRTF[at];
        if (!std::isalpha(static_cast<unsigned char>(c)))
            return SymbolAt(at);
        std::string word;
        while (at < fRTF.size() && std::isalpha(static_cast<unsigned char>(fRTF[at])) && word.size() < 32)
            word += fRTF[at++];
        bool negative = false;
        bool hasNumber = false;
        int64 number = 0;
        if (at < fRTF.size() && fRTF[at] == '-') {
            negative = true;
            ++at;
        }
        while (at < fRTF.size() && std::isdigit(static_cast<unsigned char>(fRTF[at]))) {
            hasNumber = true;
            if (number < 1000000)
                number = number * 10 + (fRTF[at] - '0');
            ++at;
        }
        if (negative)
            number = -number;
        if (at < fRTF.size() && fRTF[at] == ' ')
            ++at;
        Word(word, hasNumber ? number : 0, hasNumber, groupStart);
        return at;
    }

    size_t SymbolAt(size_t at) {
        const char c = fRTF[at++];
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Emit(static_cast<char16_t>(c));
            return at;
        case '*':
            Top().skip = true;
            return at;
        case '~':
            Emit(0x00A0);
            return at;
        case '_':
            Emit(0x2011);
            return at;
        case '\r':
        case '\n':
            Emit(kTextChar_CR);
            return at;
        case '\'': {
            if (at + 2 > fRTF.size() || !std::isxdigit(static_cast<unsigned char>(fRTF[at])) ||
                !std::isxdigit(static_cast<unsigned char>(fRTF[at + 1])))
                return at;
            const auto byte = static_cast<char>(std::stoi(fRTF.substr(at, 2), nullptr, 16));
            Emit(PlatformCharToUTF16(byte));
            return at + 2;
        }
        default:
            return at; // optional hyphens and other symbols show nothing
        }
    }

    void Word(const std::string& word, int64 number, bool hasNumber, bool groupStart) {
        static const char* const kDestinations[] = {
            "fonttbl", "colortbl",  "stylesheet",        "info",      "pict",         "header",
            "headerl", "headerr",   "headerf",           "footer",    "footerl",      "footerr",
            "footerf", "footnote",  "fldinst",           "object",    "listtable",    "listoverridetable",
            "rsidtbl", "generator", "themedata",         "datastore", "latentstyles", "xmlnstbl",
            "filetbl", "revtbl",    "colorschememapping"};
        if (groupStart)
            for (const char* destination : kDestinations)
                if (word == destination) {
                    Top().skip = true;
                    return;
                }
        if (word == "par" || word == "sect" || word == "page")
            Emit(kTextChar_CR);
        else if (word == "line")
            Emit(kTextChar_LF);
        else if (word == "tab")
            Emit(u'\t');
        else if (word == "emdash")
            Emit(0x2014);
        else if (word == "endash")
            Emit(0x2013);
        else if (word == "bullet")
            Emit(0x2022);
        else if (word == "lquote")
            Emit(0x2018);
        else if (word == "rquote")
            Emit(0x2019);
        else if (word == "ldblquote")
            Emit(0x201C);
        else if (word == "rdblquote")
            Emit(0x201D);
        else if (word == "uc" && hasNumber && number >= 0 && number <= 10)
            Top().unicodeSkip = static_cast<int32>(number);
        else if (word == "u" && hasNumber) {
            Emit(static_cast<char16_t>(number < 0 ? number + 65536 : number));
            fSkipAfterUnicode = Top().unicodeSkip;
        }
    }

    const std::string& fRTF;
    std::vector<Group> fGroups;
    Group fOutside;
    std::u16string fText;
    bool fGroupStart = false;
    int32 fSkipAfterUnicode = 0;
};

// A new story of the database's document holding `text`; invalid when it cannot be made.
UIDRef NewStoryWith(IDataBase* database, const std::u16string& text, bool linesAreParagraphs) {
    InterfacePtr<IDocument> document(
        database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                 : nullptr);
    const UID story =
        document ? NewStory(document.get(), WideString(StoryText(text, linesAreParagraphs))) : kInvalidUID;
    return story.IsValid() ? UIDRef(database, story) : UIDRef();
}

class TextImportProviderImpl : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;

    int32 CountFormats() const override { return 1; }
    PMString GetFormatName(int32 index) const override {
        return PMString(index == 0 ? "Text Import Filter" : "", PMString::kNoTranslate);
    }
    // Any text is plain text; a byte-order mark makes it certain. Bytes with a NUL in them, unless
    // UTF-16, are no text.
    CanImportAnswer CanImportThisStream(IPMStream* stream) override {
        const std::string bytes = ReadBytes(stream, kBytesLookedAt);
        if (HasUTF16Mark(bytes) || StartsWith(bytes, "\xEF\xBB\xBF"))
            return kCertainlyCanImport;
        return bytes.find('\0') == std::string::npos ? kCanImport : kCannotImport;
    }
    UIDRef ImportToNewStory(IPMStream* stream, IDataBase* database, int32) override {
        if (!stream || !stream->IsReading() || !stream->IsGood())
            return UIDRef();
        return NewStoryWith(database, DecodePlainText(ReadBytes(stream, -1)), true);
    }
};

class RTFImportProviderImpl : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;

    int32 CountFormats() const override { return 1; }
    PMString GetFormatName(int32 index) const override {
        return PMString(index == 0 ? "RTF Import Filter" : "", PMString::kNoTranslate);
    }
    CanImportAnswer CanImportThisStream(IPMStream* stream) override {
        std::string bytes = ReadBytes(stream, kBytesLookedAt);
        bytes.erase(0, bytes.find_first_not_of(" \t\r\n"));
        return StartsWith(bytes, "{\\rtf") ? kCertainlyCanImport : kCannotImport;
    }
    UIDRef ImportToNewStory(IPMStream* stream, IDataBase* database, int32) override {
        if (!stream || !stream->IsReading() || !stream->IsGood())
            return UIDRef();
        const std::string rtf = ReadBytes(stream, -1);
        std::u16string text;
        if (!RTFReader(rtf).Read(&text))
            return UIDRef();
        return NewStoryWith(database, text, false);
    }
};

// The service provider of both: named after the provider's first format.
class ImportProviderServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;

    void GetName(PMString* name) override {
        InterfacePtr<IImportProvider> provider(this, UseDefaultIID());
        if (name)
            *name = provider ? provider->GetFormatName(0) : PMString("", PMString::kNoTranslate);
    }
    ServiceID GetServiceID() override { return kImportProviderService; }
};
} // namespace

void RegisterTaggedTextImportImplementations();
void RegisterStoryTrackChangesImplementations();

void RegisterImportProviderImplementations() {
    RegisterTaggedTextImportImplementations();
    RegisterStoryTrackChangesImplementations();
    RegisterHostImplementation<TextImportProviderImpl>(kTextImportProviderImpl);
    RegisterHostImplementation<RTFImportProviderImpl>(kRTFImportProviderImpl);
    RegisterHostImplementation<ImportProviderServiceImpl>(kImportProviderServiceImpl);
}
} // namespace host
