// A dialog's controller: fills the fields when the dialog opens, checks them on OK, and applies them.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDialogController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCONTROLLER;

    virtual void InitializeDialogFields() = 0;
    // The widget of a field in error, or kInvalidWidgetID when every field is valid; the dialog
    // stays open on an error.
    virtual WidgetID ValidateDialogFields() = 0;
    // `widget` is the button (or kOKButtonWidgetID for the Return key) that asked for OK.
    virtual void ApplyDialogFields(WidgetID widget) = 0;
    virtual void UserCancelled() = 0;
    // The dialog is closing, however it closes.
    virtual void ClosingDialog() = 0;
};
