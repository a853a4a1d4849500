// The field names dialog's controller: it keeps the dialog's column-name buffers and the working copy
// of the definition; its observer runs the row operations through it.
#pragma once

#include "CDialogController.h"
#include "data/definitions/RecordDefinition.h"

#include <memory>
#include <vector>

class TLXListBoxHelper;

class LVTRFieldNamesDialogController : public CDialogController {
public:
    explicit LVTRFieldNamesDialogController(IPMUnknown* boss);
    ~LVTRFieldNamesDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void UserCancelled() override;

    // Row operations of the buttons; each marks the rows edited.
    void ClearRows();
    void AddRow();
    void InsertRow();
    void DeleteRow();
    void NameRow();
    void MakeVariableLinks();
    // Column labels, the row count, the definition's name and the buttons' states.
    void Refresh();

    void LoadFieldNames();
    void StoreFieldNames();
    void NumberFieldRows();
    // False (with error 156) when no row has a name.
    bool MakeLinksFromFieldNames();

private:
    TLXListBoxHelper List();

    std::vector<StringPtr> fBuffers; // 34-byte Pascal buffers, column n + 1 in buffer n
    std::unique_ptr<DefinitionUpdateRecord> fWorkCopy;
    int16 fRowsEdited = 0;
    int16 fLinksMade = 0;
};
