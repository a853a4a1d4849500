// The icon of a frame tagged in the Catalog mode; another once the frame holds content.
#include "links/LVTRAdornmentIDs.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRIconAdornment.h"

class LVFrameTagAdornment : public LVTRIconAdornment {
public:
    explicit LVFrameTagAdornment(IPMUnknown* boss) : LVTRIconAdornment(boss, 20024, 2) {}

protected:
    void ChooseIcon(IPMUnknown* item) override {
        if (FrameHoldsContent(item))
            SetIcon(20025);
    }
};

REGISTER_IMPLEMENTATION(LVFrameTagAdornment, kLVFrameTagAdornmentImpl);
