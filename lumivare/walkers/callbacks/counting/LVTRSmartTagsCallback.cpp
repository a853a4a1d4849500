/*
 * Counts a story's links and raises the highest key while trimming each link's text in the same
 * pass. IsLinkStart fills link, and ProcessLink reads its key, trims the range and moves position
 * on.
 */
#include "walkers/callbacks/counting/LVTRSmartTagsCallback.h"

#include "ITagAttr.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/text/LVTRLinkTextHelpers.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/callbacks/LVTRLinkRunTests.h"
#include "walkers/callbacks/LVTRPageItemTextPass.h"

LVTRSmartTagsCallback::LVTRSmartTagsCallback(int16 showProgressFlag, int32* linkCountOut,
                                             int32* highestKeyOut, const PMString& titleKey)
    : linkCount(linkCountOut), highestKey(highestKeyOut) {
    FinishLinkConstruction(showProgressFlag, 0, titleKey, true);
}

int16 LVTRSmartTagsCallback::IsLinkStart(ITextModel* model, IDataTagAttr* attribute) {
    return IsLinkRun(model, attribute, position, runLength, ownerName, &link);
}

int32 LVTRSmartTagsCallback::ProcessLink(ITextModel* model) {
    int32 key = 0;
    TLWStringToNum(link.key, &key);
    if (linkCount)
        *linkCount += 1;
    if (highestKey && *highestKey < key)
        *highestKey = key;
    // This must run before position is set, because it can change linkStart and linkLength: a link
    // at 20 whose length goes from 10 to 7 gives position 27, not 30.
    TrimLinkTextRange(model, &linkStart, &linkLength, linkAtThreadEnd, nullptr, openLink);
    position = linkStart + linkLength;
    return 0;
}
