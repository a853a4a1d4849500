// The name of a frame's chart tag as a label at the corner its tag names, while the front document
// shows chart tags.
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "links/ILVTRDataTagManager.h"
#include "links/LVTRAdornmentIDs.h"
#include "links/LVTRTagIdentity.h"
#include "portability/TLWStringUtils.h"
#include "registration/ImplementationRegistration.h"
#include "ui/adornments/LVTRLabelAdornment.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/document/LVTRDocumentData.h"

namespace {
constexpr LVTRLabelAdornment::Style kChartTagLabel = {18, {0, 0, 0}, {0.99609375, 0.99609375, 0}, 27};
} // namespace

class LVTRScrivelChartTagTextAdornment : public LVTRLabelAdornment {
public:
    explicit LVTRScrivelChartTagTextAdornment(IPMUnknown* boss) : LVTRLabelAdornment(boss, kChartTagLabel) {}

protected:
    bool DrawsFor(int32 flags) const override {
        return LVTRLabelAdornment::DrawsFor(flags) && GetChartTagDisplayMode() != 0;
    }

    bool FindLabel(IPMUnknown* item, PMString* text, int32* position) override {
        InterfacePtr<ILVTRDataTagManager> manager(GetExecutionContextSession(), UseDefaultIID());
        if (!manager)
            return false;
        tagDataRec identity;
        InitTagDataRec(&identity, gOperatingMode);
        Ptr block = nullptr;
        manager->GetChartTagData(::GetUIDRef(item), &identity, &block);
        DestroyTagDataRec(&identity);
        if (!block)
            return false;
        // A record the document holds in any other size is no chart tag.
        scrivelTagRec record{};
        if (TakeChartTagRecord(block, 1, &record, 0) != 0)
            return false;
        PMString name;
        TLWPlatformPStringToPMString(name, record.tagName, 0);
        *text = SpacedLabel(name);
        *position = record.popupChoice;
        return true;
    }
};

REGISTER_IMPLEMENTATION(LVTRScrivelChartTagTextAdornment, kLVTRScrivelChartTagTextAdornmentImpl);
