// Progress bars: a value kept within a range.
#include "IProgressBarControlData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "WidgetSupport.h"

#include <algorithm>

namespace host {
namespace {
// The value stays within the range after each call, and the minimum never exceeds the maximum,
// which std::clamp requires of its bounds.
class ProgressBarControlDataImpl : public CPMUnknown<IProgressBarControlData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetRange(int32 minimum, int32 maximum) override {
        // A reversed range is ignored as a whole.
        if (maximum < minimum)
            return;
        fMinimum = minimum;
        fMaximum = maximum;
        // A value of 80 becomes 50 when the range shrinks to 0..50. No redraw or notification goes
        // out for that.
        fValue = std::clamp(fValue, fMinimum, fMaximum);
    }
    int32 GetMinimum() const override { return fMinimum; }
    int32 GetMaximum() const override { return fMaximum; }

    void SetValue(int32 value, bool16 invalidate, bool16 notify) override {
        // Stored before the notification, which is sent even if the value is unchanged.
        fValue = std::clamp(value, fMinimum, fMaximum);
        if (invalidate)
            InvalidateWidget(this);
        if (notify)
            NotifyChange(this, kValueChangedMessage, IID_IPROGRESSBARCONTROLDATA);
    }
    int32 GetValue() const override { return fValue; }

private:
    int32 fMinimum = 0;
    int32 fMaximum = 100;
    int32 fValue = 0;
};
} // namespace

void RegisterProgressBarImplementation() {
    RegisterHostImplementation<ProgressBarControlDataImpl>(kProgressBarControlDataImpl);
}
} // namespace host
