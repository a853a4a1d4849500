#include "links/LVTRTagIdentity.h"

#include "CreateObject.h"
#include "TextIDs.h"
#include "portability/TLWMemory.h"
#include "portability/TLWSystemUtils.h"

#include <new>

namespace {

// The last id each creator gave out; the two creators do not coordinate.
int32 gLastDataTagID = 0;
int32 gLastTextTagID = 0;

// Ids are sixtieths of a second since 1970, so tags made in two runs of the host do not share one; a
// second tag within the same sixtieth waits for the next.
int32 NextUniqueID(int32* lastIssued) {
    int32 id = static_cast<int32>(TLWTickCount());
    while (id == *lastIssued) {
        TLWDelay(1, nullptr);
        id = static_cast<int32>(TLWTickCount());
    }
    *lastIssued = id;
    return id;
}

PMString Untranslated(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

void DisposeData(Ptr data) {
    if (data)
        TLWDisposePtr(data);
}

// The attribute of class `cls`; the data handed over goes when it cannot be made.
template <class Attribute> Attribute* MakeTagAttribute(ClassID cls, Ptr data) {
    try {
        return CreateObject2<Attribute>(cls);
    } catch (const std::bad_alloc&) {
        DisposeData(data);
        throw;
    }
}

template <class Attribute>
Attribute* FillTagAttribute(Attribute* attribute, const PMString& owner, const PMString& highlight,
                            const PMString& color, const PMString& spare, Ptr data, int32* lastIssued,
                            int32 keptID = 0) {
    if (!attribute) {
        DisposeData(data);
        return nullptr;
    }
    // The caller has handed the data over: whatever stops the filling, neither it nor the attribute
    // is left to anyone.
    bool dataHeld = false;
    try {
        attribute->SetOwner(owner);
        attribute->SetHighlight(highlight);
        attribute->SetColor(color);
        attribute->SetSpare(spare);
        attribute->SetData(data);
        dataHeld = true;
        const int32 id = lastIssued ? NextUniqueID(lastIssued) : keptID;
        attribute->SetUniqueID(&id);
    } catch (const std::bad_alloc&) {
        if (!dataHeld)
            DisposeData(data);
        attribute->Release();
        throw;
    }
    return attribute;
}

// The link attribute of the mode, given a new id (`lastIssued`) or keeping `keptID` (null `lastIssued`).
IDataTagAttr* MakeDataTag(const PMString& owner, const PMString& highlight, const PMString& color,
                          const PMString& spare, Ptr data, int16 mode, int32* lastIssued, int32 keptID) {
    if (mode != 0 && mode != 1) {
        DisposeData(data);
        return nullptr;
    }
    const ClassID cls = mode == 0 ? kDataTagAttrBoss : kCatalogDataTagAttrBoss;
    return FillTagAttribute(MakeTagAttribute<IDataTagAttr>(cls, data), owner, highlight, color, spare, data,
                            lastIssued, keptID);
}

} // namespace

void InitTagDataRec(tagDataRec* record, int16 mode) {
    if (!record)
        return;
    if (mode == 0)
        record->owner = Untranslated("Tessaro");
    else if (mode == 1)
        record->owner = Untranslated("Valorin");
    record->highlight = Untranslated("Highlight");
    record->color = Untranslated("Green");
    record->spare = Untranslated("Spare");
}

void DestroyTagDataRec(tagDataRec* record) {
    if (!record)
        return;
    record->spare.Clear();
    record->color.Clear();
    record->highlight.Clear();
    record->owner.Clear();
}

IDataTagAttr* CreateDataTagAttribute(const PMString& owner, const PMString& highlight, const PMString& color,
                                     const PMString& spare, Ptr data, int16 mode) {
    return MakeDataTag(owner, highlight, color, spare, data, mode, &gLastDataTagID, 0);
}

IDataTagAttr* CreateDataTagAttributeWithID(const PMString& owner, const PMString& highlight,
                                           const PMString& color, const PMString& spare, Ptr data, int16 mode,
                                           int32 uniqueID) {
    return MakeDataTag(owner, highlight, color, spare, data, mode, nullptr, uniqueID);
}

ITextTagAttr* CreateTextTagAttribute(const PMString& owner, const PMString& highlight, const PMString& color,
                                     const PMString& spare, Ptr data) {
    return FillTagAttribute(MakeTagAttribute<ITextTagAttr>(kTextTagAttrBoss, data), owner, highlight, color,
                            spare, data, &gLastTextTagID);
}
