// The picture search path dialog's controller: a working copy of the current definition whose search
// entry the folder button changes and OK stores at once.
#pragma once

#include "CDialogController.h"
#include "data/definitions/RecordDefinition.h"

#include <memory>

class LVTRPicSearchPathDialogController : public CDialogController {
public:
    explicit LVTRPicSearchPathDialogController(IPMUnknown* boss);
    ~LVTRPicSearchPathDialogController() override;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void UserCancelled() override;

    // The folder chooser; a cancelled chooser or a path too long for the entry changes nothing.
    void ChooseFolder();
    // The path and the definition's name as the work copy holds them.
    void ShowTexts();

private:
    std::unique_ptr<DefinitionUpdateRecord> fWorkCopy;
};
