// The content-type query and the convert-to-text-frame command: what a frame holds, and turning a
// frame that holds no text into a text frame.
#include "CPMUnknown.h"
#include "Command.h"
#include "DocumentRegistration.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IFrameContentType.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILockPosition.h"
#include "ITextOnPathData.h"
#include "InterfacePtr.h"
#include "PlacedContent.h"
#include "TextFrameModel.h"

namespace host {
namespace {
IFrameContentType::ContentType ContentTypeOf(IDataBase* database, UID frame) {
    if (!database || !frame.IsValid() || !database->IsValidUID(frame) ||
        database->GetClass(frame) != kSplineItemBoss)
        return IFrameContentType::kNotAFrame;
    InterfacePtr<IGraphicFrameData> data(database, frame, UseDefaultIID());
    InterfacePtr<IHierarchy> node(database, frame, UseDefaultIID());
    if (!data || !node)
        return IFrameContentType::kNotAFrame;
    if (data->HasTextContent())
        return IFrameContentType::kTextContent;
    return node->GetChildCount() > 0 ? IFrameContentType::kGraphicContent
                                     : IFrameContentType::kUnassignedContent;
}

class FrameContentTypeImpl : public CPMUnknown<IFrameContentType> {
public:
    using CPMUnknown::CPMUnknown;
    ContentType GetContentType(const UIDRef& frame) const override {
        return ContentTypeOf(frame.GetDataBase(), frame.GetUID());
    }
};

// Every frame of the item list (unlocked, holding no text and carrying none on its path) drops what
// it holds and gets a new empty story in one column at its own bounds. The frame itself stays: its
// UID, geometry, tag data and slug records are untouched, so links stored on it still apply.
class ConvertToTextFrameCmd : public Command {
public:
    using Command::Command;

protected:
    void Do() override {
        const UIDList& frames = GetItemList();
        IDataBase* database = frames.GetDataBase();
        if (!database || frames.IsEmpty())
            return SetError(kFailure);
        // Checked for all first, so that a refusal leaves every frame as it was.
        for (int32 i = 0; i < frames.Length(); ++i)
            if (!IsConvertible(database, frames.At(i)))
                return SetError(kFailure);
        for (int32 i = 0; i < frames.Length(); ++i)
            if (!Convert(database, frames.At(i)))
                return SetError(kFailure);
    }
    PMString CreateName() override { return PMString("Convert to Text Frame", PMString::kNoTranslate); }

private:
    static bool IsConvertible(IDataBase* database, UID frame) {
        const IFrameContentType::ContentType type = ContentTypeOf(database, frame);
        if (type != IFrameContentType::kUnassignedContent && type != IFrameContentType::kGraphicContent)
            return false;
        if (InterfacePtr<ITextOnPathData> path =
                InterfacePtr<ITextOnPathData>(database, frame, UseDefaultIID()))
            if (path->HasTextFrame())
                return false;
        if (InterfacePtr<ILockPosition> lock = QueryIfMade<ILockPosition>(database, frame, kLockPositionImpl))
            if (lock->GetLockState() != 0)
                return false;
        return InterfacePtr<IGeometry>(database, frame, UseDefaultIID()) != nullptr;
    }
    static bool Convert(IDataBase* database, UID frame) {
        InterfacePtr<IHierarchy> node(database, frame, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(database, frame, UseDefaultIID());
        while (node->GetChildCount() > 0)
            DeletePageItemTree(database, node->GetChildUID(node->GetChildCount() - 1));
        return AddTextContent(UIDRef(database, frame), geometry->GetSpreadBounds()).IsValid();
    }
};
} // namespace

void RegisterFrameContentImplementations() {
    RegisterHostImplementation<FrameContentTypeImpl>(kFrameContentTypeImpl);
    RegisterHostImplementation<ConvertToTextFrameCmd>(kConvertToTextFrameCmdImpl);
}
} // namespace host
