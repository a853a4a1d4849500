// The dialog manager: dialogs and cell layouts from the modules' views, and the open dialogs.
#include "IDialogMgr.h"

#include "CPMUnknown.h"
#include "CreateObject.h"
#include "DialogSupport.h"
#include "HostRegistration.h"
#include "IControlView.h"
#include "IDialogCreator.h"
#include "InterfacePtr.h"
#include "ViewBuilder.h"
#include "ViewTable.h"

#include <algorithm>
#include <vector>

namespace host {
namespace {
std::vector<IDialog*> gOpenDialogs; // counted, in the order they opened

// A dialog whose view names a creator is the creator's to build: it adds the panels of its panel list.
IDialog* MakeDialog(const ViewEntry& entry, IDialog::DialogType type) {
    if (!entry.view.creator.IsValid())
        return BuildDialog(entry, type);
    InterfacePtr<IDialogCreator> creator(CreateObject2<IDialogCreator>(entry.view.creator));
    if (!creator) {
        Report("dialog view " + std::to_string(entry.view.number) + ": its creator " +
               FormatID(entry.view.creator) + " could not be made");
        return nullptr;
    }
    return creator->CreateDialog();
}

class DialogMgrImpl : public CPMUnknown<IDialogMgr> {
public:
    using CPMUnknown::CPMUnknown;

    IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type) override {
        if (spec.type != kViewRsrcType)
            return nullptr;
        const ViewEntry* entry = ViewTable::Get().Find(spec.plugin, spec.number, spec.locale.GetName());
        if (!entry || entry->view.kind != ViewKind::kDialog)
            return nullptr;
        return MakeDialog(*entry, type);
    }

    IDialog* CreateNewDialogOfClass(ClassID cls, IDialog::DialogType type) override {
        const ViewEntry* entry =
            ViewTable::Get().FindDialogOfClass(cls, WLocaleSetting::GetLocale().GetName());
        return entry ? MakeDialog(*entry, type) : nullptr;
    }

    int32 CountOpenDialogs() const override { return static_cast<int32>(gOpenDialogs.size()); }
    IDialog* GetNthOpenDialog(int32 index) const override {
        return index >= 0 && index < CountOpenDialogs() ? gOpenDialogs[index] : nullptr;
    }
    IDialog* GetFrontDialog() const override { return gOpenDialogs.empty() ? nullptr : gOpenDialogs.back(); }
};
} // namespace

void AddOpenDialog(IDialog* dialog) {
    dialog->AddRef();
    gOpenDialogs.push_back(dialog);
}

void RemoveOpenDialog(IDialog* dialog) {
    const auto found = std::find(gOpenDialogs.begin(), gOpenDialogs.end(), dialog);
    if (found == gOpenDialogs.end())
        return;
    gOpenDialogs.erase(found);
    dialog->Release();
}

void CloseAllDialogs() {
    while (!gOpenDialogs.empty())
        gOpenDialogs.back()->Close();
}

void RegisterDialogMgrImplementation() {
    RegisterHostImplementation<DialogMgrImpl>(kDialogMgrImpl);
}
} // namespace host

IControlView* CreateViewFromResource(const RsrcSpec& spec) {
    if (spec.type != kViewRsrcType)
        return nullptr;
    const host::ViewEntry* entry =
        host::ViewTable::Get().Find(spec.plugin, spec.number, spec.locale.GetName());
    if (!entry)
        return nullptr;
    const ClassID cls = entry->view.cls.IsValid() ? entry->view.cls : kPanelWidgetBoss;
    // Held until it is handed over: a tree that cannot be built for want of memory takes it with it.
    InterfacePtr<IControlView> root(CreateObject2<IControlView>(cls));
    if (root)
        host::BuildViewTree(root.get(), entry->view, entry->plugin, WidgetKind::kPanel);
    return root.forget();
}
