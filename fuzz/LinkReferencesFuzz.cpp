// The texts of action parameters as the action-data dialog expands them: any bytes, as UTF-8, with
// references of both kinds, escaped, nested, unterminated and of any length. A main plug-in of the
// target's own answers link data for the names the first byte allows (the data itself holding
// delimiters) and field names, endlessly when the first byte says so. Expansion must end, answer 0 or
// -1060, and cut data texts to whole characters.
#include "FuzzHost.h"

#include "CPMUnknown.h"
#include "SessionImplementations.h"
#include "engine/RuleTexts.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t kLargestInput = 8 * 1024;
// Endless field names cost a definition's worth of questions per unknown reference: short texts only.
constexpr size_t kLargestEndlessInput = 256;
uint8_t gFlags = 0;

class FuzzMainModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        auto* result = static_cast<ModuleResultRecord*>(block->args);
        auto* data = static_cast<ModuleDataBlock*>(block->data);
        block->status = 0;
        result->result = -1;
        if (block->selector == 525 && data && result->text[0] > 0 && (result->text[1] & 1) == (gFlags & 1)) {
            static const char kValue[] = "<$\\]>[$x]\xC3";
            Ptr value = TLWNewPtr(sizeof kValue - 1);
            std::memcpy(value, kValue, sizeof kValue - 1);
            SetModuleSlot(data->slots, 1, value);
            data->numbers[0] = static_cast<int32>(sizeof kValue - 1);
            result->result = 0;
        } else if (block->selector == 512 && ((gFlags & 2) || result->inputNumber < 3)) {
            result->text[0] = 1;
            result->text[1] = static_cast<uint8>('a' + result->inputNumber % 26);
            result->result = 0;
        }
    }
};

void InstallMainModule() {
    static bool installed = false;
    if (installed)
        return;
    std::string problem;
    if (!host::AddSessionImplementation(
            host::SessionImplementationOf<FuzzMainModule>(PMIID(0x1B9B08), ImplementationID(0x7D01F0)),
            &problem))
        std::abort();
    installed = true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    InstallMainModule();
    if (size < 1 || size > kLargestInput)
        return 0;
    gFlags = size <= kLargestEndlessInput ? data[0] : static_cast<uint8_t>(data[0] & ~2u);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    PMString text = PMString::FromUTF8(bytes, PMString::kNoTranslate);
    const uint8 key[2] = {1, 'k'};
    const int16 status = ExpandLinkReferences(text, 3, key, key);
    if (status != 0 && status != -1060)
        std::abort();
    const int32 maximum = data[0] >> 2;
    PMString appended;
    AppendDataText(appended, bytes.data(), static_cast<int32>(bytes.size()), maximum, (data[0] & 1) != 0);
    if (appended.CharCount() > maximum)
        std::abort();
    return 0;
}
