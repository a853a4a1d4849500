// The kind of a control box as a label above the frame: yellow on black.
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "links/LVTRAdornmentIDs.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"
#include "slugs/LVTRSlugStore.h"
#include "ui/adornments/LVTRLabelAdornment.h"
#include "walkers/document/LVTRControlBoxKinds.h"

#include <cstring>

namespace {
constexpr int16 kVDPStorage = 0;
constexpr int16 kCatalogStorage = 1;
constexpr LVTRLabelAdornment::Style kControlBoxLabel = {18, {0, 0, 0}, {0.99609375, 0.99609375, 0}, 27};
} // namespace

class LVTRControlBoxTextAdornment : public LVTRLabelAdornment {
public:
    explicit LVTRControlBoxTextAdornment(IPMUnknown* boss) : LVTRLabelAdornment(boss, kControlBoxLabel) {}

protected:
    bool FindLabel(IPMUnknown* item, PMString* text, int32* position) override {
        const UIDRef ref = ::GetUIDRef(item);
        Ptr data = nullptr;
        uint32 size = 0;
        // Marked through the VDP storage, or through the Catalog mode's by a script ('LVsd').
        if (!ReadItemSlugRecord(ref, kSlugControlBox, &data, &size, kVDPStorage))
            ReadItemSlugRecord(ref, kSlugControlBox, &data, &size, kCatalogStorage);
        // A record too short for its kind marks no kind.
        int32 kind = 0;
        const bool hasKind = data && size >= sizeof kind;
        if (hasKind)
            std::memcpy(&kind, data, sizeof kind);
        TLWDisposePtr(data);
        if (!hasKind)
            return false;
        PMString name;
        GetControlBoxKindName(&name, kind);
        if (name.empty())
            return false;
        *text = SpacedLabel(name);
        *position = kAboveTopLeft;
        return true;
    }
};

REGISTER_IMPLEMENTATION(LVTRControlBoxTextAdornment, kLVTRControlBoxTextAdornmentImpl);
