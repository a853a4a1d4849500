#include "links/tags/LVTRTextImport.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "IAttributeStrand.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IImportFlags.h"
#include "IImportProvider.h"
#include "IPMStream.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRImportProviders.h"
#include "foundation/text/LVTRTextCommandSteps.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/tags/LVTRStyleTags.h"
#include "links/tags/LVTRTaggedTextImport.h"

#include <string>
#include <vector>

PMString gTaggedTextPreview;

namespace {
constexpr ErrorCode kNotDone = 1;
using textsteps::ApplyAttributeList;
using textsteps::DeleteStory;
using textsteps::Process;
using textsteps::QueryDocumentOf;
using textsteps::RangeInStory;

// The character overrides that inserted style-tagged text does not take over from the insertion point:
// its own tags set position, alignment, font, style, size and colour.
constexpr ClassID kDroppedCharacterOverrides[] = {ClassID(0x1B3C), ClassID(0x1B7E), ClassID(0x1B2B),
                                                  ClassID(0x1B02), ClassID(0x1B03), ClassID(0x1B01)};
constexpr ClassID kDroppedParagraphOverrides[] = {ClassID(0x1B7E), ClassID(0x1B2B), ClassID(0x1B02),
                                                  ClassID(0x1B03), ClassID(0x1B01)};

InterfacePtr<ITextModel> StoryAt(const UIDRef& story) {
    IDataBase* database = story.GetDataBase();
    return InterfacePtr<ITextModel>(
        database ? static_cast<ITextModel*>(database->Instantiate(story.GetUID(), IID_ITEXTMODEL)) : nullptr);
}

// The bytes a provider reads for a text. RTF and Tagged Text are 8-bit formats with escapes for the
// rest, so they get the platform encoding; plain text gets UTF-8, which the plain-text filter reads
// first, so that no character outside the platform's code page is lost. Nothing is cut at a NUL.
std::vector<uint8> ProviderBytes(const PMString& text, const IImportProvider* provider) {
    const bool eightBit = ImportProviderHasFormat(provider, kRTFImportFormat) ||
                          ImportProviderHasFormat(provider, kTaggedTextImportFormat);
    const std::string bytes = eightBit ? text.GetPlatformString() : text.GetUTF8String();
    return std::vector<uint8>(bytes.begin(), bytes.end());
}

IPMStream* NewTextStream(const PMString& text, const IImportProvider* provider) {
    return StreamUtil::CreateMemoryStreamRead(ProviderBytes(text, provider));
}

// The application workspace's import flags, set for an import into a document and put back after it.
class ImportFlagsSaved {
public:
    explicit ImportFlagsSaved(IDocument* document)
        : fFlags(static_cast<IImportFlags*>(QueryPreferences(IID_IIMPORTFLAGS, nullptr))) {
        if (!fFlags)
            return;
        fFirst = fFlags->GetFirstFlag();
        fSecond = fFlags->GetSecondFlag();
        InterfacePtr<IDocWorkspaceFlag> documentFlag(
            static_cast<IDocWorkspaceFlag*>(QueryPreferences(IID_IDOCWORKSPACEFLAG, document)));
        fFlags->SetFirstFlag(documentFlag ? documentFlag->GetFlag() : kFalse);
        fFlags->SetSecondFlag(kFalse);
    }
    ~ImportFlagsSaved() {
        if (!fFlags)
            return;
        fFlags->SetFirstFlag(fFirst);
        fFlags->SetSecondFlag(fSecond);
    }
    ImportFlagsSaved(const ImportFlagsSaved&) = delete;
    ImportFlagsSaved& operator=(const ImportFlagsSaved&) = delete;

private:
    InterfacePtr<IImportFlags> fFlags;
    bool16 fFirst = kFalse;
    bool16 fSecond = kFalse;
};

// A transaction on the database for as long as it lives, ended on every path.
class Transaction {
public:
    explicit Transaction(IDataBase* database) : fDataBase(database) { fDataBase->BeginTransaction(); }
    ~Transaction() { fDataBase->EndTransaction(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    IDataBase* fDataBase;
};

// The stream imported by the provider into a new story of the database, under the document's import
// flags; the invalid reference when it cannot be.
UIDRef ImportToScratchStory(IImportProvider* provider, IPMStream* stream, IDataBase* database) {
    if (!provider || !stream || !database)
        return UIDRef();
    InterfacePtr<IDocument> document(QueryDocumentOf(database));
    const ImportFlagsSaved flags(document.get());
    const Transaction transaction(database);
    return provider->ImportToNewStory(stream, database, 0);
}

// Copies the scratch story's text, less its closing character, over the target range and deletes the
// scratch story. The copy command's result; *done is set when it succeeded.
ErrorCode CopyScratchStory(const UIDRef& scratch, ITextModel* target, int32 start, int32 length, int16* done,
                           int32* insertedLength) {
    InterfacePtr<ITextModel> imported = StoryAt(scratch);
    ErrorCode result = kNotDone;
    if (imported) {
        const int32 count = imported->TotalLength() - 1;
        if (insertedLength)
            *insertedLength = count;
        InterfacePtr<ITextUtils> utilities(UtilsBoss::QueryUtils<ITextUtils>());
        result = utilities ? Process(utilities->QueryCopyStoryCommand(scratch, 0, count, GetUIDRef(target),
                                                                      start, length, kFalse))
                           : kNotDone;
    }
    imported = InterfacePtr<ITextModel>();
    const ErrorCode deleted = DeleteStory(scratch);
    if (result == kSuccess && deleted == kSuccess && done)
        *done = 1;
    return result;
}

// Kinds 0 to 2: the provider of the kind imports the text into a scratch story that is copied over the
// range.
ErrorCode InsertThroughProvider(ITextModel* model, int32 start, int32 length, PMString text, int32 kind,
                                int16* done, int32* insertedLength) {
    if (kind == kTextKindTaggedText) {
        NormalizeTaggedText(text, model, &start, length);
        if (gMergePrefs.previewTaggedText == 1) {
            gTaggedTextPreview = text;
            LVTRDialogs().RunIDTagsPreviewDialog();
            text = gTaggedTextPreview;
        }
    }
    InterfacePtr<IImportProvider> provider(QueryImportProvider(ImportProviderIndexForKind(kind)));
    if (!provider)
        return kNotDone;
    {
        InterfacePtr<IPMStream> probe(NewTextStream(text, provider.get()));
        if (!probe || provider->CanImportThisStream(probe.get()) == IImportProvider::kCannotImport)
            return kNotDone;
    }
    InterfacePtr<IPMStream> stream(NewTextStream(text, provider.get()));
    const UIDRef scratch = ImportToScratchStory(provider.get(), stream.get(), model->GetStoryDataBase());
    if (!scratch.GetDataBase())
        return kNotDone;
    return CopyScratchStory(scratch, model, start, length, done, insertedLength);
}

// The local overrides of the strand at the index, less the classes the inserted text sets itself.
template <size_t N>
AttributeBossList OverridesAt(ITextModel* model, ClassID strandClass, int32 at, const ClassID (&dropped)[N]) {
    AttributeBossList list;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(strandClass, IID_IATTRIBUTESTRAND)));
    const AttributeBossList* overrides = strand ? strand->GetLocalOverrides(at, nullptr) : nullptr;
    if (!overrides)
        return list;
    list = *overrides;
    for (ClassID cls : dropped)
        list.ClearOverride(cls);
    return list;
}

// Kind 3: the markup converted to Tagged Text and inserted as such, then given back the overrides the
// insertion point had.
ErrorCode InsertStyleTaggedText(ITextModel* model, int32 start, int32 length, const PMString& text,
                                int16* done, int32* insertedLength) {
    std::string source = text.GetPlatformString();
    // Every tag of the markup grows by a bounded factor, so the output always fits; a markup too long
    // for that is refused rather than cut.
    const int64 room = static_cast<int64>(source.size()) * kStyleTagsGrowth + kStyleTagsHeaderRoom;
    if (room > INT32_MAX)
        return kNotDone;
    std::vector<char> converted(static_cast<size_t>(room));
    int32 sourceLength = static_cast<int32>(source.size());
    int32 convertedLength = static_cast<int32>(room);
    source.push_back('\0');
    if (const int32 error =
            ConvertToTaggedText(source.data(), &sourceLength, converted.data(), &convertedLength, 0))
        return error;
    if (convertedLength < 0 || convertedLength > room)
        return kNotDone;

    const AttributeBossList characters =
        OverridesAt(model, kCharAttrStrandBoss, start, kDroppedCharacterOverrides);
    const AttributeBossList paragraphs =
        OverridesAt(model, kParaAttrStrandBoss, start, kDroppedParagraphOverrides);
    int32 inserted = 0;
    ErrorCode result =
        InsertTaggedTextAt(model, converted.data(), convertedLength, start, length, &inserted, 0, 0);
    if (insertedLength)
        *insertedLength = inserted;
    if (result != kSuccess)
        return result;
    if (characters.CountBosses() > 0)
        result = ApplyAttributeList(model, start, inserted, characters, kCharAttrStrandBoss);
    if (paragraphs.CountBosses() > 0)
        result = ApplyAttributeList(model, start, inserted, paragraphs, kParaAttrStrandBoss);
    if (result == kSuccess && done)
        *done = 1;
    return result;
}
} // namespace

int32 InsertTextWithAttributes(ITextModel* model, int32* start, int32 length, const PMString& text,
                               int16 valueEncoding, int16 flag, int16* done, int32* insertedLength,
                               int32 kind, int32* importedKind) {
    if (done)
        *done = 0;
    if (importedKind)
        *importedKind = kind;
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    switch (kind) {
    case kTextKindAnyFormat:
        return InsertImportedText(model, start, length, text, valueEncoding, flag, done, insertedLength, kind,
                                  importedKind);
    case kTextKindStyleTags:
        return InsertStyleTaggedText(model, *start, length, text, done, insertedLength);
    default:
        return InsertThroughProvider(model, *start, length, text, kind, done, insertedLength);
    }
}

int32 InsertImportedText(ITextModel* model, int32* start, int32 length, const PMString& text, int16, int16,
                         int16* done, int32* insertedLength, int32, int32* importedKind) {
    if (done)
        *done = 0;
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    // A stream is read by the provider that looks at it, so each provider gets one of its own.
    InterfacePtr<IImportProvider> chosen;
    for (int32 index = 0;; ++index) {
        InterfacePtr<IImportProvider> provider(QueryImportProvider(index));
        if (!provider)
            break;
        InterfacePtr<IPMStream> probe(NewTextStream(text, provider.get()));
        const IImportProvider::CanImportAnswer answer =
            probe ? provider->CanImportThisStream(probe.get()) : IImportProvider::kCannotImport;
        if (answer == IImportProvider::kCertainlyCanImport) {
            chosen = provider;
            break;
        }
        if (answer == IImportProvider::kCanImport && !chosen)
            chosen = provider;
    }
    if (!chosen)
        return kNotDone;
    // Told by the provider's own formats: a host without a Tagged Text filter answers the plain-text
    // filter's index for it.
    if (importedKind)
        *importedKind = ImportProviderHasFormat(chosen.get(), kRTFImportFormat) ? kTextKindRTF
                        : ImportProviderHasFormat(chosen.get(), kTaggedTextImportFormat)
                            ? kTextKindTaggedText
                            : kImportedByOtherProvider;
    InterfacePtr<IPMStream> stream(NewTextStream(text, chosen.get()));
    IDataBase* database = model->GetStoryDataBase();
    const UIDRef scratch = ImportToScratchStory(chosen.get(), stream.get(), database);
    if (!scratch.GetDataBase())
        return kNotDone;
    return CopyScratchStory(scratch, model, *start, length, done, insertedLength);
}

int32 ReadTextFileThroughImportFilter(const IDFile& file, IDataBase* database, PMString* out) {
    if (!database || !out)
        return kNotDone;
    // An RTF file is read for its text, not its markup: the RTF filter takes it when it is sure.
    InterfacePtr<IImportProvider> provider;
    {
        InterfacePtr<IImportProvider> rtf(QueryImportProvider(gImportProviders.richText));
        InterfacePtr<IPMStream> probe(StreamUtil::CreateFileStreamRead(
            file, StreamUtil::kOpenIn, StreamUtil::kAnyFileType, StreamUtil::kAnyCreator));
        if (rtf && probe && ImportProviderHasFormat(rtf.get(), kRTFImportFormat) &&
            rtf->CanImportThisStream(probe.get()) == IImportProvider::kCertainlyCanImport)
            provider = rtf;
        else
            provider = InterfacePtr<IImportProvider>(QueryImportProvider(gImportProviders.plainText));
    }
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(
        file, StreamUtil::kOpenIn, StreamUtil::kAnyFileType, StreamUtil::kAnyCreator));
    const UIDRef scratch = ImportToScratchStory(provider.get(), stream.get(), database);
    InterfacePtr<ITextModel> imported = StoryAt(scratch);
    if (!imported)
        return kNotDone;
    WideString text;
    imported->CopyText(0, imported->TotalLength() - 1, &text);
    imported = InterfacePtr<ITextModel>();
    DeleteStory(scratch);
    *out = PMString(text, PMString::kNoTranslate);
    return kSuccess;
}
