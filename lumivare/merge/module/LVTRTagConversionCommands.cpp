/*
 * Converts text tags in a document to variable links and back, each as one command sequence. A
 * shared template walks the stories with the callback for the chosen direction; only the
 * conversion to links goes on to the frames, in a collecting pass followed by a converting one.
 * That direction also gathers the link names it could not resolve and shows them in a single
 * message at the end.
 */
#include "merge/module/LVTRTagConversionCommands.h"

#include "CmdUtils.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "UIDRef.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/commands/LVTRCommandHelpers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/IFrameCallback.h"
#include "links/tags/LVTRTypedTags.h"
#include "walkers/callbacks/conversion/LVTRConvertFrameTagsCallbacks.h"
#include "walkers/callbacks/conversion/LVTRConvertStoryCallback.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <memory>
#include <string>
#include <vector>

namespace {
constexpr const char* kConvertSequenceFailedKey = "0x1B9B00kLVTRErrorConvertSequenceFailed";
constexpr const char* kUnknownLinkNamesKey = "0x1B9E00kLVTRConvertedUnknownLinkNamesKey";

int32 WalkAllPageItems(IDocument* document, IFrameCallback* callback) {
    return WalkDocumentPageItems(document, callback, nullptr, 0, 0, kWalkAllPages, 0, 0, nullptr, nullptr,
                                 nullptr, 0);
}

// Tag frames are matched against the standard frames collected first, so the list must be whole
// before the first tag frame is converted (and deleted).
void ConvertFrameTags(IDocument* document) {
    UIDList standardFrames(GetDataBase(document));
    std::unique_ptr<IFrameCallback> collect(NewCreateFrameListCallback(0, &standardFrames, PMString()));
    if (!collect)
        return;
    WalkAllPageItems(document, collect.get());
    collect.reset();
    // Without a standard frame there is nothing to match against, so the tag frames are left as
    // they are.
    if (standardFrames.IsEmpty())
        return;
    std::unique_ptr<IFrameCallback> convert(
        NewConvertFrameTagsToLinksCallback(0, &standardFrames, PMString()));
    if (convert)
        WalkAllPageItems(document, convert.get());
}

// The frame both commands share: the sequence, the story pass with the callback, the optional frame
// pass, the end of the sequence.
template <typename StoryCallback>
ErrorCode RunConversion(IDocument* document, const char* sequenceName, const char* titleKey,
                        bool convertFrameTags) {
    // Checked before the sequence begins, so a null document opens nothing that would have to be
    // closed.
    if (!document)
        return 0;
    // Once begun, the sequence must reach EndCommandSequence at the bottom. For that reason a
    // later failure only skips work and does not return early.
    ICommandSequence* sequence = BeginNamedCommandSequence(sequenceName);
    if (!sequence) {
        ShowErrorByKey(kConvertSequenceFailedKey);
        return 0;
    }
    int32 characters = 0;
    CountDocumentCharacters(&characters);
    bool storiesWalked = false;
    {
        // Scoped so that its progress display closes before the frame pass.
        StoryCallback callback(1, characters, PMString(titleKey));
        storiesWalked = callback.GetStatus() == 0;
        if (storiesWalked)
            WalkDocumentStories(document, &callback);
        else
            ShowErrorByKey(kConvertSequenceFailedKey);
    }
    // The frame pass depends on the story callback having been set up; if that failed, the error
    // has been shown and the frames stay unconverted.
    if (storiesWalked && convertFrameTags)
        ConvertFrameTags(document);
    return CmdUtils::EndCommandSequence(sequence);
}
} // namespace

ErrorCode ConvertTextTagsToVarLinks(IDocument* document) {
    // Collection must start before the conversion and is stopped whatever its result, so names
    // from one run do not spill into the next.
    StartCollectingUnknownLinkNames();
    const ErrorCode result =
        RunConversion<LVTRConvertStoryCallback>(document, "0x1B9B00kLVTRConvertTextTagsToVarLinksMenuKey",
                                                "0x1B9B00kLVTRConvertingTaggedTextMessageStringKey", true);
    const std::vector<std::string> unknown = StopCollectingUnknownLinkNames();
    if (!unknown.empty()) {
        std::string list;
        // Builds a quoted list: the names Price and Stock become "Price", "Stock", with the comma
        // added only when the list already holds something.
        for (const std::string& name : unknown)
            list += (list.empty() ? "\"" : ", \"") + name + "\"";
        const ConstStringPtr current = GetCurrentDefinitionName();
        // A Pascal string keeps its length in byte 0 and its text from byte 1, so the length is
        // passed explicitly and no terminator is relied on.
        const std::string definitionName(reinterpret_cast<const char*>(current + 1), current[0]);
        const PMString definition(definitionName.c_str(), PMString::kNoTranslate);
        const PMString names(list.c_str(), PMString::kNoTranslate);
        ShowErrorByKeyWithArgs(kUnknownLinkNamesKey, &definition, &names, nullptr);
    }
    return result;
}

// Passes false for the frame step, so only the stories are walked in this direction.
ErrorCode ConvertVarLinksToTextTags(IDocument* document) {
    return RunConversion<LVTRConvertLinksToTagsCallback>(
        document, "0x1B9B00kLVTRConvertVarLinksToTextTagsMenuKey",
        "0x1B9B00kLVTRConvertingVariableLinksMessageStringKey", false);
}
