// The clipping of a frame's image, read and set through the host's clip settings and its undoable
// clipping-path command, and the frame's picture cache record ('zidI') with its binding bytes.
#include "InProgramLumivare.h"

#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostPlacedContent.h"
#include "ICommandProcessor.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "foundation/commands/LVTRImageClipping.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Builds a document with one 100 by 100 spline frame and checks two things kept with that frame:
// the clipping of the image placed in it, and a six-byte record. SetUp leaves the frame empty, so
// a test that needs an image calls PlaceImage itself, after its checks on the empty frame.
// StoredBytes and Store bypass the record functions and go to the slug store, so a test can
// compare raw bytes and plant malformed ones. The helpers depend on fFrame, which SetUp has to
// fill first.
class ImageClipping : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        fDocument = host::DocumentFile::New(host::NewDocumentSettings());
        ASSERT_NE(fDocument, nullptr);
        fDataBase = GetDataBase(fDocument);
        InterfacePtr<ISpreadList> spreads(fDocument, UseDefaultIID());
        fFrame = UIDRef(fDataBase, host::AddPageItem(UIDRef(fDataBase, spreads->GetNthSpreadUID(0)),
                                                     kSplineItemBoss, {0, 0, 100, 100}));
    }
    // The fixture is copied into the test's roaming folder and the copy is placed, so the shared
    // fixture stays out of the document. copy_file throws when the target exists, so one test can
    // call this only once.
    void PlaceImage() {
        const std::string file = fRoaming.Path() + "/red-40x30.png";
        std::filesystem::copy_file(FixturePath("host/placed/red-40x30.png"), file);
        ASSERT_EQ(host::PlaceFileInFrame(fFrame, IDFile(file), 1, nullptr), kSuccess);
    }
    // The record's bytes as stored, or empty.
    std::vector<uint8> StoredBytes() const {
        Ptr data = nullptr;
        uint32 size = 0;
        // A failed read returns an empty vector without disposing of anything; a successful one
        // hands over a block that is freed here once its bytes are copied.
        if (!ReadSlugRecord(fFrame, kSlugOnPageItem, kSlugPictureCache, &data, &size, 0))
            return {};
        std::vector<uint8> bytes(data, data + size);
        TLWDisposePtr(data);
        return bytes;
    }
    // The mode is passed on unchanged, so a test can put a record into another storage. A failed
    // assertion only leaves this helper: the failure is recorded, but the calling test goes on.
    void Store(const std::vector<uint8>& bytes, int16 mode) const {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(WriteSlugRecord(fFrame, kSlugOnPageItem, kSlugPictureCache, data,
                                  static_cast<uint32>(bytes.size()), mode),
                  1);
    }

    IDocument* fDocument = nullptr;
    IDataBase* fDataBase = nullptr;
    UIDRef fFrame;
};
} // namespace

TEST_F(ImageClipping, SettingsRoundTripAndTheIndexGoesOnlyWithItsType) {
    EXPECT_EQ(GetImageClipType(fFrame, nullptr), kImageClipNone) << "no image";
    // Without an image even a request for no clipping answers 1; with one, success is 0.
    EXPECT_EQ(SetImageClipSettings(fFrame, ImageClipSettings()), 1);
    PlaceImage();
    struct Case {
        int32 type;
        int16 expectedAlpha;
        int16 expectedPath;
    };
    // Each case asks for alpha index 2 and path index 4, and the index that does not belong to the
    // type comes back as -1. Type 1 keeps neither. The last case leaves type 1 in place, which the
    // checks after the loop rely on.
    for (const Case& c :
         {Case{kImageClipPath, -1, 4}, Case{kImageClipAlphaChannel, 2, -1}, Case{1, -1, -1}}) {
        SCOPED_TRACE(c.type);
        ImageClipSettings settings;
        settings.type = c.type;
        settings.threshold = 40;
        settings.tolerance = 1.5;
        settings.flags[1] = 1;
        settings.flags[3] = 1;
        settings.flags[4] = 1;
        settings.alphaIndex = 2;
        settings.pathIndex = 4;
        ASSERT_EQ(SetImageClipSettings(fFrame, settings), 0);
        PMReal threshold = 0;
        PMReal tolerance = 0;
        int16 flags[kImageClipFlagCount] = {};
        // No case expects an index of 0, so an output the call left alone would be noticed.
        int16 alpha = 0;
        int16 path = 0;
        EXPECT_EQ(GetImageClipSettings(fFrame, &threshold, &tolerance, flags, &alpha, &path), c.type);
        EXPECT_EQ(threshold, 40);
        EXPECT_EQ(tolerance, 1.5);
        EXPECT_EQ(std::vector<int16>(flags, flags + kImageClipFlagCount),
                  (std::vector<int16>{0, 1, 0, 1, 1}));
        EXPECT_EQ(alpha, c.expectedAlpha);
        EXPECT_EQ(path, c.expectedPath);
        int16 flag = 0;
        EXPECT_EQ(GetImageClipType(fFrame, &flag), c.type);
        EXPECT_EQ(flag, 1);
        // The outputs are optional: with all five null the type still comes back.
        EXPECT_EQ(GetImageClipSettings(fFrame, nullptr, nullptr, nullptr, nullptr, nullptr), c.type);
    }
    // A request no image can take is refused and the clipping stays.
    ImageClipSettings bad;
    bad.type = 12;
    EXPECT_NE(SetImageClipSettings(fFrame, bad), 0);
    EXPECT_EQ(GetImageClipType(fFrame, nullptr), 1);
    // Clearing is undone like any change.
    ASSERT_EQ(SetImageClipSettings(fFrame, ImageClipSettings()), 0);
    EXPECT_EQ(GetImageClipType(fFrame, nullptr), kImageClipNone);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), UseDefaultIID());
    // A single Undo has to restore type 1, so the clearing must be one step of this database.
    ASSERT_EQ(processor->Undo(fDataBase), kSuccess);
    EXPECT_EQ(GetImageClipType(fFrame, nullptr), 1);
}

TEST_F(ImageClipping, PictureCacheRecordIsSixLittleEndianBytesInTheVDPStorage) {
    int32 entry = -5;
    int16 placedNow = -5;
    // The -5 in both variables is a marker: a read that finds no record answers 0 and must not
    // write its outputs.
    EXPECT_EQ(ReadPictureCacheRecord(fFrame, &entry, &placedNow), 0);
    EXPECT_EQ(entry, -5);
    ASSERT_EQ(WritePictureCacheRecord(fFrame, 0x01020304, 1), 1);
    // The entry takes four bytes, low byte first, and the second value two: 0x01020304 and 1 give
    // 04 03 02 01, then 01 00.
    EXPECT_EQ(StoredBytes(), (std::vector<uint8>{0x04, 0x03, 0x02, 0x01, 0x01, 0x00}));
    ASSERT_EQ(ReadPictureCacheRecord(fFrame, &entry, &placedNow), 1);
    EXPECT_EQ(entry, 0x01020304);
    EXPECT_EQ(placedNow, 1);
    ASSERT_EQ(WritePictureCacheRecord(fFrame, -2, 0), 1);
    EXPECT_EQ(StoredBytes(), (std::vector<uint8>{0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));

    // Another size is no record.
    for (const std::vector<uint8>& bytes : {std::vector<uint8>{1, 0, 0, 0, 1}, std::vector<uint8>(8, 1)}) {
        Store(bytes, 0);
        // Five and eight bytes lie on either side of the valid six; the 77 has to survive both
        // refused reads.
        entry = 77;
        EXPECT_EQ(ReadPictureCacheRecord(fFrame, &entry, nullptr), 0);
        EXPECT_EQ(entry, 77);
    }
    // Only the VDP storage counts, whatever the mode the record was written in elsewhere.
    ASSERT_EQ(WriteSlugRecord(fFrame, kSlugOnPageItem, kSlugPictureCache, nullptr, 0, 0), 1);
    // The empty write above replaces the eight bytes the loop left in mode 0. These six bytes have
    // the right size, so only their mode can make the read answer 0.
    Store({9, 0, 0, 0, 1, 0}, 1);
    EXPECT_EQ(ReadPictureCacheRecord(fFrame, &entry, nullptr), 0);
}
