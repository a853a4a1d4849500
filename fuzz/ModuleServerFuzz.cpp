// The main plug-in's module server as a peer drives it: a selector, a result record and a data block
// whose bytes come from the input, and slots pointing at buffers of the kinds the selector's row names,
// filled from the input too, sent through the dispatcher on the examples' definition and data.
//   0-1: the selector: byte 0 picks a served selector (or, with bit 7 of byte 1, bytes 0-1 are a raw
//        16-bit number); byte 1 bit 0 leaves the result record out, bit 1 the data block, bit 2 sets
//        the record's +320 buffer, bits 3-6 leave slots 1 to 4 out;
//   2..: the result record's 368 bytes, the data block's 2440 bytes (pointers are set by the target),
//        then the bytes the slot buffers are filled from, in slot order.
#include "FuzzHost.h"

#include "IDFile.h"
#include "PMString.h"
#include "UIDRef.h"
#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/module/ModuleCall.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 16 * 1024;
constexpr size_t kHeaderBytes = 2;

// What a slot points at: b byte, s int16, i int32, p 256-byte Pascal buffer, c 1024-byte C string,
// m PMString, r UIDRef, f IDFile, v pointer variable, l value list, q PMString list, g record range,
// n list of link name pairs, x none (null).
struct SelectorSlots {
    int16 selector;
    const char* slots;
};
// Selectors that open dialogs, run actions, delete or write files at a path from the caller, or reset
// the user's definitions and preferences are left out: a peer may ask for those, but a fuzzer would
// only work on the machine it runs on.
const SelectorSlots kSelectors[] = {
    {401, ""},
    {503, ""},
    {512, ""},
    {525, "rr"},
    {526, ""},
    {528, ""},
    {529, ""},
    {541, "r"},
    {546, ""},
    {558, "rpb"},
    {559, "ci"},
    {571, ""},
    {584, "ps"},
    {590, "ripbipiiibipiiipbppibippb"},
    {593, "ipipipbippivvvpvvvvbbipvvv"},
    {595, "spip"},
    {622, "ripbipiibbpbpbppbppbpp"},
    {1207, "rpb"},
    {1208, "ipbvivpr"},
    {1209, "ci"},
    {1221, ""},
    {1222, "fbbbb"},
    {1229, "bbbbpb"},
    {1230, "ppppp"},
    {1231, "ipbpibbbbb"},
    {1237, "spip"},
    {1238, "ipbvivpr"},
    {1242, "ppppbvivr"},
    {1255, "bbbbq"},
    {1256, "sb"},
    {1258, "pmpbbbl"},
    {1261, "bbbbbbbbbbbb"},
    {1262, ""},
    {1263, ""},
    {1272, "bb"},
    {1275, "mir"},
    {1279, "riis"},
    {1288, "bbbbbbbbbbbb"},
    {1289, "bbbbmb"},
    {1290, "mmmmm"},
    {1291, "imbmibbbbb"},
    {1292, ""},
    {1293, "iiiiiss"},
    {1294, "v"},
    {1306, ""},
    {1407, "ib"},
    {1408, "v"},
    {2025, ""},
    // The output modules' selectors that need no document, after the rest so that the corpus keeps
    // its picks.
    {302, ""},
    {305, ""},
    {506, "iib"},
    {538, "pppp"},
    {610, "mbii"},
    {1205, "iibiiiibbbbb"},
    {1213, "b"},
    {1223, "i"},
    {1235, "iiiiprv"},
    {1251, "icppvvp"},
    {1252, "pppccp"},
    {1253, "iiic"},
    // The link, name and control-box selectors on the items a peer names (here none).
    {1244, "rpppppbbpc"},
    {1270, "rppppb"},
    {557, "riipppppbbpc"},
    {1271, "riippppb"},
    {591, "rppppppppvpib"},
    {598, "rppppppppvpib"},
    {1217, "rpir"},
    {1218, "rp"},
    {1219, "rp"},
    {1406, "rbi"},
    // The text-link search, link keys, record types, rule tags and entries, the resource counts, tag
    // conversion, the output document's path, masters, pass-through images and asset uses; the bounds
    // slots of 592 and 597 are left null.
    {592, "ribppppppppvvpiiibbixxxxs"},
    {597, "ribppppppppvvpiiibbixxxxs"},
    {568, "mms"},
    {1278, "rs"},
    {624, "rppp"},
    {625, "rppppi"},
    {596, "ipipi"},
    {1268, "ipipi"},
    {1264, "rbiiiiiiii"},
    {1257, "rb"},
    {1277, "m"},
    {620, "ri"},
    {587, "rs"},
    {1241, "immmmmim"},
    // The page table of an output module's merge and the small requests of a module merge.
    {539, "iii"},
    {540, "rvv"},
    {543, "iiii"},
    {547, "rvs"},
    {548, "rb"},
    {553, "rm"},
    {579, "ii"},
    {586, "r"},
    {614, "f"},
    {615, ""},
    {621, ""},
    {1216, "ri"},
    {1296, "mr"},
    // The rule context of the link being ruled, and the values of listed links over a range of records.
    {566, "iiipiiiripppp"},
    {1203, "iiipiiiripppp"},
    {1234, "gnil"},
};
constexpr size_t kSelectorCount = sizeof kSelectors / sizeof kSelectors[0];

// The selectors whose pointer variables receive memory-service blocks the caller frees.
bool HandsOutBlocks(int32 selector) {
    return selector == 593 || selector == 1208 || selector == 1238 || selector == 1242 || selector == 1235 ||
           selector == 1251 || selector == 540 || selector == 547;
}

const char* SlotKinds(int32 selector) {
    for (const SelectorSlots& row : kSelectors)
        if (row.selector == selector)
            return row.slots;
    return "";
}

// Takes the next bytes of the input, zeros once it has run out.
class InputBytes {
public:
    InputBytes(const uint8_t* data, size_t size) : fData(data), fSize(size) {}
    void Fill(void* target, size_t count) {
        const size_t taken = std::min(count, fSize - fAt);
        std::memcpy(target, fData + fAt, taken);
        std::memset(static_cast<uint8_t*>(target) + taken, 0, count - taken);
        fAt += taken;
    }

private:
    const uint8_t* fData;
    size_t fSize;
    size_t fAt = 0;
};

// The buffers the slots of one call point at; they live until the call's results are released.
struct SlotBuffers {
    std::vector<std::unique_ptr<uint8_t[]>> raw;
    std::vector<std::unique_ptr<PMString>> strings;
    std::vector<std::unique_ptr<UIDRef>> refs;
    std::vector<std::unique_ptr<IDFile>> files;
    std::vector<std::unique_ptr<Ptr>> pointers;
    std::unique_ptr<std::vector<ModuleValueEntry>> values;
    std::unique_ptr<std::vector<PMString>> strings2;
    std::unique_ptr<std::vector<ModuleLinkNamePair>> pairs;

    void* Make(char kind, InputBytes& input) {
        switch (kind) {
        case 'b':
        case 's':
        case 'i':
        case 'p':
        case 'g':
        case 'c': {
            const size_t size = kind == 'b'   ? 1
                                : kind == 's' ? 2
                                : kind == 'i' ? 4
                                : kind == 'g' ? sizeof(ModuleRecordRange)
                                : kind == 'p' ? 256
                                              : 1024;
            // A C string slot gets a NUL past its 1,024 bytes: a peer's string of any length ends in
            // one, and a reader bounded to the buffer still sees none within it.
            const size_t room = kind == 'c' ? size + 1 : size;
            raw.emplace_back(new uint8_t[room]());
            input.Fill(raw.back().get(), size);
            return raw.back().get();
        }
        case 'm': {
            char text[64];
            input.Fill(text, sizeof text - 1);
            text[sizeof text - 1] = 0;
            strings.emplace_back(new PMString(text, PMString::kNoTranslate));
            return strings.back().get();
        }
        case 'r':
            refs.emplace_back(new UIDRef());
            return refs.back().get();
        case 'f': {
            uint8_t which = 0;
            input.Fill(&which, 1);
            files.emplace_back(
                new IDFile(which & 1 ? FuzzScratchFolder() : FuzzScratchFolder() + "/missing"));
            return files.back().get();
        }
        case 'v':
            pointers.emplace_back(new Ptr(nullptr));
            return pointers.back().get();
        case 'l':
            values.reset(new std::vector<ModuleValueEntry>());
            return values.get();
        case 'q':
            strings2.reset(new std::vector<PMString>());
            return strings2.get();
        case 'n': {
            // Up to three pairs, their names' bytes (length bytes included) as the input gives them.
            uint8_t count = 0;
            input.Fill(&count, 1);
            pairs.reset(new std::vector<ModuleLinkNamePair>(count % 4));
            for (ModuleLinkNamePair& pair : *pairs)
                input.Fill(&pair, sizeof pair);
            return pairs.get();
        }
        default:
            return nullptr;
        }
    }
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The examples' definition current, once for the run.
void LoadExamples() {
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // The data file is read from a copy in the run's folder, where its index goes too.
    const std::string examples = FUZZ_EXAMPLES_DIR;
    std::string definitions = ReadFile(examples + "/Record Definitions");
    const std::string data = ReadFile(examples + "/people.csv");
    WriteScratchFile("people.csv", reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const std::string marker = "@EXAMPLES@";
    for (size_t at = definitions.find(marker); at != std::string::npos; at = definitions.find(marker))
        definitions.replace(at, marker.size(), FuzzScratchFolder());
    SetPrefsDefaults(0);
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    if (NewDefinitionSet(reinterpret_cast<ConstStringPtr>("\022Record Definitions"), &ring, &set, noErr) !=
        noErr)
        std::abort();
    Handle handle = TLWNewHandle(static_cast<uint32>(definitions.size()));
    std::memcpy(*handle, definitions.data(), definitions.size());
    DefinitionTokenState state{};
    if (ReadDefinitionsStream(0, handle, set, &state, noErr) != noErr || !set->definitions)
        std::abort();
    TLWDisposeHandle(handle);
    EnsureDefaultRecords(set, 0, noErr);
    DisposeAllDefinitionSets(noErr);
    gDefinitionSets = ring;
    TLWCopyPStringMax(GetCurrentDefinitionName(), set->definitions->definition.fixed.name, 256);
}

void ReleaseResults(int32 selector, ModuleDataBlock* data, SlotBuffers& buffers) {
    if (selector == 525 && data) {
        for (int n : {1, 2})
            if (Ptr block = static_cast<Ptr>(GetModuleSlot(data->slots, n)))
                TLWDisposePtr(block);
    }
    if (!HandsOutBlocks(selector))
        return;
    for (auto& pointer : buffers.pointers)
        if (*pointer)
            TLWDisposePtr(*pointer);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size < kHeaderBytes || size > kLargestInput)
        return 0;
    LoadExamples();
    const uint8_t flags = data[1];
    const int32 selector = flags & 0x80 ? static_cast<int16>(data[0] | (data[1] & 0x7F) << 8)
                                        : kSelectors[data[0] % kSelectorCount].selector;
    InputBytes input(data + kHeaderBytes, size - kHeaderBytes);

    auto record = std::make_unique<ModuleResultRecord>();
    auto block = std::make_unique<ModuleDataBlock>();
    input.Fill(record.get(), sizeof *record);
    input.Fill(block.get(), sizeof *block);
    uint8_t nameBuffer[256] = {0};
    record->nameBuffer = flags & 4 && !(flags & 0x80) ? nameBuffer : nullptr;
    std::memset(block->slots, 0, sizeof block->slots);
    SlotBuffers buffers;
    const char* kinds = flags & 0x80 ? "" : SlotKinds(selector);
    for (int n = 1; kinds[n - 1]; ++n) {
        void* slot = buffers.Make(kinds[n - 1], input);
        if (n <= 4 && flags & (0x08 << (n - 1)))
            slot = nullptr;
        SetModuleSlot(block->slots, n, slot);
    }

    ModuleCallBlock call = MakeModuleCallBlock(-1, selector, flags & 1 ? nullptr : record.get(),
                                               flags & 2 ? nullptr : block.get());
    CallModuleThrough(kGavelinModuleCodes, kLumivareValorinModuleCode, &call);
    if (call.status != 0 && call.status != -1)
        std::abort();
    ReleaseResults(selector, flags & 2 ? nullptr : block.get(), buffers);
    gModuleMode = 0;
    LastStatus = 0;
    if (gOperatingMode != kOperatingModeVDP)
        SwitchModuleMode(kOperatingModeVDP, 0);
    return 0;
}
