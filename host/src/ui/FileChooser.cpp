/*
 * Answers the file-open and file-save choosers from expectations queued in the UI script instead
 * of showing a window. The Expect functions queue answers, and a later chooser call takes one,
 * checks the path against the disk, records an event line and fills in the caller's file. An empty
 * answer means the user cancels; a chooser with no expectation also cancels, marked as unexpected.
 * An answer that could not really be chosen is reported as a failure and then treated as a cancel.
 */
#include "FileChooser.h"

#include "FileSaveChoice.h"

#include "IdleScheduler.h"
#include "UIScript.h"

#include <boost/filesystem.hpp>

#include <cstdlib>
#include <string>

namespace fs = boost::filesystem;

namespace host {
namespace {
// These strings both tag the interaction and name the queued expectation, so the choosers and the
// Expect functions must share them. They also appear in the recorded lines.
constexpr const char* kOpenKind = "file-open chooser";
constexpr const char* kSaveKind = "file-save chooser";

// Asks the UI script. True with `*answer` (the path as the script wrote it) when a path was given;
// `*filter` is the file type the answer picks, empty when it picks none.
// The UI script's expectation for a chooser of `kind` under `title`; false when none was queued.
bool TakeChooser(const char* kind, const PMString& title, Expectation* expectation) {
    // Translation works on a copy because the caller's title is const; the script is matched
    // against the text the user would see.
    PMString shown = title;
    shown.Translate();
    NoteActivity();
    Interaction interaction;
    interaction.kind = kind;
    interaction.detail = "choose";
    interaction.text = shown.GetUTF8String();
    return UIScript::Take(interaction, expectation);
}

// Splits the expectation: answers[0] is the path and answers[1], if there, the file type.
// `*expected` stays apart from the result because a queued cancel and a missing expectation both
// return false but are recorded differently.
bool Ask(const char* kind, const PMString& title, std::string* answer, std::string* filter,
         std::string* origin, bool* expected) {
    Expectation expectation;
    *expected = TakeChooser(kind, title, &expectation);
    *origin = expectation.origin;
    *answer = *expected && !expectation.answers.empty() ? expectation.answers.front() : "";
    *filter = *expected && expectation.answers.size() > 1 ? expectation.answers[1] : "";
    return !answer->empty();
}

// Builds the start of the event line, up to the arrow; the callers append the path or the word
// cancel.
std::string Record(const char* kind, const PMString& title) {
    PMString shown = title;
    shown.Translate();
    return std::string(kind) + " " + QuoteForRecord(shown.GetUTF8String()) + " -> ";
}

// `filterCount` is the number of file types the chooser offers; `*filterIndex` (may be null) the one
// the answer picked, untouched when it picks none.
bool16 Choose(const char* kind, const PMString& title, IDFile* chosen, int32 filterCount = 0,
              int32* filterIndex = nullptr) {
    // `*chosen` and `*filterIndex` are written only after their checks pass, so a cancel leaves
    // both as the caller set them.
    std::string answer, filter, origin;
    bool expected = false;
    const std::string record = Record(kind, title);
    if (!Ask(kind, title, &answer, &filter, &origin, &expected)) {
        UIScript::Event(record + "cancel" + (expected ? "" : " (unexpected)"));
        return kFalse;
    }
    // With an error_code the file tests below report trouble as false instead of throwing, so an
    // unreadable path counts as one that cannot be chosen.
    boost::system::error_code error;
    // A relative answer is resolved against the process's current directory.
    const fs::path path = fs::absolute(answer);
    // A real chooser offers only what can be chosen: an existing file to open, a file in an existing
    // folder to save.
    const bool opening = std::string(kind) == kOpenKind;
    // For saving, the file itself need not exist. With out/a.indd, out must be a folder and a.indd
    // must not be one.
    const bool possible = opening
                              ? fs::is_regular_file(path, error)
                              : fs::is_directory(path.parent_path(), error) && !fs::is_directory(path, error);
    if (!possible) {
        // The origin goes in front of the message when there is one, so that a failure points back
        // to where the expectation was queued.
        UIScript::Fail((origin.empty() ? std::string() : origin + ": ") + "the " + kind + " cannot choose " +
                       QuoteForRecord(answer) +
                       (opening ? ", which is not a file" : ", whose folder does not exist"));
        UIScript::Event(record + "cancel");
        return kFalse;
    }
    std::string picked;
    if (!filter.empty()) {
        const int32 index = std::atoi(filter.c_str());
        // Type numbers count from 0: with three types offered, 0 to 2 pass and 3 fails. With the
        // default count of 0 every file type is refused.
        if (index < 0 || index >= filterCount) {
            UIScript::Fail((origin.empty() ? std::string() : origin + ": ") + "the " + kind + " offers " +
                           std::to_string(filterCount) + " file types, not type " + filter);
            UIScript::Event(record + "cancel");
            return kFalse;
        }
        if (filterIndex)
            *filterIndex = index;
        picked = " filter " + filter;
    }
    // The event keeps the path as the script wrote it, so it does not depend on the current
    // directory, while the caller gets the absolute path with its dot parts folded away.
    UIScript::Event(record + QuoteForRecord(answer) + picked);
    *chosen = IDFile(path.lexically_normal().string());
    return kTrue;
}
} // namespace

FileFamily GetPublicationFileFamily() {
    return FileFamily{0x44545044 /* 'DTPD' */, 0x44545048 /* 'DTPH' */, "dtpd"};
}

// The filters play no part here, and no type count is passed on. An expectation with a second
// answer therefore fails, because Choose reads that answer as a file type; several paths belong to
// ChooseFilesToOpen.
bool16 ChooseFileToOpen(const PMString& title, const std::vector<FileFilter>&, IDFile* chosen) {
    return Choose(kOpenKind, title, chosen);
}

// Takes the script's answers itself instead of going through Choose, since here every answer is a
// path and none is a file type. An empty list or an empty first answer is a cancel.
bool16 ChooseFilesToOpen(const PMString& title, const std::vector<FileFilter>&, std::vector<IDFile>* chosen) {
    Expectation expectation;
    const bool expected = TakeChooser(kOpenKind, title, &expectation);
    const std::string record = Record(kOpenKind, title);
    if (!expected || expectation.answers.empty() || expectation.answers.front().empty()) {
        UIScript::Event(record + "cancel" + (expected ? "" : " (unexpected)"));
        return kFalse;
    }
    // Files are gathered aside and handed over only when all have passed, so one bad path cancels
    // the whole choice and leaves `*chosen` untouched.
    std::vector<IDFile> files;
    std::string picked;
    for (const std::string& answer : expectation.answers) {
        boost::system::error_code error;
        const fs::path path = fs::absolute(answer);
        if (!fs::is_regular_file(path, error)) {
            UIScript::Fail((expectation.origin.empty() ? std::string() : expectation.origin + ": ") + "the " +
                           kOpenKind + " cannot choose " + QuoteForRecord(answer) + ", which is not a file");
            UIScript::Event(record + "cancel");
            return kFalse;
        }
        // Quoted paths are joined by single spaces in answer order, to make one event line for the
        // whole choice.
        picked += (picked.empty() ? "" : " ") + QuoteForRecord(answer);
        files.emplace_back(path.lexically_normal().string());
    }
    UIScript::Event(record + picked);
    *chosen = files;
    return kTrue;
}

bool16 ChooseFileToSave(const PMString& title, const PMString&, const std::vector<FileFilter>& filters,
                        int32* filterIndex, IDFile* chosen) {
    // Puts the caller's preset type in range before asking: 5 with three filters becomes 0, and
    // with no filters it becomes -1. That value stands if the answer picks no type, and it is
    // adjusted even when the user cancels.
    if (filterIndex && (*filterIndex < 0 || *filterIndex >= static_cast<int32>(filters.size())))
        *filterIndex = filters.empty() ? -1 : 0;
    return Choose(kSaveKind, title, chosen, static_cast<int32>(filters.size()), filterIndex);
}

// An empty path queues a cancel, because Ask treats an empty first answer as no choice.
void ExpectFileOpen(const std::string& path, const std::string& titleContains, const std::string& origin) {
    UIScript::Expect(Expectation{kOpenKind, titleContains, {path}, origin});
}

// Queues all paths as the answers of a single chooser, not one chooser for each path.
void ExpectFilesOpen(const std::vector<std::string>& paths, const std::string& titleContains,
                     const std::string& origin) {
    UIScript::Expect(Expectation{kOpenKind, titleContains, paths, origin});
}

void ExpectFileSave(const std::string& path, const std::string& titleContains, const std::string& origin) {
    UIScript::Expect(Expectation{kSaveKind, titleContains, {path}, origin});
}

// The type travels as text in the second answer: a.idml with type 2 becomes the answers a.idml and
// 2. A cancel carries no type.
void ExpectFileSaveOfType(const std::string& path, int32 filter, const std::string& titleContains,
                          const std::string& origin) {
    std::vector<std::string> answers{path};
    if (!path.empty())
        answers.push_back(std::to_string(filter));
    UIScript::Expect(Expectation{kSaveKind, titleContains, answers, origin});
}
} // namespace host
