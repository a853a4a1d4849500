// The record definitions list dialog's controller: the working copy of the current definition, the
// definition made current again on Cancel, and the operations its observer runs.
#pragma once

#include "CDialogController.h"
#include "IPanelControlData.h"
#include "data/definitions/RecordDefinition.h"

#include <memory>

class LVTRDbDefsDialogController : public CDialogController {
public:
    explicit LVTRDbDefsDialogController(IPMUnknown* boss);
    ~LVTRDbDefsDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void UserCancelled() override;

    void FillDefinitionDropDown();
    void ShowDataSourceStatus();
    void AdoptDocumentDefinitionIfDefault();
    // Each sets *refused (0 done, 1 cancelled or refused) and may change `name`, the definition to make
    // current afterwards (empty: the set's first).
    void DuplicateCurrentDefinition(int16* refused, StringPtr name);
    void DeleteSelectedDefinition(int16* refused, StringPtr name);
    void CreateNewDefinition(int16* refused, StringPtr name);
    void RenameSelectedDefinition(int16* refused, StringPtr name);
    void EnableDefinitionButtons();
    // What a button press or a new selection does (the observer's Update).
    void SelectionChanged();
    void ButtonPressed(WidgetID button);

private:
    IPanelControlData* Panel() const;
    bool LoadWorkCopy();
    OSErr StoreWorkCopy(int16 operation);

    std::unique_ptr<DefinitionUpdateRecord> fWorkCopy;
    Str31 fRestoreName = {0};
    int16 fChanged = 0;
    // Set while the controller itself changes the drop-down, whose notifications are then not the user's.
    bool fUpdating = false;
};
