// The document's swatches, on its workspace, in the order they were made. Every new document has
// "None", "Paper", "Black", "Cyan", "Magenta" and "Yellow".
#pragma once

#include "IPMUnknown.h"
#include "PMString.h"
#include "StyleIDs.h"
#include "UIDRef.h"

class ISwatchList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISWATCHLIST;

    virtual int32 GetSwatchCount() const = 0;
    // kInvalidUID outside the list.
    virtual UID GetNthSwatchUID(int32 index) const = 0;
    // The swatch of that name (case-sensitive), or kInvalidUID.
    virtual UID FindByName(const PMString& name) const = 0;
    // The host's own edit (host::AddSwatch makes the swatch): a direct change after PreDirty.
    virtual void AddSwatch(UID swatch) = 0;
};
