// Transforms of page items as the plug-ins ask for them: an item's own transform interface, the
// transform utility and its command, the move command, the preferred bounds kind and the bounds
// utility for view navigation.
#include "ITransform.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "HostDocuments.h"
#include "HostRegistration.h"
#include "IAttributeBossList.h"
#include "IBoundsUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IGraphicAttrRealNumber.h"
#include "IMoveCmdData.h"
#include "IPMStream.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "IWorkspace.h"
#include "InterfacePtr.h"
#include "LayoutRegistration.h"
#include "PersistentFields.h"
#include "PlacedContent.h"

#include <cmath>

namespace host {
namespace {
// std::isfinite is false for NaN as well as for both infinities, so a bad coordinate is refused
// before a matrix is built from it.
bool IsFinitePoint(const PMPoint& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Null when the reference has no database, or when its UID is invalid or unknown to that database.
// Callers test the pointer and treat null as an item that cannot be transformed or measured.
InterfacePtr<IGeometry> GeometryOf(const UIDRef& item) {
    IDataBase* database = item.GetDataBase();
    return InterfacePtr<IGeometry>(
        database && item.GetUID().IsValid() && database->IsValidUID(item.GetUID())
            ? static_cast<IGeometry*>(database->Instantiate(item.GetUID(), IID_IGEOMETRY))
            : nullptr);
}

// Keeps no numbers of its own: each getter decomposes the geometry's current inner-to-spread
// matrix, so a reading cannot go stale after a move or a transform.
class TransformImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;

    // The length of (a, b): a = 3, b = 4 gives 5. It carries no sign, so a mirrored item shows its
    // mirroring in the Y scale.
    PMReal GetItemXScale() const override { return std::hypot(Linear().a, Linear().b); }
    // The determinant divided by the X scale, which keeps the sign: a = 2, d = -3 with b = c = 0
    // gives -6 / 2 = -3. Linear() replaces a matrix whose a and b are both 0, so the divisor is
    // not 0.
    PMReal GetItemYScale() const override {
        const PMMatrix m = Linear();
        return (m.a * m.d - m.b * m.c) / std::hypot(m.a, m.b);
    }
    PMReal GetItemSkewAngle() const override {
        const PMMatrix m = Linear();
        // Linear() rules out only a = b = 0. A matrix such as a = 1, b = 0, c = 1, d = 0 still
        // gets here with determinant 0 and would divide by it below.
        if (m.a * m.d - m.b * m.c == 0)
            return 0;
        // For a = 1, b = 0, c = 1, d = 1 the quotient is 1 / 1, so the angle is 45 degrees.
        const PMReal degrees = std::atan((m.a * m.c + m.b * m.d) / (m.a * m.d - m.b * m.c)) * 180 / kPi;
        // Negative zero compares equal to 0, so this turns it into plain 0. It arises for an
        // unskewed mirrored item, where 0 is divided by a negative determinant.
        return degrees == 0 ? 0 : degrees;
    }
    PMReal GetItemRotationAngle() const override { return Linear().RotationAngle(); }
    // Moves by the distance between the wanted corner and the present top left of the spread
    // bounds: bounds starting at (10, 20) and a target of (15, 18) give a translation of (5, -2).
    // The target is therefore in spread coordinates, and scale and rotation stay as they are.
    bool16 MoveContentTo(const PMPoint& topLeft) override {
        InterfacePtr<IGeometry> geometry(this, UseDefaultIID());
        if (!geometry || !IsFinitePoint(topLeft))
            return kFalse;
        const PMRect bounds = geometry->GetSpreadBounds();
        return ApplyInSpread(PMMatrix::Translation(topLeft.x - bounds.left, topLeft.y - bounds.top));
    }
    bool16 ApplyInSpread(const PMMatrix& change) override {
        return TransformPageItem(::GetUIDRef(this), change) ? kTrue : kFalse;
    }

private:
    static constexpr PMReal kPi = 3.14159265358979323846;

    // The identity for an item without geometry, and for a flattened transform (which the geometry
    // never takes, but a reading of it must not divide by 0).
    PMMatrix Linear() const {
        InterfacePtr<IGeometry> geometry(this, UseDefaultIID());
        PMMatrix matrix = geometry ? geometry->GetInnerToSpreadMatrix() : PMMatrix();
        // The whole matrix is replaced, not just a and b, so such an item reads as scale 1 by 1
        // without skew, whatever its c and d hold.
        if (matrix.a == 0 && matrix.b == 0)
            matrix = PMMatrix();
        return matrix;
    }
};

// Where the item's spread lies on the pasteboard.
PMMatrix SpreadToPasteboard(IGeometry* geometry) {
    PMMatrix toInner;
    // Without an inverse the item's own part cannot be cancelled, and the result is the identity,
    // as if spread and pasteboard coordinates were the same.
    if (!geometry->GetInnerToSpreadMatrix().Invert(&toInner))
        return {};
    // Going back to inner coordinates and out to the pasteboard cancels the item's own transform
    // and leaves the spread's. With inner-to-spread a shift by 10 and inner-to-pasteboard a shift
    // by 110, the result is a shift by 100.
    return toInner.Then(geometry->GetInnerToPasteboardMatrix());
}

// A change given in pasteboard coordinates, as it acts in the coordinates of the item's spread.
bool ChangeInSpread(IGeometry* geometry, const PMMatrix& change, PMMatrix* out) {
    // The change is wrapped: out to the pasteboard, change, back to the spread. For a spread lying
    // 1000 down, doubling about pasteboard (0, 1000) takes spread point (10, 20) to (10, 1020),
    // then (20, 1040), then (20, 40), which is doubling about the spread's own origin.
    const PMMatrix toPasteboard = SpreadToPasteboard(geometry);
    PMMatrix toSpread;
    if (!toPasteboard.Invert(&toSpread))
        return false;
    *out = toPasteboard.Then(change).Then(toSpread);
    return true;
}

class TransformCmdDataImpl : public CPMUnknown<ITransformCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(Transform::CoordinateSpace space, const PMPoint& reference, const PMMatrix& matrix) override {
        fSpace = space;
        fReference = reference;
        fMatrix = matrix;
    }
    Transform::CoordinateSpace GetSpace() const override { return fSpace; }
    PMPoint GetReference() const override { return fReference; }
    PMMatrix GetMatrix() const override { return fMatrix; }

private:
    // The command reads these when it runs, so Set must come first; left alone they mean
    // pasteboard coordinates and the identity matrix.
    Transform::CoordinateSpace fSpace = Transform::kPasteboardCoordinates;
    PMPoint fReference;
    PMMatrix fMatrix;
};

// Every item, or none: a failure part way is taken back with the command.
class TransformCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<ITransformCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        if (!data || items.IsEmpty() || !IsFinitePoint(data->GetReference())) {
            SetError(kFailure);
            return;
        }
        // The reference point belongs to the same coordinate space as the matrix, so the two are
        // combined before any conversion to spread coordinates.
        const PMMatrix about = PMMatrix::About(data->GetMatrix(), data->GetReference());
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            InterfacePtr<IGeometry> geometry = GeometryOf(item);
            // Each item starts again from the common change, because items may lie on different
            // spreads and a pasteboard change then converts differently for each. A change given
            // in spread coordinates is used as it is.
            PMMatrix change = about;
            // The order of the tests matters: the geometry is checked before it is dereferenced,
            // and the change is converted before it is applied.
            if (!geometry ||
                (data->GetSpace() == Transform::kPasteboardCoordinates &&
                 !ChangeInSpread(geometry.get(), about, &change)) ||
                !TransformPageItem(item, change)) {
                SetError(kFailure);
                return;
            }
        }
    }
    PMString CreateName() override { return PMString("Transform", PMString::kNoTranslate); }
};

class TransformUtilsImpl : public CPMUnknown<ITransformUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode TransformItems(const UIDList& items, Transform::CoordinateSpace space, const PMPoint& reference,
                             const PMMatrix& matrix) const override {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kTransformCmdBoss));
        InterfacePtr<ITransformCmdData> data(command.get(), UseDefaultIID());
        if (!data)
            return kFailure;
        // The command's Do reads both the data and the item list, so both are filled in before it
        // is processed.
        data->Set(space, reference, matrix);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command.get());
    }
    bool16 DiffersFromTransform(const UIDRef& item, int32 part, const PMMatrix& matrix) const override {
        PMMatrix current;
        PMMatrix wanted;
        // An item without geometry or an unknown part also answers kFalse, so kFalse alone does
        // not prove that the transforms match.
        if (!Wanted(item, part, matrix, &current, &wanted))
            return kFalse;
        // The tolerance is absolute and applies to each of the six entries: 10 and 10.0000000005
        // count as equal. A NaN fails the comparison and so counts as different.
        const auto near = [](PMReal x, PMReal y) { return std::fabs(x - y) <= 1e-9; };
        return near(current.a, wanted.a) && near(current.b, wanted.b) && near(current.c, wanted.c) &&
                       near(current.d, wanted.d) && near(current.tx, wanted.tx) && near(current.ty, wanted.ty)
                   ? kFalse
                   : kTrue;
    }
    ErrorCode SetTransformPart(const UIDRef& item, int32 part, const PMMatrix& matrix) const override {
        PMMatrix current;
        PMMatrix wanted;
        PMMatrix inverse;
        PMMatrix unused;
        // The current matrix must invert to compute the change. The wanted one must invert too, so
        // that the item is not flattened into a transform that could not be undone the next time;
        // that inverse itself is not used.
        if (!Wanted(item, part, matrix, &current, &wanted) || !current.Invert(&inverse) ||
            !wanted.IsFinite() || !wanted.Invert(&unused))
            return kFailure;
        // The command takes a change, not a result, so the old transform is undone first: from a
        // shift by 10 to a shift by 25 the change is -10 then +25, a shift by 15.
        return TransformItems(UIDList(item), Transform::kSpreadCoordinates, PMPoint{}, inverse.Then(wanted));
    }

private:
    // The item's transform and what it becomes with the part of `matrix` that `part` names.
    static bool Wanted(const UIDRef& item, int32 part, const PMMatrix& matrix, PMMatrix* current,
                       PMMatrix* wanted) {
        InterfacePtr<IGeometry> geometry = GeometryOf(item);
        // The range test matters because the last branch below takes whatever is neither the whole
        // nor the translation as the linear part. An out-of-range number would otherwise silently
        // replace a, b, c and d.
        if (!geometry || part < kWholeTransform || part > kLinearPart)
            return false;
        *current = geometry->GetInnerToSpreadMatrix();
        *wanted = part == kWholeTransform ? matrix
                  : part == kTranslationPart
                      ? PMMatrix{current->a, current->b, current->c, current->d, matrix.tx, matrix.ty}
                      : PMMatrix{matrix.a, matrix.b, matrix.c, matrix.d, current->tx, current->ty};
        return true;
    }
};

class MoveCmdDataImpl : public CPMUnknown<IMoveCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void SetOffset(const PMPoint& offset) override { fOffset = offset; }
    PMPoint GetOffset() const override { return fOffset; }

private:
    PMPoint fOffset;
};

// Has no coordinate space to choose: the offset goes to TransformPageItem unconverted, as a change
// in spread coordinates.
class MoveCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        InterfacePtr<IMoveCmdData> data(this, UseDefaultIID());
        const UIDList& items = GetItemList();
        // Checked before the loop, so a bad offset fails the command before an item has moved.
        if (!data || items.IsEmpty() || !IsFinitePoint(data->GetOffset())) {
            SetError(kFailure);
            return;
        }
        const PMMatrix move = PMMatrix::Translation(data->GetOffset().x, data->GetOffset().y);
        for (int32 i = 0; i < items.Length(); ++i)
            if (!TransformPageItem(items.GetRef(i), move)) {
                SetError(kFailure);
                return;
            }
    }
    PMString CreateName() override { return PMString("Move", PMString::kNoTranslate); }
};

class GeometryPrefsImpl : public CPMUnknown<IGeometryPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetPreferredBounds() const override { return fPreferredBounds; }
    // The number is stored unchecked; ResolvePreferredBounds sorts out unknown values when the
    // preference is used.
    void SetPreferredBounds(int32 preference) override { ChangeField(*this, fPreferredBounds, preference); }

    // One int32: the preference.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](int32& preference) { stream->XferInt32(preference); }, fPreferredBounds);
    }

private:
    int32 fPreferredBounds = Geometry::kStrokeBounds;
};

// An item whose attribute list was never made has no stroke; asking must not make it.
PMReal StrokeWeightOf(const IPMUnknown* item) {
    InterfacePtr<IAttributeBossList> attributes =
        QueryIfMade<IAttributeBossList>(GetDataBase(item), GetUID(item), kAttributeBossListImpl);
    InterfacePtr<IGraphicAttrRealNumber> weight(
        attributes ? static_cast<IGraphicAttrRealNumber*>(
                         attributes->QueryBoss(kStrokeWeightAttrBoss, IID_IGRAPHICATTRREALNUMBER))
                   : nullptr);
    const PMReal value = weight ? weight->GetRealNumber() : 0;
    // A negative, infinite or NaN weight counts as no stroke, so the stroke bounds cannot come out
    // smaller than the path bounds or lose their finite edges through it.
    return std::isfinite(value) && value > 0 ? value : 0;
}

class BoundsUtilsImpl : public CPMUnknown<IBoundsUtils> {
public:
    using CPMUnknown::CPMUnknown;
    PMRect GetItemBounds(const UIDRef& item, const PMMatrix& transform, int32 option) const override {
        InterfacePtr<IGeometry> geometry = GeometryOf(item);
        if (!geometry)
            return PMRect();
        // Any option other than the stroke one means path bounds, so kNoBounds does not arise
        // here.
        const Geometry::BoundsKind kind =
            option == kStrokeBoundsOption ? Geometry::kStrokeBounds : Geometry::kPathBounds;
        const PMRect inner = Geometry::GetInnerBounds(geometry.get(), kind);
        // The stroke was added in inner coordinates and so scales with the item: a weight of 4 on
        // an item scaled by 2 reaches 2 * 2 = 4 beyond each edge. The caller's transform comes
        // last and acts on pasteboard coordinates.
        return geometry->GetInnerToPasteboardMatrix().Then(transform).TransformRect(inner);
    }
};
} // namespace

void RegisterTransformImplementations() {
    RegisterHostImplementation<TransformImpl>(kTransformImpl);
    RegisterHostImplementation<TransformCmdDataImpl>(kTransformCmdDataImpl);
    RegisterHostImplementation<TransformCmd>(kTransformCmdImpl);
    RegisterHostImplementation<TransformUtilsImpl>(kTransformUtilsImpl);
    RegisterHostImplementation<MoveCmdDataImpl>(kMoveCmdDataImpl);
    RegisterHostImplementation<MoveCmd>(kMoveCmdImpl);
    // The preference is the one class here with a ReadWrite, hence the persistent registration.
    RegisterPersistentHostImplementation<GeometryPrefsImpl>(kGeometryPrefsImpl);
    RegisterHostImplementation<BoundsUtilsImpl>(kBoundsUtilsImpl);
}
} // namespace host

namespace Geometry {
// An unknown number becomes kNoBounds, for which GetInnerBounds returns a default rectangle.
BoundsKind ResolvePreferredBounds(int32 preference) {
    switch (preference) {
    case kStrokeBounds:
        return kStrokeBounds;
    case kPathBounds:
        return kPathBounds;
    default:
        return kNoBounds;
    }
}

BoundsKind GetPreferredBounds() {
    InterfacePtr<ISession> session(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IGeometryPrefs> prefs(workspace.get(), UseDefaultIID());
    // Without preferences the answer is path bounds, whereas a preferences object that was never
    // changed says stroke bounds.
    return ResolvePreferredBounds(prefs ? prefs->GetPreferredBounds() : kPathBounds);
}

PMRect GetInnerBounds(const IPMUnknown* item, BoundsKind kind) {
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!geometry || kind == kNoBounds)
        return PMRect();
    PMRect bounds = geometry->GetInnerBounds();
    if (kind == kStrokeBounds) {
        // Half the weight lies on each side of the path: a weight of 4 turns 0, 0, 10, 10 into -2,
        // -2, 12, 12.
        const PMReal half = host::StrokeWeightOf(item) / 2;
        bounds = PMRect{bounds.left - half, bounds.top - half, bounds.right + half, bounds.bottom + half};
    }
    return bounds;
}
} // namespace Geometry
