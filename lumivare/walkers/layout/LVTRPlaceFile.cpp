#include "walkers/layout/LVTRPlaceFile.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPath.h"
#include "IClippingPathUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IFittingUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IImportSettings.h"
#include "ILinkManager.h"
#include "ILinkUtils.h"
#include "ILockPosition.h"
#include "IMultiColumnTextFrame.h"
#include "IPDFAttributes.h"
#include "IPageItemTypeUtils.h"
#include "IPlaceGun.h"
#include "IPlaceGunPlace.h"
#include "IPlaceItemCmdData.h"
#include "IPlacedContent.h"
#include "IScrapItem.h"
#include "ITextModel.h"
#include "ITransformUtils.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"
#include "PMRectUnion.h"
#include "UtilsBoss.h"
#include "foundation/commands/LVTRImageClipping.h"
#include "foundation/text/LVTRTextCommands.h"
#include "portability/TLWMemoryFailure.h"
#include "portability/TLWPlatformServices.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemTests.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTolerance = 1e-8;

UIDRef FirstChild(const UIDRef& item) {
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node || node->GetChildCount() < 1)
        return UIDRef();
    return UIDRef(item.GetDataBase(), node->GetChildUID(0));
}

bool IsPlacedGraphic(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && types->IsPlacedGraphic(item);
}

bool ProcessLockCommand(const UIDRef& frame, bool16 locked) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kLockPositionCmdBoss));
    InterfacePtr<IBoolData> data(command.get(), UseDefaultIID());
    if (!data)
        return false;
    data->Set(locked);
    command->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(command.get()) == kSuccess;
}

// A locked frame, unlocked for the place and locked again on every path.
class SavedLock {
public:
    explicit SavedLock(const UIDRef& frame) : fFrame(frame) {
        InterfacePtr<ILockPosition> lock(frame, UseDefaultIID());
        fLocked = lock && lock->GetLockState() == 1 && ProcessLockCommand(frame, kFalse);
    }
    ~SavedLock() {
        if (fLocked)
            ProcessLockCommand(fFrame, kTrue);
    }
    SavedLock(const SavedLock&) = delete;
    SavedLock& operator=(const SavedLock&) = delete;

private:
    UIDRef fFrame;
    bool fLocked = false;
};

// The host's clip type that keeps its path and moves it by a change of inset.
constexpr int32 kImageClipFrame = 4;

void ApplyClipping(const UIDRef& graphic, PMReal inset);

// The frame's clipping, cleared for the re-place and put back on every path, its inset too.
class SavedClipping {
public:
    explicit SavedClipping(const UIDRef& frame) : fFrame(frame) {
        fSettings.type = GetImageClipSettings(frame, &fSettings.threshold, &fSettings.tolerance,
                                              fSettings.flags, &fSettings.alphaIndex, &fSettings.pathIndex);
        if (fSettings.type == kImageClipNone)
            return;
        InterfacePtr<IClippingPath> path(FirstChild(frame), UseDefaultIID());
        fInset = path && path->HasPath() ? path->GetInset() : 0;
        ImageClipSettings none = fSettings;
        none.type = kImageClipNone;
        SetImageClipSettings(frame, none);
    }
    ~SavedClipping() {
        if (fSettings.type == kImageClipNone)
            return;
        SetImageClipSettings(fFrame, fSettings);
        ApplyClipping(fPlaced.GetUID().IsValid() ? fPlaced : FirstChild(fFrame), fInset);
    }
    // The item the clipping is applied to again; the frame's first child without one.
    void SetPlaced(const UIDRef& placed) { fPlaced = placed; }
    SavedClipping(const SavedClipping&) = delete;
    SavedClipping& operator=(const SavedClipping&) = delete;

private:
    UIDRef fFrame;
    UIDRef fPlaced;
    ImageClipSettings fSettings;
    PMReal fInset = 0;
};

// The workspace PDF settings, changed for the place when they differ from the link's and put back on
// every path.
class SavedPdfPlacePrefs {
public:
    SavedPdfPlacePrefs(int32 page, int32 crop, int16 transparent) {
        if (GetPdfPlacePrefs(&fPage, &fCrop, &fTransparent) != 0)
            return;
        fChanged =
            page != fPage || (crop != 0 && static_cast<uint32>(crop) != fCrop) || transparent != fTransparent;
        if (fChanged)
            SetPdfPlacePrefs(page, static_cast<uint32>(crop), static_cast<uint16>(transparent));
    }
    ~SavedPdfPlacePrefs() {
        if (fChanged)
            SetPdfPlacePrefs(fPage, fCrop, static_cast<uint16>(fTransparent));
    }
    SavedPdfPlacePrefs(const SavedPdfPlacePrefs&) = delete;
    SavedPdfPlacePrefs& operator=(const SavedPdfPlacePrefs&) = delete;

private:
    int32 fPage = 1;
    uint32 fCrop = 0;
    int16 fTransparent = 1;
    bool fChanged = false;
};

// The import's command data options, as the frame pull hands them on.
struct ImportOptions {
    int32 uiFlags = 0;
    int16 option1 = 0;
    int32 option2 = 0;
    int16 option3 = 0;
};

// The options the frame's content was imported with, when it keeps them, take the place of the given
// ones, so that a re-placed frame imports its file as it was imported before. A text frame keeps them on
// its story, any other frame on its first child.
void TakeStoredImportOptions(const UIDRef& frame, ImportOptions* options) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    if (!node || node->GetChildCount() < 1 || !types)
        return;
    InterfacePtr<IImportSettings> settings;
    if (types->IsFrameWithText(frame)) {
        InterfacePtr<IMultiColumnTextFrame> columns(FirstChild(frame), UseDefaultIID());
        InterfacePtr<ITextModel> story(columns ? columns->QueryTextModel() : nullptr);
        if (story)
            settings = InterfacePtr<IImportSettings>(story.get(), UseDefaultIID());
    } else {
        settings = InterfacePtr<IImportSettings>(FirstChild(frame), UseDefaultIID());
    }
    if (!settings)
        return;
    options->option1 = settings->GetOption1();
    options->option2 = settings->GetOption2();
}

// Empties the document's place gun when an item is still waiting in it, so that no unplaced item stays
// behind in the document.
void EmptyPlaceGun(IDataBase* database) {
    InterfacePtr<IPlaceGun> gun(database, database->GetRootUID(), UseDefaultIID());
    if (!gun || !gun->IsLoaded())
        return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
    if (!command)
        return;
    command->SetItemList(UIDList(UIDRef(database, gun->GetFirstPlaceGunItemUID())));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        TLWClearAnsweredCommandError();
}

// The imported item, loaded in the document's place gun; invalid when the host could not import the
// file (the host's error is then cleared).
UIDRef ImportIntoPlaceGun(IDataBase* database, const IDFile& file, const ImportOptions& options,
                          int32* importFlag) {
    InterfacePtr<IURIUtils> uris(UtilsBoss::QueryUtils<IURIUtils>());
    std::string uri;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kImportResourceCmdBoss));
    InterfacePtr<IImportResourceCmdData> data(command.get(), UseDefaultIID());
    if (!uris || !uris->IDFileToURI(file, &uri) || !command || !data)
        return UIDRef();
    data->Set(database, uri, options.uiFlags, options.option1, options.option2, options.option3);
    *importFlag = options.uiFlags;
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().IsEmpty()) {
        TLWClearAnsweredCommandError();
        return UIDRef();
    }
    return UIDRef(database, command->GetItemList().At(0));
}

// Deletes the frame's children, last first, each through the delete command it offers itself, else
// the page-item delete command; false (the host's error cleared) when one cannot be deleted.
bool DeleteFrameChildren(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    while (node && node->GetChildCount() > 0) {
        const int32 count = node->GetChildCount();
        const UIDRef child(frame.GetDataBase(), node->GetChildUID(count - 1));
        InterfacePtr<IScrapItem> scrap(child, UseDefaultIID());
        InterfacePtr<ICommand> command(scrap ? scrap->GetDeleteCmd()
                                             : CmdUtils::CreateCommand(kDeletePageItemCmdBoss));
        if (!command)
            return false;
        if (!scrap)
            command->SetItemList(UIDList(child));
        // A command held back leaves the child: that is a failure too, not a reason to ask again.
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess || node->GetChildCount() >= count) {
            TLWClearAnsweredCommandError();
            return false;
        }
    }
    return true;
}

// The placed item, or an invalid reference when the host did not place the file (refused it, or an
// interceptor held a command back). The import goes through the place gun; the frame's earlier
// children are deleted first unless the picture position keeps them; the gun is empty afterwards.
UIDRef PlaceIntoFrame(const UIDRef& frame, const IDFile& file, const ImportOptions& options,
                      int16 picturePosition, bool* imported) {
    IDataBase* database = frame.GetDataBase();
    ImportOptions taken = options;
    TakeStoredImportOptions(frame, &taken);
    int32 importFlag = 0;
    const UIDRef item = ImportIntoPlaceGun(database, file, taken, &importFlag);
    *imported = item.GetUID().IsValid();
    if (!*imported)
        return UIDRef();
    UIDRef placed;
    if ((picturePosition == kPictureUseBoxParams || !IsGraphicFrame(frame) || DeleteFrameChildren(frame))) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
        InterfacePtr<IPlaceItemCmdData> data(command.get(), UseDefaultIID());
        if (command && data) {
            data->Set(database, frame.GetUID(), item.GetUID(), importFlag);
            if (CmdUtils::ProcessCommand(command.get()) == kSuccess && command->GetItemList().Length() == 1)
                placed = UIDRef(database, command->GetItemList().At(0));
            else
                TLWClearAnsweredCommandError();
        }
    }
    EmptyPlaceGun(database);
    return placed.GetUID().IsValid() && IsPlacedGraphic(placed) ? placed : UIDRef();
}

// The first placed item, or an invalid reference: without a frame, the file is imported into the place
// gun and placed into the first `count` frames of the list through the gun's own placing; the gun is
// empty afterwards.
UIDRef PlaceIntoList(IDataBase* database, const IDFile& file, const ImportOptions& options, int32 count,
                     const UIDList& frames, bool* imported) {
    int32 importFlag = 0;
    const UIDRef item = ImportIntoPlaceGun(database, file, options, &importFlag);
    *imported = item.GetUID().IsValid();
    if (!*imported)
        return UIDRef();
    InterfacePtr<IPlaceGunPlace> place(database, database->GetRootUID(), UseDefaultIID());
    UIDList result(database);
    if (place && place->PlaceIntoItems(frames, count, &result) != kSuccess)
        TLWClearAnsweredCommandError();
    EmptyPlaceGun(database);
    const UIDRef placed = result.GetRef(0);
    return placed.GetUID().IsValid() && IsPlacedGraphic(placed) ? placed : UIDRef();
}

// Puts the content's bounds (spread coordinates) at `to`.
void MapContent(const UIDRef& content, const PMRect& from, const PMRect& to) {
    InterfacePtr<IGeometry> geometry(content, UseDefaultIID());
    if (!geometry || from.Width() <= kTolerance || from.Height() <= kTolerance)
        return;
    const PMMatrix change = PMMatrix::Translation(-from.left, -from.top)
                                .Then(PMMatrix::Scale(to.Width() / from.Width(), to.Height() / from.Height()))
                                .Then(PMMatrix::Translation(to.left, to.top));
    geometry->TransformInSpread(change);
}

PMRect Sized(PMReal left, PMReal top, PMReal width, PMReal height) {
    return PMRect{left, top, left + width, top + height};
}
// Centres (kCenterContentInFrameCmdBoss) or puts at the frame's top-left corner
// (kAlignContentInFrameCmdBoss) the content of the frame, or the content item itself.
ErrorCode ProcessContentCommand(ClassID command, const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(command));
    if (!cmd)
        return kFailure;
    if (InterfacePtr<IAlignContentCmdData> data{cmd.get(), UseDefaultIID()})
        data->Set(IAlignContentCmdData::kTopLeft, PMPoint{});
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd.get());
}

PMReal AlignedStart(int16 align, PMReal frameStart, PMReal frameEnd, PMReal contentStart,
                    PMReal contentSize) {
    switch (align) {
    case 1:
        return frameStart;
    case 2:
        return frameStart + (frameEnd - frameStart - contentSize) * 0.5;
    case 3:
        return frameEnd - contentSize;
    default:
        return contentStart;
    }
}

// Moves each side of the path in by the inset (out for a negative one); an inset beyond half a side
// leaves a path of no width there.
PMRect InsetPath(const PMRect& path, PMReal inset) {
    const PMReal x = std::min(inset, path.Width() * 0.5);
    const PMReal y = std::min(inset, path.Height() * 0.5);
    return PMRect{path.left + x, path.top + y, path.right - x, path.bottom - y};
}

// The frame's rectangle (its bounds), or the bounding box of its path, in the graphic's coordinates.
bool FrameShapeInGraphic(const UIDRef& frame, const UIDRef& graphic, bool framePath, PMRect* shape) {
    InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
    InterfacePtr<IGeometry> graphicGeometry(graphic, UseDefaultIID());
    PMMatrix toGraphic;
    if (!frameGeometry || !graphicGeometry || !graphicGeometry->GetInnerToSpreadMatrix().Invert(&toGraphic))
        return false;
    if (!framePath) {
        *shape = toGraphic.TransformRect(frameGeometry->GetSpreadBounds());
        return true;
    }
    const std::vector<PMPoint> points = frameGeometry->GetPath();
    if (points.empty())
        return false;
    const PMMatrix frameToGraphic = frameGeometry->GetInnerToSpreadMatrix().Then(toGraphic);
    *shape =
        BoundsOf(points, [&frameToGraphic](const PMPoint& point) { return frameToGraphic.Transform(point); });
    return true;
}

// The option bits of SetClippingPath, from bit 0, kept in the clip settings' flags 2 to 5: the path
// replaced by the frame's rectangle, two that a rectangular path does not show (high resolution,
// inside edges), and the path replaced by a copy of the frame's path.
constexpr int32 kClipOptionCount = 4;
constexpr int32 kClipOptionFrameRectangle = 1;
constexpr int32 kClipOptionFramePath = 8;

int32 OptionsOf(const ImageClipSettings& settings) {
    int32 options = 0;
    for (int32 bit = 0; bit < kClipOptionCount; ++bit)
        if (settings.flags[bit + 1])
            options |= 1 << bit;
    return options;
}

// Applies the graphic's clip settings, as its frame holds them now, again with the inset: its
// threshold and option flags too, so that the settings stay as they are.
void ApplyClipping(const UIDRef& graphic, PMReal inset) {
    InterfacePtr<IHierarchy> node(graphic, UseDefaultIID());
    if (!node)
        return;
    const UIDRef frame(graphic.GetDataBase(), node->GetParentUID());
    ImageClipSettings stored;
    stored.type = GetImageClipSettings(frame, &stored.threshold, &stored.tolerance, stored.flags,
                                       &stored.alphaIndex, &stored.pathIndex);
    if (stored.type != kImageClipNone &&
        SetClippingPath(graphic, stored.type, stored.type == kImageClipAlphaChannel ? stored.alphaIndex : 0,
                        stored.tolerance, inset, stored.threshold, static_cast<uint8>(stored.flags[0]),
                        OptionsOf(stored)) != kSuccess)
        TLWClearAnsweredCommandError();
}
} // namespace

int32 FitContentToFrame(const UIDRef& frame, int16 picturePosition) {
    UIDRef content = FirstChild(frame);
    UIDRef holder = frame;
    if (IsPlacedGraphic(frame)) {
        content = frame;
        InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
        holder = UIDRef(frame.GetDataBase(), node ? node->GetParentUID() : kInvalidUID);
    }
    InterfacePtr<IFittingUtils> fitting(UtilsBoss::QueryUtils<IFittingUtils>());
    if (!content.GetUID().IsValid() || !holder.GetUID().IsValid() || !fitting)
        return 1;
    ErrorCode error = kSuccess;
    switch (picturePosition) {
    case kPictureUpperLeft:
        error = ProcessContentCommand(kAlignContentInFrameCmdBoss, frame);
        break;
    case kPictureCentered:
        error = fitting->CenterContentInFrame(frame);
        break;
    case kPictureCenteredSizeHeight:
        error = fitting->FitContentToFrameHeight(frame);
        if (error == kSuccess)
            error = ProcessContentCommand(kCenterContentInFrameCmdBoss, frame);
        break;
    case kPictureCenteredSizeHeightAndWidth:
        error = fitting->FitContentToFrame(frame);
        break;
    case kPictureFitProportionally:
    case kPictureFitProportionally6:
    case kPictureFitProportionally7:
        error = fitting->FitContentProportionally(frame);
        if (error == kSuccess)
            error = ProcessContentCommand(kCenterContentInFrameCmdBoss, frame);
        break;
    case kPictureFillProportionally:
        error = fitting->FillFrameProportionally(frame);
        break;
    default:
        break;
    }
    if (error != kSuccess) {
        TLWClearAnsweredCommandError();
        return 1;
    }
    return 0;
}

void AlignContentInFrame(const UIDRef& frame, const UIDRef& content, int16 horizontalAlign,
                         int16 verticalAlign) {
    if (horizontalAlign == 0 && verticalAlign == 0)
        return;
    const PMRect f = GetItemSpreadBounds(frame);
    const PMRect c = GetItemSpreadBounds(content);
    const PMReal left = AlignedStart(horizontalAlign, f.left, f.right, c.left, c.Width());
    const PMReal top = AlignedStart(verticalAlign, f.top, f.bottom, c.top, c.Height());
    MapContent(content, c, Sized(left, top, c.Width(), c.Height()));
}

int16 PlaceFileInFrame(IDataBase* database, const IDFile& file, UID frame, int32 placementCount,
                       UIDList* items, int32 uiFlags, int16 option1, int32 option2, int16 option3,
                       int16 picturePosition, int32, int16 embedLink, int32 pdfPage, int32 pdfCropTo,
                       int16 pdfTransparent, int16 horizontalAlign, int16 verticalAlign) {
    const UIDRef frameRef(database, frame);
    const bool intoList = !frame.IsValid() && placementCount != 0 && items && items->Length() >= 2 &&
                          items->GetDataBase() == database;
    if (!database || (!frame.IsValid() && !intoList))
        return kPlaceFileImportFailed;
    UIDRef placed;
    UIDRef holder = frameRef;
    {
        SavedLock lock(frameRef);
        SavedClipping clipping(frameRef);
        SavedPdfPlacePrefs prefs(pdfPage, pdfCropTo, pdfTransparent);
        bool imported = false;
        const ImportOptions options{uiFlags, option1, option2, option3};
        placed = intoList ? PlaceIntoList(database, file, options, placementCount, *items, &imported)
                          : PlaceIntoFrame(frameRef, file, options, picturePosition, &imported);
        if (!placed.GetUID().IsValid())
            return kPlaceFileImportFailed;
        if (intoList) {
            InterfacePtr<IHierarchy> node(placed, UseDefaultIID());
            holder = UIDRef(database, node ? node->GetParentUID() : kInvalidUID);
        }
        clipping.SetPlaced(placed);
        // A placed graphic starts unscaled and unrotated, whatever the file asked for.
        InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
        if (transforms &&
            transforms->DiffersFromTransform(placed, ITransformUtils::kLinearPart, PMMatrix()) &&
            transforms->SetTransformPart(placed, ITransformUtils::kLinearPart, PMMatrix()) != kSuccess)
            TLWClearAnsweredCommandError();
        FitContentToFrame(placed, picturePosition);
        AlignContentInFrame(holder, placed, horizontalAlign, verticalAlign);
    }
    if (embedLink)
        EmbedFrameContentLink(holder);
    InterfacePtr<IPDFAttributes> pdf(placed, UseDefaultIID());
    if (pdf && pdf->GetPageIndex() + 1 != pdfPage)
        return kPlaceFileOtherPDFPage;
    return kPlaceFilePlaced;
}

int32 SetClippingPath(const UIDRef& graphic, int32 clipType, int32 index, PMReal tolerance, PMReal inset,
                      PMReal threshold, uint8 invert, int32 flags) {
    UIDRef target = IsPlacedGraphic(graphic) ? graphic : UIDRef();
    if (!target.GetUID().IsValid()) {
        InterfacePtr<IHierarchy> node(graphic, UseDefaultIID());
        if (node && node->GetChildCount() == 1 && IsPlacedGraphic(FirstChild(graphic)))
            target = FirstChild(graphic);
    }
    InterfacePtr<IHierarchy> node(target, UseDefaultIID());
    if (!node || !std::isfinite(inset))
        return 1;
    const UIDRef frame(target.GetDataBase(), node->GetParentUID());
    ImageClipSettings now;
    now.type = GetImageClipSettings(frame, &now.threshold, &now.tolerance, now.flags, &now.alphaIndex,
                                    &now.pathIndex);
    ImageClipSettings wanted = now;
    wanted.type = clipType;
    wanted.tolerance = tolerance;
    wanted.threshold = threshold;
    wanted.flags[0] = clipType != kImageClipNone && invert ? 1 : 0;
    for (int32 bit = 0; bit < kClipOptionCount; ++bit)
        wanted.flags[bit + 1] = (flags >> bit & 1) && (bit != 0 || clipType != kImageClipNone) ? 1 : 0;
    wanted.alphaIndex = clipType == kImageClipAlphaChannel ? static_cast<int16>(index) : -1;
    wanted.pathIndex = clipType == kImageClipPath ? static_cast<int16>(index) : -1;
    InterfacePtr<IClippingPath> stored(target, UseDefaultIID());
    const bool hasPath = stored && stored->HasPath();
    const PMReal storedInset = hasPath ? stored->GetInset() : 0;
    // A clip type without its path (settings stored by themselves) still needs the path made.
    const bool same = hasPath == (clipType != kImageClipNone) && now.type == wanted.type &&
                      (clipType != kImageClipAlphaChannel || now.alphaIndex == wanted.alphaIndex) &&
                      std::fabs(now.tolerance - wanted.tolerance) <= kTolerance &&
                      std::fabs(now.threshold - wanted.threshold) <= kTolerance &&
                      std::fabs(storedInset - (clipType != kImageClipNone ? inset : 0)) <= kTolerance &&
                      std::equal(now.flags, now.flags + kImageClipFlagCount, wanted.flags);
    if (same)
        return 0;
    bool makePath = false;
    PMRect path;
    if (clipType != kImageClipNone) {
        // The frame clip type keeps its path and moves it on by the change of inset; every other type
        // makes it again from the image.
        PMReal moveIn = inset;
        if (clipType == kImageClipFrame && hasPath) {
            path = stored->GetPath();
            moveIn = inset - storedInset;
        } else {
            InterfacePtr<IClippingPathUtils> utils(UtilsBoss::QueryUtils<IClippingPathUtils>());
            const int32 channel = clipType == kImageClipAlphaChannel ? index + 1 : 0;
            if (!utils || !utils->BuildClippingPath(target, clipType, channel, threshold,
                                                    invert ? kTrue : kFalse, &path))
                return kFailure;
        }
        path = InsetPath(path, moveIn);
        const bool frameRectangle = (flags & kClipOptionFrameRectangle) != 0;
        PMRect shape;
        if ((frameRectangle || (flags & kClipOptionFramePath) != 0) &&
            FrameShapeInGraphic(frame, target, !frameRectangle, &shape))
            path = shape;
        makePath = true;
    }
    const PMString name("Set Clipping Path", PMString::kNoTranslate);
    CmdUtils::SequenceContext sequence(&name);
    if (InterfacePtr<ICommand> pathCommand{CmdUtils::CreateCommand(kSetClippingPathCmdBoss)}) {
        InterfacePtr<IClippingPath> pathData(pathCommand.get(), UseDefaultIID());
        if (!pathData || !pathData->SetPath(makePath ? kTrue : kFalse, path) ||
            !pathData->SetInset(makePath ? inset : 0))
            return 1;
        pathCommand->SetItemList(UIDList(target));
        const ErrorCode error = CmdUtils::ProcessCommand(pathCommand.get());
        if (error != kSuccess)
            return error;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
    InterfacePtr<IClipSettingsCmdData> data(command.get(), UseDefaultIID());
    if (!data)
        return 1;
    IClipSettings::Settings request;
    request.type = wanted.type;
    request.threshold = wanted.threshold;
    request.tolerance = wanted.tolerance;
    for (int32 i = 0; i < kImageClipFlagCount; ++i)
        request.flags[i] = wanted.flags[i];
    request.alphaIndex = wanted.alphaIndex;
    request.pathIndex = wanted.pathIndex;
    data->Set(request);
    command->SetItemList(UIDList(target));
    return CmdUtils::ProcessCommand(command.get());
}

int32 ApplyStoredClippingPath(IDataBase*, const UIDRef& graphic) {
    InterfacePtr<IClippingPath> path(graphic, UseDefaultIID());
    ApplyClipping(graphic, path && path->HasPath() ? path->GetInset() : 0);
    return 1;
}

int32 RelinkPlacedGraphic(const UIDRef& frame, const char* newPath) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!node)
        return 1;
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<ILinkManager> manager(database, database->GetRootUID(), UseDefaultIID());
    UIDList links(database);
    if (node->GetChildCount() == 0 || !newPath || !manager ||
        manager->GetLinksByObject(node->GetChildUID(0), &links) == 0 || links.IsEmpty())
        return 0;
    InterfacePtr<ILinkUtils> utils(UtilsBoss::QueryUtils<ILinkUtils>());
    const UIDRef link = links.GetRef(0);
    if (!utils || !utils->CanRelinkLink(link))
        return 0;
    database->BeginTransaction();
    const ErrorCode error = utils->RelinkLink(link, IDFile(std::string(newPath)));
    database->EndTransaction();
    return error;
}

void SetFrameStoryText(const UIDRef& frame, const PMString& text) {
    InterfacePtr<IMultiColumnTextFrame> columns(FirstChild(frame), UseDefaultIID());
    if (!columns)
        columns = InterfacePtr<IMultiColumnTextFrame>(frame, UseDefaultIID());
    InterfacePtr<ITextModel> story(columns ? columns->QueryTextModel() : nullptr);
    if (!story)
        return;
    const int32 length = story->TotalLength();
    if (length > 2) {
        int32 start = 1;
        DeleteTextRange(story.get(), &start, length - 2);
    }
    int32 start = 0;
    ReplaceTextRange(story.get(), &start, story->TotalLength() > 1 ? 1 : 0, text, 0, 0);
}
