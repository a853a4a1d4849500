/*
 * Changes and reads story text through the host's commands: replacing, deleting, styling and
 * importing ranges, finding a line, reading linked text files, recomposing and deleting stories
 * without frames. Imported text first goes into a scratch story in the same database, is copied
 * from there and the scratch story is deleted. Most functions that take a range check it against
 * the story before building a command. Results are error codes, with kNotDone standing for a
 * missing argument, interface, command or provider. Import flags and the document's workspace flag
 * are changed only for the duration of one operation and then put back.
 */
#include "foundation/LVTRTextCommands.h"

#include "AttributeBossList.h"
#include "CAlert.h"
#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IAttributeStrand.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IImportFlags.h"
#include "IImportProvider.h"
#include "IMultiIndexRunStrand.h"
#include "IPMStream.h"
#include "IRecomposeDocument.h"
#include "IStoryList.h"
#include "IStyleGroupManager.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "data/RecordDefinition.h"
#include "foundation/LVTRCommandHelpers.h"
#include "foundation/LVTRDialogOpeners.h"
#include "foundation/LVTRDialogs.h"
#include "foundation/LVTRMessageNumbers.h"
#include "foundation/LVTRMessages.h"
#include "foundation/LVTRTextInsertion.h"
#include "foundation/MergePrefsRecord.h"
#include "links/LVTRDocumentWorkspaceFlag.h"
#include "links/tags/LVTRStyleTags.h"
#include "links/tags/LVTRTaggedTextImport.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/document/LVTRImportProviders.h"
#include "walkers/document/LVTRPullFileLinks.h"
#include "widgets/TLWFrontDocument.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Carries the tagged text to the preview dialog and back: InsertThroughProvider fills it before
// the dialog runs and imports whatever it holds afterwards.
PMString gTaggedTextPreview;

namespace {
constexpr ErrorCode kNotDone = 1;

// The character overrides that inserted style-tagged text does not take over from the insertion point:
// its own tags set position, alignment, font, style, size and colour.
constexpr ClassID kDroppedCharacterOverrides[] = {ClassID(0x1B3C), ClassID(0x1B7E), ClassID(0x1B2B),
                                                  ClassID(0x1B02), ClassID(0x1B03), ClassID(0x1B01)};
// The same classes as in the character list, less ClassID(0x1B3C), dropped from the overrides of
// the paragraph strand.
constexpr ClassID kDroppedParagraphOverrides[] = {ClassID(0x1B7E), ClassID(0x1B2B), ClassID(0x1B02),
                                                  ClassID(0x1B03), ClassID(0x1B01)};

// The result carries a reference that the caller must release, which is why callers put it
// straight into an InterfacePtr. A null database gives null.
IDocument* QueryDocumentOf(IDataBase* database) {
    return database ? static_cast<IDocument*>(database->Instantiate(database->GetRootUID(), IID_IDOCUMENT))
                    : nullptr;
}

IDocument* QueryDocumentOf(const ITextModel* model) {
    return model ? QueryDocumentOf(model->GetStoryDataBase()) : nullptr;
}

// Takes over the caller's reference to the command, so the result of a command factory can be
// passed in directly. A factory that returned null ends as kNotDone.
ErrorCode Process(ICommand* made) {
    InterfacePtr<ICommand> command(made);
    return command ? CmdUtils::ProcessCommand(command.get()) : kNotDone;
}

// The range lies in the story: it may reach the story's last character, never past it.
bool RangeInStory(const ITextModel* model, int32 start, int32 length) {
    const int32 total = model->TotalLength();
    // The length is compared with what remains after start, because start + length could overflow.
    // In a story of 10 characters, start 4 with length 6 passes, while start 10 fails even with
    // length 0.
    return start >= 0 && length >= 0 && start < total && length <= total - start;
}

// Tells callers to leave the closing character out by taking one off the length. Zero lengths are
// excluded, so that step cannot make a length negative. With 10 characters, start 9 and length 1
// is true, and the caller goes on with length 0.
bool ReachesStoryEnd(const ITextModel* model, int32 start, int32 length) {
    return length > 0 && length == model->TotalLength() - start;
}

ErrorCode DeleteRange(ITextModel* model, int32 start, int32 length) {
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    return commands ? Process(commands->DeleteCmd(start, length)) : kNotDone;
}

ErrorCode ApplyAttributeList(ITextModel* model, int32 start, int32 length, const AttributeBossList& list,
                             ClassID strand) {
    InterfacePtr<ITextAttrUtils> utilities(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return utilities ? Process(utilities->BuildApplyTextAttrCmd(model, start, length, &list, strand))
                     : kNotDone;
}

ErrorCode DeleteStory(const UIDRef& story) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteStoryCmdBoss));
    if (!command)
        return kNotDone;
    command->SetItemList(UIDList(story));
    return CmdUtils::ProcessCommand(command.get());
}

// A reference without a database, such as the one a failed import returns, gives a null pointer
// instead of being dereferenced.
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

// Each call makes a fresh stream over its own copy of the bytes, so a probe and the import that
// follows it both start at the first byte. The caller owns the stream.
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
        // Both old values are read before either flag is changed, because the destructor writes
        // them back. During the import the first flag follows the document's workspace flag, or is
        // off when the document has none, and the second is off.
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
    // A copy would put the flags back a second time, possibly over values set since.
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
    // The pointer is used unchecked, so the database must not be null; ImportToScratchStory
    // returns before this point when it is.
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
    // Declared after the flags, so it is destroyed first: the transaction ends while the import
    // flags are still in force, and only then are they put back.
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
        // A scratch story of 12 characters gives 11, so its closing character does not add a
        // paragraph break to the target.
        const int32 count = imported->TotalLength() - 1;
        // Filled in before the copy runs, so the length alone does not show that text was
        // inserted; the result does.
        if (insertedLength)
            *insertedLength = count;
        InterfacePtr<ITextUtils> utilities(UtilsBoss::QueryUtils<ITextUtils>());
        result = utilities ? Process(utilities->QueryCopyStoryCommand(scratch, 0, count, GetUIDRef(target),
                                                                      start, length, kFalse))
                           : kNotDone;
    }
    // The reference is given up before the story is deleted, so no interface to the scratch story
    // is held across its deletion. The delete runs whether or not the copy succeeded, so a failed
    // copy does not leave the scratch story in the document on purpose.
    imported = InterfacePtr<ITextModel>();
    const ErrorCode deleted = DeleteStory(scratch);
    // Stricter than the return value: if the copy worked but the scratch story could not be
    // deleted, *done stays unset while the copy's kSuccess is returned.
    if (result == kSuccess && deleted == kSuccess && done)
        *done = 1;
    return result;
}

// Kinds 0 to 2: the provider of the kind imports the text into a scratch story that is copied over the
// range.
ErrorCode InsertThroughProvider(ITextModel* model, int32 start, int32 length, PMString text, int32 kind,
                                int16* done, int32* insertedLength) {
    if (kind == kTextKindTaggedText) {
        // Works on this function's own copies of the text and the start. The call may move start,
        // and the copy below then uses the moved value, but the caller's position does not change.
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
        // The probe has its own scope and is released before the real stream is made. Asking the
        // provider may read from the stream, so the import does not reuse it.
        InterfacePtr<IPMStream> probe(NewTextStream(text, provider.get()));
        if (!probe || provider->CanImportThisStream(probe.get()) == IImportProvider::kCannotImport)
            return kNotDone;
    }
    InterfacePtr<IPMStream> stream(NewTextStream(text, provider.get()));
    const UIDRef scratch = ImportToScratchStory(provider.get(), stream.get(), model->GetStoryDataBase());
    // A reference without a database is how ImportToScratchStory reports failure; the target has
    // not been touched at this point.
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
    // A copy is edited, so that clearing the dropped classes does not alter the strand's own list.
    // Without a strand or overrides the list stays empty, and the caller then applies nothing.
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
    // Added after sourceLength was taken, so the converter gets a terminated buffer while the
    // length it is given does not count the zero.
    source.push_back('\0');
    if (const int32 error =
            ConvertToTaggedText(source.data(), &sourceLength, converted.data(), &convertedLength, 0))
        return error;
    // The length reported by the converter is checked against the buffer before it is used to read
    // from it.
    if (convertedLength < 0 || convertedLength > room)
        return kNotDone;

    // Both lists are read before the insertion, because afterwards the index start holds the new
    // text and its attributes rather than the ones to be given back.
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
    // The overrides go over exactly the inserted characters, counted by InsertTaggedTextAt, not
    // over the length that was replaced.
    if (characters.CountBosses() > 0)
        result = ApplyAttributeList(model, start, inserted, characters, kCharAttrStrandBoss);
    if (paragraphs.CountBosses() > 0)
        result = ApplyAttributeList(model, start, inserted, paragraphs, kParaAttrStrandBoss);
    if (result == kSuccess && done)
        *done = 1;
    return result;
}

// Applies the root style first and the named style over it, as two commands. A null name stops
// after the root style, which is how a caller takes a named style off. A name that is not found
// gives kNotDone, with the root style already applied.
ErrorCode ApplyStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name, PMIID group,
                           ClassID strand) {
    if (!model)
        return kNotDone;
    InterfacePtr<IDocument> document(QueryDocumentOf(model));
    InterfacePtr<IStyleGroupManager> styles(
        document ? static_cast<IStyleGroupManager*>(QueryPreferences(group, document.get())) : nullptr);
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    if (!styles || !commands)
        return kNotDone;
    ErrorCode result = Process(
        commands->ApplyStyleCmd(start, length, styles->GetRootStyleUID(), strand, kTrue, kFalse, kTrue));
    if (!name)
        return result;
    PMString styleName;
    TLWPlatformPStringToPMString(styleName, name, 0);
    const UID style = styles->FindByName(styleName);
    if (!style.IsValid())
        return kNotDone;
    return Process(commands->ApplyStyleCmd(start, length, style, strand, kTrue, kFalse, kTrue));
}

// What the multi-index strand says of the index: the offset back to its run's start and the run's
// span; `absent` when the strand says nothing there.
struct RunSpan {
    int32 back;
    int32 span;
};
// For an index 2 characters into a run of 5 this gives back 2 and span 5. The caller chooses
// `absent`: {0, 1} makes the index count as a single character, {0, 0} as nothing yet.
RunSpan SpanAt(const IMultiIndexRunStrand* runs, int32 at, RunSpan absent) {
    RunSpan found{0, 0};
    if (runs && runs->GetMultiIndexRun(at, &found.back, &found.span))
        return found;
    return absent;
}

bool IsHardBreak(UTF16TextChar character) {
    return character == kTextChar_CR || character == kTextChar_LF;
}

// A null keepPrompting counts as permission. In module mode alerts must be allowed as well, so an
// unattended run is not held up by a dialog.
bool MayPromptForMissingFile(const int16* keepPrompting) {
    return gMergePrefs.promptMissingFiles && (!keepPrompting || *keepPrompting) &&
           (!gModuleMode || gShowAlertsInModuleMode);
}

// Offers the missing file to the user: true with the chosen file's path in `resolvedPath` when the user
// chose one.
bool PromptForMissingFile(const PMString& value, ConstStringPtr linkName, const AssetFetchInfo* fetchInfo,
                          int16* keepPrompting, int16* abort, std::string* resolvedPath) {
    // Stays in its default state unless a fetch was recorded, so the prompt shows a fetch code and
    // message only when there is one.
    PromptRecordReference fetch;
    if (fetchInfo && fetchInfo->code != kAssetNotFetched) {
        fetch.number = fetchInfo->code;
        fetch.label = fetchInfo->message;
    }
    PMString shown = value;
    // The value comes from the data, so it must be shown as it is and not looked up as a
    // translation key.
    shown.SetTranslatable(kFalse);
    switch (ShowMultiChoicePrompt(PMString(GetMessageKey(lvmsg::kMissingLinkedFilePrompt)), &shown, linkName,
                                  &fetch)) {
    // An empty path counts as no choice. The other answers return false too, but abort also tells
    // the caller to stop, and the no-prompt answer clears *keepPrompting, which makes
    // MayPromptForMissingFile refuse from then on.
    case kPromptChooseFile:
        *resolvedPath = PromptDialogFields.chosenFilePath.GetUTF8String();
        return !resolvedPath->empty();
    case kPromptAbort:
        if (abort)
            *abort = 1;
        return false;
    case kPromptNoPrompt:
        if (keepPrompting)
            *keepPrompting = 0;
        return false;
    default:
        return false;
    }
}

// Whether the text model gives no frame: a story no frame shows.
bool IsOrphan(IStoryList* stories, int32 index) {
    InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(index));
    // A story that cannot be queried is not counted as an orphan, so it is not deleted on
    // uncertain grounds.
    if (!story)
        return false;
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    return !frames;
}

ErrorCode DeleteOrphanInItsOwnSequence(IDocument* document, UID story) {
    // One sequence for each story, so a failed delete is aborted without undoing the stories
    // deleted before it.
    ICommandSequence* sequence =
        BeginCommandSequenceWithName(PMString("DeleteOrphanedStories", PMString::kNoTranslate), 1);
    if (!sequence)
        return kNotDone;
    const ErrorCode error = DeleteStory(UIDRef(GetDataBase(document), story));
    if (error != kSuccess) {
        CmdUtils::AbortCommandSequence(sequence);
        return error;
    }
    return CmdUtils::EndCommandSequence(sequence);
}
} // namespace

int32 ReplaceTextRange(ITextModel* model, int32* start, int32 length, const PMString& text, int32,
                       int16 suspendWorkspaceFlag) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    InterfacePtr<ITextModelCmds> commands(model, UseDefaultIID());
    if (!commands)
        return kNotDone;
    InterfacePtr<IDocument> document(QueryDocumentOf(model));
    bool suspended = false;
    if (suspendWorkspaceFlag && document) {
        InterfacePtr<IDocWorkspaceFlag> flag(
            static_cast<IDocWorkspaceFlag*>(QueryPreferences(IID_IDOCWORKSPACEFLAG, document.get())));
        // True only when the flag was on and was really turned off here, so the code after the
        // command does not turn on a flag that was off to begin with.
        suspended = flag && flag->GetFlag() && SetDocumentWorkspaceFlag(document.get(), 0) == kSuccess;
    }
    // The story's closing character has to stay. In a story of 10 characters, start 4 and length 6
    // replace only 5.
    if (ReachesStoryEnd(model, *start, length))
        --length;
    // The text is handed over in a shared pointer, so the command can keep it alive for as long as
    // it needs it.
    const ErrorCode result =
        Process(commands->ReplaceCmd(*start, length, std::make_shared<WideString>(text), nullptr, kTrue));
    if (suspended)
        SetDocumentWorkspaceFlag(document.get(), 1);
    return result;
}

// Checks the range once and hands the work to the path for the kind. *done starts at 0, so an
// early return leaves it there, and *importedKind starts as the requested kind; only the
// any-format path replaces it with the format found. valueEncoding and flag are passed to that
// path alone, which does not use them.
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
    // Providers are asked in index order until the index runs out. The first certain answer wins
    // at once; otherwise the first that merely can import is kept. With the answers cannot, can,
    // can, certain, index 3 is chosen; without the last one, index 1.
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
    // *importedKind has been set by now even if the import failed, so it must be read together
    // with the result.
    if (!scratch.GetDataBase())
        return kNotDone;
    return CopyScratchStory(scratch, model, *start, length, done, insertedLength);
}

int32 DeleteTextRange(ITextModel* model, int32* start, int32 length) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    // Saved before the first delete, which may post an error that the second attempt makes
    // obsolete.
    const ErrorCode errorBefore = ErrorUtils::PMGetGlobalErrorCode();
    const int32 before = model->TotalLength();
    ErrorCode result = DeleteRange(model, *start, length);
    const int32 after = model->TotalLength();
    // The story's length decides, not the error code: only a single character that is still there
    // is tried again.
    if (length != 1 || after < before)
        return result;
    // The host keeps some single characters from a delete of their own; a space before them makes the
    // delete one of two characters, which it takes.
    int32 position = *start;
    // Inserts through a local position, so *start still names the space, with the kept character
    // right after it.
    const ErrorCode inserted = InsertTextAt(model, &position, PMString(" ", PMString::kNoTranslate));
    if (inserted != kSuccess)
        return result != kSuccess ? result : inserted;
    // With the length unchanged at 20, this is 2: the space at *start and the character behind it.
    // If the first call made the story longer, those extra characters are added to the count.
    result = DeleteRange(model, *start, after - before + 2);
    if (result != kSuccess) {
        // Takes the helper space out again, so that a refused delete does not leave an added
        // character in the text.
        DeleteRange(model, *start, 1);
        return result;
    }
    // The refused first delete posted its error; the delete is done now, so the caller's sequence must
    // not be aborted for it.
    ErrorUtils::PMSetGlobalErrorCode(errorBefore);
    return result;
}

int32 ApplyTextAttribute(ITextModel* model, int32 start, int32 length, const IPMUnknown* attribute) {
    if (!model || !attribute)
        return kNotDone;
    if (!RangeInStory(model, start, length))
        return kTextRangeOutsideStoryError;
    // The command takes a list, so the single attribute is wrapped in one. A list that does not
    // accept it ends the call before the story is touched.
    AttributeBossList list;
    if (!list.ApplyAttribute(attribute))
        return kNotDone;
    return ApplyAttributeList(model, start, length, list, kCharAttrStrandBoss);
}

int32 ApplyLinkAttribute(ITextModel* model, int32* start, int32 length, const IPMUnknown* attribute) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    // A link attribute is kept off the story's closing character. The shortened range still passes
    // the check in ApplyTextAttribute, even with length 0.
    if (ReachesStoryEnd(model, *start, length))
        --length;
    return ApplyTextAttribute(model, *start, length, attribute);
}

int32 ClearLinkAttribute(ITextModel* model, int32* start, int32 length, const ClassID& attributeClass) {
    if (!model || !start)
        return kNotDone;
    if (!RangeInStory(model, *start, length))
        return kTextRangeOutsideStoryError;
    // The range is not shortened here as it is when a link is applied, so a link on the closing
    // character is cleared as well.
    InterfacePtr<ITextAttrUtils> utilities(UtilsBoss::QueryUtils<ITextAttrUtils>());
    return utilities ? Process(utilities->BuildClearTextAttrCmd(model, *start, length, attributeClass,
                                                                kCharAttrStrandBoss))
                     : kNotDone;
}

int32 ApplyCharacterStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name) {
    return ApplyStyleByName(model, start, length, name, IID_ICHARSTYLEGROUPMANAGER, kCharAttrStrandBoss);
}

int32 ApplyParagraphStyleByName(ITextModel* model, int32 start, int32 length, ConstStringPtr name) {
    return ApplyStyleByName(model, start, length, name, IID_IPARASTYLEGROUPMANAGER, kParaAttrStrandBoss);
}

// Finds the stretch between hard breaks, not a composed line. Take a paragraph at 10 to 21 with an
// LF at 15 and a CR at 21, and no multi-index runs. Position 18 gives start 16 and length 5,
// without the CR; position 12 gives start 10 and length 6, with the LF.
int32 FindLineAtPosition(ITextModel* model, int32 position, int32* lineStart, int32* lineLength,
                         int32* paragraphStart, int32* paragraphLength) {
    if (!model || !lineStart || !lineLength)
        return kNotDone;
    *lineStart = -1;
    *lineLength = 0;
    int32 first = 0;
    int32 span = 0;
    if (!model->FindParagraph(position, &first, &span))
        return kNotDone;
    const int32 end = first + span;
    InterfacePtr<IMultiIndexRunStrand> runs(static_cast<IMultiIndexRunStrand*>(
        model->QueryStrand(kMultiIndexRunStrandBoss, IID_IMULTIINDEXRUNSTRAND)));
    const RunSpan single{0, 1};
    // Without a strand the character counts as one. With a strand that says nothing here the span
    // starts at 0, and the step after the backward walk raises it to 1.
    const RunSpan here = SpanAt(runs.get(), position, runs ? RunSpan{0, 0} : single);
    int32 g = position - here.back;
    int32 count = here.span;
    // Walks back a whole run at a time, so a multi-index run is not split. From g = 8, a run at 5
    // to 7 gives back 2 and span 3, which moves g to 5 and adds 3 to count. It stops at the
    // paragraph's start or just after a break.
    while (g != first && !IsHardBreak(model->GetChar(g - 1))) {
        const RunSpan before = SpanAt(runs.get(), g - 1, single);
        g = g - 1 - before.back;
        count += before.span;
    }
    count = std::max(count, 1);
    // Walks forward until the last character counted is a break, or until only the paragraph's
    // last character is left outside.
    while (g + count + 1 < end && !IsHardBreak(model->GetChar(g + count - 1)))
        count += SpanAt(runs.get(), g + count, single).span;
    *lineStart = g;
    *lineLength = g + count == end ? count - 1 : count;
    if (paragraphStart)
        *paragraphStart = first;
    if (paragraphLength)
        *paragraphLength = span;
    return kSuccess;
}

int32 ReadTextFileThroughImportFilter(const IDFile& file, IDataBase* database, PMString* out) {
    if (!database || !out)
        return kNotDone;
    // An RTF file is read for its text, not its markup: the RTF filter takes it when it is sure.
    InterfacePtr<IImportProvider> provider;
    {
        // The probe stream is closed at the end of this block, before the file is opened again for
        // the import. The provider's formats are checked as well, because the index alone does not
        // prove that it handles RTF.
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
    // A missing provider or stream needs no test of its own: the import then returns the invalid
    // reference, StoryAt gives null and the call ends with kNotDone, leaving *out unchanged.
    const UIDRef scratch = ImportToScratchStory(provider.get(), stream.get(), database);
    InterfacePtr<ITextModel> imported = StoryAt(scratch);
    if (!imported)
        return kNotDone;
    WideString text;
    imported->CopyText(0, imported->TotalLength() - 1, &text);
    imported = InterfacePtr<ITextModel>();
    // Its result is not looked at, because the text has already been copied. As in
    // CopyScratchStory, the interface is released first.
    DeleteStory(scratch);
    *out = PMString(text, PMString::kNoTranslate);
    return kSuccess;
}

int32 ReadLinkedTextFile(const PMString& value, IDataBase* database, int16 valueIsUtf8, int16 resolveOnly,
                         const RecordDefinition* definition, ConstStringPtr linkName, int16* keepPrompting,
                         AssetFetchInfo* fetchInfo, int32* entryIndex, int16* abort, PMString* out) {
    char valueBytes[kAssetPathSize];
    char resolved[kAssetPathSize];
    resolved[0] = 0;
    uint8 found = 0;
    // A value that cannot be turned into a path skips the search, leaves found at 0 and so goes on
    // to the prompt like a file that was not found.
    if (FileLinkValueToPath(valueIsUtf8 == 1 ? value.GetUTF8String() : value.GetPlatformString(),
                            valueBytes)) {
        const PictureSearchEntry* search = definition ? &definition->fixed.pictureSearch : nullptr;
        // The definition's folder and its subfolder setting count only together: when its search
        // is off or has no path, subfolders is 0 too.
        const bool ownFolder = search && search->enable && search->searchPath[0];
        const uint8 subfolders = ownFolder ? search->subDirs : 0;
        ResolveAssetFile(database, valueBytes, valueIsUtf8 == 1 ? 1 : 0, ownFolder ? search->searchPath : "",
                         subfolders, 0, 1, 0, resolveOnly ? kHttpModeTestUrls : kHttpModeFetchUrls, resolved,
                         &found, nullptr, fetchInfo, entryIndex, 0);
    }
    std::string path = found ? std::string(resolved, strnlen(resolved, sizeof resolved)) : std::string();
    if (!found) {
        // When prompting is not allowed the user is not asked. A path chosen in the prompt
        // replaces the missing one and is then treated like a file that was found.
        if (!MayPromptForMissingFile(keepPrompting) ||
            !PromptForMissingFile(value, linkName, fetchInfo, keepPrompting, abort, &path))
            return kNotDone;
    }
    // In this mode URLs were only tested, not fetched, so success means that a file was found or
    // chosen; *out is left untouched.
    if (resolveOnly)
        return kSuccess;
    return ReadTextFileThroughImportFilter(IDFile(path), database, out);
}

// Returns 0 even when the document cannot be recomposed, so the result does not show whether
// anything was done. With reset, composition is reset from 0 before recomposing.
int32 RecomposeDocument(IDocument* document, int16 reset) {
    InterfacePtr<IRecomposeDocument> recompose(document, UseDefaultIID());
    if (!recompose)
        return 0;
    if (reset)
        recompose->ResetComposition(0);
    recompose->Recompose();
    return 0;
}

int32 RecomposeDocumentByRef(const UIDRef& document, int16 reset) {
    // A reference without a database gives a null document, which RecomposeDocument turns into
    // doing nothing.
    InterfacePtr<IDocument> face(
        document.GetDataBase()
            ? static_cast<IDocument*>(document.GetDataBase()->Instantiate(document.GetUID(), IID_IDOCUMENT))
            : nullptr);
    return RecomposeDocument(face.get(), reset);
}

int32 CountDocumentCharacters(int32* total) {
    if (!total)
        return 0;
    *total = 0;
    InterfacePtr<IStoryList> stories(GetFrontDocument(), UseDefaultIID());
    if (!stories)
        return 0;
    // Summed in 64 bits and cut to the largest int32 at the end, so a very large document cannot
    // wrap to a negative count. Each story's closing character is included, because TotalLength
    // counts it.
    int64 sum = 0;
    for (int32 index = 0; index < stories->GetUserAccessibleStoryCount(); ++index) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(index));
        if (story)
            sum += story->TotalLength();
    }
    *total = static_cast<int32>(std::min<int64>(sum, INT32_MAX));
    return 0;
}

void DeleteOrphanedStories(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!stories) {
        ShowErrorByKey("0x1B9E00kLVTRErrorDeletingOrphans");
        return;
    }
    int32 orphans = 0;
    // Counted in a pass of its own, because the question must name the number before anything is
    // deleted.
    for (int32 index = 0; index < stories->GetUserAccessibleStoryCount(); ++index)
        orphans += IsOrphan(stories.get(), index) ? 1 : 0;
    if (orphans == 0) {
        ShowErrorByKey("0x1B9E00kLVTRErrorNoOrphansFound");
        return;
    }
    Str255 question;
    GetMessageText(question, lvmsg::kDeleteHiddenStoriesQuestion);
    Str255 count;
    TLWNumToString(orphans, count);
    if (!AskYesNoPStringWithArgs(question, count, nullptr, nullptr, 1, CAlert::kWarningIcon))
        return;
    // Every delete is told: one that failed is reported even when later ones went through.
    ErrorCode failed = kSuccess;
    // Goes from the last story to the first: a delete moves the stories behind it down one index,
    // and those have already been visited. Going upwards would skip the one that moves into the
    // gap.
    for (int32 index = stories->GetUserAccessibleStoryCount() - 1; index >= 0; --index) {
        if (!IsOrphan(stories.get(), index))
            continue;
        const ErrorCode error =
            DeleteOrphanInItsOwnSequence(document, stories->GetNthUserAccessibleStoryUID(index));
        // The first error is kept and the loop goes on, so one story that cannot be deleted does
        // not protect the others.
        if (error != kSuccess && failed == kSuccess)
            failed = error;
    }
    if (failed != kSuccess) {
        ShowErrorByKey("0x1B9E00kLVTRErrorDeletingOrphans");
        return;
    }
    PMString report("0x1B9E00kLVTRDeletedOrphansReport", PMString::kTranslatable);
    // Translated before the number is put in, since the placeholder is part of the translated
    // message and not of its key. The number is the count taken before the question, and this
    // point is reached only if no delete failed.
    report.Translate();
    PMString number("", PMString::kNoTranslate);
    number.AppendNumber(orphans);
    ReplacePlaceholders(report, &number);
    CAlert::InformationAlert(report);
}
