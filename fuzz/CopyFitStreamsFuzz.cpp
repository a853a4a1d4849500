// The copy-fit plug-in's stored records: the input is read as the stream of a frame-tag holder and of a
// preference-block holder (int32 format, int16 valid flag, the record), and as the text a script sets
// through 'BRsd'; and as the streams of the panel's detail levels, the filtered actions' pairs and the
// action component's own components. A stream of another format or cut short must hold no record and
// read nothing past its end; a text must decode to whole bytes or be refused, and a whole tag must read
// back as it was written. A table read must write and read back as it was.
#include "FuzzHost.h"

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "engine/FitPrefs.h"
#include "engine/FrameTag.h"
#include "engine/HolderStreams.h"
#include "ui/OwnComponentTable.h"
#include "ui/PanelStreams.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 16 * 1024;

// Reads the input as a holder of `size` bytes; a record taken must be the input's bytes after the head.
void ReadHolder(const uint8_t* data, size_t inputSize, size_t size) {
    std::vector<uint8> record(size, 0xA5);
    InterfacePtr<IPMStream> stream(
        StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + inputSize)));
    if (!stream)
        std::abort();
    const int16 valid = XferHolderRecord(stream.get(), 0, record.data(), size);
    if (!valid) {
        for (uint8 byte : record)
            if (byte != 0xA5)
                std::abort();
        return;
    }
    if (inputSize < 6 + size || std::memcmp(record.data(), data + 6, size) != 0)
        std::abort();
}

void ParseTagText(const uint8_t* data, size_t size) {
    std::vector<uint8> bytes;
    if (!ParseFrameTagHex(std::string(reinterpret_cast<const char*>(data), size), &bytes) && !bytes.empty())
        std::abort();
    if (bytes.size() != sizeof(brimsetslug))
        return;
    brimsetslug tag;
    std::memcpy(&tag, bytes.data(), sizeof tag);
    SwapFrameTagBytes(&tag);
    SwapFrameTagBytes(&tag);
    const std::string text = FormatFrameTagHex(reinterpret_cast<const uint8*>(&tag), sizeof tag);
    std::vector<uint8> again;
    if (!ParseFrameTagHex(text, &again) || again != bytes)
        std::abort();
}
// Reads the input with `xfer`, writes what was read, reads that again: the two reads must agree.
template <class Table, class Xfer, class Same>
void ReadTable(const uint8_t* data, size_t size, Xfer xfer, Same same) {
    Table first;
    {
        InterfacePtr<IPMStream> stream(
            StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + size)));
        if (!stream)
            std::abort();
        xfer(stream.get(), &first);
    }
    std::vector<uint8> bytes;
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(&bytes));
        xfer(stream.get(), &first);
    }
    Table second;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
    xfer(stream.get(), &second);
    if (!same(first, second))
        std::abort();
}

void ReadPanelStreams(const uint8_t* data, size_t size) {
    ReadTable<DetailLevelState>(
        data, size, &XferDetailLevels, [](const DetailLevelState& a, const DetailLevelState& b) {
            return a.levels == b.levels &&
                   (a.levels.empty() || (a.current == b.current && a.second == b.second));
        });
    ReadTable<std::vector<std::pair<int32, int32>>>(
        data, size, &XferInt32Pairs,
        [](const std::vector<std::pair<int32, int32>>& a, const std::vector<std::pair<int32, int32>>& b) {
            return a == b;
        });
    ReadTable<std::vector<OwnComponentEntry>>(
        data, size, &XferOwnComponents,
        [](const std::vector<OwnComponentEntry>& a, const std::vector<OwnComponentEntry>& b) {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (a[i].componentClass != b[i].componentClass || a[i].created != b[i].created ||
                    a[i].uid != b[i].uid)
                    return false;
            return true;
        });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    ReadHolder(data, size, sizeof(brimsetslug));
    ReadHolder(data, size, sizeof(FitPrefsRecord));
    ParseTagText(data, size);
    ReadPanelStreams(data, size);
    return 0;
}
