// The record definition editor's controller: the working copy of the current definition it fills the
// widgets from and stores on OK, and the operations its observer runs.
#pragma once

#include "CDialogController.h"
#include "IPanelControlData.h"
#include "data/definitions/RecordDefinition.h"

#include <memory>

class LVTREditDbDefDialogController : public CDialogController {
public:
    explicit LVTREditDbDefDialogController(IPMUnknown* boss);
    ~LVTREditDbDefDialogController() override;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void UserCancelled() override;
    void ClosingDialog() override;

    void FillKeyFieldPopup();
    void ApplyDataAccessModeLayout();
    // What the observer hands on: a new selection of a drop-down, a button pressed.
    void SelectionChanged(WidgetID widget);
    void ButtonPressed(WidgetID button);
    // The picture search path button follows its check box.
    void EnablePicturePathButton();

private:
    IPanelControlData* Panel() const;
    // The definition the widgets show: the working copy, or the stored definition itself when the copy
    // could not be allocated (nothing is stored then).
    const DefinitionFixedPart* Shown() const;
    bool LoadEditorWorkCopy();
    void FillPrologueEpiloguePopups();
    void FillTranslationTablePopups();
    void ReadWidgets(DefinitionFixedPart& definition);
    bool16 Selected(WidgetID widget) const;

    std::unique_ptr<DefinitionUpdateRecord> fWorkCopy;
};
