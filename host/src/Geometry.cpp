// Where page items and pages lie on their spreads, and the owner page that follows from it.
#include "IGeometry.h"

#include "CPMUnknown.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IPMStream.h"
#include "IPage.h"
#include "ISpread.h"
#include "InterfacePtr.h"
#include "PersistentFields.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {
// More anchor points than any outline has; keeps a damaged count from running away.
constexpr int32 kMaxPathPoints = 1 << 20;

// Works on its own copy and shifts both edges alike, so the size stays the same.
PMRect Moved(PMRect bounds, const PMPoint& by) {
    bounds.MoveTo(bounds.left + by.x, bounds.top + by.y);
    return bounds;
}

// The path is kept in the item's own coordinates and the position is its offset on the spread.
// Moving an item changes only the position; spread bounds are worked out from both on each call.
class GeometryImpl : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;

    std::vector<PMPoint> GetPath() const override { return fPath; }
    void SetPath(const std::vector<PMPoint>& points) override { ChangeField(*this, fPath, points); }
    PMRect GetInnerBounds() const override {
        PMRect bounds;
        if (fPath.empty())
            return bounds;
        // Starts from the first point, not from zero, or a path from (10, 10) to (30, 20) would
        // wrongly reach back to the origin. A straight horizontal or vertical line gives a height
        // or width of 0.
        bounds.left = bounds.right = fPath.front().x;
        bounds.top = bounds.bottom = fPath.front().y;
        for (const PMPoint& point : fPath) {
            bounds.left = std::min(bounds.left, point.x);
            bounds.right = std::max(bounds.right, point.x);
            bounds.top = std::min(bounds.top, point.y);
            bounds.bottom = std::max(bounds.bottom, point.y);
        }
        return bounds;
    }
    PMPoint GetPosition() const override { return fPosition; }
    void SetPosition(const PMPoint& position) override { ChangeField(*this, fPosition, position); }
    // A path spanning (0, 0) to (100, 50) at position (20, 30) gives left 20, top 30, right 120
    // and bottom 80.
    PMRect GetSpreadBounds() const override { return Moved(GetInnerBounds(), fPosition); }
    // Replaces whatever outline was there with a four-point rectangle starting at the inner
    // origin. Swapped edges are put right: left 50 and right 10 become a width of 40 at x 10.
    void SetSpreadBounds(const PMRect& bounds) override {
        const PMReal width = std::abs(bounds.Width());
        const PMReal height = std::abs(bounds.Height());
        SetPath({{0, 0}, {width, 0}, {width, height}, {0, height}});
        SetPosition({std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom)});
    }

    // An int32 count of anchor points, each x and y; then the position, x and y.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        int32 count = static_cast<int32>(fPath.size());
        stream->XferInt32(count);
        // A count out of range ends the stream before a single point is read, and the object keeps
        // its old geometry.
        if (stream->IsReading() && (count < 0 || count > kMaxPathPoints)) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        // Reading fills local copies, so a stream that fails halfway cannot leave new points with
        // an old position.
        std::vector<PMPoint> path = fPath;
        if (stream->IsReading())
            path.clear();
        for (int32 i = 0; i < count && stream->IsGood(); ++i) {
            PMPoint point = stream->IsWriting() ? path[static_cast<size_t>(i)] : PMPoint();
            stream->XferReal(point.x);
            stream->XferReal(point.y);
            if (stream->IsReading())
                path.push_back(point);
        }
        PMPoint position = fPosition;
        stream->XferReal(position.x);
        stream->XferReal(position.y);
        // Path and position are replaced together, and only after both were read in full. Writing
        // changes neither.
        if (stream->IsReading() && stream->IsGood()) {
            fPath = std::move(path);
            fPosition = position;
        }
    }

private:
    std::vector<PMPoint> fPath;
    PMPoint fPosition;
};

// An invalid UID gives null without asking the database, so the lookups below can pass on a
// missing spread UID unchecked.
template <class T> InterfacePtr<T> Instantiate(IDataBase* database, UID uid) {
    return InterfacePtr<T>(
        database && uid.IsValid() ? static_cast<T*>(database->Instantiate(uid, T::kDefaultIID)) : nullptr);
}

PMReal Overlap(const PMRect& a, const PMRect& b) {
    const PMReal width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const PMReal height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides must be positive before multiplying, since two negative gaps would give a
    // positive area. Spans of 4 by 6 give 24; rectangles that only touch give 0.
    return width > 0 && height > 0 ? width * height : 0;
}

// Edges count as inside, so a point on the edge shared by two pages is held by both, and the
// caller's page order decides.
bool Holds(const PMRect& bounds, const PMPoint& point) {
    return point.x >= bounds.left && point.x <= bounds.right && point.y >= bounds.top &&
           point.y <= bounds.bottom;
}

class LayoutUtilsImpl : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Tries in turn the item itself if it is a page, the page it overlaps most, and for an item
    // without area the page under its centre. Failing these the spread's UID is returned, so a
    // valid result is not necessarily a page.
    UID GetOwnerPageUID(const IPMUnknown* item) const override {
        if (InterfacePtr<IPage>(item, UseDefaultIID()))
            return GetUID(item);
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        IDataBase* database = GetDataBase(item);
        // An item outside a hierarchy has no spread UID; no spread is then opened and the result
        // is kInvalidUID.
        const UID spreadUID = node ? node->GetSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> spread = Instantiate<ISpread>(database, spreadUID);
        if (!spread || !geometry)
            return kInvalidUID;
        const PMRect bounds = geometry->GetSpreadBounds();
        UID owner;
        PMReal most = 0;
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            const UID page = spread->GetNthPageUID(i);
            InterfacePtr<IGeometry> pageGeometry = Instantiate<IGeometry>(database, page);
            const PMReal overlap = pageGeometry ? Overlap(bounds, pageGeometry->GetSpreadBounds()) : 0;
            // Strictly greater, so a page with no overlap never becomes owner and a tie stays with
            // the earlier page. An item with 60 of its area on one page and 40 on the next goes to
            // the first.
            if (overlap > most) {
                most = overlap;
                owner = page;
            }
        }
        // An item with area but no overlap lies beside the pages and belongs to the spread. Only
        // items of zero width or height go on to the centre test.
        if (owner.IsValid() || (bounds.Width() > 0 && bounds.Height() > 0))
            return owner.IsValid() ? owner : spreadUID;
        // A line from (10, 50) to (90, 50) has no area to compare, so its centre (50, 50) picks
        // the page.
        const PMPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            const UID page = spread->GetNthPageUID(i);
            InterfacePtr<IGeometry> pageGeometry = Instantiate<IGeometry>(database, page);
            if (pageGeometry && Holds(pageGeometry->GetSpreadBounds(), centre))
                return page;
        }
        return spreadUID;
    }

    bool16 IsMasterPage(const UIDRef& page) const override {
        InterfacePtr<IPage> data = Instantiate<IPage>(page.GetDataBase(), page.GetUID());
        // A page is a master page when the spread it names opens as an IMasterSpread. A reference
        // that does not open as a page gives kFalse.
        return data && Instantiate<IMasterSpread>(page.GetDataBase(), data->GetSpreadUID()) ? kTrue : kFalse;
    }
};
} // namespace

void RegisterGeometryImplementations() {
    // Geometry is streamed with its object; the layout utilities keep no data and need no
    // persistence.
    RegisterPersistentHostImplementation<GeometryImpl>(kGeometryImpl);
    RegisterHostImplementation<LayoutUtilsImpl>(kLayoutUtilsImpl);
}
} // namespace host
