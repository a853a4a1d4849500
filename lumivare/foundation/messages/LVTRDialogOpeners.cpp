/*
 * Creates the plug-in's dialogs through the session's dialog manager and opens them in several
 * ways. The functions that take a resource number build on CreateDialogById, which asks for the
 * view in the current locale, while OpenTabbedDialog creates its dialog from a boss class.
 * RunDialogById and RunTimedDialog wait until the dialog has closed; OpenDialogById and
 * OpenDialogPositioned do not wait.
 */
#include "foundation/messages/LVTRDialogOpeners.h"

#include "HostTimer.h"
#include "IControlView.h"
#include "IDialogMgr.h"
#include "IPanelControlData.h"
#include "ISelectableDialogSwitcher.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "foundation/LVTRID.h"

PromptDialogRecord PromptDialogFields;
GroupPictureQuestionRecord GroupPictureQuestionFields;

namespace {
IDialog::DialogType DialogTypeOf(int32 dialogKind) {
    // Any kind other than the modeless one becomes movable modal.
    return dialogKind == kLVTRModelessDialogKind ? IDialog::kModeless : IDialog::kMovableModal;
}

InterfacePtr<IDialogMgr> DialogManager() {
    return InterfacePtr<IDialogMgr>(GetExecutionContextSession(), UseDefaultIID());
}

// A -1 coordinate keeps the dialog's current one.
void MoveKeeping(IDialog* dialog, int32 x, int32 y) {
    const PMPoint current = dialog->GetPosition();
    dialog->Move(PMPoint{x == -1 ? current.x : x, y == -1 ? current.y : y});
}
} // namespace

IDialog* CreateDialogById(int32 resourceNumber, int32 dialogKind) {
    InterfacePtr<IDialogMgr> manager = DialogManager();
    if (!manager)
        return nullptr;
    RsrcSpec spec;
    spec.locale = WLocaleSetting::GetLocale();
    spec.plugin = kLVTRPluginID;
    spec.type = kViewRsrcType;
    spec.number = resourceNumber;
    spec.flag = 1;
    return manager->CreateNewDialog(spec, DialogTypeOf(dialogKind));
}

bool16 OpenDialogById(int32 resourceNumber, int32 dialogKind, int16) {
    InterfacePtr<IDialog> dialog(CreateDialogById(resourceNumber, dialogKind));
    if (!dialog)
        return kFalse;
    dialog->Open();
    return kTrue;
}

IDialog* OpenDialogPositioned(int32 resourceNumber, int32 dialogKind, int32 x, int32 y, int16) {
    InterfacePtr<IDialog> dialog(CreateDialogById(resourceNumber, dialogKind));
    if (!dialog)
        return nullptr;
    // One missing coordinate is enough to centre first: with x 200 and y -1, the move below sets x
    // to 200 and keeps the centred y.
    if (x == -1 || y == -1)
        dialog->CenterOnScreen();
    dialog->Open();
    if (x != -1 || y != -1)
        MoveKeeping(dialog.get(), x, y);
    // Gives the reference to the caller instead of releasing it on return.
    return dialog.forget();
}

bool16 RunDialogById(int32 resourceNumber, int32 dialogKind, int16, int32 x, int32 y, int16) {
    InterfacePtr<IDialog> dialog(CreateDialogById(resourceNumber, dialogKind));
    if (!dialog)
        return kFalse;
    dialog->Open();
    if (x != -1 || y != -1)
        MoveKeeping(dialog.get(), x, y);
    dialog->WaitForDialog();
    return kTrue;
}

bool16 RunTimedDialog(int32 resourceNumber, int32 dialogKind, int16, int16 seconds) {
    InterfacePtr<IDialog> dialog(CreateDialogById(resourceNumber, dialogKind));
    if (!dialog)
        return kFalse;
    dialog->Open();
    IDialog* timed = dialog.get();
    // The callback holds a plain pointer; it stays valid because the dialog pointer is declared
    // before the timer and so destroyed after it.
    HostTimer timer([timed] { timed->Close(); }, "timed dialog");
    // 5 seconds become 5000; zero and negative values become 0, as a negative one would turn into
    // a huge unsigned delay.
    timer.Start(seconds > 0 ? static_cast<uint32>(seconds) * 1000u : 0u);
    dialog->WaitForDialog();
    // The user may close the dialog before the time is up, so the timer must not fire afterwards.
    timer.Stop();
    return kTrue;
}

int16 OpenTabbedDialog(ClassID dialogBoss, WidgetID switcher, PluginID, WidgetID panel, int16 openArgument) {
    InterfacePtr<IDialogMgr> manager = DialogManager();
    if (!manager)
        return 0;
    const IDialog::DialogType type = openArgument ? IDialog::kMovableModal : IDialog::kModeless;
    InterfacePtr<IDialog> dialog(manager->CreateNewDialogOfClass(dialogBoss, type));
    if (!dialog)
        return 0;
    InterfacePtr<IPanelControlData> widgets(dialog.get(), UseDefaultIID());
    InterfacePtr<ISelectableDialogSwitcher> tabs(
        widgets ? widgets->FindWidget(switcher, IPanelControlData::kSearchAllLevels) : nullptr,
        UseDefaultIID());
    // Chosen before opening, since WaitForDialog holds a modal dialog's caller until it closes. A
    // dialog without the switcher still opens.
    if (tabs)
        tabs->SwitchDialogPanelByID(panel);
    dialog->Open();
    if (openArgument)
        dialog->WaitForDialog();
    return 1;
}
