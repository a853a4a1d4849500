// A spread (or master spread): its pages, side by side. Its hierarchy children are its spread layers,
// one per document layer in the layer list's order; the page items hang from them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ISpread : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISPREAD;

    virtual int32 GetNumPages() const = 0;
    // kInvalidUID outside the spread.
    virtual UID GetNthPageUID(int32 index) const = 0;
    // -1 for a page not on the spread.
    virtual int32 GetPageIndex(UID page) const = 0;
    // The spread's layer for the document layer `layer` (ISpreadLayer, a hierarchy child of the spread),
    // or kInvalidUID.
    virtual UID GetSpreadLayerUID(UID layer) const = 0;
    // Which layers a walk over the spread's items leaves out: flags, 0 takes every layer. A spread
    // layer whose document layer is gone is left out by any mask.
    enum LayerMask : int32 { kAllLayers = 0, kSkipHiddenLayers = 1, kSkipLockedLayers = 2 };
    // Appends the items that hang directly from the spread's layers that `mask` keeps, layer by layer
    // in the layer list's order, each layer's items in their order.
    virtual void GetItemsOnLayers(int32 mask, UIDList* items) const = 0;
    // Appends the items, directly on any layer, that lie on the spread's page `pageIndex` (whose owner
    // page it is), in layer and then item order; nothing for an index off the spread.
    virtual void GetItemsOnPage(int32 pageIndex, UIDList* items) const = 0;
    // The host's own edits; a position outside the spread appends. The page learns its spread.
    virtual void InsertPage(UID page, int32 position) = 0;
    virtual void RemovePage(UID page) = 0;
};
