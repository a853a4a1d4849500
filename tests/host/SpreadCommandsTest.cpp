// The duplicate-spread and delete-page commands: a spread copied with everything on it (frames and their
// stories with runs, data tags, tables and anchored items, threads, groups, placed graphics with their
// links, tag data and slug records), the copy placed where asked; pages deleted with their items and the
// stories only they showed, sections moved along; each undone, redone, saved and reopened, and a
// refused or held-back command changing nothing.
#include "DocumentStates.h"
#include "HostFixture.h"
#include "RefuseFirstCommand.h"
#include "TextBuilding.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateSpreadCmdData.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "IMemoryService.h"
#include "IPage.h"
#include "IPageItemTagData.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "InterfacePtr.h"
#include "LayoutCopyControl.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;
using Lines = std::vector<std::string>;

// Each test starts with a document of two pages on one spread. The helpers look up spreads and
// pages by index, run the two commands and return their error codes. Tests compare dumps of the
// document, taken as lists of lines, to show that a command changed nothing or that undo brought a
// state back. fDocument and fDataBase belong together: whoever replaces the document must fetch
// its database again.
class SpreadCommands : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Spreads", PMString::kNoTranslate);
        settings.pages = 2;
        // Two pages at two to a spread give one spread, so Spread(0) holds Page(0) and Page(1) in
        // a fresh document.
        settings.pagesPerSpread = 2;
        fDocument = host::DocumentFile::New(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
    }

    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // Counts from zero and asks the list anew at each call. After a command the same index can
    // name another spread, so a test that follows one spread keeps its UID.
    UID Spread(int32 index) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return spreads->GetNthSpreadUID(index);
    }
    int32 SpreadCount() const {
        return InterfacePtr<ISpreadList>(fDocument, UseDefaultIID())->GetSpreadCount();
    }
    // Counts from zero through the whole document, across spreads: with two pages on each, Page(2)
    // is the first page of Spread(1).
    UID Page(int32 index) const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        return pages->GetNthPageUID(index);
    }
    int32 PageCount() const { return InterfacePtr<IPageList>(fDocument, UseDefaultIID())->GetPageCount(); }
    int32 StoryCount() const {
        return InterfacePtr<IStoryList>(fDocument, UseDefaultIID())->GetUserAccessibleStoryCount();
    }
    // The spread's objects below it, depth first in child order: a copy lists its objects in the order
    // its original lists theirs.
    std::vector<UID> Objects(UID top) const {
        // The result starts with `top` itself. Where `top` has children a and b, and a has a child
        // c, the order is top, a, c, b. Two spreads of the same build thus give lists whose equal
        // positions belong together.
        std::vector<UID> order;
        std::vector<UID> pending{top};
        while (!pending.empty()) {
            const UID next = pending.back();
            pending.pop_back();
            order.push_back(next);
            InterfacePtr<IHierarchy> node(fDataBase, next, UseDefaultIID());
            // Children are pushed last to first, so the first one is popped next. An object
            // without a hierarchy counts as having no children.
            for (int32 i = node ? node->GetChildCount() : 0; i-- > 0;)
                pending.push_back(node->GetChildUID(i));
        }
        return order;
    }
    // The marker keeps a frame without a story apart from one whose story is empty.
    std::string TextOf(UID frame) const {
        InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, frame));
        return story ? StoryText(story.get()) : std::string("<no story>");
    }
    // Puts all that `build` does into one command sequence. A failed ASSERT inside `build` returns
    // from `build` alone, so the sequence is still ended, but the caller carries on too and must
    // ask HasFatalFailure() if it depends on the result.
    template <class F> void Build(F&& build) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        build();
        CmdUtils::EndCommandSequence(sequence);
    }

    // The command's item list works both ways: it goes in as the spreads to copy and, after
    // success, comes out as the copies in the same order.
    ErrorCode Duplicate(const UIDList& spreads, int32 position, UIDList* copies = nullptr) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
        InterfacePtr<IDuplicateSpreadCmdData> data(command.get(), UseDefaultIID());
        EXPECT_TRUE(data);
        // The target of the copies is the document itself, named by the root UID of its database.
        data->Set(Ref(fDataBase->GetRootUID()), position);
        command->SetItemList(spreads);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        // Tests here provoke refusals on purpose. The global error code is cleared after the
        // result has been kept, so that an expected failure does not linger into the next command.
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        if (copies)
            *copies = command->GetItemList();
        return error;
    }
    // `withItems` says whether the items on the pages are deleted too. As in Duplicate, the result
    // is kept first and the global error code cleared after it.
    ErrorCode DeletePages(const UIDList& pages, bool withItems) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageCmdBoss));
        InterfacePtr<IBoolData> option(command.get(), IID_IBOOLDATA);
        EXPECT_TRUE(option);
        option->Set(withItems ? kTrue : kFalse);
        command->SetItemList(pages);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return error;
    }
    // All indexes become UIDs before anything is deleted. In Pages({1, 2, 4}) each number
    // therefore counts against the undisturbed page list.
    UIDList Pages(std::initializer_list<int32> indexes) const {
        UIDList list(fDataBase);
        for (int32 index : indexes)
            list.Append(Page(index));
        return list;
    }
    // These are the names as the page list gives them, with the section's prefix and numbering,
    // such as "B-7".
    std::vector<std::string> PageNames() const {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        std::vector<std::string> names;
        for (int32 i = 0; i < pages->GetPageCount(); ++i) {
            PMString name;
            pages->GetPageString(pages->GetNthPageUID(i), &name);
            names.push_back(name.GetUTF8String());
        }
        return names;
    }
    std::string Path(const std::string& name) const { return fRoaming.Path() + "/" + name; }

    // The first spread with something of every kind a copy takes: a story with runs, a data tag, a
    // table and an anchored item; a story threaded through two frames; a group whose member has tag
    // data and a slug record; a placed picture with its link.
    struct SampleItems {
        UID story;
        // Threaded to each other, so both frames show one story.
        UID first;
        UID second;
        UID group;
        // The placed picture itself, not the frame around it. The document's links are listed
        // under this UID.
        UID picture;
    };
    SampleItems FillFirstSpread() {
        SampleItems items;
        Build([&] {
            items.story = BuildSample(fDocument);
            InterfacePtr<ITextModel> story = Story(fDocument, items.story);
            host::AnchorNewFrame(story.get(), 2, PMRect{0, 0, 20, 20});
            items.first = host::AddTextFrame(Ref(Spread(0)), PMRect{400, 36, 600, 100});
            items.second = host::AddTextFrame(Ref(Spread(0)), PMRect{700, 36, 900, 100});
            ASSERT_EQ(host::ThreadTextFrames(Ref(items.first), items.second), kSuccess);
            const UID a = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{36, 400, 80, 440});
            const UID b = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{90, 400, 130, 440});
            InterfacePtr<IPageItemTagData> tag(fDataBase, a, UseDefaultIID());
            // Nine bytes are the letters without a closing zero, so a reader must compare by
            // length, as the test of the copy does.
            tag->SetBlob("AQMp-link", 9);
            tag->SetTagName(PMString("price", PMString::kNoTranslate));
            UIDList members(fDataBase);
            // The tagged item goes in first. The test of the copy looks for the tag on the group's
            // first child.
            members.Append(a);
            members.Append(b);
            InterfacePtr<ICommand> grouping(CmdUtils::CreateCommand(kGroupCmdBoss));
            grouping->SetItemList(members);
            ASSERT_EQ(CmdUtils::ProcessCommand(grouping.get()), kSuccess);
            // The command went in with the two members and now lists the group it made.
            items.group = grouping->GetItemList().At(0);
            const UID frame = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{36, 500, 200, 600});
            ASSERT_EQ(host::PlaceFileInFrame(Ref(frame), IDFile(FixturePath("host/placed/red-40x30.png")), 1,
                                             &items.picture),
                      kSuccess);
        });
        // Looked up after the threading, when both frames share the story. The text goes in
        // through the first frame's story and belongs to the second as well.
        InterfacePtr<ITextModel> threaded = Story(fDocument, host::GetTextFrameStory(fDataBase, items.first));
        EXPECT_EQ(Insert(threaded.get(), 0, "Threaded text"), kSuccess);
        return items;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(SpreadCommands, ADuplicatedSpreadHasACopyOfEverythingOnIt) {
    const SampleItems sample = FillFirstSpread();
    // A failed ASSERT inside FillFirstSpread leaves only its lambda. Without this check the test
    // would go on with UIDs that were never set.
    ASSERT_FALSE(HasFatalFailure());
    const UID sampleStory = sample.story;
    const UID first = sample.first;
    const UID second = sample.second;
    const UID group = sample.group;
    const UID picture = sample.picture;
    // The state that undoing the duplicate has to bring back at the end of the test.
    const Lines before = DumpWithoutRoot(fDocument);
    const int32 stories = StoryCount();

    UIDList copies;
    ASSERT_EQ(Duplicate(UIDList(Ref(Spread(0))), IDuplicateSpreadCmdData::kAfterLastSpread, &copies),
              kSuccess);
    ASSERT_EQ(copies.Length(), 1);
    const UID copy = copies.At(0);
    ASSERT_EQ(SpreadCount(), 2);
    EXPECT_EQ(Spread(1), copy);
    ASSERT_EQ(PageCount(), 4);
    // Pages 2 and 3 are the copies of pages 0 and 1. Each must lie on the new spread and follow
    // the same master spread as its original.
    for (int32 i = 2; i < 4; ++i) {
        InterfacePtr<IPage> page(fDataBase, Page(i), UseDefaultIID());
        InterfacePtr<IPage> original(fDataBase, Page(i - 2), UseDefaultIID());
        EXPECT_EQ(page->GetSpreadUID(), copy);
        EXPECT_EQ(page->GetMasterSpreadUID(), original->GetMasterSpreadUID());
    }
    EXPECT_EQ(StoryCount(), stories * 2) << "each story the spread shows, once more";

    const std::vector<UID> originals = Objects(Spread(0));
    const std::vector<UID> made = Objects(copy);
    // The loop below pairs the two lists by position, so they have to be of equal length before it
    // starts.
    ASSERT_EQ(made.size(), originals.size());
    InterfacePtr<ILinkManager> links(fDocument, UseDefaultIID());
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(originals[i].Get());
        EXPECT_NE(made[i], originals[i]);
        EXPECT_EQ(fDataBase->GetClass(made[i]), fDataBase->GetClass(originals[i]));
        EXPECT_EQ(host::DescribePlacedContent(fDataBase, made[i]),
                  host::DescribePlacedContent(fDataBase, originals[i]));
        const UID story = host::GetTextFrameStory(fDataBase, originals[i]);
        // Objects that show no story give an invalid UID and skip the text checks. A copied frame
        // must have another story with the same text.
        if (story.IsValid()) {
            EXPECT_NE(host::GetTextFrameStory(fDataBase, made[i]), story);
            EXPECT_EQ(TextOf(made[i]), TextOf(originals[i]));
        }
        if (originals[i] == picture) {
            UIDList found(fDataBase);
            EXPECT_EQ(links->GetLinksByObject(made[i], &found), 1) << "the copy has a link of its own";
        }
    }
    UIDList all(fDataBase);
    EXPECT_EQ(links->GetLinks(&all), 2) << "the document's links: the picture's and its copy's";
    ASSERT_EQ(all.Length(), 2);
    EXPECT_EQ(all.At(0), picture);
    // Finds the copy by position: the original at place 5 of its list has its copy at place 5 of
    // the other. The UID passed must be in `originals`, since for another one the index would lie
    // past the end.
    const auto at = [&](UID original) {
        return made[std::find(originals.begin(), originals.end(), original) - originals.begin()];
    };
    EXPECT_EQ(all.At(1), at(picture));
    EXPECT_EQ(host::GetTextFrameStory(fDataBase, at(first)), host::GetTextFrameStory(fDataBase, at(second)))
        << "the copies are threaded among themselves";
    // The copying must not have pulled the original frames apart or into the copies' thread.
    EXPECT_EQ(host::GetTextFrameStory(fDataBase, first), host::GetTextFrameStory(fDataBase, second));
    InterfacePtr<IHierarchy> groupCopy(fDataBase, at(group), UseDefaultIID());
    ASSERT_EQ(groupCopy->GetChildCount(), 2);
    InterfacePtr<IPageItemTagData> tag(fDataBase, groupCopy->GetChildUID(0), UseDefaultIID());
    // The caller owns the returned memory and has to give it back through the memory service, as
    // is done after the comparison.
    void* blob = tag->CopyBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(std::memcmp(blob, "AQMp-link", 9), 0);
    InterfacePtr<IMemoryService>(GetExecutionContextSession(), UseDefaultIID())->Dispose(blob);
    EXPECT_EQ(tag->GetTagName(), PMString("price"));

    // The sample's story: runs, data tag, table and anchored item, each the copy's own.
    const UID sampleFrame = [&] {
        for (UID uid : originals)
            if (host::GetTextFrameStory(fDataBase, uid) == sampleStory)
                return uid;
        return kInvalidUID;
    }();
    ASSERT_TRUE(sampleFrame.IsValid());
    InterfacePtr<ITextModel> original = Story(fDocument, sampleStory);
    InterfacePtr<ITextModel> copied = Story(fDocument, host::GetTextFrameStory(fDataBase, at(sampleFrame)));
    // Only the number of lines is compared here. The text was already compared frame by frame in
    // the loop above.
    EXPECT_EQ(host::DescribeStory(copied.get()).size(), host::DescribeStory(original.get()).size());
    ASSERT_EQ(copied->CountTables(), 1);
    EXPECT_NE(copied->GetNthTableUID(0), original->GetNthTableUID(0));
    // A tag's blob is the copy's own: changing the copy's text leaves the original's tag as it was.
    const std::vector<std::string> originalLines = host::DescribeStory(original.get());
    ASSERT_EQ(Tag(copied.get(), 0, 5, "Tessaro", 8, "other"), kSuccess);
    EXPECT_EQ(host::DescribeStory(original.get()), originalLines);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Takes back the tag just set on the copy, so the duplicate is again the last change and the
    // dump below shows the document as it was right after it.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    // Both story pointers are let go before the helper undoes the copy and reopens the document,
    // which would take their stories away under them.
    original.reset();
    copied.reset();

    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)}, Path("duplicated.dtpdoc"));
}

// The host's implementations copy their state directly; through their streams, as a plug-in's do, the
// same documents must come out: two documents made alike, one duplicated each way, dump and save alike.
TEST_F(SpreadCommands, ACopyTakenDirectlyEqualsOneTakenThroughTheStreams) {
    // Saved under one name, as the file carries its name.
    std::string saved;
    // The first call works on the document from SetUp, the second makes its own with the same
    // settings. It stores the saved file's bytes in `saved`. An ASSERT inside leaves only the
    // lambda, hence the HasFatalFailure() after each call.
    const auto make = [&](bool streamEverything) {
        if (!fDocument) {
            host::NewDocumentSettings settings;
            settings.name = PMString("Spreads", PMString::kNoTranslate);
            settings.pages = 2;
            settings.pagesPerSpread = 2;
            fDocument = host::DocumentFile::New(settings);
            ASSERT_TRUE(fDocument);
            fDataBase = GetDataBase(fDocument);
        }
        FillFirstSpread();
        ASSERT_FALSE(HasFatalFailure());
        host::LayoutCopyControl::SetStreamEverything(streamEverything);
        // Twice: the second copy is of a spread that holds copies' references too.
        UIDList copies;
        // The first copy becomes Spread(1), and the second command copies that one, which makes
        // three spreads in all.
        const ErrorCode first = Duplicate(UIDList(Ref(Spread(0))), IDuplicateSpreadCmdData::kAfterLastSpread);
        const ErrorCode second = Duplicate(UIDList(Ref(Spread(1))), 0, &copies);
        // Switched off before the results are checked. A failing ASSERT would otherwise leave the
        // setting on for the tests that follow.
        host::LayoutCopyControl::SetStreamEverything(false);
        ASSERT_EQ(first, kSuccess);
        ASSERT_EQ(second, kSuccess);
        ASSERT_EQ(SpreadCount(), 3);
        std::string problem;
        ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(Path("Spreads")), &problem), kSuccess)
            << problem;
        saved = ReadWholeFile(Path("Spreads"));
    };
    make(false);
    ASSERT_FALSE(HasFatalFailure());
    const Lines direct = DumpWithoutName(fDocument);
    // Kept aside because the next call of `make` saves to the same path and overwrites `saved`.
    const std::string directFile = saved;
    host::DocumentFile::Close(fDocument);
    // Tells `make` to build a new document. It also sets fDataBase again, which until then still
    // points to the closed one.
    fDocument = nullptr;
    make(true);
    ASSERT_FALSE(HasFatalFailure());
    const Lines streamed = DumpWithoutName(fDocument);
    // Makes sure the comparison line by line has a partner for each index.
    ASSERT_EQ(direct.size(), streamed.size());
    for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ(direct[i], streamed[i]) << "line " << i;
    // Compared with == so that a difference prints the message and not two whole files.
    EXPECT_TRUE(directFile == saved) << "the saved files differ";
}

TEST_F(SpreadCommands, TheCopyLandsWhereThePositionSays) {
    Build([&] {
        host::AddSpread(fDocument, 1, kInvalidUID);
        host::AddSpread(fDocument, 1, kInvalidUID);
    });
    // Held as UIDs, because an index may name another spread while a copy is in the document.
    const std::vector<UID> spreads{Spread(0), Spread(1), Spread(2)};
    struct Case {
        int32 position;
        int32 landsAt;
    };
    // With three spreads, index 3 is the end. Positions 1 and 2 put the copy at that index and
    // move the later spreads along. Position 0 does not mean the front: like 3, 99 and -1, it puts
    // the copy last.
    for (const Case c : {Case{0, 3}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{99, 3}, Case{-1, 3}}) {
        SCOPED_TRACE(c.position);
        UIDList copies;
        ASSERT_EQ(Duplicate(UIDList(Ref(spreads[1])), c.position, &copies), kSuccess);
        EXPECT_EQ(Spread(c.landsAt), copies.At(0));
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        // Back to three spreads, so each case starts from the same document.
        ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
        EXPECT_EQ(SpreadCount(), 3);
    }
    // Two spreads at once keep their order.
    UIDList both(fDataBase);
    both.Append(spreads[0]);
    both.Append(spreads[2]);
    UIDList copies;
    // Position 0 means the end here too, so the copies of the first and third spread come to lie
    // at 3 and 4.
    ASSERT_EQ(Duplicate(both, 0, &copies), kSuccess);
    ASSERT_EQ(copies.Length(), 2);
    EXPECT_EQ(Spread(3), copies.At(0));
    EXPECT_EQ(Spread(4), copies.At(1));
}

TEST_F(SpreadCommands, ADuplicateThatIsRefusedOrHeldBackChangesNothing) {
    const UID master = host::FindMasterSpread(fDocument, PMString("A-Master"));
    const Lines before = DumpWithoutRoot(fDocument);
    // Nothing to copy, a page where a spread is asked for, and a master spread. The dump is
    // compared after each, so a change shows at the case that made it.
    for (const UIDList& items : {UIDList(fDataBase), UIDList(Ref(Page(0))), UIDList(Ref(master))}) {
        EXPECT_NE(Duplicate(items, 0), kSuccess);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
    RefuseFirst refuse("Duplicate Spread");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // The processor gets a pointer to a local object, which therefore has to be removed again
    // before the test ends.
    processor->InstallInterceptor(&refuse);
    EXPECT_NE(Duplicate(UIDList(Ref(Spread(0))), 0), kSuccess);
    processor->RemoveInterceptor(&refuse);
    // Shows that the interceptor did stop the command. Without it, a failure with another cause
    // would pass as well.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
}

TEST_F(SpreadCommands, DeletingPagesTakesTheirItemsAndTheStoriesOnlyTheyShow) {
    // Pages 1 2 | 3 | 4 | 5: a frame alone on page 2, a story threaded from page 3 to page 4, a
    // frame on the pasteboard of page 5's spread, a section starting at page 3.
    UID alone;
    UID onThree;
    UID onFour;
    UID pasteboard;
    Build([&] {
        host::AddSpread(fDocument, 1, kInvalidUID);
        host::AddSpread(fDocument, 1, kInvalidUID);
        host::AddSpread(fDocument, 1, kInvalidUID);
        // From x = 650 on, the frame lies on the right-hand page of the spread, which is page 2.
        alone = host::AddTextFrame(Ref(Spread(0)), PMRect{650, 36, 900, 100});
        onThree = host::AddTextFrame(Ref(Spread(1)), PMRect{36, 36, 300, 100});
        onFour = host::AddTextFrame(Ref(Spread(2)), PMRect{36, 36, 300, 100});
        ASSERT_EQ(host::ThreadTextFrames(Ref(onThree), onFour), kSuccess);
        // Left of x = 0, the item lies on the spread but on no page. It can only go together with
        // the spread.
        pasteboard = host::AddPageItem(Ref(Spread(3)), kSplineItemBoss, PMRect{-300, 0, -200, 100});
    });
    InterfacePtr<ITextModel> story = Story(fDocument, host::GetTextFrameStory(fDataBase, alone));
    ASSERT_EQ(Insert(story.get(), 0, "Only here"), kSuccess);
    // What the story owns goes with it: a table and an anchored frame.
    UID table;
    UID anchored;
    Build([&] {
        table = host::AddTable(story.get(), 4, 1, 2);
        anchored = host::AnchorNewFrame(story.get(), 1, PMRect{0, 0, 40, 40});
    });
    ASSERT_TRUE(anchored.IsValid());
    ASSERT_TRUE(table.IsValid());
    InterfacePtr<ICommand> section(CmdUtils::CreateCommand(kNewSectionCmdBoss));
    InterfacePtr<INewSectionCmdData> sectionData(section.get(), UseDefaultIID());
    // Page(2) is the third page. The section numbers from 7 with the prefix "B-", so pages 3 to 5
    // become B-7, B-8 and B-9.
    sectionData->Set(Ref(Page(2)), PMString("B-"), PMString(), 7, kArabicNumbers, kTrue, kFalse);
    ASSERT_EQ(CmdUtils::ProcessCommand(section.get()), kSuccess);
    // The story UIDs are read now, because the frames can't be asked for them once they are
    // deleted.
    const UID aloneStory = host::GetTextFrameStory(fDataBase, alone);
    const UID threadedStory = host::GetTextFrameStory(fDataBase, onThree);
    // Lets go of the story before the deletion removes it.
    story.reset();
    // Taken after all the building, so that undoing the deletion alone must lead back to it.
    const Lines before = DumpWithoutRoot(fDocument);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "2", "B-7", "B-8", "B-9"}));
    const int32 stories = StoryCount();

    const UID spreadOfFive = Spread(3);
    // Indexes count from zero: these are pages 2, 3 and 5. Pages 1 and 4 stay, each on a spread of
    // its own.
    ASSERT_EQ(DeletePages(Pages({1, 2, 4}), true), kSuccess);
    EXPECT_EQ(PageCount(), 2);
    EXPECT_EQ(SpreadCount(), 2) << "the spreads of pages 3 and 5 went with their only pages";
    EXPECT_FALSE(fDataBase->IsValidUID(spreadOfFive));
    EXPECT_FALSE(fDataBase->IsValidUID(pasteboard));
    EXPECT_FALSE(fDataBase->IsValidUID(alone));
    EXPECT_FALSE(fDataBase->IsValidUID(aloneStory)) << "shown by no frame any more";
    EXPECT_FALSE(fDataBase->IsValidUID(table));
    EXPECT_FALSE(fDataBase->IsValidUID(anchored));
    EXPECT_FALSE(fDataBase->IsValidUID(onThree));
    EXPECT_TRUE(fDataBase->IsValidUID(threadedStory)) << "still shown on page 4";
    EXPECT_EQ(host::GetTextFrameStory(fDataBase, onFour), threadedStory);
    // Three frames' worth of pages were touched, but just the story of the frame on page 2 is
    // gone; the threaded one lives on.
    EXPECT_EQ(StoryCount(), stories - 1);
    // Page 4 was B-8. Now that it is the first page of the section, it takes the starting number
    // and becomes B-7.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "B-7"})) << "the section moved to the next page";
    ExpectUndoRedoAndReopen(&fDocument, {before, DumpWithoutRoot(fDocument)}, Path("deleted.dtpdoc"));
}

TEST_F(SpreadCommands, WithoutTheOptionTheItemsStayOnThePasteboard) {
    UID frame;
    Build([&] { frame = host::AddPageItem(Ref(Spread(0)), kSplineItemBoss, PMRect{650, 36, 700, 100}); });
    // The same kind of frame on page 2, but deleted without its items. Page 1 stays, so the spread
    // stays as well.
    ASSERT_EQ(DeletePages(Pages({1}), false), kSuccess);
    EXPECT_EQ(PageCount(), 1);
    // A deleted frame would give a null pointer here. A kept one must still hang on the same
    // spread.
    InterfacePtr<IHierarchy> node(fDataBase, frame, UseDefaultIID());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSpreadUID(), Spread(0));
}

TEST_F(SpreadCommands, ADeleteThatWouldLeaveNoPageOrNamesNoPageChangesNothing) {
    const UID master = host::FindMasterSpread(fDocument, PMString("A-Master"));
    InterfacePtr<ISpread> masterSpread(fDataBase, master, UseDefaultIID());
    const Lines before = DumpWithoutRoot(fDocument);
    UIDList twice(fDataBase);
    twice.Append(Page(0));
    twice.Append(Page(0));
    // All pages, no page, a page of a master spread, a spread in place of a page, and one page
    // named twice. The last is refused although the document's other page would remain.
    for (const UIDList& pages :
         {Pages({0, 1}), UIDList(fDataBase), UIDList(Ref(masterSpread->GetNthPageUID(0))),
          UIDList(Ref(Spread(0))), twice}) {
        EXPECT_NE(DeletePages(pages, true), kSuccess);
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
}

// The page list follows spreads added at the end without being made anew; whatever happened, each page's
// index, its place in the list and its spread agree.
TEST_F(SpreadCommands, ThePageListFollowsCopiesAddedUndoneRedoneInsertedAndDeleted) {
    // Walks the spreads in order while `at` counts pages through all of them. With two pages on
    // each spread, the second page of Spread(1) must be at 3, both when asked by index and when
    // asked by UID. A failed ASSERT leaves only the lambda.
    const auto expectConsistent = [&](int32 pageCount) {
        InterfacePtr<IPageList> pages(fDocument, UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        ASSERT_EQ(pages->GetPageCount(), pageCount);
        int32 at = 0;
        for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
            EXPECT_EQ(spreads->GetSpreadIndex(spreads->GetNthSpreadUID(s)), s);
            InterfacePtr<ISpread> spread(fDataBase, spreads->GetNthSpreadUID(s), UseDefaultIID());
            for (int32 p = 0; p < spread->GetNumPages(); ++p, ++at) {
                EXPECT_EQ(pages->GetNthPageUID(at), spread->GetNthPageUID(p)) << at;
                EXPECT_EQ(pages->GetPageIndex(spread->GetNthPageUID(p)), at);
            }
        }
        // The pages found on the spreads must add up to the length of the page list, so no page is
        // missing and none is left over.
        EXPECT_EQ(at, pageCount);
    };
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    for (int32 i = 0; i < 3; ++i) {
        ASSERT_EQ(Duplicate(UIDList(Ref(Spread(0))), 0), kSuccess);
        // Each round adds two pages at the end: 4, 6, then 8.
        expectConsistent(2 * (i + 2));
    }
    // Takes away the third copy, 8 - 2 = 6, and the redo below brings its two pages back.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    expectConsistent(6);
    ASSERT_EQ(processor->Redo(fDataBase), kSuccess);
    expectConsistent(8);
    // Remembered by UID. The next copy goes in at index 1 and must push this spread from 3 to 4.
    const UID last = Spread(3);
    ASSERT_EQ(Duplicate(UIDList(Ref(Spread(0))), 1), kSuccess);
    expectConsistent(10);
    EXPECT_EQ(Spread(4), last);
    // Pages 8 and 9 are all of the last spread, which goes with them; page 6 is one of two on the
    // spread before it, which stays with a single page. The list is out of order on purpose, and
    // 10 - 3 leaves 7.
    ASSERT_EQ(DeletePages(Pages({8, 9, 6}), true), kSuccess);
    expectConsistent(7);
    // Spread(1) still has both its pages, so the copy makes 7 + 2 = 9.
    ASSERT_EQ(Duplicate(UIDList(Ref(Spread(1))), 0), kSuccess);
    expectConsistent(9);
    // The first undo removes that copy, the second brings back the three deleted pages and their
    // spread: 9, 7, 10.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    expectConsistent(10);
}
} // namespace
