// The widgets a panel holds.
#include "IPanelControlData.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "IWidgetParent.h"
#include "WidgetSupport.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace host {
namespace {
// Owns one reference to each widget in its list, taken in AddWidget and given back in LetGo. The
// widget's parent is set and cleared at the same two points, so the list, the reference and the
// parent must be changed together.
class PanelControlDataImpl : public CPMUnknown<IPanelControlData> {
public:
    using CPMUnknown::CPMUnknown;
    ~PanelControlDataImpl() override {
        for (IControlView* widget : fWidgets)
            LetGo(widget);
    }

    int32 Length() const override { return static_cast<int32>(fWidgets.size()); }

    // The pointer is not counted for the caller, who can rely on it only while the panel holds the
    // widget.
    IControlView* GetWidget(int32 index) const override {
        return index >= 0 && index < Length() ? fWidgets[index] : nullptr;
    }

    int32 GetIndex(const IControlView* widget) const override {
        const auto found = std::find(fWidgets.begin(), fWidgets.end(), widget);
        return found == fWidgets.end() ? -1 : static_cast<int32>(found - fWidgets.begin());
    }

    // Searches breadth first, so of several widgets with the same ID one nearest to this panel is
    // found. The panel's own widgets are level 1: with levels at 1 only they are searched, with 2
    // their children as well.
    IControlView* FindWidget(WidgetID id, int32 levels) const override {
        std::deque<std::pair<const IPanelControlData*, int32>> panels{{this, 1}};
        while (!panels.empty()) {
            // A copy, not a reference, because pop_front destroys the entry.
            const auto [panel, depth] = panels.front();
            panels.pop_front();
            for (int32 i = 0; i < panel->Length(); ++i) {
                IControlView* widget = panel->GetWidget(i);
                if (widget->GetWidgetID() == id)
                    return widget;
                if (depth >= levels)
                    continue;
                // The child panel lives as long as its holder: an uncounted look is enough.
                InterfacePtr<IPanelControlData> inner(widget, UseDefaultIID());
                if (inner)
                    panels.emplace_back(inner.get(), depth + 1);
            }
        }
        return nullptr;
    }

    void AddWidget(IControlView* widget, int32 at, bool16 invalidate) override {
        if (!widget)
            return;
        // What can fail for want of memory comes first: a widget that cannot be added is left as it was.
        InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
        if (at < 0 || at > Length())
            at = Length();
        fWidgets.insert(fWidgets.begin() + at, widget);
        widget->AddRef();
        if (parent)
            parent->SetParent(GetBoss());
        if (invalidate)
            InvalidateWidget(this);
    }

    bool16 RemoveWidget(int32 index, bool16 invalidate) override {
        if (index < 0 || index >= Length())
            return kFalse;
        IControlView* widget = fWidgets[index];
        // The list box drops its pointer while the panel's reference still keeps the widget alive;
        // LetGo may end it.
        ForgetListRow(this, widget);
        fWidgets.erase(fWidgets.begin() + index);
        LetGo(widget);
        if (invalidate)
            InvalidateWidget(this);
        return kTrue;
    }

    void RemoveAll(bool16 invalidate) override {
        // Taking the last widget each time spares the others from shifting, and the redraw is left
        // to a single one at the end.
        while (!fWidgets.empty())
            RemoveWidget(Length() - 1, kFalse);
        if (invalidate)
            InvalidateWidget(this);
    }

private:
    // A widget someone else still holds must not point back at this panel.
    static void LetGo(IControlView* widget) {
        {
            // The inner scope gives back the parent interface before the Release below, after
            // which the widget may no longer exist.
            InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
            if (parent)
                parent->SetParent(nullptr);
        }
        widget->Release();
    }

    std::vector<IControlView*> fWidgets; // counted
};
} // namespace

void RegisterPanelControlDataImplementation() {
    RegisterHostImplementation<PanelControlDataImpl>(kPanelControlDataImpl);
}
} // namespace host
