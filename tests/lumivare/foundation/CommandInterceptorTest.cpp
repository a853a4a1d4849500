// The merge's command interceptor: installed on the session's command processor, it holds back the
// host's preview updates, and nothing else.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IPrepareDocumentCmdData.h"
#include "ISession.h"
#include "IUIDData.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/commands/LVTRCommandInterceptor.h"

namespace {
// Checks the interceptor from two sides: through the command processor, where a preview update is
// processed while the interceptor is installed and again once it is removed, and by calling its
// hooks directly. UpdatePreview supplies the command to be held back, and the host's preview count
// tells whether it really ran. The interceptor object is reached through the session's workspace,
// so it can be asked for answers without being installed.
class CommandInterception : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::NewDocument(host::NewDocumentSettings());
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        fProcessor.reset();
        InProgramLumivare::TearDown();
    }

    // Sends a preview update for the fixture's document through the normal processing path and
    // returns its error code, which is kCommandHeldBackError when the interceptor stops it.
    ErrorCode UpdatePreview() {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUpdatePreviewCmdBoss));
        // The temporary interface pointer is released at the end of this statement; the command
        // keeps the target that was set.
        InterfacePtr<IUIDData>(command.get(), UseDefaultIID())->Set(fDocument);
        return CmdUtils::ProcessCommand(command.get());
    }
    // The workspace pointer is released on return, while the returned pointer holds its own
    // reference to the interceptor.
    static InterfacePtr<LVTRCommandInterceptor> Interceptor() {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<LVTRCommandInterceptor>(workspace.get(), IID_ILVTRCOMMANDINTERCEPTOR);
    }

    IDocument* fDocument = nullptr;
    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(CommandInterception, PreviewUpdatesAreHeldBackOnlyWhileInstalled) {
    InstallCommandInterceptor(kTrue);
    InstallCommandInterceptor(kTrue);
    EXPECT_EQ(fProcessor->CountInterceptors(), 1) << "installing twice installs once";
    EXPECT_EQ(Interceptor()->IsInstalled(), 1);
    EXPECT_EQ(UpdatePreview(), kCommandHeldBackError);
    // The error code alone could hide an update that ran anyway, so the host's own count is
    // checked too.
    EXPECT_EQ(host::GetPreviewUpdateCount(fDocument), 0);
    // A command of another class must pass while the interceptor is still installed, and its
    // single undo step shows that it was carried out.
    RunPrePageBuildCommand(GetUIDRef(fDocument));
    EXPECT_EQ(fProcessor->CountUndoSteps(GetDataBase(fDocument)), 1) << "other commands go through";

    InstallCommandInterceptor(kFalse);
    // Removing twice must be as harmless as installing twice: the count stays at 0 and does not go
    // below.
    InstallCommandInterceptor(kFalse);
    EXPECT_EQ(fProcessor->CountInterceptors(), 0);
    EXPECT_EQ(UpdatePreview(), kSuccess);
    EXPECT_EQ(host::GetPreviewUpdateCount(fDocument), 1);
}

TEST_F(CommandInterception, EveryHookGivesTheSameAnswer) {
    InterfacePtr<LVTRCommandInterceptor> interceptor = Interceptor();
    InterfacePtr<ICommand> preview(CmdUtils::CreateCommand(kUpdatePreviewCmdBoss));
    InterfacePtr<ICommand> prepare(CmdUtils::CreateCommand(kPrepareDocumentCmdBoss));
    using Hook = int32 (LVTRCommandInterceptor::*)(ICommand*);
    // The five hooks share one signature, so a member pointer can run the same two questions
    // through each of them.
    for (Hook hook :
         {&LVTRCommandInterceptor::InterceptProcessCommand, &LVTRCommandInterceptor::InterceptExecuteCommand,
          &LVTRCommandInterceptor::InterceptUndoCommand, &LVTRCommandInterceptor::InterceptRedoCommand,
          &LVTRCommandInterceptor::InterceptCommand}) {
        EXPECT_EQ(((*interceptor).*hook)(preview.get()), ICommandInterceptor::kCommandHeldBack);
        EXPECT_EQ(((*interceptor).*hook)(prepare.get()), ICommandInterceptor::kCommandNotIntercepted);
    }
    EXPECT_EQ(interceptor->IsInstalled(), 0) << "answering is not installing";
}
} // namespace
