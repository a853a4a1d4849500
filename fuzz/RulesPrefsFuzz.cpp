// The rules plug-in's preference file "Config/Gavelin.prf", loaded as at start-up, and the buffer it
// keeps with the session workspace, read from a stream: the input is both. The record taken is always
// the plug-in's own and saves and loads again unchanged; the stream gives a length of -1 or more with
// exactly that many bytes, and writes and reads back the same.
#include "FuzzHost.h"

#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "UIScript.h"
#include "engine/IGavelinAppPrefs.h"
#include "engine/RulesPrefs.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr size_t kLargestInput = 16 * 1024;

void LoadPreferenceFile(const uint8_t* data, size_t size) {
    WriteFuzzPrefsFile("Gavelin.prf", data, size);
    LoadRulesPrefs();
    if (gRulesPrefs.version != kRulesPrefsVersion || gRulesPrefs.productName[0] != 7 ||
        std::memcmp(gRulesPrefs.productName + 1, "Gavelin", 7) != 0)
        std::abort();
    const RulesPrefsRecord loaded = gRulesPrefs;
    SaveRulesPrefsFile();
    std::memset(&gRulesPrefs, 0xEE, sizeof gRulesPrefs);
    LoadRulesPrefs();
    if (std::memcmp(&loaded, &gRulesPrefs, sizeof loaded) != 0)
        std::abort();
}

void ReadWorkspaceBuffer(const uint8_t* data, size_t size) {
    std::vector<uint8> bytes;
    int32 length = 0;
    {
        InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(std::vector<uint8>(data, data + size)));
        XferRulesAppPrefs(in.get(), &bytes, &length);
    }
    if (length < -1 || bytes.size() != static_cast<size_t>(length < 0 ? 0 : length))
        std::abort();
    std::vector<uint8> written;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&written));
        XferRulesAppPrefs(out.get(), &bytes, &length);
        out->Close();
    }
    std::vector<uint8> again;
    int32 lengthAgain = 0;
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(written));
    XferRulesAppPrefs(in.get(), &again, &lengthAgain);
    if (lengthAgain != length || again != bytes)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    LoadPreferenceFile(data, size);
    ReadWorkspaceBuffer(data, size);
    // A foreign file raises a warning nobody answers here.
    host::UIScript::Reset();
    return 0;
}
