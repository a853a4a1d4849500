// The host's clipboard, key state, beep and network adapters.
#include "PlatformServices.h"
#include "PlatformControls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// Drives the host's clipboard, key state, beep counter and network adapter query, and checks what
// they hand back. The control classes set the conditions, such as a clipboard held elsewhere or an
// injected adapter list, and the service calls then see them. That state lives outside the fixture
// object, so TearDown puts it back before another test runs. The last test injects nothing and
// looks at the machine it runs on.
class PlatformServices : public ::testing::Test {
protected:
    void TearDown() override {
        host::ClipboardControl::Reset();
        host::KeyboardControl::ReleaseAllKeys();
        host::NetworkAdapterControl::UseMachineAdapters();
        host::ResetBeepCount();
    }
};

TEST_F(PlatformServices, ClipboardOffersItsTextInBothForms) {
    std::string platform;
    std::u16string unicode;
    EXPECT_FALSE(host::Clipboard::GetPlatformText(&platform));
    host::Clipboard::SetUnicodeText(u"\u20AC \u0141"); // Ł has no Windows-1252 byte
    ASSERT_TRUE(host::Clipboard::GetPlatformText(&platform));
    // The euro sign is byte 0x80 in Windows-1252 and the space stays a space, so three characters
    // in give three bytes out.
    EXPECT_EQ(platform, "\x80 ?");
    // Byte 0xE9 is é in Windows-1252, which is U+00E9. The t ends the first hex escape because it
    // is no hex digit.
    host::Clipboard::SetPlatformText("\xE9t\xE9");
    ASSERT_TRUE(host::Clipboard::GetUnicodeText(&unicode));
    EXPECT_EQ(unicode, u"\u00E9t\u00E9");
    host::Clipboard::SetPlatformText("");
    EXPECT_TRUE(host::Clipboard::GetPlatformText(&platform)); // empty text is still text
    host::Clipboard::Clear();
    EXPECT_FALSE(host::Clipboard::GetUnicodeText(&unicode));
}

TEST_F(PlatformServices, ClipboardOpensOnceAtATimeAndNotWhileHeldElsewhere) {
    ASSERT_TRUE(host::Clipboard::Open());
    EXPECT_FALSE(host::Clipboard::Open());
    // The refused Open is not counted: one success and one failure leave 1.
    EXPECT_EQ(host::ClipboardControl::UnbalancedOpens(), 1);
    host::Clipboard::Close();
    // One Close too many leaves the count at 0 and does not take it to -1.
    host::Clipboard::Close();
    EXPECT_EQ(host::ClipboardControl::UnbalancedOpens(), 0);
    host::ClipboardControl::SetUnavailable(true);
    EXPECT_FALSE(host::Clipboard::Open());
    host::ClipboardControl::SetUnavailable(false);
    EXPECT_TRUE(host::Clipboard::Open());
    host::Clipboard::Close();
}

TEST_F(PlatformServices, KeysAreUpUntilHeld) {
    EXPECT_EQ(host::Keyboard::GetAsyncKeyState(host::Key::kControl), 0);
    host::KeyboardControl::SetKeyDown(host::Key::kControl, true);
    // The expected value is positive 32768, so a signed 16-bit result, which would read -32768,
    // would not match.
    EXPECT_EQ(host::Keyboard::GetAsyncKeyState(host::Key::kControl), 0x8000);
    EXPECT_EQ(host::Keyboard::GetAsyncKeyState(host::Key::kShift), 0);
    host::KeyboardControl::SetKeyDown(host::Key::kControl, false);
    EXPECT_EQ(host::Keyboard::GetAsyncKeyState(host::Key::kControl), 0);
    host::Beep();
    EXPECT_EQ(host::BeepCount(), 1);
}

TEST_F(PlatformServices, InjectedAdaptersKeepTheirOrderLessLoopbackAndZeroAddresses) {
    host::NetworkAdapter loopback{"lo", 1, {0, 0, 0, 0, 0, 0}, true};
    host::NetworkAdapter named{"lo2", 2, {1, 2, 3, 4, 5, 6}, true};
    host::NetworkAdapter zero{"dummy", 3, {0, 0, 0, 0, 0, 0}, false};
    host::NetworkAdapter none{"tun", 4, {}, false};
    host::NetworkAdapter b{"b", 9, {2, 2, 2, 2, 2, 2}, false};
    host::NetworkAdapter a{"a", 5, {1, 1, 1, 1, 1, 1}, false};
    // Only b and a survive, in that order, though a has the lower name and the lower index. The
    // adapter lo2 has a real address, so its loopback flag alone drops it.
    host::NetworkAdapterControl::Inject({loopback, b, named, zero, none, a});
    std::vector<host::NetworkAdapter> adapters;
    ASSERT_EQ(host::QueryNetworkAdapters(11264, &adapters), 0);
    ASSERT_EQ(adapters.size(), 2u);
    EXPECT_EQ(adapters[0].name, "b");
    EXPECT_EQ(adapters[1].name, "a");
    // Two adapters do not fit in the bytes of one record. The vector still holds the two from the
    // call before, and the overflow empties it.
    EXPECT_EQ(host::QueryNetworkAdapters(host::kAdapterRecordBytes, &adapters), host::kAdapterListOverflow);
    EXPECT_TRUE(adapters.empty());
}

TEST_F(PlatformServices, TheMachinesOwnAdaptersHaveRealAddresses) {
    std::vector<host::NetworkAdapter> adapters;
    const int32 result = host::QueryNetworkAdapters(1 << 20, &adapters);
    if (result == host::kNoAdapterData)
        GTEST_SKIP() << "this machine has no adapter with a physical address";
    ASSERT_EQ(result, 0);
    for (const host::NetworkAdapter& adapter : adapters) {
        EXPECT_FALSE(adapter.loopback) << adapter.name;
        EXPECT_TRUE(
            std::any_of(adapter.address.begin(), adapter.address.end(), [](uint8 b) { return b != 0; }));
        EXPECT_GT(adapter.interfaceIndex, 0u);
    }
}
} // namespace
