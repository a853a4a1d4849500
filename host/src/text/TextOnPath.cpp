// Text on a path: a path (kSplineItemBoss) holds one text-on-path item (kTextOnPathBoss), an entry of
// its story's frame list that lays the story along the path.
#include "ITextOnPathData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPMStream.h"
#include "ITextModel.h"
#include "ITextOnPathFrame.h"
#include "InterfacePtr.h"
#include "LayoutStreams.h"
#include "PersistentFields.h"
#include "TextFrameModel.h"

namespace host {
namespace {
// What the path holds follows from its child, so the two cannot disagree.
class TextOnPathDataImpl : public CPMUnknown<ITextOnPathData> {
public:
    using CPMUnknown::CPMUnknown;

    // The first child of class kTextOnPathBoss is the answer. Children of other classes are passed
    // over, and kInvalidUID comes back when there is no such child, no hierarchy or no database.
    UID GetTextOnPathUID() const override {
        InterfacePtr<IHierarchy> node(this, UseDefaultIID());
        IDataBase* database = GetDataBase(this);
        for (int32 i = 0; node && database && i < node->GetChildCount(); ++i)
            if (database->GetClass(node->GetChildUID(i)) == kTextOnPathBoss)
                return node->GetChildUID(i);
        return kInvalidUID;
    }
    // forget() hands the reference on to the caller, who has to release it; GetStoryUID does so by
    // holding it in an InterfacePtr.
    ITextOnPathFrame* QueryTextFrame() const override {
        return InterfacePtr<ITextOnPathFrame>(GetDataBase(this), GetTextOnPathUID(), UseDefaultIID())
            .forget();
    }
    UID GetStoryUID() const override {
        InterfacePtr<ITextOnPathFrame> text(QueryTextFrame());
        return text ? text->GetTextModelUID() : kInvalidUID;
    }
    bool16 HasTextFrame() const override { return GetTextOnPathUID().IsValid() ? kTrue : kFalse; }
};

// Only the story's UID is kept and written to the file. The path, the text start and the span are
// worked out again at each call, so moving the item or recomposing the story leaves nothing here
// to update.
class TextOnPathFrameImpl : public CPMUnknown<ITextOnPathFrame> {
public:
    using CPMUnknown::CPMUnknown;

    // The item is not a column, so its direct parent is taken, and it counts only when it is a
    // kSplineItemBoss.
    UID GetPathUID() const override { return GraphicFrameOfEntry(GetDataBase(this), GetUID(this)); }
    UID GetTextModelUID() const override { return fStory; }
    TextIndex TextStart() const override { return ShownRange(GetDataBase(this), GetUID(this)).start; }
    int32 TextSpan() const override { return ShownRange(GetDataBase(this), GetUID(this)).span; }
    IFrameList* QueryFrameList() const override {
        InterfacePtr<ITextModel> model(QueryTextModel());
        return model ? model->QueryFrameList() : nullptr;
    }
    // Sets this side of the link only. The story's frame list is not touched here, so the caller
    // has to keep the two in step.
    void SetTextModelUID(UID story) override { ChangeField(*this, fStory, story); }
    ITextModel* QueryTextModel() const override {
        return InterfacePtr<ITextModel>(GetDataBase(this), fStory, UseDefaultIID()).forget();
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](UID& story) { XferUID(stream, story); }, fStory);
    }

private:
    UID fStory;
};
} // namespace

void RegisterTextOnPathImplementations() {
    RegisterHostImplementation<TextOnPathDataImpl>(kTextOnPathDataImpl);
    RegisterPersistentHostImplementation<TextOnPathFrameImpl>(kTextOnPathFrameImpl);
}
} // namespace host
