// Dialog actions for the UI script, as tests write their answers.
#pragma once

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "RsrcSpec.h"
#include "UIScript.h"

#include <string>
#include <utility>

// An action of `kind` on `widget` with `value`; the key and `show` actions need neither.
inline host::DialogAction Act(host::DialogAction::Kind kind, WidgetID widget = WidgetID(),
                              std::string value = "") {
    host::DialogAction action;
    action.kind = kind;
    action.widget = widget;
    action.value = std::move(value);
    return action;
}

// Opens the plug-in's dialog view without waiting, so that a test can read its widgets while it is
// open; null when the view makes no dialog.
inline IDialog* OpenDialogWithoutWaiting(PluginID plugin, int32 view) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    RsrcSpec spec;
    spec.plugin = plugin;
    spec.number = view;
    IDialog* dialog = manager ? manager->CreateNewDialog(spec, IDialog::kMovableModal) : nullptr;
    if (dialog)
        dialog->Open();
    return dialog;
}

// Whether an event the UI script recorded holds `part`.
inline bool HasEventContaining(const std::string& part) {
    for (const std::string& event : host::UIScript::Events())
        if (event.find(part) != std::string::npos)
            return true;
    return false;
}
