// What the preference dialogs share: reading and writing the preference record by byte offset (its
// fields overlap as the dialogs see them), and showing and reading widgets bound to such offsets.
#pragma once

#include "HostIDs.h"
#include "PMString.h"
#include "portability/TLWTypes.h"

class IDialogController;
struct MergePrefsRecord;

uint8 PrefsByte(const MergePrefsRecord& prefs, int32 offset);
void SetPrefsByte(MergePrefsRecord& prefs, int32 offset, uint8 value);
int16 PrefsInt16(const MergePrefsRecord& prefs, int32 offset);
void SetPrefsInt16(MergePrefsRecord& prefs, int32 offset, int16 value);
int32 PrefsInt32(const MergePrefsRecord& prefs, int32 offset);
void SetPrefsInt32(MergePrefsRecord& prefs, int32 offset, int32 value);
// The Pascal string at `offset` of a field of `size` bytes, cut to the field when its length byte
// claims more.
PMString PrefsText(const MergePrefsRecord& prefs, int32 offset, int32 size);
// The text in the platform encoding, cut to size - 1 bytes (each character is one byte there).
void SetPrefsText(MergePrefsRecord& prefs, int32 offset, int32 size, const PMString& text);

// A widget bound to bytes of the record.
struct PrefsField {
    enum Kind : uint8 {
        kCheckBox, // byte: 1 when selected
        kDropDown, // int16 = item + 1; a stored value the list lacks shows no item and is kept
        kText,     // Pascal string of `size` bytes
        kNumber,   // int32 as decimal text
        kInt16Box, // int16 check box
    };
    WidgetID widget;
    Kind kind;
    int32 offset;
    int32 size;
};

void ShowPrefsField(IDialogController* dialog, const MergePrefsRecord& prefs, const PrefsField& field);
void ReadPrefsField(const IDialogController* dialog, MergePrefsRecord& prefs, const PrefsField& field);

bool16 IsBoxSelected(const IDialogController* dialog, WidgetID widget);
void SetBox(IDialogController* dialog, WidgetID widget, bool selected);
// Selects item `value - 1`, or no item when the list has no such item.
void ShowDropDownValue(IDialogController* dialog, WidgetID widget, int32 value);
// A whole decimal number, blanks around it allowed; false when the text is anything else or does not
// fit in an int32.
bool ReadDecimal(const PMString& text, int32* value);
PMString DecimalText(int32 value);
