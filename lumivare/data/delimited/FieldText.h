// One field's value out of a record's stored bytes (qualifiers removed, vertical tabs replaced,
// translated), the comparison of a field with a search text, and the lookups of the definition's
// field table (names compare ignoring ASCII case; the first match wins; the first empty name ends the
// table).
#pragma once

#include "data/definitions/RecordDefinition.h"

// Writes the value of the field's `fieldLength` stored bytes to `destination`, which needs room for
// `fieldLength` bytes, and returns the value's length. Qualifiers are removed only when the qualifier is
// one byte long; with `vtFlag` set a vertical tab becomes CR for the marker "\n" and LF for "\r" (any
// other marker keeps it); the loaded import translation table is applied last.
int32 CopyFieldText(uint8* destination, const uint8* field, int16 qualifierLength, const uint8* qualifier,
                    uint8 vtFlag, ConstStringPtr vtMarker, int32 fieldLength);

// The field's value (qualifier rule of CopyFieldText, without translation) against the search text,
// exactly or with A..Z folded: -1, 0 or 1; equality of the whole field, no wildcards.
int16 CompareFieldText(uint8 caseSensitive, const uint8* field, int32 fieldLength, const uint8* search,
                       int32 searchLength, int16 qualifierLength, const uint8* qualifier);

// The stored number of the first field named `name`; -1 when the table is empty or the name is absent.
int16 GetFieldIndexByName(const RecordDefinition* definition, ConstStringPtr name);

// The same on a bare table of kMaxFieldNames entries; *number is -1 when absent.
OSErr FindFieldIndexInTable(const FieldNameEntry* table, ConstStringPtr name, int16* number, OSErr status);

// The name of the first entry stored under `number` (empty when none) into `name` (at least a Str31).
// *outOfRange (may be null) is set when the number is 0 or less, or larger than every number stored
// before the walk stopped.
OSErr FindFieldNameInTable(const FieldNameEntry* table, int16 number, StringPtr name, uint8* outOfRange,
                           OSErr status);
