/*
 * Reads the toggle's state, writes the opposite and swaps the view's picture to match, through
 * three interfaces of the same widget.
 */
#include "widgets/PicIcoPictureWidgetEH.h"

#include "IControlView.h"
#include "IPictureWidgetData.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"

bool16 PicIcoPictureWidgetEH::LButtonDn() {
    InterfacePtr<ITriStateControlData> state(this, UseDefaultIID());
    InterfacePtr<IPictureWidgetData> pictures(this, UseDefaultIID());
    InterfacePtr<IControlView> view(this, UseDefaultIID());
    if (!state || !pictures || !view)
        return kFalse;
    // Whatever is not selected, a mixed state included, becomes selected.
    const bool selected = state->GetState() != ITriStateControlData::kSelected;
    state->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    const int32 picture = selected ? pictures->GetSelectedRsrcID() : pictures->GetDeselectedRsrcID();
    // An ID of 0 keeps the picture already showing; the state has flipped all the same.
    if (picture != 0) {
        view->SetRsrcID(picture);
        view->Invalidate();
    }
    return kTrue;
}
