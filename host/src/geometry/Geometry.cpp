// Where page items and pages lie on their spreads, and the owner page that follows from it.
#include "IGeometry.h"

#include "CPMUnknown.h"
#include "CopyHooks.h"
#include "DocumentRegistration.h"
#include "DocumentsInternal.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILayoutUtils.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPMStream.h"
#include "IPage.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "LayoutRegistration.h"
#include "PMRectUnion.h"
#include "PersistentFields.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace host {
namespace {
// More anchor points than any outline has; keeps a damaged count from running away.
constexpr int32 kMaxPathPoints = 1 << 20;
// Between two spreads on the pasteboard.
constexpr PMReal kSpreadGap = 36;

PMRect Moved(PMRect bounds, const PMPoint& by) {
    bounds.MoveTo(bounds.left + by.x, bounds.top + by.y);
    return bounds;
}

// Where a spread lies on the pasteboard: spreads (and, apart from them, master spreads) stacked
// downwards in their list's order, each as tall as its pages, with a gap between them. Every page is
// as tall, so a spread's place follows from its index alone.
PMMatrix SpreadToPasteboard(IDataBase* database, UID spread) {
    if (!database || !spread.IsValid())
        return {};
    int32 index = -1;
    if (InterfacePtr<ISpreadList> spreads =
            InterfacePtr<ISpreadList>(database, database->GetRootUID(), UseDefaultIID()))
        index = spreads->GetSpreadIndex(spread);
    if (index < 0)
        if (InterfacePtr<IMasterSpreadList> masters =
                InterfacePtr<IMasterSpreadList>(database, database->GetRootUID(), UseDefaultIID()))
            index = masters->GetMasterSpreadIndex(spread);
    return index < 0 ? PMMatrix() : PMMatrix::Translation(0, index * (kPageHeight + kSpreadGap));
}

class GeometryImpl : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;

    std::vector<PMPoint> GetPath() const override { return fPath; }
    void SetPath(const std::vector<PMPoint>& points) override { ChangeField(*this, fPath, points); }
    PMRect GetInnerBounds() const override {
        PMRect bounds;
        PMMatrix inverse;
        // A group's own coordinates hold its members where its transform puts them.
        if (MembersBounds(&bounds) && fMatrix.Invert(&inverse))
            return inverse.TransformRect(bounds);
        return BoundsOf(fPath);
    }
    PMPoint GetPosition() const override { return {fMatrix.tx, fMatrix.ty}; }
    void SetPosition(const PMPoint& position) override {
        PMMatrix matrix = fMatrix;
        matrix.tx = position.x;
        matrix.ty = position.y;
        ChangeField(*this, fMatrix, matrix);
    }
    PMRect GetSpreadBounds() const override {
        PMRect members;
        if (MembersBounds(&members))
            return members;
        if (fMatrix.IsIdentityLinear() || fPath.empty())
            return Moved(GetInnerBounds(), GetPosition());
        // The outline's own points, not its box, so that a rotated item's bounds stay tight.
        return BoundsOf(fPath, [this](const PMPoint& inner) { return fMatrix.Transform(inner); });
    }
    // An upright rectangle: whatever rotation or scale the item had is given up.
    void SetSpreadBounds(const PMRect& bounds) override {
        const PMReal width = std::abs(bounds.Width());
        const PMReal height = std::abs(bounds.Height());
        SetPath({{0, 0}, {width, 0}, {width, height}, {0, height}});
        ChangeField(
            *this, fMatrix,
            PMMatrix::Translation(std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom)));
    }

    PMMatrix GetInnerToSpreadMatrix() const override { return fMatrix; }
    void SetInnerToSpreadMatrix(const PMMatrix& matrix) override { ChangeField(*this, fMatrix, matrix); }
    bool16 TransformInSpread(const PMMatrix& change) override {
        const PMMatrix matrix = fMatrix.Then(change);
        PMMatrix inverse;
        if (!change.IsFinite() || !matrix.IsFinite() || !matrix.Invert(&inverse))
            return kFalse;
        ChangeField(*this, fMatrix, matrix);
        return kTrue;
    }
    PMMatrix GetInnerToPasteboardMatrix() const override {
        IDataBase* database = GetDataBase(this);
        UID spread;
        if (InterfacePtr<IPage> page{this, UseDefaultIID()})
            spread = page->GetSpreadUID();
        else if (InterfacePtr<IHierarchy> node{this, UseDefaultIID()})
            spread = node->GetSpreadUID();
        return fMatrix.Then(SpreadToPasteboard(database, spread));
    }

    // An int32 count of anchor points, each x and y; the position, x and y; then an int32 count, 0 or
    // 1, of the linear part (a, b, c, d) of a transform that does more than move.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](std::vector<PMPoint>& path, PMMatrix& matrix) {
                int32 count = static_cast<int32>(path.size());
                stream->XferInt32(count);
                if (stream->IsReading() && (count < 0 || count > kMaxPathPoints)) {
                    stream->SetStreamState(IPMStream::kStreamEnd);
                    return;
                }
                if (stream->IsReading())
                    path.clear();
                for (int32 i = 0; i < count && stream->IsGood(); ++i) {
                    PMPoint point = stream->IsWriting() ? path[static_cast<size_t>(i)] : PMPoint();
                    stream->XferReal(point.x);
                    stream->XferReal(point.y);
                    if (stream->IsReading())
                        path.push_back(point);
                }
                stream->XferReal(matrix.tx);
                stream->XferReal(matrix.ty);
                int32 linear = matrix.IsIdentityLinear() ? 0 : 1;
                stream->XferInt32(linear);
                if (stream->IsReading() && (linear < 0 || linear > 1)) {
                    stream->SetStreamState(IPMStream::kStreamEnd);
                    return;
                }
                if (linear == 1) {
                    stream->XferReal(matrix.a);
                    stream->XferReal(matrix.b);
                    stream->XferReal(matrix.c);
                    stream->XferReal(matrix.d);
                } else if (stream->IsReading()) {
                    matrix.a = matrix.d = 1;
                    matrix.b = matrix.c = 0;
                }
            },
            fPath, fMatrix);
    }
    bool CopyFrom(const GeometryImpl& from, UIDMap*) {
        fPath = from.fPath;
        fMatrix = from.fMatrix;
        // The stream keeps no linear part that does nothing: it reads back as the exact identity.
        if (fMatrix.IsIdentityLinear()) {
            fMatrix.a = fMatrix.d = 1;
            fMatrix.b = fMatrix.c = 0;
        }
        return true;
    }

private:
    // A group lies where its members lie: the union of their bounds (false for no group, or an empty
    // one, which keeps its own). Members are walked with a list of their own, each once, so a deep or
    // looping tree ends.
    bool MembersBounds(PMRect* out) const {
        IDataBase* database = GetDataBase(this);
        const UID self = GetUID(this);
        if (!database || database->GetClass(self) != kGroupItemBoss)
            return false;
        bool any = false;
        std::vector<UID> pending{self};
        std::unordered_set<uint32> seen;
        while (!pending.empty()) {
            const UID next = pending.back();
            pending.pop_back();
            if (!seen.insert(next.Get()).second)
                continue;
            InterfacePtr<IHierarchy> node(database, next, UseDefaultIID());
            if (next != self && database->GetClass(next) != kGroupItemBoss) {
                InterfacePtr<IGeometry> geometry(database, next, UseDefaultIID());
                if (!geometry)
                    continue;
                const PMRect bounds = geometry->GetSpreadBounds();
                if (!any)
                    *out = bounds;
                *out = Union(*out, bounds);
                any = true;
                continue;
            }
            for (int32 i = 0; node && i < node->GetChildCount(); ++i)
                pending.push_back(node->GetChildUID(i));
        }
        return any;
    }

    std::vector<PMPoint> fPath;
    PMMatrix fMatrix;
};

PMReal Overlap(const PMRect& a, const PMRect& b) {
    const PMReal width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const PMReal height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

bool Holds(const PMRect& bounds, const PMPoint& point) {
    return point.x >= bounds.left && point.x <= bounds.right && point.y >= bounds.top &&
           point.y <= bounds.bottom;
}

class LayoutUtilsImpl : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetOwnerPageUID(const IPMUnknown* item) const override {
        if (InterfacePtr<IPage>(item, UseDefaultIID()))
            return GetUID(item);
        InterfacePtr<IHierarchy> node(item, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        IDataBase* database = GetDataBase(item);
        const UID spreadUID = node ? node->GetSpreadUID() : kInvalidUID;
        InterfacePtr<ISpread> spread(database, spreadUID, UseDefaultIID());
        if (!spread || !geometry)
            return kInvalidUID;
        const PMRect bounds = geometry->GetSpreadBounds();
        UID owner;
        PMReal most = 0;
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            const UID page = spread->GetNthPageUID(i);
            InterfacePtr<IGeometry> pageGeometry(database, page, UseDefaultIID());
            const PMReal overlap = pageGeometry ? Overlap(bounds, pageGeometry->GetSpreadBounds()) : 0;
            if (overlap > most) {
                most = overlap;
                owner = page;
            }
        }
        if (owner.IsValid() || (bounds.Width() > 0 && bounds.Height() > 0))
            return owner.IsValid() ? owner : spreadUID;
        const PMPoint centre{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            const UID page = spread->GetNthPageUID(i);
            InterfacePtr<IGeometry> pageGeometry(database, page, UseDefaultIID());
            if (pageGeometry && Holds(pageGeometry->GetSpreadBounds(), centre))
                return page;
        }
        return spreadUID;
    }

    bool16 IsMasterPage(const UIDRef& page) const override {
        InterfacePtr<IPage> data(page.GetDataBase(), page.GetUID(), UseDefaultIID());
        return data && InterfacePtr<IMasterSpread>(page.GetDataBase(), data->GetSpreadUID(), UseDefaultIID())
                   ? kTrue
                   : kFalse;
    }
};
} // namespace

void RegisterGeometryImplementations() {
    RegisterCopyableHostImplementation<GeometryImpl>(kGeometryImpl);
    RegisterHostImplementation<LayoutUtilsImpl>(kLayoutUtilsImpl);
    RegisterTransformImplementations();
}
} // namespace host
