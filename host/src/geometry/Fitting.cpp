// Fitting a frame's placed content to the frame: the fitting utility, whose every fit is one transform
// command, and the commands that centre content in its frame and align it to a corner.
#include "PlacedContent.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IFittingUtils.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {
// Content no larger than this in either direction counts as having no area. That keeps the
// divisions by its width and height, in Mapping and in the fits, away from zero.
constexpr double kLeastSize = 1e-8;

// The content and the frame that holds it, for a frame or a content item; false when either is
// missing or the content has no area.
struct Fit {
    UIDRef content;
    // Both rectangles are upright boxes in spread coordinates, so they can be compared and
    // subtracted directly, even when the content is rotated.
    PMRect frameBounds;
    PMRect contentBounds;
};

// `fit` may already be filled in when the result is false for lack of area, so callers must use it
// only after true.
bool FindFit(const UIDRef& item, Fit* fit) {
    IDataBase* database = item.GetDataBase();
    if (!database || !item.GetUID().IsValid() || !database->IsValidUID(item.GetUID()))
        return false;
    const ClassID cls = database->GetClass(item.GetUID());
    InterfacePtr<IHierarchy> node(item, UseDefaultIID());
    if (!node)
        return false;
    // The item is taken for the frame unless its class says that it is content. An image or PDF
    // item leads up to its parent; anything else leads down to its first child, and further
    // children are not looked at.
    UIDRef frame = item;
    UIDRef content;
    if (cls == kImageItemBoss || cls == kPDFItemBoss) {
        content = item;
        frame = UIDRef(database, node->GetParentUID());
    } else if (node->GetChildCount() > 0) {
        content = UIDRef(database, node->GetChildUID(0));
    }
    // Catches content that has no parent as well as a frame with nothing in it.
    if (!frame.GetUID().IsValid() || !content.GetUID().IsValid())
        return false;
    InterfacePtr<IGeometry> frameGeometry(frame, UseDefaultIID());
    InterfacePtr<IGeometry> contentGeometry(content, UseDefaultIID());
    if (!frameGeometry || !contentGeometry)
        return false;
    fit->content = content;
    fit->frameBounds = frameGeometry->GetSpreadBounds();
    fit->contentBounds = contentGeometry->GetSpreadBounds();
    const PMRect& c = fit->contentBounds;
    // The finite tests are needed beside the size tests, since an infinite width would pass the
    // comparison.
    return std::isfinite(c.Width()) && std::isfinite(c.Height()) && c.Width() > kLeastSize &&
           c.Height() > kLeastSize;
}

// The change that puts the content's bounds at `to` (spread coordinates).
PMMatrix Mapping(const PMRect& from, const PMRect& to) {
    // Moves the content's corner to the origin, scales there, then moves to the target; scaling
    // anywhere else would shift the corner too. From (10, 20, 30, 60) to (5, 5, 45, 85) the scale
    // is 2 both ways, and the corner (30, 60) goes to (20, 40), then (40, 80), then (45, 85).
    return PMMatrix::Translation(-from.left, -from.top)
        .Then(PMMatrix::Scale(to.Width() / from.Width(), to.Height() / from.Height()))
        .Then(PMMatrix::Translation(to.left, to.top));
}

PMRect Sized(PMReal left, PMReal top, PMReal width, PMReal height) {
    return PMRect{left, top, left + width, top + height};
}

// Keeps the content's size and splits the difference evenly. In a frame from 0 to 100, content 40
// wide starts at 30, and content 140 wide starts at -20 and overhangs by 20 on each side.
PMRect Centred(const PMRect& frame, const PMRect& content) {
    return Sized(frame.left + (frame.Width() - content.Width()) * 0.5,
                 frame.top + (frame.Height() - content.Height()) * 0.5, content.Width(), content.Height());
}

// The path shared by the utility's fits: find frame and content, let `target` name the wanted
// rectangle from their bounds, and turn that into one transform. `target` is called with the frame
// first and the content second.
template <class Target> ErrorCode FitBy(const UIDRef& item, Target target) {
    Fit fit;
    if (!FindFit(item, &fit))
        return kFailure;
    InterfacePtr<ITransformUtils> transforms(UtilsBoss::QueryUtils<ITransformUtils>());
    if (!transforms)
        return kFailure;
    // The matrix already holds the moves in spread coordinates, so the reference point is left at
    // the origin.
    return transforms->TransformItems(UIDList(fit.content), Transform::kSpreadCoordinates, PMPoint{},
                                      Mapping(fit.contentBounds, target(fit.frameBounds, fit.contentBounds)));
}

class FittingUtilsImpl : public CPMUnknown<IFittingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode FillFrameProportionally(const UIDRef& item) const override {
        return FitBy(item, [](const PMRect& f, const PMRect& c) {
            // The larger ratio covers the frame in both directions. For a frame of 200 by 100 and
            // content of 100 by 100 the ratios are 2 and 1, so the content becomes 200 by 200 and
            // overhangs at the bottom, as it is set at the top left.
            const PMReal scale = std::max(f.Width() / c.Width(), f.Height() / c.Height());
            return Sized(f.left, f.top, c.Width() * scale, c.Height() * scale);
        });
    }
    ErrorCode FitContentToFrame(const UIDRef& item) const override {
        // Width and height are scaled apart, so the content's proportions change unless they match
        // the frame's.
        return FitBy(item, [](const PMRect& f, const PMRect&) { return f; });
    }
    ErrorCode FitContentToFrameHeight(const UIDRef& item) const override {
        return FitBy(item, [](const PMRect& f, const PMRect& c) {
            // Height alone decides. Content of 50 by 50 in a frame of 200 by 100 becomes 100 by
            // 100, so the width may fall short of the frame or pass it.
            const PMReal scale = f.Height() / c.Height();
            return Sized(f.left, f.top, c.Width() * scale, f.Height());
        });
    }
    ErrorCode CenterContentInFrame(const UIDRef& item) const override {
        // The target has the content's own size, so Mapping's scale is 1 and this is a plain move.
        return FitBy(item, [](const PMRect& f, const PMRect& c) { return Centred(f, c); });
    }
    ErrorCode FitContentProportionally(const UIDRef& item) const override {
        return FitBy(item, [](const PMRect& f, const PMRect& c) {
            // The smaller ratio keeps the content inside the frame. With 200 by 100 and 100 by 100
            // the scale is 1, which leaves the right half of the frame empty.
            const PMReal scale = std::min(f.Width() / c.Width(), f.Height() / c.Height());
            return Sized(f.left, f.top, c.Width() * scale, c.Height() * scale);
        });
    }
};

// Carries the arguments of the align command. Until Set is called they mean the top left corner
// with no offset. Set checks nothing; the values are judged when the command runs.
class AlignContentCmdDataImpl : public CPMUnknown<IAlignContentCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(ReferencePoint reference, const PMPoint& offset) override {
        fReference = reference;
        fOffset = offset;
    }
    ReferencePoint GetReference() const override { return fReference; }
    PMPoint GetOffset() const override { return fOffset; }

private:
    ReferencePoint fReference = kTopLeft;
    PMPoint fOffset;
};

// Moves the content of every frame (or content item) of the list to where `Place` puts it; fails,
// nothing changed, when one has no content to move.
class MoveContentCmd : public Command {
public:
    using Command::Command;

protected:
    // Names the rectangle the content should fill, in spread coordinates, or returns false to make
    // the command fail. Both subclasses keep the content's size, so the content only moves.
    virtual bool Target(const PMRect& frame, const PMRect& content, PMRect* target) = 0;
    void Do() override {
        const UIDList& items = GetItemList();
        if (items.IsEmpty()) {
            // An empty list is an error, not a command that succeeds with nothing to do.
            SetError(kFailure);
            return;
        }
        for (int32 i = 0; i < items.Length(); ++i) {
            Fit fit;
            PMRect target;
            // Stays null when FindFit fails, so the one test below covers both a missing fit and a
            // missing geometry.
            InterfacePtr<IGeometry> geometry;
            if (FindFit(items.GetRef(i), &fit))
                geometry = InterfacePtr<IGeometry>(fit.content, UseDefaultIID());
            // The order matters: Target reads the bounds only after they are known to be filled
            // in. The geometry is changed directly here, as this already runs inside a command,
            // whereas FitBy goes through the transform utility. TransformInSpread refuses a matrix
            // that is not finite or cannot be inverted.
            if (!geometry || !Target(fit.frameBounds, fit.contentBounds, &target) ||
                !geometry->TransformInSpread(Mapping(fit.contentBounds, target))) {
                SetError(kFailure);
                return;
            }
        }
    }
};

class CenterContentInFrameCmd : public MoveContentCmd {
public:
    using MoveContentCmd::MoveContentCmd;

protected:
    bool Target(const PMRect& frame, const PMRect& content, PMRect* target) override {
        *target = Centred(frame, content);
        return true;
    }
    PMString CreateName() override { return PMString("Center Content", PMString::kNoTranslate); }
};

class AlignContentInFrameCmd : public MoveContentCmd {
public:
    using MoveContentCmd::MoveContentCmd;

protected:
    bool Target(const PMRect& frame, const PMRect& content, PMRect* target) override {
        // The arguments are an interface on the command object itself, so they must be set there
        // before the command is processed.
        InterfacePtr<IAlignContentCmdData> data(this, UseDefaultIID());
        if (!data || !std::isfinite(data->GetOffset().x) || !std::isfinite(data->GetOffset().y))
            return false;
        const IAlignContentCmdData::ReferencePoint reference = data->GetReference();
        // Guards against a number cast to the enum; without it an unknown value would be treated
        // as top left by the tests below.
        if (reference < IAlignContentCmdData::kTopLeft || reference > IAlignContentCmdData::kBottomRight)
            return false;
        const bool right =
            reference == IAlignContentCmdData::kTopRight || reference == IAlignContentCmdData::kBottomRight;
        const bool bottom =
            reference == IAlignContentCmdData::kBottomLeft || reference == IAlignContentCmdData::kBottomRight;
        // The offset is added after the edges are lined up, so a positive one moves right and down
        // whichever corner is chosen. With the frame's right edge at 200, content 50 wide and an
        // offset of -5, the left edge is 145.
        const PMReal left = (right ? frame.right - content.Width() : frame.left) + data->GetOffset().x;
        const PMReal top = (bottom ? frame.bottom - content.Height() : frame.top) + data->GetOffset().y;
        *target = Sized(left, top, content.Width(), content.Height());
        return true;
    }
    PMString CreateName() override { return PMString("Align Content", PMString::kNoTranslate); }
};
} // namespace

// The align command and its data are registered apart, since the command finds its data by
// interface and not as a member.
void RegisterFittingImplementations() {
    RegisterHostImplementation<FittingUtilsImpl>(kFittingUtilsImpl);
    RegisterHostImplementation<CenterContentInFrameCmd>(kCenterContentInFrameCmdImpl);
    RegisterHostImplementation<AlignContentInFrameCmd>(kAlignContentInFrameCmdImpl);
    RegisterHostImplementation<AlignContentCmdDataImpl>(kAlignContentCmdDataImpl);
}
} // namespace host
