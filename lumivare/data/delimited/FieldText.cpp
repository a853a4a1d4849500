#include "data/delimited/FieldText.h"

#include "data/delimited/TransTable.h"
#include "portability/TLWPascalStrings.h"

#include <algorithm>

namespace {
constexpr uint8 kVerticalTab = 0x0B;
constexpr uint8 kCarriageReturn = 13;
constexpr uint8 kLineFeed = 10;
constexpr int32 kFieldNameMaxLength = sizeof(Str31) - 1;

// Decides, byte by byte, which stored bytes of a field belong to its value. Only a one-byte qualifier
// is removed: the splitter honours longer ones, but their doubling cannot be told from text bytes
// here. A doubled qualifier stands for one literal qualifier; a qualifier opening the field is never
// literal, so two at the start are both dropped.
class QualifierFilter {
public:
    QualifierFilter(int16 qualifierLength, const uint8* qualifier)
        : fActive(qualifierLength == 1 && qualifier != nullptr), fQualifier(fActive ? qualifier[0] : 0) {}

    bool Keeps(uint8 byte, int32 position) {
        if (!fActive || byte != fQualifier) {
            fPending = 0;
            return true;
        }
        if (position == 0)
            return false;
        if (++fPending < 2)
            return false;
        fPending = 0;
        return true;
    }

private:
    bool fActive;
    uint8 fQualifier;
    int32 fPending = 0;
};

// The byte a vertical tab becomes under the marker, or the vertical tab itself for a marker we do not
// know, so that no byte is invented.
uint8 VerticalTabReplacement(ConstStringPtr marker) {
    if (marker && marker[0] == 2 && marker[1] == '\\') {
        if (marker[2] == 'n')
            return kCarriageReturn;
        if (marker[2] == 'r')
            return kLineFeed;
    }
    return kVerticalTab;
}

uint8 FoldAsciiCase(uint8 byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<uint8>(byte - 'A' + 'a') : byte;
}

// A stored name whose length byte overstates its 31-byte field is read only as far as the field goes.
bool EntryNameEquals(const FieldNameEntry& entry, ConstStringPtr name) {
    const int32 length = std::min<int32>(entry.name[0], kFieldNameMaxLength);
    return length == name[0] && TLWCompareText(0, entry.name + 1, length, name + 1, name[0]) == 0;
}

// The first entry named `name`, or null; the walk ends at the first empty name.
const FieldNameEntry* FindEntryByName(const FieldNameEntry* table, ConstStringPtr name) {
    for (int32 i = 0; i < kMaxFieldNames && table[i].name[0] != 0; ++i)
        if (EntryNameEquals(table[i], name))
            return &table[i];
    return nullptr;
}
} // namespace

int32 CopyFieldText(uint8* destination, const uint8* field, int16 qualifierLength, const uint8* qualifier,
                    uint8 vtFlag, ConstStringPtr vtMarker, int32 fieldLength) {
    if (!destination || !field || fieldLength <= 0)
        return 0;
    QualifierFilter filter(qualifierLength, qualifier);
    const uint8 verticalTab = vtFlag ? VerticalTabReplacement(vtMarker) : kVerticalTab;
    int32 length = 0;
    for (int32 i = 0; i < fieldLength; ++i) {
        const uint8 byte = field[i];
        if (filter.Keeps(byte, i))
            destination[length++] = byte == kVerticalTab ? verticalTab : byte;
    }
    ApplyTransTable(destination, &length);
    return length;
}

int16 CompareFieldText(uint8 caseSensitive, const uint8* field, int32 fieldLength, const uint8* search,
                       int32 searchLength, int16 qualifierLength, const uint8* qualifier) {
    if (!field)
        fieldLength = 0;
    if (!search)
        searchLength = 0;
    QualifierFilter filter(qualifierLength, qualifier);
    int32 next = 0;
    for (int32 i = 0; i < fieldLength; ++i) {
        if (!filter.Keeps(field[i], i))
            continue;
        if (next >= searchLength)
            return 1;
        uint8 a = field[i];
        uint8 b = search[next++];
        if (!caseSensitive) {
            a = FoldAsciiCase(a);
            b = FoldAsciiCase(b);
        }
        if (a != b)
            return a < b ? -1 : 1;
    }
    return next < searchLength ? -1 : 0;
}

int16 GetFieldIndexByName(const RecordDefinition* definition, ConstStringPtr name) {
    if (!definition || !name)
        return -1;
    const FieldNameEntry* entry = FindEntryByName(definition->fixed.fieldName, name);
    return entry ? static_cast<int16>(entry->number) : static_cast<int16>(-1);
}

OSErr FindFieldIndexInTable(const FieldNameEntry* table, ConstStringPtr name, int16* number, OSErr status) {
    if (status != noErr || !table || !name || !number)
        return status;
    const FieldNameEntry* entry = FindEntryByName(table, name);
    *number = entry ? static_cast<int16>(entry->number) : static_cast<int16>(-1);
    return status;
}

OSErr FindFieldNameInTable(const FieldNameEntry* table, int16 number, StringPtr name, uint8* outOfRange,
                           OSErr status) {
    if (status != noErr || !table || !name)
        return status;
    name[0] = 0;
    int16 highest = 0;
    bool found = false;
    for (int32 i = 0; number > 0 && i < kMaxFieldNames && table[i].name[0] != 0; ++i) {
        const int16 stored = table[i].number;
        highest = std::max(highest, stored);
        if (stored == number) {
            const int32 length = std::min<int32>(table[i].name[0], kFieldNameMaxLength);
            name[0] = static_cast<uint8>(length);
            std::copy(table[i].name + 1, table[i].name + 1 + length, name + 1);
            found = true;
            break;
        }
    }
    if (outOfRange)
        *outOfRange = number <= 0 || (!found && number > highest);
    return status;
}
