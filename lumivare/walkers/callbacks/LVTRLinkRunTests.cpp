#include "walkers/callbacks/LVTRLinkRunTests.h"

#include "IOwnedItemStrand.h"
#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "foundation/LVTRGlobals.h"
#include "links/LVTRLinkTagCodec.h"
#include "walkers/callbacks/LVTRStoryCallback.h"

#include <vector>

namespace {

void DecodeIntoLink(IDataTagAttr* attribute, dbLinkRec* link) {
    // The decoder leaves a blob alone when it returns an earlier status: nothing to copy then.
    if (LastStatus != 0 || !link)
        return;
    Ptr blob = static_cast<Ptr>(attribute->CopyData());
    // A tag whose data could not be copied is not a tag without data: reading it as one would fill the
    // link with the bad-tag text and call it done.
    if (!blob && attribute->GetData()) {
        LastStatus = kLinkTagMemoryErr;
        return;
    }
    LastStatus = DecodeLinkTag(blob, 1, link, LastStatus);
}

bool RunOwnsItems(ITextModel* model, int32 position, int32 runLength) {
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!owned)
        return false;
    std::vector<OwnedItemData> items;
    owned->CollectOwnedItems(position, runLength, &items);
    return !items.empty();
}

} // namespace

int16 IsOwnersLink(IDataTagAttr* attribute, const PMString& ownerName, dbLinkRec* link) {
    if (!attribute || attribute->GetOwner() != ownerName)
        return 0;
    DecodeIntoLink(attribute, link);
    return 1;
}

int16 IsLinkRun(ITextModel* model, IDataTagAttr* attribute, int32 position, int32 runLength,
                const PMString& ownerName, dbLinkRec* link) {
    if (!model || !attribute || attribute->GetOwner() != ownerName)
        return 0;
    if (runLength <= 1 && position + runLength == GetStoryThreadEnd(model, position))
        return 0;
    if (RunOwnsItems(model, position, runLength))
        return 0;
    DecodeIntoLink(attribute, link);
    return 1;
}

int16 IsDecodedLinkRun(ITextModel* model, IDataTagAttr* attribute, int32 position, int32 runLength,
                       const PMString& ownerName, dbLinkRec* link) {
    const OSErr before = LastStatus;
    if (!IsLinkRun(model, attribute, position, runLength, ownerName, link))
        return 0;
    if (before == 0 && LastStatus != 0) {
        LastStatus = 0;
        return 0;
    }
    return 1;
}

int16 IsDecodedLinkData(Ptr data, dbLinkRec* link) {
    return data && link && DecodeLinkTag(data, 0, link, 0) == 0 ? 1 : 0;
}

int16 IsStoredLinkData(Ptr data, dbLinkRec* link) {
    if (!data)
        return 0;
    DecodeLinkTag(data, 0, link, 0);
    return 1;
}
