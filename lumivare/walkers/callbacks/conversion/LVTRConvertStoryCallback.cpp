#include "walkers/callbacks/conversion/LVTRConvertStoryCallback.h"

#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/tags/LVTRTypedTags.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"

LVTRConvertLinksToTagsCallback::LVTRConvertLinksToTagsCallback(int16 showProgressFlag, int32 progressTotal,
                                                               const PMString& titleKey) {
    FinishLinkConstruction(showProgressFlag, progressTotal, titleKey);
}

int16 LVTRConvertLinksToTagsCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRConvertLinksToTagsCallback::ProcessLink(ITextModel* model) {
    // A story thread's closing character cannot carry text around it, so it stays outside the tag.
    const int32 length = linkLength - linkAtThreadEnd;
    int32 start = linkStart;
    ClearLinkAttribute(model, &start, length, GetLinkAttributeClassID());
    int32 openingLength = 0;
    int32 closingLength = 0;
    // A tag that cannot be written leaves the text without its link; the pass goes on with the others.
    InsertLinkAsTextTag(model, linkStart, length, &link, &openingLength, &closingLength);
    rangeEnd += openingLength + closingLength;
    position = linkStart + linkLength + openingLength + closingLength;
    return 0;
}

LVTRConvertStoryCallback::LVTRConvertStoryCallback(int16 showProgressFlag, int32 progressTotal,
                                                   const PMString& titleKey) {
    FinishConstruction(showProgressFlag, progressTotal, titleKey);
}

int32 LVTRConvertStoryCallback::ProcessStory(ITextModel* model, int32*, int32* length, const UIDRef*,
                                             int16*) {
    if (!model || !length)
        return 1;
    // Invalid tags were put to the user by the parser, which may have stopped this story's
    // conversion; the walk goes on with the next story either way.
    ParseTaggedText(model, 0, *length);
    done += *length;
    if (showProgress) {
        percent = total == 0 ? 100 : static_cast<int32>(int64(done) * 100 / total);
        ShowCallbackProgress(title, percent);
    }
    return 0;
}

int16 LVTRConvertStoryCallback::IsLinkStart(ITextModel*, IDataTagAttr*) {
    return 0;
}

int32 LVTRConvertStoryCallback::ProcessPageItem(IDataBase* database, UID item, IStoryCallback* story,
                                                IFrameCallback*) {
    return RunPageItemTextPass(database, item, story, nullptr, cancelFlag);
}
