/*
 * Turns 16-bit colour triples into comma-separated text and back, and keeps a border width beside
 * that text on the widget. SetColorSampleWidget stores both through separate interfaces, so a
 * widget that has only one of them still gets that part. The reading functions take the same forms
 * apart again.
 */
#include "widgets/TLWColorSample.h"

#include "IControlView.h"
#include "IIntData.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"

#include <cmath>
#include <string>

namespace {
// Six decimals, less the zeros that end them, so whole numbers read as "1" and "0".
PMString Component(uint16 value) {
    // 65535 gives "1", 13107 gives "0.2" and 32768 gives "0.500008".
    PMString text("", PMString::kNoTranslate);
    text.AppendNumber(value / 65535.0, 6);
    std::string digits = text.GetUTF8String();
    // Without a point nothing may be trimmed: "0" would become empty, and back() needs at least
    // one character.
    if (digits.find('.') != std::string::npos) {
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.')
            digits.pop_back();
    }
    return PMString::FromUTF8(digits, PMString::kNoTranslate);
}

PMReal ComponentAt(const PMString& text, int32 start, int32 end) {
    if (start >= text.CharCount() || end <= start)
        return 0;
    int32 error = 0;
    const double value = text.Substring(start, end - start).GetAsDouble(&error);
    return error == 0 ? value : 0;
}
} // namespace

PMString TLWColorSampleText(uint16 red, uint16 green, uint16 blue) {
    PMString text = Component(red);
    text.Append(",");
    text.Append(Component(green));
    text.Append(",");
    text.Append(Component(blue));
    text.SetTranslatable(kFalse);
    return text;
}

bool TLWReadColorSampleText(const PMString& text, PMReal* red, PMReal* green, PMReal* blue) {
    *red = *green = *blue = 0;
    if (text.CharCount() == 0)
        return false;
    PMReal* components[] = {red, green, blue};
    int32 start = 0;
    for (PMReal* component : components) {
        // Once the text is used up, start is one past its length. For "1,0" it goes 0, 2, 4, and
        // the loop ends with blue still 0.
        if (start > text.CharCount())
            break;
        int32 end = text.IndexOfCharacter(',', start);
        if (end < 0)
            end = text.CharCount();
        *component = ComponentAt(text, start, end);
        start = end + 1;
    }
    return true;
}

void SetColorSampleWidget(IPanelControlData* panel, WidgetID widget, uint16 red, uint16 green, uint16 blue,
                          PMReal borderWidth) {
    IControlView* view = panel ? panel->FindWidget(widget) : nullptr;
    if (!view)
        return;
    if (InterfacePtr<ITextControlData> text{view, UseDefaultIID()})
        text->SetString(TLWColorSampleText(red, green, blue), kTrue, kTrue);
    // A width of 2.0 is stored as 131072, which TLWGetColorSampleBorder divides back to 2.
    if (InterfacePtr<IIntData> border{view, UseDefaultIID()})
        border->Set(static_cast<int32>(std::lround(borderWidth * 65536.0)));
}

PMReal TLWGetColorSampleBorder(const IPMUnknown* widget) {
    InterfacePtr<IIntData> border(widget, UseDefaultIID());
    return border ? border->Get() / 65536.0 : 0;
}
