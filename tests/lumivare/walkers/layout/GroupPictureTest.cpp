// Text rendered as a picture into a frame: the fitted point size, the shrink to unwrapped lines, the
// rotation undone and redone, the picture pasted as an embedded image with the clipboard put back, no
// temporary frame left behind, and the cached form that renders a text once per frame geometry.
#include "ISession.h"
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "IPlacedContent.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/layout/LVTRGroupPicture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
// Holds back the commands of one name.
class HoldingInterceptor : public ICommandInterceptor {
public:
    // Keeps the pointer and makes no copy, so the name must outlive the interceptor; a string
    // literal does.
    explicit HoldingInterceptor(const char* name) : fName(name) {}
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counting does nothing because the object lives on the test's stack. Its scope
    // alone ends its life, so it must be removed from the command processor before that scope
    // closes.
    void AddRef() const override {}
    void Release() const override {}
    // The one hook that filters. A command is held back on an exact match of its name, and the
    // other hooks let everything pass.
    int32 InterceptProcessCommand(ICommand* command) override {
        return command->GetName() == PMString(fName, PMString::kNoTranslate) ? kCommandHeldBack
                                                                             : kCommandNotIntercepted;
    }
    int32 InterceptExecuteCommand(ICommand*) override { return kCommandNotIntercepted; }
    int32 InterceptUndoCommand(ICommand*) override { return kCommandNotIntercepted; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return kCommandNotIntercepted; }

private:
    const char* fName;
};

// Besides the document, these tests touch three things that are not part of it: the picture cache,
// the cache settings and the clipboard. TearDown resets all three before the base class runs, so
// that a cached entry or a switch set by one test cannot change what the next one renders.
class GroupPicture : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Pictures", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = UIDRef(fDataBase, spreads->GetNthSpreadUID(0));
    }
    void TearDown() override {
        ClearPictureCache();
        pictureCacheSettings = PictureCacheSettings();
        host::Clipboard::Clear();
        InProgramLumivare::TearDown();
    }
    UIDRef Frame(const PMRect& bounds) const {
        return UIDRef(fDataBase, host::AddPageItem(fSpread, kSplineItemBoss, bounds));
    }
    // Page items on the spread, through every layer.
    int32 CountSpreadItems() const {
        // The spread's children are layers and the items are one level further down. A picture
        // inside a frame is deeper still, so filling a frame leaves the count alone while a stray
        // temporary frame raises it. Anything else on a layer counts too, so the tests compare
        // with an earlier count and not with a fixed number.
        InterfacePtr<IHierarchy> spread(fSpread, UseDefaultIID());
        int32 count = 0;
        for (int32 i = 0; i < spread->GetChildCount(); ++i) {
            InterfacePtr<IHierarchy> layer(fDataBase, spread->GetChildUID(i), UseDefaultIID());
            count += layer ? layer->GetChildCount() : 0;
        }
        return count;
    }
    static InterfacePtr<IPlacedContent> Picture(const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        // Exactly one child is required. An empty frame gives a null pointer, and so would one
        // where new content was added beside the old instead of replacing it.
        if (!node || node->GetChildCount() != 1)
            return InterfacePtr<IPlacedContent>();
        return InterfacePtr<IPlacedContent>(UIDRef(frame.GetDataBase(), node->GetChildUID(0)),
                                            UseDefaultIID());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fSpread;
};
} // namespace

TEST_F(GroupPicture, AMissingMarkerBecomesAnEmbeddedImageOfTheFramesSize) {
    const UIDRef frame = Frame({100, 100, 300, 160});
    ASSERT_TRUE(host::Clipboard::Open());
    host::Clipboard::SetUnicodeText(u"kept");
    // Closed before the render, which needs the clipboard itself to paste the picture.
    host::Clipboard::Close();
    // Taken after the target frame is made, so the count afterwards must be equal, not one higher.
    const int32 items = CountSpreadItems();
    RenderGroupPicture(frame, PMString("<MISSING!> a.png", PMString::kNoTranslate), 0, 1, 0);
    InterfacePtr<IPlacedContent> picture = Picture(frame);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->IsEmbedded());
    EXPECT_EQ(picture->GetPlacement().kind, IPlacedContent::kTIFFFile);
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // The bounds are those of the picture inside the frame, in spread coordinates. Equality with
    // the frame's own shows that it is neither scaled nor shifted.
    const PMRect bounds = GetItemSpreadBounds(UIDRef(fDataBase, node->GetChildUID(0)));
    EXPECT_EQ(bounds, (PMRect{100, 100, 300, 160}));
    // A 20 per cent magenta ground at 72 dpi.
    int32 width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(host::ReadTIFFPixels(picture->GetEmbeddedBytes(), &width, &height, &pixels));
    // At 72 dpi one point is one pixel: 300 - 100 = 200 across and 160 - 100 = 60 down.
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 60);
    // A 20 per cent magenta takes a fifth off green, 255 * 0.8 = 204 = 0xCC, and leaves the other
    // bytes full. The first and last pixels are opposite corners, where the ground shows and no
    // text does.
    EXPECT_EQ(pixels.front(), 0xFFCCFFFFu);
    EXPECT_EQ(pixels.back(), 0xFFCCFFFFu);
    EXPECT_EQ(CountSpreadItems(), items) << "the temporary frame is gone";
    std::u16string text;
    ASSERT_TRUE(host::Clipboard::Open());
    EXPECT_TRUE(host::Clipboard::GetUnicodeText(&text));
    host::Clipboard::Close();
    EXPECT_EQ(text, u"kept");
}

TEST_F(GroupPicture, ThePointSizeIsTheLargestThatFitsAndShrinkUnwrapsTheLines) {
    struct Case {
        const char* what;
        PMRect bounds;
        const char* text;
        int32 shrink;
        int32 lowest;
        int32 highest;
    };
    // The rows fix the limits: 36 is not exceeded even for two letters in a 400 by 300 frame, a
    // frame 4 points high goes down to 1, and shrinking stops at 10. Rows three and four share
    // text and frame, so the drop from 36 to between 10 and 12 comes from the shrink argument
    // alone.
    const Case cases[] = {
        {"a short text in a large frame", {0, 0, 400, 300}, "Hi", 0, 36, 36},
        {"a long text in a tiny frame", {0, 0, 20, 4}, "A text far too long for any size", 0, 1, 1},
        {"wrapping lines unshrunk", {0, 0, 120, 300}, "Words that wrap over lines", 0, 36, 36},
        {"wrapping lines shrunk", {0, 0, 120, 300}, "Words that wrap over lines", 1, 10, 12},
        {"a shrink that stops at its floor",
         {0, 0, 40, 300},
         "Several words that wrap at every size",
         1,
         10,
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RenderGroupPicture(Frame(c.bounds), PMString(c.text, PMString::kNoTranslate), 0, 1, c.shrink);
        // The size reported is that of the latest render, so it is read before the next row
        // renders.
        EXPECT_GE(LastGroupPicturePointSize(), c.lowest);
        EXPECT_LE(LastGroupPicturePointSize(), c.highest);
    }
}

TEST_F(GroupPicture, ARotatedFrameIsRenderedUnrotatedAndTurnedBack) {
    const UIDRef frame = Frame({100, 100, 300, 160});
    ASSERT_EQ(RotateItemAboutCenter(frame, 30), 0);
    PMReal before = 0;
    // The starting angle is read back instead of being taken as 30, so the comparison does not
    // depend on the sign or rounding the host uses.
    GetRotationAngle(&before, frame);
    RenderGroupPicture(frame, PMString("<DAMAGED!> b.pdf", PMString::kNoTranslate), 0, 0, 0);
    PMReal after = 0;
    GetRotationAngle(&after, frame);
    EXPECT_NEAR(after, before, 1e-6);
    // Shows that a picture really was placed; an early return would also have left the angle
    // unchanged.
    EXPECT_TRUE(Picture(frame));
}

TEST_F(GroupPicture, NothingIsRenderedForNoTextAndAFailedSnapshotLeavesNoFrame) {
    // Counted before either frame exists, which is why the final count is expected to be two
    // higher.
    const int32 items = CountSpreadItems();
    const UIDRef empty = Frame({0, 0, 100, 100});
    RenderGroupPicture(empty, PMString(), 0, 1, 0);
    EXPECT_FALSE(Picture(empty));
    // Too large a picture: the snapshot fails.
    const UIDRef huge = Frame({0, 0, 20000, 20000});
    RenderGroupPicture(huge, PMString("big", PMString::kNoTranslate), 0, 1, 0);
    EXPECT_FALSE(Picture(huge));
    // A render that fails reports 0, which is no real point size, as the smallest a fitted text
    // gets is 1.
    EXPECT_EQ(LastGroupPicturePointSize(), 0);
    EXPECT_EQ(CountSpreadItems(), items + 2) << "no temporary frame left";
}

TEST_F(GroupPicture, TheCachedFormRendersATextOncePerFrameGeometry) {
    pictureCacheSettings.reuseOutputPictures = 1;
    pictureCacheSettings.matchPictureGeometry = 1;
    // The sheet sides carry 16 fraction bits, so 612 is stored as 612 * 65536 = 40108032.
    pictureCacheSettings.sheetWidth = 612 << 16;
    pictureCacheSettings.sheetHeight = 792 << 16;
    // The first two frames are both 200 by 60 at different heights on the page, and the third is
    // 150 by 60. A match therefore goes by size and ignores position.
    const UIDRef first = Frame({100, 100, 300, 160});
    const UIDRef second = Frame({100, 300, 300, 360});
    const UIDRef other = Frame({100, 400, 250, 460});
    const PMString text("No data", PMString::kNoTranslate);
    PlaceGroupPictureText(first, text, 0, 1, -1);
    PlaceGroupPictureText(second, text, 0, 1, -1);
    PlaceGroupPictureText(other, text, 0, 1, -1);
    int32 entry = -1;
    int16 placedNow = -1;
    ASSERT_TRUE(ReadPictureCacheRecord(first, &entry, &placedNow));
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(placedNow, 1);
    EXPECT_TRUE(Picture(first));
    // Each read reuses the same two variables. The fatal assertion stops the test on a failed
    // read, before the previous frame's values could be checked as this one's.
    ASSERT_TRUE(ReadPictureCacheRecord(second, &entry, &placedNow));
    EXPECT_EQ(entry, 0);
    // The second frame points to entry 0 but placed nothing itself, so it stays empty at this
    // stage; its record is what ties it to the picture rendered for the first.
    EXPECT_EQ(placedNow, 0);
    EXPECT_FALSE(Picture(second)) << "nothing rendered for a match";
    ASSERT_TRUE(ReadPictureCacheRecord(other, &entry, &placedNow));
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(placedNow, 1);
    // Three frames and one text give two entries, one for each size.
    EXPECT_EQ(CountPictureCacheEntries(), 2);
}

TEST_F(GroupPicture, TheOldContentIsNoticedBeforeItIsReplacedAndTheItemStateComesBack) {
    const UIDRef frame = Frame({0, 0, 200, 60});
    RenderGroupPicture(frame, PMString("first", PMString::kNoTranslate), 0, 1, 0);
    ASSERT_TRUE(Picture(frame));
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    // The UID is noted now because after the next render the hierarchy no longer leads to the old
    // content.
    const UID old = node->GetChildUID(0);
    InterfacePtr<IItemTestUtils> itemTest(UtilsBoss::QueryUtils<IItemTestUtils>());
    // Set between the two renders, so the second one is what has to bring it back.
    ASSERT_EQ(itemTest->SetItemState(frame, 5), kSuccess);
    // Drops any notices of the first render, so the list compared below belongs to the second
    // alone.
    host::ClearReplacedContentNotices();
    RenderGroupPicture(frame, PMString("second", PMString::kNoTranslate), 0, 1, 0);
    const std::string uid = std::to_string(old.Get());
    // The order counts as much as the content: the old picture is handed over first and its
    // replacement announced after, both under the old UID.
    EXPECT_EQ(host::ReplacedContentNotices(), (std::vector<std::string>{"handed " + uid, "replace " + uid}));
    ASSERT_TRUE(Picture(frame));
    EXPECT_NE(node->GetChildUID(0), old);
    EXPECT_EQ(itemTest->GetItemState(frame), 5);
    // A notice the host refuses ends the render: the content stays, and so does the state.
    const UID kept = node->GetChildUID(0);
    const int32 items = CountSpreadItems();
    HoldingInterceptor holding("Replace Content");
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&holding);
    RenderGroupPicture(frame, PMString("third", PMString::kNoTranslate), 0, 1, 0);
    // Removed right after the render and before any check, so the processor does not keep a
    // pointer to an object on the stack.
    processor->RemoveInterceptor(&holding);
    EXPECT_EQ(node->GetChildUID(0), kept);
    // The render before this one succeeded and left a real size, so 0 shows that the value is
    // reset for a render that ends early.
    EXPECT_EQ(LastGroupPicturePointSize(), 0);
    EXPECT_EQ(CountSpreadItems(), items);
    EXPECT_EQ(itemTest->GetItemState(frame), 5);
}
