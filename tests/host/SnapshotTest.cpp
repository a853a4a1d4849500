// Snapshots of part of a spread: the fill and the composed text of a frame in pixels, exported as a
// TIFF into a growable stream, and taken back from the clipboard as an image of the same size.
#include "HostFixture.h"

#include "CmdUtils.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IApplyAttributesCmdData.h"
#include "IClipboardController.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IGraphicAttributeUtils.h"
#include "IPageItemScrapData.h"
#include "IScrapData.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "SnapshotUtils.h"
#include "UtilsBoss.h"
#include "WideString.h"

#include <cstring>

namespace {
// Each test starts with a new document, and fSpread names its first spread. A test puts filled
// text frames on it with TextFrame, takes a SnapshotUtils of a rectangle in the spread's
// coordinates, and then reads pixels or exports the picture.
class Snapshot : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(TestModulePath("TestDocuments"));
        StartHost();
        host::NewDocumentSettings settings;
        settings.name = PMString("Snapshot", PMString::kNoTranslate);
        fDocument = host::NewDocument(settings);
        ASSERT_TRUE(fDocument);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fSpread = UIDRef(fDataBase, spreads->GetNthSpreadUID(0));
    }
    // The clipboard is reached through a static call and not through the fixture's document, so a
    // picture left there could be met by a later test. It is emptied while the host is still up,
    // before the base class tears down.
    void TearDown() override {
        host::Clipboard::Clear();
        HostFixture::TearDown();
    }
    // A text frame showing `text` at the frame's default size, filled with the swatch at the tint.
    UID TextFrame(const PMRect& bounds, const std::u16string& text, const char* swatch, PMReal tint) {
        const UID frame =
            host::AddTextFrame(fSpread, bounds, kInvalidUID, host::NewStory(fDocument, WideString(text)));
        InterfacePtr<ISwatchUtils> swatches(UtilsBoss::QueryUtils<ISwatchUtils>());
        InterfacePtr<IGraphicAttributeUtils> utils(UtilsBoss::QueryUtils<IGraphicAttributeUtils>());
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        InterfacePtr<IApplyAttributesCmdData> data(command.get(), UseDefaultIID());
        // Colour and tint travel as two attributes of one command, so the frame gets both in one
        // step.
        IPMUnknown* color = utils->CreateFillColorAttribute(
            swatches->GetSwatchUID(fDataBase, PMString(swatch, PMString::kNoTranslate)));
        IPMUnknown* share = utils->CreateFillTintAttribute(tint);
        // The create calls hand over a reference, which is given back once the command data has
        // been handed the attribute. Nothing here may use the two pointers after the loop.
        for (IPMUnknown* attribute : {color, share}) {
            data->AddAttribute(attribute);
            attribute->Release();
        }
        command->SetItemList(UIDList(UIDRef(fDataBase, frame)));
        // ASSERT_EQ can't stand here, as it returns without a value and this method returns a UID.
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return frame;
    }
    // A pixel reads as red, green, blue, alpha from the top byte down, so the shift leaves red.
    // Black text has a red near 0 and counts as dark below 96. The fills do not: magenta at 20 per
    // cent keeps red at 255, and black at 20 per cent has 204.
    static int32 CountDark(const SnapshotUtils& snapshot) {
        int32 dark = 0;
        for (int32 y = 0; y < snapshot.Height(); ++y)
            for (int32 x = 0; x < snapshot.Width(); ++x)
                dark += (snapshot.GetPixel(x, y) >> 24) < 96 ? 1 : 0;
        return dark;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fSpread;
};
} // namespace

TEST_F(Snapshot, AFramesFillAndTextArePaintedAtItsSize) {
    TextFrame({100, 100, 300, 160}, u"MISSING", "Magenta", 20);
    // The rectangle is left, top, right, bottom: 300 - 100 gives 200 pixels across and 160 - 100
    // gives 60 down, one pixel per point at the default resolution.
    const SnapshotUtils snapshot(fSpread, {100, 100, 300, 160});
    ASSERT_EQ(snapshot.GetStatus(), kSuccess);
    EXPECT_EQ(snapshot.Width(), 200);
    EXPECT_EQ(snapshot.Height(), 60);
    // Magenta at 20 per cent over paper.
    EXPECT_EQ(snapshot.GetPixel(199, 59), 0xFFCCFFFFu);
    EXPECT_GT(CountDark(snapshot), 40) << "the text is drawn";
    // Twice the resolution, twice the pixels each way.
    const SnapshotUtils fine(fSpread, {100, 100, 300, 160}, 144);
    EXPECT_EQ(fine.Width(), 400);
    EXPECT_EQ(fine.Height(), 120);
    // An empty text draws no glyph; outside every item lies paper.
    TextFrame({400, 100, 500, 160}, u"", "Black", 20);
    const SnapshotUtils empty(fSpread, {400, 100, 500, 160});
    EXPECT_EQ(CountDark(empty), 0);
    // A fifth of black leaves four fifths of the light: 255 * 0.8 = 204, or 0xCC, in red, green
    // and blue, with full alpha.
    EXPECT_EQ(empty.GetPixel(0, 0), 0xCCCCCCFFu);
    EXPECT_EQ(SnapshotUtils(fSpread, {0, 0, 10, 10}).GetPixel(5, 5), 0xFFFFFFFFu);
}

TEST_F(Snapshot, AnImpossibleSnapshotFailsAndExportsNothing) {
    // No width, 10,000,000,000 pixels at one per point, and an edge that is not a number.
    // Comparisons with NAN are false, so a plain test for right <= left would not catch the last.
    const PMRect cases[] = {{0, 0, 0, 10}, {0, 0, 100000, 100000}, {0, 0, NAN, 10}};
    for (const PMRect& bounds : cases) {
        const SnapshotUtils snapshot(fSpread, bounds);
        EXPECT_EQ(snapshot.GetStatus(), kFailure);
        std::vector<uint8> stream;
        // A failed snapshot can still be asked to export. It has to answer with a failure and
        // leave the stream untouched.
        EXPECT_EQ(snapshot.ExportImageToStream(&stream, kTIFFFilterBoss), kFailure);
        EXPECT_TRUE(stream.empty());
    }
    EXPECT_EQ(SnapshotUtils(UIDRef(), {0, 0, 10, 10}).GetStatus(), kFailure);
    std::vector<uint8> stream;
    // Spread and rectangle are good here, so the failure comes from the class named as filter,
    // which is a page item and no image filter.
    EXPECT_EQ(SnapshotUtils(fSpread, {0, 0, 10, 10}).ExportImageToStream(&stream, kSplineItemBoss), kFailure);
}

TEST_F(Snapshot, TheExportedTIFFGrowsItsStreamAndComesBackFromTheClipboardAtItsSize) {
    TextFrame({0, 0, 600, 500}, u"A larger picture than a small buffer would hold", "Magenta", 20);
    const SnapshotUtils snapshot(fSpread, {0, 0, 600, 500});
    std::vector<uint8> stream{'x'};
    ASSERT_EQ(snapshot.ExportImageToStream(&stream, kTIFFFilterBoss), kSuccess);
    // A TIFF header takes 8 bytes. The check stops the test before the lines below index the
    // stream and read four bytes of the picture.
    ASSERT_GT(stream.size(), 8u);
    EXPECT_EQ(stream[0], 'x') << "appended to what the stream held";
    const std::vector<uint8> tiff(stream.begin() + 1, stream.end());
    // The little-endian mark: "II", then 42 in two bytes, low byte first. The length is given
    // because the last byte is zero and would end a string comparison.
    EXPECT_EQ(std::memcmp(tiff.data(), "II*\0", 4), 0);
    host::Clipboard::SetTIFFImage(tiff);
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    // Brings the picture set above into the session's scrap, where the next lines look for it as a
    // page item.
    ASSERT_EQ(clipboard->TakeExternalClipboard(1), kSuccess);
    InterfacePtr<IScrapData> scrap(clipboard->QueryScrapData());
    InterfacePtr<IPageItemScrapData> items(scrap.get(), UseDefaultIID());
    ASSERT_EQ(items->GetPageItems().Length(), 1);
    InterfacePtr<IGeometry> geometry(items->GetPageItems().GetRef(0), UseDefaultIID());
    ASSERT_TRUE(geometry);
    // 600 by 500 pixels at 72 to the inch make 600 by 500 points, so the item has the size of the
    // rectangle that was painted.
    EXPECT_EQ(geometry->GetSpreadBounds().Width(), 600);
    EXPECT_EQ(geometry->GetSpreadBounds().Height(), 500);
}
