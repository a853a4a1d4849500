// Placing files into frames: fitting by picture position, alignment, PDF pages and crops with the
// workspace settings put back, the clipping kept, failures that leave the frame alone; and the scratch
// document of the preflight's test placements.
#include "InProgramLumivare.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "HostText.h"
#include "IClippingPath.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IImportSettings.h"
#include "ILayoutUIUtils.h"
#include "ILockPosition.h"
#include "IPlaceGun.h"
#include "IPlacedContent.h"
#include "IScrapItem.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "foundation/commands/LVTRImageClipping.h"
#include "portability/TLWPlatformServices.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/layout/LVTRPlaceFile.h"
#include "walkers/layout/LVTRScratchDocument.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {
// A three-page PDF written by hand; page 2 has five distinct boxes and paints a 50 x 40 rectangle.
std::string ThreePagePDF() {
    // Objects refer to each other by their place in this list, counted from 1: 3, 4 and 6 are the
    // pages and 5 is the content of page 2. Inserting an object shifts those numbers. The stream
    // length 27 is the byte count of its one line, so it changes with the drawing commands.
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 600 800] /CropBox [10 10 590 790] /BleedBox [20 20 580 "
        "780] "
        "/TrimBox [30 30 570 770] /ArtBox [40 40 560 760] /Contents 5 0 R >>",
        "<< /Length 27 >>\nstream\n0 0 1 rg 100 200 50 40 re f\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>",
    };
    return host::AssemblePdf(objects);
}

// Holds back commands sent for processing and lets execute, undo and redo through. A valid file
// can thus be made to fail at import.
class HoldingInterceptor : public ICommandInterceptor {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counting does nothing, so an instance can live on the stack. Its owner has to
    // remove it from the processor before it goes out of scope.
    void AddRef() const override {}
    void Release() const override {}
    int32 InterceptProcessCommand(ICommand*) override { return kCommandHeldBack; }
    int32 InterceptExecuteCommand(ICommand*) override { return kCommandNotIntercepted; }
    int32 InterceptUndoCommand(ICommand*) override { return kCommandNotIntercepted; }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    int32 InterceptRedoCommand(ICommand*) override { return kCommandNotIntercepted; }
};

// Each test gets a document and three source files in the roaming folder. wide.png is 100 x 50
// points, small.png 50 x 20, and three.pdf has pages with different boxes; the expected rectangles
// in the tests follow from these sizes.
class PlaceFile : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.name = PMString("Front", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        // 100 x 50 points, the right half transparent.
        ASSERT_TRUE(host::WriteImageFile(
            File("wide.png"), host::ImageFileKind::kPNG, 100, 50,
            [](int32 x, int32) { return x < 50 ? 0x00FF00FFu : 0x00FF0000u; }, 0, true));
        ASSERT_TRUE(host::WriteImageFile(File("small.png"), host::ImageFileKind::kPNG, 50, 20,
                                         [](int32, int32) { return 0x0000FFFFu; }));
        // Binary mode keeps the line ends as written, so the byte counts inside the PDF stay true.
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test reads it.
        std::ofstream(File("three.pdf"), std::ios::binary) << ThreePagePDF();
    }
    // The scratch document is global and is closed before the base fixture ends. Closing is
    // harmless when a test never made one.
    void TearDown() override {
        CloseScratchDocument();
        InProgramLumivare::TearDown();
    }
    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    UIDRef Frame(const PMRect& bounds) const {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        return UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                   kSplineItemBoss, bounds));
    }
    // Names the frame directly, so the item count is 0 and the list is empty. The import options
    // are fixed at 1 and 0, and the alignment of 0 leaves the place to the picture position.
    int16 Place(const UIDRef& frame, const std::string& name, int16 position, int32 pdfPage = 1,
                int32 crop = 0, int16 hAlign = 0, int16 vAlign = 0) {
        UIDList items(fDataBase);
        return PlaceFileInFrame(fDataBase, IDFile(File(name)), frame.GetUID(), 0, &items, 0, 1, 0, 0,
                                position, 0, 0, pdfPage, crop, 1, hAlign, vAlign);
    }
    // Gives the frame's first child, or an invalid reference when there is no hierarchy or no
    // child, which the tests use to see that a frame is empty. When a frame holds several items,
    // this is the earliest one, not the newest.
    static UIDRef Content(const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        return node && node->GetChildCount() ? UIDRef(frame.GetDataBase(), node->GetChildUID(0)) : UIDRef();
    }
    // The small tolerance absorbs rounding from scaling and centring, where an exact comparison
    // could fail on the last digits.
    static void ExpectBounds(const PMRect& actual, const PMRect& expected) {
        EXPECT_NEAR(actual.left, expected.left, 1e-6);
        EXPECT_NEAR(actual.top, expected.top, 1e-6);
        EXPECT_NEAR(actual.right, expected.right, 1e-6);
        EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};
} // namespace

TEST_F(PlaceFile, EachPicturePositionFitsTheContentIntoTheFrame) {
    // The rows are indexed by position code, so their order is fixed. The frame is 80 x 80 with
    // its centre at (140, 140). Centred, the 100 x 50 image starts at 140 - 50 = 90 and 140 - 25 =
    // 115. Scaled to the height, 80 / 50 = 1.6 makes it 160 wide, from 60 to 220. Fitted
    // proportionally, 0.8 makes it 80 x 40, from 120 to 160 downwards.
    const PMRect expected[] = {
        {100, 100, 200, 150}, // upper left
        {90, 115, 190, 165},  // centred
        {60, 100, 220, 180},  // scaled to the frame's height, centred
        {100, 100, 180, 180}, // scaled to the frame
        {100, 100, 200, 150}, // as placed
        {100, 120, 180, 160}, // fitted proportionally, centred
        {100, 120, 180, 160}, {100, 120, 180, 160},
        {100, 100, 260, 180}, // filling proportionally from the top-left
    };
    for (int16 position = 0; position <= 8; ++position) {
        SCOPED_TRACE(position);
        // A new frame for each position keeps earlier content from influencing the result.
        const UIDRef frame = Frame({100, 100, 180, 180});
        ASSERT_EQ(Place(frame, "wide.png", position), kPlaceFilePlaced);
        ExpectBounds(GetItemSpreadBounds(Content(frame)), expected[position]);
    }
}

TEST_F(PlaceFile, AReplaceImportsWithTheOptionsTheFramesContentWasImportedWith) {
    // The pair (-1, -1) stands for content without import settings, so a missing interface cannot
    // pass for real options.
    const auto options = [](const UIDRef& frame) {
        InterfacePtr<IImportSettings> settings(Content(frame), UseDefaultIID());
        return settings ? std::make_pair(int32(settings->GetOption1()), settings->GetOption2())
                        : std::make_pair(-1, -1);
    };
    const UIDRef frame = Frame({0, 0, 100, 100});
    UIDList items(fDataBase);
    ASSERT_EQ(PlaceFileInFrame(fDataBase, IDFile(File("small.png")), frame.GetUID(), 0, &items, 0, 4, 9, 0, 0,
                               0, 0, 1, 0, 1, 0, 0),
              kPlaceFilePlaced);
    EXPECT_EQ(options(frame), std::make_pair(4, 9)) << "an empty frame takes the given options";
    // Place asks for options 1 and 0, but the frame already holds content imported with 4 and 9.
    // Those settings live on the old content, so they have to be read before it is replaced.
    ASSERT_EQ(Place(frame, "wide.png", kPictureUpperLeft), kPlaceFilePlaced);
    EXPECT_EQ(options(frame), std::make_pair(4, 9)) << "the earlier content's options win";
    const UIDRef fresh = Frame({200, 0, 300, 100});
    ASSERT_EQ(Place(fresh, "wide.png", kPictureUpperLeft), kPlaceFilePlaced);
    // The same call on an empty frame does use 1 and 0, which shows that the pair above came from
    // the earlier content.
    EXPECT_EQ(options(fresh), std::make_pair(1, 0));
}

TEST_F(PlaceFile, ClippingMakesTheImagesRectangleInsetAsItsPathAndNoClippingTakesItAway) {
    const UIDRef frame = Frame({0, 0, 100, 100});
    ASSERT_EQ(Place(frame, "small.png", kPictureUseBoxParams), kPlaceFilePlaced);
    const UIDRef image = Content(frame);
    ASSERT_EQ(SetClippingPath(frame, kImageClipPath, 0, 0, 2, 0, 0, 0), kSuccess);
    // The interface is queried once and kept. The image itself stays in the frame through the
    // later calls, so the same pointer shows each change of its path.
    InterfacePtr<IClippingPath> path(image, UseDefaultIID());
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(path->HasPath());
    // The image is 50 x 20, and an inset of 2 moves each side in: 50 - 2 = 48 and 20 - 2 = 18.
    EXPECT_EQ(path->GetPath(), (PMRect{2, 2, 48, 18}));
    EXPECT_EQ(GetImageClipType(frame, nullptr), kImageClipPath);
    // The dump is taken while the inset of 2 is stored; the next call changes the path and the
    // line would no longer be found.
    const std::vector<std::string> dump = host::DocumentFile::Dump(fDocument);
    EXPECT_TRUE(std::any_of(dump.begin(), dump.end(), [](const std::string& line) {
        return line.find("clip 3 path 2 2 48 18") != std::string::npos;
    })) << "the dump shows the stored path";
    // Only the inset differs: the path follows it.
    ASSERT_EQ(SetClippingPath(frame, kImageClipPath, 0, 0, 15, 0, 0, 0), kSuccess);
    EXPECT_EQ(path->GetPath(), (PMRect{15, 10, 35, 10})) << "an inset beyond half a side leaves no height";
    // Removing the clipping has to clear the path as well as the type, so both are checked.
    ASSERT_EQ(SetClippingPath(frame, kImageClipNone, 0, 0, 0, 0, 0, 0), kSuccess);
    EXPECT_FALSE(path->HasPath());
    EXPECT_EQ(GetImageClipType(frame, nullptr), kImageClipNone);
}

TEST_F(PlaceFile, AnAlphaClipIsTheBoxOfThePixelsPassingTheThresholdAndOptionsTakeTheFramesShape) {
    const UIDRef frame = Frame({0, 0, 100, 100});
    ASSERT_EQ(Place(frame, "wide.png", kPictureUseBoxParams), kPlaceFilePlaced);
    InterfacePtr<IClippingPath> path(Content(frame), UseDefaultIID());
    ASSERT_TRUE(path);
    // The cases build on each other, so their order matters. The missing channel must leave the
    // (5, 5, 45, 45) of the case before it. The inset of 3 moves the full rectangle stored just
    // before it to (3, 3, 97, 97), and the last case returns to the frame's whole shape.
    struct Case {
        const char* what;
        int32 type;
        int32 index;
        PMReal inset;
        uint8 invert;
        int32 options;
        int32 result;
        PMRect expected;
        int16 lastFlag;
    };
    // wide.png: 100 x 50, its left half opaque.
    const Case cases[] = {
        {"the opaque half", kImageClipAlphaChannel, 0, 0, 0, 0, kSuccess, {0, 0, 50, 50}, 0},
        {"inverted: the transparent half", kImageClipAlphaChannel, 0, 0, 1, 0, kSuccess, {50, 0, 100, 50}, 0},
        {"moved in by the inset", kImageClipAlphaChannel, 0, 5, 0, 0, kSuccess, {5, 5, 45, 45}, 0},
        {"a channel the image lacks changes nothing",
         kImageClipAlphaChannel,
         1,
         0,
         0,
         0,
         kFailure,
         {5, 5, 45, 45},
         0},
        {"the frame's rectangle", 4, 0, 0, 0, 1, kSuccess, {0, 0, 100, 100}, 0},
        {"the frame keeps its path and moves on by the change of inset",
         4,
         0,
         3,
         0,
         0,
         kSuccess,
         {3, 3, 97, 97},
         0},
        {"a copy of the frame's path", kImageClipPath, 0, 0, 0, 8, kSuccess, {0, 0, 100, 100}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On the 50 x 50 opaque half, an inset of 5 gives (5, 5, 45, 45). Inverting takes the
        // other half, from 50 to 100.
        EXPECT_EQ(SetClippingPath(frame, c.type, c.index, 0, c.inset, 100, c.invert, c.options), c.result);
        EXPECT_TRUE(path->HasPath());
        EXPECT_EQ(path->GetPath(), c.expected);
        // Cleared for each case, so a flag seen after the call was written by it and is not left
        // from the case before.
        int16 flags[kImageClipFlagCount] = {};
        GetImageClipSettings(frame, nullptr, nullptr, flags, nullptr, nullptr);
        EXPECT_EQ(flags[kImageClipFlagCount - 1], c.lastFlag);
    }
    // Applied again, the stored clipping stays as it is.
    int16 flags[kImageClipFlagCount] = {};
    // The flags are taken before the clipping is applied again and compared in full afterwards,
    // since a second pass could change a flag without moving the path.
    GetImageClipSettings(frame, nullptr, nullptr, flags, nullptr, nullptr);
    EXPECT_EQ(ApplyStoredClippingPath(fDataBase, Content(frame)), 1);
    int16 after[kImageClipFlagCount] = {};
    EXPECT_EQ(GetImageClipSettings(frame, nullptr, nullptr, after, nullptr, nullptr), kImageClipPath);
    EXPECT_TRUE(std::equal(flags, flags + kImageClipFlagCount, after));
    EXPECT_EQ(path->GetPath(), (PMRect{0, 0, 100, 100}));
}

TEST_F(PlaceFile, AlignmentsPutTheContentAtTheFramesSides) {
    const UIDRef frame = Frame({0, 0, 100, 100});
    // The last two arguments are the horizontal and vertical alignment: 3 is the far side and 2
    // the middle. For a 50 x 20 image in a 100 x 100 frame that gives left 100 - 50 = 50 and top
    // (100 - 20) / 2 = 40.
    ASSERT_EQ(Place(frame, "small.png", kPictureUseBoxParams, 1, 0, 3, 2), kPlaceFilePlaced);
    ExpectBounds(GetItemSpreadBounds(Content(frame)), {50, 40, 100, 60});
    ASSERT_EQ(Place(frame, "small.png", kPictureUseBoxParams, 1, 0, 2, 0), kPlaceFilePlaced);
    // The box-parameters position keeps what the frame held; the new item comes after it.
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    ASSERT_EQ(node->GetChildCount(), 2);
    // The alignment of the second placement moves only the new item; the first stays where it was
    // put.
    ExpectBounds(GetItemSpreadBounds(Content(frame)), {50, 40, 100, 60});
    // Centred across, the item starts at (100 - 50) / 2 = 25, while vertical alignment 0 leaves it
    // at the top.
    ExpectBounds(GetItemSpreadBounds(UIDRef(fDataBase, node->GetChildUID(1))), {25, 0, 75, 20});
    // Any other position replaces all of it, and no imported item stays behind in the place gun.
    ASSERT_EQ(Place(frame, "small.png", kPictureUpperLeft, 1, 0, 3, 3), kPlaceFilePlaced);
    ASSERT_EQ(node->GetChildCount(), 1);
    // Alignment is applied after the picture position, so the upper-left position still ends in
    // the lower right corner: 100 - 50 = 50 and 100 - 20 = 80.
    ExpectBounds(GetItemSpreadBounds(Content(frame)), {50, 80, 100, 100});
    InterfacePtr<IPlaceGun> gun(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    ASSERT_TRUE(gun);
    // A gun left loaded would mean that an imported item was never moved into a frame.
    EXPECT_FALSE(gun->IsLoaded());
}

TEST_F(PlaceFile, PDFPagesTakeTheirCropAndTheWorkspaceSettingsStay) {
    // These values stand for the user's own settings. The loop places page 2, so a page other than
    // 3 afterwards would show that a placement left its own settings behind.
    SetPdfPlacePrefs(3, 4, 0);
    int32 page = 0;
    uint32 crop = 0;
    int16 transparent = -1;
    // Indexed by crop code minus 1. Code 1 gives the painted 50 x 40 rectangle, 3 the art box (560
    // - 40 by 760 - 40), 5 the trim box, 6 the bleed box and 7 the media box. Codes 2 and 4 both
    // give the crop box here, 580 x 780.
    const PMReal sizes[][2] = {{50, 40},   {580, 780}, {520, 720}, {580, 780},
                               {540, 740}, {560, 760}, {600, 800}};
    for (int32 code = 1; code <= 7; ++code) {
        SCOPED_TRACE(code);
        // The frame is larger than each of the page's boxes, and the box-parameters position does
        // not scale, so the content's bounds show the size of the crop itself.
        const UIDRef frame = Frame({0, 0, 1000, 1000});
        ASSERT_EQ(Place(frame, "three.pdf", kPictureUseBoxParams, 2, code), kPlaceFilePlaced);
        const PMRect bounds = GetItemSpreadBounds(Content(frame));
        EXPECT_NEAR(bounds.Width(), sizes[code - 1][0], 1.0);
        EXPECT_NEAR(bounds.Height(), sizes[code - 1][1], 1.0);
        ASSERT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 0);
        EXPECT_EQ(page, 3);
        EXPECT_EQ(crop, 4u);
        EXPECT_EQ(transparent, 0);
    }
    // A page beyond the file: its first page is placed, and the answer says so.
    const UIDRef frame = Frame({0, 0, 1000, 1000});
    EXPECT_EQ(Place(frame, "three.pdf", kPictureUseBoxParams, 5, 6), kPlaceFileOtherPDFPage);
    InterfacePtr<IPlacedContent> content(Content(frame), UseDefaultIID());
    ASSERT_TRUE(content);
    // The file has three pages and page 5 was asked for, so the placement records the page really
    // used.
    EXPECT_EQ(content->GetPlacement().pdfPage, 1);
    // The settings must also be put back on the path that falls back to another page.
    ASSERT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 0);
    EXPECT_EQ(page, 3);
    EXPECT_EQ(crop, 4u);
}

TEST_F(PlaceFile, ALockedFrameWithAClippingKeepsBothAcrossAReplace) {
    const UIDRef frame = Frame({0, 0, 100, 100});
    ASSERT_EQ(Place(frame, "wide.png", kPictureUpperLeft), kPlaceFilePlaced);
    // The type, threshold, tolerance and channel set here are attached to content that the next
    // placement removes, so they survive only if they are carried over to the new item.
    ImageClipSettings alpha;
    alpha.type = kImageClipAlphaChannel;
    alpha.threshold = 20;
    alpha.tolerance = 2;
    alpha.alphaIndex = 0;
    ASSERT_EQ(SetImageClipSettings(frame, alpha), 0);
    InterfacePtr<ILockPosition> lock(frame, UseDefaultIID());
    ASSERT_TRUE(lock);
    // Locked only after the first placement, so the lock is in force for the replace alone.
    lock->SetLocked(kTrue);
    // Remembered to prove that the content was really exchanged. Without it, a replace that did
    // nothing would pass the lock and clipping checks.
    const UID before = Content(frame).GetUID();
    ASSERT_EQ(Place(frame, "small.png", kPictureUpperLeft), kPlaceFilePlaced);
    EXPECT_EQ(lock->GetLockState(), 1);
    EXPECT_NE(Content(frame).GetUID(), before);
    // The start values differ from the expected 20, 2 and 0, so a getter that leaves its outputs
    // alone cannot pass.
    PMReal threshold = 0, tolerance = 0;
    int16 flags[kImageClipFlagCount] = {};
    int16 alphaIndex = -1, pathIndex = -1;
    EXPECT_EQ(GetImageClipSettings(frame, &threshold, &tolerance, flags, &alphaIndex, &pathIndex),
              kImageClipAlphaChannel);
    EXPECT_EQ(threshold, 20);
    EXPECT_EQ(tolerance, 2);
    EXPECT_EQ(alphaIndex, 0);
}

TEST_F(PlaceFile, AFileThatCannotBePlacedGives1001AndLeavesTheFrameAsItWas) {
    std::vector<uint8> jpeg;
    ASSERT_TRUE(host::EncodeImage(
        host::ImageFileKind::kJPEG, 64, 64, [](int32 x, int32 y) { return uint32_t(x ^ y) << 8 | 0xFF; }, 0,
        false, &jpeg));
    // Only the first half of the encoded bytes is written: the file starts like a real JPEG but
    // its data breaks off.
    std::ofstream(File("cut.jpg"), std::ios::binary)
        << std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2);
    std::ofstream(File("text.png"), std::ios::binary) << "this is no picture";
    // The length is given because the text holds zero bytes, at which a plain string would stop.
    // Thirteen bytes are the GIF header and its screen description; the closing semicolon is left
    // out and no image follows.
    std::ofstream(File("anim.gif"), std::ios::binary)
        << std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13);
    const UIDRef frame = Frame({0, 0, 100, 100});
    ASSERT_EQ(Place(frame, "wide.png", kPictureUpperLeft), kPlaceFilePlaced);
    ImageClipSettings alpha;
    alpha.type = kImageClipAlphaChannel;
    alpha.alphaIndex = 0;
    ASSERT_EQ(SetImageClipSettings(frame, alpha), 0);
    // The clipping, the lock and this content id make up the state that has to survive each failed
    // attempt below.
    const UID content = Content(frame).GetUID();
    InterfacePtr<ILockPosition>(frame, UseDefaultIID())->SetLocked(kTrue);
    // Page 2 and crop 3 differ from the page 4 and crop 6 asked for in the loop, so the check at
    // the end sees whether a failed import left its own values in the workspace.
    SetPdfPlacePrefs(2, 3, 1);
    // The files fail in different ways: wrong content, broken data, no image, no file. The frame
    // is not reset between them, so damage done by one would show in its own round and the
    // following ones.
    for (const char* name : {"text.png", "cut.jpg", "anim.gif", "missing.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Place(frame, name, kPictureCentered, 4, 6), kPlaceFileImportFailed);
        EXPECT_EQ(Content(frame).GetUID(), content);
        EXPECT_EQ(GetImageClipType(frame, nullptr), kImageClipAlphaChannel);
    }
    HoldingInterceptor holding;
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    processor->InstallInterceptor(&holding);
    // small.png is a sound file, so this failure comes from the held-back commands alone and not
    // from the import filter.
    EXPECT_EQ(Place(frame, "small.png", kPictureCentered), kPlaceFileImportFailed);
    // The interceptor lives on this stack frame, so it must leave the processor before the test
    // ends. Only EXPECT is used since it was installed, so this line is reached.
    processor->RemoveInterceptor(&holding);
    EXPECT_EQ(Content(frame).GetUID(), content);
    EXPECT_EQ(GetImageClipType(frame, nullptr), kImageClipAlphaChannel);
    int32 page = 0;
    uint32 crop = 0;
    int16 transparent = 0;
    ASSERT_EQ(GetPdfPlacePrefs(&page, &crop, &transparent), 0);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(crop, 3u);
    EXPECT_EQ(InterfacePtr<ILockPosition>(frame, UseDefaultIID())->GetLockState(), 1);
}

TEST_F(PlaceFile, WithoutAFrameTheGunPlacesTheFileIntoTheFirstFramesOfAList) {
    const UIDRef frames[] = {Frame({0, 0, 100, 100}), Frame({200, 0, 300, 100}), Frame({400, 0, 500, 100})};
    UIDList list(fDataBase);
    for (const UIDRef& frame : frames)
        list.Append(frame.GetUID());
    // An invalid frame id switches to the list: the first count frames of items are filled. The
    // horizontal alignment 3 asks for the right side.
    const auto place = [&](int32 count, UIDList* items) {
        return PlaceFileInFrame(fDataBase, IDFile(File("small.png")), kInvalidUID, count, items, 0, 1, 0, 0,
                                kPictureUpperLeft, 0, 0, 1, 0, 1, 3, 0);
    };
    InterfacePtr<IPlaceGun> gun(fDataBase, fDataBase->GetRootUID(), UseDefaultIID());
    UIDList one(frames[0]);
    // Two requests are refused: a count of 0, and a count of 2 with only one frame in the list.
    // Neither may put anything into the first frame.
    for (const auto& refused : {std::make_pair(0, &list), std::make_pair(2, &one)}) {
        EXPECT_EQ(place(refused.first, refused.second), kPlaceFileImportFailed);
        EXPECT_FALSE(Content(frames[0]).GetUID().IsValid());
    }
    // The count is 2 and the list has three frames, so the third must stay empty.
    ASSERT_EQ(place(2, &list), kPlaceFilePlaced);
    EXPECT_EQ(list.Length(), 3) << "the list stays as it was";
    // The first is aligned in its frame; the next is placed at its frame's corner.
    ExpectBounds(GetItemSpreadBounds(Content(frames[0])), {50, 0, 100, 20});
    // The right alignment does not reach the second frame: the image starts at the frame's left
    // side, 200, and not at 300 - 50 = 250.
    ExpectBounds(GetItemSpreadBounds(Content(frames[1])), {200, 0, 250, 20});
    EXPECT_FALSE(Content(frames[2]).GetUID().IsValid());
    // Each frame has to own an item of its own, not share one imported item.
    EXPECT_NE(Content(frames[0]).GetUID(), Content(frames[1]).GetUID());
    EXPECT_FALSE(gun->IsLoaded());
    // A frame of the list that cannot take the file: nothing is placed anywhere.
    const UIDRef fresh[] = {Frame({0, 200, 100, 300}), Frame({200, 200, 300, 300})};
    InterfacePtr<ILockPosition>(fresh[1], UseDefaultIID())->SetLocked(kTrue);
    UIDList locked(fDataBase);
    locked.Append(fresh[0].GetUID());
    locked.Append(fresh[1].GetUID());
    EXPECT_EQ(place(5, &locked), kPlaceFileImportFailed);
    EXPECT_FALSE(Content(fresh[0]).GetUID().IsValid());
    EXPECT_FALSE(Content(fresh[1]).GetUID().IsValid());
    EXPECT_FALSE(gun->IsLoaded());
}

TEST_F(PlaceFile, TheScratchDocumentIsMadeOnceWithoutAWindowAndLeavesTheFrontDocumentAlone) {
    InterfacePtr<IDocumentList> documents(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // The open documents, the undo steps and the front document are noted before any scratch work,
    // so the checks below measure only what the test placements cause.
    const int32 open = documents->GetDocCount();
    const int32 steps = processor->CountUndoSteps(fDataBase);
    IDocument* front = layout->GetFrontDocument();

    CloseScratchDocument(); // none yet: nothing happens
    // The answer 2 means there is no such file. It is decided before a scratch document is made,
    // so the document count does not change.
    EXPECT_EQ(TestPlaceAssetFile(IDFile(File("missing.png"))), 2);
    EXPECT_EQ(documents->GetDocCount(), open) << "no document for a missing file";
    EXPECT_FALSE(scratchDocument.GetUID().IsValid());

    EXPECT_EQ(TestPlaceAssetFile(IDFile(File("wide.png"))), 0);
    // Kept to compare after further placements: the same database shows that the document is
    // reused and not closed and made again.
    const IDataBase* first = scratchDocument.GetDataBase();
    EXPECT_EQ(TestPlaceAssetFile(IDFile(File("three.pdf"))), 0);
    EXPECT_EQ(static_cast<uint16>(TestPlaceAssetFile(IDFile(fRoaming.Path()))), 2) << "a folder is no file";
    std::ofstream(File("text.png"), std::ios::binary) << "this is no picture";
    // A file that exists but cannot be imported gives the placement's own code, not 2, and the
    // scratch document stays open for the next file.
    EXPECT_EQ(TestPlaceAssetFile(IDFile(File("text.png"))), kPlaceFileImportFailed);
    EXPECT_EQ(documents->GetDocCount(), open + 1) << "one scratch document";
    EXPECT_EQ(scratchDocument.GetDataBase(), first);
    ExpectBounds(GetItemSpreadBounds(scratchFrame), {0, 0, 144, 144});
    EXPECT_EQ(layout->GetFrontDocument(), front);
    // The scratch placements run commands of their own, and none of them may appear as an undo
    // step in the user's document.
    EXPECT_EQ(processor->CountUndoSteps(fDataBase), steps);

    CloseScratchDocument();
    EXPECT_EQ(documents->GetDocCount(), open);
    // Both global references are cleared on closing; one left set would point into a closed
    // database.
    EXPECT_FALSE(scratchDocument.GetUID().IsValid());
    EXPECT_FALSE(scratchFrame.GetUID().IsValid());
    // The next placement makes the document again on demand. TearDown closes this one.
    EXPECT_EQ(TestPlaceAssetFile(IDFile(File("wide.png"))), 0);
    EXPECT_EQ(documents->GetDocCount(), open + 1) << "a new one after closing";
}

TEST(PdfCrop, EngineCodesMapToTheHostsCropValues) {
    // Codes 3 to 7 map to one less, and code 2 goes to 7. Code 1 gives 0, and so do the values
    // outside 1 to 7, such as -1, 0 and 8.
    const int32 expected[][2] = {{-1, 0}, {0, 0}, {1, 0}, {2, 7}, {3, 2},
                                 {4, 3},  {5, 4}, {6, 5}, {7, 6}, {8, 0}};
    for (const auto& c : expected)
        EXPECT_EQ(PdfCropHostValue(c[0]), c[1]) << c[0];
}

TEST_F(PlaceFile, AFramesStoryTextIsReplacedUpToItsFinalCharacter) {
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef spread(fDataBase, spreads->GetNthSpreadUID(0));
    struct Case {
        std::u16string before;
        std::u16string text;
    };
    // The cases cover a shorter text, an empty story and a longer text, so the replaced range must
    // come from the old text's length and not from the new one's.
    const Case cases[] = {{u"Old words here", u"New"}, {u"", u"Into nothing"}, {u"x", u"Long text"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before.begin(), c.before.end()));
        // The story is made first and then given to the frame, so the test can read it by its own
        // id without going through the frame.
        const UID story = host::NewStory(fDocument, WideString(c.before));
        const UIDRef frame(fDataBase, host::AddTextFrame(spread, PMRect{0, 0, 200, 100}, kInvalidUID, story));
        SetFrameStoryText(frame, PMString(WideString(c.text)));
        InterfacePtr<ITextModel> model(fDataBase, story, UseDefaultIID());
        WideString now;
        // A story ends with a final character that is not part of the text. For "New" the total
        // length is 4 and 3 characters are compared.
        model->CopyText(0, model->TotalLength() - 1, &now);
        EXPECT_EQ(now, WideString(c.text));
    }
    SetFrameStoryText(Frame({0, 0, 10, 10}), PMString("no story", PMString::kNoTranslate)); // nothing happens
}

TEST_F(PlaceFile, APlacedGraphicIsRelinkedToAnotherFileOfItsKind) {
    const UIDRef frame = Frame({100, 100, 300, 300});
    ASSERT_EQ(Place(frame, "wide.png", kPictureCentered), kPlaceFilePlaced);
    // Centred in the 200 x 200 frame, the 100 x 50 image lies at (150, 175). After the relink the
    // 50 x 20 image starts at the same corner and is not centred again, which would have put it at
    // (175, 190).
    const PMRect before = GetItemSpreadBounds(Content(frame));
    EXPECT_EQ(RelinkPlacedGraphic(frame, File("small.png").c_str()), 0);
    // Queried after the relink and kept, so the checks after the refused files read the graphic
    // that is in the frame now.
    InterfacePtr<IPlacedContent> content(Content(frame), UseDefaultIID());
    EXPECT_EQ(content->GetPlacement().path, File("small.png"));
    const PMRect after = GetItemSpreadBounds(Content(frame));
    EXPECT_EQ(after.left, before.left) << "the graphic keeps its place";
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.Width(), 50);
    EXPECT_EQ(after.Height(), 20);
    // A PDF cannot take an image's place, nor can a file that is not there.
    EXPECT_NE(RelinkPlacedGraphic(frame, File("three.pdf").c_str()), 0);
    EXPECT_NE(RelinkPlacedGraphic(frame, File("gone.png").c_str()), 0);
    // Both refused files must leave the link on small.png, not on the path that was tried last.
    EXPECT_EQ(content->GetPlacement().path, File("small.png"));
    // Nothing to relink: an empty frame; no hierarchy: 1.
    EXPECT_EQ(RelinkPlacedGraphic(Frame({0, 0, 10, 10}), File("small.png").c_str()), 0);
    // An invalid reference has no hierarchy to look into and gives 1, unlike the empty frame,
    // where there is simply nothing to do.
    EXPECT_EQ(RelinkPlacedGraphic(UIDRef(), File("small.png").c_str()), 1);
}

TEST_F(PlaceFile, TheFramesEarlierChildrenGoThroughTheirOwnDeleteOrThePageItemDelete) {
    const UIDRef frame = Frame({0, 0, 100, 100});
    // A placed graphic offers its own delete; a nested frame does not and goes through the host's.
    ASSERT_EQ(Place(frame, "small.png", kPictureUseBoxParams), kPlaceFilePlaced);
    const UIDRef image = Content(frame);
    EXPECT_TRUE(InterfacePtr<IScrapItem>(image, UseDefaultIID()));
    // The nested frame becomes the second child beside the image, so one replace has to remove an
    // item of each kind.
    const UIDRef nested(fDataBase, host::AddPageItem(frame, kSplineItemBoss, PMRect{10, 10, 20, 20}));
    ASSERT_TRUE(nested.GetUID().IsValid());
    EXPECT_FALSE(InterfacePtr<IScrapItem>(nested, UseDefaultIID()));
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    ASSERT_EQ(node->GetChildCount(), 2);

    // The upper-left position replaces the frame's content, where the box-parameters position used
    // above would have kept both children.
    ASSERT_EQ(Place(frame, "wide.png", kPictureUpperLeft), kPlaceFilePlaced);
    ASSERT_EQ(node->GetChildCount(), 1);
    // The ids must be gone from the database. A child that was only taken out of the hierarchy
    // would satisfy the count of 1 but stay behind as an orphan.
    EXPECT_FALSE(fDataBase->IsValidUID(image.GetUID()));
    EXPECT_FALSE(fDataBase->IsValidUID(nested.GetUID()));
}
