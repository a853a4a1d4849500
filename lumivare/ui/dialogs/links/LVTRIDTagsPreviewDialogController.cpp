// The ID tags preview: the Tagged Text about to be inserted, editable, and the box that stops the
// preview for later insertions. The box starts clear: the preview only opens while it is asked for.
#include "CDialogController.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/tags/LVTRTextImport.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/links/LVTRIDTagsPreviewDialog.h"
#include "ui/dialogs/prefs/LVTRPrefsFields.h"
#include "widgets/TLWWidgetHelpers.h"

namespace {
class LVTRIDTagsPreviewDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        TLWSetWidgetText(this, kLVTRIDTagsPreviewTextWidgetID, gTaggedTextPreview);
        SetBox(this, kLVTRIDTagsPreviewDontShowWidgetID, false);
    }

    void ApplyDialogFields(WidgetID) override {
        gTaggedTextPreview = TLWGetWidgetText(this, kLVTRIDTagsPreviewTextWidgetID);
        if (IsBoxSelected(this, kLVTRIDTagsPreviewDontShowWidgetID))
            gMergePrefs.previewTaggedText = 0;
        SavePrefsFile();
    }
};

} // namespace

REGISTER_IMPLEMENTATION(LVTRIDTagsPreviewDialogController, kLVTRIDTagsPreviewDialogControllerImpl.Get());

bool16 RunIDTagsPreviewDialog() {
    return RunDialogById(kLVTRIDTagsPreviewDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
}
