// Alerts answered by the UI script, and the record a test checks at tear-down.
#include "HostFixture.h"

#include "CAlert.h"
#include "StringTable.h"
#include "UIScript.h"

#include <gtest/gtest-spi.h>

namespace {
using Alerts = HostFixture;

// Each expectation answers one alert whose message contains its text, and the value returned is
// the number of the button, counted from 1. Here "No" is the second button, so the first alert
// gives 2.
TEST_F(Alerts, ScriptedAnswersAreConsumedInOrder) {
    host::UIScript::ExpectAlert("Replace", "No");
    // "3" is not the label of a button on this alert, so it is taken as a button number. The third
    // button is "Choose", which is the label the event list shows.
    host::UIScript::ExpectAlert("Continue", "3");
    host::UIScript::ExpectAlert("", "");
    EXPECT_EQ(CAlert::ModalAlert(PMString("Replace the file?"), PMString("Yes"), PMString("No"), PMString(),
                                 1, CAlert::kWarningIcon),
              2);
    EXPECT_EQ(CAlert::ModalAlert(PMString("Continue the merge?"), PMString("Continue"), PMString("Stop"),
                                 PMString("Choose"), 1, CAlert::kWarningIcon),
              3);
    EXPECT_EQ(CAlert::ErrorAlert(PMString("Disk full")), 1);
    EXPECT_EQ(host::UIScript::PendingExpectations(), 0);
    EXPECT_EQ(host::UIScript::Events(), (std::vector<std::string>{
                                            "alert modal \"Replace the file?\" -> No",
                                            "alert modal \"Continue the merge?\" -> Choose",
                                            "alert error \"Disk full\" -> OK",
                                        }));
}

TEST_F(Alerts, AnAlertNobodyExpectedTakesTheDefaultAndFailsAtTearDown) {
    // The default is button 2, so the value returned can't be mistaken for a plain first button.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Save changes?"), PMString("Save"), PMString("Discard"), PMString(),
                                 2, CAlert::kWarningIcon),
              2);
    // Runs the tear-down check early, inside a macro that wants exactly one non-fatal failure
    // containing this text.
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "unexpected alert (modal): \"Save changes?\"");
}

TEST_F(Alerts, AnAlertThatDoesNotMatchTheNextExpectationNamesIt) {
    host::UIScript::ExpectAlert("something else", "OK");
    EXPECT_EQ(CAlert::WarningAlert(PMString("Low memory")), 1);
    // One mismatch gives two failures: the alert had no answer, and the expectation was not used
    // up by it, so it is still waiting when the failures are read.
    EXPECT_EQ(
        host::UIScript::Failures(),
        (std::vector<std::string>{
            "unexpected alert (warning): \"Low memory\"; the next expectation was alert \"something else\"",
            "expected alert \"something else\" never came"}));
    // Both failures were wanted here, so the record is emptied before the tear-down check reads
    // it.
    host::UIScript::Reset();
}

TEST_F(Alerts, ALeftoverExpectationFailsAtTearDown) {
    // The third argument says where the expectation comes from. It is repeated in brackets in the
    // failure text.
    host::UIScript::ExpectAlert("never shown", "OK", "line 7");
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "expected alert \"never shown\" (line 7) never came");
}

TEST_F(Alerts, AnAnswerNamingNoButtonIsAFailure) {
    // The text matches, but "Maybe" is neither "Yes" nor "No". The alert falls back to its
    // default, button 1, and the wrong answer goes into the record.
    host::UIScript::ExpectAlert("Delete", "Maybe");
    EXPECT_EQ(CAlert::ModalAlert(PMString("Delete it?"), PMString("Yes"), PMString("No"), PMString(), 1, 0),
              1);
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "the alert \"Delete it?\" has no button \"Maybe\"");
}

TEST_F(Alerts, SwitchedOffAlertsAreNotShownAndNeedNoAnswer) {
    CAlert::SetShowAlerts(kFalse);
    EXPECT_FALSE(CAlert::GetShowAlerts());
    // With alerts off, the default comes straight back: 2 here, and 1 for the warning below.
    // Neither needs an expectation or leaves a failure.
    EXPECT_EQ(CAlert::ModalAlert(PMString("Quietly?"), PMString("Yes"), PMString("No"), PMString(), 2, 0), 2);
    EXPECT_EQ(CAlert::WarningAlert(PMString("Careful")), 1);
    EXPECT_TRUE(host::UIScript::Failures().empty());
}

TEST_F(Alerts, AlertTextsAreTranslatedThroughTheStringTables) {
    // The module goes in before the host starts, and its string table gives the key below its
    // text.
    InstallModule(TestModulePath("TestAlpha"));
    StartHost();
    host::UIScript::ExpectAlert("Hello from Alpha", "OK");
    CAlert::InformationAlert(PMString("kTestAlphaGreetingKey"));
    // A key with no entry is shown as it stands, so the failure quotes the key itself.
    CAlert::InformationAlert(PMString("kNoSuchKey"));
    EXPECT_NONFATAL_FAILURE(CheckUIScriptRecord(), "unexpected alert (information): \"kNoSuchKey\"");
}
} // namespace
