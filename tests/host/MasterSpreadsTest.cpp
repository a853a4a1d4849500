// Master spreads at work: the master-spread utility's answers, applying a master to pages, and
// overriding the master items a page shows into local items of the page, with their text, tag data and
// slug records; each undone, redone, saved and reopened, and shown by the dump.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IAnchor.h"
#include "IAnchoredObjectUtils.h"
#include "IApplyMasterCmdData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "IFrameList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMasterItemOption.h"
#include "IMasterItemOverride.h"
#include "IMasterSpreadUtils.h"
#include "IMemoryService.h"
#include "IOwnedItemStrand.h"
#include "IPage.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITableModel.h"
#include "ITextColumnFrame.h"
#include "InterfacePtr.h"
#include "TempFolder.h"
#include "TextBuilding.h"
#include "UtilsBoss.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Each test gets a new two-page document whose pages both start on A-Master. The helpers wrap the
// commands under test and return their error codes, so a test can expect a refusal as easily as a
// success.
class MasterSpreads : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Masters", PMString::kNoTranslate);
        settings.pages = 2;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        fMasterA = host::FindMasterSpread(fDocument, PMString("A-Master"));
        ASSERT_TRUE(fMasterA.IsValid());
        fUtils.reset(UtilsBoss::QueryUtils<IMasterSpreadUtils>());
        ASSERT_NE(fUtils, nullptr);
    }

    void TearDown() override {
        // The utility interface is released before the base class tears down.
        fUtils.reset();
        HostFixture::TearDown();
    }

    // Pairs a UID with the current fDataBase, so it is right only while that pointer matches the
    // open document.
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // Looks the page up through fDocument on each call, so it also works after the document was
    // reopened, when fDocument points to the new one.
    UID Page(int32 index) const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }
    // A master is read through ISpread, like any other spread.
    UID MasterPage(UID master) const {
        InterfacePtr<ISpread> spread(fDataBase, master, UseDefaultIID());
        return spread->GetNthPageUID(0);
    }
    // The bounds are in spread coordinates, so a position on a page has to be taken relative to
    // that page's corner, as OnPage does.
    PMRect BoundsOf(UID uid) const {
        InterfacePtr<IGeometry> geometry(fDataBase, uid, UseDefaultIID());
        return geometry->GetSpreadBounds();
    }
    // Gives an invalid UID for a page without a master.
    UID MasterOf(UID page) const {
        InterfacePtr<IPage> data(fDataBase, page, UseDefaultIID());
        return data->GetMasterSpreadUID();
    }
    // Bounds on a master's first page, `left` and `top` from its corner.
    PMRect OnPage(UID page, PMReal left, PMReal top, PMReal width, PMReal height) const {
        // PMRect holds edges, not sizes. For a page with its corner at (0, 0), the arguments 10,
        // 20, 100, 50 give left 10, top 20, right 110 and bottom 70.
        const PMRect bounds = BoundsOf(page);
        return PMRect{bounds.left + left, bounds.top + top, bounds.left + left + width,
                      bounds.top + top + height};
    }

    // Builds as its own undo step.
    template <class F> void Build(F&& build) {
        // The sequence makes all the changes of `build` one step for Undo. An ASSERT that fails
        // inside the lambda returns from the lambda only, so the sequence is still ended.
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        build();
        CmdUtils::EndCommandSequence(sequence);
    }

    // A text frame on the master's first page holding `text`, with a slug blob and a tag name.
    UID MasterTextFrame(UID master, const std::string& text) {
        UID frame;
        Build([&] {
            frame = host::AddTextFrame(Ref(master), OnPage(MasterPage(master), 10, 20, 100, 50));
            InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
            InterfacePtr<IPageItemTagData> tag(fDataBase, frame, UseDefaultIID());
            // The 9 is the length of the text without its terminating zero. Readers must therefore
            // compare by size and not treat the blob as a C string.
            tag->SetBlob("AQMp-link", 9);
            tag->SetTagName(PMString("price", PMString::kNoTranslate));
        });
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        // The text goes in after the sequence has ended, so it is not part of the step that makes
        // the frame.
        EXPECT_EQ(Insert(story.get(), 0, text), kSuccess);
        return frame;
    }

    ErrorCode Override(const UIDList& pages, UID master = kInvalidUID, int32 options = kOverrideCopiesAll,
                       UIDList* copies = nullptr) {
        // No command is made for an empty page list, and this helper reports that as kFailure. An
        // invalid master, the default, does not narrow the override to one master.
        InterfacePtr<ICommand> command(fUtils->CreateOverrideMasterItemsCmd(pages, master, options));
        if (!command)
            return kFailure;
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // The result is kept in `error` first. Clearing the global code then stops an expected
        // refusal from spoiling the commands that follow.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        // After processing, the command's item list holds the copies it made, grouped by page in
        // the order of `pages` and, within a page, from back to front.
        if (copies)
            *copies = command->GetItemList();
        return error;
    }
    // An empty UIDRef as `master` takes the master away from the pages.
    ErrorCode ApplyMaster(const UIDList& pages, const UIDRef& master, int32 option) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyMasterSpreadCmdBoss));
        InterfacePtr<IApplyMasterCmdData> data(command.get(), UseDefaultIID());
        data->Set(master, option);
        command->SetItemList(pages);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // Cleared for the same reason as in Override: tests go on working after a refused command.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }
    // Keeps order and repeats, so Pages({0, 0}) really names the first page twice, as one of the
    // refusals needs.
    UIDList Pages(std::initializer_list<int32> indexes) const {
        UIDList list(fDataBase);
        for (int32 index : indexes)
            list.Append(Page(index));
        return list;
    }
    std::string TextOf(UID frame) const {
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        // The marker tells a frame without a story from one whose story is empty, which a plain
        // empty string would hide.
        return story ? StoryText(story.get()) : std::string("<no story>");
    }
    std::string Path(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    IDocument* fDocument = nullptr;
    // ExpectUndoRedoAndReopen replaces fDocument but not this pointer, so a test that goes on
    // afterwards must fetch it again.
    IDataBase* fDataBase = nullptr;
    UID fMasterA;
    InterfacePtr<IMasterSpreadUtils> fUtils;
};

TEST_F(MasterSpreads, TheUtilityListsMastersTheirBasesAndThePagesThatUseThem) {
    UID b;
    UID c;
    // Builds a chain in which C is based on B and B on A.
    Build([&] {
        b = host::AddMasterSpread(fDocument, PMString("B-Master"), 1, fMasterA);
        c = host::AddMasterSpread(fDocument, PMString("C-Master"), 1, b);
    });
    UIDList masters;
    // The count includes A-Master, which the document already had, and the list is in order of
    // creation.
    EXPECT_EQ(fUtils->GetMasterSpreads(fDataBase, &masters), 3);
    EXPECT_EQ(masters.Length(), 3);
    EXPECT_EQ(masters.At(0), fMasterA);
    EXPECT_EQ(masters.At(2), c);

    struct Relation {
        UID master, other;
        bool basedOn;
    };
    // The relation follows the whole chain, so C is based on A through B. It does not run
    // backwards, a master is not based on itself, and an invalid UID is no base.
    for (const Relation& r : {Relation{c, b, true}, Relation{c, fMasterA, true}, Relation{b, c, false},
                              Relation{fMasterA, fMasterA, false}, Relation{c, kInvalidUID, false}})
        EXPECT_EQ(fUtils->IsBasedOn(Ref(r.master), r.other) != kFalse, r.basedOn)
            << r.master.Get() << " on " << r.other.Get();
    UIDList bases;
    EXPECT_EQ(fUtils->GetBasedOnMasters(Ref(c), &bases), 2);
    EXPECT_EQ(bases.At(0), b) << "the nearest first";
    EXPECT_EQ(bases.At(1), fMasterA);
    EXPECT_EQ(fUtils->GetBasedOnMasters(Ref(fMasterA), &bases), 0);

    UIDList onlyA(Ref(fMasterA));
    UIDList onlyB(Ref(b));
    EXPECT_EQ(fUtils->CountPagesUsingMasters(onlyA), 2);
    EXPECT_EQ(fUtils->CountPagesUsingMasters(onlyB), 0) << "master pages do not count";
    // Moves the second page from A to B, so the count for A falls from 2 to 1.
    ASSERT_EQ(ApplyMaster(Pages({1}), Ref(b), IApplyMasterCmdData::kKeepOverrides), kSuccess);
    EXPECT_EQ(fUtils->CountPagesUsingMasters(onlyA), 1);
    UIDList both(fDataBase);
    both.Append(fMasterA);
    both.Append(b);
    // One page uses A and the other uses B, so the two masters together give 1 + 1 = 2.
    EXPECT_EQ(fUtils->CountPagesUsingMasters(both), 2);
    EXPECT_EQ(fUtils->CountPagesUsingMasters(UIDList(fDataBase)), 0);
}

TEST_F(MasterSpreads, ApplyingAMasterSetsOrClearsThePagesMasterAndRefusesWhatDoesNotFit) {
    UID b;
    Build([&] { b = host::AddMasterSpread(fDocument, PMString("B-Master"), 1); });
    // The dumps `before`, `none` and `applied` mark the states between the steps, and the final
    // check walks through them in this order.
    const Lines before = DumpWithoutRoot(fDocument);

    ASSERT_EQ(ApplyMaster(Pages({0, 1}), UIDRef(), IApplyMasterCmdData::kKeepOverrides), kSuccess);
    EXPECT_FALSE(MasterOf(Page(0)).IsValid());
    EXPECT_FALSE(MasterOf(Page(1)).IsValid());
    const Lines none = DumpWithoutRoot(fDocument);
    ASSERT_EQ(ApplyMaster(Pages({1}), Ref(b), IApplyMasterCmdData::kKeepOverrides), kSuccess);
    EXPECT_EQ(MasterOf(Page(1)), b);
    const Lines applied = DumpWithoutRoot(fDocument);

    UID frame;
    // This item exists only to be passed where a page is expected. It is a step of its own, so
    // that it can be undone before the final check.
    Build([&] {
        frame = host::AddPageItem(Ref(FirstSpread(fDocument)), kSplineItemBoss, PMRect{0, 0, 5, 5});
    });
    const Lines withFrame = DumpWithoutRoot(fDocument);
    struct Refusal {
        const char* name;
        UIDList pages;
        UIDRef master;
        int32 option;
    };
    // Each entry has one thing wrong, so its failure can be put down to that. The last, for
    // instance, is an ordinary request except for the option 2.
    const Refusal refusals[] = {
        {"no pages", UIDList(fDataBase), Ref(b), 1},
        {"a page twice", Pages({0, 0}), Ref(b), 1},
        {"a master page", UIDList(Ref(MasterPage(b))), Ref(fMasterA), 1},
        {"a page item", UIDList(Ref(frame)), Ref(b), 1},
        {"a spread as master", Pages({0}), Ref(FirstSpread(fDocument)), 1},
        {"an option no command knows", Pages({0}), Ref(b), 2},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_NE(ApplyMaster(r.pages, r.master, r.option), kSuccess);
        // A refused command must leave no partial change behind, so the dump has to stay exactly
        // the same.
        EXPECT_EQ(DumpWithoutRoot(fDocument), withFrame);
    }
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // This one Undo must take back the frame, which also requires that the refused commands left
    // no undo steps of their own.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // Takes the address of fDocument because the document is closed and opened again, which gives
    // a new pointer.
    ExpectUndoRedoAndReopen(&fDocument, {before, none, applied}, Path("applied.dtpdoc"));
}

// The acceptance case of page building: a master's text frame with its link on every page, as local
// items, each with its own text, tag data and slug records; the master's other items as the rules say.
TEST_F(MasterSpreads, OverridingCopiesTheMasterItemsOntoEachPageWithTheirTextAndTags) {
    const UID textFrame = MasterTextFrame(fMasterA, "Master text");
    UID kept;
    UID pasteboard;
    UID plain;
    Build([&] {
        kept = host::AddPageItem(Ref(fMasterA), kSplineItemBoss, OnPage(MasterPage(fMasterA), 0, 0, 20, 20));
        // With this option on, the item stays a master item: the override makes no copy of it.
        InterfacePtr<IMasterItemOption> option(fDataBase, kept, UseDefaultIID());
        option->SetOn(kTrue);
        // Lies far outside the master's page, so it belongs to no page and is not copied either.
        pasteboard = host::AddPageItem(Ref(fMasterA), kSplineItemBoss, PMRect{-500, -500, -450, -450});
        plain =
            host::AddPageItem(Ref(fMasterA), kSplineItemBoss, OnPage(MasterPage(fMasterA), 30, 200, 60, 260));
    });
    const Lines before = DumpWithoutRoot(fDocument);

    UIDList copies;
    ASSERT_EQ(Override(Pages({0, 1}), kInvalidUID, kOverrideCopiesAll, &copies), kSuccess);
    // Of the four master items, `kept` and `pasteboard` are left out, which leaves 2 items on 2
    // pages, or 4 copies.
    ASSERT_EQ(copies.Length(), 4) << "the text frame and the plain frame, on each page";
    for (int32 page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        // The copies come page by page, text frame first. Page 0 has indexes 0 and 1, and page 1
        // has 2 and 3.
        const UID textCopy = copies.At(page * 2);
        const UID plainCopy = copies.At(page * 2 + 1);
        InterfacePtr<IMasterItemOverride> mark(fDataBase, textCopy, UseDefaultIID());
        EXPECT_EQ(mark->GetMasterItemUID(), textFrame);
        EXPECT_EQ(
            InterfacePtr<IMasterItemOverride>(fDataBase, plainCopy, UseDefaultIID())->GetMasterItemUID(),
            plain);
        const PMRect bounds = BoundsOf(textCopy);
        // The offsets are those used on the master's page, but measured from this page's corner,
        // so the copy has to move along with its page.
        const PMRect expected = OnPage(Page(page), 10, 20, 100, 50);
        EXPECT_EQ(bounds, expected) << "where it stands on its master page";
        InterfacePtr<IHierarchy> node(fDataBase, textCopy, UseDefaultIID());
        InterfacePtr<IPage> pageData(fDataBase, Page(page), UseDefaultIID());
        // The copy hangs in the spread of the page it was made for, not in the master spread.
        EXPECT_EQ(node->GetSpreadUID(), pageData->GetSpreadUID());
        EXPECT_EQ(TextOf(textCopy), "Master text");
        // Equal text alone would also fit a frame sharing the master's story, so the stories
        // themselves must differ.
        EXPECT_NE(host::GetTextFrameStory(fDataBase, textCopy),
                  host::GetTextFrameStory(fDataBase, textFrame));
        InterfacePtr<IPageItemTagData> tag(fDataBase, textCopy, UseDefaultIID());
        // CopyBlob hands over a block that the caller owns. It has to go back through the memory
        // service, which also knows its size.
        void* blob = tag->CopyBlob();
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(std::memcmp(blob, "AQMp-link", 9), 0);
        InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
        EXPECT_EQ(memory->GetSize(blob), 9u);
        memory->Dispose(blob);
        EXPECT_EQ(tag->GetTagName(), PMString("price"));
    }
    EXPECT_NE(host::GetTextFrameStory(fDataBase, copies.At(0)),
              host::GetTextFrameStory(fDataBase, copies.At(2)))
        << "each page's copy has a story of its own";
    // The copies are the pages' own: their text changes alone.
    InterfacePtr<ITextModel> first = Story(fDocument, host::GetTextFrameStory(fDataBase, copies.At(0)));
    // A trial edit, to show that the master's text does not follow. The Undo below returns the
    // document to its state right after the override.
    ASSERT_EQ(Insert(first.get(), 0, "Page "), kSuccess);
    EXPECT_EQ(TextOf(textFrame), "Master text");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);

    // Taken after that Undo, so it shows the override alone and can serve as the end state for
    // undo, redo and reopening.
    const Lines overridden = DumpWithoutRoot(fDocument);
    // The dump marks an override with the UID of its master item, and the text frame must be named
    // twice, once for each page's copy.
    const std::string mark = " override-of " + std::to_string(textFrame.Get());
    EXPECT_EQ(std::count_if(overridden.begin(), overridden.end(),
                            [&](const std::string& line) { return line.find(mark) != std::string::npos; }),
              2);
    EXPECT_NE(std::find_if(overridden.begin(), overridden.end(),
                           [&](const std::string& line) {
                               // rfind with position 0 tests whether the line starts with this
                               // text. The space after the UID keeps item 12 from matching item
                               // 123.
                               return line.rfind("item " + std::to_string(kept.Get()) + " ", 0) == 0 &&
                                      line.find(" master-option on") != std::string::npos;
                           }),
              overridden.end());

    ExpectUndoRedoAndReopen(&fDocument, {before, overridden}, Path("overridden.dtpdoc"));
    // The document was reopened, so the old database pointer no longer belongs to it. Pages and
    // Override below depend on the new one.
    fDataBase = GetDataBase(fDocument);

    // Overriding again copies nothing a page holds already.
    UIDList again;
    // Having nothing left to copy is a success with an empty list, not an error, and the document
    // stays unchanged.
    ASSERT_EQ(Override(Pages({0, 1}), kInvalidUID, kOverrideCopiesAll, &again), kSuccess);
    EXPECT_TRUE(again.IsEmpty());
    EXPECT_EQ(DumpWithoutRoot(fDocument), overridden);
}

// A story threaded through two master frames runs through the two copies of each page, in their order.
TEST_F(MasterSpreads, ThreadedMasterFramesStayThreadedOnEachPage) {
    // This frame's story holds the whole text. The second frame is threaded to it afterwards.
    const UID first = MasterTextFrame(fMasterA, "One story over two frames");
    UID second;
    Build([&] {
        second = host::AddTextFrame(Ref(fMasterA), OnPage(MasterPage(fMasterA), 10, 300, 100, 50));
        // If this fails, only the lambda returns. Build still ends its sequence and the test goes
        // on.
        ASSERT_EQ(host::ThreadTextFrames(Ref(first), second), kSuccess);
    });
    const Lines before = DumpWithoutRoot(fDocument);
    UIDList copies;
    ASSERT_EQ(Override(Pages({0, 1}), kInvalidUID, kOverrideCopiesAll, &copies), kSuccess);
    // Two threaded frames on two pages give four copies, although the master has only one story.
    ASSERT_EQ(copies.Length(), 4);
    for (int32 page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        // Both copies on a page must share one story, and that story holds the text once, not once
        // for each frame.
        const UID story = host::GetTextFrameStory(fDataBase, copies.At(page * 2));
        EXPECT_EQ(host::GetTextFrameStory(fDataBase, copies.At(page * 2 + 1)), story);
        EXPECT_EQ(TextOf(copies.At(page * 2)), "One story over two frames");
        InterfacePtr<ITextModel> model = Story(fDocument, story);
        InterfacePtr<IFrameList> frames(model->QueryFrameList());
        // Exactly two frames: a page's story runs through that page's copies and not on into the
        // other page's.
        ASSERT_EQ(frames->GetFrameCount(), 2);
        // The frame list holds column frames, so the graphic frame has to be asked for before
        // comparing with the copy. The first must be the copy of the first master frame.
        EXPECT_EQ(InterfacePtr<ITextColumnFrame>(fDataBase, frames->GetNthFrameUID(0), UseDefaultIID())
                      ->GetGraphicFrameUID(),
                  copies.At(page * 2));
    }
    // The second dump is made before the call starts, so it still shows the overridden document.
    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)}, Path("threaded.dtpdoc"));
}

TEST_F(MasterSpreads, OverrideOptionsLeaveOutTextTagDataAndSlugRecords) {
    const UID textFrame = MasterTextFrame(fMasterA, "Master text");
    struct Case {
        int32 options;
        const char* text;
        bool blob, tagName;
    };
    // The first case copies none of the extras and the others switch on one each. Tag data brings
    // the tag name and slug data brings the blob, so neither may appear with the other's option.
    const Case cases[] = {
        {0, "", false, false},
        {kOverrideCopiesText, "Master text", false, false},
        {kOverrideCopiesTagData, "", false, true},
        {kOverrideCopiesSlugData, "", true, false},
    };
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        UIDList copies;
        ASSERT_EQ(Override(Pages({0}), kInvalidUID, c.options, &copies), kSuccess);
        ASSERT_EQ(copies.Length(), 1);
        // Without the text option the copy still has a story, an empty one. TextOf would give "<no
        // story>" if it had none.
        EXPECT_EQ(TextOf(copies.At(0)), c.text);
        InterfacePtr<IPageItemTagData> tag(fDataBase, copies.At(0), UseDefaultIID());
        EXPECT_EQ(tag->HasBlob() != kFalse, c.blob);
        EXPECT_EQ(tag->HasTagName() != kFalse, c.tagName);
        // Takes the copy away before the next case. If it stayed, the page would hold its override
        // already and the next command would copy nothing.
        ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    }
    EXPECT_TRUE(textFrame.IsValid());
}

TEST_F(MasterSpreads, APageShowsTheItemsOfTheMastersItsMasterIsBasedOn) {
    UID b;
    Build([&] { b = host::AddMasterSpread(fDocument, PMString("B-Master"), 1, fMasterA); });
    const UID fromA = MasterTextFrame(fMasterA, "A");
    const UID fromB = MasterTextFrame(b, "B");
    // The second page now shows B and, through it, A. The first page stays on A.
    ASSERT_EQ(ApplyMaster(Pages({1}), Ref(b), IApplyMasterCmdData::kKeepOverrides), kSuccess);
    UIDList copies;
    ASSERT_EQ(Override(Pages({1}), kInvalidUID, kOverrideCopiesAll, &copies), kSuccess);
    // One item from each master in the chain.
    ASSERT_EQ(copies.Length(), 2);
    const UID copyOfA = copies.At(0);
    EXPECT_EQ(InterfacePtr<IMasterItemOverride>(fDataBase, copies.At(0), UseDefaultIID())->GetMasterItemUID(),
              fromA)
        << "the base's items first, behind";
    EXPECT_EQ(InterfacePtr<IMasterItemOverride>(fDataBase, copies.At(1), UseDefaultIID())->GetMasterItemUID(),
              fromB);
    UIDList none;
    // The first page has no copy of A's item yet, so the empty result comes from asking for B's
    // items alone.
    ASSERT_EQ(Override(Pages({0}), b, kOverrideCopiesAll, &none), kSuccess);
    EXPECT_TRUE(none.IsEmpty()) << "the first page shows A only";

    // Leaving the master with kRemoveOverrides takes its overrides along; kKeepOverrides keeps them.
    const Lines kept = DumpWithoutRoot(fDocument);
    ASSERT_EQ(ApplyMaster(Pages({1}), UIDRef(), IApplyMasterCmdData::kRemoveOverrides), kSuccess);
    // The copies must be gone from the database itself, not just taken off the page.
    EXPECT_FALSE(fDataBase->IsValidUID(copyOfA));
    EXPECT_FALSE(fDataBase->IsValidUID(copies.At(1)));
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    const Lines removed = DumpWithoutRoot(fDocument);
    // The second page held the only overrides in the document, so no line may mention one any
    // more.
    for (const std::string& line : removed)
        EXPECT_EQ(line.find(" override-of "), std::string::npos) << line;
    // Removing the copies and clearing the master are one step, so a single Undo brings back both.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), kept);
}

TEST_F(MasterSpreads, AnOverrideOntoALockedLayerOrOfNoPageChangesNothing) {
    MasterTextFrame(fMasterA, "Master text");
    InterfacePtr<ILayerList> layers(fDocument, UseDefaultIID());
    InterfacePtr<IDocumentLayer> layer(layers->QueryLayer(1));
    // Locked only after the master frame was made, and as a step of its own, so the dump below
    // already includes the lock.
    Build([&] { layer->SetLocked(kTrue); });
    const Lines locked = DumpWithoutRoot(fDocument);
    // The caller gets the specific error, and the dump shows that neither page received a copy.
    EXPECT_EQ(Override(Pages({0, 1})), kMasterItemLayerLockedError);
    EXPECT_EQ(DumpWithoutRoot(fDocument), locked);
    // An empty page list is turned down when the command is made: there is no command to process,
    // so callers must check for null.
    EXPECT_EQ(fUtils->CreateOverrideMasterItemsCmd(UIDList(fDataBase), kInvalidUID, kOverrideCopiesAll),
              nullptr);
    EXPECT_NE(Override(UIDList(Ref(MasterPage(fMasterA)))), kSuccess)
        << "a master page is no page of the list";
    EXPECT_EQ(DumpWithoutRoot(fDocument), locked);
}

// A master story's tables and anchored items come along with its text, each page's its own.
TEST_F(MasterSpreads, TablesAndAnchoredItemsOfMasterTextAreCopiedWithIt) {
    const UID textFrame = MasterTextFrame(fMasterA, "Table and frame");
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, textFrame));
    UID table;
    UID anchored;
    Build([&] {
        // The table goes in first, at index 0, so the anchored frame can follow it at index 1. The
        // checks on the copies rely on these positions.
        table = host::AddTable(story.get(), 0, 1, 2);
        anchored = host::AnchorNewFrame(story.get(), 1, PMRect{0, 0, 20, 20});
        // The settings belong to the anchor, which is the parent of the anchored frame in the
        // hierarchy, and not to the frame itself.
        InterfacePtr<IHierarchy> node(fDataBase, anchored, UseDefaultIID());
        InterfacePtr<IAnchor>(fDataBase, node->GetParentUID(), UseDefaultIID())
            ->SetSettings(AnchorSettings{AnchorSettings::kCustom, 2, PMPoint{3, 4}});
    });
    ASSERT_TRUE(table.IsValid());
    ASSERT_TRUE(anchored.IsValid());
    // The cells' text follows the primary thread. The empty first cell takes up one position, so
    // span + 1 is the start of the second.
    ASSERT_EQ(Insert(story.get(), story->GetPrimaryStoryThreadSpan() + 1, "B1"), kSuccess)
        << "the second cell";
    const Lines before = DumpWithoutRoot(fDocument);

    UIDList copies;
    ASSERT_EQ(Override(Pages({0, 1}), kInvalidUID, kOverrideCopiesAll, &copies), kSuccess);
    // One text frame for each page. The anchored frames come along inside the stories and are not
    // listed as copies.
    ASSERT_EQ(copies.Length(), 2);
    std::vector<UID> tables;
    for (int32 page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        InterfacePtr<ITextModel> copy = Story(fDocument, host::GetTextFrameStory(fDataBase, copies.At(page)));
        ASSERT_EQ(copy->CountTables(), 1);
        tables.push_back(copy->GetNthTableUID(0));
        EXPECT_NE(tables.back(), table);
        InterfacePtr<ITableModel> model(fDataBase, tables.back(), UseDefaultIID());
        // The copied table must name the page's story as its own and not still point to the
        // master's.
        EXPECT_EQ(model->GetStoryUID(), GetUID(copy.get()));
        // Compares the whole text, so that "B1" in the second cell has to arrive as well.
        EXPECT_EQ(StoryText(copy.get()), StoryText(story.get()));
        InterfacePtr<IOwnedItemStrand> owned(
            static_cast<IOwnedItemStrand*>(copy->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        // The owned item at index 1 is the anchor, at the same text position as in the master's
        // story.
        InterfacePtr<IAnchor> anchor(fDataBase, owned->GetOwnedUID(1), UseDefaultIID());
        ASSERT_NE(anchor, nullptr);
        // The anchor leads to a new frame. Sharing the master's would tie the page to the master
        // item.
        EXPECT_NE(anchor->GetAnchoredItem(), Ref(anchored));
        EXPECT_EQ(anchor->GetStory(), Ref(GetUID(copy.get())));
        EXPECT_EQ(anchor->GetSettings(), (AnchorSettings{AnchorSettings::kCustom, 2, PMPoint{3, 4}}));
        EXPECT_EQ(anchor->GetTextIndex(), 1);
        InterfacePtr<IAnchoredObjectUtils> owners(UtilsBoss::QueryUtils<IAnchoredObjectUtils>());
        // Going from the anchored frame back to its owner must end at this page's text frame,
        // which checks the links in the other direction.
        EXPECT_EQ(owners->GetAnchoredObjectOwner(anchor->GetAnchoredItem()), Ref(copies.At(page)));
    }
    EXPECT_NE(tables[0], tables[1]);
    // This story belongs to the document that is about to be closed and reopened, so the test lets
    // go of it first.
    story.reset();
    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)}, Path("owned.dtpdoc"));
}
} // namespace
