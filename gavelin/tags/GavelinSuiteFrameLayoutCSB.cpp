// The frame suite on the layout selection: its items are the layout target's.
#include "IGraphicFrameData.h"
#include "ILayoutTarget.h"
#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "registration/ImplementationRegistration.h"

#include "tags/GavelinSuiteFrameCSB.h"

class LVTRSuiteFrameLayoutCSB : public LVTRSuiteFrameCSB {
public:
    using LVTRSuiteFrameCSB::LVTRSuiteFrameCSB;

    // Keeps the frames that are neither groups, inline wrappers nor paths carrying text; answers how many
    // remain.
    int32 KeepPlainFrames(UIDList* items) const {
        InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
        for (int32 i = items->Length() - 1; i >= 0; --i) {
            const UIDRef item = items->GetRef(i);
            const bool frame = InterfacePtr<IGraphicFrameData>(item, UseDefaultIID()) != nullptr;
            const bool special =
                types && (types->IsGroup(item) || types->IsInline(item) || types->IsTextOnPath(item));
            if (!frame || special)
                items->Remove(i);
        }
        return items->Length();
    }

protected:
    UIDList TargetItems() const override {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        return target ? target->GetUIDList(0, 0) : UIDList();
    }
};

REGISTER_IMPLEMENTATION(LVTRSuiteFrameLayoutCSB, kLVTRSuiteFrameLayoutCSBImpl.Get());
