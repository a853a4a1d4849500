// Idle tasks: work the host calls between events on its user-interface thread.
#pragma once

#include "CPMUnknown.h"
#include "HostIDs.h"

class IdleTimer;

class IIdleTask : public IPMUnknown {
public:
    // The delay, in milliseconds, before the next call.
    virtual uint32 RunTask(uint32 appFlags, IdleTimer* timeCheck) = 0;
    // Asks the host to call the task after `millisecondsBeforeFirstRun`.
    virtual void InstallTask(uint32 millisecondsBeforeFirstRun) = 0;
    virtual void UninstallTask() = 0;
    virtual const char* TaskName() = 0;
};

class IIdleTaskMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIDLETASKMGR;
    // The manager does not count its tasks: a task is uninstalled before it goes.
    virtual void AddTask(IIdleTask* task, uint32 millisecondsBeforeFirstRun) = 0;
    virtual void RemoveTask(IIdleTask* task) = 0;
    virtual bool16 IsInstalled(const IIdleTask* task) const = 0;
};

// Base of idle-task implementations: installing goes through the session's idle task manager.
class CIdleTask : public CPMUnknown<IIdleTask> {
public:
    using CPMUnknown<IIdleTask>::CPMUnknown;
    ~CIdleTask() override;
    void InstallTask(uint32 millisecondsBeforeFirstRun) override;
    void UninstallTask() override;
};
