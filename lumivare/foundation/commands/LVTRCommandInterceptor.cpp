/*
 * Registers the interceptor with the session's command processor and answers its hooks by the
 * class of the command. fInstalled follows the registration, so a repeated install or removal
 * returns before it reaches the processor.
 */
#include "foundation/commands/LVTRCommandInterceptor.h"

#include "CreateObject.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "registration/ImplementationRegistration.h"

namespace {
InterfacePtr<ICommandProcessor> QueryCommandProcessor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace

void LVTRCommandInterceptor::InstallSelf() {
    if (fInstalled)
        return;
    InterfacePtr<ICommandProcessor> processor = QueryCommandProcessor();
    if (!processor)
        return;
    processor->InstallInterceptor(this);
    // Set only after registering: without a processor it stays 0 and a later call can try again.
    fInstalled = 1;
}

void LVTRCommandInterceptor::DeinstallSelf() {
    if (!fInstalled)
        return;
    InterfacePtr<ICommandProcessor> processor = QueryCommandProcessor();
    if (!processor)
        return;
    processor->RemoveInterceptor(this);
    fInstalled = 0;
}

int32 LVTRCommandInterceptor::InterceptCommand(ICommand* command) {
    // The process, execute, undo and redo hooks all end here.
    return GetClass(command) == kUpdatePreviewCmdBoss ? kCommandHeldBack : kCommandNotIntercepted;
}

REGISTER_IMPLEMENTATION(LVTRCommandInterceptor, kLVTRCommandInterceptorImpl);
