// The named colours: names from triples and back, the default row following the operating mode.
#include "InProgramLumivare.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "ui/dialogs/links/LVTRRGBColorNames.h"

#include <string>

namespace {
class RGBColorNames : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }
    void TearDown() override {
        gOperatingMode = 0;
        InProgramLumivare::TearDown();
    }
    static std::string Name(uint16 red, uint16 green, uint16 blue) {
        PMString name("stale", PMString::kNoTranslate);
        GetRGBColorName(red, green, blue, name);
        return name.GetUTF8String();
    }
};

TEST_F(RGBColorNames, NamesAndTriplesGoBothWays) {
    const struct {
        int16 mode;
        uint16 red, green, blue;
        const char* name;
    } cases[] = {
        {0, 65535, 0, 0, "Red"},
        {0, 3932, 65535, 3932, "Default"},
        {1, 3932, 65535, 3932, ""},
        {1, 576, 43896, 60161, "Default"},
        {0, 39321, 39321, 39321, "Light Gray"},
        {0, 65535, 39321, 52428, "Pink"},
        {0, 1, 2, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(c.mode));
        gOperatingMode = c.mode;
        EXPECT_EQ(Name(c.red, c.green, c.blue), c.name);
        if (*c.name == 0)
            continue;
        uint16 red = 1, green = 1, blue = 1;
        GetRGBColorValues(PMString(c.name, PMString::kNoTranslate), &red, &green, &blue);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(green, c.green);
        EXPECT_EQ(blue, c.blue);
    }
    // An unknown name (or one in the wrong case) gives black, which names itself so.
    uint16 red = 1, green = 1, blue = 1;
    GetRGBColorValues(PMString("red", PMString::kNoTranslate), &red, &green, &blue);
    EXPECT_EQ(red + green + blue, 0);
    EXPECT_EQ(Name(red, green, blue), "Black");
    // Any mode other than 0 takes the second default.
    gOperatingMode = 7;
    GetRGBColorValues(PMString("Default", PMString::kNoTranslate), &red, &green, &blue);
    EXPECT_EQ(red, 576);
}
} // namespace
