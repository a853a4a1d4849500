// The command processor: commands, sequences and their abort, undo and redo by step, interceptors, and
// the close check.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "DocumentText.h"
#include "ErrorUtils.h"
#include "HostDocuments.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "IPageBuildPreparation.h"
#include "IPrepareDocumentCmdData.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "LiveObjects.h"
#include "UndoHistoryControl.h"
#include "UtilsBoss.h"

#include <string>
#include <vector>

namespace {
// Gives each test a new document of two pages, which makes two spreads, with no undo steps and no
// modified flag. The tests change it in two ways: through commands, such as Prepare, and through
// direct calls, such as host::AddSpread, which need a sequence around them to become a step.
class Commands : public HostFixture {
protected:
    void SetUp() override {
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Commands", PMString::kNoTranslate);
        settings.pages = 2;
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        // QueryInterface hands over a counted reference, which fProcessor takes on and releases.
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
        ASSERT_TRUE(fProcessor);
    }
    void TearDown() override {
        // The processor belongs to the session, so its reference goes before the base class tears
        // the host down.
        fProcessor.reset();
        HostFixture::TearDown();
    }

    // The host's prepare-document command, an undoable change of the document.
    ErrorCode Prepare(int32 option, UIDRef document = UIDRef()) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPrepareDocumentCmdBoss));
        InterfacePtr<IPrepareDocumentCmdData> data(command.get(), UseDefaultIID());
        // Without a document the command works on the fixture's own. Tests pass a spread instead
        // to get a command that runs and fails.
        data->Set(document.IsValid() ? document : GetUIDRef(fDocument), option, kTrue);
        return CmdUtils::ProcessCommand(command.get());
    }
    ErrorCode UpdatePreview() {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kUpdatePreviewCmdBoss));
        InterfacePtr<IUIDData> data(command.get(), UseDefaultIID());
        data->Set(fDocument);
        return CmdUtils::ProcessCommand(command.get());
    }
    // The counter is part of the document, so undo and aborts turn it back. This makes it a quick
    // way to see how many Prepare calls are still in effect.
    int32 TimesPrepared() const {
        InterfacePtr<IPageBuildPreparation> preparation(fDocument, UseDefaultIID());
        return preparation->GetTimesPrepared();
    }
    // Adds one spread as one undo step called `name`. AddSpread is a direct change and has no name
    // to lend, so the sequence must be given one.
    void AddSpreadInSequence(const char* name) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        sequence->SetName(PMString(name, PMString::kNoTranslate));
        host::AddSpread(fDocument, 1, kInvalidUID);
        EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    }
    // Step 0 is the newest, so the names come out in the order in which Undo would take the steps
    // back.
    std::vector<std::string> UndoNames() const {
        std::vector<std::string> names;
        for (int32 i = 0; i < fProcessor->CountUndoSteps(fDataBase); ++i)
            names.push_back(fProcessor->GetUndoStepName(fDataBase, i).GetUTF8String());
        return names;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ICommandProcessor> fProcessor;
};

// Answers every hook with `answer` and records which hooks were asked.
class RecordingInterceptor : public ICommandInterceptor {
public:
    explicit RecordingInterceptor(int32 answer) : fAnswer(answer) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // The tests keep interceptors on the stack, so Release counts down but deletes nothing. A
    // count of 0 shows that the processor has let go.
    void AddRef() const override { ++fReferences; }
    void Release() const override { --fReferences; }
    int32 InterceptProcessCommand(ICommand*) override { return Ask("process"); }
    int32 InterceptExecuteCommand(ICommand*) override { return Ask("execute"); }
    int32 InterceptUndoCommand(ICommand*) override { return Ask("undo"); }
    // The tests install interceptors through the processor, so these two have nothing to do.
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return Ask("redo"); }

    // The hooks in the order they were asked, as "process", "execute", "undo" or "redo".
    std::vector<std::string> asked;
    // Mutable because AddRef and Release are const.
    mutable int32 fReferences = 0;

private:
    int32 Ask(const char* hook) {
        asked.push_back(hook);
        return fAnswer;
    }
    int32 fAnswer;
};

TEST_F(Commands, AbortedSequenceLeavesTheDocumentExactlyAsBefore) {
    const std::string before = DescribeDocument(fDocument);
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 2, kInvalidUID); // a direct change
    EXPECT_EQ(Prepare(7), kSuccess);            // a command
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    host::AddMasterSpread(fDocument, PMString("B-Master", PMString::kNoTranslate), 1);
    fDocument->SetName(PMString("Renamed", PMString::kNoTranslate));
    // The inner sequence ends well, but its changes belong to the outer one from then on and go
    // when that is aborted.
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kSuccess);
    EXPECT_NE(DescribeDocument(fDocument), before);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(outer), kSuccess);

    EXPECT_EQ(DescribeDocument(fDocument), before);
    // The modified flag goes back as well, since nothing changed in the end.
    EXPECT_FALSE(fDataBase->IsModified());
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0);
    EXPECT_EQ(fProcessor->GetSequenceDepth(), 0);
}

TEST_F(Commands, AbortingAnInnerSequenceKeepsWhatTheOuterOneChanged) {
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    outer->SetName(PMString("Outer", PMString::kNoTranslate));
    host::AddSpread(fDocument, 1, kInvalidUID);
    // The state the inner abort has to return to: the outer sequence's spread stays, the inner
    // Prepare goes.
    const std::string afterOuterChange = DescribeDocument(fDocument);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(Prepare(1), kSuccess);
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_EQ(DescribeDocument(fDocument), afterOuterChange);
    CmdUtils::EndCommandSequence(outer);
    // The aborted inner sequence leaves no step and lends no name. The outer one still ends as one
    // step.
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Outer"});
}

// Makes three steps, walks back and forth between the states kept after each, and runs into both
// ends of the history, where the answer is kCannotUndoError.
TEST_F(Commands, UndoAndRedoGoStepByStep) {
    const std::string start = DescribeDocument(fDocument);
    AddSpreadInSequence("One");
    const std::string afterOne = DescribeDocument(fDocument);
    EXPECT_EQ(Prepare(2), kSuccess); // a command outside any sequence is a step of its own
    const std::string afterTwo = DescribeDocument(fDocument);
    AddSpreadInSequence("Three");
    const std::string afterThree = DescribeDocument(fDocument);
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Three", "Prepare Document", "One"}));

    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), afterTwo);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), afterOne);
    EXPECT_EQ(fProcessor->GetRedoStepName(fDataBase, 0).GetUTF8String(), "Prepare Document");
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), afterTwo);
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), afterThree);
    EXPECT_EQ(fProcessor->Redo(fDataBase), kCannotUndoError);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DescribeDocument(fDocument), start) << "the modified flag is back too";
    EXPECT_EQ(fProcessor->Undo(fDataBase), kCannotUndoError);

    // Redoes "One" alone, so "Prepare Document" and "Three" can still be redone when "Four" is
    // made. Both are dropped then, and "Four" follows "One".
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    AddSpreadInSequence("Four");
    EXPECT_EQ(fProcessor->CountRedoSteps(fDataBase), 0) << "a new step ends what could be redone";
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Four", "One"}));
}

TEST_F(Commands, UnnamedSequenceTakesItsFirstCommandsNameAndEmptyOneMakesNoStep) {
    ICommandSequence* empty = CmdUtils::BeginCommandSequence();
    CmdUtils::EndCommandSequence(empty);
    ICommandSequence* unnamed = CmdUtils::BeginCommandSequence();
    Prepare(1);
    // A direct change, which has no name. The step is named after the Prepare command before it.
    host::AddSpread(fDocument, 1, kInvalidUID);
    CmdUtils::EndCommandSequence(unnamed);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Prepare Document"});
}

TEST_F(Commands, FailingCommandChangesNothingAndMakesNoStep) {
    const std::string before = DescribeDocument(fDocument);
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    // The prepare command on an object that is no document cannot mark it.
    EXPECT_EQ(Prepare(3, UIDRef(fDataBase, spreads->GetNthSpreadUID(0))), kFailure);
    EXPECT_EQ(DescribeDocument(fDocument), before);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0);
    // No command at all is a failure, not a crash.
    EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
    EXPECT_EQ(CmdUtils::CreateCommand(ClassID(0x7E0001)), nullptr) << "no such class";
}

// A failure posted inside a sequence and never cleared takes back the whole sequence when it ends,
// nested ones first; a failure its owner clears lets it end with its changes.
TEST_F(Commands, APostedErrorMakesTheSequenceEndInAnAbort) {
    const std::string before = DescribeDocument(fDocument);
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    // A valid reference to a spread, so the prepare command gets as far as running and then fails.
    const UIDRef notADocument(fDataBase, spreads->GetNthSpreadUID(0));

    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 1, kInvalidUID);
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(Prepare(2), kSuccess);
    EXPECT_EQ(Prepare(3, notADocument), kFailure);
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure) << "the failed command posts its error";
    // Ending returns the posted error and takes back the successful Prepare(2) along with the
    // rest, which is why the count below is 0.
    EXPECT_EQ(CmdUtils::EndCommandSequence(inner), kFailure);
    EXPECT_EQ(TimesPrepared(), 0) << "the inner sequence is taken back";
    // The error is still posted after the inner sequence has ended, so the outer one aborts too,
    // although its own change went well.
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kFailure);
    EXPECT_EQ(DescribeDocument(fDocument), before);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0);

    // The next operation starts clean; a code set directly aborts as well.
    ICommandSequence* posted = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
    host::AddSpread(fDocument, 1, kInvalidUID);
    // No command failed here. Any code other than kSuccess makes the sequence abort, and ending
    // returns that same code.
    ErrorUtils::PMSetGlobalErrorCode(0x7E0002);
    EXPECT_EQ(CmdUtils::EndCommandSequence(posted), 0x7E0002);
    EXPECT_EQ(DescribeDocument(fDocument), before);

    ICommandSequence* cleared = CmdUtils::BeginCommandSequence();
    cleared->SetName(PMString("Cleared", PMString::kNoTranslate));
    host::AddSpread(fDocument, 1, kInvalidUID);
    EXPECT_EQ(Prepare(3, notADocument), kFailure);
    // Must come before the sequence ends: the end looks at the code that is posted at that moment.
    // The failed command changed nothing itself, so the spread is all the step holds.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess); // the caller handled the failure
    EXPECT_EQ(CmdUtils::EndCommandSequence(cleared), kSuccess);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Cleared"});
}

// List changes are kept as what they did, so a long list changed inside many nested sequences costs
// little; nested aborts still take back exactly their own changes, interleaved with the outer ones.
TEST_F(Commands, NestedChangesOfOneListAreTakenBackExactly) {
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    // Instantiate returns a counted reference, which the InterfacePtr takes on.
    InterfacePtr<ISpread> onSpread(
        static_cast<ISpread*>(fDataBase->Instantiate(spreads->GetNthSpreadUID(0), IID_ISPREAD)));
    // The list of the items on the spread's part of their layer.
    const UIDRef spread(fDataBase, onSpread->GetSpreadLayerUID(
                                       host::FindLayer(fDocument, PMString(host::kDefaultLayerName))));
    InterfacePtr<IHierarchy> node(
        static_cast<IHierarchy*>(fDataBase->Instantiate(spread.GetUID(), IID_IHIERARCHY)));
    // Reads the list afresh on each call, so the copies kept below can be compared with it later.
    const auto children = [&node] {
        std::vector<UID> uids;
        for (int32 i = 0; i < node->GetChildCount(); ++i)
            uids.push_back(node->GetChildUID(i));
        return uids;
    };
    const std::vector<UID> start = children();

    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    outer->SetName(PMString("Frames", PMString::kNoTranslate));
    const UID first = host::AddPageItem(spread, kSplineItemBoss);
    // What the list must look like after an abort: its state after the last nested sequence that
    // was kept.
    std::vector<UID> kept = children();
    for (int i = 0; i < 20; ++i) {
        ICommandSequence* nested = CmdUtils::BeginCommandSequence();
        // Each round does three things to the same list: it adds a new item, removes `first`, and
        // puts `first` back at the front. An abort has to reverse them in the opposite order to
        // get every position right.
        const UID added = host::AddPageItem(spread, kSplineItemBoss);
        node->RemoveChild(first);
        node->AddChild(first, 0);
        // Aborts the rounds 0, 3, 6 and so on up to 18, which is 7 of 20, and keeps the other 13.
        if (i % 3 == 0) {
            CmdUtils::AbortCommandSequence(nested);
            EXPECT_EQ(children(), kept) << "nested sequence " << i;
            // The abort takes back the making of the item too, not just its place in the list.
            EXPECT_FALSE(fDataBase->IsValidUID(added));
        } else {
            CmdUtils::EndCommandSequence(nested);
            kept = children();
        }
    }
    CmdUtils::EndCommandSequence(outer);
    const std::vector<UID> end = children();
    // The items there at the start, plus `first`, plus one from each of the 13 rounds kept.
    EXPECT_EQ(end.size(), start.size() + 1 + 13);

    // The outer sequence is one step, so a single Undo takes back all the rounds that were kept.
    ASSERT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(children(), start);
    ASSERT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(children(), end);
}

TEST_F(Commands, TheUndoHistoryKeepsWithinItsBoundDroppingTheOldestSteps) {
    // No step fits within a limit of 1, so each new step pushes out the one before it.
    host::UndoHistoryControl::SetLimit(1);
    AddSpreadInSequence("One");
    AddSpreadInSequence("Two");
    AddSpreadInSequence("Three");
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Three"}) << "the newest step always stays";
    // A higher limit does not bring back "One" and "Two". It lets "Three" stay when "Four" is
    // added.
    host::UndoHistoryControl::SetLimit(uint64(1) << 30);
    AddSpreadInSequence("Four");
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"Four", "Three"}));
    EXPECT_GT(host::UndoHistoryControl::BytesKept(fDataBase), 0u);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    // Two spreads at the start and one each from "One" and "Two", which can no longer be undone,
    // make 4.
    EXPECT_EQ(spreads->GetSpreadCount(), 4) << "the spreads of steps One and Two stay: their steps are gone";
}

TEST_F(Commands, StepThatCannotBeUndoneClearsTheHistory) {
    AddSpreadInSequence("Kept");
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    // The sequence can't be taken back, so the step "Kept" before it goes as well: undoing that
    // alone would reach past a change that stays.
    sequence->SetUndoability(ICommand::kNotUndoable);
    host::AddSpread(fDocument, 1, kInvalidUID);
    CmdUtils::EndCommandSequence(sequence);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0);
    EXPECT_TRUE(fDataBase->IsModified()) << "the change itself is kept";
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    // Two spreads at the start, one from "Kept" and one from this sequence.
    EXPECT_EQ(spreads->GetSpreadCount(), 4);
}

TEST_F(Commands, NothingIsUndoneWhileASequenceRuns) {
    AddSpreadInSequence("Done");
    ICommandSequence* running = CmdUtils::BeginCommandSequence();
    EXPECT_FALSE(fProcessor->CanUndo(fDataBase));
    // The refusal leaves the step "Done" in place, and the same call works once the sequence has
    // ended.
    EXPECT_EQ(fProcessor->Undo(fDataBase), kCannotUndoError);
    CmdUtils::EndCommandSequence(running);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
}

TEST_F(Commands, EndingAnOuterSequenceEndsTheInnerOnesAndUnknownOnesAreRefused) {
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    // The pointer to the inner sequence is not kept, so nothing here can end it but the end of the
    // outer one.
    CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 1, kInvalidUID);
    EXPECT_EQ(fProcessor->GetSequenceDepth(), 2);
    // This counts as a success, and both sequences end as one step. The wrong order is reported as
    // a problem instead.
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(fProcessor->GetSequenceDepth(), 0);
    EXPECT_TRUE(HasProblemContaining("ended before the sequences begun inside it"));
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 1);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kFailure) << "already ended";
}

TEST_F(Commands, InterceptorAnswerTwoHoldsTheCommandBack) {
    RecordingInterceptor holding(ICommandInterceptor::kCommandHeldBack);
    fProcessor->InstallInterceptor(&holding);
    // Installing the same interceptor again has no effect, so one removal is enough to bring its
    // references back to 0.
    fProcessor->InstallInterceptor(&holding);
    EXPECT_EQ(fProcessor->CountInterceptors(), 1);
    EXPECT_EQ(UpdatePreview(), kCommandHeldBackError);
    EXPECT_EQ(host::GetPreviewUpdateCount(fDocument), 0);
    // A command held back when processed never gets as far as the execute hook.
    EXPECT_EQ(holding.asked, std::vector<std::string>{"process"});
    fProcessor->RemoveInterceptor(&holding);
    EXPECT_EQ(holding.fReferences, 0) << "the processor held it while it was installed";

    RecordingInterceptor passing(1); // any answer but 2 lets the command go on
    fProcessor->InstallInterceptor(&passing);
    EXPECT_EQ(UpdatePreview(), kSuccess);
    EXPECT_EQ(host::GetPreviewUpdateCount(fDocument), 1);
    EXPECT_EQ(Prepare(1), kSuccess);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    // Update preview and Prepare are each asked about twice, when processed and when executed.
    // Undo and redo then ask one hook each, so a redo does not go through process and execute
    // again.
    EXPECT_EQ(passing.asked,
              (std::vector<std::string>{"process", "execute", "process", "execute", "undo", "redo"}));
    // The interceptor is a local, so it has to be removed before it goes out of scope.
    fProcessor->RemoveInterceptor(&passing);
}

// Holds back the `nth` command it is asked about at one hook (process or execute).
class HoldNth : public RecordingInterceptor {
public:
    // `nth` counts from 1, at the chosen hook alone.
    HoldNth(bool atExecute, int nth)
        : RecordingInterceptor(kCommandNotIntercepted), fAtExecute(atExecute), fLeft(nth) {}
    int32 InterceptProcessCommand(ICommand*) override { return Answer(!fAtExecute); }
    int32 InterceptExecuteCommand(ICommand*) override { return Answer(fAtExecute); }

private:
    // The && stops before the countdown when the other hook asks, so those calls don't count. With
    // nth 500, the 500th call brings fLeft from 1 to 0 and is held. Later calls go below 0 and
    // pass, so one command is held in all.
    int32 Answer(bool counted) { return counted && --fLeft == 0 ? kCommandHeldBack : kCommandNotIntercepted; }
    bool fAtExecute;
    int fLeft;
};

// Where an interceptor holds a command back makes no difference to what the sequence around it sees.
TEST_F(Commands, ACommandHeldBackWhenProcessedOrExecutedEndsTheSequenceAlike) {
    // What the caller can see after a round. The two rounds must agree in all four values: the
    // posted error, the result of ending the outer sequence, the Prepare calls still in effect,
    // and the undo steps.
    struct Outcome {
        ErrorCode global;
        ErrorCode end;
        int32 prepared;
        int32 steps;
        bool operator==(const Outcome& o) const {
            return global == o.global && end == o.end && prepared == o.prepared && steps == o.steps;
        }
    };
    std::vector<Outcome> outcomes;
    for (const bool atExecute : {false, true}) {
        SCOPED_TRACE(atExecute ? "held back when executed" : "held back when processed");
        HoldNth holding(atExecute, 500);
        fProcessor->InstallInterceptor(&holding);
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        ICommandSequence* outer = CmdUtils::BeginCommandSequence();
        std::vector<ICommandSequence*> nested;
        int held = 0;
        // Begins 1000 sequences, each inside the one before, with one Prepare in each. The command
        // held back is the 500th, so there is work before it and after it, at many depths.
        for (int i = 1; i <= 1000; ++i) {
            nested.push_back(CmdUtils::BeginCommandSequence());
            held += Prepare(i) == kCommandHeldBackError ? 1 : 0;
        }
        EXPECT_EQ(held, 1);
        // Read before any sequence ends, so it shows what the held command posted and that the 500
        // commands after it did not clear it.
        const ErrorCode global = ErrorUtils::PMGetGlobalErrorCode();
        // Goes from the innermost sequence outwards, so no sequence ends before the ones begun
        // inside it.
        for (auto sequence = nested.rbegin(); sequence != nested.rend(); ++sequence)
            CmdUtils::EndCommandSequence(*sequence);
        const ErrorCode end = CmdUtils::EndCommandSequence(outer);
        fProcessor->RemoveInterceptor(&holding);
        outcomes.push_back(Outcome{global, end, TimesPrepared(), fProcessor->CountUndoSteps(fDataBase)});
        // Keeps this round's error out of the next round and out of tear-down.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    }
    EXPECT_EQ(outcomes[0].global, kCommandHeldBackError);
    EXPECT_EQ(outcomes[0].prepared, 0) << "the whole sequence is taken back";
    // The values above are checked for the first round alone. This comparison carries them over to
    // the second.
    EXPECT_TRUE(outcomes[0] == outcomes[1]);
}

// Shows every command it is asked about on undo by its class.
class UndoClassRecorder : public RecordingInterceptor {
public:
    UndoClassRecorder() : RecordingInterceptor(kCommandNotIntercepted) {}
    int32 InterceptUndoCommand(ICommand* command) override {
        // Keeps the class and not the pointer, so the list does not depend on how long the command
        // lives.
        classes.push_back(::GetClass(command));
        return kCommandNotIntercepted;
    }
    std::vector<ClassID> classes;
};

// A sequence keeps no finished nested command whose notification does nothing (a merge runs hundreds of
// thousands of them); its step is undone all the same, and interceptors are still asked about each.
TEST_F(Commands, FinishedNestedCommandsThatNotifyNothingAreNotKept) {
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(Prepare(1), kSuccess); // the step's name comes from it
    // Counted after the first command, which the sequence may hold on to for its name. The three
    // that follow must leave no more live objects than this.
    const int32 bosses = host::GetLiveObjectCounts().bosses;
    for (int32 option = 2; option <= 4; ++option)
        EXPECT_EQ(Prepare(option), kSuccess);
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, bosses);
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kSuccess);
    EXPECT_EQ(TimesPrepared(), 4);
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), 1);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Prepare Document"});

    UndoClassRecorder recorder;
    fProcessor->InstallInterceptor(&recorder);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    fProcessor->RemoveInterceptor(&recorder);
    // Four entries, one for each Prepare, although the count above showed that the last three left
    // no object behind.
    EXPECT_EQ(recorder.classes, std::vector<ClassID>(4, kPrepareDocumentCmdBoss));
    // One Undo takes back all four, and the Redo below puts all four back.
    EXPECT_EQ(TimesPrepared(), 0);
    EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
    EXPECT_EQ(TimesPrepared(), 4);
}

TEST_F(Commands, InterceptorCanHoldBackAnUndo) {
    EXPECT_EQ(Prepare(1), kSuccess);
    RecordingInterceptor holding(ICommandInterceptor::kCommandHeldBack);
    fProcessor->InstallInterceptor(&holding);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kCommandHeldBackError);
    EXPECT_EQ(TimesPrepared(), 1);
    // A held undo changes nothing: the step stays in the list and could still be undone.
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 1);
    fProcessor->RemoveInterceptor(&holding);
}

TEST_F(Commands, CloseCheckAllowsOnlyAnOpenDocumentNotAtWork) {
    InterfacePtr<IDocumentUtils> utils(UtilsBoss::QueryUtils<IDocumentUtils>());
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler());
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    EXPECT_FALSE(handler->CanClose(UIDRef(fDataBase, spreads->GetNthSpreadUID(0))));
    EXPECT_FALSE(handler->CanClose(UIDRef()));
    // Taken while the document is open, and used again below to ask about it after it has closed.
    const UIDRef document = GetUIDRef(fDocument);
    EXPECT_TRUE(handler->CanClose(document));
    // An undo step in the history does not keep the document from closing.
    AddSpreadInSequence("Before closing");
    EXPECT_EQ(handler->Close(document), kSuccess);
    EXPECT_FALSE(handler->CanClose(document));
    // Closing twice is a failure the second time.
    EXPECT_EQ(handler->Close(document), kFailure);
}

TEST_F(Commands, DocumentClosedInsideASequenceLeavesIt) {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 1, kInvalidUID);
    // The running sequence has already changed this document, so it must forget those changes. The
    // abort below would otherwise work on a document that is gone.
    EXPECT_EQ(host::CloseDocument(fDocument), kSuccess);
    host::NewDocumentSettings settings;
    IDocument* opened = host::NewDocument(settings); // joins the running sequence
    host::AddSpread(opened, 1, kInvalidUID);
    CmdUtils::AbortCommandSequence(sequence);
    InterfacePtr<ISpreadList> spreads(opened, UseDefaultIID());
    // The default settings make one spread. The one added goes with the abort, but the new
    // document itself stays open and can still be asked.
    EXPECT_EQ(spreads->GetSpreadCount(), 1) << "what the sequence changed in the new document is taken back";
}
} // namespace

namespace {
TEST_F(Commands, SequenceLeftOpenAtShutdownIsReportedAndTakenBack) {
    // The sequence is left running on purpose, and its pointer is not kept.
    CmdUtils::BeginCommandSequence();
    host::AddSpread(fDocument, 1, kInvalidUID);
    RecordingInterceptor interceptor(ICommandInterceptor::kCommandNotIntercepted);
    fProcessor->InstallInterceptor(&interceptor);
    // The fixture's own reference would count as something that outlived the session.
    fProcessor.reset();
    EndSession(); // checks that nothing outlived the session
    EXPECT_TRUE(HasProblemContaining("command sequences were still running at shutdown"));
    // The interceptor was never removed by the test, so the processor has to release it while
    // shutting down.
    EXPECT_EQ(interceptor.fReferences, 0) << "the processor let go of its interceptors";
}
} // namespace

namespace {
// Objects made one after another in a step share one undo record: each is taken back and made again as
// it was, whichever of them a nested sequence took back or the step itself deleted again.
TEST_F(Commands, ObjectsMadeOneAfterAnotherAreTakenBackAndMadeAgainEach) {
    const std::string start = DescribeDocument(fDocument);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    sequence->SetName(PMString("Made", PMString::kNoTranslate));
    host::AddSpread(fDocument, 2, kInvalidUID);
    std::vector<UID> made;
    std::vector<ClassID> classes;
    for (int i = 0; i < 5; ++i) {
        // The classes take turns, group at 0, 2 and 4 and spline at 1 and 3, so an object made
        // again with its neighbour's class would be noticed.
        classes.push_back(i % 2 ? kSplineItemBoss : kGroupItemBoss);
        made.push_back(fDataBase->NewUID(classes.back()));
    }
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    // Made and taken back in the middle of the run, so the objects before and after it are not
    // simply one unbroken row.
    const UID gone = fDataBase->NewUID(kSplineItemBoss);
    EXPECT_EQ(CmdUtils::AbortCommandSequence(inner), kSuccess);
    classes.push_back(kGroupItemBoss);
    made.push_back(fDataBase->NewUID(classes.back()));
    // Deleted in the same step that made it, so it must be missing after the step, after its undo
    // and after its redo.
    EXPECT_TRUE(fDataBase->DeleteUID(made[2]));
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    const std::string after = DescribeDocument(fDocument);
    // Checks the six objects in `made`. With `present` true, all but index 2 must exist with the
    // class they were made with; with false, none may. `gone` must not exist either way.
    const auto expectMade = [&](bool present) {
        for (size_t i = 0; i < made.size(); ++i) {
            const bool there = present && i != 2;
            EXPECT_EQ(fDataBase->IsValidUID(made[i]) != kFalse, there) << i;
            if (there) {
                EXPECT_EQ(fDataBase->GetClass(made[i]), classes[i]) << i;
            }
        }
        EXPECT_FALSE(fDataBase->IsValidUID(gone));
    };
    expectMade(true);

    // The second round shows that undoing and redoing once leaves the record fit to be used again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
        EXPECT_EQ(DescribeDocument(fDocument), start);
        expectMade(false);
        EXPECT_EQ(fProcessor->Redo(fDataBase), kSuccess);
        EXPECT_EQ(DescribeDocument(fDocument), after);
        expectMade(true);
    }
}
} // namespace
