// The document workspace's import flag, set through the host's command: one undo step.
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "foundation/text/LVTRDocumentWorkspaceFlag.h"

namespace {
// Sets the workspace flag on a new document through the command helper, reads it back from the
// document's preferences, then takes it back through the session's command processor.
class DocumentWorkspaceFlag : public InProgramLumivare {};

TEST_F(DocumentWorkspaceFlag, SettingTheFlagIsAnUndoStep) {
    StartWithLumivare();
    IDocument* document = host::NewDocument(host::NewDocumentSettings());
    InterfacePtr<IDocWorkspaceFlag> flag(
        static_cast<IDocWorkspaceFlag*>(QueryPreferences(IID_IDOCWORKSPACEFLAG, document)));
    // The flag must start off, or the later checks would not show a change.
    ASSERT_FALSE(flag->GetFlag());
    EXPECT_EQ(SetDocumentWorkspaceFlag(document, 1), kSuccess);
    EXPECT_TRUE(flag->GetFlag());
    InterfacePtr<ICommandProcessor> processor(
        static_cast<ICommandProcessor*>(GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    // A single undo on the document's own database has to restore the old value.
    EXPECT_EQ(processor->Undo(GetDataBase(document)), kSuccess);
    EXPECT_FALSE(flag->GetFlag());
    // A null document is answered with kFailure.
    EXPECT_EQ(SetDocumentWorkspaceFlag(nullptr, 1), kFailure);
}
} // namespace
