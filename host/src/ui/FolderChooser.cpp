/*
 * Answers the folder chooser from the UI script: ExpectFolderChoice queues a path, and
 * ChooseFolder takes it, checks that it is a folder and records the outcome. A missing or empty
 * answer is a cancel, and a path that is no folder is a failure followed by a cancel.
 */
#include "FolderChooser.h"

#include "IdleScheduler.h"
#include "UIScript.h"

namespace host {
// `*chosen` is written only on success, so it keeps its old value after a cancel.
bool16 ChooseFolder(const PMString& title, IDFile* chosen) {
    PMString shown = title;
    shown.Translate();
    NoteActivity();

    Interaction interaction;
    interaction.kind = "folder chooser";
    interaction.detail = "choose";
    interaction.text = shown.GetUTF8String();
    interaction.buttons = {"Choose", "Cancel"};
    interaction.defaultButton = 2;

    Expectation expectation;
    const bool expected = UIScript::Take(interaction, &expectation);
    // An expectation without answers is a planned cancel; `expected` keeps it from being marked
    // unexpected.
    const std::string answer = expected && !expectation.answers.empty() ? expectation.answers.front() : "";
    const std::string record = "folder chooser " + QuoteForRecord(interaction.text) + " -> ";
    if (answer.empty()) {
        UIScript::Event(record + "cancel" + (expected ? "" : " (unexpected)"));
        return kFalse;
    }
    const IDFile folder(answer);
    // A real chooser offers only folders that exist.
    if (!folder.IsDirectory()) {
        UIScript::Fail((expectation.origin.empty() ? std::string() : expectation.origin + ": ") +
                       "the folder chooser " + QuoteForRecord(interaction.text) + " cannot choose " +
                       QuoteForRecord(answer) + ", which is not a folder");
        UIScript::Event(record + "cancel");
        return kFalse;
    }
    UIScript::Event(record + QuoteForRecord(answer));
    *chosen = folder;
    return kTrue;
}

void ExpectFolderChoice(const std::string& path, const std::string& titleContains,
                        const std::string& origin) {
    Expectation expectation{"folder chooser", titleContains, {}, origin};
    // No answer at all stands for the cancel.
    if (!path.empty())
        expectation.answers.push_back(path);
    UIScript::Expect(expectation);
}
} // namespace host
