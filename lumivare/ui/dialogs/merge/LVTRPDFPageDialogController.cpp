// The PDF page dialog's fields: read from the frame's options when it opens, stored back on OK. A page
// number that is not a whole number of at least 1 keeps the dialog open, so a frame never gets a page
// the placement cannot mean.
#include "CDialogController.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/merge/LVTRPDFPageDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "walkers/document/LVTRPdfImportOptions.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
class LVTRPDFPageDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        int32 page = 1;
        int32 crop = 0;
        uint16 transparent = 0;
        const bool hasOptions =
            GetPDFImportOptions(gPdfPageDialogFrame, &page, &crop, &transparent, nullptr) == 0;
        TLWSetWidgetText(this, kLVTRPDFPageNumberWidgetID, DecimalText(page));
        // The drop-down's items are the crop values themselves; one the list lacks shows no item.
        ShowDropDownValue(this, kLVTRPDFPageCropWidgetID, crop + 1);
        SetBox(this, kLVTRPDFPageTransparentWidgetID, transparent != 0);
        TLWEnableWidget(this, kLVTRPDFPageRemoveWidgetID, hasOptions ? 1 : 0);
    }

    WidgetID ValidateDialogFields() override {
        int32 page = 0;
        if (!ReadDecimal(TLWGetWidgetText(this, kLVTRPDFPageNumberWidgetID), &page) || page < 1)
            return kLVTRPDFPageNumberWidgetID;
        return kInvalidWidgetID;
    }

    void ApplyDialogFields(WidgetID) override {
        int32 page = 1;
        ReadDecimal(TLWGetWidgetText(this, kLVTRPDFPageNumberWidgetID), &page);
        const int32 item = TLWGetDropDownSelection(this, kLVTRPDFPageCropWidgetID);
        const int16 transparent = IsBoxSelected(this, kLVTRPDFPageTransparentWidgetID) ? 1 : 0;
        // No item chosen keeps the frame's crop setting.
        SetPDFPageNumber(gPdfPageDialogFrame, page, item >= 0 ? &item : nullptr, &transparent);
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRPDFPageDialogController, kLVTRPDFPageDialogControllerImpl.Get());
