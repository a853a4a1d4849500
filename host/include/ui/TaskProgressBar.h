// A progress bar for one long task: a window with a title, a task line, a status line, a bar over a
// range of steps and a Cancel button, open for the life of the object. Headless, the window is a few
// event lines (`progress "TITLE" opened 0..100`, `progress task "TEXT"`, `progress status "TEXT"`,
// `progress "TITLE" cancelled at N`, `progress "TITLE" closed at N`); the positions themselves are
// not recorded. Whether the user pressed Cancel is what the task asks between its steps; a test or a
// host script presses it at a chosen step (host/control/ProgressControl.h).
#pragma once

#include "PMString.h"
#include "PMTypes.h"

class TaskProgressBar {
public:
    // The title is translated when it is a key. A maximum below the minimum is taken as the minimum.
    TaskProgressBar(const PMString& title, int32 minimum, int32 maximum);
    ~TaskProgressBar();
    TaskProgressBar(const TaskProgressBar&) = delete;
    TaskProgressBar& operator=(const TaskProgressBar&) = delete;

    void SetTaskText(const PMString& text);
    void SetStatusText(const PMString& text);
    // Each call is one step; the position is held within the range.
    void SetPosition(int32 position);
    int32 GetPosition() const { return fPosition; }
    // True once the user pressed Cancel; it stays true.
    bool16 WasCancelled() const { return fCancelled ? kTrue : kFalse; }

private:
    std::string fTitle;
    int32 fMinimum;
    int32 fMaximum;
    int32 fPosition;
    int32 fSteps = 0;
    int32 fCancelAtStep = 0; // 0: the user does not press Cancel
    bool fCancelled = false;
};
