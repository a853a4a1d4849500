// A character translation table file from the "TransTable" folder: loaded as the import table and as
// the export table from exactly its bytes, then applied to every byte value. The loaded tables are
// reset after each input, so that every input reads its file again.
#include "FuzzHost.h"

#include "UIScript.h"
#include "data/delimited/TransTable.h"
#include "portability/TLWPascalStrings.h"

#include <cstdlib>
#include <fstream>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

// Every byte value once through the table: what comes out is at most as long as what went in.
void ApplyToAllBytes(void (*apply)(uint8*, int32*)) {
    uint8 bytes[256];
    for (int32 i = 0; i < 256; ++i)
        bytes[i] = static_cast<uint8>(i);
    int32 length = 256;
    apply(bytes, &length);
    if (length < 0 || length > 256)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    Str255 name;
    TLWCStringToPString(name, "Fuzz Table.txt");
    char path[kTransTablePathSize];
    GetTransTableFolder(name, path, nullptr);
    if (!path[0])
        std::abort();
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ResetTransTable();
    ResetExportTransTable();
    LoadTransTable(name);
    ApplyToAllBytes(ApplyTransTable);
    LoadExportTransTable(name);
    ApplyToAllBytes(ApplyExportTransTable);
    ResetTransTable();
    ResetExportTransTable();
    // A line that does not parse raises an alert nobody answers here.
    host::UIScript::Reset();
    return 0;
}
