// The view every widget has, its place in the tree, its integer data, and the widget kinds.
#include "IControlView.h"
#include "IDialog.h"
#include "IIntData.h"
#include "IPictureWidgetData.h"
#include "IWidgetParent.h"

#include "CPMUnknown.h"
#include "HostRegistration.h"
#include "ISubject.h"
#include "WidgetSupport.h"

#include <cstring>

namespace host {
namespace {
struct KindEntry {
    WidgetKind kind;
    const char* name;
    ClassID cls;
};

// One row ties a kind to its script name and boss class, and the three lookups below read nothing
// else. A kind without a row gets an empty name and kInvalidClass, and cannot be parsed from a
// name.
constexpr KindEntry kKinds[] = {
    {WidgetKind::kPanel, "panel", kPanelWidgetBoss},
    {WidgetKind::kStaticText, "static-text", kStaticTextWidgetBoss},
    {WidgetKind::kEditText, "edit-text", kEditTextWidgetBoss},
    {WidgetKind::kIntEdit, "integer-edit", kIntEditWidgetBoss},
    {WidgetKind::kRealEdit, "real-edit", kRealEditWidgetBoss},
    {WidgetKind::kCheckBox, "check-box", kCheckBoxWidgetBoss},
    {WidgetKind::kTriStateBox, "tri-state-box", kTriStateBoxWidgetBoss},
    {WidgetKind::kRadioButton, "radio-button", kRadioButtonWidgetBoss},
    {WidgetKind::kRadioCluster, "radio-cluster", kRadioClusterWidgetBoss},
    {WidgetKind::kDropDownList, "drop-down", kDropDownListWidgetBoss},
    {WidgetKind::kListBox, "list-box", kListBoxWidgetBoss},
    {WidgetKind::kButton, "button", kButtonWidgetBoss},
    {WidgetKind::kTabPanel, "tab-panel", kTabPanelWidgetBoss},
    {WidgetKind::kProgressBar, "progress-bar", kProgressBarWidgetBoss},
    {WidgetKind::kDialog, "dialog", kDialogBoss},
    {WidgetKind::kPicture, "picture", kPictureWidgetBoss},
    {WidgetKind::kPictureButton, "picture-button", kPictureButtonWidgetBoss},
};

class ControlViewImpl : public CPMUnknown<IControlView> {
public:
    using CPMUnknown::CPMUnknown;

    WidgetID GetWidgetID() const override { return fID; }
    void SetWidgetID(WidgetID id) override { fID = id; }
    WidgetKind GetWidgetKind() const override { return fKind; }
    void SetWidgetKind(WidgetKind kind) override { fKind = kind; }

    void Enable(bool16 invalidate) override { SetFlag(&fEnabled, true, invalidate); }
    void Disable(bool16 invalidate) override { SetFlag(&fEnabled, false, invalidate); }
    bool16 IsEnabled() const override { return fEnabled ? kTrue : kFalse; }
    void Show(bool16 invalidate) override { SetFlag(&fVisible, true, invalidate); }
    void Hide(bool16 invalidate) override { SetFlag(&fVisible, false, invalidate); }
    bool16 IsVisible() const override { return fVisible ? kTrue : kFalse; }

    // Climbs the tree by calling itself on the parent's view: a visible button in a hidden panel
    // gives kFalse. The climb ends with kTrue at a widget that has no parent, or whose parent has
    // no view. Being disabled plays no part.
    bool16 IsShownToUser() const override {
        if (!fVisible)
            return kFalse;
        InterfacePtr<IWidgetParent> parent(GetBoss(), UseDefaultIID());
        InterfacePtr<IControlView> holder(parent ? parent->GetParent() : nullptr, UseDefaultIID());
        return holder ? holder->IsShownToUser() : kTrue;
    }

    PMRect GetFrame() const override { return fFrame; }
    void SetFrame(const PMRect& frame, bool16 invalidate) override {
        fFrame = frame;
        if (invalidate)
            Invalidate();
    }
    int16 GetFrameBinding() const override { return fBinding; }
    void SetFrameBinding(int16 binding) override { fBinding = binding; }
    int32 GetRsrcID() const override { return fRsrcID; }
    void SetRsrcID(int32 id) override { fRsrcID = id; }
    PluginID GetRsrcPluginID() const override { return fRsrcPlugin; }
    void SetRsrcPluginID(PluginID plugin) override { fRsrcPlugin = plugin; }

    // Nothing is drawn here; a request to redraw just raises the count that CountInvalidations
    // reports.
    void Invalidate() override { ++fInvalidations; }
    int32 CountInvalidations() const override { return fInvalidations; }

private:
    // Does not compare with the old value, so calling Show twice with invalidate set counts two
    // invalidations even though the second changes nothing.
    void SetFlag(bool* flag, bool value, bool16 invalidate) {
        *flag = value;
        if (invalidate)
            Invalidate();
    }

    WidgetID fID;
    WidgetKind fKind = WidgetKind::kPanel;
    bool fEnabled = true;
    bool fVisible = true;
    PMRect fFrame;
    int16 fBinding = kBindNone;
    int32 fRsrcID = 0;
    PluginID fRsrcPlugin;
    int32 fInvalidations = 0;
};

class WidgetParentImpl : public CPMUnknown<IWidgetParent> {
public:
    using CPMUnknown::CPMUnknown;
    // Hands out the pointer without adding a reference, so the caller must not release it.
    IPMUnknown* GetParent() const override { return fParent; }
    void SetParent(IPMUnknown* parent) override { fParent = parent; }
    // Finds the nearest holder that has the interface, starting with the parent: the widget itself
    // is not asked. The result comes from QueryInterface and carries a reference that the caller
    // must release. Null means that no holder up to the root has it.
    IPMUnknown* QueryParentFor(PMIID iid) const override {
        for (IPMUnknown* holder = fParent; holder;) {
            if (IPMUnknown* face = holder->QueryInterface(iid))
                return face;
            InterfacePtr<IWidgetParent> next(holder, UseDefaultIID());
            // The holder is an uncounted pointer once `next` lets go, so the walk relies on the
            // ancestors staying alive while it runs.
            holder = next ? next->GetParent() : nullptr;
        }
        return nullptr;
    }

private:
    IPMUnknown* fParent = nullptr; // uncounted: the parent holds its widgets, not the other way
};

class PictureWidgetDataImpl : public CPMUnknown<IPictureWidgetData> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetSelectedRsrcID() const override { return fSelected; }
    int32 GetDeselectedRsrcID() const override { return fDeselected; }
    // The deselected ID comes first. Both are int32, so swapped arguments would compile without a
    // word.
    void SetRsrcIDs(int32 deselected, int32 selected) override {
        fDeselected = deselected;
        fSelected = selected;
    }

private:
    int32 fDeselected = 0;
    int32 fSelected = 0;
};

class IntDataImpl : public CPMUnknown<IIntData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 value) override { fValue = value; }
    int32 Get() const override { return fValue; }

private:
    int32 fValue = 0;
};
} // namespace

const char* WidgetKindName(WidgetKind kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.name;
    return "";
}

// The match is exact, including case. When it fails, *kind is left as it was, so the caller must
// look at the result before using it.
bool ParseWidgetKind(const std::string& name, WidgetKind* kind) {
    for (const KindEntry& entry : kKinds)
        if (name == entry.name) {
            *kind = entry.kind;
            return true;
        }
    return false;
}

ClassID WidgetKindClass(WidgetKind kind) {
    for (const KindEntry& entry : kKinds)
        if (entry.kind == kind)
            return entry.cls;
    return kInvalidClass;
}

// A widget without an ISubject has nobody to tell, and the change passes silently.
void NotifyChange(const IPMUnknown* widget, ClassID change, PMIID protocol) {
    InterfacePtr<ISubject> subject(widget, UseDefaultIID());
    if (subject)
        subject->Change(change, protocol, nullptr);
}

void InvalidateWidget(const IPMUnknown* widget) {
    InterfacePtr<IControlView> view(widget, UseDefaultIID());
    if (view)
        view->Invalidate();
}

// A widget without a view is reported as a panel, which is also the kind a new view starts with.
// Callers cannot tell these cases apart.
WidgetKind KindOf(const IPMUnknown* widget) {
    InterfacePtr<IControlView> view(widget, UseDefaultIID());
    return view ? view->GetWidgetKind() : WidgetKind::kPanel;
}

// Asks the widget itself first, because QueryParentFor begins one level up and would miss a widget
// that is the dialog. Either way the result carries a reference, which the caller must release;
// outside a dialog it is null.
IDialog* QueryOwningDialog(const IPMUnknown* widget) {
    if (IPMUnknown* own = widget ? widget->QueryInterface(IID_IDIALOG) : nullptr)
        return static_cast<IDialog*>(own);
    InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
    return parent ? static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)) : nullptr;
}

void ReportPlugInFailure(const char* what) {
    Report(std::string(what) + " failed");
}

// Ties each implementation ID to the class above that serves it. A boss that lists one of these
// IDs depends on its line here.
void RegisterControlViewImplementations() {
    RegisterHostImplementation<ControlViewImpl>(kControlViewImpl);
    RegisterHostImplementation<WidgetParentImpl>(kWidgetParentImpl);
    RegisterHostImplementation<IntDataImpl>(kIntDataImpl);
    RegisterHostImplementation<PictureWidgetDataImpl>(kPictureWidgetDataImpl);
}
} // namespace host
