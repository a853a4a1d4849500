// A command interceptor for tests: holds back the first command of the given name as it is about to
// run, as a host that refuses it would; the command fails and posts its error.
#pragma once

#include "ICommand.h"
#include "ICommandInterceptor.h"

#include <string>

class RefuseFirst : public ICommandInterceptor {
public:
    explicit RefuseFirst(const char* name) : fName(name) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32 InterceptProcessCommand(ICommand*) override { return kCommandNotIntercepted; }
    int32 InterceptExecuteCommand(ICommand* command) override {
        if (fRefused || command->GetName().GetUTF8String() != fName)
            return kCommandNotIntercepted;
        fRefused = true;
        return kCommandHeldBack;
    }
    int32 InterceptUndoCommand(ICommand*) override { return kCommandNotIntercepted; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return kCommandNotIntercepted; }

    bool fRefused = false;

private:
    std::string fName;
};
