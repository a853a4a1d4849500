// Placed images and PDF pages, their links, graphic attributes, clipping and the page-item clipboard:
// each a real change of the document, undone, redone and saved like every other.
#include "DocumentStates.h"
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "IApplyAttributesCmdData.h"
#include "IAttributeBossList.h"
#include "IBoolData.h"
#include "IClipSettings.h"
#include "IClipboardController.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICopyCmdData.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicAttrClassID.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "ILink.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "ILockPosition.h"
#include "IPageItemScrapData.h"
#include "IPageItemTypeUtils.h"
#include "IPasteIntoCheck.h"
#include "IPathUtils.h"
#include "IPlaceGun.h"
#include "IPlacedContent.h"
#include "IScrapData.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "UtilsBoss.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {
// Most tests place a file with host::PlaceFileInFrame and then check what hangs on the new item:
// its geometry, link, clipping and attributes, or a copy on the clipboard. SetUp makes one
// document with an empty frame and a folder of sample files that tests may alter or delete. Place,
// Frame and At work on that document, while Resource goes from an item over its link to the file
// behind it. Changes are recorded as a list of dumps, one for each undoable step, and
// ExpectUndoRedoAndReopen gets that list. Afterwards fDataBase has to be fetched again before At
// is used.
class PlacedContent : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Placed", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = spreads->GetNthSpreadUID(0);
        fFrame = Frame({100, 100, 300, 200});
        for (const char* name : {"red-40x30.png", "two-pages.pdf", "not-an-image.txt"})
            std::filesystem::copy_file(FixturePath(std::string("host/placed/") + name), File(name));
        // Written by the host's own encoder, so its size of 20 x 10 is known here and needs no
        // fixture file.
        ASSERT_TRUE(host::WriteImageFile(File("header-20x10.jpg"), host::ImageFileKind::kJPEG, 20, 10,
                                         [](int32, int32) { return 0x3366CCFFu; }));
    }
    void TearDown() override {
        // The clipboard is not part of the document, so what a test leaves there is cleared while
        // the host is still running, before the base class tears down.
        host::Clipboard::Clear();
        HostFixture::TearDown();
    }

    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    // The bounds are left, top, right, bottom in spread coordinates, and the frame is always added
    // to the first spread.
    UID Frame(const PMRect& bounds) const {
        return host::AddPageItem(UIDRef(fDataBase, fSpread), kSplineItemBoss, bounds);
    }
    // Gives an empty pointer when the object lacks the interface. It reads fDataBase, so after a
    // document is reopened that field has to be set first.
    template <class T> InterfacePtr<T> At(UID uid) const {
        return InterfacePtr<T>(static_cast<T*>(fDataBase->Instantiate(uid, T::kDefaultIID)));
    }
    // kInvalidUID stands for fFrame, since a default argument can't name a member of the object.
    // The helper is for places that must succeed, so tests of a refusal call
    // host::PlaceFileInFrame themselves.
    UID Place(const std::string& name, int32 page = 1, UID frame = kInvalidUID) {
        UID placed;
        std::string problem;
        EXPECT_EQ(host::PlaceFileInFrame(UIDRef(fDataBase, frame.IsValid() ? frame : fFrame),
                                         IDFile(File(name)), page, &placed, &problem),
                  kSuccess)
            << problem;
        return placed;
    }
    // Returns the UID of a new swatch in this document. The colour attributes take such a UID and
    // not a colour value.
    UID Swatch(const char* name) const {
        InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
        return swatches->CreateProcessSwatch(fDataBase, PMString(name, PMString::kNoTranslate), 0, 100, 100,
                                             0);
    }
    // Goes from the item to its link and from the link to the resource, and expects exactly one
    // link for the item. The result is tied to the resource and can be asked again after the file
    // has changed.
    InterfacePtr<ILinkResource> Resource(UID item) const {
        InterfacePtr<ILinkManager> links = At<ILinkManager>(fDataBase->GetRootUID());
        UIDList found(fDataBase);
        EXPECT_EQ(links->GetLinksByObject(item, &found), 1);
        return InterfacePtr<ILinkResource>(links->QueryResourceByUID(At<ILink>(found.At(0))->GetResource()));
    }
    // Rewrites the file with other bytes and a later time, as an editor saving it would.
    void Rewrite(const std::string& name) const {
        // Appends, so the old bytes stay in front. The stream is a temporary and closes at the end
        // of the statement, so the time set next is not overwritten by a late write.
        std::ofstream(File(name), std::ios::binary | std::ios::app) << "more bytes";
        // Two writes in quick succession can get the same file time. Five seconds on top of the
        // current time make the change certain to show.
        std::filesystem::last_write_time(File(name), std::filesystem::last_write_time(File(name)) +
                                                         std::chrono::seconds(5));
    }

    // Its address goes to ExpectUndoRedoAndReopen, which can leave another document here.
    IDocument* fDocument = nullptr;
    // Follows fDocument only when a test sets it again. Tests that go on after reopening do so
    // before the next At.
    IDataBase* fDataBase = nullptr;
    UID fSpread;
    UID fFrame;
};
} // namespace

TEST_F(PlacedContent, PlacingReadsEachKindsSizeAndPutsTheItemAtTheFramesCorner) {
    struct Case {
        const char* file;
        int32 page;
        ClassID cls;
        IPlacedContent::Kind kind;
        PMReal width;
        PMReal height;
    };
    // The sizes are in the units of the document: one for each pixel of an image, and the media
    // box for a PDF page. The height of 200.5 shows that a fraction is kept.
    const Case cases[] = {
        {"red-40x30.png", 1, kImageItemBoss, IPlacedContent::kPNGFile, 40, 30},
        {"header-20x10.jpg", 1, kImageItemBoss, IPlacedContent::kJPEGFile, 20, 10},
        // Page 1 takes the page tree's media box, page 2 has its own.
        {"two-pages.pdf", 1, kPDFItemBoss, IPlacedContent::kPDFFile, 612, 792},
        {"two-pages.pdf", 2, kPDFItemBoss, IPlacedContent::kPDFFile, 300, 200.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " page " + std::to_string(c.page));
        // All cases use the same frame, so from the second one on there is an earlier item that
        // has to make way.
        const UID item = Place(c.file, c.page);
        ASSERT_TRUE(item.IsValid());
        EXPECT_EQ(fDataBase->GetClass(item), c.cls);
        // Placing replaces what the frame held.
        EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 1);
        EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildUID(0), item);
        const IPlacedContent::Placement placement = At<IPlacedContent>(item)->GetPlacement();
        EXPECT_EQ(placement.kind, c.kind);
        EXPECT_EQ(placement.path, File(c.file));
        // Images are placed with page 1 as well, but the page is stored for a PDF only, and an
        // image reports 0.
        EXPECT_EQ(placement.pdfPage, c.kind == IPlacedContent::kPDFFile ? c.page : 0);
        const PMRect bounds = At<IGeometry>(item)->GetSpreadBounds();
        EXPECT_EQ(bounds.left, 100);
        EXPECT_EQ(bounds.top, 100);
        EXPECT_EQ(bounds.Width(), c.width);
        EXPECT_EQ(bounds.Height(), c.height);
    }
}

TEST_F(PlacedContent, AFileThatCannotBePlacedIsRefusedWithItsReasonAndChangesNothing) {
    // Serves as the wrong target in the last case: an image is a page item but not a frame. It
    // also gives the frame content that a refused place could damage.
    const UID image = Place("red-40x30.png");
    struct Case {
        std::string file;
        int32 page;
        UID frame;
        const char* reason;
    };
    const Case cases[] = {
        {File("not-an-image.txt"), 1, fFrame, "no PNG, JPEG, TIFF or PDF file"},
        {File("gone.png"), 1, fFrame, "there is no file"},
        {File("red-40x30.png"), 1, image, "no frame"},
    };
    // Dumped with the image in place, so the checks also show that a refused file does not push
    // out what the frame holds.
    const std::vector<std::string> before = DumpWithoutRoot(fDocument);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string problem;
        UID placed;
        EXPECT_EQ(
            host::PlaceFileInFrame(UIDRef(fDataBase, c.frame), IDFile(c.file), c.page, &placed, &problem),
            kFailure);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // The output UID stays invalid after a refusal, so a caller can't take it for an item.
        EXPECT_FALSE(placed.IsValid());
        EXPECT_EQ(DumpWithoutRoot(fDocument), before);
    }
}

// A chunk of a PNG file with its checksum, so that the library reads on to what the case is about.
std::string PNGChunk(const char* type, const std::string& data) {
    // The checksum is the CRC-32 of the PNG standard: it starts with all bits set and is inverted
    // at the end.
    uint32_t crc = 0xFFFFFFFFu;
    // The checksum covers the four letters of the type and the data, but not the length in front
    // of them.
    const std::string covered = std::string(type, 4) + data;
    for (unsigned char c : covered) {
        crc ^= c;
        // The lowest bit selects the polynomial without a branch: 0 - 1 gives a mask of all ones
        // and 0 - 0 gives zero, so the XOR takes effect only when the bit shifted out was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    // PNG stores its numbers with the highest byte first, whatever the order of the machine.
    auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // The length counts the data alone. An IEND chunk without data has length 0 and is 4 + 4 + 4 =
    // 12 bytes long.
    return be32(static_cast<uint32_t>(data.size())) + covered + be32(crc);
}

TEST_F(PlacedContent, DamagedFilesAreRefusedWithoutReadingPastTheirEnd) {
    // The length is given so that exactly the eight bytes of the signature are taken.
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    auto ihdr = [](uint32_t width, uint32_t height) {
        const char size[8] = {char(width >> 24),  char(width >> 16),  char(width >> 8),  char(width),
                              char(height >> 24), char(height >> 16), char(height >> 8), char(height)};
        // The five bytes contain zeros, so the string needs an explicit length or it would end at
        // the first of them. With the width and height before them they make the 13 bytes of an
        // IHDR chunk.
        return std::string(size, 8) + std::string("\x08\x02\x00\x00\x00", 5);
    };
    // The colour changes from pixel to pixel. The largest values, 63 * 4 = 252 and 47 * 5 = 235,
    // still fit into one byte each.
    std::vector<uint8> jpeg;
    ASSERT_TRUE(host::EncodeImage(
        host::ImageFileKind::kJPEG, 64, 48,
        [](int32 x, int32 y) { return uint32_t(x * 4) << 24 | uint32_t(y * 5) << 8 | 0xFF; }, 0, false,
        &jpeg));
    std::vector<uint8> tiff;
    ASSERT_TRUE(host::EncodeImage(
        host::ImageFileKind::kTIFF, 64, 48, [](int32, int32) { return 0xFFu; }, 0, false, &tiff));
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The cut header keeps 12 bytes of the chunk: its length, its type and the width, but no
    // height. The large image has 65536 * 16385 pixels, which is 2^30 + 65536 and so just over the
    // limit. Its chunks carry good checksums, so the refusal is for the size and not for damage.
    // The JPEG and the TIFF are cut from files that were whole when encoded.
    const Case cases[] = {
        {"an empty file", "", "no PNG, JPEG, TIFF or PDF file"},
        {"text", "just some words", "no PNG, JPEG, TIFF or PDF file"},
        {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "no PNG, JPEG, TIFF or PDF file"},
        {"a PNG cut inside its header", signature + PNGChunk("IHDR", ihdr(40, 30)).substr(0, 12), "damaged"},
        {"a PNG of no pixels", signature + PNGChunk("IHDR", ihdr(0, 30)), "damaged"},
        {"a PNG of more than 2^30 pixels",
         signature + PNGChunk("IHDR", ihdr(65536, 16385)) + PNGChunk("IDAT", std::string(8, 0)),
         "more pixels"},
        {"a PNG without its image data", signature + PNGChunk("IHDR", ihdr(40, 30)) + PNGChunk("IEND", ""),
         "damaged"},
        {"a JPEG cut in its scan", std::string(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), "damaged"},
        {"a JPEG cut inside its header", std::string(jpeg.begin(), jpeg.begin() + 30), "damaged"},
        {"a TIFF cut short", std::string(tiff.begin(), tiff.begin() + 40), "TIFF file"},
        {"a PDF without pages", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n", "PDF file"},
        {"a PDF of nothing but its header", "%PDF-1.4\n", "PDF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file. Truncating matters because a short case would
        // otherwise keep the tail of a longer one.
        std::ofstream(File("damaged"), std::ios::binary | std::ios::trunc) << c.bytes;
        std::string problem;
        // The output for the placed item may be null when the caller does not need it.
        EXPECT_EQ(
            host::PlaceFileInFrame(UIDRef(fDataBase, fFrame), IDFile(File("damaged")), 1, nullptr, &problem),
            kFailure);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        // Nothing was placed before in this test, so the frame must still be empty after each
        // case.
        EXPECT_EQ(At<IHierarchy>(fFrame)->GetChildCount(), 0);
    }
    // A folder exists but is no file, and it gets a message of its own, different from that of a
    // missing file.
    std::string problem;
    EXPECT_EQ(
        host::PlaceFileInFrame(UIDRef(fDataBase, fFrame), IDFile(fRoaming.Path()), 1, nullptr, &problem),
        kFailure);
    EXPECT_NE(problem.find("no file that can be placed"), std::string::npos) << problem;
}

TEST_F(PlacedContent, ALockedFrameTakesNoFileUntilTheLockCommandUnlocksIt) {
    // The wanted state goes into the command's data, so the same command locks and unlocks.
    auto lockCommand = [this](bool16 locked) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLockPositionCmdBoss));
        InterfacePtr<IBoolData>(command.get(), UseDefaultIID())->Set(locked);
        command->SetItemList(UIDList(UIDRef(fDataBase, fFrame)));
        return CmdUtils::ProcessCommand(command.get());
    };
    ASSERT_EQ(lockCommand(kTrue), kSuccess);
    EXPECT_EQ(At<ILockPosition>(fFrame)->GetLockState(), 1);
    std::string problem;
    // Called directly, because Place would count the refusal as a failure of the test.
    EXPECT_EQ(host::PlaceFileInFrame(UIDRef(fDataBase, fFrame), IDFile(File("red-40x30.png")), 1, nullptr,
                                     &problem),
              kFailure);
    EXPECT_NE(problem.find("the frame is locked"), std::string::npos) << problem;
    ASSERT_EQ(lockCommand(kFalse), kSuccess);
    EXPECT_TRUE(Place("red-40x30.png").IsValid());
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // The first undo takes back the place and the second the unlock. The place refused earlier has
    // added no step, or the second undo would not reach the lock.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(At<ILockPosition>(fFrame)->GetLockState(), 1) << "the unlock is undone";
}

TEST_F(PlacedContent, PlacingAndEmbeddingAreUndoneRedoneAndSaved) {
    // Three states result: the empty frame, the linked PDF page and the embedded one. Each later
    // state is one undo step after the one before.
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    const UID item = Place("two-pages.pdf", 2);
    states.push_back(DumpWithoutRoot(fDocument));
    InterfacePtr<ILinkUtils> links(UtilsBoss::QueryUtils<ILinkUtils>());
    ASSERT_TRUE(links->CanEmbedLink(UIDRef(fDataBase, item)));
    {
        // The block ends the sequence before the next dump is taken, so that the dump shows the
        // finished change.
        CmdUtils::SequenceContext sequence;
        ASSERT_EQ(links->EmbedLinks(UIDList(UIDRef(fDataBase, item))), kSuccess);
    }
    EXPECT_FALSE(links->CanEmbedLink(UIDRef(fDataBase, item))) << "embedded already";
    states.push_back(DumpWithoutRoot(fDocument));
    ExpectUndoRedoAndReopen(&fDocument, states, fInstall.Path() + "/placed.dtpdoc");
    // The helper has opened the saved file, so the database is taken from the document that
    // fDocument now points to. The item is then looked up by the same UID as before.
    fDataBase = GetDataBase(fDocument);
    InterfacePtr<IPlacedContent> content = At<IPlacedContent>(item);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->IsEmbedded());
    // Page 2 was placed, but the whole file is embedded, so the stored bytes are compared with all
    // bytes of the PDF.
    std::ifstream in(File("two-pages.pdf"), std::ios::binary);
    const std::vector<uint8> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(content->GetEmbeddedBytes(), bytes);
}

TEST_F(PlacedContent, TheLinkTellsAMissingAChangedAndAnEmbeddedFile) {
    const UID item = Place("red-40x30.png");
    InterfacePtr<ILinkResource> resource = Resource(item);
    // The link is asked for at the item's own UID, while Resource gets to it through the link
    // manager.
    InterfacePtr<ILink> link = At<ILink>(item);
    EXPECT_EQ(link->GetObject(), item);
    EXPECT_EQ(resource->GetLongName(), PMString::FromUTF8(File("red-40x30.png"), PMString::kNoTranslate));
    EXPECT_EQ(resource->GetState(), ILinkResource::kLinked);
    EXPECT_TRUE(link->IsUpToDate());

    // link and resource are kept from before the change. They have to notice the new file without
    // being fetched again.
    Rewrite("red-40x30.png");
    EXPECT_FALSE(link->IsUpToDate());
    // A changed file is still there: out of date and missing are two separate answers.
    EXPECT_FALSE(resource->IsMissing());

    std::filesystem::remove(File("red-40x30.png"));
    EXPECT_TRUE(resource->IsMissing());
    EXPECT_EQ(resource->GetState(), ILinkResource::kMissing);
    InterfacePtr<ILinkUtils> links(UtilsBoss::QueryUtils<ILinkUtils>());
    // Embedding needs the bytes of the file, so a link whose file is gone can't be embedded. The
    // query and the attempt have to agree.
    EXPECT_FALSE(links->CanEmbedLink(UIDRef(fDataBase, item)));
    EXPECT_EQ(links->EmbedLinks(UIDList(UIDRef(fDataBase, item))), kFailure);

    // Embedded, a link no longer depends on its file.
    const UID pdf = Place("two-pages.pdf", 1, Frame({0, 0, 50, 50}));
    // The PDF went into a frame of its own, so the image with the missing file stays in fFrame.
    // The file is deleted only after its bytes are in the document.
    ASSERT_EQ(links->EmbedLinks(UIDList(UIDRef(fDataBase, pdf))), kSuccess);
    std::filesystem::remove(File("two-pages.pdf"));
    InterfacePtr<ILinkResource> embedded = Resource(pdf);
    EXPECT_FALSE(embedded->IsMissing());
    EXPECT_EQ(embedded->GetState(), ILinkResource::kEmbedded);
    EXPECT_TRUE(At<ILink>(pdf)->IsUpToDate());
    // A frame is no link object.
    InterfacePtr<ILinkManager> manager = At<ILinkManager>(fDataBase->GetRootUID());
    // The list may be null when only the number of links is wanted.
    EXPECT_EQ(manager->GetLinksByObject(fFrame, nullptr), 0);
}

TEST_F(PlacedContent, GraphicAttributesAreAppliedInOneUndoableCommandAndSaved) {
    const UID red = Swatch("Red");
    InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
    // Values no attribute can hold are not made.
    EXPECT_FALSE(InterfacePtr<IGraphicAttrRealNumber>(utils->CreateFillTintAttribute(101)));
    // NaN is unequal to every number and false in every comparison, so a plain range check can let
    // it through. It has to be refused all the same.
    EXPECT_FALSE(InterfacePtr<IGraphicAttrRealNumber>(utils->CreateStrokeWeightAttribute(NAN)));
    // A page item class is no kind of stroke, so the class ID is checked and not just stored.
    EXPECT_FALSE(InterfacePtr<IGraphicAttrClassID>(utils->CreateStrokeTypeAttribute(kSplineItemBoss, 0)));
    EXPECT_FALSE(InterfacePtr<IGraphicAttrUID>(utils->CreateFillColorAttribute(kInvalidUID)));

    // Takes over the attributes it is given: each create call returns an object whose reference
    // the caller has to release.
    const auto apply = [&](std::vector<IPMUnknown*> attributes) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        InterfacePtr<IApplyAttributesCmdData> data(command.get(), UseDefaultIID());
        for (IPMUnknown* attribute : attributes) {
            data->AddAttribute(attribute);
            // Released only after AddAttribute. The data has to hold its own reference, because
            // the command runs after this loop.
            attribute->Release();
        }
        command->SetItemList(UIDList(UIDRef(fDataBase, fFrame)));
        return CmdUtils::ProcessCommand(command.get());
    };
    ASSERT_TRUE(At<IAttributeBossList>(fFrame)); // made before the first state, as a file read makes it
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    ASSERT_EQ(apply({utils->CreateFillColorAttribute(red), utils->CreateFillTintAttribute(40),
                     utils->CreateStrokeWeightAttribute(2.5),
                     utils->CreateStrokeTypeAttribute(kDashedPathStrokerBoss, 0)}),
              kSuccess);
    // The four attributes went in through one command, so they make one state and one undo step.
    states.push_back(DumpWithoutRoot(fDocument));
    // A later value replaces the item's attribute of its class.
    ASSERT_EQ(apply({utils->CreateStrokeColorAttribute(red), utils->CreateStrokeTintAttribute(10),
                     utils->CreateFillTintAttribute(60)}),
              kSuccess);
    states.push_back(DumpWithoutRoot(fDocument));
    // A colour that is no swatch of the document fails the command and changes nothing.
    EXPECT_NE(apply({utils->CreateFillColorAttribute(fFrame), utils->CreateFillTintAttribute(5)}), kSuccess);
    // The command also carried a valid tint of 5. It must not be applied when the colour beside it
    // is refused, so the tint stays at 60.
    EXPECT_EQ(DumpWithoutRoot(fDocument), states.back());

    ExpectUndoRedoAndReopen(&fDocument, states, fInstall.Path() + "/attributes.dtpdoc");
    fDataBase = GetDataBase(fDocument);
    InterfacePtr<IAttributeBossList> list = At<IAttributeBossList>(fFrame);
    // An attribute is found in the list by its class, and the interface ID says which of its
    // interfaces to return.
    InterfacePtr<IGraphicAttrRealNumber> tint(
        static_cast<IGraphicAttrRealNumber*>(list->QueryBoss(kFillTintAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    InterfacePtr<IGraphicAttrClassID> type(
        static_cast<IGraphicAttrClassID*>(list->QueryBoss(kStrokeTypeAttrBoss, IID_IGRAPHICATTRCLASSID)));
    ASSERT_TRUE(tint && type);
    // 40 was applied first and 60 later. One value for each class is kept, so the later one is
    // what was saved.
    EXPECT_EQ(tint->GetRealNumber(), 60);
    EXPECT_EQ(type->GetClassIDData(), kDashedPathStrokerBoss);
    std::string dump;
    for (const std::string& line : host::DocumentFile::Dump(fDocument))
        dump += line + "\n";
    // The swatch appears in the dump by its UID, so the expected text is built from the UID this
    // run was given.
    EXPECT_NE(dump.find("fill " + std::to_string(red.Get()) + " fill-tint 60 stroke " +
                        std::to_string(red.Get()) + " stroke-tint 10 stroke-type 0xFE0807"),
              std::string::npos)
        << dump;
}

TEST_F(PlacedContent, TheClippingCommandRefusesSettingsNoImageCanHave) {
    const UID item = Place("red-40x30.png");
    const auto clip = [&](const IClipSettings::Settings& settings) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClippingPathCmdBoss));
        // Here the command carries IClipSettings itself, and SetSettings checks the values. A bad
        // value is refused before the command is processed.
        InterfacePtr<IClipSettings> data(command.get(), UseDefaultIID());
        if (!data->SetSettings(settings))
            return kFailure;
        command->SetItemList(UIDList(UIDRef(fDataBase, item)));
        return CmdUtils::ProcessCommand(command.get());
    };
    // A valid set to start from. Each spoiled case below differs from it in one field, so the
    // refusal can come from that field alone.
    IClipSettings::Settings path;
    path.type = IClipSettings::kClipPath;
    path.tolerance = 2;
    path.threshold = 25;
    path.flags[1] = 1;
    path.pathIndex = 3;
    std::vector<std::vector<std::string>> states{DumpWithoutRoot(fDocument)};
    ASSERT_EQ(clip(path), kSuccess);
    states.push_back(DumpWithoutRoot(fDocument));
    for (const auto& spoil : std::vector<std::function<void(IClipSettings::Settings&)>>{
             [](IClipSettings::Settings& s) { s.type = 9; },
             [](IClipSettings::Settings& s) { s.tolerance = NAN; },
             [](IClipSettings::Settings& s) { s.threshold = 300; },
             [](IClipSettings::Settings& s) { s.flags[4] = 2; },
             [](IClipSettings::Settings& s) { s.alphaIndex = -2; }}) {
        // Copied anew for each case, so that one spoiled field does not carry over into the next.
        IClipSettings::Settings bad = path;
        spoil(bad);
        EXPECT_EQ(clip(bad), kFailure);
        // Compared with the accepted settings and not with the defaults, which shows that the item
        // kept what it had.
        EXPECT_EQ(At<IClipSettings>(item)->GetSettings(), path);
    }
    // Only two states are given although five more settings were tried, as none of those may have
    // become an undo step.
    ExpectUndoRedoAndReopen(&fDocument, states, fInstall.Path() + "/clipped.dtpdoc");
}

TEST_F(PlacedContent, ADocumentFileWithBadPlacedContentIsRefused) {
    ASSERT_TRUE(Place("red-40x30.png").IsValid());
    // A PDF page waiting in the place gun brings its import settings, clipping path and crop.
    InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportResourceCmdBoss));
    // The URI is put together by hand: File gives an absolute path, so two slashes and its own
    // first one make three. The options 3 and 4 are the values the cases below look for in the
    // saved text.
    InterfacePtr<IImportResourceCmdData>(import.get(), UseDefaultIID())
        ->Set(fDataBase, "file://" + File("two-pages.pdf"), 0, 3, 4, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(import.get()), kSuccess);
    const std::string path = fInstall.Path() + "/good.dtpdoc";
    std::string problem;
    // The good file has to be saved first, since every damaged file is made from its text.
    ASSERT_EQ(host::DocumentFile::SaveAs(fDocument, IDFile(path), &problem), kSuccess) << problem;
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // In the first place where group occurs, from is replaced by to, and reason has to appear in
    // the message when the file is opened.
    struct Case {
        std::string group;
        std::string from;
        std::string to;
        std::string reason;
    };
    const std::string frame = std::to_string(fFrame.Get());
    // The item's UID is known only at run time, so the text to look for in the place gun's group
    // is built from it.
    const std::string waiting =
        std::to_string(At<IPlaceGun>(fDataBase->GetRootUID())->GetFirstPlaceGunItemUID().Get());
    // Each from has to match the saved text exactly, so a change in how numbers or fields are
    // written breaks the search before anything is opened. The gun is tried with a UID that is
    // named in the message and with that of a frame, which exists but is no imported item. The
    // crop case adds a digit in front of the value that is there.
    const Case cases[] = {
        {"\"clipSettings\"", "\"type\":0,", "\"type\":7,", "clipping"},
        {"\"placedContent\"", "\"width\":40,", "\"width\":0.0,", "placedContent"},
        {"\"placedContent\"", "\"kind\":1,", "\"kind\":8,", "placedContent"},
        {"\"clippingPath\"", "\"hasPath\":0,", "\"hasPath\":2,", "clippingPath"},
        {"\"clippingPath\"", "\"left\":0,", "\"left\":5.0,", "clippingPath"},
        {"\"clippingPath\"", "\"inset\":0", "\"inset\":\"far\"", "inset"},
        {"\"importSettings\"", "\"option1\":3,", "\"option1\":70000,", "option1"},
        {"\"importSettings\"", "\"option2\":4", "\"option2\":[4]", "option2"},
        {"\"placeGun\"", "\"item\":" + waiting, "\"item\":40000", "40000"},
        {"\"placeGun\"", "\"item\":" + waiting, "\"item\":" + frame, "no imported item waiting"},
        {"\"pdfAttributes\"", "\"crop\":", "\"crop\":9", "crop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group + " " + c.to);
        // The search for the field starts at the group, because a short name such as type or kind
        // can occur earlier in the text.
        const size_t group = text.find(c.group);
        ASSERT_NE(group, std::string::npos) << text.substr(0, 2000);
        const size_t at = text.find(c.from, group);
        ASSERT_NE(at, std::string::npos) << text.substr(group, 400);
        // Each case damages a fresh copy of the good text, so a file holds one fault at a time.
        std::string damaged = text;
        damaged.replace(at, c.from.size(), c.to);
        const std::string bad = fInstall.Path() + "/bad.dtpdoc";
        std::ofstream(bad) << damaged;
        // The string is used again for every case and has to be empty, or an old message could
        // satisfy the next check.
        problem.clear();
        EXPECT_EQ(host::DocumentFile::Open(IDFile(bad), false, &problem), nullptr);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
}

TEST_F(PlacedContent, CopyAndPasteIntoCarryAnItemBetweenDocumentsAsOneUndoableChange) {
    const UID image = Place("red-40x30.png");
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(clipboard);
    // Makes sure that CanPaste answers for an empty clipboard and not for something left there
    // before the test.
    host::Clipboard::Clear();
    EXPECT_FALSE(clipboard->CanPaste());
    ASSERT_EQ(host::CopyPageItemsToClipboard(UIDList(UIDRef(fDataBase, image))), kSuccess);
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    InterfacePtr<IPageItemScrapData> scrapItems(scrap.get(), UseDefaultIID());
    EXPECT_EQ(scrap->GetFlavor(), kPageItemFlavor);
    ASSERT_EQ(scrapItems->GetPageItems().Length(), 1);
    // The scrap has a database, and the copied items belong to it. A paste therefore reads from
    // the scrap and not from the page.
    EXPECT_EQ(scrapItems->GetPageItems().GetDataBase(), scrap->GetDataBase());

    host::NewDocumentSettings settings;
    settings.name = PMString("Target", PMString::kNoTranslate);
    IDocument* target = host::NewDocument(settings);
    IDataBase* targetBase = GetDataBase(target);
    InterfacePtr<ISpreadList> spreads(target, UseDefaultIID());
    const UID frame =
        host::AddPageItem(UIDRef(targetBase, spreads->GetNthSpreadUID(0)), kSplineItemBoss, {10, 20, 90, 70});
    // At works on the source document, so objects of the target are fetched from its own database.
    InterfacePtr<IPasteIntoCheck> check(
        static_cast<IPasteIntoCheck*>(targetBase->Instantiate(frame, IID_IPASTEINTOCHECK)));
    EXPECT_TRUE(check->CanPasteInto(scrapItems->GetPageItems().GetRef(0)));
    EXPECT_FALSE(check->CanPasteInto(UIDRef(targetBase, frame))) << "a frame never holds itself";

    // Taken when the target already has its frame, so the undo below has to take back the paste
    // alone.
    const std::vector<std::string> before = DumpWithoutRoot(target);
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    InterfacePtr<ICopyCmdData> data(paste.get(), UseDefaultIID());
    // The items to copy come first and the frame that receives them second. The two lie in
    // different databases.
    data->Set(scrapItems->GetPageItems(), UIDRef(targetBase, frame), 0, kFalse);
    ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
    // The command's item list now names the new item in the target document, not the one in the
    // scrap.
    const UID pasted = paste->GetItemList().At(0);
    InterfacePtr<IHierarchy> node(static_cast<IHierarchy*>(targetBase->Instantiate(frame, IID_IHIERARCHY)));
    ASSERT_EQ(node->GetChildCount(), 1);
    EXPECT_EQ(node->GetChildUID(0), pasted);
    InterfacePtr<IPlacedContent> content(
        static_cast<IPlacedContent*>(targetBase->Instantiate(pasted, IID_IPLACEDCONTENT)));
    ASSERT_TRUE(content);
    // The pasted image still refers to the same file on disk, although it now lies in another
    // document.
    EXPECT_EQ(content->GetPlacement().path, File("red-40x30.png"));
    const std::vector<std::string> after = DumpWithoutRoot(target);

    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // Undo is asked for on the target's database, since that is the document the paste changed.
    ASSERT_EQ(processor->Undo(targetBase), kSuccess);
    EXPECT_EQ(DumpWithoutRoot(target), before);
    ASSERT_EQ(processor->Redo(targetBase), kSuccess);
    EXPECT_EQ(DumpWithoutRoot(target), after);

    // Text copied later supersedes the page items.
    host::Clipboard::SetUnicodeText(u"words");
    // The flavour changes as soon as the text is there, while the page items are checked only
    // after PrepareClipboard has run.
    EXPECT_EQ(scrap->GetFlavor(), kTextFlavor);
    ASSERT_EQ(clipboard->PrepareClipboard(), kSuccess);
    EXPECT_TRUE(scrapItems->GetPageItems().IsEmpty());
}

TEST_F(PlacedContent, ThePathTestTellsALineFromAClosedFrame) {
    InterfacePtr<IPathUtils> paths(UtilsBoss::QueryUtils<IPathUtils>());
    InterfacePtr<IGeometry> geometry = At<IGeometry>(fFrame);
    EXPECT_FALSE(paths->IsALine(geometry.get()));
    // The path is set on the geometry of the existing frame, so the same object is tested as a
    // rectangle, as two points and as three.
    geometry->SetPath({{0, 0}, {50, 0}});
    EXPECT_TRUE(paths->IsALine(geometry.get()));
    geometry->SetPath({{0, 0}, {50, 0}, {100, 0}});
    EXPECT_TRUE(paths->IsALine(geometry.get())) << "three points on one line enclose nothing";
    // No geometry counts as a line too, so a true answer does not promise that there is a path.
    EXPECT_TRUE(paths->IsALine(nullptr));
}

TEST_F(PlacedContent, TheTypeTestTellsAPlacedGraphicFromItsFrame) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    const UID image = Place("red-40x30.png");
    EXPECT_TRUE(types->IsPlacedGraphic(UIDRef(fDataBase, image)));
    // Placed in a second frame, as the place into fFrame would replace the image tested before.
    const UID pdf = Place("two-pages.pdf", 2, Frame({0, 0, 50, 50}));
    EXPECT_TRUE(types->IsPlacedGraphic(UIDRef(fDataBase, pdf)));
    EXPECT_FALSE(types->IsPlacedGraphic(UIDRef(fDataBase, fFrame)));
    // An invalid UID and a reference without a database both give false, so callers need not check
    // for them first.
    EXPECT_FALSE(types->IsPlacedGraphic(UIDRef(fDataBase, kInvalidUID)));
    EXPECT_FALSE(types->IsPlacedGraphic(UIDRef()));
}

TEST_F(PlacedContent, AnImageOnTheClipboardIsPastedIntoAFrameAsAnEmbeddedImage) {
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    // The whole image is encoded once. A piece of it serves as the damaged image and all of it as
    // the good one.
    std::vector<uint8> tiff;
    ASSERT_TRUE(host::EncodeImage(
        host::ImageFileKind::kTIFF, 30, 20, [](int32, int32) { return 0xFF00FFFFu; }, 0, false, &tiff));
    // Nothing to take: text, a damaged image.
    host::Clipboard::SetUnicodeText(u"words");
    EXPECT_EQ(clipboard->TakeExternalClipboard(1), kFailure);
    // Twelve bytes hold the start of a TIFF but not the image, so there is nothing that could be
    // taken.
    host::Clipboard::SetTIFFImage(std::vector<uint8>(tiff.begin(), tiff.begin() + 12));
    EXPECT_EQ(clipboard->TakeExternalClipboard(1), kFailure);
    std::u16string text;
    // The clipboard holds one kind of content at a time. Setting the image removed the words, even
    // though the image could not be taken.
    EXPECT_FALSE(host::Clipboard::GetUnicodeText(&text)) << "an image replaces the text";

    host::Clipboard::SetTIFFImage(tiff);
    // The image is first taken over and the clipboard then prepared. Only after both does the test
    // ask for the scrap's page items.
    ASSERT_EQ(clipboard->TakeExternalClipboard(1), kSuccess);
    ASSERT_EQ(clipboard->PrepareClipboard(), kSuccess);
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    InterfacePtr<IPageItemScrapData> scrapItems(scrap.get(), UseDefaultIID());
    ASSERT_EQ(scrapItems->GetPageItems().Length(), 1);
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    InterfacePtr<ICopyCmdData> data(paste.get(), UseDefaultIID());
    // The same paste command serves for copied page items and for an image from outside, since
    // both reach it as page items of the scrap.
    data->Set(scrapItems->GetPageItems(), UIDRef(fDataBase, fFrame), 0, kFalse);
    ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
    const UID pasted = paste->GetItemList().At(0);
    EXPECT_EQ(fDataBase->GetClass(pasted), kImageItemBoss);
    InterfacePtr<IPlacedContent> content = At<IPlacedContent>(pasted);
    ASSERT_TRUE(content);
    // There is no file behind a clipboard image, so its content has to be stored in the document.
    EXPECT_TRUE(content->IsEmbedded());
    // The bytes are kept just as they came, without being encoded anew.
    EXPECT_EQ(content->GetEmbeddedBytes(), tiff);
    EXPECT_EQ(content->GetPlacement().kind, IPlacedContent::kTIFFFile);
    // One unit for each pixel, as with a placed file: 30 x 20 pixels give bounds of 30 x 20.
    EXPECT_EQ(At<IGeometry>(pasted)->GetSpreadBounds().Width(), 30);
    EXPECT_EQ(At<IGeometry>(pasted)->GetSpreadBounds().Height(), 20);
    // The image has no file name of its own, so the description shows the one it was given by the
    // host.
    const std::string described = host::DescribePlacedContent(fDataBase, pasted);
    EXPECT_NE(described.find("placed tiff \"Pasted Image.tif\" link embedded"), std::string::npos)
        << described;
    // The document with its pasted image saves and opens again.
    ExpectUndoRedoAndReopen(&fDocument, {DumpWithoutRoot(fDocument)}, fInstall.Path() + "/pasted.dtpdoc");
}
