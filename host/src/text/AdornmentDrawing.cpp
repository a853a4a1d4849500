// Drawing a page item's adornments into the recording port: those it carries, and the text adornments
// of the text it shows, which draw with its content, before the adornments over it.
#include "HostDrawing.h"

#include "CreateObject.h"
#include "IAdornmentShape.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicsPort.h"
#include "IPageItemAdornmentList.h"
#include "InterfacePtr.h"
#include "PMRectUnion.h"
#include "QuotedText.h"
#include "RecordingGraphicsPort.h"
#include "TextAdornments.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {
// Both functions below walk the passes as order = 1 << pass, from 1 up to 8192 for pass 13. A draw
// order outside these fourteen bits would be neither drawn nor counted in the painted bounds.
constexpr int32 kDrawOrderPasses = 14; // the bits of kAdornmentAllDrawOrders

// One entry of the item's adornment list with the shape object made for it. drawOrder is a bit
// mask, so one adornment can take part in several passes.
struct CarriedAdornment {
    ClassID cls;
    int32 drawOrder = 0;
    InterfacePtr<IAdornmentShape> shape; // null when no loaded module defines the class
    int32 priority = 0;
};

// The item's adornments in list order, each made once for the whole draw.
std::vector<CarriedAdornment> CarriedAdornments(IPMUnknown* item) {
    std::vector<CarriedAdornment> carried;
    InterfacePtr<IPageItemAdornmentList> list(item, UseDefaultIID());
    for (int32 i = 0; list && i < list->GetAdornmentCount(); ++i) {
        CarriedAdornment adornment;
        adornment.cls = list->GetNthAdornmentClass(i);
        adornment.drawOrder = list->GetNthAdornmentDrawOrder(i);
        // A class that cannot be made still gets an entry, with a null shape and priority 0, so
        // that the draw can report it in its place.
        adornment.shape = InterfacePtr<IAdornmentShape>(CreateObject2<IAdornmentShape>(adornment.cls));
        adornment.priority = adornment.shape ? adornment.shape->GetPriority() : 0;
        carried.push_back(std::move(adornment));
    }
    // Lower priorities come first and are therefore drawn first within a pass. The sort must be
    // stable so that equal priorities keep their list order: priorities 5, 0, 5 become 0, then the
    // first 5, then the second 5.
    std::stable_sort(
        carried.begin(), carried.end(),
        [](const CarriedAdornment& a, const CarriedAdornment& b) { return a.priority < b.priority; });
    return carried;
}

// Gives a null pointer for a missing database or an invalid UID; both callers test for that,
// directly or through the interface they ask of the result.
InterfacePtr<IPMUnknown> QueryItem(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return InterfacePtr<IPMUnknown>(
        database && item.GetUID().IsValid() ? database->Instantiate(item.GetUID(), IID_IHIERARCHY) : nullptr);
}
} // namespace

std::vector<std::string> DrawPageItemAdornments(const UIDRef& item, const DrawSettings& settings) {
    InterfacePtr<IPMUnknown> face = QueryItem(item);
    if (!face)
        return {};
    const std::vector<CarriedAdornment> carried = CarriedAdornments(face.get());
    // The port gathers the headings and whatever the shapes draw in one sequence, so the returned
    // lines stand in drawing order.
    RecordingGraphicsPort port(settings.zoomX, settings.zoomY);
    for (int32 pass = 0; pass < kDrawOrderPasses; ++pass) {
        const int32 order = 1 << pass;
        // The text adornments go in at the start of this pass, before the item's own adornments of
        // the same order.
        if (order == kAdornmentAfterShape)
            DrawTextAdornments(item, &port, settings.flags,
                               [&port](const std::string& heading) { port.Record(heading); });
        for (const CarriedAdornment& adornment : carried) {
            // An adornment with drawOrder 5 is drawn twice, in pass 0 with order 1 and in pass 2
            // with order 4. The shape is told the single bit, not the whole mask.
            if (!(adornment.drawOrder & order))
                continue;
            const std::string heading =
                "adornment " + FormatID(adornment.cls) + " order " + std::to_string(order);
            if (!adornment.shape) {
                port.Record(heading + " not defined");
                continue;
            }
            port.Record(heading);
            adornment.shape->DrawAdornment(face.get(), order, &port, settings.flags);
        }
    }
    return port.TakeLines();
}

// Starts from the inner bounds and only adds to them: first the text adornments, then each
// adornment's bounds for each order it draws in. An item without geometry gives an
// empty-constructed rectangle.
PMRect GetPaintedBounds(const UIDRef& item) {
    InterfacePtr<IPMUnknown> face = QueryItem(item);
    InterfacePtr<IGeometry> geometry(face.get(), UseDefaultIID());
    if (!geometry)
        return PMRect();
    const PMRect itemBounds = geometry->GetInnerBounds();
    PMRect painted = itemBounds;
    WidenByTextAdornments(item, &painted);
    for (const CarriedAdornment& adornment : CarriedAdornments(face.get())) {
        for (int32 pass = 0; adornment.shape && pass < kDrawOrderPasses; ++pass) {
            const int32 order = 1 << pass;
            if (!(adornment.drawOrder & order))
                continue;
            // The shape is handed the item's own bounds, not the union so far, so the result does
            // not grow with the number of adornments asked before it.
            const PMRect bounds = adornment.shape->GetPaintedAdornmentBounds(face.get(), order, itemBounds);
            painted = Union(painted, bounds);
        }
    }
    return painted;
}
} // namespace host
