// The numbering data file to the byte, counting up, down and to the ends of int32, and the padded
// number rule it shares with the consecutive-number keyword.
#include "DialogActions.h"
#include "FileStreamControl.h"
#include "FolderEntries.h"
#include "InProgramLumivare.h"

#include "UIScript.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/LVTRNumberingFile.h"
#include "ui/dialogs/numbering/LVTRConsecutiveNumberingDialog.h"

#include <boost/filesystem.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The fixture puts the dialog's values straight into the global gMergePrefs, then Write runs the
// real writer and reads the file back. The preferences stay as the last Settings call left them,
// so a test calls Settings before its first Write.
class NumberingFile : public InProgramLumivare {
protected:
    void SetUp() override { StartWithLumivare(); }

    // Start and end are passed as text, because the record keeps them as strings; this lets a test
    // hand in something that is no number. strcpy does not check lengths, so a value and its
    // terminating zero have to fit the field it goes to.
    static void Settings(const char* start, const char* end, const char* prefix, const char* suffix,
                         int32 width, char pad) {
        std::strcpy(gMergePrefs.numberingStart, start);
        std::strcpy(gMergePrefs.numberingEnd, end);
        std::strcpy(gMergePrefs.numberingPrefix, prefix);
        std::strcpy(gMergePrefs.numberingSuffix, suffix);
        gMergePrefs.numberingWidth = width;
        gMergePrefs.numberingPadChar = static_cast<uint8>(pad);
    }
    // Writes the file through the save chooser and returns its bytes.
    std::string Write() {
        const std::string path = fFolder.Path() + "/numbers.txt";
        // The path has to be scripted before the writer runs, because the writer asks the chooser
        // for it during the call.
        host::ExpectFileSave(path);
        EXPECT_EQ(WriteNumberingFile(), 0);
        return ReadWholeFile(path);
    }

    TempFolder fFolder{"lumivare-numbering"};
};

std::string Padded(int32 number, const char* prefix, const char* suffix, int32 width, const char* pad) {
    // kNoTranslate keeps the host from looking the text up as a string key, so it is compared
    // exactly as built.
    PMString out("", PMString::kNoTranslate);
    AppendPaddedNumber(out, number, PMString(prefix, PMString::kNoTranslate),
                       PMString(suffix, PMString::kNoTranslate), width,
                       PMString(pad, PMString::kNoTranslate));
    return out.GetUTF8String();
}
} // namespace

TEST(PaddedNumber, PadsToTheWidthAndNeverCuts) {
    struct Case {
        int32 number;
        const char* prefix;
        const char* suffix;
        int32 width;
        const char* pad;
        std::string expected;
    };
    // The width counts the number with its minus sign but not the prefix or suffix: -5 at width 4
    // gets two zeros, "00-5". The whole pad string is added per missing position, so 7 at width 3
    // with "ab" gives "abab7", longer than the width. Padding stops at 1024 characters: width 1030
    // yields 1023 zeros and the 9. The smallest int32 is written as a subtraction because
    // 2147483648 does not fit the type before the minus is applied.
    const std::vector<Case> cases = {
        {1, "A-", "", 4, "0", "A-0001"},
        {123, "", "", 2, "0", "123"},
        {123, "", "", 3, "0", "123"},
        {-5, "", "", 4, "0", "00-5"},
        {7, "<", ">", 3, "ab", "<abab7>"},
        {0, "", "", 0, "0", "0"},
        {-2147483647 - 1, "", "", -4, "0", "-2147483648"},
        {9, "", "", 1030, "0", std::string(1023, '0') + "9"},
        {9, "", "", 2147483647, "", "9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Padded(c.number, c.prefix, c.suffix, c.width, c.pad), c.expected)
            << c.number << " " << c.width;
}

TEST_F(NumberingFile, WritesTheHeaderAndOneNumberPerLine) {
    struct Case {
        const char* start;
        const char* end;
        const char* prefix;
        const char* suffix;
        int32 width;
        char pad;
        std::string lines;
    };
    // Both ends are included, and an end below the start counts down: 3 to 0 at width 2 gives 03,
    // 02, 01, 00. An end such as "x" counts as 0. The last two rows finish on the limits of int32,
    // where a loop that steps once more before comparing would overflow.
    const std::vector<Case> cases = {
        {"1", "3", "A-", "", 4, '0', "A-0001\r\nA-0002\r\nA-0003\r\n"},
        {"10", "8", "", "", 0, '0', "10\r\n9\r\n8\r\n"},
        {"5", "5", "#", "!", 3, ' ', "#  5!\r\n"},
        {"3", "0", "", "", 2, '0', "03\r\n02\r\n01\r\n00\r\n"},
        {"-1", "0", "", "", 0, '0', "-1\r\n0\r\n"},
        {"", "x", "", "", 0, '0', "0\r\n"},
        {"2147483646", "2147483647", "", "", 0, '0', "2147483646\r\n2147483647\r\n"},
        {"-2147483647", "-2147483648", "", "", 0, '0', "-2147483647\r\n-2147483648\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " to " + c.end);
        Settings(c.start, c.end, c.prefix, c.suffix, c.width, c.pad);
        // The cases share one file in one folder, so lines left over from a longer earlier case
        // would show up here.
        EXPECT_EQ(Write(), "Number\r\n" + c.lines);
    }
}

TEST_F(NumberingFile, ReplacesAnEarlierFileAndLeavesItWhenCancelled) {
    const std::string path = fFolder.Path() + "/numbers.txt";
    // The old text is longer than the 11 bytes that replace it, so writing over it without
    // shortening the file would leave a visible tail.
    WriteWholeFile(path, "old contents that are longer than the new file");
    Settings("1", "1", "", "", 0, '0');
    EXPECT_EQ(Write(), "Number\r\n1\r\n");
    EXPECT_EQ(FolderEntries(fFolder.Path()), std::set<std::string>{"numbers.txt"})
        << "no temporary file is left";

    host::ExpectFileSave("");
    EXPECT_EQ(WriteNumberingFile(), 0);
    EXPECT_EQ(ReadWholeFile(path), "Number\r\n1\r\n");

    // A folder that takes no new file has no room for the temporary file: the file stays.
    host::FileStreamControl::RefuseNewFilesIn(fFolder.Path());
    host::ExpectFileSave(path);
    EXPECT_EQ(WriteNumberingFile(), kNumberingCreateFailed);
    // The refusal was set through a static call and would outlast this test, so it is lifted here.
    host::FileStreamControl::Reset();
    EXPECT_EQ(ReadWholeFile(path), "Number\r\n1\r\n");
}

TEST_F(NumberingFile, TheConsecutiveNumberingDialogIsNotConfirmedWhenCancelled) {
    host::UIScript::ExpectDialog(kLVTRPluginID, 296, {Act(host::DialogAction::kEscape)});
    EXPECT_EQ(RunConsecutiveNumberingDialog(), 0);
}
