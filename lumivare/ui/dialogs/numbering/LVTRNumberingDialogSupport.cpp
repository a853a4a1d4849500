// What the two numbering dialogs share: the settings shown and read, and the digit-count and pad
// checks both run before OK.
#include "IDialogController.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "ui/dialogs/numbering/LVTRNumberingFields.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "widgets/TLWWidgetHelpers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Moves the numbering settings between a dialog's text widgets and the preference record, and vets
// the widgets beforehand. The widget set passed in decides which dialog is served; where its
// `last` is kInvalidWidgetID, numberingEnd is neither shown nor overwritten. The validators answer
// the first widget to correct, or kInvalidWidgetID when the entries pass. Reading refuses nothing:
// it cuts long text and turns a bad digit count into 0, so validation has to run before it.
constexpr int16 kEmptyPadError = 343;
constexpr size_t kTextField = 64; // zero-terminated, at most 63 bytes

PMString FieldText(const char* field) {
    // The bounded length keeps a field that fills all 64 bytes without a zero from being read past
    // its end; the std::string then supplies the terminator.
    const size_t length = strnlen(field, kTextField);
    return PMString(std::string(field, length).c_str(), PMString::kNoTranslate);
}

void StoreFieldText(char* field, const PMString& text) {
    const std::string bytes = text.GetPlatformString();
    // One byte stays free for the terminator, so a text of 70 bytes is stored as its first 63.
    // Clearing the whole field first provides that zero and wipes the rest of a longer earlier
    // value.
    const size_t length = std::min(bytes.size(), kTextField - 1);
    std::memset(field, 0, kTextField);
    std::memcpy(field, bytes.data(), length);
}

std::string Text(const IDialogController* dialog, WidgetID widget) {
    return TLWGetWidgetText(dialog, widget).GetPlatformString();
}

// The digit count as the host converts it: a text that is not a number counts as 0.
int32 DigitCount(const IDialogController* dialog, WidgetID widget) {
    int32 count = 0;
    return ReadDecimal(TLWGetWidgetText(dialog, widget), &count) ? count : 0;
}

// Steps shared by both dialogs: numbers longer than the digit count are asked about; otherwise a
// digit count needs a pad character.
WidgetID CheckDigitsAndPad(const IDialogController* dialog, const NumberingWidgets& widgets, size_t longest) {
    const int32 digits = DigitCount(dialog, widgets.digits);
    // A count of 0 or less skips both checks, and testing the sign first keeps a negative count
    // from becoming a huge size_t. With 3 digits and a longest number of "1000" (4 bytes) the
    // question is asked; with 4 digits the pad check follows instead.
    if (digits > 0 && static_cast<size_t>(digits) < longest) {
        Str255 question;
        GetMessageText(question, lvmsg::kDigitCountQuestion);
        return AskYesNoPString(question, 0, 0) ? kInvalidWidgetID : widgets.digits;
    }
    if (digits > 0 && Text(dialog, widgets.pad).empty()) {
        ShowNumberedError(nullptr, kEmptyPadError);
        return widgets.pad;
    }
    return kInvalidWidgetID;
}
} // namespace

void ShowNumberingFields(IDialogController* dialog, const NumberingWidgets& widgets,
                         const MergePrefsRecord& prefs) {
    TLWSetWidgetText(dialog, widgets.first, FieldText(prefs.numberingStart));
    if (widgets.last != kInvalidWidgetID)
        TLWSetWidgetText(dialog, widgets.last, FieldText(prefs.numberingEnd));
    TLWSetWidgetText(dialog, widgets.prefix, FieldText(prefs.numberingPrefix));
    TLWSetWidgetText(dialog, widgets.suffix, FieldText(prefs.numberingSuffix));
    PMString digits = DecimalText(prefs.numberingWidth);
    digits.SetTranslatable(kFalse);
    TLWSetWidgetText(dialog, widgets.digits, digits);
    // A pad character of 0 makes an empty string, so the field shows blank; ReadNumberingFields
    // turns a blank field back into 0.
    const char pad[2] = {static_cast<char>(prefs.numberingPadChar), 0};
    TLWSetWidgetText(dialog, widgets.pad, PMString(pad, PMString::kNoTranslate));
}

void ReadNumberingFields(const IDialogController* dialog, const NumberingWidgets& widgets,
                         MergePrefsRecord& prefs) {
    StoreFieldText(prefs.numberingStart, TLWGetWidgetText(dialog, widgets.first));
    if (widgets.last != kInvalidWidgetID)
        StoreFieldText(prefs.numberingEnd, TLWGetWidgetText(dialog, widgets.last));
    StoreFieldText(prefs.numberingPrefix, TLWGetWidgetText(dialog, widgets.prefix));
    StoreFieldText(prefs.numberingSuffix, TLWGetWidgetText(dialog, widgets.suffix));
    prefs.numberingWidth = DigitCount(dialog, widgets.digits);
    const std::string pad = Text(dialog, widgets.pad);
    // Only the first byte of the field is kept.
    prefs.numberingPadChar = pad.empty() ? 0 : static_cast<uint8>(pad[0]);
}

WidgetID ValidateNumberingUtility(const IDialogController* dialog) {
    const NumberingWidgets& widgets = kNumberingUtilityWidgets;
    const std::string first = Text(dialog, widgets.first);
    const std::string last = Text(dialog, widgets.last);
    if (first.empty())
        return widgets.first;
    if (last.empty())
        return widgets.last;
    if (Text(dialog, widgets.digits).empty())
        return widgets.digits;
    // Receives the parsed values only to prove that both texts are numbers; the values are not
    // compared.
    int32 number = 0;
    if (!ReadDecimal(TLWGetWidgetText(dialog, widgets.first), &number))
        return widgets.first;
    if (!ReadDecimal(TLWGetWidgetText(dialog, widgets.last), &number))
        return widgets.last;
    // Lengths are taken from the text as typed, so leading zeros count: "7" and "0120" give 4.
    return CheckDigitsAndPad(dialog, widgets, std::max(first.size(), last.size()));
}

// The first number may be empty or not numeric here. An empty one has length 0, so the digit
// question cannot arise and only the pad check is left.
WidgetID ValidateConsecutiveNumbering(const IDialogController* dialog) {
    const NumberingWidgets& widgets = kConsecutiveNumberingWidgets;
    return CheckDigitsAndPad(dialog, widgets, Text(dialog, widgets.first).size());
}
