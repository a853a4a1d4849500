// Host timers: a callback after some milliseconds on the host clock. They fire when the idle tasks
// run, and during a modal dialog's run, which runs no idle task.
#pragma once

#include "PMTypes.h"

#include <functional>
#include <memory>

class HostTimer {
public:
    using Callback = std::function<void()>;
    explicit HostTimer(Callback callback, const char* name = "host timer");
    ~HostTimer();
    HostTimer(const HostTimer&) = delete;
    HostTimer& operator=(const HostTimer&) = delete;

    // (Re)starts the timer. A repeating timer fires every `milliseconds` until stopped; another
    // fires once. Without a session nothing starts.
    void Start(uint32 milliseconds, bool16 repeat = kFalse);
    void Stop();
    bool16 IsRunning() const;
    int32 CountFirings() const;

    class Task;

private:
    std::unique_ptr<Task> fTask;
};
