// What the three concrete copy-fit suites share: the facade, the selection-extension hooks (only the
// model-change hook does anything: a tag change on a selected frame's tag host posts the suite's
// notification) and going to the next or previous overset frame from the selection's one frame.
#pragma once

#include "CPMUnknown.h"
#include "ISelectionExtension.h"
#include "UIDRef.h"
#include "engine/IBrimsetFacade.h"
#include "engine/IBrimsetSuite.h"

#include <vector>

class ITextModel;

class BrimsetSuiteCSB : public CPMUnknown<IBrimsetSuite> {
public:
    using CPMUnknown::CPMUnknown;

    // Selection-extension hooks (SelectionExt forwards to them).
    void Startup() {}
    void Shutdown() {}
    void SelectionChanged(SuiteNotifications*) {}
    void SelectionAttributeChanged(SuiteNotifications* notifications, const SelectionModelChange& change);
    void HandleIntegratorMessage(ClassID, void*) {}
    std::vector<PMIID> GetObservedInterfaces() const { return {IID_IBRIMSETFRAMETAGDATA}; }

    // From the selection's one frame (SingleFrame), whatever the kind of selection.
    bool16 CanGoToNextOverset() final { return SingleFrame().IsValid() ? kTrue : kFalse; }
    int32 GoToNextOverset() final { return GoToOverset(1); }
    bool16 CanGoToPreviousOverset() final { return CanGoToNextOverset(); }
    int32 GoToPreviousOverset() final { return GoToOverset(-1); }

protected:
    // The frames the selection stands for: the selected frames, or the one frame of the cells or text.
    virtual UIDList SelectionFrames() = 0;
    // The frame "go to next/previous overset" starts from; invalid when the selection has none.
    virtual UIDRef SingleFrame() = 0;

    int32 GoToOverset(int direction);
    // The page item of the frame that shows [start, end] of the story; invalid when none does.
    static UIDRef FrameOfText(ITextModel* story, TextIndex start, TextIndex end);
    static bool16 IgnoreWhiteSpace();
    static InterfacePtr<IBrimsetFacade2> Facade();
};
