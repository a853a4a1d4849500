// Importing a file into the document's place gun, placing the gun's item into a frame and emptying the
// gun: three commands, each one undoable change; and the URI utility the import names its file with.
#include "PlacedContent.h"
#include "PlacedFileReader.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ErrorUtils.h"
#include "HostRegistration.h"
#include "IClipSettings.h"
#include "IClippingPath.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IImportSettings.h"
#include "ILockPosition.h"
#include "IPDFAttributes.h"
#include "IPDFFontList.h"
#include "IPDFPlacePrefs.h"
#include "IPMStream.h"
#include "IPlaceGun.h"
#include "IPlaceGunPlace.h"
#include "IPlaceItemCmdData.h"
#include "ISession.h"
#include "IURIUtils.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {
// The gun sits on the database's root object. A null database gives a null pointer, so callers
// test one result for both a missing database and a missing gun.
InterfacePtr<IPlaceGun> PlaceGunOf(IDataBase* database) {
    return database ? InterfacePtr<IPlaceGun>(database, database->GetRootUID(), UseDefaultIID())
                    : InterfacePtr<IPlaceGun>();
}

// Characters a file URI carries as they are; the slash is among them so that the path keeps its
// separators. strchr also finds the terminating NUL, so a zero byte would pass here: PathToURI has
// to refuse such a path before it asks.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~/", c) != nullptr;
}

// Takes both letter cases, though PathToURI writes upper case: 'F' and 'f' both give 15. A
// character that is no hex digit gives -1, which no digit does.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool PathToURI(const std::string& path, std::string* uri) {
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text = "file://";
    // Read as unsigned char so that bytes from 0x80 up stay positive and both halves index the
    // digit table within 0 to 15. The byte 0xC3 gives 12 and 3, written "%C3"; as a negative char
    // its high half would point before the table.
    for (unsigned char c : path) {
        if (Unreserved(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += kDigits[c >> 4];
            text += kDigits[c & 0xF];
        }
    }
    *uri = text;
    return true;
}

bool URIToPath(const std::string& uri, std::string* result) {
    static const std::string kScheme = "file://";
    // compare cuts the range at the end of the string, so a URI shorter than the scheme just
    // compares unequal.
    if (uri.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    std::string path;
    for (size_t i = kScheme.size(); i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must lie inside the string. For "%4" at the very end, i + 2 equals the size,
        // both values become -1 and the URI is refused.
        const int high = i + 2 < uri.size() ? HexValue(uri[i + 1]) : -1;
        const int low = i + 2 < uri.size() ? HexValue(uri[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        // "%20" gives 2 * 16 + 0 = 32, a space. The two digits are skipped below and the loop's
        // own step passes the percent sign.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // Tested on the decoded path, not on the URI: "%00" would bring in a NUL that the undecoded
    // text does not show, and a leading "%2F" counts as the slash it stands for.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return false;
    *result = path;
    return true;
}

// Gives the two conversions above to callers as an interface. On failure the caller's string or
// file keeps its old value, because the output is written after the conversion has succeeded.
class URIUtilsImpl : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IDFileToURI(const IDFile& file, std::string* uri) const override {
        return PathToURI(file.GetPath(), uri) ? kTrue : kFalse;
    }
    bool16 URIToIDFile(const std::string& uri, IDFile* file) const override {
        std::string path;
        if (!URIToPath(uri, &path))
            return kFalse;
        file->SetPath(path);
        return kTrue;
    }
};

// The page the workspace's PDF place preferences name; the first without them.
int32 WorkspacePDFPage() {
    const ISession* session = GetExecutionContextSession();
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IPDFPlacePrefs> prefs(workspace.get(), UseDefaultIID());
    // The number is passed on without a range check. ReadPlacedFile, which gets it, falls back to
    // page 1 when the file has no such page.
    return prefs ? prefs->GetPageNumber() : 1;
}

// Remembers one item by its UID. Loading another item or emptying the gun does not delete the old
// one: the import and clear commands do that before they call here, and PlaceItemCmd empties the
// gun once the item has a frame.
class PlaceGunImpl : public CPMUnknown<IPlaceGun> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFirstPlaceGunItemUID() const override { return fItem; }
    bool16 IsLoaded() const override { return fItem.IsValid() ? kTrue : kFalse; }
    void Load(UID item) override {
        // Loading the item already held is no change, so the object is not marked dirty. For a
        // real change PreDirty must come while the old value still stands, as in the other setters
        // of stored fields.
        if (item == fItem)
            return;
        PreDirty();
        fItem = item;
    }
    void Unload() override { Load(kInvalidUID); }
    // Serves reading and writing alike. The item goes through XferReference, not as a plain
    // number, because it names another object of the document.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](UID& read) { stream->XferReference(read); }, fItem);
    }

private:
    UID fItem;
};

// Carries values both ways: the caller fills in the request with Set, and the command answers
// through the problem text. Set leaves an earlier problem standing; ImportResourceCmd::Do replaces
// it whether it fails or succeeds.
class ImportResourceCmdDataImpl : public CPMUnknown<IImportResourceCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* database, const std::string& uri, int32 uiFlags, int16 option1, int32 option2,
             int16 option3) override {
        fDataBase = database;
        fURI = uri;
        fUIFlags = uiFlags;
        fOption1 = option1;
        fOption2 = option2;
        fOption3 = option3;
    }
    IDataBase* GetDataBase() const override { return fDataBase; }
    const std::string& GetURI() const override { return fURI; }
    int32 GetUIFlags() const override { return fUIFlags; }
    int16 GetOption1() const override { return fOption1; }
    int32 GetOption2() const override { return fOption2; }
    int16 GetOption3() const override { return fOption3; }
    void SetProblem(const std::string& problem) override { fProblem = problem; }
    const std::string& GetProblem() const override { return fProblem; }

private:
    // A plain pointer that this object does not release, so the database must outlive the command
    // that uses the data.
    IDataBase* fDataBase = nullptr;
    std::string fURI;
    int32 fUIFlags = 0;
    int16 fOption1 = 0;
    int32 fOption2 = 0;
    int16 fOption3 = 0;
    std::string fProblem;
};

// Input of PlaceItemCmd. The item is named here although the gun knows it too, so that the command
// can refuse when the gun has come to hold another item since the caller looked.
class PlaceItemCmdDataImpl : public CPMUnknown<IPlaceItemCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* database, UID frame, UID item, int32 flag) override {
        fDataBase = database;
        fFrame = frame;
        fItem = item;
        fFlag = flag;
    }
    IDataBase* GetDataBase() const override { return fDataBase; }
    UID GetFrame() const override { return fFrame; }
    UID GetItem() const override { return fItem; }
    int32 GetFlag() const override { return fFlag; }

private:
    IDataBase* fDataBase = nullptr;
    UID fFrame;
    UID fItem;
    int32 fFlag = 0;
};

// Two facts about a placed PDF page from two sources: the page comes from the placed content on
// the same object, while the crop is this object's own stored field.
class PDFAttributesImpl : public CPMUnknown<IPDFAttributes> {
public:
    using CPMUnknown::CPMUnknown;
    // Placements count pages from 1, this interface from 0: page 3 gives index 2. The result is -1
    // when the object holds no PDF page.
    int32 GetPageIndex() const override {
        InterfacePtr<IPlacedContent> content(this, UseDefaultIID());
        if (!content || content->GetPlacement().kind != IPlacedContent::kPDFFile ||
            content->GetPlacement().pdfPage < 1)
            return -1;
        return content->GetPlacement().pdfPage - 1;
    }
    int32 GetCrop() const override { return fCrop; }
    void SetCrop(int32 crop) override {
        // A crop outside the range is dropped without a word, since the method returns nothing;
        // the old value stays.
        if (crop < IPDFPlacePrefs::kCropToContent || crop > IPDFPlacePrefs::kCropToPage || crop == fCrop)
            return;
        PreDirty();
        fCrop = crop;
    }
    // A value no crop can have stays in the stream: the document check names it.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](int32& crop) { stream->XferInt32(crop); }, fCrop);
    }

private:
    // -1 means that no crop has been stored yet. CheckPlacedContent accepts it, and
    // DescribePlacedContent then names no box.
    int32 fCrop = -1;
};

// A name as the file gives it: UTF-8 when it is, else each byte one Latin-1 character, so that any
// name a file holds comes out whole.
PMString FontNameText(const std::string& bytes) {
    PMString text = PMString::FromUTF8(bytes, PMString::kNoTranslate);
    // The name counts as UTF-8 when it comes back from the PMString byte for byte; a name altered
    // on the way is treated as Latin-1 below.
    if (text.GetUTF8String() == bytes)
        return text;
    std::string latin1;
    for (const unsigned char byte : bytes) {
        if (byte < 0x80) {
            latin1 += static_cast<char>(byte);
        } else {
            // Latin-1 characters from 0x80 up take two bytes in UTF-8. For 0xE9 the first is 0xC0
            // | 3 = 0xC3 and the second 0x80 | 0x29 = 0xA9.
            latin1 += static_cast<char>(0xC0 | (byte >> 6));
            latin1 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return PMString::FromUTF8(latin1, PMString::kNoTranslate);
}

// Read again at every question: the file may have changed since it was placed.
class PDFFontListImpl : public CPMUnknown<IPDFFontList> {
public:
    using CPMUnknown::CPMUnknown;
    // Every call reads the file anew, so a count and a later name can come from different states
    // of the file. A loop over the fonts reads the file once for the count and once more for each
    // name.
    int32 GetFontCount() const override { return static_cast<int32>(Names().size()); }
    PMString GetNthFontName(int32 index) const override {
        const std::vector<std::string> names = Names();
        // Checked against the list just read, not against a count the caller got earlier: if the
        // file has lost fonts since, the caller gets an empty name.
        if (index < 0 || index >= static_cast<int32>(names.size()))
            return PMString();
        return FontNameText(names[static_cast<size_t>(index)]);
    }

private:
    // Gives the fonts of the placed page. Content that is no PDF and a file that cannot be read
    // both give an empty list.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        InterfacePtr<IPlacedContent> content(this, UseDefaultIID());
        if (!content || content->GetPlacement().kind != IPlacedContent::kPDFFile)
            return names;
        std::string problem;
        // The problem text goes no further, as the interface has no way to report it. Clearing the
        // list keeps a partly read one from passing for the whole.
        if (!ReadPlacedPDFFonts(content->GetPlacement().path, content->GetPlacement().pdfPage, &names,
                                &problem))
            names.clear();
        return names;
    }
};

// Reads the data's file and loads a new, unplaced item of it into the document's place gun, in place
// of any item the gun held; the item list then holds the new item.
class ImportResourceCmd : public Command {
public:
    using Command::Command;
    // The database comes from the command's data, since the item list is filled by Do and names
    // nothing beforehand.
    void SetUpTarget() override {
        InterfacePtr<IImportResourceCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetDataBase() : nullptr);
    }

protected:
    // Runs in three stages: check the input and read the file, delete the item waiting in the gun,
    // then make and load the new one. Problems with the gun, the URI or the file thus show up
    // before the document is touched.
    void Do() override {
        InterfacePtr<IImportResourceCmdData> data(this, UseDefaultIID());
        IDataBase* database = data ? data->GetDataBase() : nullptr;
        InterfacePtr<IPlaceGun> gun = PlaceGunOf(database);
        if (!gun)
            return Fail(data.get(), "the document has no place gun");
        std::string path;
        if (!URIToPath(data->GetURI(), &path))
            return Fail(data.get(), "\"" + data->GetURI() + "\" is no file URI");
        IPlacedContent::Placement placement;
        std::string problem;
        // Must stay ahead of the deletion below: a file that cannot be read then leaves the gun
        // with the item it had.
        if (!ReadPlacedFile(path, WorkspacePDFPage(), &placement, &problem))
            return Fail(data.get(), problem);
        // Only an item that waits in no spread is the gun's to delete.
        if (gun->IsLoaded() && database->IsValidUID(gun->GetFirstPlaceGunItemUID())) {
            // An item that already has a parent belongs to the layout and is kept; Load further
            // down merely makes the gun forget it.
            InterfacePtr<IHierarchy> waiting(database, gun->GetFirstPlaceGunItemUID(), UseDefaultIID());
            if (waiting && !waiting->GetParentUID().IsValid())
                DeletePageItemTree(database, gun->GetFirstPlaceGunItemUID());
        }
        // The class chosen here is what KeepPDFCrop and CheckPlacedContent later go by to tell a
        // PDF page from an image.
        const UID item =
            database->NewUID(placement.kind == IPlacedContent::kPDFFile ? kPDFItemBoss : kImageItemBoss);
        InterfacePtr<IGeometry> geometry(database, item, UseDefaultIID());
        InterfacePtr<IPlacedContent> content(database, item, UseDefaultIID());
        // Made now, unclipped and without a clipping path, so that every placed item's file holds its
        // clipping; the hierarchy, so that the item's file says it lies nowhere yet.
        InterfacePtr<IClipSettings> clip(database, item, UseDefaultIID());
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        InterfacePtr<IImportSettings> settings(database, item, UseDefaultIID());
        InterfacePtr<IClippingPath> clippingPath(database, item, UseDefaultIID());
        if (!geometry || !content || !clip || !node || !settings || !clippingPath)
            return Fail(data.get(), "the imported item could not be made");
        // Kept on the item because PlaceGunPlaceImpl reads them back when it imports the same file
        // again for further frames.
        settings->SetOptions(data->GetOption1(), data->GetOption2());
        // Does nothing for an image. For a PDF page it records the crop ReadPlacedFile measured
        // with, so the item still names its box after the preference changes.
        KeepPDFCrop(database, item);
        // The outline in the item's own coordinates, from the top-left corner round to the
        // bottom-left: a file of 200 by 100 gives (0,0), (200,0), (200,100), (0,100).
        geometry->SetPath(
            {{0, 0}, {placement.width, 0}, {placement.width, placement.height}, {0, placement.height}});
        content->SetPlacement(placement);
        // The gun gets the item once its geometry and content are complete. It is given no parent
        // here, which is what PlaceItemCmd and CheckPlacedContent expect of a waiting item.
        gun->Load(item);
        data->SetProblem(std::string());
        SetItemList(UIDList(UIDRef(database, item)));
    }
    PMString CreateName() override { return PMString("Import", PMString::kNoTranslate); }

private:
    // Accepts null data, because the first check in Do also fails when the command has no data to
    // write the problem to.
    void Fail(IImportResourceCmdData* data, const std::string& problem) {
        if (data)
            data->SetProblem(problem);
        SetError(kFailure);
    }
};

// Puts the place gun's item into the data's frame (an unlocked frame that can hold a placed file), after
// the frame's children, its top-left on the frame's; the gun is then empty and the item list holds the
// placed item.
class PlaceItemCmd : public Command {
public:
    using Command::Command;
    void SetUpTarget() override {
        InterfacePtr<IPlaceItemCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetDataBase() : nullptr);
    }

protected:
    // Makes all its checks first and changes the document afterwards. The item moves from the gun
    // to the frame as it is; it is neither copied nor read from its file again.
    void Do() override {
        InterfacePtr<IPlaceItemCmdData> data(this, UseDefaultIID());
        IDataBase* database = data ? data->GetDataBase() : nullptr;
        InterfacePtr<IPlaceGun> gun = PlaceGunOf(database);
        const UID frame = data ? data->GetFrame() : kInvalidUID;
        const UID item = data ? data->GetItem() : kInvalidUID;
        InterfacePtr<IHierarchy> itemNode(database, item, UseDefaultIID());
        InterfacePtr<IGeometry> itemGeometry(database, item, UseDefaultIID());
        InterfacePtr<IHierarchy> frameNode(database, frame, UseDefaultIID());
        InterfacePtr<IGeometry> frameGeometry(database, frame, UseDefaultIID());
        InterfacePtr<IGraphicFrameData> frameData(database, frame, UseDefaultIID());
        // A frame without a lock object counts as unlocked, which is why the test below looks at
        // the state only when there is one.
        InterfacePtr<ILockPosition> lock = QueryIfMade<ILockPosition>(database, frame, kLockPositionImpl);
        // The gun is tested first for a reason: PlaceGunOf gives none without a database, so
        // GetClass further on is not reached with a null one. The item must be the very one the
        // gun holds and have no parent, or it would end up in two places of the hierarchy.
        if (!gun || !item.IsValid() || gun->GetFirstPlaceGunItemUID() != item || !itemNode || !itemGeometry ||
            itemNode->GetParentUID().IsValid() || !frameNode || !frameGeometry || !frameData ||
            frameData->HasTextContent() || database->GetClass(frame) != kSplineItemBoss ||
            (lock && lock->GetLockState() != 0)) {
            SetError(kFailure);
            return;
        }
        const PMRect bounds = frameGeometry->GetSpreadBounds();
        // Moves the item's own origin onto the frame's top-left corner: a frame whose left is 36
        // and top 72 gives a translation by (36, 72). The size is not fitted, so a larger item
        // reaches beyond the frame.
        itemGeometry->SetInnerToSpreadMatrix(PMMatrix::Translation(bounds.left, bounds.top));
        // Children already in the frame stay, unlike in PlaceFileCmd, which removes them first.
        frameNode->AddChild(item, -1);
        // Once the item has a parent the gun must let go of it: CheckPlacedContent refuses a gun
        // whose item lies in a frame.
        gun->Unload();
        SetItemList(UIDList(UIDRef(database, item)));
    }
    PMString CreateName() override { return PMString("Place", PMString::kNoTranslate); }
};

// Empties the place gun of the database of its item list, whose one item is the gun's: the unplaced
// item is deleted. An empty gun stays empty.
class ClearPlaceGunCmd : public Command {
public:
    using Command::Command;

protected:
    // The item list supplies the database and may be empty. An entry in it serves as a
    // cross-check: it must be the item the gun holds, so a caller with an outdated UID cannot
    // delete a newer import.
    void Do() override {
        IDataBase* database = GetItemList().GetDataBase();
        InterfacePtr<IPlaceGun> gun = PlaceGunOf(database);
        const UID item = gun ? gun->GetFirstPlaceGunItemUID() : kInvalidUID;
        if (!gun || GetItemList().Length() > 1 ||
            (GetItemList().Length() == 1 && GetItemList().At(0) != item)) {
            SetError(kFailure);
            return;
        }
        if (!item.IsValid())
            return;
        // The item is deleted if it still has no parent. One that lies in the layout stays there,
        // and the gun is emptied either way.
        InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
        if (node && !node->GetParentUID().IsValid())
            DeletePageItemTree(database, item);
        gun->Unload();
    }
    PMString CreateName() override { return PMString("Clear Place Gun", PMString::kNoTranslate); }
};

// Places the gun's item into a list of frames through the import and place-item commands, in one
// sequence that aborts, putting everything back, when one of them fails.
class PlaceGunPlaceImpl : public CPMUnknown<IPlaceGunPlace> {
public:
    using CPMUnknown::CPMUnknown;
    // The first frame takes the item already in the gun; each further frame takes a fresh import
    // of the same file with the same options. The smaller of count and the number of frames
    // decides: count 3 with two frames places two items, count 1 with five frames places one. The
    // caller's list is written when all have succeeded.
    ErrorCode PlaceIntoItems(const UIDList& frames, int32 count, UIDList* placed) override {
        IDataBase* database = GetDataBase(this);
        InterfacePtr<IPlaceGun> gun = PlaceGunOf(database);
        const UID first = gun ? gun->GetFirstPlaceGunItemUID() : kInvalidUID;
        InterfacePtr<IPlacedContent> content(database, first, UseDefaultIID());
        InterfacePtr<IImportSettings> settings(database, first, UseDefaultIID());
        std::string uri;
        if (!placed || !content || !settings || count < 1 || frames.IsEmpty() ||
            frames.GetDataBase() != database || !PathToURI(content->GetPlacement().path, &uri))
            return Failed(kFailure);
        // Copied before the loop, because the gun moves on from this first item while each later
        // import needs the same options.
        const int16 option1 = settings->GetOption1();
        const int32 option2 = settings->GetOption2();
        const int32 placements = std::min(count, frames.Length());
        UIDList result(database);
        ErrorCode error = kSuccess;
        {
            const PMString name("Place", PMString::kNoTranslate);
            // The inner block bounds the life of the sequence, which ends at the closing brace. An
            // error must therefore be posted inside the block; after it the sequence could no
            // longer react.
            CmdUtils::SequenceContext sequence(&name);
            for (int32 i = 0; i < placements && error == kSuccess; ++i) {
                // For the first frame this is the loaded item. Each Place empties the gun, so from
                // the second frame on Import has to load it again and hands the new item back
                // here.
                UID item = gun->GetFirstPlaceGunItemUID();
                if (i > 0)
                    error = Import(database, uri, option1, option2, &item);
                if (error == kSuccess)
                    error = Place(database, frames.At(i), item, &result);
            }
            // Posted, so that the sequence aborts and takes back what was placed.
            if (error != kSuccess)
                ErrorUtils::PMSetGlobalErrorCode(error);
        }
        if (error != kSuccess)
            return Failed(error);
        *placed = result;
        return kSuccess;
    }

private:
    // Posts the error as well as returning it, so that both kinds of caller see it, those that
    // check the result and those that look at the global error.
    static ErrorCode Failed(ErrorCode error) {
        ErrorUtils::PMSetGlobalErrorCode(error);
        return error;
    }
    // Runs the import command, which also loads the gun with the new item. PlaceItemCmd relies on
    // that when it compares the item with the gun's.
    static ErrorCode Import(IDataBase* database, const std::string& uri, int16 option1, int32 option2,
                            UID* item) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImportResourceCmdBoss));
        InterfacePtr<IImportResourceCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return kFailure;
        data->Set(database, uri, 0, option1, option2, 0);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        if (error != kSuccess)
            return error;
        *item = command->GetItemList().At(0);
        return item->IsValid() ? kSuccess : kFailure;
    }
    static ErrorCode Place(IDataBase* database, UID frame, UID item, UIDList* result) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        InterfacePtr<IPlaceItemCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return kFailure;
        data->Set(database, frame, item, 0);
        const ErrorCode error = CmdUtils::ProcessCommand(command.get());
        if (error != kSuccess)
            return error;
        // The place command leaves the placed item in its item list. Any other number of entries
        // counts as a failure, so the result holds one item for each frame served.
        if (command->GetItemList().Length() != 1)
            return kFailure;
        result->Append(command->GetItemList().At(0));
        return kSuccess;
    }
};
} // namespace

// The gun and the PDF attributes have fields to store and are registered as persistent, with their
// ReadWrite. The other implementations live with a command or work their answers out on request,
// so they are registered without storage.
void RegisterPlaceCommandImplementations() {
    RegisterPersistentHostImplementation<PlaceGunImpl>(kPlaceGunImpl);
    RegisterHostImplementation<PlaceGunPlaceImpl>(kPlaceGunPlaceImpl);
    RegisterHostImplementation<ImportResourceCmd>(kImportResourceCmdImpl);
    RegisterHostImplementation<ImportResourceCmdDataImpl>(kImportResourceCmdDataImpl);
    RegisterHostImplementation<PlaceItemCmd>(kPlaceItemCmdImpl);
    RegisterHostImplementation<PlaceItemCmdDataImpl>(kPlaceItemCmdDataImpl);
    RegisterHostImplementation<ClearPlaceGunCmd>(kClearPlaceGunCmdImpl);
    RegisterHostImplementation<URIUtilsImpl>(kURIUtilsImpl);
    RegisterPersistentHostImplementation<PDFAttributesImpl>(kPDFAttributesImpl);
    RegisterHostImplementation<PDFFontListImpl>(kPDFFontListImpl);
}
} // namespace host
