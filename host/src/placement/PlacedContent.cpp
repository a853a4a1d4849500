// Placed images and PDF pages: what their files are, the content item a frame holds for one, its clip
// settings, and the commands that place a file and set the clipping.
#include "PlacedContent.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "CopyHooks.h"
#include "ErrorUtils.h"
#include "HostPlacedContent.h"
#include "HostRegistration.h"
#include "IBoolData.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPath.h"
#include "IClippingPathUtils.h"
#include "ICommand.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IImportSettings.h"
#include "ILockPosition.h"
#include "IPDFAttributes.h"
#include "IPDFPlacePrefs.h"
#include "IPMStream.h"
#include "IPlaceFileCmdData.h"
#include "IPlaceGun.h"
#include "ISession.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "PersistentFiles.h"
#include "PlacedFileReader.h"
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
// Larger than any page a PDF can describe (200 inches), or any image the host shows at 72 dpi.
constexpr double kMostPlacedSize = 1e6;

// Shared by ReadPlacedFile and CheckPlacedContent, so that a size accepted when placing also
// passes the document check. Zero, negative, infinite and NaN sizes are refused; the upper limit
// itself is allowed.
bool SizeFits(double width, double height) {
    return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0 &&
           width <= kMostPlacedSize && height <= kMostPlacedSize;
}

// The host's crop setting for PDF pages, from the session workspace; the crop box without one.
int32 WorkspacePDFCrop() {
    const ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IPDFPlacePrefs> prefs(workspace.get(), UseDefaultIID());
    // ReadPlacedFile measures the page with this value and KeepPDFCrop stores it on the item. Both
    // have to ask here, or an item's size would belong to another box than the one it names.
    return prefs ? prefs->GetCrop() : IPDFPlacePrefs::kCropToPage;
}

// Holds what was placed and, for embedded content, the bytes themselves. The bytes exist twice, as
// a blob for the stream and as a vector for callers, so whatever changes one must change the
// other, as Embed and ReadWrite do.
class PlacedContentImpl : public CPMUnknown<IPlacedContent> {
public:
    using CPMUnknown::CPMUnknown;

    const Placement& GetPlacement() const override { return fPlacement; }
    void SetPlacement(const Placement& placement) override {
        PreDirty();
        fPlacement = placement;
    }
    bool16 IsEmbedded() const override { return fEmbedded.Has() ? kTrue : kFalse; }
    // Hands out a reference, so content without embedded bytes needs an empty vector that outlives
    // the call. A reference to real bytes shows new content after the next Embed or read.
    const std::vector<uint8>& GetEmbeddedBytes() const override {
        static const std::vector<uint8> none;
        return fEmbedded.Has() ? fBytes : none;
    }
    void Embed(const std::vector<uint8>& bytes) override {
        PreDirty();
        fBytes = bytes;
        fEmbedded.Set(fBytes.data(), static_cast<uint32>(fBytes.size()));
    }

    // Transfers copies and takes them over after a complete read, so a stream that breaks off
    // leaves the object as it was. The order of the calls is the stored format: changing it would
    // make existing documents unreadable.
    void ReadWrite(IPMStream* stream, ImplementationID) {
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
        // When writing, the copies have done their work by now; when a read has failed, they are
        // dropped.
        if (stream->IsWriting() || !stream->IsGood())
            return;
        // A number outside the enum is kept as it is; CheckPlacedContent reports it. Code that
        // runs before that check cannot rely on a known kind.
        read.kind = static_cast<Kind>(kind);
        fPlacement = read;
        fEmbedded = embedded;
        // Without a blob the length added is 0, so the range is empty and bytes from before the
        // read are cleared away.
        fBytes.assign(static_cast<const uint8*>(embedded.Data()),
                      static_cast<const uint8*>(embedded.Data()) + (embedded.Has() ? embedded.Size() : 0));
    }

private:
    Placement fPlacement;
    StoredBlob fEmbedded;
    std::vector<uint8> fBytes; // the embedded bytes, as GetEmbeddedBytes hands them out
};

// Used in two roles: stored on a placed item, and as data of a command that carries settings to
// items. In both, SetSettings guards the values, while ReadWrite lets bad ones through for the
// document check to name.
class ClipSettingsImpl : public CPMUnknown<IClipSettings> {
public:
    using CPMUnknown::CPMUnknown;

    Settings GetSettings() const override { return fSettings; }
    // True means that the settings now stand, whether or not anything changed. Invalid settings
    // give false and leave the old ones; equal settings give true without marking the object
    // dirty.
    bool16 SetSettings(const Settings& settings) override {
        if (!IsValid(settings))
            return kFalse;
        if (settings == fSettings)
            return kTrue;
        PreDirty();
        fSettings = settings;
        return kTrue;
    }

    // Values no image can have stay in the stream: the document check names them.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](Settings& settings) {
                // The order of the transfers is the stored format, and so is the number of flags:
                // a longer flag array would shift all that follows it in the stream.
                stream->XferInt32(settings.type);
                stream->XferReal(settings.threshold);
                stream->XferReal(settings.tolerance);
                for (int16& flag : settings.flags)
                    stream->XferInt16(flag);
                stream->XferInt16(settings.alphaIndex);
                stream->XferInt16(settings.pathIndex);
            },
            fSettings);
    }

private:
    Settings fSettings;
};

// Keeps the two import options without judging them. They are written when a file is imported into
// the place gun and read back when the same file is imported again for another frame.
class ImportSettingsImpl : public CPMUnknown<IImportSettings> {
public:
    using CPMUnknown::CPMUnknown;

    int16 GetOption1() const override { return fOption1; }
    int32 GetOption2() const override { return fOption2; }
    void SetOptions(int16 option1, int32 option2) override {
        if (option1 == fOption1 && option2 == fOption2)
            return;
        PreDirty();
        fOption1 = option1;
        fOption2 = option2;
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](int16& option1, int32& option2) {
                stream->XferInt16(option1);
                stream->XferInt32(option2);
            },
            fOption1, fOption2);
    }

private:
    int16 fOption1 = 0;
    int32 fOption2 = 0;
};

// A rectangular clipping path with its inset. Like the clip settings it serves both as a stored
// part of an item and as data of a command, here SetClippingPathCmd.
class ClippingPathImpl : public CPMUnknown<IClippingPath> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 HasPath() const override { return fHasPath; }
    PMRect GetPath() const override { return fPath; }
    bool16 SetPath(bool16 hasPath, const PMRect& path) override {
        // Without a path the rectangle passed in is ignored and an empty one stored, so that "no
        // path" has one form. CheckPlacedContent refuses a leftover rectangle.
        const PMRect kept = hasPath ? path : PMRect{};
        if (!IsValid(kept))
            return kFalse;
        // The flags are compared as truth values, because a caller may pass any non-zero number
        // for true: 5 against a stored kTrue is no change. What gets stored is kTrue or kFalse.
        if ((hasPath != kFalse) == (fHasPath != kFalse) && kept == fPath)
            return kTrue;
        PreDirty();
        fHasPath = hasPath ? kTrue : kFalse;
        fPath = kept;
        return kTrue;
    }

    PMReal GetInset() const override { return fInset; }
    // Checks the number alone, not whether there is a path. A caller that removes the path has to
    // set the inset to 0 itself, as SetClippingPathCmd does, or the document check fails.
    bool16 SetInset(PMReal inset) override {
        if (!std::isfinite(inset))
            return kFalse;
        if (inset == fInset)
            return kTrue;
        PreDirty();
        fInset = inset;
        return kTrue;
    }

    // A path no image can have stays in the stream: the document check names it.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](bool16& hasPath, PMRect& path, PMReal& inset) {
                // The flag passes unchanged even when it is neither kTrue nor kFalse, since
                // CheckPlacedContent looks for such values.
                stream->XferInt16(hasPath);
                stream->XferReal(path.left);
                stream->XferReal(path.top);
                stream->XferReal(path.right);
                stream->XferReal(path.bottom);
                stream->XferReal(inset);
            },
            fHasPath, fPath, fInset);
    }

private:
    bool16 fHasPath = kFalse;
    PMRect fPath;
    PMReal fInset = 0;
};

// Sets its own clipping path (IClippingPath) on the items of its list, each a placed image or PDF page.
class SetClippingPathCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClippingPath> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        // The rectangle is tested ahead of the loop, so a bad one fails before the first item
        // changes. An item without a clipping path is found when its turn comes, after those
        // before it have been set.
        if (!data || GetItemList().IsEmpty() || !IClippingPath::IsValid(data->GetPath())) {
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < GetItemList().Length(); ++i) {
            InterfacePtr<IClippingPath> path(database, GetItemList().At(i), UseDefaultIID());
            // The path goes first and the inset second, which is 0 when the path is taken away.
            // That keeps each item in a state the document check accepts.
            if (!path || !path->SetPath(data->HasPath(), data->GetPath()) ||
                !path->SetInset(data->HasPath() ? data->GetInset() : 0)) {
                SetError(kFailure);
                return;
            }
        }
    }
    PMString CreateName() override { return PMString("Clipping Path", PMString::kNoTranslate); }
};

// The lock state is 0 or 1, and each way in keeps it so: the setter, reading from a stream and
// copying. Callers test it against 0.
class LockPositionImpl : public CPMUnknown<ILockPosition> {
public:
    using CPMUnknown::CPMUnknown;
    int16 GetLockState() const override { return fLocked; }
    void SetLocked(bool16 locked) override {
        const int16 state = locked ? 1 : 0;
        if (state == fLocked)
            return;
        PreDirty();
        fLocked = state;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](int16& locked) {
                stream->XferInt16(locked);
                // Done on reading alone: a stored 5 becomes 1 in memory, while writing sends the
                // field as it is.
                if (stream->IsReading())
                    locked = locked != 0 ? 1 : 0;
            },
            fLocked);
    }
    // The map of UIDs goes unused because a lock refers to no other object, so there is nothing to
    // translate for the copy.
    bool CopyFrom(const LockPositionImpl& from, UIDMap*) {
        fLocked = from.fLocked != 0 ? 1 : 0;
        return true;
    }

private:
    int16 fLocked = 0;
};

// Carries the file and page to PlaceFileCmd and the reason for a failure back. PlaceFileInFrame
// reads that reason from here after the command has run.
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

// Deletes an item with everything below it in three steps: collect the tree, take its top out of
// the parent, delete from the end of the list. Parents are collected before their children, so the
// reverse order deletes children first: with B and C under A and D under B the list is A, B, C, D
// and the deletion runs D, C, B, A.
void DeletePageItemTree(IDataBase* database, UID top) {
    std::vector<UID> order{top};
    // The list grows while it is walked, which is how deeper levels are reached. The limit ends
    // the walk in a damaged hierarchy whose items contain each other, where it would otherwise go
    // on without end.
    for (size_t i = 0; i < order.size() && order.size() < 1000000; ++i)
        if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, order[i], UseDefaultIID()))
            for (int32 c = 0; c < node->GetChildCount(); ++c)
                order.push_back(node->GetChildUID(c));
    // Done while the top item still exists, so that the parent does not keep the UID of a deleted
    // child. An item waiting in the place gun has no parent and skips this.
    if (InterfacePtr<IHierarchy> node = InterfacePtr<IHierarchy>(database, top, UseDefaultIID()))
        if (InterfacePtr<IHierarchy> parent{node->QueryParent()})
            parent->RemoveChild(top);
    for (auto at = order.rbegin(); at != order.rend(); ++at)
        database->DeleteUID(*at);
}

namespace {
// A frame that can take placed content: a spline item with graphic-frame data and no text.
bool IsContentFrame(IDataBase* database, UID frame) {
    InterfacePtr<IGraphicFrameData> data(database, frame, UseDefaultIID());
    // The database is tested before it is asked for the class. The frame's geometry is required as
    // well, because PlaceFileCmd::Do uses it later without a test of its own.
    return database && database->GetClass(frame) == kSplineItemBoss && data && !data->HasTextContent() &&
           InterfacePtr<IGeometry>(database, frame, UseDefaultIID());
}

// Places the data's file into the one frame of the item list; the item list then holds the placed
// item.
class PlaceFileCmd : public Command {
public:
    using Command::Command;

protected:
    // Checks the frame and reads the file first, then clears the frame and builds the new item.
    // The frame ends up with the new item as its one child.
    void Do() override {
        InterfacePtr<IPlaceFileCmdData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        if (!data || GetItemList().Length() != 1 || !IsContentFrame(database, GetItemList().At(0)))
            return Fail(data.get(), "the target is no frame that can hold a placed file");
        if (InterfacePtr<ILockPosition> lock =
                QueryIfMade<ILockPosition>(database, GetItemList().At(0), kLockPositionImpl))
            if (lock->GetLockState() != 0)
                return Fail(data.get(), "the frame is locked");
        IPlacedContent::Placement placement;
        std::string problem;
        // Must come before the frame is emptied: if the file cannot be read, the frame keeps its
        // old content.
        if (!ReadPlacedFile(data->GetFile().GetPath(), data->GetPDFPage(), &placement, &problem))
            return Fail(data.get(), problem);
        const UID frame = GetItemList().At(0);
        InterfacePtr<IHierarchy> frameNode(database, frame, UseDefaultIID());
        // DeletePageItemTree takes the child out of the frame, so the count drops with each round
        // and the loop ends. The count is asked again each time because the list changes
        // underneath.
        while (frameNode->GetChildCount() > 0)
            DeletePageItemTree(database, frameNode->GetChildUID(frameNode->GetChildCount() - 1));
        const UID item =
            database->NewUID(placement.kind == IPlacedContent::kPDFFile ? kPDFItemBoss : kImageItemBoss);
        InterfacePtr<IGeometry> geometry(database, item, UseDefaultIID());
        InterfacePtr<IPlacedContent> content(database, item, UseDefaultIID());
        // Made now, unclipped, so that every placed item's file holds its clipping.
        InterfacePtr<IClipSettings> clip(database, item, UseDefaultIID());
        if (!geometry || !content || !clip)
            return Fail(data.get(), "the placed item could not be made");
        // The frame's place in the spread, needed because the new item is positioned in spread
        // coordinates and not relative to the frame.
        const PMRect bounds = InterfacePtr<IGeometry>(database, frame, UseDefaultIID())->GetSpreadBounds();
        geometry->SetPath(
            {{0, 0}, {placement.width, 0}, {placement.width, placement.height}, {0, placement.height}});
        // The item's own origin lands on the frame's top-left corner at full size. An item 300
        // wide in a frame 100 wide reaches 200 beyond its right edge; fitting is not part of this
        // command.
        geometry->SetInnerToSpreadMatrix(PMMatrix::Translation(bounds.left, bounds.top));
        content->SetPlacement(placement);
        KeepPDFCrop(database, item);
        frameNode->AddChild(item, -1);
        // Replaces the frame in the item list by the placed item, where PlaceFileInFrame picks it
        // up. The frame's UID was copied above, as the list no longer gives it from here on.
        SetItemList(UIDList(UIDRef(database, item)));
    }
    PMString CreateName() override { return PMString("Place", PMString::kNoTranslate); }

private:
    void Fail(IPlaceFileCmdData* data, const std::string& problem) {
        if (data)
            data->SetProblem(problem);
        // An error already posted says more than a plain failure, so its code is kept; kFailure
        // stands in when none was posted.
        const ErrorCode posted = ErrorUtils::PMGetGlobalErrorCode();
        SetError(posted != kSuccess ? posted : kFailure);
    }
};

// Locks or unlocks the position of every item of its list; fails, nothing changed, when one cannot
// be locked.
class LockPositionCmd : public Command {
public:
    using Command::Command;

protected:
    // Works in two passes: the first gathers the locks, the second sets them. Nothing is changed
    // until every item has proved to have one.
    void Do() override {
        InterfacePtr<IBoolData> data(this, UseDefaultIID());
        IDataBase* database = GetItemList().GetDataBase();
        std::vector<InterfacePtr<ILockPosition>> locks;
        for (int32 i = 0; data && i < GetItemList().Length(); ++i)
            if (InterfacePtr<ILockPosition> lock =
                    InterfacePtr<ILockPosition>(database, GetItemList().At(i), UseDefaultIID()))
                locks.push_back(std::move(lock));
        // The comparison finds items without a lock: three items of which two have one give 2
        // against 3, and the command fails. An empty list would compare equal, so it is refused by
        // itself.
        if (!data || GetItemList().IsEmpty() || locks.size() != static_cast<size_t>(GetItemList().Length())) {
            SetError(kFailure);
            return;
        }
        for (const InterfacePtr<ILockPosition>& lock : locks)
            lock->SetLocked(data->GetBool());
    }
    PMString CreateName() override { return PMString("Lock Position", PMString::kNoTranslate); }
};

// Sets the clip settings on every item of the command's list, each of which has clip settings; fails,
// nothing changed, for settings no image can have.
void SetClipSettingsOfItems(Command* command, const IClipSettings::Settings* settings) {
    IDataBase* database = command->GetItemList().GetDataBase();
    // Null settings mean that the command had no data. Validity is judged once, before the loop,
    // since the same settings go to every item.
    if (!settings || command->GetItemList().IsEmpty() || !IClipSettings::IsValid(*settings)) {
        command->SetError(kFailure);
        return;
    }
    for (int32 i = 0; i < command->GetItemList().Length(); ++i) {
        InterfacePtr<IClipSettings> clip(database, command->GetItemList().At(i), UseDefaultIID());
        // The settings are known to be valid here, so SetSettings has no cause to refuse them;
        // what this catches is an item without clip settings. Items before it in the list have
        // been set by then.
        if (!clip || !clip->SetSettings(*settings)) {
            command->SetError(kFailure);
            return;
        }
    }
}

// Sets its own clip settings (IClipSettings) on the items of its list.
class ClippingPathCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClipSettings> data(this, UseDefaultIID());
        // A local copy, because GetSettings returns by value and the call below needs an address
        // that lasts. Default settings merely fill the variable when there is no data, and null is
        // passed instead.
        const IClipSettings::Settings settings = data ? data->GetSettings() : IClipSettings::Settings();
        SetClipSettingsOfItems(this, data ? &settings : nullptr);
    }
    PMString CreateName() override { return PMString("Set Clipping Path", PMString::kNoTranslate); }
};

// Takes any settings without a check, unlike ClipSettingsImpl. Bad ones are found when the command
// runs, by SetClipSettingsOfItems.
class ClipSettingsCmdDataImpl : public CPMUnknown<IClipSettingsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const IClipSettings::Settings& settings) override { fSettings = settings; }
    IClipSettings::Settings Get() const override { return fSettings; }

private:
    IClipSettings::Settings fSettings;
};

// Stores the settings of its data (IClipSettingsCmdData) on the items of its list.
class ClipSettingsCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IClipSettingsCmdData> data(this, UseDefaultIID());
        const IClipSettings::Settings settings = data ? data->Get() : IClipSettings::Settings();
        SetClipSettingsOfItems(this, data ? &settings : nullptr);
    }
    PMString CreateName() override { return PMString("Clip Settings", PMString::kNoTranslate); }
};

// The box a host crop value places; null for none.
const char* CropName(int32 crop) {
    // The position in this table is the crop value, so the order has to follow the crop constants
    // of IPDFPlacePrefs, and the bound 8 below has to grow with the table. A crop of -1, meaning
    // none stored, gives null.
    static const char* const kNames[] = {
        "content", "content-all-layers", "art", "crop", "trim", "bleed", "media", "page"};
    return crop >= 0 && crop < 8 ? kNames[crop] : nullptr;
}

const char* KindName(IPlacedContent::Kind kind) {
    // There is no default branch, so a number outside the enum, as a damaged document may hold,
    // also falls through to "none".
    switch (kind) {
    case IPlacedContent::kPNGFile:
        return "png";
    case IPlacedContent::kJPEGFile:
        return "jpeg";
    case IPlacedContent::kPDFFile:
        return "pdf";
    case IPlacedContent::kTIFFFile:
        return "tiff";
    case IPlacedContent::kNoFile:
        break;
    }
    return "none";
}
} // namespace

// Goes by the item's class, so callers may pass an image as well and nothing happens. The crop is
// copied to the item: a later change of the preference does not reach items already placed.
void KeepPDFCrop(IDataBase* database, UID item) {
    if (database->GetClass(item) != kPDFItemBoss)
        return;
    if (InterfacePtr<IPDFAttributes> attributes =
            InterfacePtr<IPDFAttributes>(database, item, UseDefaultIID()))
        attributes->SetCrop(WorkspacePDFCrop());
}

// Takes size and time of change as a mark by which a changed file is noticed. A directory or other
// special file gives false, like a missing one, and the stamp is then left as it was.
bool StampOfFile(const std::string& path, IPlacedContent::FileStamp* stamp) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    stamp->size = static_cast<int64>(status.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. The cast comes before
    // the multiplication so that the product is worked out in 64 bits even where the system's time
    // type is narrower.
    stamp->modified = static_cast<int64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

// Works out everything about a file that a placed item stores. The placement is written at the
// end, after the last check, so a failure leaves the caller's one untouched. Both pointers must be
// valid: the problem text is written on failure without a test.
bool ReadPlacedFile(const std::string& path, int32 pdfPage, IPlacedContent::Placement* placement,
                    std::string* problem) {
    IPlacedContent::FileStamp stamp;
    PlacedFileFacts facts;
    if (!ReadPlacedFileFacts(path, &facts, problem))
        return false;
    if (!StampOfFile(path, &stamp)) {
        *problem = "the file \"" + path + "\" cannot be read";
        return false;
    }
    PMReal width = 0;
    PMReal height = 0;
    IPlacedContent::Kind kind = IPlacedContent::kNoFile;
    // Stays 0 for images. CheckPlacedContent relies on that: a page of 1 or more is demanded of
    // PDF pages and refused for images.
    int32 page = 0;
    switch (facts.kind) {
    case PlacedFileKind::kPNG:
    case PlacedFileKind::kJPEG:
    case PlacedFileKind::kTIFF:
        kind = facts.kind == PlacedFileKind::kPNG    ? IPlacedContent::kPNGFile
               : facts.kind == PlacedFileKind::kJPEG ? IPlacedContent::kJPEGFile
                                                     : IPlacedContent::kTIFFFile;
        width = facts.image.WidthPoints();
        height = facts.image.HeightPoints();
        break;
    case PlacedFileKind::kPDF:
        kind = IPlacedContent::kPDFFile;
        // A page the file does not have places its first page; the placed page tells the caller.
        page = pdfPage >= 1 && pdfPage <= facts.pageCount ? pdfPage : 1;
        // The size depends on the box as well as the page, so it is measured with the workspace's
        // crop, the one KeepPDFCrop then records on the item.
        if (!PlacedPDFPageSize(path, page, WorkspacePDFCrop(), &width, &height, problem))
            return false;
        break;
    case PlacedFileKind::kNone:
        *problem = "the file \"" + path + "\" is no PNG, JPEG, TIFF or PDF file";
        return false;
    }
    // Catches image files whose header is readable but gives a zero or absurd size, and PDF pages
    // with such a box. Placed as they are, they would fail the document check later.
    if (!SizeFits(width, height)) {
        *problem = "the file \"" + path + "\" gives no usable size";
        return false;
    }
    placement->kind = kind;
    placement->path = path;
    placement->pdfPage = page;
    placement->width = width;
    placement->height = height;
    placement->stamp = stamp;
    return true;
}

// Runs PlaceFileCmd for one frame and passes its answers on. The placed UID and the problem text
// are both optional: a null pointer means that the caller does not want them.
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
        // The data may be without a reason, for instance when the error arose outside the
        // command's own checks, so a general text fills in.
        if (problem)
            *problem = data->GetProblem().empty() ? "the file could not be placed" : data->GetProblem();
        return error;
    }
    // After a success the command's list holds the new item and no longer the frame it was given.
    if (placed)
        *placed = command->GetItemList().At(0);
    return kSuccess;
}

namespace {
// What the image of a placed item is: from its file, or, for a pasted image that has none, from its
// embedded bytes; false for a PDF page or an image that cannot be read.
bool ImageFactsOf(IPlacedContent* content, PlacedImageFacts* image) {
    const IPlacedContent::Placement& placement = content->GetPlacement();
    if (placement.kind == IPlacedContent::kPDFFile || placement.kind == IPlacedContent::kNoFile)
        return false;
    PlacedFileFacts facts;
    std::string problem;
    // Any readable image at the path will do, whatever kind was placed: a PNG since replaced by a
    // JPEG under the same name still answers, with the facts of the file as it is now.
    if (ReadPlacedFileFacts(placement.path, &facts, &problem) && facts.kind != PlacedFileKind::kPDF &&
        facts.kind != PlacedFileKind::kNone) {
        *image = facts.image;
        return true;
    }
    // Reached when the path gives no image. Embedded bytes are read as TIFF, so they help only an
    // item placed as that kind; the problem text is dropped.
    return content->IsEmbedded() && placement.kind == IPlacedContent::kTIFFFile &&
           ReadTIFFImageFacts(content->GetEmbeddedBytes(), image, &problem);
}

// Works out a clipping rectangle in the item's own coordinates. Every false return comes before
// the first write to the path, and ClippingRectangle counts on that to keep its own default.
bool BuildClippingRectangle(const UIDRef& graphic, int32 clipType, int32 channel, PMReal threshold,
                            bool invert, PMRect* path) {
    InterfacePtr<IPlacedContent> content(graphic, UseDefaultIID());
    if (!content || !path || content->GetPlacement().kind == IPlacedContent::kNoFile ||
        clipType <= IClipSettings::kClipNone || clipType > IClipSettings::kLastClipType)
        return false;
    const IPlacedContent::Placement& placement = content->GetPlacement();
    // All clip types but the alpha one clip to the whole item, which needs no look at the file.
    if (clipType != IClipSettings::kClipAlpha) {
        *path = PMRect{0, 0, placement.width, placement.height};
        return true;
    }
    PlacedImageFacts image;
    // Channels count from 1 and the first is the only one supported. The checks that need no file
    // come before ImageFactsOf, which may have to read one.
    if (channel != 1 || !ImageFactsOf(content.get(), &image) || !image.hasAlpha || !std::isfinite(threshold))
        return false;
    // The box is in the image's points; the item may have been placed at another size.
    const PMRect box = image.AlphaBox(threshold, invert);
    // Scale from the image's points to the placed size. An image 400 points wide placed at 200
    // gives 0.5, so a box from 100 to 300 becomes 50 to 150. The guard avoids a division by zero
    // and leaves the box unscaled.
    const double sx = image.WidthPoints() > 0 ? placement.width / image.WidthPoints() : 1;
    const double sy = image.HeightPoints() > 0 ? placement.height / image.HeightPoints() : 1;
    *path = box.right > box.left ? PMRect{box.left * sx, box.top * sy, box.right * sx, box.bottom * sy}
                                 : PMRect{};
    // An alpha channel with nothing inside the threshold is also a success, with an empty
    // rectangle: everything is clipped away, which differs from a path that could not be worked
    // out.
    return true;
}

class ClippingPathUtilsImpl : public CPMUnknown<IClippingPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 BuildClippingPath(const UIDRef& graphic, int32 clipType, int32 channel, PMReal threshold,
                             bool16 invert, PMRect* path) const override {
        return BuildClippingRectangle(graphic, clipType, channel, threshold, invert != kFalse, path) ? kTrue
                                                                                                     : kFalse;
    }
};

// The rectangular clipping path of a placed item in its own coordinates when no path command stored
// one: what the clipping utility makes of the settings; the whole item when it makes none.
PMRect ClippingRectangle(IDataBase* database, UID item, const IPlacedContent::Placement& placement,
                         const IClipSettings::Settings& clip) {
    // Filled in beforehand with the whole item, because the call below leaves it alone when it can
    // make no path.
    PMRect path{0, 0, placement.width, placement.height};
    // Settings count alpha channels from 0 and the builder from 1, so index 0 asks for channel 1.
    // The first flag is passed as the choice to invert.
    BuildClippingRectangle(UIDRef(database, item), clip.type, clip.alphaIndex + 1, clip.threshold,
                           clip.flags[0] != 0, &path);
    return path;
}
} // namespace

// Builds one line of text for a placed item, beginning with a space so that it can be appended as
// it is; an object with nothing placed gives an empty string. For page 2 of an intact PDF placed
// at its crop box, the name is followed by "page 2 box crop link ok".
std::string DescribePlacedContent(IDataBase* database, UID item) {
    // Asked for with QueryIfMade, here and below, so that describing an object does not depend on
    // parts it has not been given yet.
    InterfacePtr<IPlacedContent> content = QueryIfMade<IPlacedContent>(database, item, kPlacedContentImpl);
    if (!content || content->GetPlacement().kind == IPlacedContent::kNoFile)
        return std::string();
    const IPlacedContent::Placement& placement = content->GetPlacement();
    std::string text =
        std::string(" placed ") + KindName(placement.kind) + " " +
        QuotedText(PMString::FromUTF8(IDFile(placement.path).GetName(), PMString::kNoTranslate));
    if (placement.kind == IPlacedContent::kPDFFile) {
        text += " page " + std::to_string(placement.pdfPage);
        if (InterfacePtr<IPDFAttributes> pdf =
                QueryIfMade<IPDFAttributes>(database, item, kPDFAttributesImpl))
            if (const char* box = CropName(pdf->GetCrop()))
                text += std::string(" box ") + box;
    }
    IPlacedContent::FileStamp now;
    // The order of the tests matters. Embedded content does not need its file, so the path is not
    // looked at; and the stamp compared last is filled in by the StampOfFile call before it.
    const char* status = content->IsEmbedded()                ? "embedded"
                         : !StampOfFile(placement.path, &now) ? "missing"
                         : now == placement.stamp             ? "ok"
                                                              : "out-of-date";
    text += std::string(" link ") + status;
    if (InterfacePtr<IClipSettings> clip = QueryIfMade<IClipSettings>(database, item, kClipSettingsImpl))
        if (clip->GetSettings().type != IClipSettings::kClipNone) {
            // A path the path command stored is the clipping; without one it is worked out from the file.
            InterfacePtr<IClippingPath> stored =
                QueryIfMade<IClippingPath>(database, item, kClippingPathImpl);
            // A stored path is taken as it stands. Otherwise the rectangle is worked out anew,
            // which for alpha clipping means reading the image file, so the text can change when
            // the file does.
            const PMRect path = stored && stored->HasPath()
                                    ? stored->GetPath()
                                    : ClippingRectangle(database, item, placement, clip->GetSettings());
            text += " clip " + std::to_string(clip->GetSettings().type) + " path " + FormatReal(path.left) +
                    " " + FormatReal(path.top) + " " + FormatReal(path.right) + " " + FormatReal(path.bottom);
        }
    return text;
}

// Checks one object of a document for placed-content values that could not have come about by
// placing. The ReadWrite methods above let bad values in on purpose so that they can be named
// here. It stops at the first bad value and describes it; an object without any of these parts
// passes.
bool CheckPlacedContent(const PersistentDataBase& database, UID uid, std::string* problem) {
    // The queries want a non-const database. The cast is for them alone: this function changes
    // nothing itself.
    IDataBase* base = const_cast<PersistentDataBase*>(&database);
    const std::string place = "object " + std::to_string(uid.Get());
    if (InterfacePtr<IClipSettings> clip = QueryIfMade<IClipSettings>(base, uid, kClipSettingsImpl))
        if (!IClipSettings::IsValid(clip->GetSettings())) {
            *problem = place + ": \"clipSettings\": a value lies outside what an image's clipping can be";
            return false;
        }
    if (InterfacePtr<IClippingPath> path = QueryIfMade<IClippingPath>(base, uid, kClippingPathImpl))
        if (!IClippingPath::IsValid(path->GetPath()) || !std::isfinite(path->GetInset()) ||
            (!path->HasPath() && (!(path->GetPath() == PMRect{}) || path->GetInset() != 0)) ||
            (path->HasPath() != kFalse && path->HasPath() != kTrue)) {
            *problem = place + ": \"clippingPath\": its rectangle cannot be an image's clipping path";
            return false;
        }
    if (InterfacePtr<IPlaceGun> gun = QueryIfMade<IPlaceGun>(base, uid, kPlaceGunImpl)) {
        // The gun's item waits in no spread: one that lies somewhere would be deleted with the next import.
        const UID item = gun->GetFirstPlaceGunItemUID();
        // The rules mirror what the import leaves behind: an image or PDF item with a hierarchy
        // node but no parent. An empty gun passes, since the test below asks for the class only
        // when the item is valid.
        InterfacePtr<IHierarchy> node(base, item, UseDefaultIID());
        if (item.IsValid() &&
            ((database.GetClass(item) != kImageItemBoss && database.GetClass(item) != kPDFItemBoss) ||
             !node || node->GetParentUID().IsValid())) {
            *problem = place + ": \"placeGun\".item: object " + std::to_string(item.Get()) +
                       " is no imported item waiting to be placed";
            return false;
        }
    }
    // -1 is allowed, the value of a PDF item that has had no crop stored; anything below it or
    // beyond the last box is refused.
    if (InterfacePtr<IPDFAttributes> pdf = QueryIfMade<IPDFAttributes>(base, uid, kPDFAttributesImpl))
        if (pdf->GetCrop() < -1 || pdf->GetCrop() > IPDFPlacePrefs::kCropToPage) {
            *problem = place + ": \"pdfAttributes\".crop: no box a PDF page is placed at";
            return false;
        }
    InterfacePtr<IPlacedContent> content = QueryIfMade<IPlacedContent>(base, uid, kPlacedContentImpl);
    // Returns no sooner, because the parts checked above can sit on objects without placed
    // content, such as the place gun on the root.
    if (!content)
        return true;
    const IPlacedContent::Placement& placement = content->GetPlacement();
    // Relies on kNoFile being the first kind and kTIFFFile the last. A kind added after it would
    // be refused here until the bound moves along.
    if (placement.kind < IPlacedContent::kNoFile || placement.kind > IPlacedContent::kTIFFFile) {
        *problem = place + ": \"placedContent\".kind: no kind of file the host places";
        return false;
    }
    // The last comparison ties kind and page together: a PDF with page 0 gives true against false,
    // an image with page 2 false against true, and both are refused. An object that holds no file
    // is let off all three tests.
    if (placement.kind != IPlacedContent::kNoFile &&
        (placement.path.empty() || !SizeFits(placement.width, placement.height) ||
         (placement.kind == IPlacedContent::kPDFFile) != (placement.pdfPage >= 1))) {
        *problem = place + ": \"placedContent\": its path, size or page cannot be those of a placed file";
        return false;
    }
    // Content without a parent passes, as an item waiting in the place gun has none. With a
    // parent, that parent must be of the class the place commands accept as a frame.
    InterfacePtr<IHierarchy> node(base, uid, UseDefaultIID());
    const UID parent = node ? node->GetParentUID() : kInvalidUID;
    if (parent.IsValid() && database.GetClass(parent) != kSplineItemBoss) {
        *problem =
            place + ": placed content lies in object " + std::to_string(parent.Get()) + ", which is no frame";
        return false;
    }
    return true;
}

// Ties each class to its implementation ID. ClippingPathImpl and ClipSettingsImpl are registered
// twice, persistent as parts of placed items and without storage as command data. The calls at the
// end pull in the other placement registrations, so a caller needs this one function.
void RegisterPlacedContentImplementations() {
    RegisterPersistentHostImplementation<PlacedContentImpl>(kPlacedContentImpl);
    RegisterPersistentHostImplementation<ClipSettingsImpl>(kClipSettingsImpl);
    RegisterPersistentHostImplementation<ImportSettingsImpl>(kImportSettingsImpl);
    RegisterPersistentHostImplementation<ClippingPathImpl>(kClippingPathImpl);
    RegisterHostImplementation<ClippingPathUtilsImpl>(kClippingPathUtilsImpl);
    RegisterHostImplementation<ClippingPathImpl>(kSetClippingPathCmdDataImpl);
    RegisterHostImplementation<SetClippingPathCmd>(kSetClippingPathCmdImpl);
    RegisterHostImplementation<ClipSettingsImpl>(kClippingPathCmdDataImpl);
    RegisterHostImplementation<PlaceFileCmd>(kPlaceFileCmdImpl);
    RegisterHostImplementation<PlaceFileCmdDataImpl>(kPlaceFileCmdDataImpl);
    RegisterHostImplementation<ClippingPathCmd>(kClippingPathCmdImpl);
    RegisterHostImplementation<ClipSettingsCmd>(kClipSettingsCmdImpl);
    RegisterHostImplementation<ClipSettingsCmdDataImpl>(kClipSettingsCmdDataImpl);
    // Registered as copyable because the class has a CopyFrom, by which a copied item takes over
    // its lock state.
    RegisterCopyableHostImplementation<LockPositionImpl>(kLockPositionImpl);
    RegisterHostImplementation<LockPositionCmd>(kLockPositionCmdImpl);
    RegisterLinkImplementations();
    RegisterGraphicAttributeImplementations();
    RegisterClipboardImplementations();
    RegisterNewTextFrameCommand();
    RegisterPlaceCommandImplementations();
    RegisterFittingImplementations();
    RegisterReplacedContentImplementations();
    RegisterScrapItemImplementations();
}
} // namespace host
