// File links of the frame pull: value to file, placing by link type, and the outcomes of a file that is
// missing or does not place (prompts, the substitute file, the markers, deletion).
#include "merge/pull/LVTRPullFileLinks.h"
#include "links/tags/LVTRTextImport.h"
#include "walkers/document/LVTRFileLinkPaths.h"

#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "IPageItemTypeUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "foundation/commands/LVTRImageClipping.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextHelpers.h"
#include "foundation/text/LVTRTextQueries.h"
#include "links/keywords/FieldValues.h"
#include "links/tags/LVTRTypedTags.h"
#include "merge/PlaceholderDeletion.h"
#include "merge/assets/AssetTables.h"
#include "merge/assets/PreflightClones.h"
#include "merge/preflight/AssetTracking.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "merge/pull/LVTRPullTextValues.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRLinkTests.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRPdfImportOptions.h"
#include "walkers/layout/LVTRGroupPicture.h"
#include "walkers/layout/LVTRPageItemActions.h"
#include "walkers/layout/LVTRPlaceFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// The markers end in a space because FileLinkProblemMarker appends the path straight after them.
constexpr const char* kMissingFileMarker = "<MISSING!> ";
constexpr const char* kDamagedFileMarker = "<DAMAGED!> ";
constexpr const char* kSubstituteNameMissing = "???";
constexpr int32 kGroupPictureImportFailedError = -1006;

// The copy is marked as not translatable, so a path or file name is shown as it is instead of
// being looked up as a string key.
PMString DataText(const PMString& text) {
    PMString copy = text;
    copy.SetTranslatable(kFalse);
    return copy;
}
PMString UTF8Text(const std::string& bytes) {
    return PMString::FromUTF8(bytes, PMString::kNoTranslate);
}

bool IsTextFrame(const UIDRef& frame) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsTextFrame(frame);
}
bool IsFrameShowingText(const UIDRef& frame) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsFrameShowingText(frame);
}
// PlaceFrameLinkFile uses this to see whether placing left content in the frame; a frame without a
// hierarchy counts as empty.
int32 ChildCount(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    return node ? node->GetChildCount() : 0;
}

// The merges whose pages take what is placed (the barcode graphic is embedded in them).
bool PlacesIntoPages(int32 pullMode) {
    if (pullMode == kPullModeProcessDocument)
        return true;
    if (pullMode != kPullModeMergePages)
        return false;
    // Merging pages is not enough by itself: the print stream type, for one, gives false, so no
    // barcode graphic is embedded for it.
    const MergeType type = GetMergeType();
    return type == kMergeBuildDocument || type == kMergeCurrentDocument || type == kMergePreview ||
           type == kMergePrintPreview;
}

// A driving module that keeps alerts to its log does not want questions either.
bool ModuleForbidsPrompts() {
    return gModuleMode && !gShowAlertsInModuleMode;
}

bool EndsWithPdf(const PMString& name) {
    PMString lower = name;
    lower.ToLower();
    // A missing match gives -1, and so does CharCount() - 4 for a three-letter name, hence the
    // test at >= 0. "a.pdf.bak" has at = 1 against 5 and fails.
    const int32 at = lower.LastIndexOfString(PMString(".pdf", PMString::kNoTranslate));
    return at >= 0 && at == lower.CharCount() - 4;
}

// The file's name: the part after the last "/" or "\".
PMString FileNameOf(const PMString& path) {
    // With neither slash present both searches give -1, and the substring from 0 is the whole
    // name.
    const int32 slash = std::max(path.LastIndexOfCharacter('/'), path.LastIndexOfCharacter('\\'));
    return DataText(path.Substring(slash + 1));
}

// The outcome of one lookup, which starts as not found. An index of -1 means no entry in the asset
// list, and callers read path only when found is set.
struct ResolvedFile {
    char path[kAssetPathSize] = {0};
    uint8 found = 0;
    int32 kind = kAssetGenericFile;
    int32 index = -1;
};

// Resolves link value bytes through the asset resolver with the definition's picture folder. A value
// that does not fit the resolver's buffer is missing, and listed as such under its whole name.
void ResolveLinkValue(IDataBase* database, const RecordDefinition* definition, const char* bytes,
                      size_t length, int16 valueEncoding, uint8 isBarcode, uint8 trackAssets,
                      AssetFetchInfo* fetchInfo, ResolvedFile* out) {
    const std::string raw(bytes, length);
    char value[kAssetPathSize];
    // On this path out keeps found at 0. FindAsset runs first and fills the index of an existing
    // entry, so a value met again is not listed twice.
    if (!FileLinkValueToPath(raw, value)) {
        // A value with a NUL would be listed under a shorter name that another link may really use.
        if (raw.find('\0') == std::string::npos && gOperatingMode != 1 &&
            !FindAsset(raw.c_str(), nullptr, valueEncoding, nullptr, nullptr, &out->index))
            AddAsset(raw.c_str(), "", valueEncoding, kAssetGenericFile, nullptr, &out->index);
        return;
    }
    const PictureSearchEntry* search = definition ? &definition->fixed.pictureSearch : nullptr;
    char folder[kAssetPathSize] = {0};
    if (search && search->enable)
        std::memcpy(folder, search->searchPath, strnlen(search->searchPath, kAssetPathSize - 1));
    ResolveAssetFile(database, value, valueEncoding, folder, search ? search->subDirs : 0,
                     gMergePrefs.allowMasterSpreadGroupPictures, 1, isBarcode,
                     trackAssets ? kHttpModeTestUrls : kHttpModeFetchUrls, out->path, &out->found, &out->kind,
                     fetchInfo, &out->index, 0);
}

// The story of a text frame, but its final character, given the imported text of the filter kind.
bool InsertArticleText(const UIDRef& frame, const PMString& text, int16 valueEncoding, int32 kind) {
    InterfacePtr<ITextModel> story = QueryTextFrameStory(frame);
    if (!story)
        return false;
    int32 start = 0;
    int16 done = 0;
    int32 inserted = 0;
    // The length stops one short of the story because its last character is the closing paragraph
    // return, which has to remain.
    const int32 error = InsertTextWithAttributes(story.get(), &start, story->TotalLength() - 1, text,
                                                 valueEncoding, 0, &done, &inserted, kind, nullptr);
    // Both signs are needed: no error code, and the flag that the insertion was done.
    // PlaceArticleText reports a false result as a damaged file.
    return error == 0 && done;
}
} // namespace

// Builds the text left in a frame whose file could not be shown. A missing PDF page gets a
// translated sentence with the page number and path filled in, in that order; other results get a
// fixed marker in front of the path.
PMString FileLinkProblemMarker(int16 placeResult, const PMString& path, int32 pdfPage) {
    if (placeResult == kPlacePdfPageMissing) {
        PMString message("0x1B9B00kLVTRPDFPageImportErrorKey");
        message.Translate();
        PMString page(std::to_string(pdfPage).c_str(), PMString::kNoTranslate);
        const PMString shownPath = DataText(path);
        ReplacePlaceholders(message, &page, &shownPath);
        return message;
    }
    // Results other than a damaged file read as missing.
    PMString marker(placeResult == kPlaceFileDamaged ? kDamagedFileMarker : kMissingFileMarker,
                    PMString::kNoTranslate);
    marker.Append(path);
    return marker;
}

void LVTRPullFrameCallback::RecordFrameAssetUse(int32 index, int32 page, int32 cropTo, int16 transparent) {
    // The leading :: reaches the free function, which the member of the same name hides. Outside
    // asset tracking nothing is recorded.
    if (trackAssets)
        ::RecordFrameAssetUse(static_cast<int32>(frame.GetUID().Get()), index, page, cropTo, transparent);
}

// Turns the link value into a file and leaves the outcome in fileFound, assetKind, assetIndex and
// newText. FillFileFrame relies on those fields, on the PDF options and on valueStatus as set
// here, so this step comes first.
OSErr LVTRPullFrameCallback::ResolveFrameLinkFile(OSErr status) {
    if (status != 0)
        return status;
    if (pullMode == kPullModeLineTest)
        return 0;
    // The same conditions under which a file is really placed, so the barcode step is told to
    // produce one for placing only when a page will take it.
    const bool placing = updateValues && hasValue && !trackAssets && !locked && PlacesIntoPages(pullMode);
    uint8 made = 0;
    // value and valueLength are handed over by address and may come back changed, so the link text
    // is built only after this call.
    status = MakeBarcodeAssetFile(frame, GetMergeType() != kMergePreflight, placing ? 1 : 0, &value,
                                  &valueLength, &made, 0, nullptr, status);
    if (status != 0)
        return status;
    barcodeFile = made;

    // Every byte counts, a NUL included: a value cut at its first NUL would name another file.
    newText = ValueBytesToText(value, valueLength, valueEncoding == 1);
    picturePosition = extractionRecord ? extractionRecord->picturePosition : 0;
    horizontalAlign = extractionRecord ? extractionRecord->hAlign : 0;
    verticalAlign = extractionRecord ? extractionRecord->vAlign : 0;

    // Page 1 is the starting value in case the frame stores no import options.
    int32 storedPage = 1;
    uint16 transparent = 0;
    GetPDFImportOptions(frame, &storedPage, &pdfCropTo, &transparent, nullptr);
    pdfTransparent = static_cast<int16>(transparent);
    // A page the frame's rules asked for wins over the stored one.
    if (pdfPage == -1)
        pdfPage = storedPage;

    if (valueStatus != kPullValueFound) {
        // With nodata 3 the substitute text for an empty value is itself a file name. Raising the
        // status to found sends it through the same lookup and placing as a normal value; other
        // unfound values leave here and are handled by ApplyEmptyValueOption.
        const bool noDataNamesFile = !newText.empty() && valueStatus == kPullEmptyValue && extractionRecord &&
                                     extractionRecord->nodata == 3;
        if (!noDataNamesFile) {
            RecordFrameAssetUse(-1, 0, 0, 1);
            return 0;
        }
        valueStatus = kPullValueFound;
    }

    // The text goes back to bytes in the value's own encoding, because the resolver takes bytes
    // and the encoding number together.
    std::string bytes;
    if (valueEncoding == 1)
        bytes = newText.GetUTF8String();
    else
        bytes = newText.GetPlatformString();
    ResolvedFile resolved;
    ResolveLinkValue(frame.GetDataBase(), definition, bytes.data(), bytes.size(), valueEncoding, barcodeFile,
                     trackAssets, &fetchInfo, &resolved);
    fileFound = resolved.found;
    assetKind = resolved.kind;
    assetIndex = resolved.index;
    // The use is recorded under the link's value and not under the resolved path; a null value is
    // passed with length 0.
    AddAssetUse(extractionRecord, 1, reinterpret_cast<const uint8*>(value), value ? valueLength : 0,
                valueEncoding, assetIndex, nullptr, 0);
    RecordFrameAssetUse(assetIndex, pdfPage, pdfCropTo, pdfTransparent);
    // Only a found file replaces the text with its path. Otherwise newText keeps the link's value,
    // which the prompt and the marker then show.
    if (fileFound)
        newText = UTF8Text(resolved.path);
    return 0;
}

// Stores the path of the file the frame shows now in oldText. The result is 0 only when the frame
// has no hierarchy; a frame with no content or no link still gives 1, with oldText empty.
int16 LVTRPullFrameCallback::ReadPlacedFilePath() {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node)
        return 0;
    oldText = PMString("", PMString::kNoTranslate);
    if (node->GetChildCount() == 0)
        return 1;
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<ILinkManager> links(database, database->GetRootUID(), UseDefaultIID());
    UIDList found(database);
    // The link hangs on the frame's first child, the placed content, and not on the frame itself.
    // When there are several, the first is taken.
    if (!links || links->GetLinksByObject(node->GetChildUID(0), &found) == 0 || found.IsEmpty())
        return 1;
    InterfacePtr<ILink> link(database, found.At(0), UseDefaultIID());
    InterfacePtr<ILinkResource> resource(link ? links->QueryResourceByUID(link->GetResource()) : nullptr);
    if (resource)
        oldText = DataText(resource->GetLongName());
    return 1;
}

// Runs after ResolveFrameLinkFile. It places the file or applies the empty-value option, then
// works through the fallbacks for a failure: another file, the substitute, and last the marker or
// deletion. A cancelled merge is signalled by the cancel bit, while the returned status stays 0.
OSErr LVTRPullFrameCallback::FillFileFrame(OSErr status) {
    if (status != 0)
        return status;
    if (pullMode == kPullModeLineTest || !frame.GetDataBase() || !frame.GetUID().IsValid())
        return 0;
    if (!ReadPlacedFilePath())
        return 0;
    if (valueStatus != kPullValueFound) {
        ApplyEmptyValueOption();
        // Counts as placed, because the empty-value option has already settled what the frame
        // shows and no missing-file handling should follow.
        placeResult = kPlacePlaced;
        return 0;
    }
    const bool article = extractionRecord && extractionRecord->type == kFrameLinkArticle;
    // The flag the prompt was allowed by is the one its No Prompt answer clears.
    int16* promptFlag = article ? promptArticlesFlag : promptPicturesFlag;
    // A null flag pointer means that no earlier answer can have switched the prompt off.
    const bool promptAllowed = !promptFlag || *promptFlag;
    const bool embed = barcodeFile && PlacesIntoPages(pullMode);
    const bool prompt = gMergePrefs.promptMissingFiles && promptAllowed && !ModuleForbidsPrompts();
    const bool place = updateValues && hasValue && !locked;

    placeResult = CheckLinkFileFound(place, trackAssets, prompt, embed, nullptr);
    if (placeResult == kPlacePlaced)
        return 0;
    // PlaceFrameLinkFile has already shown its message, so here the merge is only stopped and the
    // error number kept.
    if (placeResult == kPlaceGroupPictureFailed) {
        SetCancelBit();
        SetLastMergeError(kGroupPictureImportFailedError);
        return 0;
    }
    // The toggle runs only on a frame that tests as pass-through, so it takes the mark off and
    // does not add one.
    if (pullMode == kPullModeMergePages && GetMergeType() == kMergePrintStream && IsImagePassThrough(frame))
        ToggleImagePassThroughMark(frame);

    if (placeResult == kPlaceFileDamaged) {
        // This question is left out in every module run, even one that shows alerts, unlike the
        // missing-file prompt, which ModuleForbidsPrompts governs.
        if (!gModuleMode && gMergePrefs.promptMissingFiles && promptAllowed) {
            const PMString name = FileNameOf(newText);
            const char* key = EndsWithPdf(name) ? "0x1B9B00kLVTRPDFPlaceErrorStringKey"
                                                : "0x1B9E00kLVTRFilePlaceErrorContinuePromptMsgKey";
            switch (ShowContinueAbortPrompt(key, &name, nullptr, nullptr)) {
            case kPromptAbort:
                SetCancelBit();
                return 0;
            case kPromptNoPrompt:
                if (promptFlag)
                    *promptFlag = 0;
                break;
            case kPromptChooseFile:
                // The chosen file gets one try. If it fails as well, the code below moves on to
                // the substitute or the marker without asking again.
                newText = DataText(PromptDialogFields.chosenFilePath);
                placeResult = PlaceFrameLinkFile(embed);
                break;
            default:
                break;
            }
        }
        if (placeResult != kPlacePlaced && extractionRecord && extractionRecord->missingasset == 3) {
            // The damaged file was found, and UseMissingAssetSubstitute returns fileFound
            // unchanged when the substitute name is empty. Clearing it first keeps the damaged
            // file from being taken for a usable substitute.
            fileFound = 0;
            if (UseMissingAssetSubstitute())
                placeResult = PlaceFrameLinkFile(embed);
        }
        if (placeResult == kPlacePlaced)
            return 0;
    }

    // The markMissingPictures setting governs only files that are missing; a damaged file or an
    // absent PDF page is dealt with even when it is off.
    const bool marks = gMergePrefs.markMissingPictures || placeResult == kPlaceFileDamaged ||
                       placeResult == kPlacePdfPageMissing;
    if (!WritesDocument() || !marks)
        return 0;
    const int16 missingAsset = extractionRecord ? extractionRecord->missingasset : 0;
    // Options 0 and 3 write the marker, with 3 getting here once its substitute has failed too. An
    // absent PDF page gets the marker under every option, so option 2 does not delete that frame.
    // Other options leave the frame as it is.
    if (missingAsset == 0 || missingAsset == 3 || placeResult == kPlacePdfPageMissing) {
        const PMString marker = FileLinkProblemMarker(placeResult, newText, pdfPage);
        if (IsTextFrame(frame))
            SetFrameStoryText(frame, marker);
        else
            PlaceGroupPictureText(frame, marker, 0, 1, pdfPage);
    } else if (missingAsset == 2) {
        DeletePageItem(frame);
    }
    return 0;
}

// Decides what happens to a resolved link: count it, leave the frame alone, place the file, ask
// the user, or fall back to the substitute. A placed result tells FillFileFrame that nothing more
// is to be done, whether or not a file went in.
int16 LVTRPullFrameCallback::CheckLinkFileFound(bool place, bool track, bool prompt, bool embed,
                                                int16* cancel) {
    if (cancel)
        *cancel = 0;
    if (track) {
        // A preflight only counts: the frame keeps what it shows.
        newText = oldText;
        if (place && !fileFound) {
            // Called for its records: the substitute's use is listed with the assets, although
            // nothing is placed, and the link still counts as missing.
            UseMissingAssetSubstitute();
            return kPlaceFileMissing;
        }
        return kPlacePlaced;
    }
    if (!place) {
        newText = oldText;
        return kPlacePlaced;
    }
    if (fileFound)
        return PlaceFrameLinkFile(embed);
    if (ModuleForbidsPrompts())
        return kPlaceFileMissing;
    if (prompt) {
        // With flagNoMatch off, a value that is only substitute text names no real file, so the
        // user is not asked for one.
        if (!gMergePrefs.flagNoMatch && IsSubstituteText(newText))
            return kPlaceFileMissing;
        PromptRecordReference fetched;
        // When a fetch was tried, its code and message go along, so the prompt can give the reason
        // for the failure.
        if (fetchInfo.code != kAssetNotFetched) {
            fetched.number = fetchInfo.code;
            fetched.label = fetchInfo.message;
        }
        const PMString shown = DataText(newText);
        const int16 answer =
            ShowMultiChoicePrompt(PMString(GetMessageKey(lvmsg::kMissingLinkedFilePrompt)), &shown,
                                  extractionRecord ? extractionRecord->name : nullptr, &fetched);
        // Reported as placed so that FillFileFrame returns at once, with no marker written; the
        // cancel bit and the optional cancel argument carry the abort.
        if (answer == kPromptAbort) {
            SetCancelBit();
            if (cancel)
                *cancel = 1;
            return kPlacePlaced;
        }
        if (answer == kPromptChooseFile && !PromptDialogFields.chosenFilePath.empty()) {
            newText = DataText(PromptDialogFields.chosenFilePath);
            const std::string path = newText.GetUTF8String();
            assetKind = ClassifyAssetFile(path.c_str(), 0);
            // The chosen path is listed under the link's value. A value with a NUL is not listed,
            // since c_str() would cut it to a shorter name.
            const std::string name =
                value ? std::string(value, static_cast<size_t>(valueLength)) : std::string();
            if (name.find('\0') == std::string::npos)
                AddAsset(name.c_str(), path.c_str(), valueEncoding, assetKind, nullptr, &assetIndex);
            fileFound = 1;
            return PlaceFrameLinkFile(embed);
        }
        if (answer == kPromptNoPrompt) {
            // Switches off further questions of this kind through the caller's flag, then goes on
            // to the substitute like an answer without a chosen file. An article link without its
            // own flag uses the picture one.
            const bool article = extractionRecord && extractionRecord->type == kFrameLinkArticle;
            int16* flag = article && promptArticlesFlag ? promptArticlesFlag : promptPicturesFlag;
            if (flag)
                *flag = 0;
        }
    }
    if (!UseMissingAssetSubstitute())
        return kPlaceFileMissing;
    return PlaceFrameLinkFile(embed);
}

// Switches the frame to the file named by missingassetstring when the missing-asset option is 3.
// Otherwise nothing changes and the current fileFound is returned, so callers come here with it at
// 0.
uint8 LVTRPullFrameCallback::UseMissingAssetSubstitute() {
    if (!extractionRecord || extractionRecord->missingasset != 3)
        return fileFound;
    const char* substitute = extractionRecord->missingassetstring;
    // The length is bounded by the field's size because the name may fill it with no terminator.
    const size_t length = strnlen(substitute, sizeof extractionRecord->missingassetstring);
    if (length == 0) {
        newText = PMString(kSubstituteNameMissing, PMString::kNoTranslate);
        return fileFound;
    }
    ResolvedFile resolved;
    ResolveLinkValue(frame.GetDataBase(), definition, substitute, length, valueEncoding, barcodeFile,
                     trackAssets, &fetchInfo, &resolved);
    // From here the frame's fields describe the substitute and no longer the link's value, so
    // placing, records and markers all refer to the same file.
    fileFound = resolved.found;
    assetKind = resolved.kind;
    assetIndex = resolved.index;
    AddAssetUse(extractionRecord, 1, reinterpret_cast<const uint8*>(substitute), static_cast<int32>(length),
                valueEncoding, assetIndex, nullptr, 0);
    RecordFrameAssetUse(assetIndex, pdfPage, pdfCropTo, pdfTransparent);
    // A substitute that is not found either is shown under its own name.
    newText = fileFound ? UTF8Text(resolved.path)
                        : ValueBytesToText(substitute, static_cast<int32>(length), valueEncoding == 1);
    return fileFound;
}

// Places the file whose full path is in newText, so a caller sets newText before the call. The way
// depends on the link type: reuse from the picture cache, a group picture import, plain placing,
// or reading an article's text.
int16 LVTRPullFrameCallback::PlaceFrameLinkFile(bool embed) {
    const IDFile file(newText.GetUTF8String());
    const int32 contentBefore = FrameContentTypeOf(frame);
    const int16 type = extractionRecord ? extractionRecord->type : kFrameLinkFile;
    const int16 articleFilter = extractionRecord ? extractionRecord->articleImportFilter : 0;
    IDataBase* database = frame.GetDataBase();
    const auto placeFile = [&]() {
        return PlaceFileInFrame(database, file, frame.GetUID(), 0, nullptr, 0, 1, 0, 0, picturePosition, 0,
                                embed ? 1 : 0, pdfPage, pdfCropTo, pdfTransparent, horizontalAlign,
                                verticalAlign);
    };

    int16 result = kPlacePlaced;
    // An article with filter 4 is placed as a file like a picture; with the other filters its text
    // is read and inserted.
    if (type != kFrameLinkArticle || articleFilter == 4) {
        const bool cacheable = pictureCacheSettings.reuseOutputPictures && !IsFrameShowingText(frame) &&
                               type != kFrameLinkGroupPicture;
        if (cacheable) {
            int32 entry = -1;
            // A hit only writes a record that points at the cached entry, and the file is not
            // placed again. The last argument is 0 here and 1 for the frame that supplies a new
            // entry.
            if (FindPictureCacheEntryForFile(frame, file, picturePosition, &entry, pdfPage)) {
                WritePictureCacheRecord(frame, entry, 0);
            } else {
                result = placeFile();
                int16 clipFlag = 0;
                // Only a picture that was really placed becomes a cache entry. The frame must have
                // content, and an image with a clip type qualifies only when clipFlag is set.
                if (result == kPlacePlaced && ChildCount(frame) > 0 &&
                    (GetImageClipType(frame, &clipFlag) == kImageClipNone || clipFlag)) {
                    const int32 added = AddPictureCacheEntryForFile(frame, file, picturePosition, pdfPage);
                    if (added >= 0)
                        WritePictureCacheRecord(frame, added, 1);
                }
            }
        } else if (type == kFrameLinkGroupPicture) {
            int32 links = 0;
            // A clone from the preflight saves the import. The frame is passed by address, so the
            // code below may be working on another frame than before. The links found either way
            // are added to total.
            if (!UsePreflightClone(&frame, file, pdfPage, pdfCropTo, pdfTransparent, &links)) {
                const int16 error = ImportGroupPicture(frame, assetKind, file, newText, 0, 0, usedKey, &links,
                                                       GroupPictureParameters(), nullptr);
                if (error != 0) {
                    PMString message("0x1B9B00kLVTRGroupPictureImportErrPart1Key");
                    message.Translate();
                    message.Append(FileNameOf(newText));
                    PMString tail("0x1B9B00kLVTRGroupPictureImportErrPart2Key");
                    tail.Translate();
                    message.Append(tail);
                    ShowErrorString(message);
                    // Leaves before total is changed; FillFileFrame answers this result by
                    // stopping the merge.
                    return kPlaceGroupPictureFailed;
                }
            }
            total += links;
        } else {
            if (!UsePreflightClone(&frame, file, pdfPage, pdfCropTo, pdfTransparent, nullptr))
                result = placeFile();
            // Placing can turn a frame into another content type. Such frames are collected for
            // the caller, if it supplied a list.
            if (FrameContentTypeOf(frame) != contentBefore && retypedFrames)
                retypedFrames->Append(frame.GetUID());
        }
    } else {
        result = PlaceArticleText(file);
    }

    // Tags and keys are handled only once the article's text is in the frame, because both calls
    // work on the frame's content.
    if (result == kPlacePlaced && type == kFrameLinkArticle) {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        if (node) {
            ParseTaggedTextInFrame(node.get());
            ChangeKeysInTextFrame(node.get(), usedKey);
        }
    }
    return result;
}

// Brings in an article as text. A preflight clone is used when there is one; a file that cannot be
// read or inserted is reported as damaged, which leads FillFileFrame to its prompt, substitute and
// marker.
int16 LVTRPullFrameCallback::PlaceArticleText(const IDFile& file) {
    if (UsePreflightClone(&frame, file, pdfPage, pdfCropTo, pdfTransparent, nullptr))
        return kPlacePlaced;
    PMString text;
    if (ReadTextFileThroughImportFilter(file, frame.GetDataBase(), &text) != 0)
        return kPlaceFileDamaged;
    text.SetTranslatable(kFalse);
    // Field placeholders are filled in from the current record before insertion, so the import
    // filter already works on the final text.
    ExpandFieldPlaceholders(text, recordNumber, 1, nullptr, frame);
    const int16 filter = extractionRecord ? extractionRecord->articleImportFilter : 0;
    // Filter 0 replaces the story with plain text; other filters go through the insertion that
    // applies attributes.
    if (filter == 0) {
        SetFrameStoryText(frame, text);
        return kPlacePlaced;
    }
    return InsertArticleText(frame, text, valueEncoding, filter) ? kPlacePlaced : kPlaceFileDamaged;
}

// Settles a frame whose link gave no value, by the reason kept in valueStatus. When the frame may
// not be changed, newText simply goes back to the path it shows now.
void LVTRPullFrameCallback::ApplyEmptyValueOption() {
    if (!updateValues || !hasValue || trackAssets || locked) {
        newText = oldText;
        return;
    }
    const PMString text = DataText(newText);
    const bool textFrame = IsTextFrame(frame);
    // A picture frame needs the group picture route to show text. Empty text goes through
    // SetFrameStoryText for both kinds of frame.
    const auto show = [&](const PMString& shown) {
        if (!textFrame && !shown.empty())
            PlaceGroupPictureText(frame, shown, 0, 1, pdfPage);
        else
            SetFrameStoryText(frame, shown);
    };
    // The substitute of a no-match or bad-tag value shows only where its set's flag asks for it.
    const auto showFlagged = [&](SubstituteTextIndex which) {
        const SubstituteTextBlock& set =
            textFrame ? gMergePrefs.textSubstitutes : gMergePrefs.pictureSubstitutes;
        if (set.entries[which].enabled)
            show(text);
    };

    switch (valueStatus) {
    case kPullEmptyValue: {
        const int16 option = extractionRecord ? extractionRecord->nodata : 0;
        // Option 3 gets here only with an empty text, since ResolveFrameLinkFile has already
        // turned a file name into a found value; showing it clears the frame. Options other than
        // 0, 2 and 3 leave the frame untouched.
        if (option == 0 || option == 3) {
            show(text);
            break;
        }
        if (option != 2)
            break;
        Str255 pageName = {0};
        // The page lookup takes the reference by address, so it works on a copy and the member
        // frame cannot change.
        UIDRef item = frame;
        int32 pageIndex = -1;
        GetPageItemPageInfo(&item, &pageIndex, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
        // Deletion is both the starting answer and the outcome when AskDeletePlaceholder returns
        // false. An answer that is neither delete nor replace keeps the frame as it is.
        int16 answer = kPlaceholderDelete;
        if (!AskDeletePlaceholder(&answer, extractionRecord, pageName) || answer == kPlaceholderDelete) {
            DeletePageItem(frame);
        } else if (answer == kPlaceholderReplace) {
            PMString deleted("0x1B9B00kLVTRBoxDeletedStringKey");
            deleted.Translate();
            show(deleted);
        }
        break;
    }
    // A missing record and a failed lookup each have their own entry in the substitute set; with
    // its flag off the frame keeps its content.
    case kPullRecordNotFound:
        showFlagged(kSubstituteNoMatch);
        break;
    case kPullLookupError:
        showFlagged(kSubstituteBadTag);
        break;
    default:
        break;
    }
}
