/*
 * Moves values between the preference record and dialog widgets. The lowest layer reads and writes
 * bytes, integers and Pascal strings at byte offsets; the next sets and reads boxes, drop-downs
 * and decimal text. ShowPrefsField and ReadPrefsField join the two, choosing by the kind of a
 * PrefsField, and must stay mirror images so that a value shown and read back unchanged keeps its
 * meaning. Offsets are not checked, so callers must pass ones that lie inside the record.
 */
#include "ui/dialogs/prefs/LVTRPrefsFields.h"

#include "IControlView.h"
#include "IDialogController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWStringUtils.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
uint8* Bytes(MergePrefsRecord& prefs) {
    return reinterpret_cast<uint8*>(&prefs);
}

const uint8* Bytes(const MergePrefsRecord& prefs) {
    return reinterpret_cast<const uint8*>(&prefs);
}

// A box counts as selected only in this state; any other answer from TLWGetTriState, a mixed state
// included, reads as not selected.
constexpr int32 kTriSelected = 2;
} // namespace

uint8 PrefsByte(const MergePrefsRecord& prefs, int32 offset) {
    return Bytes(prefs)[offset];
}

void SetPrefsByte(MergePrefsRecord& prefs, int32 offset, uint8 value) {
    Bytes(prefs)[offset] = value;
}

int16 PrefsInt16(const MergePrefsRecord& prefs, int32 offset) {
    // The cast restores the sign: bytes FF FF come back as -1, not 65535. Going through bytes also
    // means an offset need not be aligned.
    return static_cast<int16>(TLWGetLittleEndian(Bytes(prefs) + offset, 2));
}

void SetPrefsInt16(MergePrefsRecord& prefs, int32 offset, int16 value) {
    TLWPutLittleEndian(Bytes(prefs) + offset, static_cast<uint16>(value), 2);
}

int32 PrefsInt32(const MergePrefsRecord& prefs, int32 offset) {
    return static_cast<int32>(TLWGetLittleEndian(Bytes(prefs) + offset, 4));
}

void SetPrefsInt32(MergePrefsRecord& prefs, int32 offset, int32 value) {
    TLWPutLittleEndian(Bytes(prefs) + offset, static_cast<uint32>(value), 4);
}

PMString PrefsText(const MergePrefsRecord& prefs, int32 offset, int32 size) {
    const uint8* field = Bytes(prefs) + offset;
    Str255 text;
    // The length byte is part of the field, so a field of 32 bytes holds at most 31 characters; a
    // stored length of 40 is cut to 31. The size must be at least 1.
    text[0] = static_cast<uint8>(std::min<int32>(field[0], size - 1));
    std::copy(field + 1, field + 1 + text[0], text + 1);
    PMString string;
    TLWPlatformPStringToPMString(string, text, 0);
    return string;
}

void SetPrefsText(MergePrefsRecord& prefs, int32 offset, int32 size, const PMString& text) {
    Str255 platform;
    TLWPMStringToPlatformPString(text, platform, static_cast<int16>(std::min<int32>(size - 1, 255)));
    // Writes the length byte and the characters in use. Bytes further on in the field keep their
    // old content, which PrefsText does not read because it goes by the length.
    std::copy(platform, platform + 1 + platform[0], Bytes(prefs) + offset);
}

bool16 IsBoxSelected(const IDialogController* dialog, WidgetID widget) {
    return TLWGetTriState(dialog, widget) == kTriSelected ? kTrue : kFalse;
}

void SetBox(IDialogController* dialog, WidgetID widget, bool selected) {
    // Quietly: observers that react to a click would otherwise read half-shown values back.
    InterfacePtr<ITriStateControlData> state(TLWFindWidget(dialog, widget), UseDefaultIID());
    if (state)
        state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue,
                        kFalse);
}

void ShowDropDownValue(IDialogController* dialog, WidgetID widget, int32 value) {
    const int32 count = TLWGetListItemCount(dialog, widget);
    // With five items, value 3 selects item 2, while 0 and 6 give -1, no selection.
    const int32 item = value >= 1 && value <= count ? value - 1 : -1;
    TLWSelectDropDownItem(dialog, widget, item, kTrue, 0);
}

bool ReadDecimal(const PMString& text, int32* value) {
    const std::string digits = text.GetPlatformString();
    const char* start = digits.c_str();
    while (*start == ' ' || *start == '\t')
        ++start;
    // Blank text must be refused here: strtoll would return 0 with end at the terminator, and the
    // checks below would accept it as a zero.
    if (*start == 0)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long number = std::strtoll(start, &end, 10);
    while (*end == ' ' || *end == '\t')
        ++end;
    // Text such as "12 " gives 12, but "12a" and "1 2" leave a character at end and fail.
    // 3000000000 parses as a long long and fails the int32 range. The caller's value is untouched
    // on failure.
    if (*end != 0 || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
        return false;
    *value = static_cast<int32>(number);
    return true;
}

PMString DecimalText(int32 value) {
    return PMString(std::to_string(value).c_str(), PMString::kNoTranslate);
}

void ShowPrefsField(IDialogController* dialog, const MergePrefsRecord& prefs, const PrefsField& field) {
    switch (field.kind) {
    case PrefsField::kCheckBox:
        SetBox(dialog, field.widget, PrefsByte(prefs, field.offset) != 0);
        break;
    // Any nonzero number shows as selected, but ReadPrefsField writes back 1, so a stored 5
    // becomes 1.
    case PrefsField::kInt16Box:
        SetBox(dialog, field.widget, PrefsInt16(prefs, field.offset) != 0);
        break;
    case PrefsField::kDropDown:
        ShowDropDownValue(dialog, field.widget, PrefsInt16(prefs, field.offset));
        break;
    case PrefsField::kText:
        TLWSetWidgetText(dialog, field.widget, PrefsText(prefs, field.offset, field.size));
        break;
    case PrefsField::kNumber:
        TLWSetWidgetText(dialog, field.widget, DecimalText(PrefsInt32(prefs, field.offset)));
        break;
    }
}

void ReadPrefsField(const IDialogController* dialog, MergePrefsRecord& prefs, const PrefsField& field) {
    switch (field.kind) {
    case PrefsField::kCheckBox:
        SetPrefsByte(prefs, field.offset, IsBoxSelected(dialog, field.widget) ? 1 : 0);
        break;
    case PrefsField::kInt16Box:
        SetPrefsInt16(prefs, field.offset, IsBoxSelected(dialog, field.widget) ? 1 : 0);
        break;
    case PrefsField::kDropDown: {
        // No item chosen: the stored value, which the list lacks, stays.
        const int32 item = TLWGetDropDownSelection(dialog, field.widget);
        // Item 2 is stored as 3, the inverse of ShowDropDownValue.
        if (item >= 0)
            SetPrefsInt16(prefs, field.offset, static_cast<int16>(item + 1));
        break;
    }
    case PrefsField::kText:
        SetPrefsText(prefs, field.offset, field.size, TLWGetWidgetText(dialog, field.widget));
        break;
    case PrefsField::kNumber: {
        int32 value = 0;
        // Text that is not a valid number leaves the stored value as it was, and the caller is not
        // told.
        if (ReadDecimal(TLWGetWidgetText(dialog, field.widget), &value))
            SetPrefsInt32(prefs, field.offset, value);
        break;
    }
    }
}
