// Numbered messages and errors: their keys and texts, both placeholder passes, error alerts with their
// alert log while another module drives the plug-in, and the questions that are always shown.
#include "InProgramLumivare.h"
#include "PascalString.h"

#include "CAlert.h"
#include "IDFile.h"
#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "drivers/LVTRGlobalsSetup.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <set>

namespace {
// Error 87, the text the cases below show.
constexpr char kNameTooLong[] = "The name is too long. Shorten it so that it fits the field. (error 87)";

// The holder keeps each string where it was made.
const PMString* Host(const char* text, std::deque<PMString>& holder) {
    // A null text gives a null pointer and adds nothing to the holder, so a nullptr in a case
    // table reaches the tested function as an absent value and not as an empty string.
    if (!text)
        return nullptr;
    // Growing a deque at its end leaves references to its elements valid. Several Host calls stand
    // in one argument list, and in a vector a later one could move the strings that the earlier
    // pointers refer to.
    holder.emplace_back(text, PMString::kNoTranslate);
    return &holder.back();
}

// The two sets hold the numbers whose key ends in "Keyy"; the other numbers in range end in "Key".
// Message 65 is thus 0x1B9B00kLVTRMsgStr65Keyy, while message 66 ends in plain "Key".
TEST(MessageKeys, FollowTheirFormulasAndTheKeyyExceptions) {
    const std::set<int16> messageKeyy{65, 87, 88, 122, 158, 232};
    const std::set<int16> errorKeyy{124, 234, 247, 328, 363};
    for (int16 n = 1; n <= 236; ++n)
        EXPECT_STREQ(
            GetMessageKey(n),
            ("0x1B9B00kLVTRMsgStr" + std::to_string(n) + (messageKeyy.count(n) ? "Keyy" : "Key")).c_str());
    for (int16 n = 1; n <= 377; ++n)
        EXPECT_STREQ(
            GetErrorKey(n),
            ("0x1B9B00kLVTRErrStr" + std::to_string(n) + (errorKeyy.count(n) ? "Keyy" : "Key")).c_str());
    // The valid ranges start at 1 and end at 236 for messages and 377 for errors. 237 is therefore
    // null here although it is a good error number.
    for (int16 n : {0, 237, -5, 378})
        EXPECT_EQ(GetMessageKey(n), nullptr) << n;
    for (int16 n : {0, 378, -5, 0x7FFF})
        EXPECT_EQ(GetErrorKey(n), nullptr) << n;
}

TEST(Placeholders, PascalPassInsertsArgumentsOneToThree) {
    const std::string longX(200, 'x'), longY(100, 'y');
    struct Case {
        const char* text;
        const char* a1;
        const char* a2;
        const char* a3;
        std::string expected;
    };
    // A caret takes the character after it along, whatever that is, and only 1 to 3 put an
    // argument in its place: "^0a^9b^xc" becomes "abc". In "^^1" the second caret is used up by
    // the first, which leaves "1". A lone caret at the end vanishes, and a null argument inserts
    // nothing. In the last case 200 + 100 bytes meet the 255-byte limit of a Pascal string, so
    // only 55 of the y's remain.
    const Case cases[] = {
        {"File ^1 not found^", "A.txt", nullptr, nullptr, "File A.txt not found"},
        {"File ^1 not found^", nullptr, nullptr, nullptr, "File  not found"},
        {"^0a^9b^xc", "1", "2", "3", "abc"},
        {"^3-^2-^1-^1", "a", "b", "c", "c-b-a-a"},
        {"^^1", "a", nullptr, nullptr, "1"},
        {"^", "a", nullptr, nullptr, ""},
        {"no markers", "a", "b", "c", "no markers"},
        {"^1^2", longX.c_str(), longY.c_str(), nullptr, longX + longY.substr(0, 55)},
    };
    for (const Case& c : cases) {
        PStr text(c.text);
        // The arguments live in these pointers until the end of the loop body, so their bytes
        // outlast the call. A null in the table stays a null pointer all the way to the tested
        // function.
        std::unique_ptr<PStr> a1(c.a1 ? new PStr(c.a1) : nullptr), a2(c.a2 ? new PStr(c.a2) : nullptr),
            a3(c.a3 ? new PStr(c.a3) : nullptr);
        ReplacePlaceholdersInPString(text.bytes, a1 ? a1->bytes : nullptr, a2 ? a2->bytes : nullptr,
                                     a3 ? a3->bytes : nullptr);
        EXPECT_EQ(FromPString(text.bytes), c.expected) << c.text;
    }
}

TEST(Placeholders, HostPassFillsTheEarliestMarkerWithEachValue) {
    struct Case {
        const char* text;
        const char* a0;
        const char* a1;
        const char* a2;
        const char* a3;
        const char* expected;
    };
    // An absent value uses up no marker: in the first case "x" is the second argument and still
    // fills ^0. Position in the text does not decide, since "^3^2^1^0" puts the first value at the
    // end. A repeated ^0 can take the next value, a surplus value is dropped, and a marker that
    // gets no value stays as it is. This differs from the Pascal pass, which removes its unfilled
    // markers.
    const Case cases[] = {
        {"^0 of ^1", nullptr, "x", "y", nullptr, "x of y"},
        {"^1 then ^0", "a", "b", nullptr, nullptr, "b then a"},
        {"^0 and ^0", "a", "b", nullptr, nullptr, "a and b"},
        {"^3^2^1^0", "a", "b", "c", "d", "dcba"},
        {"only ^0", "a", "dropped", nullptr, nullptr, "only a"},
        {"^0 ^1", nullptr, nullptr, nullptr, nullptr, "^0 ^1"},
        // What a value brings in is text, never a marker.
        {"^0 ^1", "^1", "b", nullptr, nullptr, "^1 b"},
        {"^0/^0", "^0", "x", nullptr, nullptr, "^0/x"},
    };
    for (const Case& c : cases) {
        std::deque<PMString> holder;
        PMString text(c.text, PMString::kNoTranslate);
        ReplacePlaceholders(text, Host(c.a0, holder), Host(c.a1, holder), Host(c.a2, holder),
                            Host(c.a3, holder));
        EXPECT_EQ(text.GetUTF8String(), c.expected) << c.text;
    }
}

class Messages : public InProgramLumivare {
protected:
    // Both mode switches are globals that outlive a test. They are zeroed here and again in
    // TearDown, so each case starts with errors going to alerts, whatever ran before it.
    void SetUp() override {
        StartWithLumivare();
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
    }
    void TearDown() override {
        gModuleMode = 0;
        gShowAlertsInModuleMode = 0;
        // The path block is given back before the base fixture's own teardown runs, and the global
        // is left null.
        UseLog(nullptr);
        InProgramLumivare::TearDown();
    }

    // The driving module's log path, in a memory-service block as the plug-in keeps it.
    static void UseLog(const char* path) {
        // The block of an earlier call is freed first, so a test may switch from one path to
        // another or to none without leaking. A null path only clears the global.
        if (gErrorLogPath)
            TLWDisposePtr(gErrorLogPath);
        gErrorLogPath = nullptr;
        if (path) {
            // The extra byte holds the terminator that strcpy writes.
            gErrorLogPath = TLWNewPtr(static_cast<uint32>(std::strlen(path) + 1));
            std::strcpy(gErrorLogPath, path);
        }
    }

    // Builds the line that the UI script records for an error alert closed with OK. Questions are
    // recorded as "alert modal" instead, so this helper does not fit them.
    static std::string AlertLine(const std::string& text) {
        return "alert error " + host::QuoteForRecord(text) + " -> OK";
    }
};

TEST_F(Messages, EveryKeyOfTheFormulasHasAText) {
    // A key counts as resolved only if translating it gives a text that is neither empty nor the
    // key itself. Checking for emptiness alone would let a key that comes back unchanged pass as a
    // text.
    const auto resolves = [](const char* key) {
        PMString text(key);
        text.Translate();
        return !text.empty() && text.GetUTF8String() != key;
    };
    for (int16 n = 1; n <= 236; ++n)
        EXPECT_TRUE(resolves(GetMessageKey(n))) << GetMessageKey(n);
    for (int16 n = 1; n <= 377; ++n)
        EXPECT_TRUE(resolves(GetErrorKey(n))) << GetErrorKey(n);
    for (const char* key :
         {"0x1B9B00kLVTRContinueButtonTitleKey", "0x1B9B00kLVTRAbortButtonTitleKey",
          "0x1B9B00kLVTRNoPromptButtonTitleKey", "0x1B9B00kLVTRChooseFileButtonTitleKey",
          "0x1B9B00kLVTRErrorParsingMenuDescKey", "0x1B9B00kLVTRInternalPopupMenuNameKey",
          "0x1B9B00kLVTRMainMenuKey", "0x1B9B00kLVTROptionsMenuKey", "0x1B9D00kLVTRUnableToDeleteFolderError",
          "0x1DB400kLVTRUnableToWriteTestFileToFolderKey", "0x1DB400kTLWSupportContactMessageKey",
          "0x1B9E00kLVTRErrorReplaceableParamErrorStringMemory"})
        EXPECT_TRUE(resolves(key)) << key;
}

TEST_F(Messages, TextsByNumber) {
    struct Case {
        void (*get)(StringPtr, int16);
        int16 n;
        std::string expected;
    };
    // A number outside the range yields an empty string, not an error. Message 90 comes back with
    // ^0, ^1 and ^2 still in it: these getters only fetch the text, and filling it is a separate
    // step.
    const Case cases[] = {
        {GetErrorText, 0, ""},
        {GetErrorText, 378, ""},
        {GetErrorText, -5, ""},
        {GetErrorText, 87, kNameTooLong},
        {GetErrorText, 124, "No record matches the key"},
        {GetMessageText, 65, "Page"},
        {GetMessageText, 237, ""},
        {GetMessageText, 90,
         "The file \"^0\" of the variable link \"^1\" could not be found^2. Choose File to point to it, "
         "Continue to go on without it, or Abort to stop."},
    };
    for (const Case& c : cases) {
        Str255 text;
        // The buffer starts as a valid Pascal string of length 5. If a getter returned early for a
        // bad number without writing, "stale" would show up where the empty string is expected.
        text[0] = 5;
        std::memcpy(text + 1, "stale", 5);
        c.get(text, c.n);
        EXPECT_EQ(FromPString(text), c.expected) << c.n;
    }
    // The "Keyy" spelling is the one the table answers for 124.
    PMString keyy("0x1B9B00kLVTRErrStr124Keyy");
    keyy.Translate();
    Str255 text;
    GetErrorText(text, 124);
    EXPECT_EQ(FromPString(text), keyy.GetPlatformString());
}

// A user shown a bare "Error 191" learns nothing: every numbered error says what went wrong in words.
// The texts fit a Pascal string with room for an argument, and the ones that are whole messages (not
// the fragments the report lines build on) carry their number for support.
TEST_F(Messages, EveryErrorTextIsASentence) {
    for (int16 n = 1; n <= 377; ++n) {
        Str255 text;
        GetErrorText(text, n);
        const std::string got = FromPString(text);
        EXPECT_NE(got, "Error " + std::to_string(n)) << n;
        EXPECT_GT(got.size(), 10u) << n;
        // At most 244 bytes are allowed, so of the 255 a Pascal string can hold at least 11 stay
        // free.
        EXPECT_LT(got.size(), 245u) << n;
        // Only texts that carry a number are held to it. A text copied from error 86 to 87 with
        // its "(error 86)" left in fails here.
        if (got.find("(error ") != std::string::npos) {
            EXPECT_NE(got.find("(error " + std::to_string(n) + ")"), std::string::npos) << got;
        }
    }
}

TEST_F(Messages, ErrorAlertsShowTheTextTheyWereGiven) {
    PStr own("File ^1 in ^2^");
    PStr a("a.txt"), b("/data");
    // The lambdas below capture the holder by reference and fill it only when they run, so it must
    // outlive the loop over the cases.
    std::deque<PMString> holder;
    struct Case {
        std::function<void()> show;
        const char* shown; // null: nothing is shown
    };
    // A text passed in wins over the number: own with 87 shows own. ShowNumberedError returns 0
    // whether or not it shows anything and leaves carets alone, while the variant with arguments
    // fills them and returns 1 for a shown text and 0 when there is none. ShowErrorString looks up
    // a key it is given, so the key of error 87 appears as its sentence.
    const Case cases[] = {
        {[] { EXPECT_EQ(ShowNumberedError(nullptr, 87), 0); }, kNameTooLong},
        {[&] { EXPECT_EQ(ShowNumberedError(own.bytes, 87), 0); }, "File ^1 in ^2^"},
        {[] { EXPECT_EQ(ShowNumberedError(nullptr, 378), 0); }, nullptr},
        {[] { EXPECT_EQ(ShowNumberedError(nullptr, -5), 0); }, nullptr},
        {[&] { EXPECT_EQ(ShowNumberedErrorWithArgs(own.bytes, 0, a.bytes, b.bytes, nullptr), 1); },
         "File a.txt in /data"},
        {[&] { EXPECT_EQ(ShowNumberedErrorWithArgs(nullptr, 87, a.bytes, nullptr, nullptr), 1); },
         kNameTooLong},
        {[&] { EXPECT_EQ(ShowNumberedErrorWithArgs(nullptr, 0, a.bytes, nullptr, nullptr), 0); }, nullptr},
        {[] { ShowErrorByKey("0x1B9D00kLVTRUnableToDeleteFolderError"); },
         "The folder \"^0\" could not be deleted."},
        {[&] {
             ShowErrorByKeyWithArgs("0x1B9D00kLVTRUnableToDeleteFolderError", Host("/tmp/x", holder), nullptr,
                                    nullptr);
         },
         "The folder \"/tmp/x\" could not be deleted."},
        {[] { ShowErrorString(PMString("plain", PMString::kNoTranslate)); }, "plain"},
        {[] { ShowErrorString(PMString("0x1B9B00kLVTRErrStr87Key")); }, kNameTooLong},
        {[&] { ShowErrorStringWithArgs(PMString("^0/^1"), nullptr, Host("x", holder), nullptr); }, "^0/x"},
        {[&] {
             // Three values meet four markers. Each of the first three markers gets its value, and
             // the repeated ^0 is left standing because no value remains.
             ShowErrorStringWithArgs(PMString("^0/^1/^2/^0"), Host("a", holder), Host("b", holder),
                                     Host("c", holder));
         },
         "a/b/c/^0"},
    };
    for (const Case& c : cases) {
        // Without the reset, the events of earlier cases would still be in the list that is
        // compared as a whole below.
        host::UIScript::Reset();
        if (c.shown)
            host::UIScript::ExpectAlert(c.shown, "OK");
        c.show();
        // Comparing the complete list catches a second or unwanted alert as well as a missing one.
        // For a case that shows nothing the list must be empty.
        EXPECT_EQ(host::UIScript::Events(),
                  c.shown ? std::vector<std::string>{AlertLine(c.shown)} : std::vector<std::string>{})
            << (c.shown ? c.shown : "nothing");
        EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    }
}

TEST_F(Messages, WhileAModuleDrivesThePlugInErrorsGoToTheAlertLog) {
    const std::string log = fRoaming.Path() + "/alerts.log";
    UseLog(log.c_str());
    gModuleMode = 1;
    // The return values are the same as when an alert is shown, so a caller cannot tell from them
    // where the error went.
    EXPECT_EQ(ShowNumberedError(nullptr, 87), 0);
    EXPECT_EQ(ShowNumberedErrorWithArgs(nullptr, 87, nullptr, nullptr, nullptr), 1);
    // A text that already ends in a line feed is written as it stands; the others get "\r\n"
    // added. The next call checks that the byte 0xE9 reaches the file unchanged.
    ShowErrorString(PMString("ends in a line feed\n", PMString::kNoTranslate));
    ShowErrorString(PMString("caf\xe9", PMString::kNoTranslate));
    EXPECT_TRUE(host::UIScript::Events().empty());
    EXPECT_EQ(ReadWholeFile(log),
              std::string(kNameTooLong) + "\r\n" + kNameTooLong + "\r\nends in a line feed\ncaf\xe9\r\n");

    // Asked for alerts, the driving module gets both.
    gShowAlertsInModuleMode = 1;
    host::UIScript::ExpectAlert("plain", "OK");
    ShowErrorString(PMString("plain", PMString::kNoTranslate));
    EXPECT_EQ(host::UIScript::Events(), std::vector<std::string>{AlertLine("plain")});
    // "plain\r\n" is 7 bytes long, so this looks only at the end of the log, behind the lines
    // written earlier in the test.
    EXPECT_EQ(ReadWholeFile(log).substr(ReadWholeFile(log).size() - 7), "plain\r\n");

    // Questions are shown and never logged.
    gShowAlertsInModuleMode = 0;
    // Module mode is on and alerts are off at this point, a state in which an error would go to
    // the log alone. The question must still reach the user, and the file must be the same
    // afterwards.
    const std::string before = ReadWholeFile(log);
    host::UIScript::ExpectAlert("Go on?", "Abort");
    EXPECT_FALSE(AskYesNoString(PMString("Go on?", PMString::kNoTranslate), 0, 2));
    EXPECT_EQ(ReadWholeFile(log), before);

    // Without a log path nothing at all happens.
    UseLog(nullptr);
    host::UIScript::Reset();
    // The result is still 1 although the text was neither shown nor logged: it tells that there
    // was a text, not that anyone saw it.
    EXPECT_EQ(ShowNumberedErrorWithArgs(nullptr, 87, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(host::UIScript::Events().empty());

    // An unwritable log only loses the log line.
    UseLog((fRoaming.Path() + "/no folder/alerts.log").c_str());
    // Alerts are on again so that the failed log write can be seen not to hold back the alert that
    // goes with it.
    gShowAlertsInModuleMode = 1;
    host::UIScript::ExpectAlert("plain", "OK");
    ShowErrorString(PMString("plain", PMString::kNoTranslate));
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
}

TEST_F(Messages, AlertsSwitchedOffAreSwitchedOnForErrorsAndQuestionsOnly) {
    CAlert::SetShowAlerts(kFalse);
    // The script is given only a part of the text here; the full sentence is checked in the
    // recorded events further down.
    host::UIScript::ExpectAlert("too long", "OK");
    ShowNumberedError(nullptr, 87);
    // The switch is on only while the alert is up. Finding it off again after the error, and after
    // the question, shows that the setting of the host is put back each time.
    EXPECT_FALSE(CAlert::GetShowAlerts());
    host::UIScript::ExpectAlert("Replace?", "Yes");
    EXPECT_TRUE(AskYesNoString(PMString("Replace?", PMString::kNoTranslate), 1, 2));
    EXPECT_FALSE(CAlert::GetShowAlerts());
    EXPECT_EQ(host::UIScript::Events(),
              (std::vector<std::string>{AlertLine(kNameTooLong), "alert modal \"Replace?\" -> Yes"}));
    // The host's own alerts stay off.
    CAlert::InformationAlert(PMString("quiet", PMString::kNoTranslate));
    EXPECT_EQ(host::UIScript::Events().back(), "alert information \"quiet\" not shown -> OK");
}

TEST_F(Messages, QuestionsAreTrueForTheirFirstButton) {
    PStr message("Replace ^1 by ^2?"), one("a"), two("b");
    struct Case {
        std::function<bool16()> ask;
        const char* text;
        const char* answer;
        bool16 expected;
    };
    // The number after the message or its arguments picks the button pair: 1 gives Yes and No, 0
    // gives Continue and Abort. The plain Pascal variant shows its carets untouched, while the one
    // with arguments fills them and turns a null into nothing, hence "Replace a by ?". The last
    // three cases pass a key and expect its sentence.
    const Case cases[] = {
        {[&] { return AskYesNoPString(message.bytes, 1, 2); }, "Replace ^1 by ^2?", "Yes", kTrue},
        {[&] { return AskYesNoPString(message.bytes, 1, 2); }, "Replace ^1 by ^2?", "No", kFalse},
        {[&] { return AskYesNoPStringWithArgs(message.bytes, one.bytes, two.bytes, nullptr, 0, 2); },
         "Replace a by b?", "Continue", kTrue},
        {[&] { return AskYesNoPStringWithArgs(message.bytes, one.bytes, nullptr, nullptr, 0, 2); },
         "Replace a by ?", "Abort", kFalse},
        {[] { return AskYesNo("0x1B9B00kLVTRErrStr87Key", 0, 2); }, kNameTooLong, "Continue", kTrue},
        {[] { return AskYesNo("0x1B9B00kLVTRErrStr87Key", 0, 2); }, kNameTooLong, "", kTrue},
        {[] { return AskYesNoString(PMString("0x1B9B00kLVTRErrStr87Key"), 1, 2); }, kNameTooLong, "No",
         kFalse},
    };
    for (const Case& c : cases) {
        host::UIScript::Reset();
        host::UIScript::ExpectAlert(c.text, c.answer);
        EXPECT_EQ(c.ask(), c.expected) << c.text << " " << c.answer;
        EXPECT_TRUE(host::UIScript::Failures().empty()) << c.text << " " << c.answer;
        // This must stop the test when it fails, since the next check reads the first event.
        ASSERT_EQ(host::UIScript::Events().size(), 1u);
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        // The rest of the record, which names the answer, is left out of the comparison.
        EXPECT_EQ(host::UIScript::Events()[0].rfind("alert modal " + host::QuoteForRecord(c.text), 0), 0u)
            << host::UIScript::Events()[0];
    }
}

TEST_F(Messages, TheFolderWriteTestShowsItsErrorOnlyWhenAsked) {
    // A folder in the place of the test file: it cannot be created.
    const std::string folder = fRoaming.Make("blocked/TLWTestFile.txt");
    const IDFile blocked(fRoaming.Path() + "/blocked");
    // The result is -11 with and without the flag. The flag decides only whether the user is told,
    // so a caller that passes kFalse has to look at the result.
    EXPECT_EQ(TestFolderWritable(blocked, kFalse), -11);
    EXPECT_TRUE(host::UIScript::Events().empty());
    host::UIScript::ExpectAlert("Error creating test file", "OK");
    EXPECT_EQ(TestFolderWritable(blocked, kTrue), -11);
    EXPECT_EQ(host::UIScript::Events(), std::vector<std::string>{AlertLine("Error creating test file")});
}

TEST_F(Messages, StartingTheGlobalsWithoutMemoryReportsIt) {
    // The alert is queued before allocations start to fail, so that only InitGlobals runs without
    // memory.
    host::UIScript::ExpectAlert("There is not enough memory for the text of error messages.", "OK");
    host::MemoryServiceControl::FailAllAllocations(true);
    InitGlobals();
    // Allocation works again before the checks and FreeGlobals, which has to cope with globals
    // whose error text was never allocated.
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(gPendingErrorText, nullptr);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    FreeGlobals();
}
} // namespace
