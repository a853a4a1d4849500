// What the scripting module hands back when a merge runs its pre-processing script: the first byte
// picks the module's status (0, 1, -1 or a failure that still hands a text back) and whether the
// length it reports says more than its block holds; the rest is the result text. The merge goes on
// (0) only for a run without a number, stops with the number the text gives held to the 16-bit range,
// and with the module's status when the run failed; nothing is read past the block handed back.
#include "FuzzHost.h"

#include "CPMUnknown.h"
#include "IDFile.h"
#include "SessionImplementations.h"
#include "UIScript.h"
#include "merge/output/MergeScripts.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPrefsRoot.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {
constexpr size_t kLargestInput = 4 * 1024;
constexpr PMIID kScriptingIID{0x12D800};
constexpr int16 kStatuses[] = {0, 1, -1, 0};

struct Reply {
    int16 status = 0;
    bool lyingLength = false;
    bool textOnFailure = false;
    std::string text;
};
Reply gReply;

void Check(bool holds) {
    if (!holds)
        std::abort();
}

// Hands back the input's text in a handle of exactly its size, as the scripting module does.
class ReplyingScripting : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = gReply.status;
        if (!data)
            return;
        auto* answer = static_cast<Handle*>(GetModuleSlot(data->slots, 2));
        auto* length = static_cast<int32*>(GetModuleSlot(data->slots, 3));
        if (!answer || !length || (gReply.status != 0 && !gReply.textOnFailure))
            return;
        *answer = TLWNewHandle(static_cast<uint32>(gReply.text.size()));
        if (!*answer)
            return;
        if (!gReply.text.empty())
            std::memcpy(**answer, gReply.text.data(), gReply.text.size());
        *length = static_cast<int32>(gReply.text.size()) + (gReply.lyingLength ? 4096 : 0);
    }
};

void Install() {
    static bool installed = false;
    if (installed)
        return;
    std::string problem;
    Check(host::AddSessionImplementation(
        host::SessionImplementationOf<ReplyingScripting>(kScriptingIID, ImplementationID(0x7D0190)),
        &problem));
    IDFile maker;
    GetAppMakerFolder(maker);
    Check(!maker.empty());
    const std::string folder = maker.GetPath() + "/Options/Common";
    boost::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + kPreprocessingScriptName) << "script";
    installed = true;
}

// What the merge must make of the text: whether it is a number, and which.
bool ExpectedNumber(const std::string& text, int16* number) {
    const std::string shown = text.substr(0, text.find('\0'));
    size_t first = 0, last = shown.size();
    // Blanks are the control bytes, the space and the platform encoding's no-break space.
    const auto blank = [](char c) { return static_cast<uint8>(c) <= 32 || static_cast<uint8>(c) == 0xA0; };
    while (first < last && blank(shown[first]))
        ++first;
    while (last > first && blank(shown[last - 1]))
        --last;
    if (first == last)
        return false;
    size_t at = first;
    bool negative = false;
    if (shown[at] == '-' || shown[at] == '+')
        negative = shown[at++] == '-';
    if (at == last)
        return false;
    long long value = 0;
    for (; at < last; ++at) {
        if (!std::isdigit(static_cast<unsigned char>(shown[at])))
            return false;
        value = std::min<long long>(value * 10 + (shown[at] - '0'), 1LL << 40);
    }
    value = negative ? -value : value;
    *number = static_cast<int16>(std::max<long long>(INT16_MIN, std::min<long long>(INT16_MAX, value)));
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < 1 || size > kLargestInput)
        return 0;
    Install();
    gReply = Reply();
    gReply.status = kStatuses[data[0] & 3];
    gReply.textOnFailure = (data[0] & 3) == 3;
    if (gReply.textOnFailure)
        gReply.status = -1;
    gReply.lyingLength = (data[0] & 4) != 0;
    gReply.text.assign(reinterpret_cast<const char*>(data + 1), size - 1);

    const int16 answer = RunPreprocessingScript();
    if (gReply.status != 0) {
        Check(answer == gReply.status);
    } else {
        int16 number = 0;
        if (ExpectedNumber(gReply.text, &number))
            Check(answer == number);
        else
            Check(answer == 0);
    }
    host::UIScript::Reset();
    return 0;
}
