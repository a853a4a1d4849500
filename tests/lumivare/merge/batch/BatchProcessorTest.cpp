// The batch processor on real document files: one document a step through open, process, close and
// advance, a listed file that does not open, Cancel in the progress dialog, an empty list, and the
// list refused to the editor while a run holds it.
#include "InProgramLumivare.h"

#include "DialogActions.h"
#include "IControlView.h"
#include "IDocumentList.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "SDKLayoutHelper.h"
#include "TempFolder.h"
#include "foundation/LVTRID.h"
#include "merge/batch/BatchProgress.h"
#include "merge/batch/ILVTRBatchItemCallback.h"
#include "merge/batch/ILVTRBatchProcessor.h"
#include "merge/batch/LVTRBatchProcessor.h"

#include <string>
#include <vector>

namespace {
// The owner that the processor accepts. The tests use kOwner + 1 as a stranger, for whom
// BatchStart starts nothing and IsRunning answers no.
constexpr int32 kOwner = 0x1B9B00;
constexpr WidgetID kCancelWidgetID{0x1B9D88};

struct Call {
    std::string name;
    // Worked out during the call, because the document is closed again before the test looks at
    // its records.
    bool document;
    int16 last;
};

// Records every call; presses the progress dialog's Cancel during call `cancelAt` (1-based).
class Recorder : public ITLXBatchItemCallback {
public:
    // The processor takes over the recorder, so tests pass a new one and do not delete it. The
    // vector stays the test's and must outlive the runs that use it. A cancelAt of 0 never
    // matches, since the count is at least 1 when it is compared.
    Recorder(std::vector<Call>* calls, int cancelAt = 0) : fCalls(calls), fCancelAt(cancelAt) {}
    int32 ProcessItem(IDFile file, UIDRef* document, int16 last, int16*) override {
        // Recorded before the comparison below, so the size is the 1-based number of the current
        // call.
        fCalls->push_back(
            Call{file.GetName(), document != nullptr && document->GetDataBase() != nullptr, last});
        if (static_cast<int>(fCalls->size()) == fCancelAt) {
            std::string problem;
            // The progress dialog is open while an item is processed, so the press arrives in the
            // middle of the document's turn, as a user's click would.
            EXPECT_TRUE(host::AnswerOpenDialog(kLVTRPluginID, kBatchProgressDialogRsrcID,
                                               Act(host::DialogAction::kPress, kCancelWidgetID), &problem))
                << problem;
        }
        // The result is 0 even after the press, so a cancelled run can only come from the dialog's
        // button and not from the callback.
        return 0;
    }

private:
    std::vector<Call>* fCalls;
    int fCancelAt;
};

class BatchProcessor : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // The list is global; entries left by another test would be run along with this one's.
        gBatchProcessor.items.clear();
    }
    void TearDown() override {
        gBatchProcessor.items.clear();
        InProgramLumivare::TearDown();
    }

    InterfacePtr<ITLXBatchProcessor> Processor() const {
        return InterfacePtr<ITLXBatchProcessor>(GetExecutionContextSession(), UseDefaultIID());
    }
    // A saved, closed document file of the folder.
    std::string Document(const std::string& name) {
        // The document has to be closed again, so that the run opens it from its file and
        // OpenDocuments can be expected to return to 0.
        SDKLayoutHelper helper;
        const UIDRef made = helper.CreateDocument(1, 1, kFalse);
        const std::string path = fFolder.Path() + "/" + name;
        EXPECT_EQ(helper.SaveDocumentAs(made, IDFile(path)), kSuccess);
        EXPECT_EQ(helper.CloseDocument(made), kSuccess);
        return path;
    }
    // Replaces the list. The paths need not exist, which lets a test list files that will not
    // open.
    void List(const std::vector<std::string>& paths) {
        gBatchProcessor.items.clear();
        for (const std::string& path : paths)
            gBatchProcessor.items.push_back(BatchItem{0, IDFile(path)});
    }
    static int32 OpenDocuments() {
        InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
        return list->GetDocCount();
    }
    // The progress dialog's message, "" when it is not open.
    static std::string ProgressText() {
        InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
        // The dialog is looked up by its view number among the open ones, so another open dialog
        // is not mistaken for it. A missing text widget gives "" as well.
        for (int32 i = 0; i < manager->CountOpenDialogs(); ++i) {
            IDialog* dialog = manager->GetNthOpenDialog(i);
            if (dialog->GetViewNumber() != kBatchProgressDialogRsrcID)
                continue;
            InterfacePtr<IPanelControlData> widgets(dialog, UseDefaultIID());
            InterfacePtr<ITextControlData> text(widgets->FindWidget(WidgetID(0x1B9D83)), UseDefaultIID());
            return text ? text->GetString().GetUTF8String() : "";
        }
        return "";
    }
    // Steps until the run stops, recording each new text and each percent the run reached.
    int RunToEnd(std::vector<std::string>* texts, std::vector<int32>* percents) {
        // A step reports through "running" whether there is more to do, so the loop starts with 1
        // to take at least one. The limit of 200 turns a run that never ends into a failed check
        // instead of a hanging test.
        int steps = 0;
        int16 running = 1;
        while (running && steps < 200) {
            Processor()->BatchStep(kOwner, &running);
            ++steps;
            const std::string text = ProgressText();
            // A text is kept only when it differs from the last one kept, since several steps can
            // show the same text. The check for an empty list comes before back(), which needs an
            // element.
            if (texts && (texts->empty() || texts->back() != text) && !text.empty())
                texts->push_back(text);
            // A null pointer means that the caller does not want the percentages; the same goes
            // for the texts.
            if (percents && (percents->empty() || percents->back() != gBatchProcessor.percentDone))
                percents->push_back(gBatchProcessor.percentDone);
        }
        return steps;
    }

    TempFolder fFolder{"lumivare-batch"};
};

TEST_F(BatchProcessor, OpensProcessesAndClosesEachDocumentAndSkipsOneThatDoesNotOpen) {
    const std::string notes = fFolder.Path() + "/Notes";
    // The file exists but is no document, so it is the opening that fails and not the search for
    // the file.
    WriteWholeFile(notes, "not a document");
    List({Document("Cat1"), notes, Document("Cat3")});
    std::vector<Call> calls;
    ASSERT_TRUE(Processor()->IsOwner(kOwner));
    Processor()->BatchStart(kOwner, 0, 1, new Recorder(&calls));
    // BatchStart only sets up the run; the progress dialog appears with the steps.
    EXPECT_TRUE(ProgressText().empty());
    std::vector<std::string> texts;
    std::vector<int32> percents;
    RunToEnd(&texts, &percents);
    // Preset to 9, a value that is neither answer, so the 0 below must have been written by
    // BatchFinish.
    int16 cancelled = 9;
    Processor()->BatchFinish(kOwner, 1, &cancelled);
    EXPECT_EQ(cancelled, 0);
    // The callback is called for the file that did not open too, without a document, so that its
    // owner can report it.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_TRUE(calls[0].document);
    EXPECT_FALSE(calls[1].document);
    EXPECT_TRUE(calls[2].document);
    EXPECT_EQ(calls[2].last, 1);
    EXPECT_EQ(calls[0].last, 0);
    // Notes goes through the same stages as the others and differs only in its last text,
    // "Skipped" and not "Completed".
    EXPECT_EQ(texts, (std::vector<std::string>{"Opening Cat1", "Processing Cat1", "Closing Cat1",
                                               "Completed Cat1", "Opening Notes", "Processing Notes",
                                               "Closing Notes", "Skipped Notes", "Opening Cat3",
                                               "Processing Cat3", "Closing Cat3", "Completed Cat3"}));
    // The percentage counts finished items and is rounded down: 1 of 3 is 33, 2 of 3 is 66.
    EXPECT_EQ(percents, (std::vector<int32>{0, 33, 66, 100}));
    // The status marks an item as visited and not as successful, so Notes has 1 as well.
    for (const BatchItem& item : gBatchProcessor.items)
        EXPECT_EQ(item.status, 1);
    EXPECT_EQ(OpenDocuments(), 0);
    // The second argument 1 of BatchFinish releases the run; with 0 the state would stay at
    // kBatchFinished, as the last test shows.
    EXPECT_EQ(gBatchProcessor.state, kBatchNoRun);
    // Preset to 5 to show that, with no current item, the call both returns 1 and writes -1.
    int32 index = 5;
    EXPECT_EQ(Processor()->GetCurrentIndex(kOwner, &index), 1);
    EXPECT_EQ(index, -1);
    // The dialog closed with the run.
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(manager->CountOpenDialogs(), 0);
}

TEST_F(BatchProcessor, CancelInTheFirstDocumentLeavesTheRestUnopenedButVisited) {
    List({Document("D1"), Document("D2"), Document("D3"), Document("D4"), Document("D5")});
    std::vector<Call> calls;
    Processor()->BatchStart(kOwner, 0, 1, new Recorder(&calls, 1));
    std::vector<std::string> texts;
    RunToEnd(&texts, nullptr);
    int16 cancelled = 0;
    Processor()->BatchFinish(kOwner, 1, &cancelled);
    EXPECT_EQ(cancelled, 1);
    // Cancel does not cut the run short: the four remaining items still reach the callback, each
    // without a document.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_TRUE(calls[0].document);
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_FALSE(calls[i].document) << i;
    EXPECT_EQ(texts.back(), "Skipped D5");
    // The document being processed when Cancel was pressed is still finished and not counted as
    // skipped.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Completed D1"), texts.end());
    for (const BatchItem& item : gBatchProcessor.items)
        EXPECT_EQ(item.status, 1);
    EXPECT_EQ(OpenDocuments(), 0);

    // The next run's dialog starts with its cancel cleared.
    calls.clear();
    // The list is the same and its items still have status 1 from the cancelled run; that must not
    // keep them from being opened again.
    Processor()->BatchStart(kOwner, 0, 1, new Recorder(&calls));
    RunToEnd(nullptr, nullptr);
    Processor()->BatchFinish(kOwner, 1, &cancelled);
    EXPECT_EQ(cancelled, 0);
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_TRUE(calls[4].document);
}

TEST_F(BatchProcessor, AnEmptyListEndsAndTheListIsHeldWhileARunHoldsIt) {
    std::vector<Call> calls;
    Processor()->BatchStart(kOwner, 0, 0, new Recorder(&calls));
    // An upper limit and not an exact count: what matters is that an empty list ends by itself
    // within a few steps.
    EXPECT_LE(RunToEnd(nullptr, nullptr), 3);
    EXPECT_TRUE(calls.empty());
    int16 cancelled = 0;
    Processor()->BatchFinish(kOwner, 1, &cancelled);

    List({Document("Held")});
    Processor()->BatchStart(kOwner, 0, 0, new Recorder(&calls));
    int16 running = 0;
    // A single step is enough for the run to hold its item, and it leaves the run unfinished for
    // the checks that follow.
    Processor()->BatchStep(kOwner, &running);
    EXPECT_EQ(running, 1);
    EXPECT_TRUE(Processor()->IsRunning(kOwner));
    EXPECT_FALSE(Processor()->IsRunning(kOwner + 1));
    // Editing or clearing would free the item the run holds.
    EXPECT_EQ(Processor()->EditList(kOwner), 1);
    EXPECT_EQ(Processor()->ClearList(kOwner), 1);
    int32 count = 0;
    Processor()->GetItemCount(kOwner, &count);
    EXPECT_EQ(count, 1);
    // The refused calls must not have disturbed the run, which goes on to its one item.
    RunToEnd(nullptr, nullptr);
    Processor()->BatchFinish(kOwner, 1, &cancelled);
    EXPECT_EQ(calls.size(), 1u);
    // Once the run is released, the same call that was refused before succeeds and empties the
    // list.
    EXPECT_EQ(Processor()->ClearList(kOwner), 0);
    Processor()->GetItemCount(kOwner, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(BatchProcessor, ItemsAreAnsweredOnlyWithinTheListAndTheCallbackOutlivesANullOne) {
    // Neither file exists. Names and paths are answered from the list alone, and the runs further
    // down call back for both without a document.
    List({fFolder.Path() + "/A.doc", fFolder.Path() + "/B.doc"});
    int16 status = 7;
    IDFile file(std::string("untouched"));
    PMString name("untouched", PMString::kNoTranslate);
    // The two indexes just outside a list of two, whose valid ones are 0 and 1. A refused call
    // returns 1 and leaves the caller's variables as they were.
    for (int32 index : {-1, 2}) {
        EXPECT_EQ(Processor()->GetItem(kOwner, index, &status, &file), 1);
        EXPECT_EQ(Processor()->GetItemName(kOwner, index, &name), 1);
        EXPECT_EQ(Processor()->GetItemFile(kOwner, index, &file), 1);
    }
    EXPECT_EQ(status, 7);
    EXPECT_EQ(file.GetPath(), "untouched");
    EXPECT_EQ(Processor()->GetItemName(kOwner, 1, &name), 0);
    EXPECT_EQ(name.GetUTF8String(), "B.doc");
    IDFile current(std::string("untouched"));
    // Without a run there is no current item, so the call is refused.
    EXPECT_EQ(Processor()->GetCurrentItemFile(kOwner, &current), 1);
    int32 version = 0;
    Processor()->GetInterfaceVersion(&version);
    EXPECT_EQ(version, 1);

    // Another owner starts nothing; a null callback keeps the last run's.
    std::vector<Call> calls;
    Processor()->BatchStart(kOwner + 1, 0, 0,
                            new Recorder(&calls)); // the processor takes it over all the same
    EXPECT_EQ(gBatchProcessor.state, kBatchNoRun);
    Processor()->BatchStart(kOwner, 0, 0, new Recorder(&calls));
    RunToEnd(nullptr, nullptr);
    int16 cancelled = 0;
    Processor()->BatchFinish(kOwner, 0, &cancelled);
    // The 0 in BatchFinish ends the run without releasing it, which leaves it in kBatchFinished.
    EXPECT_EQ(gBatchProcessor.state, kBatchFinished);
    // Without the release the run still hears document signals.
    MoveBatchStateOnSignal(3610);
    EXPECT_EQ(gBatchProcessor.state, kBatchAdvance);
    // A new run can start from the state that the signal left, without a release in between.
    Processor()->BatchStart(kOwner, 0, 0, nullptr);
    RunToEnd(nullptr, nullptr);
    Processor()->BatchFinish(kOwner, 1, &cancelled);
    // Two items in each of two runs: the second run, started with null, still called the first
    // one's recorder.
    EXPECT_EQ(calls.size(), 4u);
    // After the release the same signal no longer moves the state.
    MoveBatchStateOnSignal(3610);
    EXPECT_EQ(gBatchProcessor.state, kBatchNoRun);
}
} // namespace
