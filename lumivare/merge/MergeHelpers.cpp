/*
 * Serves the merge driver with name lookups, work folders, output file names and document walks,
 * taking its options from the global preferences and merge state. Merge types and popup texts are
 * matched through one key table, in both directions. The work folder calls go through
 * GetWorkFolder, whose name check limits what can be created or emptied. The walking passes share
 * WalkPassPages, so the pass page range in the merge state must be set before they run; the
 * resource check leaves its fonts and counts in the global lists of MergeLists.
 */
#include "merge/MergeHelpers.h"
#include "IDocument.h"
#include "IDocumentItemList.h"
#include "IUsedFontList.h"
#include "UtilsBoss.h"
#include "links/IFrameCallback.h"
#include "links/IStoryCallback.h"
#include "merge/DocumentPasses.h"
#include "merge/MergeLists.h"
#include "walkers/callbacks/counting/LVTRCollectLinkKeysCallbacks.h"
#include "walkers/callbacks/reports/LVTRResourceCheckCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/layout/LVTRProofFrameCallbacks.h"

#include "FileUtils.h"
#include "IAnchoredObjectData.h"
#include "IOwnedItemStrand.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPlatformServices.h"
#include "walkers/callbacks/counting/LVTRCheckForLinksCallbacks.h"
#include "walkers/document/LVTRTextFrameThreads.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr char kProductFolderName[] = "Lumivare";

struct MergeTypeKey {
    MergeType type;
    const char* key;
};
// In the order MergeTypeFromResultsText compares them.
constexpr MergeTypeKey kResultsPopupKeys[] = {
    {kMergeBuildDocument, "0x1B9D00kLVTRTessaroMergeResultsFileBuildDocKey"},
    {kMergeCurrentDocument, "0x1B9D00kLVTRTessaroMergeResultsMergeCurrentDocumentKey"},
    {kMergePreview, "0x1B9D00kLVTRTessaroMergeResultsPreviewPopupItemKey"},
    {kMergeProofLinks, "0x1B9D00kLVTRTessaroMergeResultsProofLinksKey"},
    {kMergeLinkReport, "0x1B9D00kLVTRTessaroMergeResultsLinkReportKey"},
    {kMergeShortestLineTest, "0x1B9D00kLVTRTessaroMergeResultsShortestLineTestKey"},
    {kMergeLongestLineTest, "0x1B9D00kLVTRTessaroMergeResultsLongestLineTestKey"},
    {kMergePreflight, "0x1B9D00kLVTRTessaroMergeResultsPreflightReportKey"},
    {kMergeOversetReport, "0x1B9D00kLVTRTessaroMergeResultsOversetTextReportKey"},
};
// Kept out of the table above, so that MergeTypeFromResultsText cannot answer the print preview
// and MergeResultsPopupText gives it an empty text.
constexpr char kPrintPreviewSequenceKey[] = "0x1B9D00kLVTRTessaroMergeResultsTestPopupItem8Key";

const char* ResultsPopupKey(MergeType type) {
    for (const MergeTypeKey& entry : kResultsPopupKeys)
        if (entry.type == type)
            return entry.key;
    return nullptr;
}

void SetKeyOrEmpty(PMString& text, const char* key) {
    text = key ? PMString(key) : PMString("", PMString::kNoTranslate);
}

// The comparison is exact, letter case included; a null name is refused before strcmp could read
// it.
bool IsWorkFolderName(const char* name) {
    if (!name)
        return false;
    for (const char* known : {kTempFilesFolderName, kIndexFilesFolderName, kDocumentFontsFolderName})
        if (std::strcmp(name, known) == 0)
            return true;
    return false;
}

// The first byte is the length, so zero bytes inside the text are kept; a null pointer reads as an
// empty string.
std::string PascalText(ConstStringPtr text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The naming text of the preferences: a Pascal string in a field of four bytes, in platform text.
std::string NamingTextUTF8() {
    const uint8* field = gMergePrefs.namingText;
    // One of the four bytes is the length, so at most three bytes of text are read: a length byte
    // of 9 counts as 3. Without the limit a bad length would read past the field.
    const size_t length = std::min<size_t>(field[0], sizeof(gMergePrefs.namingText) - 1);
    return PMString(std::string(reinterpret_cast<const char*>(field + 1), length).c_str(),
                    PMString::kNoTranslate)
        .GetUTF8String();
}

// The extension of the output file kind, or false when the kind is not in the table.
bool OutputFileExtension(int32 fileType, std::string* extension) {
    for (const OutputFileKind& kind : gMergePrefs.outputFileKinds) {
        const int32 type = kind.kind;
        // A kind of 0 ends the table early, so entries after it are not looked at.
        if (type == 0)
            break;
        if (type == fileType) {
            // Limited to the field's size less its length byte, as for the naming text.
            const size_t length = std::min<size_t>(kind.extension[0], sizeof(kind.extension) - 1);
            extension->assign(reinterpret_cast<const char*>(kind.extension + 1), length);
            return true;
        }
    }
    return false;
}

} // namespace

// Looks at the first byte that would be dropped and steps back while it is a continuation byte
// (binary 10xxxxxx). For the three bytes 61 C3 A9 and a limit of 2, byte 2 is A9, so the cut moves
// to 1; byte 1 is C3, which starts a character, and the result is 1.
size_t UTF8CutLength(const std::string& text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<uint8>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

void MergeResultsPopupText(MergeType type, PMString& text) {
    SetKeyOrEmpty(text, ResultsPopupKey(type));
}

void MergeTypeName(MergeType type, PMString& name) {
    switch (type) {
    case kMergeBuildDocument:
    case kMergeCurrentDocument:
    case kMergePreview:
    case kMergeProofLinks:
    case kMergeShortestLineTest:
    case kMergeLongestLineTest:
        SetKeyOrEmpty(name, ResultsPopupKey(type));
        return;
    case kMergePrintPreview:
        SetKeyOrEmpty(name, kPrintPreviewSequenceKey);
        return;
    // The link report, the preflight and the overset report have popup keys but still land here,
    // so their command sequence gets an empty name.
    default:
        SetKeyOrEmpty(name, nullptr);
    }
}

MergeType MergeTypeFromResultsText(const PMString& text) {
    for (const MergeTypeKey& entry : kResultsPopupKeys) {
        PMString key(entry.key);
        // The untranslated key is compared first because Translate changes `key` in place.
        if (text.IsEqual(key))
            return entry.type;
        key.Translate();
        if (text.IsEqual(key))
            return entry.type;
    }
    return kMergePrintStream;
}

int32 PdfCropHostValue() {
    const int32 option = gMergePrefs.pdfCropTo;
    if (option == 2)
        return 7;
    if (option >= 3 && option <= 7)
        return option - 1;
    return 0;
}

int16 GetWorkFolder(IDFile& folder, const char* name) {
    folder = IDFile();
    // Checked before any path is built: EmptyWorkFolder deletes inside the folder given here, so
    // an unknown or null name must not yield one.
    if (!IsWorkFolderName(name))
        return 1;
    IDFile candidate;
    GetPrefsRootFolder(candidate);
    if (candidate.empty())
        return 1;
    candidate.Append(kProductFolderName);
    candidate.Append(name);
    if (!FileUtils::CreateFolderIfNeeded(candidate, kTrue))
        return 1;
    // Handed over only once the folder exists; on the earlier returns the caller's `folder` stays
    // empty.
    folder = candidate;
    return 0;
}

int16 GetWorkFolderPath(const char* name, char** path) {
    if (!path)
        return 1;
    *path = nullptr;
    IDFile folder;
    if (GetWorkFolder(folder, name) != 0)
        return 1;
    const std::string& text = folder.GetPath();
    // One byte more than the path, for the closing zero that the copy below takes along.
    char* copy = TLWAllocPtr(static_cast<uint32>(text.size() + 1));
    if (!copy)
        return -1;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    *path = copy;
    return 0;
}

int16 EmptyWorkFolder(const char* name) {
    IDFile folder;
    // GetWorkFolder creates a missing folder, so emptying one that does not exist yet makes it and
    // returns 0.
    if (GetWorkFolder(folder, name) != 0)
        return 1;
    DeleteFolderOrContents(folder, 0, 1);
    return 0;
}

// The naming text ends up between the parts and the base name in both positions. With naming text
// "_", parts "A" and "7" and base name "Doc", position 1 gives "A-7_Doc" and position 2 gives
// "Doc_A-7". Any other position leaves out both the parts and the naming text, and only the
// extension is added.
int16 BuildOutputFileName(int32 fileType, ConstStringPtr part1, ConstStringPtr part2, StringPtr baseName) {
    if (!baseName)
        return 1;
    const int16 position = gMergePrefs.namingTextPosition;
    const std::string affix = NamingTextUTF8();
    const std::string first = PascalText(part1);
    const std::string second = PascalText(part2);
    std::string added;
    if (position == 2)
        added += affix;
    added += first;
    if (!second.empty()) {
        // The hyphen stands only between two parts that both have text, so a single part gets
        // none.
        if (!first.empty())
            added += "-";
        added += second;
    }
    if (position == 1)
        added += affix;

    // The name is built in a copy; `baseName` is not written until the end, after everything has
    // been read from it.
    std::string name = PascalText(baseName);
    if (position == 1)
        name.insert(0, added);
    else if (position == 2)
        name += added;

    int16 result = 0;
    // Type 0 asks for no extension. An unknown type sets the result to 1 but does not stop the
    // work, so the caller still gets a usable name.
    if (fileType != 0) {
        std::string extension;
        if (OutputFileExtension(fileType, &extension))
            name += extension;
        else
            result = 1;
    }
    // Cut last, when everything has been added, because the length byte cannot hold more than 255
    // and the buffer has 256 bytes.
    const size_t length = UTF8CutLength(name, 255);
    baseName[0] = static_cast<uint8>(length);
    std::memcpy(baseName + 1, name.data(), length);
    return result;
}

// The answer is in *hasLinks, not in the return value: a frame without a story, a story without
// owned items and a null `hasLinks` all return 0 as well.
int32 FrameStoryItemsHaveLinks(const UIDRef& frame, int8* hasLinks) {
    if (hasLinks)
        *hasLinks = 0;
    UIDRef story;
    GetTextFrameStoryRef(&story, frame, 0, nullptr);
    InterfacePtr<ITextModel> model(story, UseDefaultIID());
    if (!model || !hasLinks)
        return 0;
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!owned)
        return 0;
    std::vector<OwnedItemData> items;
    owned->CollectOwnedItems(0, model->TotalLength(), &items);
    IDataBase* database = story.GetDataBase();
    for (const OwnedItemData& entry : items) {
        // Owned items without this interface are not anchored objects and are passed over.
        InterfacePtr<IAnchoredObjectData> anchored(database, entry.uid, UseDefaultIID());
        if (!anchored)
            continue;
        int8 found = 0;
        // A failed test counts as no links, and the first item with links ends the search.
        if (PageItemHasLinks(UIDRef(database, anchored->GetAnchoredItemUID()), &found) == 0 && found) {
            *hasLinks = 1;
            return 0;
        }
    }
    return 0;
}

namespace {
constexpr char kCheckingResourcesTitleKey[] = "0x1B9B00kLVTRCheckingDocumentResourcesMessageStringKey";
constexpr char kProcessingFramesTitleKey[] = "0x1B9B00kLVTRProcessingDocumentFramesMessageStringKey";

// A walk of the pass page range with the merge's layer and pasteboard options.
int32 WalkPassPages(IDocument* document, IFrameCallback* frames, IStoryCallback* stories, int32 mode,
                    int32* frameCount, int16* status) {
    return WalkDocumentPageItems(document, frames, stories, gMergeState.passFirstPage,
                                 gMergeState.passLastPage, mode, gMergePrefs.skipLayers,
                                 gMergePrefs.skipPasteboard, frameCount, nullptr, status, 0);
}

// The used fonts, then the fonts known by name only, as link issues.
void ListDocumentFonts(IDocument* document) {
    InterfacePtr<IUsedFontList> fonts(document, UseDefaultIID());
    if (!fonts)
        return;
    // Comes before the counts are read, since both loops index the rebuilt list.
    fonts->Rebuild();
    // A used font is noted with 0, a font known by name only (missing) with 1.
    const auto add = [](PMString name, int32 missing) {
        // A font name is data, so it must not be looked up as a string key.
        name.SetTranslatable(kFalse);
        // Appends without emptying the list, so repeated checks add the fonts again unless the
        // caller runs ClearLinkIssueList in between.
        gLinkIssueList.push_back(MergeIssue{std::move(name), PMString(), missing, 1});
    };
    for (int32 i = 0; i < fonts->GetUsedFontCount(); ++i)
        add(fonts->GetNthUsedFontName(i), 0);
    for (int32 i = 0; i < fonts->GetNameOnlyFontCount(); ++i)
        add(fonts->GetNthNameOnlyFontName(i), 1);
}

// The items the host lists for the database, and of those the frames that carry links.
void CountDocumentItems(IDataBase* database) {
    // Zeroed before the list is asked for, so that a missing list leaves zeros and not the counts
    // of an earlier check.
    gResourceCheckCounters.itemsListed = 0;
    gResourceCheckCounters.itemsWithLinks = 0;
    InterfacePtr<IDocumentItemList> list(UtilsBoss::QueryUtils<IDocumentItemList>());
    if (!list)
        return;
    // Takes the items of the whole database, not just those of the pass page range, so the counts
    // can exceed what the walk visited.
    const UIDList items = list->GetItemList(database);
    gResourceCheckCounters.itemsListed = items.Length();
    for (int32 i = 0; i < items.Length(); ++i) {
        int8 has = 0;
        if (PageItemHasLinks(items.GetRef(i), &has) == 0 && has)
            ++gResourceCheckCounters.itemsWithLinks;
    }
}
} // namespace

int32 CheckDocumentResources(const UIDRef& document, uint8 countFirst, uint8 textFlag, int32 status,
                             int16* walkStatus) {
    if (status != 0)
        return status;
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    if (!doc)
        return 0;
    const PMString title(kCheckingResourcesTitleKey);
    // The extra counting walk is made only when the total is needed for progress; otherwise
    // `total` stays 0.
    const int16 progress = gMergePrefs.showProgress && countFirst ? 1 : 0;
    int32 total = 0;
    // Walks without processors, only to count frames, over the same range and mode as the real
    // walk below so that the total fits it. A failure here ends the check before anything is
    // recorded.
    if (progress && WalkPassPages(doc.get(), nullptr, nullptr, kWalkAllPages, &total, nullptr) != 0)
        return 0;
    // Both processors are owned here and are released on each return path.
    const std::unique_ptr<IFrameCallback> frames(NewCheckResourcesFrameCallback(progress, total, title));
    const std::unique_ptr<IStoryCallback> stories(NewCheckResourcesTextCallback(title, textFlag));
    if (WalkPassPages(doc.get(), frames.get(), stories.get(), kWalkAllPages, nullptr, walkStatus) != 0)
        return 0;
    // Reached only after a complete walk; when it fails, neither the font entries nor the item
    // counters are touched.
    ListDocumentFonts(doc.get());
    CountDocumentItems(document.GetDataBase());
    return 0;
}

int32 RunDeleteGroupPicturePass(IDocument* document, PMString* out) {
    // Cleared before the document is tested, so a null document also leaves `out` empty.
    if (out)
        out->Clear();
    if (!document)
        return 1;
    LVTRDeleteGroupPictureCallback frames(0, 0, PMString(kProcessingFramesTitleKey), kFrameKindOtherItems);
    // A processor that failed to construct must not be given frames, so its status is returned
    // before the walk starts.
    if (frames.GetStatus() != 0)
        return frames.GetStatus();
    int16 status = 0;
    const int32 walked = WalkPassPages(document, &frames, nullptr, GetPassWalkMode(), nullptr, &status);
    // The walker's return value takes precedence; the status it stored is used only when that
    // value is 0.
    return walked != 0 ? walked : status;
}
