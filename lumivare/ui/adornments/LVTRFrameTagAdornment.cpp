// The icon of a frame tagged with a VDP-mode frame link; another once the frame holds content.
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRIconAdornment.h"

class LVTRFrameTagAdornment : public LVTRIconAdornment {
public:
    explicit LVTRFrameTagAdornment(IPMUnknown* boss) : LVTRIconAdornment(boss, 20015, 2) {}

protected:
    void ChooseIcon(IPMUnknown* item) override {
        if (FrameHoldsContent(item))
            SetIcon(20016);
    }
};

REGISTER_IMPLEMENTATION(LVTRFrameTagAdornment, kLVTRFrameTagAdornmentImpl);
