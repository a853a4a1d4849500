// The command interceptor the merge installs while it runs: it holds back every command of the host
// class kUpdatePreviewCmdBoss. It lives on the session workspace as interface IID_ILVTRCOMMANDINTERCEPTOR.
#pragma once

#include "CPMUnknown.h"
#include "ICommandInterceptor.h"
#include "foundation/LVTRID.h"

constexpr PMIID IID_ILVTRCOMMANDINTERCEPTOR{kLVTRPrefix + 0x204};
constexpr ImplementationID kLVTRCommandInterceptorImpl{kLVTRPrefix + 0x310};

class LVTRCommandInterceptor : public CPMUnknown<ICommandInterceptor> {
public:
    explicit LVTRCommandInterceptor(IPMUnknown* boss) : CPMUnknown<ICommandInterceptor>(boss) {}

    int32 InterceptProcessCommand(ICommand* command) override { return InterceptCommand(command); }
    int32 InterceptExecuteCommand(ICommand* command) override { return InterceptCommand(command); }
    int32 InterceptUndoCommand(ICommand* command) override { return InterceptCommand(command); }
    // Installing twice installs once; so does removing.
    void InstallSelf() override;
    void DeinstallSelf() override;
    int32 InterceptRedoCommand(ICommand* command) override { return InterceptCommand(command); }

    // kCommandHeldBack for a command of class kUpdatePreviewCmdBoss, else kCommandNotIntercepted.
    virtual int32 InterceptCommand(ICommand* command);

    int16 IsInstalled() const { return fInstalled; }

private:
    int16 fInstalled = 0;
};
