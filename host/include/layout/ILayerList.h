// The document's layers, back to front. Index 0 is the pages layer, which is always there; page items
// lie on the others. Each spread has a spread layer for every document layer (ISpreadLayer).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocumentLayer;

class ILayerList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILAYERLIST;

    virtual int32 GetCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthLayerUID(int32 index) const = 0;
    // The layer at `index` (counted), or null.
    virtual IDocumentLayer* QueryLayer(int32 index) const = 0;
    // -1 for a layer not in the list.
    virtual int32 GetLayerIndex(UID layer) const = 0;
    // The first layer of that name (case-sensitive), or -1.
    virtual int32 FindByName(const PMString& name) const = 0;
    // The host's own edits of the list alone (host::AddLayer and host::RemoveLayer keep the spreads in
    // step); a position outside the list appends.
    virtual void InsertLayer(UID layer, int32 position) = 0;
    virtual void RemoveLayer(UID layer) = 0;
};
