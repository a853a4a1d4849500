// The operating mode: the switch and the four options each mode keeps for itself, the data-tag
// identity of each mode, and the question other modules ask the user through the plug-in.
#include "HostFixture.h"

#include "CAlert.h"
#include "StringTable.h"
#include "UIScript.h"
#include "foundation/interfaces/LVTRMenusAndPalette.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFourCharCode.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <vector>

namespace {
// Where the record keeps the active options, the word naming whose they are, and the two saved sets.
constexpr int32 kActiveOptionOffsets[4] = {3129, 3133, 3144, 3156};
constexpr int32 kActiveModeWordOffset = 19096;
constexpr int32 kSavedSetsOffset = 19617;

using Bytes = std::vector<uint8>;

Bytes RecordBytes() {
    const auto* bytes = reinterpret_cast<const uint8*>(&gMergePrefs);
    return Bytes(bytes, bytes + sizeof gMergePrefs);
}

// The bytes the mode switch is about, read at their offsets: active options 1 to 4, the active-mode
// word (little-endian), then saved options 1 to 4 of mode 0 and of mode 1.
Bytes ModeBytes(const Bytes& record) {
    Bytes bytes;
    for (int32 offset : kActiveOptionOffsets)
        bytes.push_back(record.at(offset));
    bytes.push_back(record.at(kActiveModeWordOffset));
    bytes.push_back(record.at(kActiveModeWordOffset + 1));
    bytes.insert(bytes.end(), record.begin() + kSavedSetsOffset, record.begin() + kSavedSetsOffset + 8);
    return bytes;
}

Bytes Concat(Bytes active, int16 word, const Bytes& saved) {
    active.push_back(static_cast<uint8>(word & 0xFF));
    active.push_back(static_cast<uint8>((word >> 8) & 0xFF));
    active.insert(active.end(), saved.begin(), saved.end());
    return active;
}

void SetActiveOptions(const Bytes& values) {
    auto* record = reinterpret_cast<uint8*>(&gMergePrefs);
    for (int i = 0; i < 4; ++i)
        record[kActiveOptionOffsets[i]] = values[i];
}

class OperatingMode : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        gSharedConfigFolder = 0;
        gOperatingMode = 0;
        gPaletteLaidOut = 0;
        StartWithFreshPrefsFile();
    }
    void TearDown() override {
        gOperatingMode = 0;
        gModuleMode = 0;
        HostFixture::TearDown();
    }

    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/Lumivare.prf"; }
    bool PrefsFileExists() const { return boost::filesystem::exists(PrefsPath()); }
    Bytes FileBytes() const {
        const std::string text = ReadWholeFile(PrefsPath());
        return Bytes(text.begin(), text.end());
    }
    // As at start-up on a new machine: the "VDP" mode, and a preference file of defaults that no
    // switch has touched yet.
    void StartWithFreshPrefsFile() {
        boost::filesystem::remove(PrefsPath());
        gOperatingMode = 0;
        ASSERT_EQ(LoadPrefsFile(), 0);
        ASSERT_EQ(gMergePrefs.activeOptionsMode, -1);
    }
};

const Bytes kDefaultSavedSets = {1, 0, 1, 1, 0, 1, 0, 0};

TEST_F(OperatingMode, EachModeFindsItsOwnOptionsAgainAfterASwitch) {
    ASSERT_EQ(SwitchModuleMode(0, 0), 0);
    SetActiveOptions({0, 1, 1, 0}); // changed by the user in "VDP"

    ASSERT_EQ(SwitchModuleMode(1, 1), 0);
    EXPECT_EQ(gOperatingMode, 1);
    EXPECT_EQ(ModeBytes(RecordBytes()), Concat({0, 1, 0, 0}, 1, {0, 1, 1, 0, 0, 1, 0, 0}));
    EXPECT_EQ(FileBytes(), RecordBytes()) << "every switch saves the whole record";
    SetActiveOptions({1, 1, 1, 1}); // changed by the user in "Catalog"

    ASSERT_EQ(SwitchModuleMode(0, 1), 0);
    EXPECT_EQ(gOperatingMode, 0);
    EXPECT_EQ(ModeBytes(RecordBytes()), Concat({0, 1, 1, 0}, 0, {0, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(FileBytes(), RecordBytes());

    ASSERT_EQ(SwitchModuleMode(1, 1), 0);
    EXPECT_EQ(ModeBytes(FileBytes()), Concat({1, 1, 1, 1}, 1, {0, 1, 1, 0, 1, 1, 1, 1}));
}

TEST_F(OperatingMode, TheFirstSwitchAfterAFreshFileLoadsTheTargetModesDefaults) {
    const struct {
        int16 mode;
        Bytes active;
    } cases[] = {{0, {1, 0, 1, 1}}, {1, {0, 1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StartWithFreshPrefsFile();
        // Active bytes that belong to no mode yet: none of them may end up in a saved set.
        SetActiveOptions({7, 7, 7, 7});
        ASSERT_EQ(SwitchModuleMode(c.mode, 0), 0);
        EXPECT_EQ(ModeBytes(RecordBytes()), Concat(c.active, c.mode, kDefaultSavedSets));
        EXPECT_EQ(ModeBytes(FileBytes()), ModeBytes(RecordBytes()));
    }
}

TEST_F(OperatingMode, ASwitchToTheCurrentModeWritesNothingWhenOnlyChangesCount) {
    ASSERT_EQ(SwitchModuleMode(1, 1), 0);
    SetActiveOptions({1, 0, 0, 1});
    const Bytes before = RecordBytes();
    boost::filesystem::remove(PrefsPath());

    EXPECT_EQ(SwitchModuleMode(1, 1), 0);
    EXPECT_FALSE(PrefsFileExists()) << "the preference file was saved";
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_EQ(gOperatingMode, 1);

    // Without the flag the same switch saves, and keeps the active options: they are already the mode's.
    EXPECT_EQ(SwitchModuleMode(1, 0), 0);
    ASSERT_TRUE(PrefsFileExists());
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(RecordBytes(), before);
}

// Stands in for the menus and palette that the user interface installs, recording what the switch asks.
class RecordedMenusAndPalette final : public ILVTRMenusAndPalette {
public:
    bool16 paletteVisible = kFalse;
    std::vector<int16> menuModes;
    std::vector<int16> paletteModes;
    void RebuildMenusForMode(int16 mode) override { menuModes.push_back(mode); }
    bool16 IsMainPaletteVisible() override { return paletteVisible; }
    void LayoutPaletteForMode(int16 mode) override { paletteModes.push_back(mode); }
    void AddOutputFormatMenuItem(int32) override {}
};

TEST_F(OperatingMode, ASwitchExchangesTheMenusAndLaysOutAShownPaletteOrLeavesItToTheIdleTask) {
    RecordedMenusAndPalette menus;
    ASSERT_EQ(UseLVTRMenusAndPalette(&menus), nullptr)
        << "nothing is installed without the plug-in's start-up";

    gPaletteLaidOut = 1;
    ASSERT_EQ(SwitchModuleMode(1, 0), 0);
    EXPECT_EQ(menus.menuModes, std::vector<int16>{1});
    EXPECT_TRUE(menus.paletteModes.empty());
    EXPECT_EQ(gPaletteLaidOut, 0) << "a hidden palette is laid out when it is first seen";

    menus.paletteVisible = kTrue;
    ASSERT_EQ(SwitchModuleMode(0, 0), 0);
    EXPECT_EQ(menus.menuModes, (std::vector<int16>{1, 0}));
    EXPECT_EQ(menus.paletteModes, std::vector<int16>{0});

    EXPECT_EQ(UseLVTRMenusAndPalette(nullptr), &menus);
    EXPECT_EQ(LVTRMenusAndPalette().IsMainPaletteVisible(), kFalse)
        << "without the menus there is no palette";
}

TEST_F(OperatingMode, AModeThatDoesNotExistChangesNothing) {
    ASSERT_EQ(SwitchModuleMode(1, 1), 0);
    SetActiveOptions({1, 0, 0, 1});
    const Bytes before = RecordBytes();
    boost::filesystem::remove(PrefsPath());
    for (int16 mode : {-1, 2, 0x7FFF}) {
        SCOPED_TRACE(mode);
        for (int16 onlyIfChanged : {0, 1})
            EXPECT_EQ(SwitchModuleMode(mode, onlyIfChanged), kUnknownOperatingModeErr);
        EXPECT_EQ(RecordBytes(), before);
        EXPECT_EQ(gOperatingMode, 1);
        EXPECT_FALSE(PrefsFileExists());
    }
    // So the "Catalog" options changed above are still the ones "Catalog" keeps on leaving.
    ASSERT_EQ(SwitchModuleMode(0, 1), 0);
    EXPECT_EQ(ModeBytes(RecordBytes()), Concat({1, 0, 1, 1}, 0, {1, 0, 1, 1, 1, 0, 0, 1}));
}

TEST_F(OperatingMode, DataTagsCarryTheIdentityOfTheCurrentMode) {
    const struct {
        int16 mode;
        uint32 attributeClass;
        const char* owner;
    } cases[] = {
        {0, 0xC3906, "Tessaro"}, {1, 0xACE06, "Valorin"}, {2, 0xC3906, "Tessaro"}, {-1, 0xC3906, "Tessaro"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gOperatingMode = c.mode;
        EXPECT_EQ(GetLinkAttributeClassID().Get(), c.attributeClass);
        EXPECT_STREQ(GetActiveModuleName(), c.owner);
    }
    gOperatingMode = 0;
    ASSERT_EQ(SwitchModuleMode(1, 1), 0);
    EXPECT_EQ(GetLinkAttributeClassID(), kCatalogLinkAttributeClass);
    EXPECT_STREQ(GetActiveModuleName(), "Valorin");
}

TEST_F(OperatingMode, ModulesAskTheUserAboutTheProblemsTheirFlagsName) {
    for (int16 n : {212, 213, 214, 215, 216, 234, 235})
        host::StringTable::Add(GetMessageKey(n), "<" + std::to_string(n) + ">");
    const uint32 zidD = TLWFourCharCode("ZidD");
    const uint32 aqmF = TLWFourCharCode("AQMf");
    const uint32 aqmH = TLWFourCharCode("AQMh");
    const uint32 other = TLWFourCharCode("AQMw");
    const struct {
        uint32 code;
        int32 flags[5]; // 213, 214, 215, 235, 234
        const char* text;
        const char* button; // "" takes the default
        const char* chosen;
        int16 result;
    } cases[] = {
        {zidD, {0, 0, 0, 0, 0}, "<212><216>", "Yes", "Yes", 0},
        {zidD, {1, 1, 1, 1, 1}, "<212><213><214><215><235><216>", "No", "No", 1},
        {aqmF, {1, 1, 1, 1, 1}, "<212><213><214><215><234><216>", "", "Yes", 0},
        {aqmH, {0, 0, 0, 0, 7}, "<212><234><216>", "No", "No", 1},
        {aqmH, {0, 42, 0, 1, 0}, "<212><214><216>", "Yes", "Yes", 0},
        {other, {0, 0, 1, 1, 1}, "<212><215><216>", "No", "No", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        host::UIScript::ExpectAlert(c.text, c.button);
        EXPECT_EQ(ConfirmModuleOperation(c.code, c.flags[0], c.flags[1], c.flags[2], c.flags[3], c.flags[4]),
                  c.result);
        ASSERT_FALSE(host::UIScript::Events().empty());
        EXPECT_EQ(host::UIScript::Events().back(),
                  "alert modal " + host::QuoteForRecord(c.text) + " -> " + c.chosen);
        CheckUIScriptRecord();
    }

    // The question is the user's to answer even while a module drives the plug-in with alerts off.
    gModuleMode = 1;
    CAlert::SetShowAlerts(kFalse);
    host::UIScript::ExpectAlert("<212><216>", "No");
    EXPECT_EQ(ConfirmModuleOperation(zidD, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}
} // namespace
