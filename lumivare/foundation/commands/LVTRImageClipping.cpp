/*
 * Reads and changes the clip settings of a frame's first child. All entry points find them through
 * QueryImageClipSettings, and a null result means there is no image to work on. Reads copy values
 * out of the host's settings; a change fills a new settings record and sends it by command, aimed
 * at the image and not at the frame.
 */
#include "foundation/commands/LVTRImageClipping.h"

#include "CmdUtils.h"
#include "IClipSettings.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"

namespace {
// The clip settings of the frame's first child, or null.
InterfacePtr<IClipSettings> QueryImageClipSettings(const UIDRef& frame) {
    IDataBase* database = frame.GetDataBase();
    InterfacePtr<IHierarchy> node(
        database && frame.GetUID().IsValid()
            ? static_cast<IHierarchy*>(database->Instantiate(frame.GetUID(), IID_IHIERARCHY))
            : nullptr);
    // An empty frame has no child 0 to ask for, so it ends here. A child without clip settings
    // gives null further down, and callers treat both alike.
    if (!node || node->GetChildCount() == 0)
        return InterfacePtr<IClipSettings>();
    return InterfacePtr<IClipSettings>(
        static_cast<IClipSettings*>(database->Instantiate(node->GetChildUID(0), IID_ICLIPSETTINGS)));
}
} // namespace

int32 GetImageClipType(const UIDRef& frame, int16* flag) {
    InterfacePtr<IClipSettings> clip = QueryImageClipSettings(frame);
    // Without an image the flag keeps the caller's value, so set it before the call.
    if (!clip)
        return kImageClipNone;
    const IClipSettings::Settings settings = clip->GetSettings();
    // The last flag: the picture cache takes a graphic whose clipping follows the frame's own path.
    if (flag)
        *flag = settings.flags[IClipSettings::kFlagCount - 1];
    return settings.type;
}

int32 GetImageClipSettings(const UIDRef& frame, PMReal* threshold, PMReal* tolerance, int16* flags,
                           int16* alphaIndex, int16* pathIndex) {
    InterfacePtr<IClipSettings> clip = QueryImageClipSettings(frame);
    if (!clip)
        return kImageClipNone;
    const IClipSettings::Settings settings = clip->GetSettings();
    if (threshold)
        *threshold = settings.threshold;
    if (tolerance)
        *tolerance = settings.tolerance;
    // A null array ends the loop at once; otherwise it needs room for all five flags.
    for (int32 i = 0; flags && i < kImageClipFlagCount; ++i)
        flags[i] = settings.flags[i];
    if (alphaIndex)
        *alphaIndex = settings.alphaIndex;
    if (pathIndex)
        *pathIndex = settings.pathIndex;
    return settings.type;
}

int32 SetImageClipSettings(const UIDRef& frame, const ImageClipSettings& settings) {
    InterfacePtr<IClipSettings> clip = QueryImageClipSettings(frame);
    if (!clip)
        return 1;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClippingPathCmdBoss));
    InterfacePtr<IClipSettings> data(command.get(), UseDefaultIID());
    // The data interface comes from the command, so a command that could not be made fails this
    // check too.
    if (!data)
        return 1;
    // The loop below counts with this module's constant but writes the host's array: a different
    // length there would leave flags unset or run past the end.
    static_assert(kImageClipFlagCount == IClipSettings::kFlagCount, "one flag for each of the host's");
    IClipSettings::Settings request;
    request.type = settings.type;
    request.threshold = settings.threshold;
    request.tolerance = settings.tolerance;
    for (int32 i = 0; i < kImageClipFlagCount; ++i)
        request.flags[i] = settings.flags[i];
    // An index that does not belong to the type is dropped: type 2 with alphaIndex 1 and pathIndex
    // 0 goes out as 1 and -1.
    request.alphaIndex = settings.type == kImageClipAlphaChannel ? settings.alphaIndex : int16(-1);
    request.pathIndex = settings.type == kImageClipPath ? settings.pathIndex : int16(-1);
    if (!data->SetSettings(request))
        return 1;
    // The clip settings live on the image, so their UID names the image as the command's target.
    command->SetItemList(UIDList(UIDRef(frame.GetDataBase(), GetUID(clip.get()))));
    return CmdUtils::ProcessCommand(command.get());
}
