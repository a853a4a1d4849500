// Base of dialog controllers: every hook does nothing and every field is valid until a derived class
// says otherwise; helpers read and write the dialog's widgets by ID.
#pragma once

#include "CPMUnknown.h"
#include "IDialogController.h"
#include "ITriStateControlData.h"
#include "PMString.h"

class IControlView;
class IDialog;

class CDialogController : public CPMUnknown<IDialogController> {
public:
    using CPMUnknown<IDialogController>::CPMUnknown;

    void InitializeDialogFields() override {}
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID) override {}
    void UserCancelled() override {}
    void ClosingDialog() override {}

protected:
    // The dialog of this controller's boss (uncounted), or null.
    IDialog* GetDialog() const;
    // A widget anywhere in the dialog (uncounted), or null.
    IControlView* FindWidget(WidgetID id) const;
    // Closes the dialog without OK or Cancel.
    void CloseDialog();

    // Each does nothing (or answers empty, 0 or kUnselected) when the widget or its interface is
    // missing; setters redraw and notify.
    PMString GetTextControlData(WidgetID id) const;
    void SetTextControlData(WidgetID id, const PMString& text);
    ITriStateControlData::TriState GetTriStateControlData(WidgetID id) const;
    void SetTriStateControlData(WidgetID id, ITriStateControlData::TriState state);
    PMReal GetTextValue(WidgetID id) const;
    void SetTextValue(WidgetID id, PMReal value);
};
