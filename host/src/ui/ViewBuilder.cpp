/*
 * Turns widget definitions into live widgets by recursion. BuildWidgetAt makes and sets up one
 * widget, then calls AddChildren, which calls BuildWidgetAt again for the children and adds the
 * results to the holder's panel data. Optional parts are asked for by interface, and a setting
 * whose interface is absent is skipped without a report. A widget that cannot be made, or cannot
 * hold its children, is reported and its siblings are still built.
 */
#include "ViewBuilder.h"

#include "CreateObject.h"
#include "IDropDownListController.h"
#include "IListBoxDragDrop.h"
#include "IPanelControlData.h"
#include "IPictureWidgetData.h"
#include "IProgressBarControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "ObjectModel.h"

namespace host {
namespace {
// The kind decides which field is read: `state` for check boxes and radio buttons, `number` for
// the others handled here. Other kinds take no initial value.
void SetInitialValue(IControlView* widget, const WidgetDefinition& definition) {
    switch (definition.kind) {
    case WidgetKind::kIntEdit:
    case WidgetKind::kRealEdit: {
        InterfacePtr<ITextValue> value(widget, UseDefaultIID());
        if (value)
            value->SetTextFromValue(definition.number, kFalse, kFalse);
        break;
    }
    case WidgetKind::kCheckBox:
    case WidgetKind::kTriStateBox:
    case WidgetKind::kRadioButton: {
        InterfacePtr<ITriStateControlData> state(widget, UseDefaultIID());
        if (state)
            state->SetState(static_cast<ITriStateControlData::TriState>(definition.state), kFalse, kFalse);
        break;
    }
    case WidgetKind::kDropDownList: {
        InterfacePtr<IDropDownListController> dropDown(widget, UseDefaultIID());
        // The number is a double and the cast drops any fraction, so 2.0 selects item 2.
        if (dropDown)
            dropDown->Select(static_cast<int32>(definition.number), kFalse, kFalse);
        break;
    }
    case WidgetKind::kProgressBar: {
        InterfacePtr<IProgressBarControlData> bar(widget, UseDefaultIID());
        if (bar)
            bar->SetValue(static_cast<int32>(definition.number), kFalse, kFalse);
        break;
    }
    default:
        break;
    }
}

IControlView* BuildWidgetAt(const WidgetDefinition& definition, PluginID plugin, int depth);

// `depth`: the level of `children`, the root's own widgets being 1. Resource files hold no deeper views;
// a definition made otherwise is cut off here rather than followed down without end.
void AddChildren(IControlView* holder, const std::vector<WidgetDefinition>& children, PluginID plugin,
                 int depth) {
    // Leaving here first keeps a childless widget without panel data from being reported as unable
    // to hold widgets.
    if (children.empty())
        return;
    // With a limit of 64, widgets at level 64 are still built; a holder at level 64 stays, but its
    // children at level 65 are reported and left out.
    if (depth > kMaxWidgetDepth) {
        Report("widget " + FormatID(holder->GetWidgetID()) + ": widgets nested deeper than " +
               std::to_string(kMaxWidgetDepth) + " levels are not built");
        return;
    }
    InterfacePtr<IPanelControlData> panel(holder, UseDefaultIID());
    if (!panel) {
        Report("widget " + FormatID(holder->GetWidgetID()) + " cannot hold widgets");
        return;
    }
    for (const WidgetDefinition& child : children) {
        // The pointer takes over the counted reference that BuildWidgetAt returns and releases it
        // at the end of each turn. A null child has already been reported.
        InterfacePtr<IControlView> widget(BuildWidgetAt(child, plugin, depth));
        if (widget)
            panel->AddWidget(widget.get(), IPanelControlData::kAppend, kFalse);
    }
    // A tab panel starts on its first panel.
    InterfacePtr<ISelectableDialogSwitcher> switcher(holder, UseDefaultIID());
    // This has to follow the loop, since the first panel must exist to be chosen. The length is
    // tested because every child may have failed to build.
    if (switcher && panel->Length() > 0)
        switcher->SwitchDialogPanelByID(panel->GetWidget(0)->GetWidgetID(), kFalse);
}

IControlView* BuildWidgetAt(const WidgetDefinition& definition, PluginID plugin, int depth) {
    // A class named in the definition wins over the usual class for the kind.
    const ClassID cls = definition.cls.IsValid() ? definition.cls : WidgetKindClass(definition.kind);
    // Held until it is handed over: a part that cannot be made for want of memory takes it with it.
    InterfacePtr<IControlView> held(CreateObject2<IControlView>(cls));
    IControlView* widget = held.get();
    if (!widget) {
        Report("widget " + FormatID(definition.id) + " (" + WidgetKindName(definition.kind) +
               ") could not be made");
        return nullptr;
    }
    widget->SetWidgetID(definition.id);
    widget->SetWidgetKind(definition.kind);
    widget->SetFrame(definition.frame, kFalse);
    if (!definition.enabled)
        widget->Disable(kFalse);
    if (!definition.visible)
        widget->Hide(kFalse);
    if (definition.kind == WidgetKind::kPicture || definition.kind == WidgetKind::kPictureButton) {
        // The picture number is stored together with the plug-in whose module supplied the
        // definition.
        widget->SetRsrcID(definition.picture);
        widget->SetRsrcPluginID(plugin);
        InterfacePtr<IPictureWidgetData> pictures(widget, UseDefaultIID());
        if (pictures)
            pictures->SetRsrcIDs(definition.picture, definition.selectedPicture);
    }
    if (definition.kind == WidgetKind::kListBox) {
        // For a list box the resource ID holds the number of its cell view, not a picture.
        widget->SetRsrcID(definition.cell);
        widget->SetRsrcPluginID(plugin);
        InterfacePtr<IListBoxDragDrop> dragDrop(widget, UseDefaultIID());
        if (dragDrop) {
            // One valid side is enough to bind, so a list box may be only a source or only a
            // target. Keeping the last row is set whether or not anything is bound.
            if (definition.dragSource.IsValid() || definition.dropTarget.IsValid())
                dragDrop->Bind(definition.dragSource, definition.dropTarget);
            dragDrop->SetKeepLast(definition.keepLast ? kTrue : kFalse);
        }
    }
    if (!definition.text.empty()) {
        InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
        if (text)
            text->SetString(PMString::FromUTF8(definition.text), kFalse, kFalse);
    }
    if (!definition.items.empty()) {
        InterfacePtr<IStringListControlData> items(widget, UseDefaultIID());
        for (const std::string& item : definition.items)
            if (items)
                items->AddString(PMString::FromUTF8(item), IStringListControlData::kEnd, kFalse, kFalse);
    }
    // Items and children come before the initial value, so that a drop-down already has its items
    // when one of them is selected.
    AddChildren(widget, definition.children, plugin, depth + 1);
    if (definition.hasValue)
        SetInitialValue(widget, definition);
    // Gives the reference to the caller without releasing it; until here, leaving early would have
    // let the widget go.
    return held.forget();
}
} // namespace

IControlView* BuildWidget(const WidgetDefinition& definition, PluginID plugin) {
    // A widget built alone counts as level 1, like a root's own widget in BuildViewTree, so its
    // children are level 2.
    return BuildWidgetAt(definition, plugin, 1);
}

// Uses only the view's widget ID, frame and widgets; the class, title and creator are not looked
// at here.
void BuildViewTree(IControlView* root, const ViewDefinition& view, PluginID plugin, WidgetKind rootKind) {
    root->SetWidgetID(view.widget);
    root->SetWidgetKind(rootKind);
    root->SetFrame(view.frame, kFalse);
    AddChildren(root, view.widgets, plugin, 1);
}
} // namespace host
