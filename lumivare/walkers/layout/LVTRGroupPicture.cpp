/*
 * Sets a text as large as fits in a temporary text frame laid over the target frame, exports that
 * area as a TIFF and pastes it into the target through the system clipboard. PlaceGroupPictureText
 * asks the picture cache first and falls back to RenderGroupPicture, which turns the frame
 * upright, sets its item state to 0 and hands over to RenderUnturned. The temporary frame and the
 * clipboard's earlier content are held by scope objects, so early returns still clean up. The
 * frame's state and rotation are put back last, in the reverse order of their change.
 */
#include "walkers/layout/LVTRGroupPicture.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "ErrorUtils.h"
#include "IClipboardController.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IItemTestUtils.h"
#include "IMultiColumnTextFrame.h"
#include "INewFrameCmdData.h"
#include "IPageItemTypeUtils.h"
#include "IReplacedContentData.h"
#include "ISession.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PlatformServices.h"
#include "SnapshotUtils.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "WideString.h"
#include "foundation/clients/LVTRCompanionClients.h"
#include "foundation/commands/LVTRPictureCacheRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "foundation/text/LVTRTextInsertion.h"
#include "graphics/TLXGraphicHelper.h"
#include "portability/TLWMemoryFailure.h"
#include "walkers/callbacks/picturecache/LVTRPictureCache.h"
#include "walkers/document/LVTRComposedText.h"
#include "walkers/document/LVTRFrameContent.h"
#include "walkers/document/LVTRItemGeometry.h"
#include "walkers/document/LVTRPageItemOperations.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
constexpr double kTolerance = 1e-8;
constexpr PMReal kBackgroundTint = 20;
// Rendered text stands for a picture placed centred and sized to the frame's height.
constexpr int32 kRenderedTextPosition = 2;

// RenderGroupPicture resets this on entry, so a call that ends early reads as 0. A cache hit in
// PlaceGroupPictureText renders nothing and leaves the value of the last render.
int32 gLastPointSize = 0;

// The temporary text frame, deleted on every path.
class TemporaryTextFrame {
public:
    // When the command cannot be made or fails, fFrame stays invalid: QueryStory then finds no
    // story, and Delete has nothing to do and answers true.
    TemporaryTextFrame(const UIDRef& spread, const PMRect& bounds) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewTextFrameCmdBoss));
        InterfacePtr<INewFrameCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return;
        data->Set(spread, bounds, kInvalidUID);
        if (CmdUtils::ProcessCommand(command.get()) == kSuccess && command->GetItemList().Length() == 1)
            fFrame = command->GetItemList().GetRef(0);
    }
    ~TemporaryTextFrame() { Delete(); }
    TemporaryTextFrame(const TemporaryTextFrame&) = delete;
    TemporaryTextFrame& operator=(const TemporaryTextFrame&) = delete;

    const UIDRef& Frame() const { return fFrame; }
    // True once the frame is gone.
    bool Delete() {
        if (!fFrame.GetUID().IsValid())
            return true;
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!command)
            return false;
        command->SetItemList(UIDList(fFrame));
        // fFrame is kept when the command fails, so the destructor tries once more; after a
        // success it is reset, which makes the destructor's call harmless.
        if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
            return false;
        fFrame = UIDRef();
        return true;
    }
    // The caller owns the reference returned and has to take it into an InterfacePtr.
    ITextModel* QueryStory() const {
        InterfacePtr<IGraphicFrameData> data(fFrame, UseDefaultIID());
        InterfacePtr<IMultiColumnTextFrame> columns(
            data ? UIDRef(fFrame.GetDataBase(), data->GetTextContentUID()) : UIDRef(), UseDefaultIID());
        return columns ? columns->QueryTextModel() : nullptr;
    }

private:
    UIDRef fFrame;
};

// What the clipboard held before the picture went through it, put back afterwards.
class SavedClipboard {
public:
    SavedClipboard() {
        if (!host::Clipboard::Open())
            return;
        // Text is asked for first and an image only when there is none, so at most one of the two
        // flags is set and the destructor writes back a single format.
        fHasText = host::Clipboard::GetUnicodeText(&fText);
        fHasImage = !fHasText && host::Clipboard::GetTIFFImage(&fImage);
        host::Clipboard::Close();
    }
    ~SavedClipboard() {
        if (!host::Clipboard::Open())
            return;
        if (fHasText)
            host::Clipboard::SetUnicodeText(fText);
        else if (fHasImage)
            host::Clipboard::SetTIFFImage(fImage);
        else
            host::Clipboard::Clear();
        host::Clipboard::Close();
    }
    SavedClipboard(const SavedClipboard&) = delete;
    SavedClipboard& operator=(const SavedClipboard&) = delete;

private:
    std::u16string fText;
    std::vector<uint8> fImage;
    bool fHasText = false;
    bool fHasImage = false;
};

// Leading gets the same value as the point size, 12 on 12 for example, so line height grows in
// step with the type and the overset test measures both.
bool ApplyPointSize(ITextModel* story, PMReal size) {
    const int32 length = story->TotalLength();
    for (ClassID cls : {kTextAttrPointSizeBoss, kTextAttrLeadingBoss}) {
        InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(cls));
        if (!attribute)
            return false;
        attribute->SetRealNumber(size);
        if (ApplyTextAttribute(story, 0, length, attribute.get()) != 0)
            return false;
    }
    return true;
}

// 1 when the story is overset after a recompose, 0 when not, -1 when it cannot be told.
int32 Overset(ITextModel* story) {
    int16 overset = 0;
    return IsStoryOverset(story, 1, &overset) == 0 ? overset : -1;
}

// The largest size from 1 to 36 at which the story is not overset (1 when it is even there).
PMReal FitPointSize(ITextModel* story, int32 shrink) {
    // Tries whole sizes upwards. A text that fits at 14 and is overset at 15 steps back to 14; one
    // that still fits at 36 stops there, since 37 would pass the limit.
    PMReal size = 1;
    while (size <= kGroupPictureMostPoints + kTolerance) {
        if (!ApplyPointSize(story, size))
            return size;
        const int32 overset = Overset(story);
        if (overset < 0)
            return size;
        if (overset == 1) {
            if (size > 1 + kTolerance) {
                size -= 1;
                ApplyPointSize(story, size);
                // Called for its recompose, not its answer: the wrap test below and the snapshot
                // need the layout of the reduced size.
                Overset(story);
            }
            break;
        }
        if (size + 1 > kGroupPictureMostPoints + kTolerance)
            break;
        size += 1;
    }
    // Shrinks until no paragraph wraps or the floor is reached: from 12 it tries 11, then 10, and
    // stops. A size already at 10 or below is left alone.
    while (shrink && HasWrappedParagraph(story) && size > kGroupPictureShrinkFloor + kTolerance) {
        size -= 1;
        ApplyPointSize(story, size);
        Overset(story);
    }
    return size;
}

PMReal RotationOf(const UIDRef& frame) {
    PMReal angle = 0;
    GetRotationAngle(&angle, frame);
    return angle;
}

// Tells the host that the content is about to be replaced: it is handed to a replaced-content object
// and the notice command is processed on it. False (the host's error cleared) when the command fails.
bool NoticeContentReplace(const UIDRef& content) {
    InterfacePtr<IReplacedContentData> handed(CreateObject2<IReplacedContentData>(kReplacedContentBoss));
    if (handed)
        handed->Set(content);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kReplaceContentNoticeCmdBoss));
    if (!command)
        return false;
    command->SetItemList(UIDList(content));
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess) {
        // An error left posted would make the host refuse the commands that follow.
        TLWClearAnsweredCommandError();
        return false;
    }
    return true;
}

// Puts the TIFF on the clipboard for the controller to take, and pastes it into the frame.
void PastePicture(const UIDRef& frame, const std::vector<uint8>& tiff) {
    if (!host::Clipboard::Open())
        return;
    host::Clipboard::SetTIFFImage(tiff);
    // The clipboard has to be closed before the controller takes its content, because it can be
    // open in only one place at a time.
    host::Clipboard::Close();
    InterfacePtr<IClipboardController> clipboard(GetExecutionContextSession(), UseDefaultIID());
    if (!clipboard || clipboard->TakeExternalClipboard(1) != kSuccess)
        return;
    PMString name("0x1B9B00kLVTRPasteClipboardSequenceStringKey");
    name.Translate();
    CmdUtils::SequenceContext sequence(&name);
    PasteClipboardIntoFrame(frame);
}
// The render of an unturned frame; false when the temporary frame could not be deleted.
bool RenderUnturned(const UIDRef& frame, IHierarchy* node, const PMString& text, uint8 magenta,
                    int32 shrink) {
    IDataBase* database = frame.GetDataBase();
    // A refused notice ends the render with the old content untouched. The answer is true because
    // no temporary frame exists yet, so the caller may restore the item state.
    if (node->GetChildCount() > 0 && !NoticeContentReplace(UIDRef(database, node->GetChildUID(0))))
        return true;
    const UIDRef spread(database, node->GetSpreadUID());
    // Declared before the temporary frame and therefore destroyed after it: the earlier clipboard
    // content returns only when the paste is over.
    SavedClipboard clipboard;
    TemporaryTextFrame temporary(spread, GetItemSpreadBounds(frame));
    InterfacePtr<ITextModel> story(temporary.QueryStory());
    if (story) {
        TLXGraphicHelper fill(temporary.Frame());
        UID swatch;
        const PMReal tint = kBackgroundTint;
        fill.SetFillColor(fill.GetSwatchUID(
            &swatch, PMString(magenta ? "Magenta" : "Black", PMString::kNoTranslate), database));
        fill.SetFillTint(&tint);
        fill.ApplyAttributes();
        int32 at = 0;
        if (InsertWideTextAt(story.get(), &at, WideString(text)) == 0) {
            const PMReal size = FitPointSize(story.get(), shrink);
            const SnapshotUtils snapshot(spread, GetItemSpreadBounds(temporary.Frame()), 72);
            std::vector<uint8> tiff;
            if (snapshot.GetStatus() == kSuccess &&
                snapshot.ExportImageToStream(&tiff, kTIFFFilterBoss) == kSuccess) {
                // The old content goes only after the export has succeeded, so a failed snapshot
                // leaves the frame as it was.
                GroupPictureRemove(frame);
                if (!tiff.empty())
                    PastePicture(frame, tiff);
                gLastPointSize = static_cast<int32>(std::lround(size));
            }
        }
    }
    // Deleted here and not left to the destructor, because the caller needs the result.
    return temporary.Delete();
}
} // namespace

int32 LastGroupPicturePointSize() {
    return gLastPointSize;
}

void RenderGroupPicture(const UIDRef& frame, const PMString& text, int32, uint8 magenta, int32 shrink) {
    gLastPointSize = 0;
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<IHierarchy> node(frame, UseDefaultIID());
    if (!database || !node || text.empty())
        return;
    const PMReal angle = RotationOf(frame);
    const bool turned = std::fabs(angle) > kTolerance;
    // Spread bounds are upright rectangles: a 100 by 50 frame turned by 90 degrees would give a
    // temporary frame of 50 by 100. Turning it back first yields the frame's own proportions.
    if (turned)
        RotateItemAboutCenter(frame, -angle);
    {
        InterfacePtr<IItemTestUtils> itemTest(UtilsBoss::QueryUtils<IItemTestUtils>());
        const int32 savedState = itemTest ? itemTest->GetItemState(frame) : 0;
        if (itemTest && savedState != 0)
            itemTest->SetItemState(frame, 0);
        // The state comes back once no temporary frame is left, on every path.
        if (RenderUnturned(frame, node.get(), text, magenta, shrink) && itemTest && savedState != 0)
            itemTest->SetItemState(frame, savedState);
    }
    if (turned)
        RotateItemAboutCenter(frame, angle);
}

void PlaceGroupPictureText(const UIDRef& frame, const PMString& text, int32 reserved, uint8 magenta,
                           int32 pdfPage) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    // Text frames, and all frames while reuse is off, are rendered directly and get no cache entry
    // or record.
    if (!pictureCacheSettings.reuseOutputPictures || !types || types->IsTextFrame(frame)) {
        RenderGroupPicture(frame, text, reserved, magenta, 0);
        return;
    }
    int32 entry = -1;
    if (FindPictureCacheEntry(frame, text, kRenderedTextPosition, &entry, pdfPage)) {
        WritePictureCacheRecord(frame, entry, 0);
        return;
    }
    RenderGroupPicture(frame, text, reserved, magenta, 0);
    // Added after the render, so that later calls with the same text can find it. A negative entry
    // means none was made, and the frame then gets no record.
    entry = AddPictureCacheEntry(frame, text, kRenderedTextPosition, pdfPage);
    if (entry >= 0)
        WritePictureCacheRecord(frame, entry, 1);
}
