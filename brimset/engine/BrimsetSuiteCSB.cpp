/*
 * Supplies what the concrete suites have in common, resting on two questions they answer
 * themselves: SelectionFrames for the notification and SingleFrame for the overset jump. A tag
 * change is matched to the selection by comparing tag hosts, since the tag can sit on another item
 * than the selected frame. The jump asks the facade for the neighbouring overset frame, selects it
 * and then scrolls to it. FrameOfText gives the table and text suites the frame from which such a
 * jump starts.
 */
#include "engine/BrimsetSuiteCSB.h"

#include "IActiveContext.h"
#include "IDataBase.h"
#include "IFrameList.h"
#include "ISession.h"
#include "ITextColumnFrame.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "UtilsBoss.h"
#include "engine/FitPrefs.h"

#include <algorithm>

void BrimsetSuiteCSB::SelectionAttributeChanged(SuiteNotifications* notifications,
                                                const SelectionModelChange& change) {
    // The last test keeps the suite from posting twice when the notifications already hold it. All
    // these tests are cheap, so they come before the selection's frames are gathered.
    if (!notifications || change.message != kModelChangeMessage ||
        change.protocol != IID_IBRIMSETFRAMETAGDATA || change.items.IsEmpty() ||
        notifications->Contains(IID_IBRIMSETSUITE))
        return;
    const UIDList frames = SelectionFrames();
    // Only UIDs are compared below, and a UID means something only within its own database.
    if (frames.GetDataBase() != change.items.GetDataBase())
        return;
    std::vector<UID> hosts;
    for (int32 i = 0; i < frames.Length(); ++i) {
        const UIDRef host = GetTagHost(frames.GetRef(i));
        if (host.IsValid())
            hosts.push_back(host.GetUID());
    }
    for (int32 i = 0; i < change.items.Length(); ++i) {
        const UIDRef host = GetTagHost(change.items.GetRef(i));
        // A holder whose item no longer shows text is its own host.
        const UID uid = host.IsValid() ? host.GetUID() : change.items[i];
        if (std::find(hosts.begin(), hosts.end(), uid) != hosts.end()) {
            notifications->Post(IID_IBRIMSETSUITE);
            return;
        }
    }
}

int32 BrimsetSuiteCSB::GoToOverset(int direction) {
    const UIDRef frame = SingleFrame();
    InterfacePtr<IBrimsetFacade2> facade = Facade();
    if (!frame.IsValid() || !facade)
        return 0;
    // Any direction of 0 or less goes backwards; the callers pass 1 and -1.
    const UIDRef found = direction > 0 ? facade->GetNextOversetFrame(frame, IgnoreWhiteSpace())
                                       : facade->GetPreviousOversetFrame(frame, IgnoreWhiteSpace());
    if (!found.IsValid())
        return 0;
    const int32 selected = facade->SelectFrame(found, 0);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    // Scrolling is optional: without an active view the new selection stands and its count is
    // still returned.
    if (ILayoutView* view = context ? context->GetContextView() : nullptr)
        facade->ScrollToItem(view, found);
    return selected;
}

bool16 BrimsetSuiteCSB::IgnoreWhiteSpace() {
    return gFitPrefs.ignoreWhiteSpace ? kTrue : kFalse;
}

InterfacePtr<IBrimsetFacade2> BrimsetSuiteCSB::Facade() {
    return InterfacePtr<IBrimsetFacade2>(UtilsBoss::QueryUtils<IBrimsetFacade2>());
}

UIDRef BrimsetSuiteCSB::FrameOfText(ITextModel* story, TextIndex start, TextIndex end) {
    InterfacePtr<IFrameList> frames(story ? story->QueryFrameList() : nullptr);
    InterfacePtr<ITextUtils> utils(UtilsBoss::QueryUtils<ITextUtils>());
    const int32 index = frames && utils ? utils->FrameIndexOfRange(frames.get(), start, end) : -1;
    if (index < 0)
        return UIDRef();
    IDataBase* database = ::GetDataBase(story);
    const UID column = frames->GetNthFrameUID(index);
    InterfacePtr<ITextColumnFrame> text(database, column, UseDefaultIID());
    // The frame list names text columns, but callers need the page item around them; the column
    // itself is the fallback when it has no ITextColumnFrame.
    return UIDRef(database, text ? text->GetGraphicFrameUID() : column);
}
