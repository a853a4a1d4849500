/*
 * Works through the asset list the pulls filled: fetches what only answered, copies each file
 * beside an XML list, test-places files, and puts the outcome back with AddOrUpdateAsset.
 * CollectAssets opens the XML list before the first copy and commits it after the last line, so an
 * unfinished list does not replace an older one. VerifyAssets does the test placement alone. The
 * two rechecks work on stored preflight results instead: they change gPreflightAssets and
 * gFrameAssetUses in place, the tables the picture cache slots are read from by index.
 */
#include "merge/preflight/AssetCollection.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessages.h"
#include "links/LVTRLinkRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/assets/AssetTables.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWReplacingFile.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/callbacks/conversion/LVTRConvertFrameTagsCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRFrameLinkUse.h"
#include "walkers/layout/LVTRScratchDocument.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

namespace fs = boost::filesystem;

namespace {
constexpr const char* kCopyProgressKey = "0x1B9E00kLVTRProgressCopyingAssets";
constexpr const char* kVerifyProgressKey = "0x1B9D00kLVTRProgressVerifyingAssets";
constexpr const char* kListNotSavedKey = "0x1B9E00kLVTRAssetsListNotSavedKey";
constexpr const char* kListHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n";
constexpr const char* kListFooter = "</assets>\n";
// Most entries a preflight object table may lose to deleted frames and still be used.
constexpr size_t kMostDroppedObjects = 6;
// Names a copy tries before it gives up: "-2" up to "-9999".
constexpr int32 kMostCopyNames = 9999;

fs::path Utf8Path(const std::string& path) {
    return fs::path(path);
}

// The n-th name a copy of `name` may take: the name itself, then "-2", "-3", … before its extension.
fs::path CopyName(const fs::path& folder, const fs::path& name, int32 n) {
    if (n == 1)
        return folder / name;
    // Only the last extension is split off: for n = 2, "photo.tif" gives "photo-2.tif" and
    // "a.tar.gz" gives "a.tar-2.gz". A name without an extension gets the number at its end.
    return folder / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
}

// A name is free only when the lookup finds nothing and the reason is ENOENT. Any other failure,
// such as a folder that may not be searched, counts as in use, so CopyAsset goes on to the next
// name.
bool NameInUse(const fs::path& path) {
    boost::system::error_code error;
    // A link is in use too, even one that leads nowhere.
    return fs::symlink_status(path, error).type() != fs::file_not_found || error.value() != ENOENT;
}

// Copies the asset into `folder` under its own file name, or, where that name is taken (by the list, an
// earlier copy of this collection or any file already there, which is never replaced), under the next
// free one of "-2", "-3", …. *destination is the copy's path, or the path it was meant to have.
int16 CopyAsset(const fs::path& source, const fs::path& folder, std::set<std::string>* taken,
                fs::path* destination) {
    const fs::path name = source.filename();
    *destination = folder / name;
    // With an error code passed in, a destination that does not exist yet makes the comparison
    // false instead of throwing, and the copying below goes ahead.
    boost::system::error_code error;
    // An asset already in the folder under its name is its own copy.
    if (fs::equivalent(source, *destination, error)) {
        taken->insert(destination->string());
        return kAssetCopyOK;
    }
    for (int32 n = 1; n <= kMostCopyNames; ++n) {
        const fs::path candidate = CopyName(folder, name, n);
        // Both checks are needed: `taken` also holds the list's own name, which may not be in the
        // folder until the list is committed. With "photo.tif" on disk and "photo-2.tif" in
        // `taken`, the copy becomes "photo-3.tif".
        if (taken->count(candidate.string()) != 0 || NameInUse(candidate))
            continue;
        *destination = candidate;
        TLWReplacingFile copy;
        // A file that cannot be opened or written ends the search at once, for any reason.
        // *destination already names this candidate, so the list line shows the path that was
        // tried.
        if (copy.Open(candidate.string(), TLWReplacingFile::kNewFileOnly) != noErr ||
            copy.WriteCopyOf(source.string()) != noErr)
            return kAssetCopyFailed;
        // The name is entered in `taken` only after the commit, so a failed copy does not reserve
        // it for the rest of the run.
        if (copy.Commit() == noErr) {
            taken->insert(candidate.string());
            return kAssetCopyOK;
        }
        // Someone else took the name while the copy was written: the next one.
        if (copy.Error() != EEXIST)
            return kAssetCopyFailed;
    }
    return kAssetCopyFailed;
}

// The list's failure, naming the file and the system's reason. -1.
int16 ListNotSaved(const TLWReplacingFile& list) {
    const PMString name = PMString::FromUTF8(list.Path(), PMString::kNoTranslate);
    // When the list holds no system error, EIO stands in, because the text for error 0 would tell
    // the user of a success.
    const PMString reason =
        PMString::FromUTF8(std::strerror(list.Error() != 0 ? list.Error() : EIO), PMString::kNoTranslate);
    ShowErrorByKeyWithArgs(kListNotSavedKey, &name, &reason, nullptr);
    return -1;
}

void ShowCountProgress(const char* key, int32 index, int32 count, uint8 modal) {
    // Reports about every tenth of the count: with 250 entries the step is 25, and index 25 shows
    // 10 percent. Below 20 entries the step is 1, so each entry reports. The percentage is at
    // least 1 even at index 0, and the 64-bit product keeps index * 100 from overflowing.
    const int32 step = std::max<int32>(1, count / 10);
    if (count > 0 && index % step == 0)
        UpdateProgressByKey(key, static_cast<int16>(std::max<int64>(1, int64(index) * 100 / count)), 1, 0,
                            noErr, modal);
}

// Finds the count by asking for entries 0, 1, 2 and so on until one is refused, so each call costs
// a pass over the whole asset list. The loops below call it once and keep the answer.
int32 CountAssetEntries() {
    int32 count = 0;
    while (GetAssetEntry(static_cast<uint32>(count), nullptr, nullptr, nullptr, nullptr, nullptr))
        ++count;
    return count;
}

// Any non-zero answer of the test placement is stored as kAssetVerifiedMissing, whatever the
// reason for it.
int32 TestPlace(const PMString& path) {
    return TestPlaceAssetFile(IDFile(path.GetUTF8String())) != 0 ? kAssetVerifiedMissing
                                                                 : kAssetVerifiedPlaced;
}
} // namespace

std::string EscapeXmlAttribute(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
    // Going byte by byte is sound for UTF-8, as the bytes of a multi-byte character are all 0x80
    // or above and cannot match the four ASCII cases. Text that is already escaped is escaped
    // again, so callers pass raw values. The apostrophe stays as it is, so the result belongs
    // between double quotes.
    for (const char c : value) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

int16 WriteAssetXmlLine(TLWReplacingFile* file, const PMString& name, const PMString& source,
                        const PMString& destination, int16 copyResult) {
    std::string line = "\t<asset ";
    const std::pair<const char*, const PMString*> values[] = {
        {"name", &name}, {"src", &source}, {"dest", &destination}};
    for (const auto& value : values) {
        line += value.first;
        line += "=\"";
        line += EscapeXmlAttribute(value.second->GetUTF8String());
        line += "\" ";
    }
    // The empty source is tested first because CollectAssets leaves copyResult at kAssetCopyOK for
    // an entry without a path; tested the other way round, a missing asset would be listed as OK.
    line += source.empty()               ? "status=\"MISSING\""
            : copyResult == kAssetCopyOK ? "status=\"OK\""
                                         : "status=\"IOERROR\"";
    line += "></asset>\n";
    return file->Write(line.data(), line.size());
}

int16 CollectAssets(const std::string& listPath, int32 download, int16 placeTest, uint8 modalProgress) {
    // With an empty listPath this stays unopened, and list.IsOpen() then switches off both the
    // copies and the lines below. Fetching and test-placing still run.
    TLWReplacingFile list;
    fs::path folder;
    // The list's own name is taken before any copy: it is put in place last.
    std::set<std::string> taken;
    if (!listPath.empty()) {
        folder = Utf8Path(listPath).parent_path();
        // Put together from folder and file name as CopyName does it, because `taken` compares
        // path strings. With a list at "/out/assets.xml", an asset also called "assets.xml" is
        // copied as "assets-2.xml".
        taken.insert((folder / Utf8Path(listPath).filename()).string());
        boost::system::error_code error;
        if (!folder.empty())
            fs::create_directories(folder, error);
        // This comes before the loop, so a list that cannot be started ends the call before
        // anything is fetched or copied.
        if (list.Open(listPath) != noErr ||
            list.Write(kListHeader, std::char_traits<char>::length(kListHeader)) != noErr) {
            list.Abandon();
            return ListNotSaved(list);
        }
    }
    UpdateProgressByKey(kCopyProgressKey, 0, 1, 0, noErr, modalProgress);
    // Counted once, before the loop calls AddOrUpdateAsset, so that the end of the loop and the
    // progress percentages stay fixed.
    const int32 count = CountAssetEntries();
    for (int32 i = 0; i < count; ++i) {
        PMString name, path;
        int16 nameEncoding = 0;
        int32 kind = 0;
        AssetFetchInfo info;
        if (!GetAssetEntry(static_cast<uint32>(i), &name, &path, &nameEncoding, &kind, &info))
            break;
        // An entry with no path and any other fetch code is not tried again; it goes into the list
        // as missing.
        if (path.empty() && info.code == kAssetFetchedOK) {
            // Answered during the run but not fetched: fetch it now.
            char fetched[kAssetPathSize] = {0};
            DownloadHttpAsset(name.GetUTF8String(), info.file, 0, static_cast<int16>(download), fetched,
                              &info, 0);
            // The buffer starts out empty, so its first byte tells whether a file arrived. The
            // entry is stored again in either case, which keeps the fetch record of this attempt.
            if (fetched[0])
                path = PMString::FromUTF8(fetched, PMString::kNoTranslate);
            AddOrUpdateAsset(name, path, nameEncoding, kind, &info, nullptr);
        }
        PMString destination;
        int16 copyResult = kAssetCopyOK;
        if (list.IsOpen() && !path.empty()) {
            fs::path target;
            // A failed copy does not end the run; it shows only as the status of this entry's
            // line.
            copyResult = CopyAsset(Utf8Path(path.GetUTF8String()), folder, &taken, &target);
            destination = PMString::FromUTF8(target.string(), PMString::kNoTranslate);
        }
        if (placeTest && !path.empty()) {
            // The file at the asset's own path is placed, not its copy, so the check also works
            // without a list.
            info.verified = TestPlace(path);
            AddOrUpdateAsset(name, path, nameEncoding, kind, &info, nullptr);
        }
        if (list.IsOpen())
            WriteAssetXmlLine(&list, name, path, destination, copyResult);
        ShowCountProgress(kCopyProgressKey, i, count, modalProgress);
    }
    ShowProgress(nullptr, -1, 1, 0, noErr, modalProgress);
    if (placeTest)
        CloseScratchDocument();
    // Without a list the answer is 0 even when assets are missing or fail their test placement;
    // those outcomes are found in the asset list.
    if (!list.IsOpen())
        return 0;
    // A list a line of which could not be written is not put in place: the old one stays.
    if (list.Write(kListFooter, std::char_traits<char>::length(kListFooter)) != noErr ||
        list.Commit() != noErr)
        return ListNotSaved(list);
    return 0;
}

void VerifyAssets() {
    UpdateProgressByKey(kVerifyProgressKey, 0, 1, 0, noErr, 1);
    const int32 count = CountAssetEntries();
    for (int32 i = 0; i < count; ++i) {
        PMString name, path;
        int16 nameEncoding = 0;
        int32 kind = 0;
        AssetFetchInfo info;
        // An entry without a path is passed over and keeps the place check it had. Unlike in
        // CollectAssets, an entry that cannot be read does not end the loop.
        if (GetAssetEntry(static_cast<uint32>(i), &name, &path, &nameEncoding, &kind, &info) &&
            !path.empty()) {
            info.verified = TestPlace(path);
            AddOrUpdateAsset(name, path, nameEncoding, kind, &info, nullptr);
        }
        ShowCountProgress(kVerifyProgressKey, i, count, 1);
    }
    ShowProgress(nullptr, -1, 1, 0, noErr, 1);
    CloseScratchDocument();
}

int16 RecheckPreflightAssets(const UIDRef& document, uint8* changed) {
    InterfacePtr<IDocument> documentInterface(document, UseDefaultIID());
    if (!documentInterface)
        return 1;
    int16 result = 0;
    // Each record is refreshed where it stands. None may be removed or moved here, because
    // GetCachedPictureItems finds a use's asset by its index in this table. The loop also goes on
    // after a miss, so that every record is brought up to date.
    for (PreflightAssetRecord& record : gPreflightAssets) {
        char value[kAssetPathSize] = {0};
        const std::string data = record.data.GetUTF8String();
        // At most kAssetPathSize - 1 bytes are copied, so the zero-filled buffer stays terminated;
        // longer names are cut.
        std::copy_n(data.data(), std::min<size_t>(data.size(), kAssetPathSize - 1), value);
        char resolved[kAssetPathSize] = {0};
        uint8 found = 0;
        ResolveAssetFile(document.GetDataBase(), value, 1, "", 0, 0, 0, 0, -1, resolved, &found, nullptr,
                         nullptr, nullptr, noErr);
        if (found) {
            record.path = PMString::FromUTF8(resolved, PMString::kNoTranslate);
            record.status = PMString("OK", PMString::kNoTranslate);
        } else {
            // The old path is cleared along with the status, so that a missing asset does not keep
            // pointing to where it once was.
            record.path.Clear();
            record.status = PMString("MISSING", PMString::kNoTranslate);
            result = 1;
        }
    }
    // Set even when each asset resolved to the same path as before, and not cleared otherwise, so
    // the caller sets it to 0 first.
    if (changed && !gPreflightAssets.empty())
        *changed = 1;
    return result;
}

// Collects the document's frames, ticks off the stored object of each frame with a usable link,
// and drops the objects left over if they are few. The table is changed only after all checks have
// passed, so a non-zero answer leaves it as it was.
int32 ReconcilePreflightObjects(const UIDRef& document, uint8* changed) {
    InterfacePtr<IDocument> documentInterface(document, UseDefaultIID());
    if (!documentInterface)
        return 1;
    UIDList frames(document.GetDataBase());
    LVTRCreateFrameListCallback collect(0, &frames, PMString());
    int16 cancel = 0;
    const int32 walked =
        WalkDocumentPageItems(documentInterface.get(), &collect, nullptr, 0, 0, 2, 1, 1, nullptr, nullptr,
                              &cancel, gMergeState.ruleTaggedPageCount > 0 ? 1 : 0);
    if (walked != 0)
        return walked;

    const RecordDefinition* definition = FindCurrentDefinition();
    std::vector<bool> matched(gFrameAssetUses.size(), false);
    for (int32 i = frames.Length() - 1; i >= 0; --i) {
        const UIDRef frame = frames.GetRef(i);
        dbLinkRec link{};
        // Frames without a readable link, with an unknown extraction record, or that
        // IsFrameUsableForLink turns down are passed over here and in the next two tests. They do
        // not count as frames the preflight missed.
        if (ReadFrameLink(frame, &link) != noErr || link.status != 0 || !definition)
            continue;
        ExtractionRecord* record = nullptr;
        if (FindExtractionRecordByName(definition, link.extractionRecord, &record, noErr) != noErr || !record)
            continue;
        if (IsFrameUsableForLink(frame, record, 1) != 0)
            continue;
        const int32 uid = static_cast<int32>(frame.GetUID().Get());
        const auto known =
            std::find_if(gFrameAssetUses.begin(), gFrameAssetUses.end(),
                         [uid](const FrameAssetUseEntry& entry) { return entry.frameUID == uid; });
        // A linked frame the preflight did not see.
        if (known == gFrameAssetUses.end())
            return 1;
        // The flags run parallel to gFrameAssetUses, so the distance from its start is the index
        // of the flag.
        matched[static_cast<size_t>(known - gFrameAssetUses.begin())] = true;
    }
    const size_t unmatched = static_cast<size_t>(std::count(matched.begin(), matched.end(), false));
    // With 10 stored objects and 4 unmatched, the 4 are dropped and the answer is 0; with 7
    // unmatched nothing is dropped and the answer is 1.
    if (unmatched > kMostDroppedObjects)
        return 1;
    // Going from the back keeps the indexes still to come in step with `matched`, since an erase
    // shifts only later entries. Those shifts renumber the picture cache slots, so slot numbers
    // read before this call no longer hold.
    for (size_t i = matched.size(); i-- > 0;)
        if (!matched[i])
            gFrameAssetUses.erase(gFrameAssetUses.begin() + static_cast<std::ptrdiff_t>(i));
    if (changed && unmatched > 0)
        *changed = 1;
    return 0;
}
