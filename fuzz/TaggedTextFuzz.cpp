// The plug-in's Tagged Text readers: the style-tagged markup converted into Tagged Text (given the room
// the converter promises is always enough, and a room that is too small), the result normalised as a
// story insertion does, the typed tags of the text tokenized, and the text taken as the Tagged Text
// value of a link attribute, and the converted text in a story of a document of its own, its typed tags
// turned into links as an import does. Every buffer is exactly its size, so a read or write past one
// is caught.
//
// The input: a byte of options (1: add the header; 2: the soft-return option), then the markup.
#include "FuzzHost.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "WideString.h"

#include "ITagAttr.h"
#include "MemoryServiceControl.h"
#include "PMString.h"
#include "UIScript.h"
#include "links/tags/LVTRAttrImportExport.h"
#include "links/tags/LVTRStyleTags.h"
#include "links/tags/LVTRTaggedTextImport.h"
#include "links/tags/LVTRTypedTags.h"
#include "portability/TLWMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
constexpr size_t kLargestInput = 16 * 1024;

// A node must lie within the text it was found in, and its names within their fields.
void CheckTags(const TypedTagNode* first, int32 base, int32 length) {
    for (const TypedTagNode* node = first; node; node = node->next) {
        if (node->tagPosition < base || node->consumed <= 0 ||
            node->tagPosition - base + node->consumed > length)
            std::abort();
        if (node->error == 0 && (node->textLength < 0 || node->textPosition < base ||
                                 node->textPosition - base + node->textLength > length))
            std::abort();
        for (const auto& name : node->names)
            if (name[0] > kTypedTagNameMax)
                std::abort();
        if (node->data && TLWGetPtrSize(node->data) != static_cast<uint32>(node->dataLength))
            std::abort();
    }
}

// A link attribute of no boss that keeps what it is given.
class Attribute : public IDataTagAttr {
public:
    ~Attribute() override { TLWDisposePtr(static_cast<Ptr>(fData)); }
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    PMString GetOwner() const override { return fOwner; }
    void SetOwner(const PMString& owner) override { fOwner = owner; }
    PMString GetHighlight() const override { return fHighlight; }
    void SetHighlight(const PMString& highlight) override { fHighlight = highlight; }
    PMString GetColor() const override { return fColor; }
    void SetColor(const PMString& color) override { fColor = color; }
    PMString GetSpare() const override { return fSpare; }
    void SetSpare(const PMString& spare) override { fSpare = spare; }
    PMString GetDisplayText() const override { return fHighlight; }
    void SetUniqueID(const int32* id) override { fID = id ? *id : 0; }
    const int32* GetUniqueID() const override { return &fID; }
    int32 GetDataLength() const override {
        return fData ? static_cast<int32>(TLWGetPtrSize(static_cast<Ptr>(fData))) : 0;
    }
    const void* GetData() const override { return fData; }
    void* CopyData() const override { return nullptr; }
    void SetData(void* block) override {
        TLWDisposePtr(static_cast<Ptr>(fData));
        fData = block;
    }

private:
    PMString fOwner, fHighlight, fColor, fSpare;
    int32 fID = 0;
    void* fData = nullptr;
};

void ParseAttributeValue(const std::string& text) {
    Attribute attribute;
    if (ParseAttrValueString(&attribute, PMString(text.c_str(), PMString::kNoTranslate)) == 0)
        BuildAttrValueString(&attribute);
}

// The text as a story of a fresh document holds it (its bytes as the platform's 8-bit text), parsed for
// typed tags: the links made must lie within the story, and the document closes clean.
void ParseInStory(const std::string& text) {
    host::NewDocumentSettings settings;
    settings.window = false;
    settings.masterName = PMString("", PMString::kNoTranslate);
    IDocument* document = host::NewDocument(settings);
    if (!document)
        std::abort();
    {
        IDataBase* database = ::GetDataBase(document);
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        const UID frame =
            host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(0)), PMRect{0, 0, 300, 300});
        InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
            database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        if (!story || !commands)
            std::abort();
        const PMString platform(text.c_str(), PMString::kNoTranslate);
        InterfacePtr<ICommand> insert(commands->InsertCmd(
            0, std::make_shared<WideString>(WideString::FromUTF8(platform.GetUTF8String()))));
        if (insert && CmdUtils::ProcessCommand(insert.get()) == kSuccess && story->TotalLength() > 1) {
            ParseTaggedText(story.get(), 0, story->TotalLength() - 1);
            // A link whose names are pieces of the text written back around the story's second half as
            // a typed tag (escaped, its parts marked), and the story parsed again.
            dbLinkRec link{};
            const auto piece = [&text](uint8* field, size_t size, size_t from) {
                const size_t n = from < text.size() ? std::min(text.size() - from, size - 1) : 0;
                field[0] = static_cast<uint8>(n);
                std::memcpy(field + 1, text.data() + from, n);
            };
            piece(link.key, sizeof link.key, 0);
            piece(link.extractionRecord, sizeof link.extractionRecord, 3);
            piece(link.ruleName, sizeof link.ruleName, 7);
            piece(link.styleRecord, sizeof link.styleRecord, 11);
            const int32 length = story->TotalLength() - 1;
            int32 opening = 0, closing = 0;
            if (InsertLinkAsTextTag(story.get(), length / 2, length - length / 2, &link, &opening,
                                    &closing) == 0)
                ParseTaggedText(story.get(), 0, story->TotalLength() - 1);
        }
    }
    if (host::CloseDocument(document) != kSuccess)
        std::abort();
}

void Tokenize(const char* bytes, int32 length) {
    Ptr block = TLWNewPtr(static_cast<uint32>(length));
    if (!block)
        return;
    if (length > 0)
        std::memcpy(block, bytes, static_cast<size_t>(length));
    int32 error = 0;
    const int32 base = 17;
    TypedTagNode* first = TokenizeTags(length, reinterpret_cast<const uint8*>(block), &error, base);
    CheckTags(first, base, length);
    DisposeTypedTags(first);
    TLWDisposePtr(block);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    const uint8 addHeader = data[0] & 1;
    gStyleTagsSoftReturnOption = (data[0] & 2) ? 1 : 0;
    const int32 length = static_cast<int32>(size - 1);
    std::unique_ptr<char[]> markup(new char[static_cast<size_t>(length)]);
    std::memcpy(markup.get(), data + 1, static_cast<size_t>(length));

    const int32 room = length * kStyleTagsGrowth + kStyleTagsHeaderRoom;
    std::unique_ptr<char[]> converted(new char[static_cast<size_t>(room)]);
    int32 sourceLength = length;
    int32 convertedLength = room;
    if (ConvertToTaggedText(markup.get(), &sourceLength, converted.get(), &convertedLength, addHeader) != 0 ||
        convertedLength < 0 || convertedLength > room)
        std::abort();

    // Too little room is refused, never written past.
    const int32 small = convertedLength / 2;
    std::unique_ptr<char[]> cramped(new char[static_cast<size_t>(small) + 1]);
    int32 crampedSource = length;
    int32 crampedLength = small;
    if (ConvertToTaggedText(markup.get(), &crampedSource, cramped.get(), &crampedLength, addHeader) == 0 &&
        (crampedLength < 0 || crampedLength > small))
        std::abort();

    // As a text insertion takes it: a C string of the platform's 8-bit text.
    const std::string text(converted.get(), static_cast<size_t>(convertedLength));
    PMString normalised(text.c_str(), PMString::kNoTranslate);
    int32 position = 0;
    NormalizeTaggedText(normalised, nullptr, &position, 0);

    Tokenize(markup.get(), length);
    ParseAttributeValue(std::string(markup.get(), static_cast<size_t>(length)));
    Tokenize(converted.get(), convertedLength);
    ParseInStory(text);

    gStyleTagsSoftReturnOption = 0;
    host::UIScript::Reset();
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
