// The rules plug-in's rule tags as documents hold them: the input is decoded as an 'AQMf' record and
// read as the stream of a tag data object and of the document workspace's rules data. A decoded
// record keeps its names within their fields; a stream read whole writes back as it was read, and one
// read in error leaves no buffer. The input is also read as the hexadecimal text of the 'GVsd' script
// property: what it decodes to writes back as the same digits.
#include "FuzzHost.h"

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "portability/TLWHexText.h"
#include "portability/TLWMemory.h"
#include "tags/IGavelinDocPrefs.h"
#include "tags/RuleTagData.h"
#include "tags/RuleTagRecord.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kLargestInput = 16 * 1024;

void DecodeRecord(const uint8_t* data, size_t size) {
    Ptr buffer = TLWNewPtr(static_cast<uint32>(size));
    if (!buffer)
        return;
    if (size > 0)
        std::memcpy(buffer, data, size);
    objectRuleSlugRec record;
    std::memset(&record, 0, sizeof record);
    if (DecodeRuleTag(buffer, 1, &record, 0) != 0)
        std::abort();
    if (record.version == 0)
        return;
    if (record.version != kRuleTagVersion || record.keyText[0] > 64)
        std::abort();
}

void ReadTagData(const uint8_t* data, size_t size) {
    RuleTagDataFields fields;
    bool good = false;
    {
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + size)));
        XferRuleTagData(in.get(), fields);
        good = in->IsGood();
    }
    if (!good) {
        if (fields.data || fields.length != 0)
            std::abort();
        return;
    }
    if (!fields.data || static_cast<int32>(TLWGetPtrSize(fields.data)) != fields.length)
        std::abort();
    std::vector<uint8> written;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&written));
        XferRuleTagData(out.get(), fields);
        out->Close();
    }
    RuleTagDataFields again;
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(written));
    XferRuleTagData(in.get(), again);
    if (!in->IsGood() || again.kind != fields.kind || again.owner != fields.owner ||
        again.attr1 != fields.attr1 || again.attr2 != fields.attr2 || again.spare != fields.spare ||
        again.length != fields.length || std::memcmp(again.data, fields.data, fields.length) != 0)
        std::abort();
    FreeRuleTagBuffer(&fields.data);
    FreeRuleTagBuffer(&again.data);
}

void ReadDocPrefs(const uint8_t* data, size_t size) {
    DocPrefsFields fields;
    {
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + size)));
        XferDocPrefs(in.get(), fields);
    }
    if (fields.length < -1 ||
        fields.bytes.size() != static_cast<size_t>(fields.length < 0 ? 0 : fields.length))
        std::abort();
    std::vector<uint8> written;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&written));
        XferDocPrefs(out.get(), fields);
        out->Close();
    }
    DocPrefsFields again;
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(written));
    XferDocPrefs(in.get(), again);
    if (again.settingA != fields.settingA || again.settingB != fields.settingB ||
        again.length != fields.length || again.bytes != fields.bytes)
        std::abort();
}

void ReadHexText(const uint8_t* data, size_t size) {
    std::vector<uint8> bytes;
    const TLWHexTextResult result = TLWHexTextToBytes(reinterpret_cast<const char*>(data), size, &bytes);
    if (result != kHexTextBytes) {
        if (!bytes.empty())
            std::abort();
        return;
    }
    std::vector<uint8> again;
    const std::string text = TLWBytesToHexText(bytes.data(), bytes.size());
    if (text.size() != bytes.size() * 2 ||
        TLWHexTextToBytes(text.data(), text.size(), &again) != kHexTextBytes || again != bytes)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    DecodeRecord(data, size);
    ReadTagData(data, size);
    ReadDocPrefs(data, size);
    ReadHexText(data, size);
    return 0;
}
