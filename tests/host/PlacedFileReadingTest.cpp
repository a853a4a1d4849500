// Placed files as the image and PDF libraries read them: resolution, alpha, the PDF boxes the crop
// setting picks, the page placed when the file has fewer, and one decode per file until it changes.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "IClipSettings.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IPDFPlacePrefs.h"
#include "IPlacedContent.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
// A PDF written by hand: each page's boxes and, when given, a painted rectangle (x, y, w, h).
struct HandPage {
    std::string boxes; // e.g. "/MediaBox [0 0 600 800] /CropBox [...]"
    std::string paint; // content stream, may be empty
};
std::string HandPDF(const std::vector<HandPage>& pages, const std::string& trailerExtra = "",
                    const std::string& encrypt = "") {
    std::vector<std::string> objects;
    std::string kids;
    const size_t first = 3;
    for (size_t i = 0; i < pages.size(); ++i)
        kids += std::to_string(first + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R " + pages[i].boxes + " /Contents " +
                          std::to_string(first + 2 * i + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(pages[i].paint.size()) + " >>\nstream\n" +
                          pages[i].paint + "\nendstream");
    }
    if (!encrypt.empty())
        objects.push_back(encrypt);
    return host::AssemblePdf(objects, trailerExtra);
}

class PlacedFileReading : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Reading", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fFrame = host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)), kSplineItemBoss,
                                   {10, 10, 110, 110});
    }
    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The placed item's size and the placement, or an invalid item with the problem.
    IPlacedContent::Placement Place(const std::string& name, int32 page, PMRect* bounds,
                                    std::string* problem = nullptr) {
        UID placed;
        std::string why;
        if (host::PlaceFileInFrame(UIDRef(fDataBase, fFrame), IDFile(File(name)), page, &placed, &why) !=
            kSuccess) {
            if (problem)
                *problem = why;
            return IPlacedContent::Placement();
        }
        InterfacePtr<IGeometry> geometry(fDataBase, placed, UseDefaultIID());
        *bounds = geometry->GetSpreadBounds();
        InterfacePtr<IPlacedContent> content(fDataBase, placed, UseDefaultIID());
        return content->GetPlacement();
    }
    InterfacePtr<IPDFPlacePrefs> Prefs() const {
        InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
        return InterfacePtr<IPDFPlacePrefs>(workspace.get(), UseDefaultIID());
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UID fFrame;
};
} // namespace

TEST_F(PlacedFileReading, ImagesArePlacedAtTheirResolutionAnd72DpiWithoutOne) {
    const auto grey = [](int32, int32) { return 0x808080FFu; };
    struct Case {
        const char* name;
        host::ImageFileKind kind;
        double dpi;
        IPlacedContent::Kind placed;
        PMReal width, height;
    };
    const Case cases[] = {
        {"a.png", host::ImageFileKind::kPNG, 0, IPlacedContent::kPNGFile, 60, 30},
        {"b.png", host::ImageFileKind::kPNG, 144, IPlacedContent::kPNGFile, 30, 15},
        {"c.jpg", host::ImageFileKind::kJPEG, 0, IPlacedContent::kJPEGFile, 60, 30},
        {"d.jpg", host::ImageFileKind::kJPEG, 36, IPlacedContent::kJPEGFile, 120, 60},
        {"e.tif", host::ImageFileKind::kTIFF, 0, IPlacedContent::kTIFFFile, 60, 30},
        {"f.tif", host::ImageFileKind::kTIFF, 288, IPlacedContent::kTIFFFile, 15, 7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(host::WriteImageFile(File(c.name), c.kind, 60, 30, grey, c.dpi));
        PMRect bounds;
        const IPlacedContent::Placement placement = Place(c.name, 1, &bounds);
        EXPECT_EQ(placement.kind, c.placed);
        EXPECT_NEAR(bounds.Width(), c.width, 1e-6);
        EXPECT_NEAR(bounds.Height(), c.height, 1e-6);
    }
}

TEST_F(PlacedFileReading, EachPDFCropPicksItsBoxAndAPageBeyondTheFilePlacesPageOne) {
    const std::string boxes = "/MediaBox [0 0 600 800] /CropBox [10 10 590 790] /BleedBox [20 20 580 780] "
                              "/TrimBox [30 30 570 770] /ArtBox [40 40 560 760]";
    Write("three.pdf", HandPDF({{"/MediaBox [0 0 100 100]", ""},
                                {boxes, "0 0 1 rg 100 200 50 40 re f"},
                                {"/MediaBox [0 0 300 200] /Rotate 90", ""}}));
    struct Case {
        IPDFPlacePrefs::PDFCrop crop;
        PMReal width, height;
    };
    const Case cases[] = {
        {IPDFPlacePrefs::kCropToContent, 50, 40}, {IPDFPlacePrefs::kCropToContentAllLayers, 50, 40},
        {IPDFPlacePrefs::kCropToArt, 520, 720},   {IPDFPlacePrefs::kCropToCrop, 580, 780},
        {IPDFPlacePrefs::kCropToTrim, 540, 740},  {IPDFPlacePrefs::kCropToBleed, 560, 760},
        {IPDFPlacePrefs::kCropToMedia, 600, 800}, {IPDFPlacePrefs::kCropToPage, 580, 780},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crop);
        Prefs()->SetCrop(c.crop);
        PMRect bounds;
        const IPlacedContent::Placement placement = Place("three.pdf", 2, &bounds);
        EXPECT_EQ(placement.pdfPage, 2);
        EXPECT_NEAR(bounds.Width(), c.width, 1.0);
        EXPECT_NEAR(bounds.Height(), c.height, 1.0);
    }
    // A page that paints nothing shows its crop box; a rotated page turns its size.
    Prefs()->SetCrop(IPDFPlacePrefs::kCropToContent);
    PMRect bounds;
    EXPECT_EQ(Place("three.pdf", 1, &bounds).pdfPage, 1);
    EXPECT_EQ(bounds.Width(), 100);
    EXPECT_EQ(Place("three.pdf", 3, &bounds).pdfPage, 3);
    EXPECT_EQ(bounds.Width(), 200);
    EXPECT_EQ(bounds.Height(), 300);
    EXPECT_EQ(Place("three.pdf", 5, &bounds).pdfPage, 1);
    EXPECT_EQ(bounds.Width(), 100);
}

TEST_F(PlacedFileReading, AFileIsDecodedOnceUntilItChanges) {
    ASSERT_TRUE(host::WriteImageFile(File("once.png"), host::ImageFileKind::kPNG, 20, 20,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    host::ForgetPlacedFiles();
    const int32 before = host::CountPlacedFileDecodes();
    PMRect bounds;
    for (int i = 0; i < 3; ++i)
        Place("once.png", 1, &bounds);
    EXPECT_EQ(host::CountPlacedFileDecodes(), before + 1);
    ASSERT_TRUE(host::WriteImageFile(File("once.png"), host::ImageFileKind::kPNG, 40, 20,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    std::filesystem::last_write_time(File("once.png"), std::filesystem::last_write_time(File("once.png")) +
                                                           std::chrono::seconds(5));
    Place("once.png", 1, &bounds);
    EXPECT_EQ(host::CountPlacedFileDecodes(), before + 2);
    EXPECT_EQ(bounds.Width(), 40);
    // Names that differ only in case are two files.
    ASSERT_TRUE(host::WriteImageFile(File("ONCE.png"), host::ImageFileKind::kPNG, 10, 10,
                                     [](int32, int32) { return 0xFF0000FFu; }));
    Place("ONCE.png", 1, &bounds);
    EXPECT_EQ(bounds.Width(), 10);
}

TEST_F(PlacedFileReading, AnEncryptedOrDamagedPDFIsRefused) {
    const std::string encrypt = "<< /Filter /Standard /V 1 /R 2 /O <" + std::string(64, 'A') + "> /U <" +
                                std::string(64, 'B') + "> /P -4 >>";
    const std::string id = "/ID [<0123456789ABCDEF0123456789ABCDEF> <0123456789ABCDEF0123456789ABCDEF>]";
    Write("locked.pdf", HandPDF({{"/MediaBox [0 0 100 100]", ""}}, "/Encrypt 5 0 R " + id, encrypt));
    std::string pdf = HandPDF({{"/MediaBox [0 0 100 100]", "0 0 1 rg 0 0 10 10 re f"}});
    Write("cut.pdf", pdf.substr(0, 30));
    for (const char* name : {"locked.pdf", "cut.pdf"}) {
        SCOPED_TRACE(name);
        PMRect bounds;
        std::string problem;
        EXPECT_EQ(Place(name, 1, &bounds, &problem).kind, IPlacedContent::kNoFile);
        EXPECT_NE(problem.find("PDF file"), std::string::npos) << problem;
    }
}

TEST_F(PlacedFileReading, AnAlphaClipIsTheBoxOfThePixelsPassingTheThreshold) {
    // Opaque on the left 20 columns, half transparent on the next 20 (rows 2 to 7 only), clear beyond.
    const auto pixel = [](int32 x, int32 y) -> uint32_t {
        if (x < 20)
            return 0xFF0000FFu;
        return x < 40 && y >= 2 && y < 8 ? 0x00FF0064u : 0x00000000u;
    };
    struct Case {
        const char* name;
        host::ImageFileKind kind;
        double threshold;
        int32 type;
        const char* path;
    };
    const Case cases[] = {
        {"alpha.png", host::ImageFileKind::kPNG, 50, IClipSettings::kClipAlpha, "clip 2 path 0 0 40 10"},
        {"alpha.png", host::ImageFileKind::kPNG, 150, IClipSettings::kClipAlpha, "clip 2 path 0 0 20 10"},
        {"alpha.tif", host::ImageFileKind::kTIFF, 50, IClipSettings::kClipAlpha, "clip 2 path 0 0 40 10"},
        {"alpha.tif", host::ImageFileKind::kTIFF, 0, IClipSettings::kClipAlpha, "clip 2 path 0 0 40 10"},
        {"alpha.png", host::ImageFileKind::kPNG, 50, IClipSettings::kClipFrame, "clip 4 path 0 0 60 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.threshold));
        ASSERT_TRUE(host::WriteImageFile(File(c.name), c.kind, 60, 10, pixel, 0, true));
        UID placed;
        ASSERT_EQ(host::PlaceFileInFrame(UIDRef(fDataBase, fFrame), IDFile(File(c.name)), 1, &placed),
                  kSuccess);
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClippingPathCmdBoss));
        InterfacePtr<IClipSettings> data(command.get(), UseDefaultIID());
        IClipSettings::Settings settings;
        settings.type = c.type;
        settings.threshold = c.threshold;
        settings.alphaIndex = c.type == IClipSettings::kClipAlpha ? 0 : -1;
        ASSERT_TRUE(data->SetSettings(settings));
        command->SetItemList(UIDList(UIDRef(fDataBase, placed)));
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        const std::string described = host::DescribePlacedContent(fDataBase, placed);
        EXPECT_NE(described.find(c.path), std::string::npos) << described;
    }
}
