// The rules plug-in in a running host: start-up and shutdown, the idle task that fetches the rule set
// and presses the palette, the document watch and the about box.
#include "engine/GavelinLifecycle.h"
#include "FakeModule.h"
#include "HostDocumentFiles.h"
#include "IActionManager.h"
#include "IBooleanControlData.h"
#include "IDocument.h"
#include "IIdleTask.h"
#include "ILocaleSetting.h"
#include "ISession.h"
#include "ISubject.h"
#include "IdleScheduler.h"
#include "InProgramGavelin.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "RecordingRoutines.h"
#include "UIScript.h"
#include "engine/GavelinID.h"
#include "engine/GavelinModuleCalls.h"
#include "engine/GavelinServer.h"
#include "engine/RuleStore.h"
#include "engine/RulesPrefs.h"
#include "modules/ModuleCodeTables.h"
#include "widgets/TLWWidgetHelpers.h"

#include <boost/filesystem.hpp>

#include <string>

namespace {
// Runs the rules plug-in inside a host that the test starts and watches its globals, its idle task
// and its module calls from outside. Each test begins with StartWithGavelin, puts fakes in place
// of the neighbouring modules it needs, and then drives time or documents by hand. Fakes and
// recording routines are scoped objects and come after start-up, which puts the plug-in's own
// routines in place. The rule set travels in a circle: the idle task asks the main module, whose
// answer calls back into the rules module with the set.
constexpr PMIID kValorinModuleIID{0x1B9B08};
constexpr PMIID kCommonServicesModuleIID{0xFA406};

// 2013 reaches its routine only while the server serves.
bool Serving() {
    // The recording routines replace the real ones for this scope, so the probe looks up no set in
    // the store and can be repeated around a shutdown.
    ScopedRecordingRoutines routines;
    PStr set("Default");
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = set;
    ModuleCallBlock block = MakeModuleCallBlock(kModuleNotProcessed, kRulesSelRuleSetExists, &args, nullptr);
    EXPECT_EQ(CallModule(kGavelinModuleCode, nullptr, &block), 0) << "the module is on the session";
    // The preset is not zero, so a status of 0 means the server took the call; the one recorded
    // call shows that it went on to the routine instead of merely answering.
    return block.status == 0 && Recorded().calls.size() == 1;
}

bool IdleTaskInstalled() {
    // QueryInterface hands back a reference that the InterfacePtr takes over and releases. A
    // session without the task, or without a task manager, gives false, so the function can also
    // be asked after shutdown.
    InterfacePtr<IIdleTask> task(
        static_cast<IIdleTask*>(GetExecutionContextSession()->QueryInterface(IID_ILVTRRULESIDLETASK)));
    InterfacePtr<IIdleTaskMgr> tasks(GetExecutionContextSession(), UseDefaultIID());
    return task && tasks && tasks->IsInstalled(task.get());
}

void SetLocale(const char* locale) {
    InterfacePtr<ILocaleSetting> setting(GetExecutionContextSession(), UseDefaultIID());
    // A failed ASSERT in a helper leaves the helper alone, not the test that called it; the test
    // goes on with the old locale.
    ASSERT_TRUE(setting);
    setting->SetLocale(PMLocaleId(locale));
}

// The main plug-in's answer to 2025 as a test module gives it: the rule set sent back through 2015.
void AnswerWithRuleSet(ModuleCallBlock* block) {
    // Returning without touching the status leaves the caller's preset in place, which is how a
    // module shows that it does not serve a selector.
    if (block->selector != kLumivareSelReloadRules)
        return;
    PStr name("Embedded Definition");
    // The value slot takes the address of a pointer to the bytes and the length slot the address
    // of a count. The count is 5, so the closing null of the array is not part of the set. These
    // locals need to live just as long as the nested call below, which runs to its end before this
    // function goes on.
    char rules[] = "RULES";
    ::Ptr buffer = rules;
    int32 length = 5;
    ModuleArgRecord args;
    ZeroModuleRecord(&args);
    args.setName = name;
    args.value = &buffer;
    args.length = &length;
    ModuleCallBlock load = MakeModuleCallBlock(kModuleNotProcessed, kRulesSelLoadRuleSet, &args, nullptr);
    CallModule(kGavelinModuleCode, nullptr, &load);
    block->status = 0;
    // Status and result are separate answers: status 0 says that 2025 was served, while the result
    // in the argument record carries how the nested load went, 0 or -1.
    static_cast<ModuleResultRecord*>(block->args)->result = load.status == 0 ? 0 : -1;
}

using GavelinStartup = InProgramGavelin;

// Start-up leaves one set named Default and a pending request for the real one; shutdown has to
// take back the task, the error text and the store. The same probes are used before and after, so
// a probe that always gave one answer would fail here.
TEST_F(GavelinStartup, StartUpPreparesEverythingAndShutdownFreesIt) {
    StartWithGavelin();
    EXPECT_TRUE(IdleTaskInstalled());
    ASSERT_NE(gErrorParameterText, nullptr);
    EXPECT_EQ(gErrorParameterText[0], 0);
    EXPECT_EQ(gRulesPrefs.paletteOption, 1);
    EXPECT_TRUE(boost::filesystem::exists(fRoaming.Path() + "/Talvern/Config/Gavelin.prf"));
    ASSERT_NE(gRuleSetStore, nullptr);
    ASSERT_EQ(gRuleSetStore->count, 1);
    EXPECT_EQ(FromPString(gRuleSetStore->sets[0].name), "Default");
    EXPECT_EQ(gResendRulesRequest, 1);
    EXPECT_EQ(gEnglishInterface, 1);
    EXPECT_TRUE(Serving());

    ShutdownGavelin();
    EXPECT_FALSE(IdleTaskInstalled());
    EXPECT_EQ(gErrorParameterText, nullptr);
    EXPECT_EQ(gRuleSetStore, nullptr);
    EXPECT_FALSE(Serving()) << "after shutdown only 401 is served";
    // The preset is the not-processed status, so the 0 read afterwards must have been written by
    // the server although it has stopped serving the rules.
    ModuleCallBlock hello = MakeModuleCallBlock(kModuleNotProcessed, kModuleSelHello, nullptr, nullptr);
    CallModule(kGavelinModuleCode, nullptr, &hello);
    EXPECT_EQ(hello.status, 0);
}

TEST_F(GavelinStartup, TheEnglishFlagFollowsTheInterfaceLanguage) {
    StartWithGavelin();
    EXPECT_EQ(gEnglishInterface, 1);
    // The order of the rows matters, because the flag carries over from one to the next: German
    // makes it 0 and the unknown language keeps 0, English makes it 1 and the same unknown
    // language keeps 1. With one unknown row, a fixed default could pass for a kept flag.
    const std::pair<const char*, int16> cases[] = {{"de_DE", 0}, {"xx_YY", 0}, {"en_US", 1}, {"xx_YY", 1}};
    for (const auto& [locale, english] : cases) {
        SCOPED_TRACE(locale);
        SetLocale(locale);
        // The flag is worked out at start-up, so a changed locale shows only after the plug-in has
        // been shut down and started again.
        ShutdownGavelin();
        StartupGavelin();
        EXPECT_EQ(gEnglishInterface, english) << "a language the host cannot name keeps the flag";
    }
}

// Start-up gives up when the session cannot supply the idle task. The error text stays null, no
// rule set is requested and the server refuses 2013, so the plug-in is never left half running.
TEST_F(GavelinStartup, WithoutItsIdleTaskTheModuleAnswersNothing) {
    std::string resources = GavelinResources();
    const std::string idleTask = "{ \"iid\": \"0xE6301\", \"impl\": \"0xE6304\" },";
    const size_t at = resources.find(idleTask);
    // The search is for the exact text, spacing included. If the resource is laid out differently
    // the test must stop here, since erase at npos would throw, and an unchanged resource would
    // test an ordinary start.
    ASSERT_NE(at, std::string::npos);
    resources.erase(at, idleTask.size());
    StartWithGavelin(false, resources);
    EXPECT_EQ(gErrorParameterText, nullptr);
    EXPECT_EQ(gResendRulesRequest, 0);
    EXPECT_FALSE(Serving());
    EXPECT_EQ(host::IdleScheduler::RunFor(2000), 0);
}

TEST_F(GavelinStartup, TheFirstIdleRunAsksTheMainPlugInForTheRuleSetOnce) {
    StartWithGavelin();
    std::vector<int32> selectors;
    // The fake must be on the session before time moves, because the request goes out in the first
    // idle run and is not repeated.
    ScopedFakeModule<1> valorin(kValorinModuleIID, [&](ModuleCallBlock* block) {
        selectors.push_back(block->selector);
        block->status = 0;
    });
    // More than one run has to take place in this time; otherwise the single selector noted below
    // would prove nothing about the request being sent once.
    EXPECT_GT(host::IdleScheduler::RunFor(2000), 1);
    EXPECT_EQ(selectors, std::vector<int32>{kLumivareSelReloadRules});
    EXPECT_EQ(gResendRulesRequest, 0);
    EXPECT_EQ(RunRulesIdleTask(), 500u);
    EXPECT_EQ(selectors.size(), 1u);
}

// The parameter goes straight into StartWithGavelin, and both values must lead to the same calls
// and flags.
class GavelinLoadOrder : public InProgramGavelin, public ::testing::WithParamInterface<bool> {};

TEST_P(GavelinLoadOrder, TheRuleSetArrivesAfterTheFirstIdleRun) {
    InstallModule(PluginModulePath("Brimset"));
    StartWithGavelin(GetParam());
    ScopedRecordingRoutines routines;
    ScopedFakeModule<1> valorin(kValorinModuleIID, &AnswerWithRuleSet);
    // Recording begins after start-up, so the empty list is the starting point for the idle run:
    // whatever is recorded later was caused by it.
    EXPECT_TRUE(Recorded().calls.empty());
    host::IdleScheduler::RunFor(1000);
    EXPECT_EQ(valorin.Calls(), 1);
    // The text is the set that AnswerWithRuleSet sends: the idle run calls 2025 on the fake, the
    // fake calls 2015 on the rules module, and the recorder notes the name, the five bytes and
    // their count.
    EXPECT_EQ(Recorded().calls, std::vector<std::string>{"loadRuleSet('Embedded Definition', RULES, 5)"});
    EXPECT_EQ(RulesReloadedFlag, 1);
    EXPECT_EQ(RulesChangedFlag, 1);
}

INSTANTIATE_TEST_SUITE_P(BothOrders, GavelinLoadOrder, ::testing::Bool());

TEST_F(GavelinStartup, TheIdleTaskPressesThePaletteUntilItHasRefreshed) {
    // The palette stays hidden: nobody clears the flags.
    StartWithGavelin();
    const TLWPaletteHolder palette{kRulesPalettePanelWidgetID};
    InterfacePtr<IBooleanControlData> button(TLWFindPanelWidget(&palette, kRulesPaletteRefreshButtonWidgetID),
                                             UseDefaultIID());
    ASSERT_TRUE(button);
    ScopedFakeModule<1> valorin(kValorinModuleIID, nullptr);
    // A run with neither flag raised gives the baseline of no presses, so the presses counted in
    // the loop come from the flags.
    RunRulesIdleTask();
    EXPECT_EQ(button->CountPresses(), 0);
    for (int16* flag : {&RulesChangedFlag, &TagsChangedFlag}) {
        // The count is taken afresh for each flag, and the flag is put back to 0 at the end of its
        // round, so that the second flag is seen to work without the first.
        const int32 before = button->CountPresses();
        *flag = 1;
        RunRulesIdleTask();
        RunRulesIdleTask();
        EXPECT_EQ(button->CountPresses(), before + 2) << "the flag stays for the palette to clear";
        EXPECT_EQ(*flag, 1);
        *flag = 0;
    }
}

TEST_F(GavelinStartup, TheObserverFollowsTheDocumentList) {
    StartWithGavelin();
    InterfacePtr<ISubject> documents(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(documents);
    // Counts are compared with this starting value because the session's subject may have
    // observers of its own. Through the test the difference goes 1, 1, 1, 0, 1.
    const int32 before = documents->CountObservers();
    auto newDocument = [](const char* name) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name, PMString::kNoTranslate);
        return host::DocumentFile::New(settings);
    };
    IDocument* first = newDocument("First");
    EXPECT_EQ(documents->CountObservers(), before + 1);
    IDocument* second = newDocument("Second");
    EXPECT_EQ(documents->CountObservers(), before + 1) << "attached once";
    host::DocumentFile::Close(first);
    EXPECT_EQ(documents->CountObservers(), before + 1);
    host::DocumentFile::Close(second);
    EXPECT_EQ(documents->CountObservers(), before) << "the last close detaches it";
    // Opening a document after the last one closed shows that detaching also resets the watch, so
    // that it can attach a second time.
    IDocument* third = newDocument("Third");
    EXPECT_EQ(documents->CountObservers(), before + 1);
    // The session ends with the document open: nothing may outlive it (checked as it ends).
    (void)third;
}

class GavelinAbout : public InProgramGavelin {
protected:
    void About() {
        InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_TRUE(actions);
        EXPECT_TRUE(actions->PerformAction(nullptr, kGavelinAboutActionID));
    }
};

TEST_F(GavelinAbout, TheCommonServicesModuleShowsItWhenItIsThere) {
    StartWithGavelin();
    std::string seen;
    ScopedFakeModule<2> services(kCommonServicesModuleIID, [&](ModuleCallBlock* block) {
        // A call that is not the expected one leaves the text empty and the status preset, and the
        // comparison at the end of the test fails.
        if (block->selector != kCommonServicesSelAboutBox || !block->args || !block->data)
            return;
        // For this selector the two block pointers carry the about box's own records, not the
        // ModuleArgRecord and ModuleDataBlock of the rules calls, so the casts hold only after the
        // selector check.
        const auto& args = *static_cast<const AboutBoxArgs*>(block->args);
        const auto& data = *static_cast<const AboutBoxData*>(block->data);
        seen = args.productName->GetUTF8String() + " " + args.versionText->GetUTF8String() + " " +
               data.runTogetherName->GetUTF8String() + " " + data.versionNumber->GetUTF8String() + " " +
               std::to_string(args.value) + " " + std::to_string(data.option);
        // Status 0 tells the plug-in that the box was shown. Without it the plug-in would put up
        // its own alert, which this test does not expect.
        block->status = 0;
    });
    About();
    EXPECT_EQ(seen, "Gavelin 1.0 Gavelin 1.0.0.0 0 0");
}

TEST_F(GavelinAbout, ItsOwnAlertStandsInWithoutIt) {
    StartWithGavelin();
    // The expected alert and the button to press are queued before the action, because the alert
    // opens and is answered while the action runs.
    host::UIScript::ExpectAlert("Gavelin 1.0.0.0", "OK");
    About();
    // A module that does not serve the selector leaves the preset: the alert again.
    ScopedFakeModule<2> services(kCommonServicesModuleIID, nullptr);
    host::UIScript::ExpectAlert("Gavelin 1.0.0.0", "OK");
    About();
    // The one call shows that the module was asked before the alert stood in for it.
    EXPECT_EQ(services.Calls(), 1);
}
} // namespace
