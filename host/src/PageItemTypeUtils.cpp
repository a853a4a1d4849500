// What kind of page item an item is, read from its class and what it holds.
#include "IPageItemTypeUtils.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IPlacedContent.h"
#include "ITextOnPathData.h"
#include "InterfacePtr.h"
#include "TextFrameModel.h"

namespace host {
namespace {
// Gives a null pointer when the item has no database, an invalid UID, or a UID its database
// doesn't know, so callers need only test the result. The cast is unchecked and relies on
// T::kDefaultIID naming T's own interface.
template <class T> InterfacePtr<T> At(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    const UID uid = item.GetUID();
    return InterfacePtr<T>(database && uid.IsValid() && database->IsValidUID(uid)
                               ? static_cast<T*>(database->Instantiate(uid, T::kDefaultIID))
                               : nullptr);
}

// Reads the class from the database without asking the item for an interface; kInvalidClass
// matches none of the classes compared below.
ClassID ClassOf(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return database && item.GetUID().IsValid() && database->IsValidUID(item.GetUID())
               ? database->GetClass(item.GetUID())
               : kInvalidClass;
}

class PageItemTypeUtilsImpl : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 IsTextFrame(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> frame = At<IGraphicFrameData>(item);
        return frame && frame->HasTextContent() ? kTrue : kFalse;
    }
    // Text content rules this out, so no item is both a text frame and a graphic frame, though a
    // frame can be neither.
    bool16 IsGraphicFrame(const UIDRef& item) const override {
        InterfacePtr<IGraphicFrameData> frame = At<IGraphicFrameData>(item);
        return frame && frame->IsGraphicFrame() && !frame->HasTextContent() ? kTrue : kFalse;
    }
    // The class is compared first, so the geometry is fetched only for a group.
    bool16 IsGroup(const UIDRef& item) const override {
        return ClassOf(item) == kGroupItemBoss && At<IGeometry>(item) ? kTrue : kFalse;
    }
    bool16 IsInline(const UIDRef& item) const override {
        return ClassOf(item) == kInlineBoss ? kTrue : kFalse;
    }
    // Path data alone isn't enough: without a text frame the answer is kFalse.
    bool16 IsTextOnPath(const UIDRef& item) const override {
        InterfacePtr<ITextOnPathData> path = At<ITextOnPathData>(item);
        return path && path->HasTextFrame() ? kTrue : kFalse;
    }
    // Needs both an image or PDF class and placed content.
    bool16 IsPlacedGraphic(const UIDRef& item) const override {
        const ClassID cls = ClassOf(item);
        return (cls == kImageItemBoss || cls == kPDFItemBoss) && At<IPlacedContent>(item) ? kTrue : kFalse;
    }
};
} // namespace

void RegisterPageItemTypeUtilsImplementation() {
    RegisterHostImplementation<PageItemTypeUtilsImpl>(kPageItemTypeUtilsImpl);
}
} // namespace host
