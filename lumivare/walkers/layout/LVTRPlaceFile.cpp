#include "walkers/layout/LVTRPlaceFile.h"

#include "CmdUtils.h"
#include "ErrorUtils.h"
#include "IBoolData.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPath.h"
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
#include "IPlaceItemCmdData.h"
#include "IPlacedContent.h"
#include "ITextModel.h"
#include "ITransformUtils.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "foundation/LVTRImageClipping.h"
#include "foundation/LVTRItemGeometry.h"
#include "portability/TLWPlatformServices.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRPageItemTests.h"
#include "walkers/document/LVTRTextCommands.h"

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

// The frame's clipping, cleared for the re-place and put back on every path.
class SavedClipping {
public:
    explicit SavedClipping(const UIDRef& frame) : fFrame(frame) {
        fSettings.type = GetImageClipSettings(frame, &fSettings.threshold, &fSettings.tolerance,
                                              fSettings.flags, &fSettings.alphaIndex, &fSettings.pathIndex);
        if (fSettings.type == kImageClipNone)
            return;
        ImageClipSettings none = fSettings;
        none.type = kImageClipNone;
        SetImageClipSettings(frame, none);
    }
    ~SavedClipping() {
        if (fSettings.type == kImageClipNone)
            return;
        SetImageClipSettings(fFrame, fSettings);
        ApplyStoredClippingPath(fFrame.GetDataBase(),
                                fPlaced.GetUID().IsValid() ? fPlaced : FirstChild(fFrame));
    }
    // The item the clipping is applied to again; the frame's first child without one.
    void SetPlaced(const UIDRef& placed) { fPlaced = placed; }
    SavedClipping(const SavedClipping&) = delete;
    SavedClipping& operator=(const SavedClipping&) = delete;

private:
    UIDRef fFrame;
    UIDRef fPlaced;
    ImageClipSettings fSettings;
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
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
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
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        return UIDRef();
    }
    return UIDRef(database, command->GetItemList().At(0));
}

// Deletes the frame's children, last first, each through the delete command; false (the host's error
// cleared) when one cannot be deleted.
bool DeleteFrameChildren(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    while (node && node->GetChildCount() > 0) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!command)
            return false;
        command->SetItemList(
            UIDList(UIDRef(frame.GetDataBase(), node->GetChildUID(node->GetChildCount() - 1))));
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess) {
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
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
                ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        }
    }
    EmptyPlaceGun(database);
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

// The clipping path a clip type makes of a placed graphic: its placed rectangle, moved in by the inset
// on each side (an inset beyond half a side leaves a path of no width there); none for no clipping.
struct ClippingRectangle {
    bool has = false;
    PMRect rect;
};
ClippingRectangle PathFor(const UIDRef& graphic, int32 clipType, PMReal inset) {
    InterfacePtr<IPlacedContent> content(graphic, UseDefaultIID());
    if (clipType == kImageClipNone || !content || !std::isfinite(inset))
        return ClippingRectangle();
    const PMReal width = content->GetPlacement().width;
    const PMReal height = content->GetPlacement().height;
    const PMReal x = std::min(inset, width * 0.5);
    const PMReal y = std::min(inset, height * 0.5);
    return ClippingRectangle{true, PMRect{x, y, width - x, height - y}};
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
        ErrorUtils::PMSetGlobalErrorCode(kSuccess);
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

int16 PlaceFileInFrame(IDataBase* database, const IDFile& file, UID frame, int32, UIDList*, int32 uiFlags,
                       int16 option1, int32 option2, int16 option3, int16 picturePosition, int32,
                       int16 embedLink, int32 pdfPage, int32 pdfCropTo, int16 pdfTransparent,
                       int16 horizontalAlign, int16 verticalAlign) {
    const UIDRef frameRef(database, frame);
    if (!database || !frame.IsValid())
        return kPlaceFileImportFailed;
    UIDRef placed;
    {
        SavedLock lock(frameRef);
        SavedClipping clipping(frameRef);
        SavedPdfPlacePrefs prefs(pdfPage, pdfCropTo, pdfTransparent);
        bool imported = false;
        placed = PlaceIntoFrame(frameRef, file, ImportOptions{uiFlags, option1, option2, option3},
                                picturePosition, &imported);
        if (!placed.GetUID().IsValid())
            return kPlaceFileImportFailed;
        clipping.SetPlaced(placed);
        // A placed graphic starts unscaled and unrotated, whatever the file asked for.
        InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
        if (transforms &&
            transforms->DiffersFromTransform(placed, ITransformUtils::kLinearPart, PMMatrix()) &&
            transforms->SetTransformPart(placed, ITransformUtils::kLinearPart, PMMatrix()) != kSuccess)
            ErrorUtils::PMSetGlobalErrorCode(kSuccess);
        FitContentToFrame(placed, picturePosition);
        AlignContentInFrame(frameRef, placed, horizontalAlign, verticalAlign);
    }
    if (embedLink)
        EmbedFrameContentLink(frameRef);
    InterfacePtr<IPDFAttributes> pdf(placed, UseDefaultIID());
    if (pdf && pdf->GetPageIndex() + 1 != pdfPage)
        return kPlaceFileOtherPDFPage;
    return kPlaceFilePlaced;
}

int32 SetClippingPath(const UIDRef& graphic, int32 clipType, int32 index, PMReal tolerance, PMReal inset,
                      PMReal threshold, uint8 invert, int32) {
    UIDRef target = IsPlacedGraphic(graphic) ? graphic : UIDRef();
    if (!target.GetUID().IsValid()) {
        InterfacePtr<IHierarchy> node(graphic, UseDefaultIID());
        if (node && node->GetChildCount() == 1 && IsPlacedGraphic(FirstChild(graphic)))
            target = FirstChild(graphic);
    }
    InterfacePtr<IHierarchy> node(target, UseDefaultIID());
    if (!node)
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
    wanted.alphaIndex = clipType == kImageClipAlphaChannel ? static_cast<int16>(index) : -1;
    wanted.pathIndex = clipType == kImageClipPath ? static_cast<int16>(index) : -1;
    const ClippingRectangle path = PathFor(target, clipType, inset);
    InterfacePtr<IClippingPath> stored(target, UseDefaultIID());
    const bool samePath = !stored || ((stored->HasPath() != kFalse) == path.has &&
                                      (!path.has || stored->GetPath() == path.rect));
    const bool same =
        samePath && now.type == wanted.type && std::fabs(now.tolerance - wanted.tolerance) <= kTolerance &&
        std::fabs(now.threshold - wanted.threshold) <= kTolerance && now.flags[0] == wanted.flags[0] &&
        (clipType != kImageClipAlphaChannel || now.alphaIndex == wanted.alphaIndex);
    if (same)
        return 0;
    const PMString name("Set Clipping Path", PMString::kNoTranslate);
    CmdUtils::SequenceContext sequence(&name);
    if (InterfacePtr<ICommand> pathCommand{CmdUtils::CreateCommand(kSetClippingPathCmdBoss)}) {
        InterfacePtr<IClippingPath> pathData(pathCommand.get(), UseDefaultIID());
        if (!pathData || !pathData->SetPath(path.has ? kTrue : kFalse, path.rect))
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
    InterfacePtr<IHierarchy> node(graphic, UseDefaultIID());
    if (!node)
        return 1;
    const UIDRef frame(graphic.GetDataBase(), node->GetParentUID());
    ImageClipSettings stored;
    stored.type = GetImageClipSettings(frame, &stored.threshold, &stored.tolerance, stored.flags,
                                       &stored.alphaIndex, &stored.pathIndex);
    if (stored.type != kImageClipNone)
        SetClippingPath(graphic, stored.type, stored.type == kImageClipAlphaChannel ? stored.alphaIndex : 0,
                        stored.tolerance, 0, stored.threshold, static_cast<uint8>(stored.flags[0]), 6);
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
