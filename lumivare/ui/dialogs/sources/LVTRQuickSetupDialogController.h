// The quick setup dialog (view 264): the data file's settings and its field rows as detected, for the
// user to correct before the setup is applied to the current definition.
#pragma once

#include "CDialogController.h"
#include "ui/dialogs/sources/LVTRQuickSetup.h"

constexpr ImplementationID kLVTRQuickSetupDialogControllerImpl{0x1B9C0C};
constexpr ImplementationID kLVTRQuickSetupDialogObserverImpl{0x1B9C0D};
constexpr WidgetID kLVTRQuickSetupReadAgainWidgetID{0x1B9CA6};
constexpr WidgetID kLVTRQuickSetupNumberWidgetID{0x1B9CA7};
constexpr WidgetID kLVTRQuickSetupRenameWidgetID{0x1B9CA8};
constexpr WidgetID kLVTRQuickSetupLettersWidgetID{0x1B9CA9};
constexpr WidgetID kLVTRQuickSetupCountWidgetID{0x1B9CAD};
constexpr WidgetID kLVTRQuickSetupListWidgetID{0x1B9CAE};
constexpr WidgetID kLVTRQuickSetupRecordDelimiterWidgetID{0x1B9CB0};
constexpr WidgetID kLVTRQuickSetupQualifierWidgetID{0x1B9CB2};
constexpr WidgetID kLVTRQuickSetupFieldDelimiterWidgetID{0x1B9CB4};
constexpr WidgetID kLVTRQuickSetupOtherDelimiterWidgetID{0x1B9CB5};
constexpr WidgetID kLVTRQuickSetupEncodingWidgetID{0x1B9CB7};
constexpr WidgetID kLVTRQuickSetupNoDataWidgetID{0x1B9CBA};
constexpr WidgetID kLVTRQuickSetupNoDataTextWidgetID{0x1B9CBB};
constexpr WidgetID kLVTRQuickSetupDeleteWhatWidgetID{0x1B9CBD};
constexpr WidgetID kLVTRQuickSetupRemapNoteWidgetID{0x1B9CBE};
constexpr WidgetID kLVTRQuickSetupRowWidgetID{0x1DB45E};
constexpr WidgetID kLVTRQuickSetupLabelCellWidgetID{0x1DB45F};
constexpr WidgetID kLVTRQuickSetupNameCellWidgetID{0x1DB460};
constexpr WidgetID kLVTRQuickSetupLinksCellWidgetID{0x1B9E8D};

// What the dialog works on while it runs, set by RunQuickSetupDialog.
struct QuickSetupDialogState {
    QuickSetupBlock* block = nullptr;
    const uint8* data = nullptr;
    int32 length = 0;
    uint8 remap = 0;
    QuickSetupFields fields;
    uint8 confirmed = 0;
    uint8 nameEdited = 0;
    // The opener's changed flag, which receives the setup's on OK and Cancel.
    uint8* openerFlag = nullptr;
};
extern QuickSetupDialogState gQuickSetupDialog;

class LVTRQuickSetupDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    void UserCancelled() override;
    void ClosingDialog() override;
    void SetDialogTitle();

    // The observer's operations.
    void ReadAgain();
    void NumberFields();
    void RenameField();
    // Position labels and the widgets' states.
    void Refresh();

private:
    void FillRows();
    void ShowBlockSettings();
    // False when the other delimiter's text names no character.
    bool ReadPopups();
};
