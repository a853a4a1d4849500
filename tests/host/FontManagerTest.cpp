// The font manager outside of text: a font found by name or else the default one, and a string measured
// in a font at a size.
#include "HostFixture.h"
#include "ISession.h"

#include "IFontMgr.h"
#include "InterfacePtr.h"

#include <string>

namespace {
class FontManager : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        manager = InterfacePtr<IFontMgr>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        manager = InterfacePtr<IFontMgr>();
        HostFixture::TearDown();
    }

    InterfacePtr<IPMFont> Font(const char* name) const {
        return InterfacePtr<IPMFont>(manager->QueryFontOrDefault(PMString(name, PMString::kNoTranslate)));
    }
    PMReal Measure(const char* font, const std::string& text, PMReal size) const {
        return manager->MeasureString(Font(font).get(), WideString::FromUTF8(text), size);
    }

    InterfacePtr<IFontMgr> manager;
};

TEST_F(FontManager, AFontNotInstalledGivesTheDefaultFont) {
    const struct {
        const char* name;
        const char* fullName;
    } cases[] = {
        {"Liberation Sans Bold", "Liberation Sans Bold"},
        {"Liberation Mono", "Liberation Mono Regular"},
        {"Helvetica Neue Nowhere", "Liberation Serif Regular"},
        {"", "Liberation Serif Regular"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<IPMFont> font = Font(c.name);
        ASSERT_TRUE(font);
        EXPECT_EQ(font->GetFullName().GetUTF8String(), c.fullName);
    }
}

TEST_F(FontManager, MeasuresAStringsAdvancesAtTheSize) {
    // Every glyph of the monospaced face advances 1229/2048 em.
    EXPECT_NEAR(Measure("Liberation Mono", "abcde", 10), 5 * 1229 * 10 / 2048.0, 0.001);
    EXPECT_NEAR(Measure("Liberation Mono", "abcde", 20), 5 * 1229 * 20 / 2048.0, 0.001);
    EXPECT_NEAR(Measure("Liberation Mono", "\xC3\xA9t\xC3\xA9", 10), 3 * 1229 * 10 / 2048.0, 0.001)
        << "characters, not bytes";
    // Proportional: three capitals W are wider than five small i.
    EXPECT_GT(Measure("Liberation Serif", "WWW", 9), Measure("Liberation Serif", "iiiii", 9));
    EXPECT_NE(Measure("Liberation Sans", "Wide", 9), Measure("Liberation Serif", "Wide", 9));

    EXPECT_EQ(manager->MeasureString(nullptr, WideString::FromUTF8("abc"), 9), 0);
    EXPECT_EQ(Measure("Liberation Mono", "", 9), 0);
    EXPECT_EQ(Measure("Liberation Mono", "abc", 0), 0);
    EXPECT_EQ(Measure("Liberation Mono", "abc", -9), 0);
}
} // namespace
