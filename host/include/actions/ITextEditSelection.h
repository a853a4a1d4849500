// The selected range of an edit box's text.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class ITextEditSelection : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTEDITSELECTION;

    // Positions are clamped to the text; an end past the text (0x7FFF, say) selects to its end.
    virtual void Select(int32 start, int32 end) = 0;
    virtual void GetSelection(int32* start, int32* end) const = 0;
    // The keyboard focus: a dialog has at most one focused edit box.
    virtual void SetFocus() = 0;
    virtual bool16 HasFocus() const = 0;
    // The most characters the text may hold; 0 for no limit. Longer text is cut when set.
    virtual void SetMaxLength(int32 characters) = 0;
    virtual int32 GetMaxLength() const = 0;
};
