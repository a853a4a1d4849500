// The picture placement cache: what an entry records of a frame and its graphic, matching by position
// and by geometry, and a cache that cannot grow.
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ISpreadList.h"
#include "ITransform.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "merge/pages/MergeTables.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"

#include <string>

namespace {
class PictureCache : public InProgramLumivare {
protected:
    // The cache, its settings and the merge tables are global, so each test starts from default
    // settings and two template pages per slot. Four pages, one to a spread, give Filled the page
    // indexes 0 to 3.
    void SetUp() override {
        StartWithLumivare();
        host::NewDocumentSettings settings;
        settings.pages = 4;
        fDocument = host::NewDocument(settings);
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        ASSERT_TRUE(host::WriteImageFile(File("a.png"), host::ImageFileKind::kPNG, 40, 30,
                                         [](int32, int32) { return 0xFF0000FFu; }));
        pictureCacheSettings = PictureCacheSettings();
        gMergeTables.pagesPerSlot = 2;
    }
    // Allocation is switched back on first, so the rest of the teardown can use memory even if a
    // test left it failing. The global state is then reset so no entry or setting reaches the next
    // test.
    void TearDown() override {
        host::MemoryServiceControl::FailAllAllocations(false);
        ClearPictureCache();
        pictureCacheSettings = PictureCacheSettings();
        gMergeTables.pagesPerSlot = 0;
        InProgramLumivare::TearDown();
    }
    std::string File(const std::string& name) const { return fRoaming.Path() + "/" + name; }
    PMString Path(const std::string& name) const {
        return PMString::FromUTF8(File(name), PMString::kNoTranslate);
    }
    // A frame on the page (one page a spread) with the image placed in it, moved by `offset` in the frame.
    UIDRef Filled(int32 page, const PMRect& bounds, PMPoint offset = {0, 0}) {
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        // With one page to a spread, the page index also serves as the spread index, and bounds
        // are given in that spread's coordinates.
        const UIDRef frame(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(page)),
                                                        kSplineItemBoss, bounds));
        UID placed;
        EXPECT_EQ(host::PlaceFileInFrame(frame, IDFile(File("a.png")), 1, &placed), kSuccess);
        // The target is the frame's corner plus the offset: a frame at (500, 700) with offset (5,
        // 7) puts the graphic at (505, 707). With the default offset the two corners coincide.
        InterfacePtr<ITransform> transform(fDataBase, placed, UseDefaultIID());
        transform->MoveContentTo({bounds.left + offset.x, bounds.top + offset.y});
        return frame;
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
};
} // namespace

TEST_F(PictureCache, AnEntryRecordsTheFrameItsPageAndItsGraphic) {
    // The settings are fixed-point numbers with 16 fraction bits, so 9 << 16 stands for 9 points
    // and 600 << 16 for 600.
    pictureCacheSettings.bleedOverhangValues[0] = 9 << 16;
    pictureCacheSettings.bleedOverhangValues[1] = 1 << 16;
    pictureCacheSettings.sheetWidth = 600 << 16;
    pictureCacheSettings.sheetHeight = 700 << 16;
    // Past the page's right edge by 20 and its bottom by 8; the bleed widens the page by 10.
    const UIDRef frame = Filled(1, {500, 700, 632, 800}, {5, 7});
    // The answer is the index of the new entry, 0 for the first one, and that index is what
    // GetPictureCacheEntry takes.
    ASSERT_EQ(AddPictureCacheEntry(frame, Path("a.png"), 3, -1), 0);
    const PictureCacheEntry* entry = GetPictureCacheEntry(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->picturePosition, 3);
    EXPECT_EQ(entry->pdfPage, -1);
    EXPECT_EQ(entry->path, Path("a.png"));
    EXPECT_EQ(entry->pageIndex, 1);
    EXPECT_EQ(entry->frameClass, static_cast<int32>(kSplineItemBoss.Get()));
    EXPECT_EQ(entry->graphicClass, static_cast<int32>(kImageItemBoss.Get()));
    EXPECT_EQ(entry->frameBounds, (PMRect{500, 700, 632, 800}));
    EXPECT_EQ(entry->frameSpreadBounds, (PMRect{500, 700, 632, 800}));
    EXPECT_EQ(entry->pageBounds, (PMRect{500, 700, 632, 800}));
    // On the right, 632 lies 10 beyond 612 + 10. At the bottom the full 800 - 792 = 8 remains. The
    // left and top sides do not stick out and are recorded as 0, not as negative distances.
    EXPECT_EQ(entry->bleedOverhang, (PMRect{0, 0, 10, 8}));
    // The sheet (600 x 700) is centred on the 612 x 792 page: 6 in from each side, 46 from top and bottom.
    EXPECT_EQ(entry->sheetOverhang, (PMRect{0, 0, 26, 54}));
    // Left and top are distances from the frame's corner, 505 - 500 and 707 - 700. Right and
    // bottom are the edges on the spread: 505 + 40 = 545 and 707 + 30 = 737 for the 40 x 30 image.
    EXPECT_EQ(entry->graphicBounds.left, 5);
    EXPECT_EQ(entry->graphicBounds.top, 7);
    EXPECT_EQ(entry->graphicBounds.right, 545);
    EXPECT_EQ(entry->graphicBounds.bottom, 737);
    EXPECT_EQ(entry->frameTransform[0], 1);
    EXPECT_EQ(entry->frameTransform[1], 1);
    EXPECT_EQ(entry->graphicTransform[2], 0);
    // Nothing is cached of a frame without content.
    InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
    const UIDRef empty(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                    kSplineItemBoss, {0, 0, 10, 10}));
    // A refused frame gives -1 and adds nothing, so the count below is still 1.
    EXPECT_EQ(AddPictureCacheEntry(empty, Path("a.png"), 3, -1), -1);
    EXPECT_EQ(CountPictureCacheEntries(), 1);
}

TEST_F(PictureCache, EntriesMatchByPositionOnTheTemplatePageOrByGeometry) {
    // The sheet is the page.
    pictureCacheSettings.sheetWidth = 612 << 16;
    pictureCacheSettings.sheetHeight = 792 << 16;
    const UIDRef cached = Filled(0, {100, 100, 200, 180}, {2, 3});
    ASSERT_EQ(AddPictureCacheEntry(cached, Path("a.png"), 4, 2), 0);
    // This frame sticks out of the 612-point page by 660 - 612 = 48. The entry carries the path it
    // is given, "b.png", although the frame holds a.png and no such file is written.
    const UIDRef overhanging = Filled(0, {560, 100, 660, 180});
    ASSERT_EQ(AddPictureCacheEntry(overhanging, Path("b.png"), 1, -1), 1);
    // A found value of -1 means no match; otherwise it is the index of the expected entry. With
    // geometry 0 the page counts modulo the template pages: page 2 of 2 template pages falls on
    // page 0 and matches, page 1 does not. With geometry 1 the page is ignored, and size, graphic
    // offset and cut decide. The frame at 580 is cut by 68, at least the cached 48, and matches;
    // the one at 300 is not cut and does not.
    struct Case {
        const char* what;
        uint8 geometry;
        int32 templatePages;
        UIDRef frame;
        const char* file;
        int32 position;
        int32 pdfPage;
        int32 found;
    };
    const Case cases[] = {
        {"the same place two template pages on", 0, 2, Filled(2, {100, 100, 200, 180}), "a.png", 4, 2, 0},
        {"the same place on another template page", 0, 2, Filled(1, {100, 100, 200, 180}), "a.png", 4, 2, -1},
        {"a template of no pages", 0, 0, cached, "a.png", 4, 2, -1},
        {"another PDF page", 0, 2, cached, "a.png", 4, 3, -1},
        {"a name differing in case", 0, 2, cached, "A.png", 4, 2, -1},
        {"another place, by position", 0, 2, Filled(2, {110, 100, 210, 180}), "a.png", 4, 2, -1},
        {"the same size elsewhere, the graphic at its offset", 1, 0, Filled(3, {300, 50, 400, 130}, {2, 3}),
         "a.png", 4, 2, 0},
        {"the same size elsewhere, the graphic elsewhere in it", 1, 0, Filled(3, {300, 50, 400, 130}),
         "a.png", 4, 2, -1},
        {"another size", 1, 0, Filled(3, {300, 50, 401, 130}, {2, 3}), "a.png", 4, 2, -1},
        {"another position code", 1, 0, Filled(3, {300, 50, 400, 130}), "a.png", 3, 2, -1},
        {"a frame cut at the page at least as much", 1, 0, Filled(1, {580, 300, 680, 380}), "b.png", 1, -1,
         1},
        {"a frame cut at the page less", 1, 0, Filled(1, {300, 300, 400, 380}), "b.png", 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both settings are global and read at lookup time, so they are set for each case just
        // before the call. The frames themselves were all made while the table was built.
        pictureCacheSettings.matchPictureGeometry = c.geometry;
        gMergeTables.pagesPerSlot = c.templatePages;
        // The start value 99 shows that the index is written on a miss too: it must come back as
        // -1, not untouched.
        int32 index = 99;
        EXPECT_EQ(FindPictureCacheEntry(c.frame, Path(c.file), c.position, &index, c.pdfPage), c.found >= 0);
        EXPECT_EQ(index, c.found);
    }
    int32 index = 99;
    // The last case left geometry matching on and the template pages at 0, so this lookup by file
    // matches by geometry.
    EXPECT_EQ(FindPictureCacheEntryForFile(cached, IDFile(File("a.png")), 4, &index, 2), 1);
    EXPECT_EQ(index, 0);
    ClearPictureCache();
    EXPECT_EQ(CountPictureCacheEntries(), 0);
    EXPECT_EQ(FindPictureCacheEntry(cached, Path("a.png"), 4, &index, 2), 0);
}

TEST_F(PictureCache, TheCacheGrowsKeepingItsEntriesAndKeepsThemWhenItCannotGrow) {
    // The same frame is entered again and again. Entries are not merged: each add gives the next
    // index, and only the path and the PDF page tell them apart.
    const UIDRef frame = Filled(0, {100, 100, 200, 180});
    for (int32 i = 0; i < 20; ++i)
        ASSERT_EQ(AddPictureCacheEntry(frame, Path("f" + std::to_string(i)), 1, i), i);
    // By now the storage has grown past 8, 12 and 18, so a path lost or mixed up while entries
    // were moved would show here.
    for (int32 i = 0; i < 20; ++i)
        EXPECT_EQ(GetPictureCacheEntry(i)->path, Path("f" + std::to_string(i)));
    // 8, 12, 18, 27: the 28th entry needs new storage.
    for (int32 i = 20; i < 27; ++i)
        ASSERT_EQ(AddPictureCacheEntry(frame, Path("f" + std::to_string(i)), 1, i), i);
    // The 27 entries fill the storage exactly, so the next add has to allocate and fails. The
    // failure must come before anything is given up, since the old entries are checked afterwards.
    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(AddPictureCacheEntry(frame, Path("too many"), 1, 0), -1);
    host::MemoryServiceControl::FailAllAllocations(false);
    ASSERT_EQ(CountPictureCacheEntries(), 27);
    for (int32 i = 0; i < 27; ++i)
        EXPECT_EQ(GetPictureCacheEntry(i)->pdfPage, i);
    // The failed add left no trace: with memory available again, the next entry takes index 27,
    // the place the refused one would have had.
    EXPECT_EQ(AddPictureCacheEntry(frame, Path("f27"), 1, 27), 27);
}
