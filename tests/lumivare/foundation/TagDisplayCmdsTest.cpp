// The tag display commands: their settings, their undo steps and what their observers hear.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "HostDocuments.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentTagData.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRTagDisplayCmds.h"

#include <vector>

namespace {
// One notification reduced to plain values, so a test can compare the whole sequence it heard with
// a single vector equality, order included.
struct Heard {
    ClassID change;
    PMIID protocol;
    bool byCommand;
    bool operator==(const Heard& other) const {
        return change == other.change && protocol == other.protocol && byCommand == other.byCommand;
    }
};

// Everything the document workspace's subject sends.
class WorkspaceObserver : public CObserver {
public:
    WorkspaceObserver() : CObserver(nullptr) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // The observer is a member of the fixture, so the fixture decides its lifetime. AddRef and
    // Release must not delete it.
    void AddRef() const override {}
    void Release() const override {}
    void Update(ClassID change, ISubject*, PMIID protocol, void* changedBy) override {
        // The null test has to come first, because GetClass would otherwise be called on no
        // object. The flag is true only when the sender is a command whose own class equals the
        // change it announces; the cast from void* relies on the sender having passed an ICommand
        // pointer.
        heard.push_back(Heard{change, protocol,
                              changedBy != nullptr && GetClass(static_cast<ICommand*>(changedBy)) == change});
    }
    std::vector<Heard> heard;
};

class TagDisplay : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Tags", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        fDataBase = GetDataBase(fDocument);
        const UIDRef workspace = fDocument->GetDocWorkSpace();
        fSettings.reset(static_cast<IDocumentTagData*>(
            workspace.GetDataBase()->Instantiate(workspace.GetUID(), IID_IDOCUMENTTAGDATA)));
        // The subject is queried from the settings object, so what the observer hears comes from
        // the object the commands change.
        fSubject = InterfacePtr<ISubject>(fSettings.get(), UseDefaultIID());
        fSubject->AttachObserver(&fObserver, kInvalidInterfaceID, IID_IOBSERVER);
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        // Detaching repeats the three arguments of the attach call. It comes before the references
        // are dropped and before the host goes down, while the subject still exists and before the
        // observer member is destroyed.
        fSubject->DetachObserver(&fObserver, kInvalidInterfaceID, IID_IOBSERVER);
        fSubject.reset();
        fSettings.reset();
        fProcessor.reset();
        InProgramLumivare::TearDown();
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<IDocumentTagData> fSettings;
    InterfacePtr<ISubject> fSubject;
    InterfacePtr<ICommandProcessor> fProcessor;
    WorkspaceObserver fObserver;
};

TEST_F(TagDisplay, TagsDisplayedCommandUndoesAndTellsItsObservers) {
    const Heard told{kLVTRSetTagDisplayedCmdBoss, IID_IDOCUMENTTAGDATA, true};
    ASSERT_EQ(ProcessTagDisplayCommand(kLVTRSetTagDisplayedCmdBoss, 1), kSuccess);
    EXPECT_EQ(fSettings->GetTagsDisplayed(), 1);
    EXPECT_EQ(fObserver.heard, std::vector<Heard>{told});
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0),
              PMString("0x1B9B00kLVTRSetTagDisplayedSequenceStringKey"));
    // The modified flag is checked on both sides of the undo: set by the command, and clear again
    // once its only step is undone.
    EXPECT_TRUE(fDataBase->IsModified());

    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(fSettings->GetTagsDisplayed(), 0);
    EXPECT_FALSE(fDataBase->IsModified());
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(fSettings->GetTagsDisplayed(), 1);
    // Undo and redo send the same change on the same protocol with the command as sender, so three
    // equal entries are expected.
    EXPECT_EQ(fObserver.heard, (std::vector<Heard>{told, told, told})) << "again after the undo and the redo";

    // Showing tags that are shown already is still a command of its own that observers hear.
    ASSERT_EQ(ProcessTagDisplayCommand(kLVTRSetTagDisplayedCmdBoss, 1), kSuccess);
    EXPECT_EQ(fObserver.heard.size(), 4u);
    // The redone first command counts as one step and the repeated one as the second, although the
    // repeat left the value at 1.
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 2);
}

TEST_F(TagDisplay, HighlightAndChartTagCommandsTellTheSettingsObjectOnBothProtocols) {
    struct Case {
        ClassID command;
        // The getter is a member pointer, so one loop body can serve both settings. The call below
        // dereferences the smart pointer first, since the .* operator needs the object itself.
        int16 (IDocumentTagData::*get)() const;
    };
    const Case cases[] = {
        {kLVTRSetTagHilitedCmdBoss, &IDocumentTagData::GetTagsHilited},
        {kLVTRSetScrivelChartTagsDisplayedCmdBoss, &IDocumentTagData::GetChartTagsDisplayed}};
    for (const Case& test : cases) {
        fObserver.heard.clear();
        ASSERT_EQ(ProcessTagDisplayCommand(test.command, 2), kSuccess);
        EXPECT_EQ(((*fSettings).*test.get)(), 2);
        // The order is part of the check: the settings protocol is heard first, then the display's
        // own protocol, both from the same command.
        EXPECT_EQ(fObserver.heard, (std::vector<Heard>{{test.command, IID_IDOCUMENTTAGDATA, true},
                                                       {test.command, kLVTRTagDisplayOwnProtocol, true}}));
    }
    EXPECT_EQ(fSettings->GetTagsDisplayed(), 0) << "each command changes its own setting";
}

TEST_F(TagDisplay, CommandKeepsThePreviousValueAndLeavesObjectsWithoutSettingsAlone) {
    // The value 5 is written directly on the settings, without a command, so the command that
    // follows has a previous value that differs from both 0 and its new value 3.
    fSettings->SetTagsHilited(5);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLVTRSetTagHilitedCmdBoss));
    InterfacePtr<IBoolData> value(command.get(), UseDefaultIID());
    InterfacePtr<IUIDData> reference(command.get(), UseDefaultIID());
    value->Set(3);
    reference->Set(fSettings.get());
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    // The downcast holds only because the command was created from one of the tag display command
    // classes.
    const auto* hilite = static_cast<LVTRTagDisplayCmd*>(command.get());
    EXPECT_EQ(hilite->GetPreviousValue(), 5);
    EXPECT_EQ(hilite->GetNewValue(), 3);
    EXPECT_EQ(command->GetTarget(), fDataBase);

    // The document itself has no settings: the command changes nothing and tells no one.
    fObserver.heard.clear();
    InterfacePtr<ICommand> elsewhere(CmdUtils::CreateCommand(kLVTRSetTagHilitedCmdBoss));
    InterfacePtr<IBoolData>(elsewhere.get(), UseDefaultIID())->Set(1);
    InterfacePtr<IUIDData>(elsewhere.get(), UseDefaultIID())->Set(fDocument);
    EXPECT_EQ(CmdUtils::ProcessCommand(elsewhere.get()), kSuccess);
    // The 3 left by the first command must still be there. The second command reports kSuccess
    // although its target has no settings.
    EXPECT_EQ(fSettings->GetTagsHilited(), 3);
    EXPECT_TRUE(fObserver.heard.empty());
}

TEST_F(TagDisplay, WithoutAFrontDocumentNothingIsProcessed) {
    host::CloseDocumentWindows(fDocument);
    EXPECT_EQ(ProcessTagDisplayCommand(kLVTRSetTagDisplayedCmdBoss, 1), kFailure);
    EXPECT_EQ(fSettings->GetTagsDisplayed(), 0);
    // The window is opened again so that the next failure can come from the unknown command class
    // and not from the lack of a front document.
    host::OpenDocumentWindow(fDocument);
    EXPECT_EQ(ProcessTagDisplayCommand(ClassID(0x7E0001), 1), kFailure) << "no such command";
}
} // namespace
