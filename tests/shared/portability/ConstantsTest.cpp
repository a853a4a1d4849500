/*
 * Checks that the shared string constants hold exactly the expected text and are not translatable,
 * and that the scheme constants hold the bare scheme name.
 */
#include "portability/LVTRConstants.h"

#include <gtest/gtest.h>

namespace {
TEST(LumivareConstants, StringsAndSchemes) {
    const struct {
        // Held by reference, so the checks look at the constant itself and not at a copy made for
        // the table.
        const PMString& constant;
        const char* text;
    } strings[] = {
        {kLVTRLessThanString, "<"},    {kLVTRReturnString, "\r"},      {kLVTRUnderscoreString, "_"},
        {kLVTRGreaterThanString, ">"}, {kLVTREmptyString, ""},         {kLVTRCommaString, ","},
        {kLVTRCommaSpaceString, ", "}, {kLVTRSpaceString, " "},        {kLVTRHashesString, "####"},
        {kLVTRColonString, ":"},       {kLVTRDoubleColonString, "::"}, {kLVTRSlashString, "/"},
        {kLVTRDotDotString, ".."},     {kLVTRBackslashString, "\\"},
    };
    for (const auto& s : strings) {
        EXPECT_EQ(s.constant.GetPlatformString(), s.text);
        EXPECT_FALSE(s.constant.IsTranslatable()) << s.text;
    }
    // The schemes carry neither a colon nor slashes.
    EXPECT_EQ(kLVTRSchemeCCLibraries.GetUTF8String(), "cclibraries");
    EXPECT_EQ(kLVTRSchemeFile.GetUTF8String(), "file");
    EXPECT_EQ(kLVTRSchemeHttp.GetUTF8String(), "http");
    EXPECT_EQ(kLVTRSchemeHttps.GetUTF8String(), "https");
}
} // namespace
