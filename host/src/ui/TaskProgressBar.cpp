/*
 * Records the course of a task as UIScript events: opening, texts, cancellation and the position
 * at closing. A cancellation is arranged beforehand with CancelTaskProgressAtStep; the next bar
 * constructed takes over the pending step and clears it, so later bars are unaffected. SetPosition
 * then counts its calls and marks the bar cancelled once that step is reached.
 */
#include "TaskProgressBar.h"

#include "ProgressControl.h"
#include "UIScript.h"

#include <algorithm>
#include <string>

namespace host {
namespace {
int32 gCancelAtStep = 0;

std::string Shown(const PMString& text) {
    PMString shown(text);
    shown.Translate();
    return shown.GetUTF8String();
}
} // namespace

void CancelTaskProgressAtStep(int32 steps) {
    gCancelAtStep = steps > 0 ? steps : 0;
}

int32 PendingTaskProgressCancel() {
    return gCancelAtStep;
}
} // namespace host

// A maximum below the minimum is raised to it, so 5..2 becomes 5..5 and the clamp in SetPosition
// has valid bounds.
TaskProgressBar::TaskProgressBar(const PMString& title, int32 minimum, int32 maximum)
    : fTitle(host::Shown(title)), fMinimum(minimum), fMaximum(std::max(minimum, maximum)),
      fPosition(minimum) {
    fCancelAtStep = host::PendingTaskProgressCancel();
    host::CancelTaskProgressAtStep(0);
    host::UIScript::Event("progress " + host::QuoteForRecord(fTitle) + " opened " + std::to_string(fMinimum) +
                          ".." + std::to_string(fMaximum));
}

TaskProgressBar::~TaskProgressBar() {
    host::UIScript::Event("progress " + host::QuoteForRecord(fTitle) + " closed at " +
                          std::to_string(fPosition));
}

void TaskProgressBar::SetTaskText(const PMString& text) {
    host::UIScript::Event("progress task " + host::QuoteForRecord(host::Shown(text)));
}

void TaskProgressBar::SetStatusText(const PMString& text) {
    host::UIScript::Event("progress status " + host::QuoteForRecord(host::Shown(text)));
}

void TaskProgressBar::SetPosition(int32 position) {
    fPosition = std::clamp(position, fMinimum, fMaximum);
    ++fSteps;
    // Counts calls, not positions: with a cancel step of 3 the third call cancels, wherever the
    // position stands.
    if (!fCancelled && fCancelAtStep > 0 && fSteps >= fCancelAtStep) {
        fCancelled = true;
        host::UIScript::Event("progress " + host::QuoteForRecord(fTitle) + " cancelled at " +
                              std::to_string(fPosition));
    }
}
