// The copy-fit suite on a text selection: the thread that holds the selection (the story's own text,
// or the table cell the cursor is in); its frame is the first frame that shows the selected range.
#include "IDataBase.h"
#include "ITextModel.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "registration/ImplementationRegistration.h"

#include "engine/BrimsetSuiteCSB.h"
#include "engine/FitEngine.h"

namespace {
// Works at two scopes. CanFit, Fit and IsOverset look at the one thread that holds the selection's
// start, while the tag methods address the whole story. With the cursor in a table cell, Fit
// therefore handles that cell, but SetTag tags the story around it.
class BrimsetSuiteTextCSB : public BrimsetSuiteCSB {
public:
    using BrimsetSuiteCSB::BrimsetSuiteCSB;

    bool16 CanFit(const prm& settings) override {
        FitTextThread thread;
        // The returned story does two jobs: null says that thread was not filled, and otherwise it
        // keeps the text model referenced while thread is used.
        InterfacePtr<ITextModel> story = Thread(&thread);
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        return story && facade ? facade->NeedsFitting(thread, settings, IgnoreWhiteSpace()) : kFalse;
    }
    int32 Fit(const prm& settings, int32* result) override {
        FitTextThread thread;
        InterfacePtr<ITextModel> story = Thread(&thread);
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        int32 fitted = kFitNothingSelected;
        // The fit's code comes back through fitted, not through the call's return value; without a
        // story or facade it stays kFitNothingSelected.
        if (story && facade)
            facade->FitThread(thread, settings, &fitted, IgnoreWhiteSpace(), nullptr, nullptr);
        if (result)
            *result = fitted;
        return 0;
    }
    bool16 IsTagged() override { return GetTag(nullptr); }
    bool16 GetTag(brimsetslug* tag) override {
        const UIDRef story = Story();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        return story.IsValid() && facade ? facade->ReadStoryTag(story, tag) : kFalse;
    }
    // Says yes without looking at the selection; SetStoryTag still answers kFitNothingSelected
    // when there is no story.
    bool16 CanTag() override { return kTrue; }
    ErrorCode SetTag(const brimsetslug& tag) override { return SetStoryTag(&tag); }
    // A text selection lies in one story, so "any" and "the one" are the same question.
    bool16 AnyTagged() override { return IsTagged(); }
    ErrorCode ClearTag() override { return SetStoryTag(nullptr); }
    bool16 IsOverset(bool16 ignoreWhiteSpace) override {
        FitTextThread thread;
        InterfacePtr<ITextModel> story = Thread(&thread);
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        return story && facade ? facade->IsThreadOverset(thread, ignoreWhiteSpace) : kFalse;
    }

protected:
    UIDList SelectionFrames() override {
        const UIDRef frame = SingleFrame();
        return frame.IsValid() ? UIDList(frame) : UIDList();
    }
    UIDRef SingleFrame() override {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextModel> story(target ? target->GetTextModel() : UIDRef(), UseDefaultIID());
        if (!story)
            return UIDRef();
        const RangeData range = target->GetRange();
        // Passes the whole range, unlike the table suite, which passes only a cell's start.
        return FrameOfText(story.get(), range.Start(nullptr), range.End());
    }

private:
    UIDRef Story() {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        return target ? target->GetTextModel() : UIDRef();
    }
    // The story (counted) and the thread at the selection's start; null when the selection has gone.
    InterfacePtr<ITextModel> Thread(FitTextThread* thread) {
        InterfacePtr<ITextTarget> target(this, UseDefaultIID());
        InterfacePtr<ITextModel> story(target ? target->GetTextModel() : UIDRef(), UseDefaultIID());
        // The start alone decides the thread; the selection's end is not looked at. The story test
        // comes first because it also proves that target is not null.
        if (!story || !GetFitTextThread(story.get(), target->GetRange().Start(nullptr), thread))
            return InterfacePtr<ITextModel>();
        return story;
    }
    // A null tag clears the story's tag, as ClearTag does.
    ErrorCode SetStoryTag(const brimsetslug* tag) {
        const UIDRef story = Story();
        InterfacePtr<IBrimsetFacade2> facade = Facade();
        if (!story.IsValid() || !facade)
            return kFitNothingSelected;
        return facade->SetStoryTag(story, tag);
    }
};

using BrimsetSuiteTextSelectionExt = SelectionExt<BrimsetSuiteTextCSB>;
} // namespace

REGISTER_IMPLEMENTATION(BrimsetSuiteTextCSB, kBrimsetSuiteTextCSBImpl.Get());
REGISTER_IMPLEMENTATION(BrimsetSuiteTextSelectionExt, kBrimsetSuiteTextSelectionExtImpl.Get());
