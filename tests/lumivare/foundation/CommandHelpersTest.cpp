// The wrappers over host commands, documents and views.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IPageBuildPreparation.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "portability/TLWPascalStrings.h"

#include <boost/filesystem.hpp>

#include <string>

namespace {
// Drives the command helpers against a host document created for each test and reads the outcome
// back through the session's command processor, as undo step counts, step names and sequence
// depth. SetUp has to start the host before it creates the document, and the database pointer is
// taken from that document, so the three members are filled in that order. Tests that need more
// documents make them through NewDocument, while StepNamed gives them undo steps with known names.
class CommandHelpers : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = NewDocument("Brochure");
        fDataBase = GetDataBase(fDocument);
        // QueryInterface returns an interface already counted for the caller, so the smart pointer
        // takes that reference over and has to give it back in TearDown.
        fProcessor.reset(static_cast<ICommandProcessor*>(
            GetExecutionContextSession()->QueryInterface(IID_ICOMMANDPROCESSOR)));
    }
    void TearDown() override {
        // Released before the base class tears down; left to the member's destructor, the
        // reference would outlive the base TearDown.
        fProcessor.reset();
        // The remembered file is kept outside the fixture, so a path left by one test would still
        // be expected in the next.
        ClearExpectedOpenDocument();
        InProgramLumivare::TearDown();
    }

    // With window false the document exists but has no window, which the view and window checks
    // need as their negative case.
    static IDocument* NewDocument(const char* name, bool window = true) {
        host::NewDocumentSettings settings;
        settings.name = PMString(name, PMString::kNoTranslate);
        settings.window = window;
        return host::NewDocument(settings);
    }
    // Makes one undo step with a known name: the added spread gives the sequence something to
    // undo, and ending the sequence closes the step.
    void StepNamed(const char* name) {
        ICommandSequence* sequence = BeginNamedCommandSequence(name);
        host::AddSpread(fDocument, 1, kInvalidUID);
        EndCommandSequenceIfAny(sequence);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    InterfacePtr<ICommandProcessor> fProcessor;
};

TEST_F(CommandHelpers, SequencesAreNamedAndCanGiveUpUndo) {
    // Null goes in on purpose: a caller may end whatever it got from a begin call without testing
    // it first.
    EndCommandSequenceIfAny(nullptr);
    StepNamed("Merge");
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0), PMString("Merge"));

    // The last argument decides whether undo is kept. With 0 the count falls to 0 although "Merge"
    // was on the stack, so such a sequence also drops the steps made before it.
    ICommandSequence* quiet = BeginCommandSequenceWithName(PMString("Batch", PMString::kNoTranslate), 0);
    host::AddSpread(fDocument, 1, kInvalidUID);
    EndCommandSequenceIfAny(quiet);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0) << "a sequence that keeps no undo";

    ICommandSequence* kept = BeginCommandSequenceWithName(PMString("Edit", PMString::kNoTranslate), 1);
    host::AddSpread(fDocument, 1, kInvalidUID);
    EndCommandSequenceIfAny(kept);
    // Index 0 is the newest undo step.
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0), PMString("Edit"));
    // A depth of 0 shows that each sequence begun above was also ended.
    EXPECT_EQ(fProcessor->GetSequenceDepth(), 0);
}

TEST_F(CommandHelpers, UndoToNamedStepUndoesThroughTheFirstStepOfThatName) {
    // From newest to oldest the undo stack becomes Two, Three, Two, One. The repeated name lets
    // the later calls show which of the two is chosen.
    StepNamed("One");
    StepNamed("Two");
    StepNamed("Three");
    StepNamed("Two");
    EXPECT_EQ(UndoToNamedStep(PMString("Missing"), fDataBase), kFailure);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 4) << "an unknown name undoes nothing";
    EXPECT_EQ(UndoToNamedStep(PMString("two"), fDataBase), kFailure) << "names are compared with their case";
    // Undoes the newer "Two" and then "Three" itself, so 4 steps become 2. "Three" was undone last
    // and is therefore first in line for redo.
    EXPECT_EQ(UndoToNamedStep(PMString("Three"), fDataBase), kSuccess);
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 2);
    EXPECT_EQ(fProcessor->GetRedoStepName(fDataBase, 0), PMString("Three"));
    // The stack is now Two, One, so a single undo reaches the name and leaves "One" on top.
    EXPECT_EQ(UndoToNamedStep(PMString("Two"), fDataBase), kSuccess);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0), PMString("One"));
}

TEST_F(CommandHelpers, PrePageBuildCommandMarksTheDocumentUndoably) {
    RunPrePageBuildCommand(GetUIDRef(fDocument));
    InterfacePtr<IPageBuildPreparation> preparation(fDocument, UseDefaultIID());
    EXPECT_EQ(preparation->GetTimesPrepared(), 1);
    EXPECT_EQ(preparation->GetLastOption(), 0);
    EXPECT_EQ(preparation->GetLastFlag(), kTrue);
    // The preparation count lives on the document and must go back from 1 to 0, which shows that
    // the change was made through an undoable command.
    fProcessor->Undo(fDataBase);
    EXPECT_EQ(preparation->GetTimesPrepared(), 0);
    // An empty reference has no document to prepare. The undo above already emptied the stack, so
    // a count of 0 means that this call added no step.
    RunPrePageBuildCommand(UIDRef());
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), 0);
}

TEST_F(CommandHelpers, MasterSpreadsAreFoundByExactNameFirstOneFirst) {
    // The new document already has "A-Master" at index 0, so the two masters of the same name get
    // indexes 1 and 2, and the search must stop at 1.
    host::AddMasterSpread(fDocument, PMString("B-Body", PMString::kNoTranslate), 1);
    host::AddMasterSpread(fDocument, PMString("B-Body", PMString::kNoTranslate), 2);
    // Neither a valid index here nor the -1 of a miss, so a call that left the output alone would
    // show.
    int32 index = 99;
    EXPECT_TRUE(FindMasterSpreadByName(fDocument, "B-Body", &index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(FindMasterSpreadByName(fDocument, "A-Master", &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(FindMasterSpreadByName(fDocument, "b-body", &index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(FindMasterSpreadByName(nullptr, "A-Master", &index));
    // The index output is optional: a caller that only asks whether the master exists may pass
    // null.
    EXPECT_TRUE(FindMasterSpreadByName(fDocument, "A-Master", nullptr));
}

TEST_F(CommandHelpers, FrontDocumentNameViewsAndWindows) {
    IDocument* hidden = NewDocument("Hidden", false);
    // Created last and with a window, so it is the front document. Its name holds two accented
    // letters, which makes the encoding of the returned bytes visible.
    IDocument* letter = NewDocument("Lettre \xE9t\xE9");
    // The name is a Pascal string: byte 0 holds the length, 10 here, and the characters start at
    // byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(GetFrontDocumentName() + 1), GetFrontDocumentName()[0]),
              "Lettre \xE9t\xE9")
        << "in the platform encoding";
    EXPECT_TRUE(DocumentHasOpenWindow(fDocument));
    EXPECT_FALSE(DocumentHasOpenWindow(hidden));
    EXPECT_FALSE(DocumentHasOpenWindow(nullptr));

    // Both documents with a window get one invalidation from this call, and the next call adds a
    // second for the letter alone, hence 1 and 2 below.
    InvalidateAllDocumentViews();
    InvalidateDocumentViews(letter);
    EXPECT_EQ(host::GetViewInvalidationCount(fDocument), 1);
    EXPECT_EQ(host::GetViewInvalidationCount(letter), 2);
    EXPECT_EQ(host::GetViewInvalidationCount(hidden), 0) << "a document without a window has no views";

    host::CloseDocumentWindows(letter);
    host::CloseDocumentWindows(fDocument);
    // Without a window there is no front document, and the name comes back as an empty Pascal
    // string rather than a null pointer.
    EXPECT_EQ(GetFrontDocumentName()[0], 0);
}

TEST_F(CommandHelpers, DocumentIsClosedOnlyWhenTheHostAllows) {
    IDocument* other = NewDocument("Other");
    // Neither an empty reference nor one to the document's workspace may close anything, so both
    // documents are still listed before the valid call.
    CloseDocumentIfAllowed(UIDRef());
    CloseDocumentIfAllowed(other->GetDocWorkSpace()); // not the document itself
    InterfacePtr<IDocumentList> list(GetExecutionContextSession(), UseDefaultIID());
    EXPECT_EQ(list->GetDocCount(), 2);
    CloseDocumentIfAllowed(GetUIDRef(other));
    EXPECT_EQ(list->GetDocCount(), 1);
    EXPECT_EQ(list->GetNthDoc(0), fDocument);
}

TEST_F(CommandHelpers, ExpectedOpenDocumentIsTheOneOfTheRememberedFile) {
    const std::string path = fRoaming.Path() + "/Brochure.dtpdoc";
    const UIDRef document = GetUIDRef(fDocument);
    EXPECT_FALSE(IsExpectedOpenDocument(document));
    // Only the path is remembered here. The document has no file yet, so there is nothing to match
    // it with.
    EXPECT_EQ(SetExpectedOpenDocument(IDFile(path)), 1);
    EXPECT_FALSE(IsExpectedOpenDocument(document)) << "the document was never saved";
    // The extra "/./" spells the same file differently, so a plain comparison of the two strings
    // would miss it.
    fDocument->SetFile(IDFile(fRoaming.Path() + "/./Brochure.dtpdoc"));
    EXPECT_TRUE(IsExpectedOpenDocument(document));
    fDocument->SetFile(IDFile(fRoaming.Path() + "/Other.dtpdoc"));
    EXPECT_FALSE(IsExpectedOpenDocument(document));
    // The matching file is put back before the expectation is cleared, so the false answer below
    // comes from the clearing and not from a different path.
    fDocument->SetFile(IDFile(path));
    ClearExpectedOpenDocument();
    EXPECT_FALSE(IsExpectedOpenDocument(document));
    EXPECT_FALSE(IsExpectedOpenDocument(UIDRef()));
}
} // namespace
