// The copy-fit suite on a layout selection: the selected frames that hold text (a frame's nested item
// in its place, a group's members one by one), in selection order.
#include "IDataBase.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayoutTarget.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetSuiteCSB.h"

namespace {
// An empty story spans 1, its closing character alone, and gives false; a story holding one letter
// spans 2 and gives true.
bool HoldsText(const UIDRef& item) {
    const UID story = GetStoryOfItem(item);
    InterfacePtr<ITextModel> model(item.GetDataBase(), story, UseDefaultIID());
    // More than the story's closing character.
    return model && model->GetPrimaryStoryThreadSpan() > 1;
}

// Adds at most one entry for a frame: the frame itself if it holds text, otherwise the first child
// that does. That search goes one level down only. Items that are no frame are treated as groups
// and searched recursively.
void Gather(const UIDRef& item, UIDList* frames) {
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    // The pointer serves only as a test that the item is a frame; it is released at once.
    if (InterfacePtr<IGraphicFrameData>(item, UseDefaultIID())) {
        if (HoldsText(item)) {
            frames->Append(item.GetUID());
            return;
        }
        for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i) {
            const UIDRef nested(item.GetDataBase(), hierarchy->GetChildUID(i));
            if (HoldsText(nested)) {
                frames->Append(nested.GetUID());
                return;
            }
        }
        return;
    }
    // An item that is no frame and has fewer than two children adds nothing, the same threshold as
    // VisitNested uses in FitBatch.cpp.
    if (hierarchy && hierarchy->GetChildCount() >= 2)
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i)
            Gather(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i)), frames);
}

class BrimsetSuiteLayoutCSB : public BrimsetSuiteCSB {
public:
    using BrimsetSuiteCSB::BrimsetSuiteCSB;

    // The settings play no part, which is why CanTag can pass an empty prm.
    bool16 CanFit(const prm&) override { return SelectionFrames().IsEmpty() ? kFalse : kTrue; }
    int32 Fit(const prm& settings, int32* result) override {
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        // An empty frame list is not caught here; it goes to the facade, whose answer becomes the
        // result.
        const int32 fitted =
            facade ? facade->FitFrames(SelectionFrames(), settings, IgnoreWhiteSpace()) : kFailure;
        if (result)
            *result = fitted;
        return 0;
    }
    // A null tag asks only whether there is one, without copying it out.
    bool16 IsTagged() override { return GetTag(nullptr); }
    bool16 GetTag(brimsetslug* tag) override {
        // Reads a tag only when exactly one frame was gathered. With two tagged frames this gives
        // kFalse while AnyTagged gives kTrue.
        const UIDRef frame = SingleFrame();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        return frame.IsValid() && facade ? facade->ReadItemTag(frame, tag) : kFalse;
    }
    bool16 CanTag() override { return CanFit(prm()); }
    ErrorCode SetTag(const brimsetslug& tag) override { return SetTags(&tag); }
    bool16 AnyTagged() override {
        const UIDList frames = SelectionFrames();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        for (int32 i = frames.Length() - 1; facade && i >= 0; --i)
            if (facade->ReadItemTag(frames.GetRef(i), nullptr))
                return kTrue;
        return kFalse;
    }
    ErrorCode ClearTag() override { return SetTags(nullptr); }
    bool16 IsOverset(bool16 ignoreWhiteSpace) override {
        const UIDList frames = SelectionFrames();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        for (int32 i = frames.Length() - 1; facade && i >= 0; --i) {
            // The question is put to the whole story, so text that runs on into unselected frames
            // counts too.
            const UIDRef story(frames.GetDataBase(), GetStoryOfItem(frames.GetRef(i)));
            if (facade->IsStoryOverset(story, ignoreWhiteSpace))
                return kTrue;
        }
        return kFalse;
    }

protected:
    UIDList SelectionFrames() override {
        InterfacePtr<ILayoutTarget> target(this, UseDefaultIID());
        const UIDList selected = target ? target->GetUIDList(0, 0) : UIDList();
        // The list must carry the selection's database, because Gather appends bare UIDs.
        UIDList frames(selected.GetDataBase());
        for (int32 i = 0; i < selected.Length(); ++i)
            Gather(selected.GetRef(i), &frames);
        return frames;
    }
    UIDRef SingleFrame() override {
        const UIDList frames = SelectionFrames();
        // Counts gathered frames, not selected items: a selected group of one text frame and one
        // empty frame gives 1 and so has a single frame, while a group of two text frames gives 2
        // and has none.
        return frames.Length() == 1 ? frames.GetRef(0) : UIDRef();
    }

private:
    // A null tag clears; SetTag and ClearTag differ only in that pointer.
    ErrorCode SetTags(const brimsetslug* tag) {
        const UIDList frames = SelectionFrames();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        if (frames.IsEmpty() || !facade)
            return kFitNothingSelected;
        return facade->SetTags(frames, tag);
    }
};

using BrimsetSuiteLayoutSelectionExt = SelectionExt<BrimsetSuiteLayoutCSB>;
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSuiteLayoutCSB, kBrimsetSuiteLayoutCSBImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetSuiteLayoutSelectionExt, kBrimsetSuiteLayoutSelectionExtImpl.Get());
