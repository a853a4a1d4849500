// Texts of widgets: the text itself, the number an integer or real edit reads as, and an edit box's
// selection and focus.
#include "ITextControlData.h"
#include "ITextEditSelection.h"
#include "ITextValue.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IdleScheduler.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {
namespace {
// Not counted, and only ever compared. The destructor of TextEditSelectionImpl clears it, so that
// it does not outlive its widget.
const IPMUnknown* gFocused = nullptr; // the one keyboard focus of the host

class TextControlDataImpl : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetString(const PMString& text, bool16 invalidate, bool16 notify) override {
        // A text the user sees change (a progress message stepping on) is activity like any other.
        if (text != fText || text.IsTranslatable() != fText.IsTranslatable())
            NoteActivity();
        // Stored before the selection is handled, since Select measures the length of the text
        // held here.
        fText = text;
        InterfacePtr<ITextEditSelection> selection(this, UseDefaultIID());
        if (selection) {
            const int32 limit = selection->GetMaxLength();
            // A limit of 0 means no limit. With a limit of 5, "abcdefg" is cut to "abcde".
            if (limit > 0 && fText.CharCount() > limit)
                fText.Remove(limit, PMString::kToEnd);
            int32 start = 0, end = 0;
            selection->GetSelection(&start, &end);
            // Selecting the same range again fits it to the new text: 4..9 becomes 4..6 when the
            // text now has 6 characters.
            selection->Select(start, end);
        }
        if (invalidate)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, kTextChangeStateMessage, IID_ITEXTCONTROLDATA);
    }

    PMString GetString() const override { return fText; }

private:
    PMString fText;
};

// Stores no number: the text on the same boss is the only value, read anew each time and written
// through SetString, which also does the redraw and the notification. The limits are just kept for
// whoever asks; reading and writing do not apply them.
class TextValueImpl : public CPMUnknown<ITextValue> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetTextAsValue() const override {
        PMReal value = 0;
        // A text that is no number reads as 0; IsValid tells it apart from a real 0.
        return Read(&value) ? value : 0;
    }

    void SetTextFromValue(PMReal value, bool16 invalidate, bool16 notify) override {
        PMString text;
        text.SetTranslatable(kFalse);
        if (IsInteger()) {
            const PMReal rounded = std::round(value);
            // Limited while still a real number, because casting one beyond the range of int32 is
            // undefined: 3000000000 becomes 2147483647.
            text.AppendNumber(static_cast<int32>(std::clamp<PMReal>(
                rounded, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max())));
        } else {
            text = FormatReal(value, fDecimals);
        }
        InterfacePtr<ITextControlData> data(this, UseDefaultIID());
        if (data)
            data->SetString(text, invalidate, notify);
    }

    bool16 IsValid() const override {
        PMReal value = 0;
        return Read(&value) ? kTrue : kFalse;
    }

    int32 GetDecimals() const override { return fDecimals; }
    void SetDecimals(int32 decimals) override { fDecimals = std::clamp(decimals, 0, 10); }

    void SetLimits(PMReal minimum, PMReal maximum) override {
        // A minimum above the maximum is lowered to it: 10 and 5 give 5..5.
        fMinimum = std::min(minimum, maximum);
        fMaximum = maximum;
        fLimited = true;
    }
    bool16 GetLimits(PMReal* minimum, PMReal* maximum) const override {
        // The caller's variables stay untouched when no limits were set.
        if (!fLimited)
            return kFalse;
        *minimum = fMinimum;
        *maximum = fMaximum;
        return kTrue;
    }

private:
    bool IsInteger() const { return KindOf(this) == WidgetKind::kIntEdit; }

    // The value may be written even when the text is unreadable, so callers must go by the result.
    // A boss without text data counts as unreadable.
    bool Read(PMReal* value) const {
        InterfacePtr<ITextControlData> data(this, UseDefaultIID());
        if (!data)
            return false;
        int32 error = 0;
        const PMString text = data->GetString();
        *value = IsInteger() ? text.GetAsNumber(&error) : text.GetAsDouble(&error);
        return error == 0;
    }

    // Up to `decimals` digits after the point, with the trailing zeros (and a bare point) dropped.
    static PMString FormatReal(PMReal value, int32 decimals) {
        PMString text;
        text.SetTranslatable(kFalse);
        text.AppendNumber(value, decimals);
        // Only a text with a point is trimmed, or "100" would lose its zeros. "2.5000" becomes
        // "2.5" and "3.0000" becomes "3".
        if (text.IndexOfCharacter(u'.') >= 0) {
            int32 end = text.CharCount();
            while (end > 0 && text[end - 1] == u'0')
                --end;
            if (end > 0 && text[end - 1] == u'.')
                --end;
            text.Remove(end, PMString::kToEnd);
        }
        // Trimming "-0.0000" leaves "-0", which is to read as plain zero.
        if (text == PMString("-0", PMString::kNoTranslate))
            text = PMString("0", PMString::kNoTranslate);
        return text;
    }

    int32 fDecimals = 4;
    bool fLimited = false;
    PMReal fMinimum = 0;
    PMReal fMaximum = 0;
};

class TextEditSelectionImpl : public CPMUnknown<ITextEditSelection> {
public:
    using CPMUnknown::CPMUnknown;
    ~TextEditSelectionImpl() override { ForgetFocus(GetBoss()); }

    void Select(int32 start, int32 end) override {
        const int32 length = TextLength();
        fStart = std::clamp(start, 0, length);
        // The end is never placed before the start: 5..2 in a text of 8 characters gives an empty
        // selection at 5.
        fEnd = std::clamp(end, fStart, length);
    }

    void GetSelection(int32* start, int32* end) const override {
        *start = fStart;
        *end = fEnd;
    }

    // Taking the focus replaces the former holder, which is not told.
    void SetFocus() override { gFocused = GetBoss(); }
    bool16 HasFocus() const override { return gFocused == GetBoss() ? kTrue : kFalse; }

    void SetMaxLength(int32 characters) override {
        fMaxLength = std::max(characters, 0);
        InterfacePtr<ITextControlData> data(this, UseDefaultIID());
        // Setting the same text again lets SetString do the cutting and fit the selection. It
        // reads the limit back through GetMaxLength, so fMaxLength must be set first. The widget
        // is redrawn, but no observer is notified.
        if (data && fMaxLength > 0 && data->GetString().CharCount() > fMaxLength)
            data->SetString(data->GetString(), kTrue, kFalse);
    }
    int32 GetMaxLength() const override { return fMaxLength; }

private:
    int32 TextLength() const {
        InterfacePtr<ITextControlData> data(this, UseDefaultIID());
        return data ? data->GetString().CharCount() : 0;
    }

    int32 fStart = 0;
    int32 fEnd = 0;
    int32 fMaxLength = 0;
};
} // namespace

void ForgetFocus(const IPMUnknown* widget) {
    // The focus is cleared only if this widget has it, so an edit box that goes away does not take
    // it from another.
    if (gFocused == widget)
        gFocused = nullptr;
}

void RegisterTextWidgetImplementations() {
    RegisterHostImplementation<TextControlDataImpl>(kTextControlDataImpl);
    RegisterHostImplementation<TextValueImpl>(kTextValueImpl);
    RegisterHostImplementation<TextEditSelectionImpl>(kTextEditSelectionImpl);
}
} // namespace host
