// Dialogs from a module's views, driven only through the UI script as a user's clicks would: the OK
// and Cancel paths, validation, observer updates, choosers, timers, locales and placement.
#include "DialogActions.h"
#include "HostFixture.h"

#include "ClockControl.h"
#include "FileChooser.h"
#include "HostClock.h"
#include "HostTimer.h"
#include "IDialogController.h"
#include "IDialogMgr.h"
#include "ILanguageSetting.h"
#include "ISession.h"
#include "ITestDialogs.h"
#include "InterfacePtr.h"
#include "UIScript.h"

#include <gtest/gtest-spi.h>

#include <algorithm>

namespace {
constexpr int64 kStart = 1767225600000; // 2026-01-01T00:00:00Z

host::DialogAction Set(WidgetID widget, std::string text) {
    return Act(host::DialogAction::kSet, widget, std::move(text));
}
host::DialogAction Check(WidgetID widget, std::string state) {
    return Act(host::DialogAction::kCheck, widget, std::move(state));
}
host::DialogAction Press(WidgetID widget) {
    return Act(host::DialogAction::kPress, widget);
}

class Dialogs : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDialogs"));
        StartHost();
        host::ClockControl::Fix(kStart);
    }

    static InterfacePtr<IDialogMgr> Manager() {
        return InterfacePtr<IDialogMgr>(GetExecutionContextSession(), UseDefaultIID());
    }

    // A new dialog from the module's view, as the plug-ins' dialog openers make one.
    static InterfacePtr<IDialog> Create(int32 view, const PMLocaleId& locale = WLocaleSetting::GetLocale(),
                                        PluginID plugin = kTestDialogsPluginID) {
        RsrcSpec spec;
        spec.locale = locale;
        spec.plugin = plugin;
        spec.number = view;
        return InterfacePtr<IDialog>(Manager()->CreateNewDialog(spec, IDialog::kMovableModal));
    }

    // Opens the dialog and waits for it, as a modal dialog is run.
    static InterfacePtr<IDialog> Run(int32 view) {
        InterfacePtr<IDialog> dialog = Create(view);
        dialog->Open();
        dialog->WaitForDialog();
        return dialog;
    }

    static std::vector<std::string> Log() {
        InterfacePtr<ITestDialogs> test(GetExecutionContextSession(), UseDefaultIID());
        return test->GetLog();
    }

    static int32 CountLogLines(const std::string& start) {
        int32 count = 0;
        for (const std::string& line : Log())
            count += line.compare(0, start.size(), start) == 0 ? 1 : 0;
        return count;
    }

    static int32 CountEvents(const std::string& part) {
        int32 count = 0;
        for (const std::string& line : host::UIScript::Events())
            count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
};

TEST_F(Dialogs, OKValidatesAppliesAndClosesAndTheObserverHearsEveryChange) {
    host::UIScript::ExpectDialog(kTestDialogsPluginID, kTestNameDialogView,
                                 {Set(kTestNameWidget, "Anna"), Set(kTestCountWidget, "3"),
                                  Check(kTestRememberWidget, "on"),
                                  Act(host::DialogAction::kSelect, kTestColorWidget, "2"),
                                  Check(kTestLargeWidget, "on"), Press(kOKButtonWidgetID)});
    InterfacePtr<IDialog> dialog = Run(kTestNameDialogView);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByOK);
    EXPECT_EQ(Manager()->CountOpenDialogs(), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "initialize",
                         "attach",
                         "update 0x7F0311 change 0xFE0103 protocol 0x603",
                         "update 0x7F0313 change 0x768 protocol 0x62B",
                         "update 0x7F0314 change 0xFE0104 protocol 0x636",
                         "update 0x7F0317 change 0x768 protocol 0x62B",
                         "update 0x7F0316 change 0xFE0101 protocol 0x62B",
                         "validate",
                         "apply by 0xFE0101: name=Anna count=3 remember=on color=2 size=large file=",
                         "detach",
                         "closing",
                     }));
    EXPECT_EQ(host::UIScript::Events(), (std::vector<std::string>{
                                            "dialog 0x7F0300 view 1 \"Name a Record\" opened",
                                            "dialog 0x7F0300 view 1: set 0x7F0311 \"Anna\"",
                                            "dialog 0x7F0300 view 1: set 0x7F0312 \"3\"",
                                            "dialog 0x7F0300 view 1: check 0x7F0313 on",
                                            "dialog 0x7F0300 view 1: select 0x7F0314 2",
                                            "dialog 0x7F0300 view 1: check 0x7F0317 on",
                                            "dialog 0x7F0300 view 1: press 0xFE0101 \"OK\"",
                                            "dialog 0x7F0300 view 1 \"Name a Record\" closed -> OK",
                                        }));
}

TEST_F(Dialogs, AnInvalidFieldKeepsTheDialogOpenUntilALaterAnswerFixesIt) {
    InterfacePtr<ITestDialogs> test(GetExecutionContextSession(), UseDefaultIID());
    test->SetInitialName("");
    host::UIScript::ExpectDialog(kTestDialogsPluginID, kTestNameDialogView, {Press(kOKButtonWidgetID)});
    host::UIScript::ExpectAlert("A name is required", "OK");
    host::UIScript::ExpectDialog(
        kTestDialogsPluginID, kTestNameDialogView,
        {Set(kTestNameWidget, "Bo"), Set(kTestCountWidget, "0"), Press(kOKButtonWidgetID)});
    host::UIScript::ExpectDialog(kTestDialogsPluginID, kTestNameDialogView,
                                 {Set(kTestCountWidget, "2"), Act(host::DialogAction::kReturn)});
    InterfacePtr<IDialog> dialog = Run(kTestNameDialogView);
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByOK);
    EXPECT_EQ(CountLogLines("validate"), 3);
    EXPECT_EQ(CountLogLines("apply"), 1);
    EXPECT_EQ(CountLogLines("apply by 0xFE0101: name=Bo count=2 "), 1);
    EXPECT_EQ(CountEvents("invalid 0x7F0311"), 1);
    EXPECT_EQ(CountEvents("invalid 0x7F0312"), 1);
}

TEST_F(Dialogs, CancelAndEscapeCloseWithoutApplying) {
    for (const host::DialogAction& cancel :
         {Press(kCancelButton_WidgetID), Act(host::DialogAction::kEscape)}) {
        InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID())->ClearLog();
        host::UIScript::ExpectDialogTitled("Name a", {Set(kTestNameWidget, "Never kept"), cancel});
        InterfacePtr<IDialog> dialog = Run(kTestNameDialogView);
        EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByCancel);
        EXPECT_EQ(CountLogLines("cancelled"), 1);
        EXPECT_EQ(CountLogLines("apply"), 0);
        EXPECT_EQ(CountLogLines("detach"), 1);
    }
}

// It is shown before it is cancelled, so that the run that met it says what the user faces.
TEST_F(Dialogs, ADialogNobodyAnswersIsShownThenCancelledAndFailsTheRun) {
    InterfacePtr<IDialog> dialog = Run(kTestNameDialogView);
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByCancel);
    EXPECT_EQ(CountLogLines("cancelled"), 1);
    const std::vector<std::string> events = host::UIScript::Events();
    const auto at = [&events](const std::string& line) {
        return std::find(events.begin(), events.end(), line) - events.begin();
    };
    const auto shows = at("dialog 0x7F0300 view 1: shows \"Name a Record\"");
    const auto item = at("dialog 0x7F0300 view 1:     item 2: \"Blue\"");
    const auto cancelled = at("dialog 0x7F0300 view 1 \"Name a Record\" not answered -> Cancel (unexpected)");
    EXPECT_EQ(shows, 1) << "shown right after it opened";
    EXPECT_LT(shows, item);
    EXPECT_LT(item, cancelled);
    EXPECT_LT(cancelled, static_cast<std::ptrdiff_t>(events.size()));
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "unexpected dialog (0x7F0300 view 1): \"Name a Record\"");
}

TEST_F(Dialogs, AnswersAUserCouldNotGiveAreFailures) {
    host::UIScript::ExpectDialog(kTestDialogsPluginID, kTestPlainDialogView,
                                 {Set(kTestNameWidget, "typed"), Press(WidgetID(0x7F0999)),
                                  Check(kOKButtonWidgetID, "on"), Press(kOKButtonWidgetID)},
                                 "line 9");
    InterfacePtr<IDialog> dialog = Run(kTestPlainDialogView);
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByOK);
    EXPECT_EQ(host::UIScript::Failures(),
              (std::vector<std::string>{
                  "line 9: dialog 0x7F0300 view 2: widget 0x7F0311 (edit-text) is disabled",
                  "line 9: dialog 0x7F0300 view 2: it has no widget 0x7F0999",
                  "line 9: dialog 0x7F0300 view 2: widget 0xFE0101 (button) cannot be checked",
              }));
    host::UIScript::Reset();
}

TEST_F(Dialogs, TheBrowseButtonsChooserIsAnsweredByTheUIScript) {
    const std::string data = fRoaming.Make("data") + "/records.txt";
    WriteWholeFile(data, "a\tb\n");
    struct Case {
        std::string answer;
        std::string logged;
        const char* failure;
    };
    const Case cases[] = {
        {data, "chose " + data, nullptr},
        {"", "chose nothing", nullptr},
        {fRoaming.Path() + "/missing.txt", "chose nothing", "cannot choose"},
        {fRoaming.Path() + "/data", "chose nothing", "which is not a file"},
    };
    for (const Case& c : cases) {
        InterfacePtr<ITestDialogs>(GetExecutionContextSession(), UseDefaultIID())->ClearLog();
        host::UIScript::ExpectDialog(
            kTestDialogsPluginID, kTestNameDialogView,
            {Set(kTestNameWidget, "Anna"), Press(kTestBrowseWidget), Press(kOKButtonWidgetID)});
        host::ExpectFileOpen(c.answer, "data file");
        Run(kTestNameDialogView);
        EXPECT_EQ(CountLogLines(c.logged), 1) << c.answer;
        EXPECT_EQ(CountLogLines("apply by 0xFE0101: name=Anna count=1 remember=off color=0 size=small file=" +
                                std::string(c.failure || c.answer.empty() ? "" : data)),
                  1)
            << c.answer;
        if (c.failure)
            EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), c.failure);
        else
            EXPECT_TRUE(host::UIScript::Failures().empty()) << c.answer;
        host::UIScript::Reset();
    }
}

TEST_F(Dialogs, AHostTimerClosesADialogDuringItsModalRun) {
    InterfacePtr<IDialog> dialog = Create(kTestPlainDialogView);
    dialog->Open();
    HostTimer timer([&dialog] { dialog->Close(); });
    timer.Start(3000);
    dialog->WaitForDialog();
    EXPECT_EQ(dialog->GetCloseReason(), IDialog::kClosedByCode);
    EXPECT_EQ(host::NowMilliseconds(), kStart + 3000);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_TRUE(host::UIScript::Failures().empty());
}

TEST_F(Dialogs, ViewsAreFoundByPluginNumberAndLocale) {
    struct Case {
        int32 view;
        const char* locale;
        PluginID plugin;
        const char* title; // null: no dialog
    };
    const Case cases[] = {
        {kTestNameDialogView, "en_US", kTestDialogsPluginID, "Name a Record"},
        {kTestNameDialogView, "de_DE", kTestDialogsPluginID, "Datensatz benennen"},
        {kTestNameDialogView, "fr_FR", kTestDialogsPluginID, "Name a Record"},
        {kTestPlainDialogView, "de_DE", kTestDialogsPluginID, "Plain"},
        {kTestPaletteView, "en_US", kTestDialogsPluginID, nullptr},
        {99, "en_US", kTestDialogsPluginID, nullptr},
        {kTestNameDialogView, "en_US", PluginID(0x7F0000), nullptr},
    };
    for (const Case& c : cases) {
        InterfacePtr<IDialog> dialog = Create(c.view, PMLocaleId(c.locale), c.plugin);
        ASSERT_EQ(dialog != nullptr, c.title != nullptr) << c.view << " " << c.locale;
        if (!dialog)
            continue;
        PMString title = dialog->GetTitle();
        title.Translate();
        EXPECT_EQ(title.GetUTF8String(), c.title);
        EXPECT_EQ(dialog->GetViewNumber(), c.view);
    }
    // The session's locale picks the view a boss class names.
    InterfacePtr<ILocaleSetting> locale(GetExecutionContextSession(), UseDefaultIID());
    locale->SetLocale(PMLocaleId("de_DE"));
    EXPECT_EQ(WLocaleSetting::GetLocale().GetName(), "de_DE");
    EXPECT_EQ(locale->GetLanguageText().GetUTF8String(), "German");
    InterfacePtr<IDialog> german(Manager()->CreateNewDialogOfClass(kTestNameDialogBoss, IDialog::kModeless));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->GetTitle().GetUTF8String(), "Datensatz benennen");
    EXPECT_EQ(german->GetDialogType(), IDialog::kModeless);
}

TEST_F(Dialogs, TheInterfaceLanguageIsASessionSetting) {
    InterfacePtr<ILanguageSetting> language(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(language);
    EXPECT_EQ(language->GetInterfaceLanguage(), kLanguageEnglish);
    EXPECT_EQ(language->GetLanguageName(kLanguageEnglish).GetUTF8String(), "English");
    EXPECT_EQ(language->FindLanguage(PMString("german")), kLanguageGerman);
    EXPECT_EQ(language->FindLanguage(PMString("Klingon")), kLanguageUnknown);
    EXPECT_TRUE(language->GetLanguageName(77).empty());
    language->SetInterfaceLanguage(kLanguageFrench);
    EXPECT_EQ(language->GetInterfaceLanguage(), kLanguageFrench);
}

TEST_F(Dialogs, ADialogMovesAndCentresOnTheScreen) {
    InterfacePtr<IDialog> dialog = Create(kTestPlainDialogView);
    EXPECT_EQ(dialog->GetPosition(), (PMPoint{10, 20}));
    dialog->CenterOnScreen();
    EXPECT_EQ(dialog->GetPosition(), (PMPoint{860, 490}));
    dialog->Move(PMPoint{860, 150});
    EXPECT_EQ(dialog->GetPosition(), (PMPoint{860, 150}));
}

TEST_F(Dialogs, OpenDialogsAreKnownUntilClosedAndTheSessionEndClosesTheRest) {
    InterfacePtr<IDialog> first = Create(kTestNameDialogView);
    InterfacePtr<IDialog> second = Create(kTestPlainDialogView);
    first->Open();
    second->Open();
    EXPECT_EQ(Manager()->CountOpenDialogs(), 2);
    EXPECT_EQ(Manager()->GetFrontDialog(), second.get());
    InterfacePtr<IDialogController> controller(first->QueryDialogController());
    EXPECT_TRUE(controller);
    second->Close();
    EXPECT_EQ(second->GetCloseReason(), IDialog::kClosedByCode);
    EXPECT_EQ(Manager()->GetFrontDialog(), first.get());
    // Nobody waits for the first: the session's end closes it, and nothing outlives the session.
    controller.reset();
    first.reset();
    second.reset();
    EndSession();
}
} // namespace
