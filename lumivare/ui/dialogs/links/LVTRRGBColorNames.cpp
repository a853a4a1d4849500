/*
 * Translates between colour triples and their display names by searching one fixed table from the
 * top, so the first match wins in both directions. Both searches take their triples through Row,
 * which replaces row 0's stored values with those of the current operating mode. The same triple
 * can therefore have a name in one mode and none in another.
 */
#include "ui/dialogs/links/LVTRRGBColorNames.h"

#include "foundation/prefs/LVTROperatingMode.h"

// The default must stay in row 0, because Row recognises it by index. The row count is fixed in
// the header and has to change with the table, as a missing row would leave a null key.
const RGBColorNameRow RGBColorNameTable[kRGBColorNameCount] = {
    {"0x1B9C00kTLWRGBColorNameDefault", 3932, 65535, 3932},
    {"0x1B9C00kTLWRGBColorNameRed", 65535, 0, 0},
    {"0x1B9C00kTLWRGBColorNameGreen", 0, 39321, 0},
    {"0x1B9C00kTLWRGBColorNameBlue", 0, 0, 65535},
    {"0x1B9C00kTLWRGBColorNameLightRed", 56026, 17733, 27499},
    {"0x1B9C00kTLWRGBColorNameDarkBlue", 6168, 8738, 52685},
    {"0x1B9C00kTLWRGBColorNameDarkPurple", 27756, 6168, 45232},
    {"0x1B9C00kTLWRGBColorNameLightGreen", 5898, 65535, 13107},
    {"0x1B9C00kTLWRGBColorNameDarkGreen", 12079, 35723, 8224},
    {"0x1B9C00kTLWRGBColorNameLimeGreen", 47802, 54484, 6682},
    {"0x1B9C00kTLWRGBColorNameOrange", 65535, 30069, 6168},
    {"0x1B9C00kTLWRGBColorNameLightOrange", 65535, 47840, 0},
    {"0x1B9C00kTLWRGBColorNameGrayBlue", 29491, 29491, 36045},
    {"0x1B9C00kTLWRGBColorNameAqua", 0, 65535, 65535},
    {"0x1B9C00kTLWRGBColorNameBlack", 0, 0, 0},
    {"0x1B9C00kTLWRGBColorNameLightGrayKey", 39321, 39321, 39321},
    {"0x1B9C00kTLWRGBColorNameDarkGray", 13107, 13107, 13107},
    {"0x1B9C00kTLWRGBColorNameSalmon", 65535, 26214, 26214},
    {"0x1B9C00kTLWRGBColorNameHarvestRed", 52428, 0, 0},
    {"0x1B9C00kTLWRGBColorNameSmokeRed", 39321, 0, 0},
    {"0x1B9C00kTLWRGBColorNameDarkBrown", 26214, 13107, 0},
    {"0x1B9C00kTLWRGBColorNameMustard", 52428, 39321, 0},
    {"0x1B9C00kTLWRGBColorNameSeaFoam", 0, 52428, 39321},
    {"0x1B9C00kTLWRGBColorNameLightPurple", 65535, 39321, 65535},
    {"0x1B9C00kTLWRGBColorNamePink", 65535, 39321, 52428},
};

namespace {
// Turns a string key into display text, then marks it untranslatable so that the result is not
// looked up again as a key.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    text.SetTranslatable(kFalse);
    return text;
}

// Returns a copy, so the mode's triple never alters the shared table.
RGBColorNameRow Row(int32 n) {
    RGBColorNameRow row = RGBColorNameTable[n];
    if (n == 0)
        GetDefaultRGBColor(gOperatingMode, &row.red, &row.green, &row.blue);
    return row;
}
} // namespace

// Mode 0 repeats the values in row 0 of the table; the two must be changed together.
void GetDefaultRGBColor(int16 mode, uint16* red, uint16* green, uint16* blue) {
    const bool vdp = mode == 0;
    *red = vdp ? 3932 : 576;
    *green = vdp ? 65535 : 43896;
    *blue = vdp ? 3932 : 60161;
}

// For example, 0, 39321, 0 gives the name of the Green row, while 3932, 65535, 3932 gives the
// default name in mode 0 and an empty name in other modes.
void GetRGBColorName(uint16 red, uint16 green, uint16 blue, PMString& name) {
    name = PMString("", PMString::kNoTranslate);
    for (int32 n = 0; n < kRGBColorNameCount; ++n) {
        const RGBColorNameRow row = Row(n);
        if (row.red == red && row.green == green && row.blue == blue) {
            name = Translated(row.key);
            return;
        }
    }
}

// The result for an unknown name, 0, 0, 0, is also the triple of the Black row, so the values
// alone do not tell the two apart.
void GetRGBColorValues(const PMString& name, uint16* red, uint16* green, uint16* blue) {
    *red = *green = *blue = 0;
    for (int32 n = 0; n < kRGBColorNameCount; ++n) {
        // Compares translated text, not keys, so the name must be in the language now shown.
        if (Translated(RGBColorNameTable[n].key) != name)
            continue;
        const RGBColorNameRow row = Row(n);
        *red = row.red;
        *green = row.green;
        *blue = row.blue;
        return;
    }
}
