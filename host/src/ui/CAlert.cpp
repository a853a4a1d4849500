/*
 * Answers alerts from a script instead of a person, and records them as event lines. The public
 * calls turn a message and its buttons into a list of numbered titles and hand it to one routine.
 * With alerts switched off, that routine records the text and returns the default button.
 * Otherwise it offers the alert to UIScript and looks for the scripted answer among the buttons.
 * An unexpected alert, or an answer that matches no button, still yields the default, so the
 * caller gets a button number back.
 */
#include "CAlert.h"

#include "AsciiCase.h"
#include "IdleScheduler.h"
#include "UIScript.h"

#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {
bool16 gShowAlerts = kTrue;

// Takes its own copy because Translate works on the string itself; the caller's PMString stays as
// it was.
std::string Shown(PMString text) {
    text.Translate();
    return text.GetUTF8String();
}

// Case-insensitive title match, so a script may write "ok" for "OK".
bool SameTitle(const std::string& a, const std::string& b) {
    return host::SameIgnoringAsciiCase(a, b);
}

// `buttons` holds each present button's number (1..3) and title. Returns the number chosen.
int16 ShowAlert(const char* detail, const PMString& message,
                const std::vector<std::pair<int16, std::string>>& buttons, int16 defaultButton) {
    const std::string text = Shown(message);
    std::string defaultTitle;
    for (const auto& button : buttons)
        if (button.first == defaultButton)
            defaultTitle = button.second;
    // This branch comes before UIScript::Take, so an alert that is not shown uses up no scripted
    // expectation.
    if (!gShowAlerts) {
        host::UIScript::Event(std::string("alert ") + detail + " " + host::QuoteForRecord(text) +
                              " not shown -> " + defaultTitle);
        return defaultButton;
    }
    host::NoteActivity();

    host::Interaction interaction;
    interaction.kind = "alert";
    interaction.detail = detail;
    interaction.text = text;
    for (const auto& button : buttons)
        interaction.buttons.push_back(button.second);
    interaction.defaultButton = defaultButton;

    host::Expectation expectation;
    const bool expected = host::UIScript::Take(interaction, &expectation);
    int16 answer = defaultButton;
    std::string answerTitle = defaultTitle;
    // Just the first scripted answer is used. No expectation, no answers or an empty first answer
    // leaves the default button chosen.
    const std::string wanted = expected && !expectation.answers.empty() ? expectation.answers.front() : "";
    if (!wanted.empty()) {
        bool found = false;
        // A number must print back to the same text: "2" chooses button 2, while "02" and "2nd"
        // also give 2 here but can match only as titles.
        const int number = std::atoi(wanted.c_str());
        for (const auto& button : buttons)
            if (SameTitle(button.second, wanted) ||
                (number > 0 && std::to_string(number) == wanted && button.first == number)) {
                answer = button.first;
                answerTitle = button.second;
                found = true;
                break;
            }
        // The failure goes to the script's record; the caller still receives the default button.
        if (!found)
            host::UIScript::Fail((expectation.origin.empty() ? std::string() : expectation.origin + ": ") +
                                 "the alert " + host::QuoteForRecord(text) + " has no button " +
                                 host::QuoteForRecord(wanted));
    }
    host::UIScript::Event(std::string("alert ") + detail + " " + host::QuoteForRecord(text) + " -> " +
                          answerTitle + (expected ? "" : " (unexpected)"));
    return answer;
}

int16 ShowSingleButtonAlert(const char* detail, const PMString& message) {
    return ShowAlert(detail, message, {{1, "OK"}}, 1);
}
} // namespace

int16 CAlert::ErrorAlert(const PMString& message) {
    return ShowSingleButtonAlert("error", message);
}

int16 CAlert::WarningAlert(const PMString& message) {
    return ShowSingleButtonAlert("warning", message);
}

int16 CAlert::InformationAlert(const PMString& message) {
    return ShowSingleButtonAlert("information", message);
}

int16 CAlert::ModalAlert(const PMString& message, const PMString& button1, const PMString& button2,
                         const PMString& button3, int16 defaultButton, int16 /*icon*/) {
    // Empty titles are skipped, but the others keep their numbers: "Yes", "" and "No" become
    // buttons 1 and 3. A default of 2 would then name no button, so the first one present, 1,
    // takes its place.
    std::vector<std::pair<int16, std::string>> buttons;
    const PMString* titles[] = {&button1, &button2, &button3};
    for (int16 i = 0; i < 3; ++i)
        if (!titles[i]->empty())
            buttons.emplace_back(static_cast<int16>(i + 1), Shown(*titles[i]));
    if (buttons.empty())
        buttons.emplace_back(1, "OK");
    bool defaultPresent = false;
    for (const auto& button : buttons)
        defaultPresent = defaultPresent || button.first == defaultButton;
    return ShowAlert("modal", message, buttons, defaultPresent ? defaultButton : buttons.front().first);
}

bool16 CAlert::GetShowAlerts() {
    return gShowAlerts;
}

void CAlert::SetShowAlerts(bool16 show) {
    gShowAlerts = show ? kTrue : kFalse;
}
