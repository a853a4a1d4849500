#include "merge/preflight/AssetCollection.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "data/DefinitionStore.h"
#include "data/MergeState.h"
#include "data/RecordDefinition.h"
#include "foundation/LVTRProgress.h"
#include "links/LVTRLinkRecord.h"
#include "links/suites/LVTRSelectionWrappers.h"
#include "merge/AssetTables.h"
#include "merge/PreflightFiles.h"
#include "walkers/assets/LVTRAssetList.h"
#include "walkers/assets/LVTRAssetResolver.h"
#include "walkers/callbacks/LVTRConvertFrameTagsCallbacks.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "walkers/document/LVTRFrameLinkUse.h"
#include "walkers/layout/LVTRScratchDocument.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <set>
#include <vector>

namespace fs = boost::filesystem;

namespace {
constexpr const char* kCopyProgressKey = "0x1B9E00kLVTRProgressCopyingAssets";
constexpr const char* kVerifyProgressKey = "0x1B9D00kLVTRProgressVerifyingAssets";
constexpr const char* kListHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<assets>\n";
constexpr const char* kListFooter = "</assets>\n";
// Most entries a preflight object table may lose to deleted frames and still be used.
constexpr size_t kMostDroppedObjects = 6;

fs::path Utf8Path(const std::string& path) {
    return fs::path(path);
}

// The copy's place in `folder`: the source's file name, or, when an earlier copy of this collection
// took it, the name with "-2", "-3", … before its extension.
fs::path CopyDestination(const fs::path& folder, const fs::path& source, std::set<std::string>* taken) {
    const fs::path name = source.filename();
    fs::path destination = folder / name;
    for (int32 n = 2; taken->count(destination.string()) != 0; ++n)
        destination = folder / (name.stem().string() + "-" + std::to_string(n) + name.extension().string());
    taken->insert(destination.string());
    return destination;
}

// Copies through a temporary file, so that a failure keeps what the destination held.
int16 CopyAsset(const fs::path& source, const fs::path& destination) {
    boost::system::error_code error;
    if (fs::equivalent(source, destination, error))
        return kAssetCopyOK;
    const fs::path temporary = destination.string() + ".lvtmp";
    fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, destination, error);
    if (!error)
        return kAssetCopyOK;
    boost::system::error_code ignored;
    fs::remove(temporary, ignored);
    return kAssetCopyFailed;
}

void ShowCountProgress(const char* key, int32 index, int32 count, uint8 modal) {
    const int32 step = std::max<int32>(1, count / 10);
    if (count > 0 && index % step == 0)
        UpdateProgressByKey(key, static_cast<int16>(std::max<int64>(1, int64(index) * 100 / count)), 1, 0,
                            noErr, modal);
}

int32 CountAssetEntries() {
    int32 count = 0;
    while (GetAssetEntry(static_cast<uint32>(count), nullptr, nullptr, nullptr, nullptr, nullptr))
        ++count;
    return count;
}

int32 TestPlace(const PMString& path) {
    return TestPlaceAssetFile(IDFile(path.GetUTF8String())) != 0 ? kAssetVerifiedMissing
                                                                 : kAssetVerifiedPlaced;
}
} // namespace

std::string EscapeXmlAttribute(const std::string& value) {
    std::string escaped;
    escaped.reserve(value.size());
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

int16 WriteAssetXmlLine(int16 refNum, const PMString& name, const PMString& source,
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
    line += source.empty()               ? "status=\"MISSING\""
            : copyResult == kAssetCopyOK ? "status=\"OK\""
                                         : "status=\"IOERROR\"";
    line += "></asset>\n";
    return WriteBytes(refNum, line.data(), line.size());
}

int16 CollectAssets(const std::string& listPath, int32 download, int16 placeTest, uint8 modalProgress) {
    int16 refNum = 0;
    fs::path folder;
    if (!listPath.empty()) {
        folder = Utf8Path(listPath).parent_path();
        boost::system::error_code error;
        if (!folder.empty())
            fs::create_directories(folder, error);
        if (OpenReplacingFile(listPath, &refNum) != noErr)
            return -1;
        if (WriteBytes(refNum, kListHeader, std::char_traits<char>::length(kListHeader)) != noErr) {
            CloseReplacingFile(listPath, refNum, false, noErr);
            return -1;
        }
    }
    UpdateProgressByKey(kCopyProgressKey, 0, 1, 0, noErr, modalProgress);
    const int32 count = CountAssetEntries();
    std::set<std::string> taken;
    bool written = true;
    for (int32 i = 0; i < count; ++i) {
        PMString name, path;
        int16 nameEncoding = 0;
        int32 kind = 0;
        AssetFetchInfo info;
        if (!GetAssetEntry(static_cast<uint32>(i), &name, &path, &nameEncoding, &kind, &info))
            break;
        if (path.empty() && info.code == kAssetFetchedOK) {
            // Answered during the run but not fetched: fetch it now.
            char fetched[kAssetPathSize] = {0};
            DownloadHttpAsset(name.GetUTF8String(), info.file, 0, static_cast<int16>(download), fetched,
                              &info, 0);
            if (fetched[0])
                path = PMString::FromUTF8(fetched, PMString::kNoTranslate);
            AddOrUpdateAsset(name, path, nameEncoding, kind, &info, nullptr);
        }
        PMString destination;
        int16 copyResult = kAssetCopyOK;
        if (refNum != 0 && !path.empty()) {
            const fs::path target = CopyDestination(folder, Utf8Path(path.GetUTF8String()), &taken);
            destination = PMString::FromUTF8(target.string(), PMString::kNoTranslate);
            copyResult = CopyAsset(Utf8Path(path.GetUTF8String()), target);
        }
        if (placeTest && !path.empty()) {
            info.verified = TestPlace(path);
            AddOrUpdateAsset(name, path, nameEncoding, kind, &info, nullptr);
        }
        if (refNum != 0 && WriteAssetXmlLine(refNum, name, path, destination, copyResult) != noErr)
            written = false;
        ShowCountProgress(kCopyProgressKey, i, count, modalProgress);
    }
    ShowProgress(nullptr, -1, 1, 0, noErr, modalProgress);
    if (refNum != 0) {
        if (WriteBytes(refNum, kListFooter, std::char_traits<char>::length(kListFooter)) != noErr)
            written = false;
        CloseReplacingFile(listPath, refNum, written, noErr);
    }
    if (placeTest)
        CloseScratchDocument();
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
    for (PreflightAssetRecord& record : gPreflightAssets) {
        char value[kAssetPathSize] = {0};
        const std::string data = record.data.GetUTF8String();
        std::copy_n(data.data(), std::min<size_t>(data.size(), kAssetPathSize - 1), value);
        char resolved[kAssetPathSize] = {0};
        uint8 found = 0;
        ResolveAssetFile(document.GetDataBase(), value, 1, "", 0, 0, 0, 0, -1, resolved, &found, nullptr,
                         nullptr, nullptr, noErr);
        if (found) {
            record.path = PMString::FromUTF8(resolved, PMString::kNoTranslate);
            record.status = PMString("OK", PMString::kNoTranslate);
        } else {
            record.path.Clear();
            record.status = PMString("MISSING", PMString::kNoTranslate);
            result = 1;
        }
    }
    if (changed && !gPreflightAssets.empty())
        *changed = 1;
    return result;
}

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
        matched[static_cast<size_t>(known - gFrameAssetUses.begin())] = true;
    }
    const size_t unmatched = static_cast<size_t>(std::count(matched.begin(), matched.end(), false));
    if (unmatched > kMostDroppedObjects)
        return 1;
    for (size_t i = matched.size(); i-- > 0;)
        if (!matched[i])
            gFrameAssetUses.erase(gFrameAssetUses.begin() + static_cast<std::ptrdiff_t>(i));
    if (changed && unmatched > 0)
        *changed = 1;
    return 0;
}
