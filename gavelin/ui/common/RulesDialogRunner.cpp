/*
 * Turns a view resource number into a movable modal dialog: the spec joins the number with this
 * plug-in's ID and the current locale, and running the dialog blocks the caller until it closes.
 * Without a dialog manager nothing is shown.
 */
#include "ui/common/RulesDialogRunner.h"

#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "engine/GavelinID.h"

IDialog* CreateRulesDialog(int32 view) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    if (!manager)
        return nullptr;
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = kGavelinPluginID;
    spec.type = kViewRsrcType;
    spec.number = view;
    spec.flag = 1;
    return manager->CreateNewDialog(spec, IDialog::kMovableModal);
}

bool RunRulesDialog(int32 view) {
    InterfacePtr<IDialog> dialog(CreateRulesDialog(view));
    if (!dialog)
        return false;
    dialog->Open();
    dialog->WaitForDialog();
    return true;
}
