// A dialog: a window built from a view resource, with its widget tree, controller and observer on the
// dialog's boss.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"
#include "PMString.h"

class IDialogController;

class IDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOG;
    // Type 1 keeps the user in the dialog while it waits; type 2 stays beside the host's other work.
    enum DialogType { kMovableModal = 1, kModeless = 2 };
    enum CloseReason { kNotClosed = 0, kClosedByOK = 1, kClosedByCancel = 2, kClosedByCode = 3 };
    // The headless screen a dialog is centred on.
    static constexpr PMReal kScreenWidth = 1920;
    static constexpr PMReal kScreenHeight = 1080;

    // Shows the dialog: the controller fills the fields, then the observer attaches. Never waits.
    virtual void Open() = 0;
    // Closes without OK or Cancel: the observer detaches and the controller hears ClosingDialog.
    virtual void Close() = 0;
    virtual bool16 IsOpen() const = 0;
    virtual CloseReason GetCloseReason() const = 0;
    // The modal run: answers the dialog from the UI script until it closes; no idle task runs
    // meanwhile, host timers do. A dialog nobody answers is cancelled and recorded.
    virtual void WaitForDialog() = 0;

    // The OK path (of the OK button and the Return key): validate, and when valid apply and close.
    // True when the dialog closed.
    virtual bool16 RunOKPath(WidgetID widget) = 0;
    // The Cancel path (of the Cancel button and the Escape key): UserCancelled, then close.
    virtual void RunCancelPath() = 0;

    virtual DialogType GetDialogType() const = 0;
    virtual PMPoint GetPosition() const = 0;
    virtual void Move(const PMPoint& topLeft) = 0;
    virtual void CenterOnScreen() = 0;
    virtual PMString GetTitle() const = 0;
    virtual void SetTitle(const PMString& title) = 0;
    // The button the Return key stands for; kOKButtonWidgetID unless set.
    virtual WidgetID GetDefaultButton() const = 0;
    virtual void SetDefaultButton(WidgetID button) = 0;

    // The view it was built from.
    virtual PluginID GetPluginID() const = 0;
    virtual int32 GetViewNumber() const = 0;
    // The controller on the dialog's boss (counted), or null.
    virtual IDialogController* QueryDialogController() const = 0;
};
