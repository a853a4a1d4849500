/*
 * Keeps, for each entry of the asset list, the distinct links that used it, and turns entries and
 * uses into display text. StartAssetTracking makes the table, AddAssetUse fills it during the
 * pulls, and StopAssetTracking destroys it; without a table, uses are dropped without an error.
 * Names, paths and fetch records are not stored here but read from the asset list at display time,
 * so entries must keep their indexes while the table exists. GetAssetUseDisplay goes through the
 * uses with one cursor shared by all callers.
 */
#include "merge/preflight/AssetTracking.h"

#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "merge/LinkValueText.h"
#include "portability/TLWStringUtils.h"
#include "walkers/assets/LVTRAssetKinds.h"
#include "walkers/assets/LVTRAssetList.h"

#include <memory>
#include <new>
#include <vector>

namespace {
// Link name and value together identify a use within one asset; type and origin are those of the
// first use recorded.
struct AssetUse {
    PMString value;
    PMString linkName;
    int32 linkType = 0;
    int16 fromFrame = 0;
};

// One list per entry of the asset list, by its index.
using AssetUseTable = std::vector<std::vector<AssetUse>>;

// The pointer itself is the on/off switch: null means tracking is off, while an empty table means
// it is on with nothing recorded yet.
std::unique_ptr<AssetUseTable> gAssetUses;

// Where the last GetAssetUseDisplay stopped, so that walking forwards costs one step a call.
struct UseCursor {
    int32 lastShown = -1; // the number of the use last returned; -1 before the first
    int32 asset = 0;      // the pair after it
    int32 use = 0;
};
UseCursor gCursor;

void ResetCursor() {
    gCursor = UseCursor();
}

// `english` is used as it stands and marked as not to be translated; otherwise only `key` is used,
// and looked up at once.
PMString Text(const char* english, const char* key, int16 translated) {
    if (!translated)
        return PMString(english, PMString::kNoTranslate);
    PMString text(key);
    text.Translate();
    return text;
}

PMString FileTypeText(int32 kind, int16 translated) {
    switch (kind) {
    case kAssetGenericFile:
        return Text("Generic", "0x1B9B00kLVTRFileTypeGenericStringKey", translated);
    case kAssetGroupPicture:
        return Text("GroupPicture", "0x1B9B00kLVTRFileTypeGroupPictureStringKey", translated);
    case kAssetMasterSpread:
        return Text("GroupPicture Master", "0x1B9B00kLVTRFileTypeGroupPictureMasterStringKey", translated);
    default:
        // Any kind other than the three above gets this text.
        return Text("Bar Code Pro", "0x1B9B00kLVTRFileTypeBarCodeProStringKey", translated);
    }
}

PMString LinkTypeText(const AssetUse& use, int16 translated) {
    switch (use.linkType) {
    case 2: {
        PMString text = Text("Article", "0x1B9B00kLVTRLinkTypeArticleStringKeyy", translated);
        // Only articles tell the frame pull from the story pull; for the other link types
        // fromFrame has no effect on the text.
        if (use.fromFrame)
            text.Append(Text(" (Frame)", "0x1B9B00kLVTRLinkTypeBoxStringKey", translated));
        return text;
    }
    case 3:
        return Text("GroupPicture", "0x1B9B00kLVTRLinkTypeGroupPictureStringKeyy", translated);
    case 4:
        return Text("TR Image", "0x1B9B00kLVTRLinkTypeTRImageStringKey", translated);
    default:
        return Text("Picture", "0x1B9B00kLVTRLinkTypePictureStringKey", translated);
    }
}

void Empty(PMString* text) {
    if (text)
        text->Clear();
}
} // namespace

OSErr StartAssetTracking(int16* cancel, OSErr status) {
    if (status != noErr)
        return status;
    ResetCursor();
    // The nothrow form turns a lack of memory into a null pointer. The reset then destroys any
    // earlier table too, so tracking is off after a 347.
    gAssetUses.reset(new (std::nothrow) AssetUseTable());
    if (!gAssetUses) {
        if (cancel)
            *cancel = 1;
        return kAssetTrackingNoMemory;
    }
    return noErr;
}

int16 IsAssetTrackingOn() {
    return gAssetUses ? 1 : 0;
}

OSErr StopAssetTracking(OSErr status) {
    gAssetUses.reset();
    // The cursor goes with the table, as its indexes would mean nothing in the next one.
    ResetCursor();
    return status;
}

int16 AddAssetUse(const ExtractionRecord* extractionRecord, int16 fromFrame, const uint8* value, int32 length,
                  int16 textEncoding, int32 assetIndex, uint8* tracked, int16 status) {
    // This return and the next leave *tracked untouched, so a caller that reads it must set it
    // beforehand.
    if (status != noErr)
        return status;
    if (!extractionRecord || !value)
        return noErr;
    if (tracked)
        *tracked = 0;
    if (!gAssetUses)
        return noErr;
    if (tracked)
        *tracked = 1;
    if (assetIndex < 0)
        return noErr;
    // The asset must be in the asset list before its use is recorded. This check also keeps a
    // stray index from growing the table below.
    if (GetAssetEntry(static_cast<uint32>(assetIndex), nullptr, nullptr, nullptr, nullptr, nullptr) == 0)
        return kAssetUseBadIndex;
    // An entry the pulls resolved without recording a use (a module's resolve, a no-data file name)
    // leaves a gap: the lists in between stay empty, so that later entries keep their own lists.
    AssetUseTable& table = *gAssetUses;
    // With 2 lists and index 5 the table grows to 6, and lists 2 to 4 stay empty.
    if (static_cast<size_t>(assetIndex) >= table.size())
        table.resize(static_cast<size_t>(assetIndex) + 1);

    AssetUse use;
    use.value =
        ValueBytesToText(reinterpret_cast<const char*>(value), length < 0 ? 0 : length, textEncoding == 1);
    TLWPlatformPStringToPMString(use.linkName, extractionRecord->name, 0);
    use.linkType = extractionRecord->type;
    use.fromFrame = fromFrame;
    std::vector<AssetUse>& uses = table[static_cast<size_t>(assetIndex)];
    // A link seen first in a frame and later in a story with the same value keeps its one entry,
    // with fromFrame 1.
    for (const AssetUse& known : uses)
        if (known.linkName == use.linkName && known.value == use.value)
            return noErr;
    uses.push_back(std::move(use));
    return noErr;
}

PMString AssetStatusText(const PMString& path, const AssetFetchInfo& linkInfo, int16 translated) {
    // The outcome of a test placement counts only while there is a path, and it then goes before
    // the fetch code. Without a path, a URL that answered still reads "OK", although no file was
    // fetched.
    if (!path.empty() && linkInfo.verified != kAssetNotVerified) {
        if (linkInfo.verified == kAssetVerifiedPlaced)
            return Text("Verified", "0x1B9B00kLVTRPreFlightAssetStatusVerifiedStringKey", translated);
        return Text("Damaged", "0x1B9B00kLVTRPreFlightAssetStatusDamagedStringKey", translated);
    }
    if (!path.empty() || linkInfo.code == kAssetFetchedOK)
        return Text("OK", "0x1B9B00kLVTRPreFlightAssetStatusOKStringKey", translated);
    return Text("Missing", "0x1B9B00kLVTRPreFltAssetStatusMissingStringKey", translated);
}

int16 GetAssetEntryDisplay(int32 n, PMString* name, PMString* fileType, PMString* path,
                           AssetFetchInfo* linkInfo) {
    Empty(name);
    Empty(fileType);
    Empty(path);
    PMString entryName, entryPath;
    int32 kind = 0;
    AssetFetchInfo info;
    // The sign is tested before the cast, which would turn -1 into 4294967295. On this return
    // *linkInfo keeps its old content, unlike the texts.
    if (n < 0 || GetAssetEntry(static_cast<uint32>(n), &entryName, &entryPath, nullptr, &kind, &info) == 0)
        return 0;
    if (name)
        *name = entryName;
    if (fileType)
        *fileType = FileTypeText(kind, 1);
    if (path)
        *path = entryPath;
    if (linkInfo)
        *linkInfo = info;
    return 1;
}

int16 GetAssetUseDisplay(int32 n, int16 translated, PMString* fileName, PMString* fileType,
                         PMString* linkName, PMString* linkType, PMString* status, PMString* path,
                         int32* linkCode, PMString* linkMessage, int32* assetIndex) {
    for (PMString* text : {fileName, fileType, linkName, linkType, status, path, linkMessage})
        Empty(text);
    if (linkCode)
        *linkCode = -1;
    if (assetIndex)
        *assetIndex = -1;
    if (!gAssetUses || n < 0)
        return 0;
    // The cursor only moves forward, so asking for the same or an earlier use starts again from
    // the first asset. Reading 0, 1, 2 and so on goes through the table once; reading backwards
    // starts over at each call.
    if (n <= gCursor.lastShown)
        ResetCursor();

    const AssetUseTable& table = *gAssetUses;
    PMString name, entryPath;
    int32 kind = 0;
    AssetFetchInfo info;
    // The use index is zeroed only on the step to the next asset, so a resumed call goes on in the
    // middle of the list where the last one stopped.
    for (; static_cast<size_t>(gCursor.asset) < table.size(); ++gCursor.asset, gCursor.use = 0) {
        const std::vector<AssetUse>& uses = table[static_cast<size_t>(gCursor.asset)];
        if (static_cast<size_t>(gCursor.use) >= uses.size())
            continue;
        if (GetAssetEntry(static_cast<uint32>(gCursor.asset), &name, &entryPath, nullptr, &kind, &info) == 0)
            break;
        for (; static_cast<size_t>(gCursor.use) < uses.size(); ++gCursor.use) {
            const AssetUse& use = uses[static_cast<size_t>(gCursor.use)];
            // Uses whose value differs from the asset's name are passed over without being
            // counted, so n numbers only the matching ones.
            if (use.value != name)
                continue;
            gCursor.lastShown += 1;
            // When n lies further ahead, the uses before it are counted and passed over in the
            // same call.
            if (gCursor.lastShown != n)
                continue;
            // The return skips the loop's own increment, so the cursor is moved past this use by
            // hand; otherwise the next call would count it twice. With uses A, B, C of one asset
            // where B's value is not the name, call 0 returns A and leaves the index at 1, and
            // call 1 passes B, returns C and leaves it at 3.
            gCursor.use += 1;
            if (fileName)
                *fileName = name;
            if (fileType)
                *fileType = FileTypeText(kind, translated);
            if (linkName)
                *linkName = use.linkName;
            if (linkType)
                *linkType = LinkTypeText(use, translated);
            if (status)
                *status = AssetStatusText(entryPath, info, translated);
            if (path)
                *path = entryPath;
            if (linkCode)
                *linkCode = info.code;
            if (linkMessage)
                *linkMessage = info.message;
            if (assetIndex)
                *assetIndex = gCursor.asset;
            return 1;
        }
    }
    // After running off the table the cursor stays at its end, so a still higher n answers 0 at
    // once, while a number already shown starts over.
    return 0;
}
