// The key rules and aux-key lists of sequences: the first three bytes choose the prefix mode, the suffix
// mode and the kept characters; the rest, split at NUL bytes, gives the prefix text, the suffix text and
// then keys. Each key is rewritten for a 256-byte key and for a link's key field, added to a 65536-byte
// comma list, and the list (and the raw input as a list) stored as aux keys.
#include "FuzzHost.h"

#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "links/LVTRSequences.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kLargestInput = 256 * 1024;

void PutPString(uint8* destination, const uint8* bytes, size_t size) {
    const size_t length = size > 255 ? 255 : size;
    destination[0] = static_cast<uint8>(length);
    std::memcpy(destination + 1, bytes, length);
}

// Every stored key is a Pascal string of at most 62 bytes that ends inside the handle.
void CheckAuxKeys(Handle handle) {
    const uint32 size = TLWGetHandleSize(handle);
    const uint8* bytes = size ? reinterpret_cast<const uint8*>(*handle) : nullptr;
    uint32 at = 0;
    while (at < size) {
        if (bytes[at] == 0 || bytes[at] > 62 || at + 1 + bytes[at] > size)
            std::abort();
        at += 1u + bytes[at];
    }
}

void StoreList(const char* list, int32 length) {
    Handle handle = TLWNewHandle(0);
    if (!handle)
        return;
    if (StoreAuxKeyList(list, length, handle) == 0)
        CheckAuxKeys(handle);
    TLWDisposeHandle(handle);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 3 || size > kLargestInput)
        return 0;
    const MergePrefsRecord saved = gMergePrefs;
    gMergePrefs.keyPrefixMode = static_cast<int16>(data[0] & 3);
    gMergePrefs.keySuffixMode = static_cast<int16>(data[1] & 3);
    gMergePrefs.keyKeepDigits = data[2] & 1;
    gMergePrefs.keyKeepLetters = (data[2] >> 1) & 1;

    std::vector<std::pair<const uint8*, size_t>> fields;
    const uint8* at = data + 3;
    const uint8* end = data + size;
    while (at <= end) {
        const uint8* stop = static_cast<const uint8*>(std::memchr(at, 0, static_cast<size_t>(end - at)));
        if (!stop)
            stop = end;
        fields.emplace_back(at, static_cast<size_t>(stop - at));
        at = stop + 1;
    }
    PutPString(gMergePrefs.keyPrefixText, fields[0].first, fields[0].second);
    if (fields.size() > 1)
        PutPString(gMergePrefs.keySuffixText, fields[1].first, fields[1].second);

    std::vector<char> list(kSequenceKeyListSize);
    int32 listLength = 0;
    for (size_t i = 2; i < fields.size(); ++i) {
        Str255 key;
        PutPString(key, fields[i].first, fields[i].second);
        dbLinkRec link;
        std::memset(&link, 0xA5, sizeof link);
        std::memcpy(link.key, key, key[0] < sizeof link.key ? key[0] + 1u : sizeof link.key);
        link.key[0] = static_cast<uint8>(key[0] < kLinkKeyMaxLength ? key[0] : kLinkKeyMaxLength);
        NormalizeLinkKey(link.key, sizeof link.key);
        if (link.key[0] > kLinkKeyMaxLength || link.searchCriteria[0] != 0xA5)
            std::abort();
        NormalizeLinkKey(key);
        AppendUniqueKeyToList(list.data(), kSequenceKeyListSize, &listLength, key);
        if (listLength < 0 || listLength > kSequenceKeyListSize)
            std::abort();
    }
    StoreList(list.data(), listLength);
    StoreList(reinterpret_cast<const char*>(data), static_cast<int32>(size));
    gMergePrefs = saved;
    return 0;
}
