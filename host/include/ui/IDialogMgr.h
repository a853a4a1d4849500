// The application's dialog manager: makes dialogs from view resources and knows the open ones.
#pragma once

#include "IDialog.h"
#include "RsrcSpec.h"

class IDialogMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGMGR;

    // A new, closed dialog from a dialog view (counted); null when no dialog view fits the resource spec or
    // its boss cannot be made.
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type) = 0;
    // A new dialog from the dialog view that names boss class `cls` (counted), in the session's
    // locale; null when no view names it.
    virtual IDialog* CreateNewDialogOfClass(ClassID cls, IDialog::DialogType type) = 0;

    virtual int32 CountOpenDialogs() const = 0;
    // The open dialogs in the order they opened; the last is the front one (uncounted).
    virtual IDialog* GetNthOpenDialog(int32 index) const = 0;
    virtual IDialog* GetFrontDialog() const = 0;
};
