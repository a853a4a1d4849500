// What a frame holds: the link status of its placed file and its embedding, the clipboard paste into a
// frame, the graphic helper, deleting items and the group-picture import without its module.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "DocumentStates.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "IAttributeBossList.h"
#include "IClipboardController.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPlacedContent.h"
#include "IScrapData.h"
#include "ISelectionManager.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "SnpGraphicHelper.h"
#include "UtilsBoss.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "graphics/TLXGraphicHelper.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRPlacedItems.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
// Fixture for the tests of frame content. Each test gets a fresh document with one frame on its
// first spread and its own copies of the two fixture files, which it may edit or remove. The
// helpers read fDataBase at each call, so a test that closes and reopens the document must renew
// both fDocument and fDataBase before it uses them again.
class FrameContent : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        // 200 points wide and 100 high. The corner at (100, 100) is what the paste and align tests
        // compare the content's bounds with.
        fFrame = Frame({100, 100, 300, 200});
        // Copied under the roaming folder, since the link tests append to and delete what they
        // place; the shared fixtures stay as they are.
        for (const char* name : {"red-40x30.png", "two-pages.pdf"})
            std::filesystem::copy_file(FixturePath(std::string("host/placed/") + name), File(name));
    }
    // Empties the clipboard before the base class tears down, so that nothing one test copied is
    // left for the next.
    void TearDown() override {
        host::Clipboard::Clear();
        InProgramLumivare::TearDown();
    }

    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    // Adds a spline item to the first spread and returns its UID. It is a rectangle until a test
    // gives it another path, as the paste test does for its line.
    UID Frame(const PMRect& bounds) const {
        return host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, bounds);
    }
    UIDRef Ref(UID uid) const { return UIDRef(fDataBase, uid); }
    // Places a file from the test's own folder in the frame and returns the placed item's UID. A
    // failure is reported with EXPECT, because a fatal ASSERT cannot be used in a function that
    // returns a value; callers that go on to use the UID check it themselves.
    UID Place(const std::string& name, UID frame) {
        UID placed;
        std::string problem;
        EXPECT_EQ(host::PlaceFileInFrame(Ref(frame), IDFile(File(name)), 1, &placed, &problem), kSuccess)
            << problem;
        return placed;
    }
    // Instantiates the interface T of an object in the current database. The cast is unchecked and
    // rests on T::kDefaultIID naming T itself. The result may be null if the object lacks the
    // interface.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // Asks for the link status of a frame's content and returns it; the file name and the call's
    // own answer go to the optional pointers. The status starts at -1, so one that was never
    // written does not pass for an answer of 0.
    int32 Status(UID frame, std::string* name = nullptr, int32* result = nullptr) const {
        int32 status = -1;
        // A Pascal string: the first byte is the length and the text follows, at most 255 bytes.
        // The bytes 2, 'a', 'b' are read as "ab". Zeroed, so a name that was never written reads
        // as empty.
        uint8 pascal[256] = {};
        const int32 answer = GetFrameContentLinkStatus(Ref(frame), &status, pascal);
        if (name)
            *name = std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
        if (result)
            *result = answer;
        return status;
    }
    InterfacePtr<IClipboardController> Clipboard() const {
        return InterfacePtr<IClipboardController>(GetExecutionContextSession(), UseDefaultIID());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fSpread;
    UID fFrame;
};
} // namespace

// Takes one frame through the states in order: empty, freshly placed, file changed, file gone.
// Each step builds on the one before, so the order matters.
TEST_F(FrameContent, LinkStatusFollowsThePlacedFile) {
    int32 result = -1;
    std::string name = "x";
    EXPECT_EQ(Status(fFrame, &name, &result), kFrameLinkInOrder);
    EXPECT_EQ(result, 0) << "an empty frame";
    EXPECT_EQ(name, "");
    // Without a hierarchy the call answers 1, and it gets there without needing either output
    // pointer.
    EXPECT_EQ(GetFrameContentLinkStatus(UIDRef(), nullptr, nullptr), 1) << "no hierarchy";

    ASSERT_TRUE(Place("red-40x30.png", fFrame).IsValid());
    EXPECT_EQ(Status(fFrame, &name, &result), kFrameLinkInOrder);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(name, File("red-40x30.png"));

    // Rewritten: larger and later.
    std::ofstream(File("red-40x30.png"), std::ios::binary | std::ios::app) << "edited";
    // The time is moved on by hand. The append comes so soon after the placing that a file system
    // with coarse time stamps might show the same time for both.
    std::filesystem::last_write_time(File("red-40x30.png"),
                                     std::filesystem::last_write_time(File("red-40x30.png")) +
                                         std::chrono::seconds(5));
    EXPECT_EQ(Status(fFrame), kFrameLinkOutOfDate);

    std::filesystem::remove(File("red-40x30.png"));
    // The name is still reported although the file is gone, so it comes from the link and not from
    // the disk.
    EXPECT_EQ(Status(fFrame, &name), kFrameLinkMissing);
    EXPECT_EQ(name, File("red-40x30.png"));
    EXPECT_EQ(EmbedFrameContentLink(Ref(fFrame)), 0) << "a missing file cannot be embedded: nothing done";
    EXPECT_EQ(Status(fFrame), kFrameLinkMissing);
}

// The file is removed only after the embedding, which has to read it. From then on the status can
// come from nothing but the document, first in memory and then from the saved copy.
TEST_F(FrameContent, AnEmbeddedLinkIsNeverMissingAndStaysEmbeddedThroughASave) {
    const UID pdf = Place("two-pages.pdf", fFrame);
    ASSERT_TRUE(pdf.IsValid());
    EXPECT_EQ(EmbedFrameContentLink(Ref(fFrame)), 0);
    EXPECT_TRUE(At<IPlacedContent>(pdf)->IsEmbedded());
    std::filesystem::remove(File("two-pages.pdf"));
    EXPECT_EQ(Status(fFrame), kFrameLinkEmbedded);

    const std::string path = fInstall.Path() + "/embedded.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(fDocument);
    // Closing ends the old document and its database, so both pointers are replaced before a
    // helper runs. The UID in fFrame stays usable, since the saved file keeps it.
    fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(Status(fFrame), kFrameLinkEmbedded);
    EXPECT_EQ(EmbedFrameContentLink(Ref(fFrame)), 0) << "embedded already: nothing to do";
    // Answer 1 is for a reference without a frame; a frame with nothing left to embed answers 0,
    // as above.
    EXPECT_EQ(EmbedFrameContentLink(UIDRef()), 1);
}

TEST_F(FrameContent, CanPasteIntoFrameWantsOneScrapItemAndAClosedGraphicFrame) {
    const UID image = Place("red-40x30.png", fFrame);
    const UID other = Frame({400, 400, 450, 450});
    const UID line = Frame({500, 500, 600, 600});
    // Two points make an open path, so this spline item is a line and no longer a closed frame
    // that could take content.
    At<IGeometry>(line)->SetPath({{0, 0}, {100, 100}});
    InterfacePtr<IClipboardController> clipboard = Clipboard();

    ASSERT_EQ(host::CopyPageItemsToClipboard(UIDList(Ref(fFrame))), kSuccess);
    // Fetched once and used again after the second copy below: the same scrap object shows
    // whatever the clipboard holds at that time.
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    struct Case {
        const char* what;
        UID target;
        int16 expected;
    };
    const Case cases[] = {
        {"an empty frame", other, 1},
        {"a frame with an image, which the paste replaces", fFrame, 1},
        {"a line", line, 0},
        {"the image, which has no graphic-frame data", image, 0},
    };
    // The scrap holds one item throughout the loop, so only the target decides the answer.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CanPasteIntoFrame(Ref(c.target), scrap.get()), c.expected);
    }
    // The target is fFrame, which was accepted in the loop, so the 0 can only come from the second
    // item in the scrap.
    UIDList two(fDataBase);
    two.Append(other);
    two.Append(line);
    ASSERT_EQ(host::CopyPageItemsToClipboard(two), kSuccess);
    EXPECT_EQ(CanPasteIntoFrame(Ref(fFrame), scrap.get()), 0) << "two items in the scrap";
    EXPECT_EQ(CanPasteIntoFrame(Ref(fFrame), nullptr), 0);
}

TEST_F(FrameContent, PastingTextChangesNothing) {
    host::Clipboard::SetUnicodeText(u"some text");
    // The whole document is compared, not just the frame, so a stray text frame or story made by
    // the paste would show too. Text counts as handled, with answer 0, while an empty clipboard
    // answers 1.
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    EXPECT_EQ(PasteClipboardIntoFrame(Ref(fFrame)), 0);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    host::Clipboard::Clear();
    EXPECT_EQ(PasteClipboardIntoFrame(Ref(fFrame)), 1) << "nothing to paste";
}

TEST_F(FrameContent, PastingAPageItemPutsItIntoTheFrameAtItsCornerAsOneUndoStep) {
    const UID source = Frame({10, 10, 60, 40});
    ASSERT_TRUE(Place("red-40x30.png", source).IsValid());
    // The image itself is copied, not the frame around it, so the paste has to put a bare image
    // into fFrame.
    const UID image = At<IHierarchy>(source)->GetChildUID(0);
    ASSERT_EQ(host::CopyPageItemsToClipboard(UIDList(Ref(image))), kSuccess);

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Both the step count and the dump are taken after the set-up, so that they measure the paste
    // alone.
    const int32 steps = processor->CountUndoSteps(fDataBase);
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    ASSERT_EQ(PasteClipboardIntoFrame(Ref(fFrame)), 0);
    ASSERT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 1);
    const UID pasted = At<IHierarchy>(fFrame)->GetChildUID(0);
    EXPECT_NE(pasted, image);
    EXPECT_EQ(fDataBase->GetClass(pasted), kImageItemBoss);
    // The copied image sat in a frame with its corner at (10, 10); the pasted one starts at
    // fFrame's corner (100, 100). It keeps its width of 40 and is not stretched to the frame's
    // 200.
    const PMRect bounds = At<IGeometry>(pasted)->GetSpreadBounds();
    EXPECT_EQ(bounds.left, 100);
    EXPECT_EQ(bounds.top, 100);
    EXPECT_EQ(bounds.Width(), 40);
    EXPECT_EQ(At<IGraphicFrameData>(fFrame)->GetOption(), 1) << "the frame notes the aligned paste";
    // Pasting, aligning and setting the frame's option must share one command sequence. If one of
    // them ran outside it, the count would rise by more than 1 and the single undo below would not
    // restore the dump.
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps + 1);
    // The undo step carries the string key. The readable name appears only once this copy of the
    // string is translated.
    PMString stepName = processor->GetUndoStepName(fDataBase, 0);
    EXPECT_EQ(stepName.GetUTF8String(), "0x1B9B00kLVTRPasteClipboardSequenceStringKey");
    stepName.Translate();
    EXPECT_EQ(stepName.GetUTF8String(), "Paste Into Frame");
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    EXPECT_EQ(At<IGraphicFrameData>(fFrame)->GetOption(), 0);
}

TEST_F(FrameContent, AlignPastedContentMovesAFramesImageOrTheImageGiven) {
    const UID image = Place("red-40x30.png", fFrame);
    const PMMatrix away = PMMatrix::Translation(30, 40);
    // Moves the image alone, from (100, 100) to (130, 140), while the frame stays. Aligning must
    // take back 30 across and 40 down.
    ASSERT_TRUE(host::TransformPageItem(Ref(image), away));
    AlignPastedContent(Ref(fFrame));
    EXPECT_EQ(At<IGeometry>(image)->GetSpreadBounds().left, 100);
    ASSERT_TRUE(host::TransformPageItem(Ref(image), away));
    // The same shift again, but now the image is given instead of its frame. The first round
    // checks the left edge, this one the top.
    AlignPastedContent(Ref(image));
    EXPECT_EQ(At<IGeometry>(image)->GetSpreadBounds().top, 100);
    const UID empty = Frame({0, 0, 10, 10});
    AlignPastedContent(Ref(empty)); // nothing to move
    EXPECT_EQ(At<IGraphicFrameData>(empty)->GetOption(), 0);
    // Set on the frame, whether the frame or its image was given; the frame's file keeps it.
    EXPECT_EQ(At<IGraphicFrameData>(fFrame)->GetOption(), 1);
    const std::string path = fInstall.Path() + "/aligned.dtpdoc";
    std::string problem;
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    host::DocumentFile::Close(fDocument);
    fDocument = host::DocumentFile::Open(IDFile(path), false, &problem);
    ASSERT_NE(fDocument, nullptr) << problem;
    // The UIDs of the frame, the image and the empty frame are used again below, now looked up in
    // the reopened database.
    fDataBase = GetDataBase(fDocument);
    EXPECT_EQ(At<IGraphicFrameData>(fFrame)->GetOption(), 1);
    EXPECT_EQ(At<IGraphicFrameData>(empty)->GetOption(), 0);
    // The SDK helper reports the frame that holds placed content, and none for a frame on a layer.
    EXPECT_EQ(SnpGraphicHelper::GetFrameOfContent(Ref(image)), Ref(fFrame));
    EXPECT_FALSE(SnpGraphicHelper::GetFrameOfContent(Ref(fFrame)).GetUID().IsValid());
}

TEST_F(FrameContent, TheGraphicHelperAppliesTintsFirstAndTheRestThroughTheSDKHelper) {
    InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
    const UID red =
        swatches->CreateProcessSwatch(fDataBase, PMString("Red", PMString::kNoTranslate), 0, 100, 100, 0);
    // Reads a number from the frame's own attribute list. It gives -1 when the attribute is not
    // there, which none of the expected values equals.
    const auto real = [&](ClassID cls) {
        InterfacePtr<IAttributeBossList> list = At<IAttributeBossList>(fFrame);
        InterfacePtr<IGraphicAttrRealNumber> value(
            static_cast<IGraphicAttrRealNumber*>(list->QueryBoss(cls, IID_IGRAPHICATTRREALNUMBER)));
        return value ? value->GetRealNumber() : PMReal(-1);
    };
    {
        TLXGraphicHelper helper(Ref(fFrame));
        const PMReal fill = 30;
        const PMReal stroke = 70;
        helper.SetFillTint(&fill);
        helper.SetStrokeTint(&stroke);
        // The answer is that of the SDK helper's part. The tints are applied apart from it, so
        // they are on the frame even though the answer is 1.
        EXPECT_EQ(helper.ApplyAttributes(), 1) << "the SDK helper had nothing";
        EXPECT_EQ(real(kFillTintAttrBoss), 30);
        EXPECT_EQ(real(kStrokeTintAttrBoss), 70);
        EXPECT_EQ(helper.ApplyAttributes(), 1) << "nothing left the second time";
    }
    TLXGraphicHelper helper(Ref(fFrame));
    UID found;
    EXPECT_EQ(*helper.GetSwatchUID(&found, PMString("Red", PMString::kNoTranslate), fDataBase), red);
    // Without a database there is nowhere to look the swatch up: the result points to kInvalidUID
    // and not to the red found just before.
    EXPECT_EQ(*helper.GetSwatchUID(&found, PMString("Red", PMString::kNoTranslate), nullptr), kInvalidUID);
    const PMReal weight = 3;
    const PMReal badTint = 250;
    const ClassID dashed = kDashedPathStrokerBoss;
    helper.SetFillColor(&red);
    helper.SetStrokeColor(&red);
    helper.SetStrokeWeight(&weight);
    helper.SetStrokeType(&dashed);
    helper.SetFillTint(&badTint); // no attribute: skipped
    helper.SetFillTint(nullptr);
    // Colours, weight and stroke type give the SDK helper something to apply, so the answer is now
    // 0.
    EXPECT_EQ(helper.ApplyAttributes(), 0);
    EXPECT_EQ(real(kStrokeWeightAttrBoss), 3);
    // Still the 30 from the first helper: neither the 250 nor the null pointer replaced or removed
    // it.
    EXPECT_EQ(real(kFillTintAttrBoss), 30);
    InterfacePtr<IAttributeBossList> list = At<IAttributeBossList>(fFrame);
    InterfacePtr<IGraphicAttrUID> fillColor(
        static_cast<IGraphicAttrUID*>(list->QueryBoss(kFillColorAttrBoss, IID_IGRAPHICATTRUID)));
    InterfacePtr<IGraphicAttrClassID> type(
        static_cast<IGraphicAttrClassID*>(list->QueryBoss(kStrokeTypeAttrBoss, IID_IGRAPHICATTRCLASSID)));
    ASSERT_TRUE(fillColor && type);
    EXPECT_EQ(fillColor->GetUIDData(), red);
    EXPECT_EQ(type->GetClassIDData(), kDashedPathStrokerBoss);
}

TEST_F(FrameContent, DeletePageItemsAndClearSelection) {
    const UID other = Frame({400, 400, 450, 450});
    UIDList items(fDataBase);
    items.Append(fFrame);
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::QueryUtils<ISelectionUtils>());
    ISelectionManager* selection = utils ? utils->GetActiveSelection() : nullptr;
    ASSERT_NE(selection, nullptr);
    host::OpenDocumentWindow(fDocument);
    // Something has to be selected first, or an empty selection after ClearSelection would prove
    // nothing.
    ASSERT_TRUE(selection->SelectPageItems(UIDList(Ref(other))));
    ClearSelection();
    EXPECT_EQ(selection->GetSelectionKind(), ISelectionManager::kNothingSelected);

    DeletePageItems(fDocument, &items);
    EXPECT_FALSE(fDataBase->IsValidUID(fFrame));
    EXPECT_TRUE(fDataBase->IsValidUID(other));
    // The list still names the frame just deleted, so the call must return before it looks at the
    // items.
    DeletePageItems(nullptr, &items); // nothing without a document
}

TEST_F(FrameContent, ImportGroupPictureWithoutTheModuleLeavesThePlacedItemsAlone) {
    UIDList own(fDataBase);
    own.Append(fFrame);
    // placedItems is a global that now points at a local list. The test uses only EXPECT from here
    // on, so a failed check cannot skip the line that resets the pointer before the list goes out
    // of scope.
    placedItems = &own;
    // Odd starting values show which outputs are written: the count is set to 0 even on failure,
    // while newItem keeps its 7.
    int32 added = 99;
    int32 newItem = 7;
    GroupPictureParameters parameters;
    for (int32 kind : {1, 2}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(ImportGroupPicture(Ref(fDataBase->GetRootUID()), kind, IDFile(File("two-pages.pdf")),
                                     PMString::FromUTF8(File("two-pages.pdf"), PMString::kNoTranslate), 0, 0,
                                     reinterpret_cast<ConstStringPtr>("\x03key"), &added, parameters,
                                     &newItem),
                  -1018);
        EXPECT_EQ(added, 0);
        EXPECT_EQ(newItem, 7);
        EXPECT_EQ(own.Length(), 1);
    }
    placedItems = nullptr;
    // With no document the answer is 0 and not -1018, and the null name and null newItem do no
    // harm.
    EXPECT_EQ(
        ImportGroupPicture(UIDRef(), 1, IDFile(), PMString(), 0, 0, nullptr, &added, parameters, nullptr), 0)
        << "no document";
}
