/*
 * Streams a widget's ID and frame with one routine for both directions: the values are taken from
 * the view, transferred, and put back only after a good read. The order of the transfers is the
 * stored format and must stay as it is.
 */
#include "widgets/TLWWidgetViewState.h"

#include "IControlView.h"
#include "IPMStream.h"
#include "InterfacePtr.h"

#include <cmath>

void TLWReadWriteWidgetViewState(IPMUnknown* boss, IPMStream* stream) {
    InterfacePtr<IControlView> view(boss, UseDefaultIID());
    if (!view || !stream)
        return;
    uint32 id = view->GetWidgetID().Get();
    PMRect frame = view->GetFrame();
    stream->XferInt32(id);
    stream->XferReal(frame.left);
    stream->XferReal(frame.top);
    stream->XferReal(frame.right);
    stream->XferReal(frame.bottom);
    if (!stream->IsReading() || !stream->IsGood())
        return;
    view->SetWidgetID(WidgetID(id));
    const bool finite = std::isfinite(frame.left) && std::isfinite(frame.top) && std::isfinite(frame.right) &&
                        std::isfinite(frame.bottom);
    // Equal edges pass, so an empty frame is restored. A rejected frame does not undo the ID set
    // above.
    if (finite && frame.right >= frame.left && frame.bottom >= frame.top)
        view->SetFrame(frame, kFalse);
}
