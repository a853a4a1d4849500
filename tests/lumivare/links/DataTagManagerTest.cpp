// The data tag manager: tags found over one story (touching tags, a font change inside a tag, one id in
// two cells, a tag at the end of its thread, another owner's tag, carets on closing characters), next and
// previous tags, removal of whole tags, replacement in one undo step and its failures, ranges processed
// by a story callback, page-item records by mode, the table's tag, and all of it after save and reopen.
#include "CommandSequenceControl.h"
#include "InProgramLumivare.h"
#include "RefuseFirstCommand.h"
#include "TextBuilding.h"

#include "HostDocumentFiles.h"
#include "IAttributeStrand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/IFrameCallback.h"
#include "links/ILVTRDataTagManager.h"
#include "links/IStoryCallback.h"
#include "links/LVTRDataTagFinder.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace text_building;

// The sample story's main thread, after the table's anchor went in at 19:
//   aaaa bbbb _ cccc _ dddd _ T _ ffff CR   (T: the table's anchor, _: a space)
//   0    4    8 9    13 14  18 19 20 21 25
// then the two cells of the 1 × 2 table, "xy" at 26 (its CR at 28) and "zw" at 29 (its CR at 31).
// Tags: "aaaa" id 1, "bbbb" id 2, "cccc" id 3 with 14 pt on "cc" inside, "dddd" the other owner's,
// "ffff" with its thread's closing character id 6, and "xy" and "zw" both id 5.
constexpr int32 kStoryLength = 32;

// Deriving the data from the id lets a find result show which tag it came from.
std::string TagData(int32 id) {
    return "tag" + std::to_string(id);
}

// Records the range it is given, and replaces its first character twice, in two commands, when asked to.
class RecordingStoryCallback : public IStoryCallback {
public:
    // Notes the arguments before anything changes them, then writes fLeaveStart and fLeaveLength
    // over the range, so a test can tell what the manager does with a range the callback has
    // altered. The 7 is a result the manager would hardly give itself, which shows that the
    // callback's answer is passed on.
    int32 ProcessStory(ITextModel* model, int32* start, int32* length, const UIDRef* frame,
                       int16* cancel) override {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
        // The depth is read during the call, as it is the proof that the manager has a sequence
        // open around the callback.
        fSequenceDepth = processor->GetSequenceDepth();
        fStart = *start;
        fLength = *length;
        fFrameValid = frame && frame->IsValid();
        fCancelGiven = cancel != nullptr;
        if (fEdit) {
            // The edits work on a copy of the position. Both replace the same single character, Q
            // and then R, so the story keeps its length while two separate commands are processed.
            int32 at = *start;
            ReplaceTextRange(model, &at, 1, PMString("Q", PMString::kNoTranslate), 0, 0);
            ReplaceTextRange(model, &at, 1, PMString("R", PMString::kNoTranslate), 0, 0);
        }
        *start = fLeaveStart;
        *length = fLeaveLength;
        return 7;
    }
    // The remaining methods just complete the interface with fixed answers; the tests look at
    // ProcessStory alone.
    int32 GetStatus() override { return 0; }
    void SetTotal(int32) override {}
    int16 BeginStory(ITextModel*, int32*, int32*) override { return 1; }
    int32 EndStory(ITextModel*) override { return 0; }
    int16 IsLinkStart(ITextModel*, IDataTagAttr*) override { return 0; }
    int32 ProcessLink(ITextModel*) override { return 0; }

    bool fEdit = false;
    int32 fLeaveStart = 0;
    int32 fLeaveLength = 0;
    // A start still at -1 after a test means that ProcessStory was not called.
    int32 fStart = -1;
    int32 fLength = -1;
    int32 fSequenceDepth = 0;
    // The tests expect false in both flags, so they begin as true: a callback that never ran
    // cannot pass by accident.
    bool fFrameValid = true;
    bool fCancelGiven = true;
};

// Writes two records on the frame it is given, in two commands.
class RecordWritingFrameCallback : public IFrameCallback {
public:
    // Calls back into the manager while the manager's own sequence is open. The two records are
    // two commands, so a single undo that removes both proves they were joined. The manager takes
    // over both blocks.
    int32 ProcessFrame(UIDRef* frame, int16* cancel) override {
        fCancelGiven = cancel != nullptr;
        fFrame = *frame;
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        manager->SetFrameLinkData(*frame, nullptr, static_cast<Ptr>(Block("link")));
        manager->SetChartTagData(*frame, nullptr, static_cast<Ptr>(Block("chart")));
        return 5;
    }
    int32 GetStatus() override { return 0; }
    void SetTotal(int32) override {}
    void SetDataKey(int32) override {}
    int16 AcceptFrame(UIDRef*, int16*) override { return 1; }
    int32 EndFrame() override { return 0; }
    int16 IsLinkData(Ptr) override { return 0; }
    int32 ProcessLink() override { return 0; }

    // Invalid until ProcessFrame stores a frame, which is how a test sees that the callback was
    // not called.
    UIDRef fFrame;
    bool fCancelGiven = true;
};

// What a find operation gave: the tag's start, length and data.
struct Found {
    int32 start;
    int32 length;
    std::string data; // "" for no tag
};
// Equals what Find returns when the operation gives no data block.
const Found kNone{-1, -1, ""};

class DataTagManager : public InProgramLumivare {
protected:
    // The operating mode is a global that decides which tags and which storage the manager uses,
    // so it is set before anything is built. The base class has to start the program first, since
    // the manager and the processor are queried from its session.
    void SetUp() override {
        StartWithLumivare();
        gOperatingMode = 0;
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        fManager = InterfacePtr<ILVTRDataTagManager>(GetExecutionContextSession(), UseDefaultIID());
        ASSERT_NE(fManager, nullptr);
        fProcessor = InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID());
        InitTagDataRec(&fIdentity, 0);
    }
    // The interface pointers are released before the base class shuts down what they point into.
    // The mode is put back because a global outlives the test that changed it.
    void TearDown() override {
        fStory = InterfacePtr<ITextModel>();
        fManager = InterfacePtr<ILVTRDataTagManager>();
        fProcessor = InterfacePtr<ICommandProcessor>();
        gOperatingMode = 0;
        InProgramLumivare::TearDown();
    }

    // The order matters. The text has 24 characters; with the anchor and the closing character the
    // main thread ends at 25, so the first cell starts at 26. Filling it with "xy" moves the
    // second cell from 27 to 29. The tags go on last, when no insertion can shift or stretch them.
    void BuildSampleStory() {
        const UID frame =
            host::AddTextFrame(UIDRef(fDataBase, FirstSpread(fDocument)), PMRect{0, 0, 300, 300});
        fStoryUID = host::GetTextFrameStory(fDataBase, frame);
        fStory = Story(fDocument, fStoryUID);
        ASSERT_EQ(Insert(fStory.get(), 0, "aaaabbbb cccc dddd  ffff"), kSuccess);
        fTable = host::AddTable(fStory.get(), 19, 1, 2);
        ASSERT_TRUE(fTable.IsValid());
        ASSERT_EQ(Insert(fStory.get(), 26, "xy"), kSuccess);
        ASSERT_EQ(Insert(fStory.get(), 29, "zw"), kSuccess);
        // The tests use fixed positions, so a story laid out differently must stop here and not
        // fail later in a puzzling way.
        ASSERT_EQ(fStory->TotalLength(), kStoryLength);
        ASSERT_EQ(Tag(fStory.get(), 0, 4, "Tessaro", 1, TagData(1)), kSuccess);
        ASSERT_EQ(Tag(fStory.get(), 4, 4, "Tessaro", 2, TagData(2)), kSuccess);
        ASSERT_EQ(Tag(fStory.get(), 9, 4, "Tessaro", 3, TagData(3)), kSuccess);
        // Splits the tagged text into three attribute runs, 9, 10 to 11 and 12. The manager must
        // join them again to report one tag of four characters.
        ASSERT_EQ(ApplyPointSize(fStory.get(), 10, 2, 14), kSuccess);
        ASSERT_EQ(Tag(fStory.get(), 14, 4, "Valorin", 4, TagData(4)), kSuccess);
        // Five characters: "ffff" and the closing character at 25, which the find operations leave
        // out of the length they report.
        ASSERT_EQ(Tag(fStory.get(), 21, 5, "Tessaro", 6, TagData(6)), kSuccess);
        // Both cells carry the same owner, id and data, so nothing but the thread boundary between
        // them can keep the two tags apart.
        ASSERT_EQ(Tag(fStory.get(), 26, 2, "Tessaro", 5, TagData(5)), kSuccess);
        ASSERT_EQ(Tag(fStory.get(), 29, 2, "Tessaro", 5, TagData(5)), kSuccess);
    }

    // The tag at the index as the strand holds it: its id, 0 for none.
    int32 TagIdAt(int32 index) const {
        // Reads the attribute straight from the strand and not through the manager, so the tests
        // of removal do not lean on the find operations. It asks for kDataTagAttrBoss and thus
        // does not see Catalog tags.
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(fStory->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        InterfacePtr<IDataTagAttr> tag(static_cast<IDataTagAttr*>(
            runs->QueryOverride(index, kDataTagAttrBoss, IID_IDATATAGATTR, nullptr)));
        return tag ? *tag->GetUniqueID() : 0;
    }
    // One id for each character, so comparing two lists shows every gained, lost, moved or resized
    // tag at once.
    std::vector<int32> TagIds() const {
        std::vector<int32> ids;
        for (int32 i = 0; i < fStory->TotalLength(); ++i)
            ids.push_back(TagIdAt(i));
        return ids;
    }

    using FindOperation = int32 (ILVTRDataTagManager::*)(ITextModel*, tagDataRec*, int32*, int32*, Ptr*,
                                                         int32*, int32*);
    // Runs a find operation and checks what every output agrees on.
    Found Find(FindOperation operation, int32 start, int32 length) {
        // Start and length are copies, because the operation overwrites them with the extent of
        // the tag it finds.
        tagDataRec identity;
        Ptr blob = reinterpret_cast<Ptr>(&identity); // anything but null: the operation must clear it
        int32 tagStart = 0;
        int32 tagLength = 0;
        EXPECT_EQ(
            ((*fManager).*operation)(fStory.get(), &identity, &start, &length, &blob, &tagStart, &tagLength),
            0);
        // A null block means that no tag was found. The operation still answers 0, and the
        // separate tag outputs must both be -1.
        if (!blob) {
            EXPECT_EQ(tagStart, -1);
            EXPECT_EQ(tagLength, -1);
            return Found{-1, -1, ""};
        }
        EXPECT_EQ(tagStart, start);
        EXPECT_EQ(tagLength, length);
        // The identity goes in without any set-up, so these strings must have come from the tag.
        // The owner must be the active module's name, as tags of other owners count as not found.
        EXPECT_EQ(identity.owner.GetUTF8String(), GetActiveModuleName());
        EXPECT_EQ(identity.highlight.GetUTF8String(), "Highlight");
        EXPECT_EQ(identity.color.GetUTF8String(), "Green");
        EXPECT_EQ(identity.spare.GetUTF8String(), "Spare");
        // The block has no closing zero; its size is what the memory service says it is. It
        // belongs to the caller, so it is freed here.
        const std::string data(blob, TLWGetPtrSize(blob));
        TLWDisposePtr(blob);
        return Found{start, length, data};
    }

    struct FindCase {
        const char* what;
        int32 start;
        int32 length;
        Found expected;
    };
    void CheckFinds(FindOperation operation, const std::vector<FindCase>& cases) {
        for (const FindCase& test : cases) {
            SCOPED_TRACE(test.what);
            const Found found = Find(operation, test.start, test.length);
            EXPECT_EQ(found.start, test.expected.start);
            EXPECT_EQ(found.length, test.expected.length);
            EXPECT_EQ(found.data, test.expected.data);
        }
    }

    UID AddFrame() { return host::AddPageItem(UIDRef(fDataBase, FirstSpread(fDocument)), kSplineItemBoss); }
    // Makes the interface anew from the table's UID and the current database, so it also works
    // after the document was closed and opened again.
    InterfacePtr<ITableModel> TableModel() const {
        return InterfacePtr<ITableModel>(
            static_cast<ITableModel*>(fDataBase->Instantiate(fTable, IID_ITABLEMODEL)));
    }
    std::string TableTagData(tagDataRec* identity = nullptr) {
        tagDataRec scratch;
        Ptr data = nullptr;
        EXPECT_EQ(fManager->GetTableTagData(TableModel().get(), identity ? identity : &scratch, &data), 0);
        if (!data)
            return "<none>";
        const std::string bytes(data, TLWGetPtrSize(data));
        TLWDisposePtr(data);
        return bytes;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fStoryUID;
    UID fTable;
    InterfacePtr<ITextModel> fStory;
    InterfacePtr<ILVTRDataTagManager> fManager;
    InterfacePtr<ICommandProcessor> fProcessor;
    tagDataRec fIdentity;
};

// A range answers with the tag around its start, or else with the first tag of the mode further on
// in it. From 13, a length of 8 ends at 20, before "ffff", and finds nothing; a length of 9
// includes 21 and finds it. The tag there is stored over five characters and reported as four, and
// a caret at 25 is outside it.
TEST_F(DataTagManager, FindsTheTagAtARange) {
    BuildSampleStory();
    CheckFinds(
        &ILVTRDataTagManager::GetDataTagAt,
        {
            {"a caret inside a tag gives the whole tag", 2, 0, {0, 4, TagData(1)}},
            {"touching tags are two: a caret at the second's start", 4, 0, {4, 4, TagData(2)}},
            {"a range that starts inside a tag gives it from its true start", 3, 3, {0, 4, TagData(1)}},
            {"a font change inside a tag leaves one tag", 11, 0, {9, 4, TagData(3)}},
            {"another owner's tag is invisible", 15, 0, kNone},
            {"a range over it and no other tag finds nothing", 13, 8, kNone},
            {"a range walks on to the first tag in it", 13, 9, {21, 4, TagData(6)}},
            {"a tag with its thread's closing character is one shorter", 22, 0, {21, 4, TagData(6)}},
            {"a caret on the tagged closing character finds nothing", 25, 0, kNone},
            {"one id in two cells: the first cell's", 27, 0, {26, 2, TagData(5)}},
            {"one id in two cells: the second cell's", 30, 0, {29, 2, TagData(5)}},
            {"a caret on a cell's closing character finds nothing", 28, 0, kNone},
            {"a caret on the table's anchor finds nothing", 19, 0, kNone},
            {"a length past the story's end is cut there", 30, 1000, {29, 2, TagData(5)}},
            {"a start before the story", -1, 5, kNone},
            {"a start after the story", kStoryLength, 0, kNone},
            {"a negative length", 2, -3, kNone},
        });
}

// The search begins at the end of the range. A caret at 0 still gives the tag that starts there,
// but one at 2 is past that start and gives the tag at 4, as does the range 0 to 3. The search
// leaves the main thread for the cells, and keeps the cells apart although their tags are alike.
TEST_F(DataTagManager, FindsTheNextAndThePreviousTag) {
    BuildSampleStory();
    CheckFinds(&ILVTRDataTagManager::GetNextDataTag,
               {
                   {"a caret exactly at a tag's start gives that tag", 0, 0, {0, 4, TagData(1)}},
                   {"a caret inside a tag gives the touching next one", 2, 0, {4, 4, TagData(2)}},
                   {"a range over a whole tag gives the next one", 0, 4, {4, 4, TagData(2)}},
                   {"a caret between tags gives the next one", 8, 0, {9, 4, TagData(3)}},
                   {"another owner's tag is passed over", 11, 0, {21, 4, TagData(6)}},
                   {"from the story's text into its cells", 22, 0, {26, 2, TagData(5)}},
                   {"from one cell into the next with the same id", 27, 0, {29, 2, TagData(5)}},
                   {"after the last tag", 30, 0, kNone},
                   {"outside the story", kStoryLength + 5, 0, kNone},
               });
    // Backwards, a tag must end at or before the position: a caret at 6 is inside the tag at 4 and
    // gives the one at 0. A caret at 25 gives the tag of 21 to 24, while GetDataTagAt finds
    // nothing there.
    CheckFinds(
        &ILVTRDataTagManager::GetPreviousDataTag,
        {
            {"a caret inside a tag gives the touching one before", 6, 0, {0, 4, TagData(1)}},
            {"a caret between tags gives the one before", 8, 0, {4, 4, TagData(2)}},
            {"another owner's tag is passed over", 22, 0, {9, 4, TagData(3)}},
            {"a caret on the closing character gives the tag that ends there", 25, 0, {21, 4, TagData(6)}},
            {"from a cell back into the story's text", 27, 0, {21, 4, TagData(6)}},
            {"from the second cell back to the first", 30, 0, {26, 2, TagData(5)}},
            {"before the first tag", 0, 0, kNone},
            {"outside the story", -4, 0, kNone},
        });
}

// From a caret at 9 each of the three operations has a tag to find: the first two give the one
// that starts there, the third gives the one at 4. The result 1 with a null block thus means that
// copying failed, whereas "no tag" is 0 with a null block.
TEST_F(DataTagManager, ATagWhoseDataCannotBeCopiedIsFoundWithoutABlobAndAnsweredWithOne) {
    BuildSampleStory();
    for (FindOperation operation : {&ILVTRDataTagManager::GetDataTagAt, &ILVTRDataTagManager::GetNextDataTag,
                                    &ILVTRDataTagManager::GetPreviousDataTag}) {
        tagDataRec identity;
        int32 start = 9;
        int32 length = 0;
        Ptr blob = nullptr;
        int32 tagStart = -1;
        int32 tagLength = -1;
        // Allocation fails just during the call under test. The result is kept and checked after
        // memory works again, so that the checks themselves run normally.
        host::MemoryServiceControl::FailAllAllocations(true);
        const int32 result =
            ((*fManager).*operation)(fStory.get(), &identity, &start, &length, &blob, &tagStart, &tagLength);
        host::MemoryServiceControl::FailAllAllocations(false);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(blob, nullptr);
        // The output began as -1, so a position of 0 or more was written by the operation.
        EXPECT_GE(tagStart, 0) << "the tag was found";
    }
}

TEST_F(DataTagManager, RemovesWholeTags) {
    BuildSampleStory();
    // Kept as the expected state of the whole story and updated step by step, so each removal is
    // also checked for what it must leave alone.
    std::vector<int32> expected = TagIds();

    // Half a tag removes the tag whole; the range is written back as it was.
    int32 start = 10;
    int32 length = 1;
    EXPECT_EQ(fManager->RemoveDataTag(fStory.get(), &fIdentity, &start, &length), 0);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(length, 1);
    for (int32 i = 9; i < 13; ++i)
        expected[i] = 0;
    EXPECT_EQ(TagIds(), expected);

    // A caret removes the tag around it and gives back its extent.
    start = 2;
    length = 0;
    EXPECT_EQ(fManager->RemoveDataTag(fStory.get(), &fIdentity, &start, &length), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 4);
    for (int32 i = 0; i < 4; ++i)
        expected[i] = 0;
    EXPECT_EQ(TagIds(), expected) << "the touching tag stays";

    // Nothing to remove: a caret outside any tag, another owner's tag, ranges outside the story.
    for (auto range : std::vector<std::pair<int32, int32>>{
             {8, 0}, {14, 4}, {-3, 2}, {kStoryLength, 0}, {40, 5}, {30, 5}}) {
        // The last range starts inside the second cell's tag but would end at 35 in a story of 32.
        // Removal refuses such a range quietly, where GetDataTagAt cuts it at the end and finds
        // the tag.
        start = range.first;
        length = range.second;
        EXPECT_EQ(fManager->RemoveDataTag(fStory.get(), &fIdentity, &start, &length), 0);
        EXPECT_EQ(start, range.first);
        EXPECT_EQ(length, range.second);
    }
    EXPECT_EQ(TagIds(), expected);

    // A range over the story's text and both cells takes every tag of the mode, none of the other's.
    start = 0;
    length = kStoryLength;
    EXPECT_EQ(fManager->RemoveDataTag(fStory.get(), &fIdentity, &start, &length), 0);
    for (int32 i = 0; i < kStoryLength; ++i)
        EXPECT_EQ(TagIdAt(i), i >= 14 && i < 18 ? 4 : 0) << i;
}

// The range 2 to 5 cuts the tags at 0 and 4. Both are removed whole before the new tag goes on, so
// 0, 1, 6 and 7 end up without a tag. Removing and applying are separate changes, and the test's
// own sequence around the call makes them one step.
TEST_F(DataTagManager, ReplacingIsOneUndoStepInTheCallersSequence) {
    BuildSampleStory();
    const std::vector<int32> before = TagIds();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("new")), 2, 4), 0);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);

    EXPECT_EQ(TagIdAt(0), 0) << "the cut tags went whole";
    EXPECT_EQ(TagIdAt(7), 0);
    const Found found = Find(&ILVTRDataTagManager::GetDataTagAt, 3, 0);
    EXPECT_EQ(found.start, 2);
    EXPECT_EQ(found.length, 4);
    EXPECT_EQ(found.data, "new");

    // A single undo has to bring back both old tags and take away the new one.
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TagIds(), before);
}

TEST_F(DataTagManager, ReplacingWithoutABlobOnlyRemoves) {
    BuildSampleStory();
    // One character of the tag is enough to clear it over 21 to 25, its closing character
    // included.
    EXPECT_EQ(fManager->ReplaceDataTag(fStory.get(), &fIdentity, nullptr, 22, 1), 0);
    for (int32 i = 21; i < 26; ++i)
        EXPECT_EQ(TagIdAt(i), 0) << i;
}

TEST_F(DataTagManager, AFailedReplacementFreesTheBlobAndChangesNothing) {
    BuildSampleStory();
    const std::vector<int32> before = TagIds();
    // Taken before any block is made for a call. An equal count afterwards proves that the failing
    // call freed the block it was given, since the test keeps no pointer to it.
    const int32 blocks = host::MemoryServiceControl::LiveBlocks();

    // The host refuses to clear the old tag: an alert, the error, the blob freed.
    RefuseFirst refuse("Clear Attributes");
    // The interceptor lives on this function's stack, so it is removed right after the call it is
    // meant for.
    fProcessor->InstallInterceptor(&refuse);
    host::UIScript::ExpectAlert("could not be removed");
    EXPECT_NE(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("x")), 1, 2), 0);
    fProcessor->RemoveInterceptor(&refuse);
    // Shows that the error came from the refused command and not from some earlier check.
    EXPECT_TRUE(refuse.fRefused);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
    EXPECT_EQ(TagIds(), before);

    // No tag can be made in an unknown mode: 1, the blob freed by the creator.
    gOperatingMode = 2;
    // The space at 8 has no tag to clear, which leaves making the new tag as the step that fails.
    EXPECT_EQ(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("x")), 8, 1), 1);
    gOperatingMode = 0;
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);

    // A range outside the story: refused, nothing changed, nothing kept.
    EXPECT_NE(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("x")), 30, 5), 0);
    EXPECT_NE(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("x")), -2, 1), 0);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
    EXPECT_EQ(TagIds(), before);
}

TEST_F(DataTagManager, TheCatalogModeSeesOnlyItsOwnTags) {
    BuildSampleStory();
    // Puts a Catalog tag on text that already has the other owner's tag. The two are different
    // attributes, so both stay on the same characters, and the mode decides which of them is
    // looked at.
    ASSERT_EQ(Tag(fStory.get(), 14, 4, "Valorin", 8, TagData(8), kCatalogDataTagAttrBoss), kSuccess);
    // The mode also changes the active module's name, which Find compares with the owner of each
    // tag it gets; that is why a tag owned by "Valorin" can be found from here on.
    gOperatingMode = 1;
    CheckFinds(&ILVTRDataTagManager::GetDataTagAt, {
                                                       {"a VDP tag is invisible", 2, 0, kNone},
                                                       {"a Catalog tag is found", 15, 0, {14, 4, TagData(8)}},
                                                   });
}

// The manager widens the range to whole tags before it calls the callback: 2 to 5 cuts the tags at
// 0 and 4 and becomes 0 to 7. The range 0 to 3 stays as it is, because its end merely touches the
// next tag. Afterwards the range the callback left is searched once more, and the first tag in it
// is what the caller gets.
TEST_F(DataTagManager, ProcessesATaggedRangeInOneNamedSequence) {
    BuildSampleStory();
    struct Case {
        const char* what;
        int32 start;
        int32 length;
        int32 givenStart;
        int32 givenLength;
    };
    for (const Case& test : std::vector<Case>{
             {"a range that cuts two tags takes both whole", 2, 4, 0, 8},
             {"a tag that only touches the range's end stays out", 0, 4, 0, 4},
             {"a caret widens to its tag", 11, 0, 9, 4},
             {"a caret outside any tag stays empty", 8, 0, 8, 0},
             {"another owner's tag does not widen", 15, 1, 15, 1},
         }) {
        SCOPED_TRACE(test.what);
        RecordingStoryCallback callback;
        // Leaves 3 to 12, which touches three tags. The first of them starts at 0, so every case
        // must end with 0 and 4, whatever range it began with.
        callback.fLeaveStart = 3;
        callback.fLeaveLength = 10;
        int32 start = test.start;
        int32 length = test.length;
        EXPECT_EQ(fManager->ProcessTaggedRange(fStory.get(), &fIdentity, &callback, nullptr, &start, &length),
                  7);
        EXPECT_EQ(callback.fStart, test.givenStart);
        EXPECT_EQ(callback.fLength, test.givenLength);
        // A depth of one: the manager opened a single sequence, and no other was open around it.
        EXPECT_EQ(callback.fSequenceDepth, 1);
        EXPECT_FALSE(callback.fFrameValid) << "no frame";
        EXPECT_FALSE(callback.fCancelGiven);
        // The first tag of what the callback left, from its true start.
        EXPECT_EQ(start, 0);
        EXPECT_EQ(length, 4);
    }

    // What the callback changes is one undo step named after the translated key.
    RecordingStoryCallback editing;
    editing.fEdit = true;
    editing.fLeaveStart = 21;
    editing.fLeaveLength = 5;
    // The caret at 22 widens to all five tagged characters, and the callback receives the closing
    // character too. The length returned at the end comes from the find step, which leaves that
    // character out.
    int32 start = 22;
    int32 length = 0;
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    EXPECT_EQ(fManager->ProcessTaggedRange(fStory.get(), &fIdentity, &editing,
                                           "0x1B9E00kLVTRErrorDeletingOrphans", &start, &length),
              7);
    EXPECT_EQ(editing.fStart, 21);
    EXPECT_EQ(editing.fLength, 5);
    EXPECT_EQ(start, 21);
    EXPECT_EQ(length, 4) << "one shorter at the thread's end";
    // R is the second of the two replacements, so both commands ran.
    EXPECT_EQ(fStory->GetChar(21), u'R');
    // Two commands, yet one more undo step: the sequence joined them. The single undo below
    // therefore brings back the "f" from before the first.
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 1);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0), PMString("0x1B9E00kLVTRErrorDeletingOrphans"));
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(fStory->GetChar(21), u'f');

    // Nothing runs without a callback or for a range outside the story.
    RecordingStoryCallback idle;
    // A start before the story, an end past it and a negative length. Each is answered with 1
    // before the callback is reached, and the caller's start stays as given.
    for (auto range : std::vector<std::pair<int32, int32>>{{-1, 2}, {30, 5}, {2, -1}}) {
        start = range.first;
        length = range.second;
        EXPECT_EQ(fManager->ProcessTaggedRange(fStory.get(), &fIdentity, &idle, nullptr, &start, &length), 1);
        EXPECT_EQ(start, range.first);
    }
    EXPECT_EQ(fManager->ProcessTaggedRange(fStory.get(), &fIdentity, nullptr, nullptr, &start, &length), 1);
    EXPECT_EQ(idle.fStart, -1) << "never called";
}

TEST_F(DataTagManager, WithoutASequenceNothingRunsAndTheAlertSaysSo) {
    BuildSampleStory();
    RecordingStoryCallback story;
    int32 start = 0, length = 3;
    // Refuses exactly the next sequence, so it has to be armed again before the second call below.
    host::CommandSequenceControl::RefuseNextSequences(1);
    host::UIScript::ExpectAlert("no command sequence could be begun");
    EXPECT_EQ(fManager->ProcessTaggedRange(fStory.get(), &fIdentity, &story, nullptr, &start, &length), 1);
    // Checked after each half, so that an alert from one operation cannot stand in for that of the
    // other.
    CheckUIScriptRecord();
    EXPECT_EQ(story.fStart, -1) << "never called";

    UIDRef frame(fDataBase, AddFrame());
    RecordWritingFrameCallback callback;
    host::CommandSequenceControl::RefuseNextSequences(1);
    host::UIScript::ExpectAlert("no command sequence could be begun");
    EXPECT_EQ(fManager->ProcessInSequence(&frame, &fIdentity, &callback, "Frame Work"), 1);
    CheckUIScriptRecord();
    EXPECT_FALSE(callback.fFrame.IsValid()) << "never called";
}

// The callback writes two records, and one undo must take both away. The name is not a translation
// key and appears in the undo list as given.
TEST_F(DataTagManager, RunsAFrameCallbackInOneSequence) {
    UIDRef frame(fDataBase, AddFrame());
    RecordWritingFrameCallback callback;
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    EXPECT_EQ(fManager->ProcessInSequence(&frame, &fIdentity, &callback, "Frame Work"), 5);
    EXPECT_EQ(callback.fFrame, frame);
    EXPECT_FALSE(callback.fCancelGiven);
    ASSERT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 1);
    EXPECT_EQ(fProcessor->GetUndoStepName(fDataBase, 0).GetUTF8String(), "Frame Work");
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    // Starts as a non-null pointer, so that finding null afterwards proves the operation cleared
    // it.
    Ptr data = reinterpret_cast<Ptr>(&callback);
    EXPECT_EQ(fManager->GetFrameLinkData(frame, &fIdentity, &data), 1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(fManager->GetChartTagData(frame, &fIdentity, &data), 1);
    EXPECT_EQ(fManager->ProcessInSequence(&frame, &fIdentity, nullptr, "Frame Work"), 1);
}

TEST_F(DataTagManager, PageItemRecordsAreKeptInTheStorageOfTheirMode) {
    using SetOperation = int32 (ILVTRDataTagManager::*)(const UIDRef&, const tagDataRec*, Ptr);
    using GetOperation = int32 (ILVTRDataTagManager::*)(const UIDRef&, const tagDataRec*, Ptr*);
    using RemoveOperation = int32 (ILVTRDataTagManager::*)(const UIDRef&);
    // One row for each kind of record, with its operations as member pointers, so all three kinds
    // go through the same checks in both modes. The last two members hold the differences: action
    // frames use storage 0 in either mode, and reading one that does not exist answers 0 where the
    // other two answer 1.
    struct Kind {
        const char* what;
        uint32 type;
        SetOperation set;
        GetOperation get;
        RemoveOperation remove;
        bool alwaysVDP;
        int32 missingAnswer;
    };
    const std::vector<Kind> kinds{
        {"frame link", kSlugFrameLink, &ILVTRDataTagManager::SetFrameLinkData,
         &ILVTRDataTagManager::GetFrameLinkData, &ILVTRDataTagManager::RemoveFrameLinkData, false, 1},
        {"chart tag", kSlugChartTag, &ILVTRDataTagManager::SetChartTagData,
         &ILVTRDataTagManager::GetChartTagData, &ILVTRDataTagManager::RemoveChartTagData, false, 1},
        {"action frame", kSlugActionFrame, &ILVTRDataTagManager::SetActionFrameData,
         &ILVTRDataTagManager::GetActionFrameData, &ILVTRDataTagManager::RemoveActionFrameData, true, 0},
    };
    for (const Kind& kind : kinds) {
        for (int16 mode : {int16(0), int16(1)}) {
            SCOPED_TRACE(std::string(kind.what) + " in mode " + std::to_string(mode));
            gOperatingMode = mode;
            // A new item for each pass, so a record written for another kind or mode cannot be
            // read back by mistake.
            const UIDRef item(fDataBase, AddFrame());
            // Counted after the item is made, so what the item itself allocates does not disturb
            // the comparisons below.
            const int32 blocks = host::MemoryServiceControl::LiveBlocks();
            Ptr data = reinterpret_cast<Ptr>(&data);
            EXPECT_EQ(((*fManager).*kind.get)(item, &fIdentity, &data), kind.missingAnswer);
            EXPECT_EQ(data, nullptr);

            // Seven bytes with a zero in the middle. Code that took the data for a C string would
            // keep just "rec", and the comparisons would fail.
            std::string bytes("rec\0ord", 7);
            EXPECT_EQ(((*fManager).*kind.set)(item, &fIdentity, static_cast<Ptr>(Block(bytes))), 0);
            EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks) << "the store took the block";
            const int16 storage = kind.alwaysVDP ? 0 : mode;
            uint32 size = 0;
            // Reads the store directly and not through the manager, which shows where the record
            // really went; the manager's own read would hide a wrong storage as long as writing
            // and reading agreed on it.
            ASSERT_EQ(ReadItemSlugRecord(item, kind.type, &data, &size, storage), 1);
            EXPECT_EQ(std::string(data, size), bytes);
            TLWDisposePtr(data);
            // Null outputs ask merely whether a record exists. With storages 0 and 1, the
            // expression 1 - storage names the other one.
            EXPECT_EQ(ReadItemSlugRecord(item, kind.type, nullptr, nullptr, 1 - storage), 0)
                << "the other storage";

            EXPECT_EQ(((*fManager).*kind.get)(item, &fIdentity, &data), 0);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(data, TLWGetPtrSize(data)), bytes);
            TLWDisposePtr(data);

            EXPECT_EQ(((*fManager).*kind.remove)(item), 0);
            EXPECT_EQ(((*fManager).*kind.get)(item, &fIdentity, &data), kind.missingAnswer);
            EXPECT_EQ(data, nullptr);

            // No item, no data: nothing written, the block still freed.
            EXPECT_EQ(((*fManager).*kind.set)(UIDRef(), &fIdentity, static_cast<Ptr>(Block("x"))), 1);
            // Here the database is real but has no object under this UID, a different case from
            // the empty reference above.
            EXPECT_EQ(((*fManager).*kind.set)(UIDRef(fDataBase, UID(999999)), &fIdentity,
                                              static_cast<Ptr>(Block("x"))),
                      1);
            EXPECT_EQ(((*fManager).*kind.set)(item, &fIdentity, nullptr), 1);
            EXPECT_EQ(((*fManager).*kind.get)(UIDRef(), &fIdentity, &data), kind.missingAnswer);
            EXPECT_EQ(((*fManager).*kind.remove)(UIDRef()), 1);
            // After both refused writes, every block of this pass has been freed again.
            EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
        }
    }
}

TEST_F(DataTagManager, TheFourReservedOperationsAnswerOneAndClearTheirOutput) {
    const UIDRef item(fDataBase, AddFrame());
    for (auto operation :
         {&ILVTRDataTagManager::ReservedFrameOperation1, &ILVTRDataTagManager::ReservedFrameOperation2,
          &ILVTRDataTagManager::ReservedChartOperation1, &ILVTRDataTagManager::ReservedChartOperation2}) {
        // Points at itself, so it cannot be null unless the operation clears it.
        Ptr out = reinterpret_cast<Ptr>(&out);
        EXPECT_EQ(((*fManager).*operation)(item, &fIdentity, &out), 1);
        EXPECT_EQ(out, nullptr);
    }
}

TEST_F(DataTagManager, TheTableTagIsSetReadAndCleared) {
    BuildSampleStory();
    InterfacePtr<ITableModel> table = TableModel();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TableTagData(), "<none>");

    const int32 blocks = host::MemoryServiceControl::LiveBlocks();
    // Null data is accepted with 0 here, whereas the setters for page items answer 1 to it.
    EXPECT_EQ(fManager->SetTableTagData(table.get(), &fIdentity, nullptr), 0);
    EXPECT_EQ(
        fManager->SetTableTagData(table.get(), &fIdentity, static_cast<Ptr>(Block(std::string("v\0t", 3)))),
        0);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
    tagDataRec read;
    EXPECT_EQ(TableTagData(&read), std::string("v\0t", 3));
    EXPECT_EQ(read.owner.GetUTF8String(), "Tessaro");
    EXPECT_EQ(read.spare.GetUTF8String(), "Spare");

    // Clearing through the table's modifier is undoable with the caller's sequence.
    InterfacePtr<ITableAttrModifier> modifier(table.get(), UseDefaultIID());
    // ClearTableTagData works through the modifier inside a sequence the caller opens.
    // ClearTableTagDataCommand below is given the table and makes an undo step by itself.
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    EXPECT_EQ(fManager->ClearTableTagData(modifier.get(), &fIdentity), 0);
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    // Clearing empties the data but leaves the tag in place, which is why the identity can still
    // be read while no data comes back.
    EXPECT_EQ(TableTagData(&read), "<none>");
    EXPECT_EQ(read.owner.GetUTF8String(), "Tessaro") << "the cleared tag keeps its strings";
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TableTagData(), std::string("v\0t", 3));

    // The clear command is a step of its own, undone like any other.
    const int32 steps = fProcessor->CountUndoSteps(fDataBase);
    EXPECT_EQ(fManager->ClearTableTagDataCommand(table.get(), &fIdentity), 0);
    EXPECT_EQ(TableTagData(), "<none>");
    // No sequence is open here, so the added step is the command's own.
    EXPECT_EQ(fProcessor->CountUndoSteps(fDataBase), steps + 1);
    EXPECT_EQ(fProcessor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(TableTagData(), std::string("v\0t", 3));

    // No table: nothing found, nothing set, the block freed.
    Ptr data = reinterpret_cast<Ptr>(&data);
    EXPECT_EQ(fManager->GetTableTagData(nullptr, &read, &data), 1);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(fManager->SetTableTagData(nullptr, &fIdentity, static_cast<Ptr>(Block("x"))), 1);
    EXPECT_EQ(fManager->ClearTableTagData(nullptr, &fIdentity), 1);
    EXPECT_EQ(fManager->ClearTableTagDataCommand(nullptr, &fIdentity), 1);
    // Compared with the count from before the first write. It covers the block passed with the
    // null table as well as those TableTagData got and freed.
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), blocks);
}

TEST_F(DataTagManager, TagsAndRecordsSurviveSaveAndReopen) {
    BuildSampleStory();
    const UIDRef frame(fDataBase, AddFrame());
    ASSERT_EQ(fManager->SetFrameLinkData(frame, &fIdentity, static_cast<Ptr>(Block("link"))), 0);
    ASSERT_EQ(fManager->SetChartTagData(frame, &fIdentity, static_cast<Ptr>(Block("chart"))), 0);
    ASSERT_EQ(fManager->SetActionFrameData(frame, &fIdentity, static_cast<Ptr>(Block("{}"))), 0);
    ASSERT_EQ(fManager->SetTableTagData(TableModel().get(), &fIdentity, static_cast<Ptr>(Block("table"))), 0);
    // Puts a tag made by the manager in place of the one at 9, so the saved file holds both this
    // kind and the tags set directly by the fixture.
    ASSERT_EQ(fManager->ReplaceDataTag(fStory.get(), &fIdentity, static_cast<Ptr>(Block("placed")), 9, 4), 0);

    const std::string path = fRoaming.Path() + "/tags.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    // Released before the document closes, since the story belongs to its database. Any other
    // interface into the document would have to go first too.
    fStory = InterfacePtr<ITextModel>();
    host::DocumentFile::Close(fDocument);
    fDocument = host::DocumentFile::Open(IDFile(path), true, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // Opening gives a new document and a new database, so the fixture's fields must follow. The
    // UIDs are stored in the file and stay valid: the story, the table and the frame are all found
    // again by the ones noted before saving.
    fDataBase = GetDataBase(fDocument);
    fStory = Story(fDocument, fStoryUID);

    CheckFinds(&ILVTRDataTagManager::GetDataTagAt, {
                                                       {"a tag of the story", 2, 0, {0, 4, TagData(1)}},
                                                       {"the placed tag", 10, 0, {9, 4, "placed"}},
                                                       {"a cell's tag", 30, 0, {29, 2, TagData(5)}},
                                                   });
    // The old reference still names the closed database; the same UID is paired with the new one.
    const UIDRef reopened(fDataBase, frame.GetUID());
    for (auto check : std::vector<
             std::pair<int32 (ILVTRDataTagManager::*)(const UIDRef&, const tagDataRec*, Ptr*), std::string>>{
             {&ILVTRDataTagManager::GetFrameLinkData, "link"},
             {&ILVTRDataTagManager::GetChartTagData, "chart"},
             {&ILVTRDataTagManager::GetActionFrameData, "{}"}}) {
        Ptr data = nullptr;
        EXPECT_EQ(((*fManager).*check.first)(reopened, &fIdentity, &data), 0);
        ASSERT_NE(data, nullptr) << check.second;
        EXPECT_EQ(std::string(data, TLWGetPtrSize(data)), check.second);
        TLWDisposePtr(data);
    }
    EXPECT_EQ(TableTagData(), "table");
}

} // namespace
