// Placed images and PDF pages: what their files are, the content item a frame holds for one, its clip
// settings, and the commands that place a file and set the clipping.
#include "PlacedContent.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ErrorUtils.h"
#include "HostPlacedContent.h"
#include "HostRegistration.h"
#include "IClipSettings.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPMStream.h"
#include "IPlaceFileCmdData.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "QuotedText.h"
#include "StoredBlob.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace host {
namespace {
// A file larger than this is not read to find its size.
constexpr std::streamoff kMostProbedBytes = 256 * 1024 * 1024;
// Larger than any page a PDF can describe (200 inches), or any image the host shows at 72 dpi.
constexpr double kMostPlacedSize = 1e6;

// Gives a null pointer for a null database or an invalid UID, so callers can pass either and test
// just the result.
template <class T> InterfacePtr<T> Instantiate(IDataBase* database, UID uid) {
    return InterfacePtr<T>(
        database && uid.IsValid() ? static_cast<T*>(database->Instantiate(uid, T::kDefaultIID)) : nullptr);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8>* bytes, std::string* problem) {
    // Opening at the end lets tellg give the size before any memory is taken; the read then has to
    // seek back to the start.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *problem = "the file \"" + path + "\" cannot be read";
        return false;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMostProbedBytes) {
        *problem = "the file \"" + path + "\" is too large to place";
        return false;
    }
    bytes->resize(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read and succeeds with no bytes; ReadPlacedFile then refuses it
    // because it matches no known file type.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) {
        *problem = "the file \"" + path + "\" cannot be read";
        return false;
    }
    return true;
}

// The caller must make sure that `at + 1` lies inside the bytes. The bytes 0x01 0x2C give 256 + 44
// = 300.
uint32 BigEndian16(const std::vector<uint8>& bytes, size_t at) {
    return (uint32(bytes[at]) << 8) | bytes[at + 1];
}
uint32 BigEndian32(const std::vector<uint8>& bytes, size_t at) {
    // The first pair forms the upper half: 00 01 00 02 gives 1 * 65536 + 2 = 65538. Four bytes
    // must be present from `at`.
    return (BigEndian16(bytes, at) << 16) | BigEndian16(bytes, at + 2);
}

// Used both for sizes just read from a file and for sizes loaded from a saved document. The
// isfinite tests refuse infinities and NaN, and zero is refused as well as negative values.
bool SizeFits(double width, double height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 &&
           width <= kMostPlacedSize && height <= kMostPlacedSize;
}

// PNG: the signature, then the IHDR chunk, whose data starts with the width and height.
bool PNGSize(const std::vector<uint8>& bytes, double* width, double* height) {
    static const uint8 signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 24 bytes are the 8 of the signature, 4 of chunk length, 4 of chunk type, and 4 each for
    // width and height, which is why the reads below start at 16 and 20.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
        return false;
    *width = BigEndian32(bytes, 16);
    *height = BigEndian32(bytes, 20);
    // Zero dimensions still count as read here; ReadPlacedFile refuses them afterwards through
    // SizeFits.
    return true;
}

// JPEG: markers from the start of image on, each but the stand-alone ones with a length, up to the
// first start-of-frame, which holds the height and width.
bool JPEGSize(const std::vector<uint8>& bytes, double* width, double* height) {
    // Skips the two bytes of the start-of-image marker, which the caller has already matched.
    size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF)
            return false;
        const uint8 marker = bytes[at + 1];
        // A marker may be preceded by extra 0xFF fill bytes, so step one byte and look again.
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        // These markers (TEM, the restart markers and start of image) carry no length, so reading
        // one would take the next marker's bytes for it.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            at += 2;
            continue;
        }
        // At the end of the image or the start of its scan data, no frame header has turned up,
        // and what follows a scan header is no longer a plain chain of segments.
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        const uint32 length = BigEndian16(bytes, at + 2);
        // The length counts its own two bytes, so a smaller value is malformed.
        if (length < 2)
            return false;
        // The range C0 to CF holds the start-of-frame markers except for C4 (Huffman tables), C8
        // (reserved) and CC (arithmetic coding conditions).
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            // Seven bytes cover the length, one byte of sample precision, the height and the
            // width. Counted from the marker, the height is at offset 5 and the width at 7, so the
            // data must reach offset 9.
            if (length < 7 || at + 9 > bytes.size())
                return false;
            *height = BigEndian16(bytes, at + 5);
            *width = BigEndian16(bytes, at + 7);
            return true;
        }
        // The two marker bytes are not part of the length: a segment at 2 with length 16 puts the
        // next marker at 2 + 2 + 16 = 20.
        at += 2 + length;
    }
    return false;
}

bool IsPDFDelimiter(uint8 c) {
    return std::strchr(" \t\r\n\f/[]<>()%", c) != nullptr || c == 0;
}

// The four numbers of the `[a b c d]` after `at`; false for anything else.
bool ParseBox(const std::string& text, size_t at, double box[4]) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at >= text.size() || text[at] != '[')
        return false;
    const size_t close = text.find(']', at);
    // The limit keeps a stray bracket from pulling a long stretch of the file into the number
    // parser.
    if (close == std::string::npos || close - at > 200)
        return false;
    const std::string inside = text.substr(at + 1, close - at - 1);
    const char* cursor = inside.c_str();
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        // strtod skips leading white space and moves `end` past the number. If `end` stays at the
        // cursor there was no number, as when the box has fewer than four entries.
        box[i] = std::strtod(cursor, &end);
        if (end == cursor || !std::isfinite(box[i]))
            return false;
        cursor = end;
    }
    while (*cursor && std::isspace(static_cast<unsigned char>(*cursor)))
        ++cursor;
    // Anything but white space after the fourth number makes the box invalid, so `[0 0 612 792 5]`
    // is refused.
    return *cursor == 0;
}

// A PDF page's media box, by a scan of the file's text: the page objects (`/Type /Page`, not `/Pages`)
// in file order, the page's own /MediaBox or else the first one of the file (which the page tree
// passes on). Compressed object streams are not looked into.
bool PDFPageSize(const std::vector<uint8>& bytes, int32 page, double* width, double* height,
                 std::string* problem) {
    // The string is built from the byte range, so zero bytes in binary parts of the file do not
    // cut the search short.
    const std::string text(bytes.begin(), bytes.end());
    std::vector<size_t> pages;
    for (size_t at = text.find("/Type"); at != std::string::npos; at = text.find("/Type", at + 5)) {
        size_t value = at + 5;
        while (value < text.size() && std::isspace(static_cast<unsigned char>(text[value])))
            ++value;
        // The character after `/Page` has to end the name: in `/Type /Pages` it is an "s", so the
        // page tree's nodes are not counted.
        if (text.compare(value, 5, "/Page") == 0 &&
            (value + 5 >= text.size() || IsPDFDelimiter(text[value + 5])))
            pages.push_back(at);
    }
    // Pages count from 1. Testing for less than 1 first keeps a negative number from turning into
    // a huge one in the cast.
    if (page < 1 || static_cast<size_t>(page) > pages.size()) {
        *problem = "the PDF file has " + std::to_string(pages.size()) + " pages that can be read; page " +
                   std::to_string(page) + " is not one of them";
        return false;
    }
    const size_t at = pages[static_cast<size_t>(page) - 1];
    // The enclosing object is taken to run from the last " obj" before the type entry to the next
    // "endobj", because /MediaBox may stand on either side of /Type in the dictionary.
    const size_t objectStart = text.rfind(" obj", at);
    const size_t objectEnd = text.find("endobj", at);
    size_t box = text.find("/MediaBox", objectStart == std::string::npos ? 0 : objectStart);
    // A box found past the object's end belongs to some other object, so the search starts again
    // from the top of the file.
    if (box == std::string::npos || (objectEnd != std::string::npos && box > objectEnd))
        box = text.find("/MediaBox");
    double corners[4];
    // The 9 is the length of "/MediaBox". For `[0 0 612 792]` the size comes out as 612 by 792;
    // the absolute differences below allow the corners to be given in either order.
    if (box == std::string::npos || !ParseBox(text, box + 9, corners)) {
        *problem = "the media box of page " + std::to_string(page) + " of the PDF file cannot be read";
        return false;
    }
    *width = std::fabs(corners[2] - corners[0]);
    *height = std::fabs(corners[3] - corners[1]);
    return true;
}

// Keeps where a placed file lies, what it was like when it was placed, and optionally its bytes.
// fEmbedded is what goes through the stream and decides whether the item counts as embedded;
// fBytes holds the same bytes as a vector, so Embed and ReadWrite must update both together.
class PlacedContentImpl : public CPMUnknown<IPlacedContent> {
public:
    using CPMUnknown::CPMUnknown;

    const Placement& GetPlacement() const override { return fPlacement; }
    void SetPlacement(const Placement& placement) override {
        // PreDirty comes before the change, as it does in Embed and in
        // ClipSettingsImpl::SetSettings.
        PreDirty();
        fPlacement = placement;
    }
    bool16 IsEmbedded() const override { return fEmbedded.Has() ? kTrue : kFalse; }
    const std::vector<uint8>& GetEmbeddedBytes() const override {
        // The method returns a reference, so the empty result needs an object that outlives the
        // call.
        static const std::vector<uint8> none;
        return fEmbedded.Has() ? fBytes : none;
    }
    void Embed(const std::vector<uint8>& bytes) override {
        PreDirty();
        fBytes = bytes;
        // Set takes its pointer and size from fBytes, so fBytes has to be assigned first.
        fEmbedded.Set(fBytes.data(), static_cast<uint32>(fBytes.size()));
    }

    // One sequence of calls serves both reading and writing, so its order is the stored format and
    // a change to it breaks documents already saved. The transfers work on copies, and a read that
    // fails partway leaves the object as it was.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // The kind travels as an int32. The cast back on reading does not check its range;
        // CheckPlacedContent does that later.
        int32 kind = fPlacement.kind;
        Placement read = fPlacement;
        stream->XferInt32(kind);
        stream->XferString(read.path);
        stream->XferInt32(read.pdfPage);
        stream->XferReal(read.width);
        stream->XferReal(read.height);
        stream->XferInt64(read.stamp.size);
        stream->XferInt64(read.stamp.modified);
        StoredBlob embedded = fEmbedded;
        embedded.Xfer(stream);
        if (stream->IsWriting() || !stream->IsGood())
            return;
        read.kind = static_cast<Kind>(kind);
        fPlacement = read;
        fEmbedded = embedded;
        // Without embedded data the range is empty, which also clears bytes left from an earlier
        // state.
        fBytes.assign(static_cast<const uint8*>(embedded.Data()),
                      static_cast<const uint8*>(embedded.Data()) + (embedded.Has() ? embedded.Size() : 0));
    }

private:
    Placement fPlacement;
    StoredBlob fEmbedded;
    std::vector<uint8> fBytes; // the embedded bytes, as GetEmbeddedBytes hands them out
};

class ClipSettingsImpl : public CPMUnknown<IClipSettings> {
public:
    using CPMUnknown::CPMUnknown;

    Settings GetSettings() const override { return fSettings; }
    // Returns kFalse and changes nothing for invalid settings. Equal settings succeed without
    // PreDirty, so setting the same values again does not mark the object as changed.
    bool16 SetSettings(const Settings& settings) override {
        if (!IsValid(settings))
            return kFalse;
        if (settings == fSettings)
            return kTrue;
        PreDirty();
        fSettings = settings;
        return kTrue;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Reading goes into a copy that replaces the settings once the whole stream has come
        // through well; the order of the transfers is the stored format.
        Settings read = fSettings;
        stream->XferInt32(read.type);
        stream->XferReal(read.threshold);
        stream->XferReal(read.tolerance);
        for (int16& flag : read.flags)
            stream->XferInt16(flag);
        stream->XferInt16(read.alphaIndex);
        stream->XferInt16(read.pathIndex);
        // Values no image can have stay in the stream: the document check names them.
        if (stream->IsReading() && stream->IsGood())
            fSettings = read;
    }

private:
    Settings fSettings;
};

// Carries the file and page into PlaceFileCmd and its error message back out, so that
// PlaceFileInFrame can read the message after the command has run.
class PlaceFileCmdDataImpl : public CPMUnknown<IPlaceFileCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IDFile& file, int32 pdfPage) override {
        fFile = file;
        fPage = pdfPage;
    }
    const IDFile& GetFile() const override { return fFile; }
    int32 GetPDFPage() const override { return fPage; }
    void SetProblem(const std::string& problem) override { fProblem = problem; }
    const std::string& GetProblem() const override { return fProblem; }

private:
    IDFile fFile;
    int32 fPage = 1;
    std::string fProblem;
};

} // namespace

// Deletes an item together with everything below it. The list is filled level by level, with
// parents ahead of their children, and is then deleted from the back so that an item goes before
// its parent.
void DeletePageItemTree(IDataBase* database, UID top) {
    std::vector<UID> order{top};
    // The list grows while it is walked, so it is indexed anew on each step and not iterated. The
    // cap ends the walk even if the hierarchy should loop back on itself.
    for (size_t i = 0; i < order.size() && order.size() < 1000000; ++i)
        if (InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(database, order[i]))
            for (int32 c = 0; c < node->GetChildCount(); ++c)
                order.push_back(node->GetChildUID(c));
    // Unlink the top item while it still exists, so that its parent keeps no reference to a
    // deleted UID.
    if (InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(database, top))
        if (InterfacePtr<IHierarchy> parent{node->QueryParent()})
            parent->RemoveChild(top);
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        database->DeleteUID(*at);
}

namespace {
// A frame that can take placed content: a spline item with graphic-frame data and no text.
bool IsContentFrame(IDataBase* database, UID frame) {
    // Instantiate copes with a null database, so the test for one can wait until the next
    // statement.
    InterfacePtr<IGraphicFrameData> data = Instantiate<IGraphicFrameData>(database, frame);
    return database && database->GetClass(frame) == kSplineItemBoss && data && !data->HasTextContent() &&
           Instantiate<IGeometry>(database, frame);
}

// Places the data's file into the one frame of the item list; the item list then holds the placed
// item.
class PlaceFileCmd : public Command {
public:
    using Command::Command;

protected:
    // Checks the target and reads the file before touching the frame, so a wrong target or an
    // unreadable file leaves the old content in place.
    void Do() override {
        InterfacePtr<IPlaceFileCmdData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        if (!data || GetItemList().Length() != 1 || !IsContentFrame(database, GetItemList().At(0)))
            return Fail(data.get(), "the target is no frame that can hold a placed file");
        IPlacedContent::Placement placement;
        std::string problem;
        if (!ReadPlacedFile(data->GetFile().GetPath(), data->GetPDFPage(), &placement, &problem))
            return Fail(data.get(), problem);
        const UID frame = GetItemList().At(0);
        InterfacePtr<IHierarchy> frameNode = Instantiate<IHierarchy>(database, frame);
        // Empties the frame from its last child back. The loop ends because DeletePageItemTree
        // takes the child out of its parent, which lowers the count.
        while (frameNode->GetChildCount() > 0)
            DeletePageItemTree(database, frameNode->GetChildUID(frameNode->GetChildCount() - 1));
        // PNG and JPEG files share the image class; the placement's kind tells them apart.
        const UID item =
            database->NewUID(placement.kind == IPlacedContent::kPDFFile ? kPDFItemBoss : kImageItemBoss);
        InterfacePtr<IGeometry> geometry = Instantiate<IGeometry>(database, item);
        InterfacePtr<IPlacedContent> content = Instantiate<IPlacedContent>(database, item);
        // Made now, unclipped, so that every placed item's file holds its clipping.
        InterfacePtr<IClipSettings> clip = Instantiate<IClipSettings>(database, item);
        if (!geometry || !content || !clip)
            return Fail(data.get(), "the placed item could not be made");
        // The item's path starts at (0, 0) in its own coordinates and keeps the file's full size,
        // without scaling to the frame. The matrix then moves it to the frame's top left corner:
        // with the frame at left 100 and top 50, a 612 by 792 page spans 100 to 712 and 50 to 842.
        const PMRect bounds = Instantiate<IGeometry>(database, frame)->GetSpreadBounds();
        geometry->SetPath(
            {{0, 0}, {placement.width, 0}, {placement.width, placement.height}, {0, placement.height}});
        geometry->SetInnerToSpreadMatrix(PMMatrix::Translation(bounds.left, bounds.top));
        content->SetPlacement(placement);
        frameNode->AddChild(item, -1);
        // PlaceFileInFrame takes the new item's UID from this list.
        SetItemList(UIDList(UIDRef(database, item)));
    }
    PMString CreateName() override { return PMString("Place", PMString::kNoTranslate); }

private:
    // Accepts null data, since a missing data interface is itself one of the failures reported
    // through here.
    void Fail(IPlaceFileCmdData* data, const std::string& problem) {
        if (data)
            data->SetProblem(problem);
        // An error code that is already posted says more than kFailure, so it is kept.
        const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
        SetError(posted != kSuccess ? posted : kFailure);
    }
};

// Sets its own clip settings on every item of its list, each of which has clip settings; fails, nothing
// changed, for settings no image can have.
class ClippingPathCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClipSettings> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        // The settings are validated before the loop, so invalid ones fail before the first item
        // is touched.
        if (!data || GetItemList().IsEmpty() || !IClipSettings::IsValid(data->GetSettings())) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<IClipSettings> clip = Instantiate<IClipSettings>(database, GetItemList().At(i));
            // The loop stops at the first item that has no clip settings.
            if (!clip || !clip->SetSettings(data->GetSettings())) {
                SetError(kFailure);
                return;
            }
        }
    }
    PMString CreateName() override { return PMString("Set Clipping Path", PMString::kNoTranslate); }
};

const char* KindName(IPlacedContent::Kind kind) {
    switch (kind) {
    case IPlacedContent::kPNGFile:
        return "png";
    case IPlacedContent::kJPEGFile:
        return "jpeg";
    case IPlacedContent::kPDFFile:
        return "pdf";
    case IPlacedContent::kNoFile:
        break;
    }
    // Reached for kNoFile and also for a number outside the enumeration, which a loaded document
    // can hold.
    return "none";
}
} // namespace

// Succeeds only for a regular file, so a directory counts as no file, and leaves `stamp` untouched
// on failure. DescribePlacedContent compares a fresh stamp with the stored one to tell whether the
// file has changed.
bool StampOfFile(const std::string& path, IPlacedContent::FileStamp* stamp) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp->size = static_cast<int64>(status.st_size);
    // Seconds and nanoseconds join into one count: 5 s and 7 ns give 5000000007. The cast comes
    // before the multiplication so that it is done in 64 bits.
    stamp->modified = static_cast<int64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

// Finds the file's type from its content, not its extension, then its size. `placement` is filled
// only at the end, so a failure leaves it as it was; `pdfPage` matters for PDF files alone.
bool ReadPlacedFile(const std::string& path, int32 pdfPage, IPlacedContent::Placement* placement,
                    std::string* problem) {
    std::vector<uint8> bytes;
    IPlacedContent::FileStamp stamp;
    // The stamp is taken before the bytes are read. If the file changes in between, the stored
    // stamp is the older one and the link shows as out of date, not as ok.
    if (!StampOfFile(path, &stamp)) {
        *problem = "there is no file \"" + path + "\"";
        return false;
    }
    if (!ReadWholeFile(path, &bytes, problem))
        return false;
    double width = 0;
    double height = 0;
    IPlacedContent::Kind kind = IPlacedContent::kNoFile;
    // A PDF header may follow some leading bytes, so it is searched for in the first 1024; the
    // minimum keeps the range inside a shorter file.
    const std::string head(bytes.begin(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(bytes.size(), 1024)));
    // Two bytes are enough to choose the PNG branch. PNGSize then checks the full signature, so a
    // damaged PNG is reported as such and not as an unknown file type.
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P') {
        kind = IPlacedContent::kPNGFile;
        if (!PNGSize(bytes, &width, &height)) {
            *problem = "the PNG file \"" + path + "\" has no readable image header";
            return false;
        }
    } else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        kind = IPlacedContent::kJPEGFile;
        if (!JPEGSize(bytes, &width, &height)) {
            *problem = "the JPEG file \"" + path + "\" has no readable frame header";
            return false;
        }
    } else if (head.find("%PDF-") != std::string::npos) {
        kind = IPlacedContent::kPDFFile;
        if (!PDFPageSize(bytes, pdfPage, &width, &height, problem)) {
            *problem = "\"" + path + "\": " + *problem;
            return false;
        }
    } else {
        *problem = "the file \"" + path + "\" is no PNG, JPEG or PDF file";
        return false;
    }
    if (!SizeFits(width, height)) {
        *problem = "the file \"" + path + "\" gives no usable size";
        return false;
    }
    placement->kind = kind;
    placement->path = path;
    // Images store page 0 whatever was asked for, which CheckPlacedContent relies on to tell a
    // consistent placement.
    placement->pdfPage = kind == IPlacedContent::kPDFFile ? pdfPage : 0;
    placement->width = width;
    placement->height = height;
    placement->stamp = stamp;
    return true;
}

// Runs the place command on one frame. `placed` and `problem` may both be null, and `placed` is
// set only on success.
ErrorCode PlaceFileInFrame(const UIDRef& frame, const IDFile& file, int32 pdfPage, UID* placed,
                           std::string* problem) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlaceFileCmdBoss));
    InterfacePtr<IPlaceFileCmdData> data(command.get(), UseDefaultIID());
    if (!command || !data) {
        if (problem)
            *problem = "the place command could not be made";
        return kFailure;
    }
    data->Set(file, pdfPage);
    command->SetItemList(UIDList(frame));
    const ErrorCode error = CmdUtils::ProcessCommand(command.get());
    if (error != kSuccess) {
        // The command may fail without having left a message, so a general one stands in.
        if (problem)
            *problem = data->GetProblem().empty() ? "the file could not be placed" : data->GetProblem();
        return error;
    }
    // The item list went in holding the frame and now holds the placed item.
    if (placed)
        *placed = command->GetItemList().At(0);
    return kSuccess;
}

// Gives an empty string for an object without placed content. Otherwise the text starts with a
// space so that it can follow other text, as in ` placed png`, then the quoted file name, then `
// link ok`.
std::string DescribePlacedContent(IDataBase* database, UID item) {
    InterfacePtr<IPlacedContent> content = QueryIfMade<IPlacedContent>(database, item, kPlacedContentImpl);
    if (!content || content->GetPlacement().kind == IPlacedContent::kNoFile)
        return std::string();
    const IPlacedContent::Placement& placement = content->GetPlacement();
    std::string text =
        std::string(" placed ") + KindName(placement.kind) + " " +
        QuotedText(PMString::FromUTF8(IDFile(placement.path).GetName(), PMString::kNoTranslate));
    if (placement.kind == IPlacedContent::kPDFFile)
        text += " page " + std::to_string(placement.pdfPage);
    IPlacedContent::FileStamp now;
    // The order of the tests matters: embedded content is not looked up on disk, and `now` is
    // filled by StampOfFile before it is compared.
    const char* status = content->IsEmbedded()                ? "embedded"
                         : !StampOfFile(placement.path, &now) ? "missing"
                         : now == placement.stamp             ? "ok"
                                                              : "out-of-date";
    text += std::string(" link ") + status;
    if (InterfacePtr<IClipSettings> clip = QueryIfMade<IClipSettings>(database, item, kClipSettingsImpl))
        if (clip->GetSettings().type != IClipSettings::kClipNone)
            text += " clip " + std::to_string(clip->GetSettings().type);
    return text;
}

bool CheckPlacedContent(const PersistentDataBase& database, UID uid, std::string* problem) {
    // The query functions take a non-const database, so the const has to be cast away for these
    // lookups.
    IDataBase* base = const_cast<PersistentDataBase*>(&database);
    const std::string place = "object " + std::to_string(uid.Get());
    // Clip settings are checked before the placed content, so they are covered even on an object
    // that has no placed content.
    if (InterfacePtr<IClipSettings> clip = QueryIfMade<IClipSettings>(base, uid, kClipSettingsImpl))
        if (!IClipSettings::IsValid(clip->GetSettings())) {
            *problem = place + ": \"clipSettings\": a value lies outside what an image's clipping can be";
            return false;
        }
    InterfacePtr<IPlacedContent> content = QueryIfMade<IPlacedContent>(base, uid, kPlacedContentImpl);
    if (!content)
        return true;
    const IPlacedContent::Placement& placement = content->GetPlacement();
    // A kind outside the enumeration can come from a stored stream, because ReadWrite casts the
    // number unchecked.
    if (placement.kind < IPlacedContent::kNoFile || placement.kind > IPlacedContent::kPDFFile) {
        *problem = place + ": \"placedContent\".kind: no kind of file the host places";
        return false;
    }
    // A page number of 1 or more has to go with a PDF, and only with one: an image with page 0
    // passes, while an image with page 1 or a PDF with page 0 fails.
    if (placement.kind != IPlacedContent::kNoFile &&
        (placement.path.empty() || !SizeFits(placement.width, placement.height) ||
         (placement.kind == IPlacedContent::kPDFFile) != (placement.pdfPage >= 1))) {
        *problem = place + ": \"placedContent\": its path, size or page cannot be those of a placed file";
        return false;
    }
    InterfacePtr<IHierarchy> node = Instantiate<IHierarchy>(base, uid);
    const UID parent = node ? node->GetParentUID() : kInvalidUID;
    // An item without a parent passes; if it has one, that parent must be of the class
    // PlaceFileCmd accepts as a frame.
    if (parent.IsValid() && database.GetClass(parent) != kSplineItemBoss) {
        *problem =
            place + ": placed content lies in object " + std::to_string(parent.Get()) + ", which is no frame";
        return false;
    }
    return true;
}

// ClipSettingsImpl is registered twice: as persistent data on placed items, and under its own ID
// as the data of ClippingPathCmd, where it is not registered as persistent.
void RegisterPlacedContentImplementations() {
    RegisterPersistentHostImplementation<PlacedContentImpl>(kPlacedContentImpl);
    RegisterPersistentHostImplementation<ClipSettingsImpl>(kClipSettingsImpl);
    RegisterHostImplementation<ClipSettingsImpl>(kClippingPathCmdDataImpl);
    RegisterHostImplementation<PlaceFileCmd>(kPlaceFileCmdImpl);
    RegisterHostImplementation<PlaceFileCmdDataImpl>(kPlaceFileCmdDataImpl);
    RegisterHostImplementation<ClippingPathCmd>(kClippingPathCmdImpl);
    RegisterLinkImplementations();
    RegisterGraphicAttributeImplementations();
    RegisterClipboardImplementations();
}
} // namespace host
