// The record-definitions text, as a "Record Definitions" file, an export or a document's copy holds
// it: read from exactly its bytes (a handle of that size) into a set of its own. A text that reads is
// written back definition by definition; that text must read again and write back the same.
#include "FuzzHost.h"

#include "data/definitions/DefinitionStore.h"
#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {
constexpr size_t kLargestInput = 64 * 1024;

// Every definition of the set as text, or false when a write fails.
bool WriteSet(RecordDefinitionSet* set, std::string* text) {
    Handle handle = TLWNewHandle(0);
    if (!handle)
        return false;
    OSErr status = noErr;
    RecordDefinition* definition = nullptr;
    for (int32 n = 0; status == noErr; ++n) {
        definition = nullptr;
        GetDefinitionByIndex(set->definitions, n, &definition, noErr);
        if (!definition)
            break;
        status = WriteRecordDefinition(definition, 0, handle, kWritePasswords, noErr);
    }
    if (status == noErr)
        text->assign(*handle, TLWGetHandleSize(handle));
    TLWDisposeHandle(handle);
    return status == noErr;
}

OSErr ReadSet(const uint8_t* data, size_t size, RecordDefinitionSet** ring, RecordDefinitionSet** set) {
    Handle handle = TLWNewHandle(static_cast<uint32>(size));
    if (!handle)
        return memFullErr;
    if (size)
        std::memcpy(*handle, data, size);
    Str255 name;
    TLWCStringToPString(name, "Fuzz Definitions");
    const OSErr status = ReadDefinitionSet(name, 0, handle, ring, set, 0, noErr);
    TLWDisposeHandle(handle);
    return status;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    gImportingDefinitions = static_cast<uint8>(size % 2);
    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    std::string written;
    if (ReadSet(data, size, &ring, &set) == noErr && set->definitions && WriteSet(set, &written)) {
        gImportingDefinitions = 0;
        // What the writer writes always reads, and writes back the same: the text settles on its first
        // save.
        std::string again;
        if (ReadSet(reinterpret_cast<const uint8_t*>(written.data()), written.size(), &ring, &set) != noErr ||
            !WriteSet(set, &again) || again != written)
            std::abort();
    }
    gImportingDefinitions = 0;
    DisposeDefinitionRing(&ring);
    return 0;
}
