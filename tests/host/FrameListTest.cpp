// What a story's frame list and a frame's place in it answer once frames of a thread are gone, and the
// utilities object the session holds.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IFrameList.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "IPageItemTypeUtils.h"
#include "ITextUtils.h"
#include "TextBuilding.h"
#include "UtilsBoss.h"

#include <vector>

namespace {
using namespace text_building;

// Builds threaded text frames in a new document, deletes one, and asks the story's frame list and
// the remaining frames for counts, indexes and UIDs. The fixture keeps the document and its
// database, and its helpers take UIDs and look the interfaces up afresh, so a test can ask again
// after a deletion. The last test leaves the document alone and checks how long the session's
// utilities object lives.
class FrameList : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Frames", PMString::kNoTranslate);
        fDocument = host::DocumentFile::New(settings);
        fDataBase = GetDataBase(fDocument);
    }

    // Gives a null pointer for a UID that is invalid or no longer in the database, so nothing is
    // instantiated for a deleted object.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(uid.IsValid() && fDataBase->IsValidUID(uid)
                                   ? static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID))
                                   : nullptr);
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    UID TextFrame(const PMRect& bounds) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        const UID frame = host::AddTextFrame(Ref(FirstSpread(fDocument)), bounds, kInvalidUID, kInvalidUID);
        CmdUtils::EndCommandSequence(sequence);
        return frame;
    }
    // Goes from the page item to its text content, whose UID is in the graphic frame data. An item
    // without that data yields kInvalidUID, which At turns into a null pointer.
    InterfacePtr<IMultiColumnTextFrame> Text(UID frame) const {
        InterfacePtr<IGraphicFrameData> data = At<IGraphicFrameData>(frame);
        return At<IMultiColumnTextFrame>(data ? data->GetTextContentUID() : kInvalidUID);
    }
    ErrorCode Delete(UID item) const {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        UIDList list(fDataBase);
        list.Append(item);
        command->SetItemList(list);
        return CmdUtils::ProcessCommand(command.get());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};

TEST_F(FrameList, AFrameGoneFromAThreadLeavesNoGapInTheIndexesOfTheFramesAfterIt) {
    std::vector<UID> frames;
    for (int32 i = 0; i < 3; ++i) {
        frames.push_back(TextFrame(PMRect{0, 250.0 * i, 200, 250.0 * i + 200}));
        // With two columns to a frame the list counts columns, not frames: the full thread has six
        // entries, 0 to 5.
        ASSERT_EQ(host::SetTextFrameOptions(Ref(frames.back()), 2, 10, TextInsets{}), kSuccess);
    }
    ASSERT_EQ(host::ThreadTextFrames(Ref(frames[0]), frames[1]), kSuccess);
    ASSERT_EQ(host::ThreadTextFrames(Ref(frames[1]), frames[2]), kSuccess);
    // Read before the deletion, since the deleted frame can no longer lead to its column.
    const UID goneColumn = Text(frames[1])->GetFirstColumnUID();
    ASSERT_EQ(Delete(frames[1]), kSuccess);
    ASSERT_FALSE(fDataBase->IsValidUID(goneColumn));

    InterfacePtr<IMultiColumnTextFrame> last = Text(frames[2]);
    InterfacePtr<IFrameList> list(last->QueryFrameList());
    ASSERT_TRUE(list);
    // The middle frame took two of the six columns with it, so four remain and the last frame's
    // move from 4 and 5 down to 2 and 3.
    EXPECT_EQ(list->GetFrameCount(), 4);
    EXPECT_EQ(last->GetFirstFrameIndex(), 2);
    EXPECT_EQ(last->GetLastFrameIndex(), 3);
    EXPECT_EQ(Text(frames[0])->GetFirstFrameIndex(), 0);
    EXPECT_EQ(list->GetNthFrameUID(2), last->GetFirstColumnUID());
    EXPECT_EQ(list->GetNthFrameUID(3), last->GetLastColumnUID());
    // An index just past either end gives kInvalidUID; a column that has left the list gives -1.
    EXPECT_EQ(list->GetNthFrameUID(4), kInvalidUID);
    EXPECT_EQ(list->GetNthFrameUID(-1), kInvalidUID);
    EXPECT_EQ(list->GetFrameIndex(goneColumn), -1);
    EXPECT_EQ(list->GetFrameIndex(last->GetLastColumnUID()), 3);
}

TEST_F(FrameList, AStoryInNoFrameHasNoList) {
    const UID frame = TextFrame(PMRect{0, 0, 200, 200});
    InterfacePtr<ITextModel> story(Text(frame)->QueryTextModel());
    ASSERT_TRUE(story);
    ASSERT_TRUE(InterfacePtr<IFrameList>(story->QueryFrameList()));
    // The story pointer is taken beforehand, because the story is asked for its list once its
    // frame is gone.
    ASSERT_EQ(Delete(frame), kSuccess);
    EXPECT_FALSE(InterfacePtr<IFrameList>(story->QueryFrameList()));
}

TEST_F(FrameList, TheSessionHandsOutOneUtilitiesObjectAndItEndsWithTheSession) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    InterfacePtr<IPageItemTypeUtils> again(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    InterfacePtr<ITextUtils> text(UtilsBoss::QueryUtils<ITextUtils>());
    ASSERT_TRUE(types);
    ASSERT_TRUE(text);
    EXPECT_EQ(types.get(), again.get());
    // Both interfaces are of the one object.
    EXPECT_EQ(InterfacePtr<IPageItemTypeUtils>(text.get(), UseDefaultIID()).get(), types.get());
    // These references have to go first, or EndSession would find the object still held.
    types.reset();
    again.reset();
    text.reset();
    EndSession(); // checks that no object outlives the session
    EXPECT_FALSE(InterfacePtr<IPageItemTypeUtils>(UtilsBoss::QueryUtils<IPageItemTypeUtils>()));
}
} // namespace
