// What the two data-tag text adornments share: bars under each composed run of a variable link, in the
// link's colour, with a green rule mark and a blue price-style mark below when the link has them. The
// VDP-mode adornment underlines links of the owner "Tessaro", the Catalog-mode one those of "Valorin";
// they differ in their default colour and their attribute class.
#pragma once

#include "CPMUnknown.h"
#include "ITextAdornment.h"
#include "PMString.h"

struct TagColour {
    PMReal red, green, blue;
};

// What the bars of a run show: the link's colour and whether it has a rule and a price style.
struct TagBarLook {
    TagColour colour;
    bool rule = false;
    bool style = false;
};

// The look of the link under `run`: `defaultColour` and no marks unless the run's characters carry an
// attribute of class `attributeClass` owned by `owner`, own no items, hold a link blob that decodes and
// name an extraction record of the current definition. Then the marks follow the link's rule and
// price style, and with the colour preference on its colour is red when it is locked, else the
// extraction record's own colour when that record uses one.
TagBarLook FindTagBarLook(const TextAdornmentRun& run, ClassID attributeClass, const char* owner,
                          const TagColour& defaultColour);

// The VDP-mode link's colour and marks (the default green).
void GetTagColours(const TextAdornmentRun& run, TagColour* colour, bool* hasRule, bool* hasStyle);

class LVTRTagBarAdornment : public CPMUnknown<ITextAdornment> {
public:
    LVTRTagBarAdornment(IPMUnknown* boss, ClassID attributeClass, const char* owner, const TagColour& colour)
        : CPMUnknown(boss), fAttributeClass(attributeClass), fOwner(owner), fDefault(colour) {}

    int32 GetDrawPriority() override;
    PMRect GetInkBounds(const TextAdornmentRun& run, IPMUnknown* data) override;
    void Draw(IGraphicsPort* port, int32 flags, const TextAdornmentRun& run, IPMUnknown* data) override;

private:
    ClassID fAttributeClass;
    const char* fOwner;
    TagColour fDefault;
};
