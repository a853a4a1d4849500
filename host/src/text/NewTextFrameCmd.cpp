// The new-text-frame command: a rectangular text frame showing a new empty story, made the way a
// designer draws one with the type tool, for a plug-in that sets text somewhere for a moment.
#include "PlacedContent.h"

#include "Command.h"
#include "HostRegistration.h"
#include "HostText.h"
#include "INewFrameCmdData.h"
#include "InterfacePtr.h"

#include <cmath>

namespace host {
namespace {
class NewTextFrameCmd : public Command {
public:
    using Command::Command;
    void SetUpTarget() override {
        InterfacePtr<INewFrameCmdData> data(this, UseDefaultIID());
        SetTarget(data ? data->GetParent().GetDataBase() : nullptr);
    }

protected:
    void Do() override {
        InterfacePtr<INewFrameCmdData> data(this, UseDefaultIID());
        const PMRect bounds = data ? data->GetBounds() : PMRect();
        const bool drawn = std::isfinite(bounds.left) && std::isfinite(bounds.top) &&
                           std::isfinite(bounds.right) && std::isfinite(bounds.bottom) &&
                           bounds.Width() > 0 && bounds.Height() > 0;
        const UID frame = data && drawn && data->GetParent().GetDataBase()
                              ? AddTextFrame(data->GetParent(), bounds, data->GetLayer())
                              : kInvalidUID;
        if (!frame.IsValid()) {
            SetError(kFailure);
            return;
        }
        SetItemList(UIDList(UIDRef(data->GetParent().GetDataBase(), frame)));
    }
    PMString CreateName() override { return PMString("New Text Frame", PMString::kNoTranslate); }
};
} // namespace

void RegisterNewTextFrameCommand() {
    RegisterHostImplementation<NewTextFrameCmd>(kNewTextFrameCmdImpl);
}
} // namespace host
