// One call as a selector handler sees it: the two areas of the caller, either of which may be null,
// read as a peer's memory. Every read is held to the buffer it lies in, and an absent data block reads
// as all slots null, all option bytes and numbers 0.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWTypes.h"

#include <string>

// The longest path a selector takes from a caller: a data file or definitions file path.
constexpr size_t kModulePathSize = 1024;

struct ModuleCall {
    ModuleResultRecord* record = nullptr;
    ModuleDataBlock* data = nullptr;
    int32 selector = 0;

    void* Slot(int n) const { return data ? GetModuleSlot(data->slots, n) : nullptr; }
    template <class T> T* SlotAs(int n) const { return static_cast<T*>(Slot(n)); }
    uint8 Option(int i) const { return data && i >= 0 && i < 5 ? data->options[i] : 0; }
    // The number at +100, +104, +108 or +112 (i = 0 to 3).
    int32 Number(int i) const { return data && i >= 0 && i < 4 ? data->numbers[i] : 0; }

    // A Pascal string slot (a 256-byte buffer); an empty string when the slot is null.
    ConstStringPtr PString(int n) const;
    // A byte, int16 or int32 input slot; 0 when null.
    uint8 Byte(int n) const;
    int16 Int16(int n) const;
    int32 Int32(int n) const;
    // A C string slot read to its NUL, at most `limit` bytes: false when no NUL lies within them
    // (nothing stored in *text). A null slot reads as empty.
    bool CString(int n, size_t limit, std::string* text) const;
    // A UIDRef slot, or the invalid reference.
    UIDRef Ref(int n) const;

    // Outputs: each does nothing for a null slot.
    void SetByte(int n, uint8 value) const;
    void SetInt16(int n, int16 value) const;
    void SetInt32(int n, int32 value) const;
    void SetPString(int n, ConstStringPtr value) const; // cut to 255 bytes
    void SetString(int n, const PMString& value) const;
    // A memory-service copy of the text with its NUL into the pointer variable of slot n, which the
    // caller frees; false when it cannot be allocated (the variable then holds null).
    bool HandOutCString(int n, const char* text) const;
};

// The current record definition as the selectors see it, looked up by the current name without making
// anything current; null when there is none.
struct RecordDefinition;
RecordDefinition* CurrentModuleDefinition();

// Another module asks for values before anything opened the current definition's data: a data file
// that exists is linked without asking anybody, as a merge would open it.
void LinkCurrentDataFile();

// A C string in a buffer of `size` bytes, read to its NUL or the buffer's end: false when no NUL lies
// within it.
bool ReadBoundedCString(const char* buffer, size_t size, std::string* text);

// One entry of the lists selectors 1254 / 1258 and 1234 fill: a value and the record it came from.
struct ModuleValueEntry {
    PMString text;
    int32 record;
};

// One entry of the list selector 1234 reads: a variable link and the rule applied to its value, Pascal
// names of at most 31 characters (an empty rule name applies none).
struct ModuleLinkNamePair {
    uint8 linkName[32];
    uint8 ruleName[32];
};

// The records selector 1234 walks: 1-based record numbers, the last one included.
struct ModuleRecordRange {
    int32 first;
    int32 last;
};
