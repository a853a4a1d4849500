/*
 * Gives selector handlers typed access to the slots of a caller's data block, plus two helpers for
 * the current record definition. Each slot accessor goes through SlotAs and tests for null before
 * touching memory, so a missing data block and a single null slot take the same path. Reads fall
 * back to zero, an invalid reference or empty text, and writes are dropped.
 */
#include "merge/module/ModuleCall.h"

#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/definitions/DefinitionStore.h"
#include "foundation/LVTRGlobals.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <cstring>

namespace {
// A lone zero length byte is a complete empty Pascal string, so PString can answer a null slot
// with a pointer that is still valid to read.
const uint8 kEmptyPString[1] = {0};
}

RecordDefinition* CurrentModuleDefinition() {
    RecordDefinition* definition = nullptr;
    FindDefinitionByName(GetCurrentDefinitionName(), &definition, noErr);
    return definition;
}

void LinkCurrentDataFile() {
    RecordDefinition* definition = CurrentModuleDefinition();
    // An open source serves the fetch as it stands: only a definition whose index is still to be found
    // has its data file linked, and a rules pass asking for every link and record pays for no look at
    // the files beyond the fetch's own.
    if (!definition || IsDefinitionSourceOpen(definition))
        return;
    RelinkDataFileFromFullPath(GetCurrentDefinitionName(), &definition, noErr);
}

bool ReadBoundedCString(const char* buffer, size_t size, std::string* text) {
    if (!buffer) {
        text->clear();
        return true;
    }
    // The search stops at `size`, so an unterminated buffer is never read past its end. With size
    // 4, the bytes a, b, c, NUL give "abc", while a, b, c, d return false and leave *text as it
    // was.
    const void* end = std::memchr(buffer, 0, size);
    if (!end)
        return false;
    text->assign(buffer, static_cast<const char*>(end) - buffer);
    return true;
}

ConstStringPtr ModuleCall::PString(int n) const {
    const auto* text = SlotAs<const uint8>(n);
    return text ? text : kEmptyPString;
}

uint8 ModuleCall::Byte(int n) const {
    const auto* value = SlotAs<const uint8>(n);
    return value ? *value : 0;
}

int16 ModuleCall::Int16(int n) const {
    const auto* value = SlotAs<const int16>(n);
    return value ? *value : 0;
}

int32 ModuleCall::Int32(int n) const {
    const auto* value = SlotAs<const int32>(n);
    return value ? *value : 0;
}

bool ModuleCall::CString(int n, size_t limit, std::string* text) const {
    return ReadBoundedCString(SlotAs<const char>(n), limit, text);
}

UIDRef ModuleCall::Ref(int n) const {
    const auto* ref = SlotAs<const UIDRef>(n);
    return ref ? *ref : UIDRef();
}

void ModuleCall::SetByte(int n, uint8 value) const {
    if (auto* out = SlotAs<uint8>(n))
        *out = value;
}

void ModuleCall::SetInt16(int n, int16 value) const {
    if (auto* out = SlotAs<int16>(n))
        *out = value;
}

void ModuleCall::SetInt32(int n, int32 value) const {
    if (auto* out = SlotAs<int32>(n))
        *out = value;
}

void ModuleCall::SetPString(int n, ConstStringPtr value) const {
    // The slot must offer 256 bytes: the length byte and up to 255 characters.
    if (auto* out = SlotAs<uint8>(n))
        TLWCopyPStringMax(out, value ? value : kEmptyPString, 256);
}

void ModuleCall::SetString(int n, const PMString& value) const {
    if (auto* out = SlotAs<PMString>(n))
        *out = value;
}

bool ModuleCall::HandOutCString(int n, const char* text) const {
    // The slot holds the address of the caller's pointer variable, not a text buffer, hence the
    // extra level of indirection.
    auto* out = SlotAs<Ptr>(n);
    if (!out)
        return true;
    // Null text is handed out as an allocated one-byte block holding just the NUL, so the caller
    // has something to free in this case too.
    const size_t length = text ? std::strlen(text) : 0;
    *out = TLWNewPtr(static_cast<uint32>(length + 1));
    if (!*out)
        return false;
    if (length)
        std::memcpy(*out, text, length);
    (*out)[length] = 0;
    return true;
}
