// The SDK's dialog creator base: a selectable dialog built from its view and its ordered panel creators.
#include "CDialogCreator.h"

#include "CreateObject.h"
#include "DialogSupport.h"
#include "IControlView.h"
#include "ILocaleSetting.h"
#include "IPanelControlData.h"
#include "IPanelCreator.h"
#include "ISelectableDialogSwitcher.h"
#include "ObjectModel.h"
#include "ViewBuilder.h"
#include "ViewTable.h"
#include "WidgetSupport.h"

namespace {
std::string LocaleName() {
    return WLocaleSetting::GetLocale().GetName();
}

// The panel of creator `cls`, new (counted), or null (reported).
IControlView* BuildPanel(PluginID plugin, ClassID cls) {
    // The creator is needed only for its panel number and is released when this function returns.
    InterfacePtr<IPanelCreator> creator(CreateObject2<IPanelCreator>(cls));
    if (!creator) {
        host::Report("panel creator " + host::FormatID(cls) + " could not be made");
        return nullptr;
    }
    const int32 number = creator->GetPanelRsrcID();
    const host::ViewEntry* entry = host::ViewTable::Get().Find(plugin, number, LocaleName());
    // The number must lead to a tab-panel view; a view of another kind under the same number is
    // refused like a missing one.
    if (!entry || entry->view.kind != host::ViewKind::kTabPanel) {
        host::Report("panel creator " + host::FormatID(cls) + ": there is no tab-panel view " +
                     std::to_string(number));
        return nullptr;
    }
    // A view that names no class of its own is built on the plain panel boss.
    const ClassID boss = entry->view.cls.IsValid() ? entry->view.cls : kPanelWidgetBoss;
    // Held until it is handed over: a tree that cannot be built for want of memory takes it with it.
    InterfacePtr<IControlView> panel(CreateObject2<IControlView>(boss));
    if (panel)
        host::BuildViewTree(panel.get(), entry->view, entry->plugin, WidgetKind::kPanel);
    // Gives up the pointer's reference without releasing it, so the caller receives the count.
    return panel.forget();
}
} // namespace

// Leaves `panels` empty both when the creator has no list (number 0) and when the list cannot be
// found. CreateDialog tells the two apart by asking for the list number again.
void CDialogCreator::GetOrderedPanelIDs(std::vector<ClassID>* panels) const {
    panels->clear();
    if (GetPanelListRsrcID() == 0)
        return;
    const host::ViewEntry* list =
        host::ViewTable::Get().Find(GetRsrcPluginID(), GetPanelListRsrcID(), LocaleName());
    if (list && list->view.kind == host::ViewKind::kPanelList)
        *panels = list->view.panels;
}

// Works in order: find the dialog view, read the panel list, build the dialog, then add one panel
// for each creator to the first tab panel and show the first. Every failure returns null, and a
// dialog already built is released by its InterfacePtr on the way out.
IDialog* CDialogCreator::CreateDialog() {
    const host::ViewEntry* entry =
        host::ViewTable::Get().Find(GetRsrcPluginID(), GetDialogRsrcID(), LocaleName());
    if (!entry || entry->view.kind != host::ViewKind::kDialog) {
        host::Report("there is no dialog view " + std::to_string(GetDialogRsrcID()) + " of " +
                     host::FormatID(GetRsrcPluginID()));
        return nullptr;
    }
    std::vector<ClassID> creators;
    GetOrderedPanelIDs(&creators);
    // A nonzero list number with no panels is an error, while number 0 is a plain dialog, which is
    // returned below without any panels.
    if (GetPanelListRsrcID() != 0 && creators.empty()) {
        host::Report("there is no panel list " + std::to_string(GetPanelListRsrcID()) + " of " +
                     host::FormatID(GetRsrcPluginID()));
        return nullptr;
    }
    InterfacePtr<IDialog> dialog(host::BuildDialog(*entry, IDialog::kMovableModal));
    if (!dialog)
        return nullptr;
    if (creators.empty())
        return dialog.forget();
    // `tabs` is a plain pointer into the dialog's tree, so it is good only while `dialog` is held.
    IControlView* tabs = host::FindFirstTabPanel(dialog.get());
    InterfacePtr<IPanelControlData> holder(tabs, UseDefaultIID());
    if (!holder) {
        host::Report("dialog view " + std::to_string(GetDialogRsrcID()) + " has no tab panel for its panels");
        return nullptr;
    }
    // Panels are appended in list order, so the list decides their positions. One panel that
    // cannot be built gives up the whole dialog instead of leaving a gap.
    for (ClassID cls : creators) {
        InterfacePtr<IControlView> panel(BuildPanel(GetRsrcPluginID(), cls));
        if (!panel)
            return nullptr;
        holder->AddWidget(panel.get(), IPanelControlData::kAppend, kFalse);
    }
    // The loop has added at least one panel by now, so the holder has a widget 0 to ask for its
    // ID. A tab panel without a switcher is left as it stands.
    InterfacePtr<ISelectableDialogSwitcher> switcher(tabs, UseDefaultIID());
    if (switcher)
        switcher->SwitchDialogPanelByID(holder->GetWidget(0)->GetWidgetID(), kFalse);
    return dialog.forget();
}
