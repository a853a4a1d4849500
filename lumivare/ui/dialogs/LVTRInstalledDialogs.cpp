/*
 * Answers calls on the ILVTRDialogs interface by passing each one to the free function of the same
 * name, with arguments and result unchanged. Code that holds only the interface can thus open a
 * dialog without including the dialog headers gathered here. One object serves all callers, and
 * LumivareDialogs hands out a reference to it. The class has no data members, so one call leaves
 * nothing behind in it for the next.
 */
#include "ui/dialogs/LVTRInstalledDialogs.h"

#include "ui/dialogs/common/LVTRGetNameDialog.h"
#include "ui/dialogs/links/LVTREditDataStringDialog.h"
#include "ui/dialogs/links/LVTRIDTagsPreviewDialog.h"
#include "ui/dialogs/merge/LVTRBatchListEditorDialog.h"
#include "ui/dialogs/merge/LVTRProcessDocumentDialog.h"
#include "ui/dialogs/numbering/LVTRScrivelPgNumWarnDialog.h"
#include "ui/dialogs/numbering/LVTRScrivelSetupDialog.h"
#include "ui/dialogs/records/LVTRDataPreviewDialog.h"
#include "ui/dialogs/records/LVTRLabelSortDialog.h"
#include "ui/dialogs/records/LVTRRecordDuplicationDialog.h"
#include "ui/dialogs/records/LVTRVerifyDataFileDialog.h"
#include "ui/dialogs/reports/LVTROversetReportDialog.h"
#include "ui/dialogs/reports/LVTRPreflightReportDialog.h"
#include "ui/dialogs/reports/LVTRReportDialog.h"

namespace {
// Each member names its dialog's routine from the global scope: the members carry the same names.
class Dialogs final : public ILVTRDialogs {
public:
    uint8 ShowGetNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength,
                            int16 lengthLimit, StringPtr name, int32 nameSize) override {
        // Without the leading :: the name would find this member first, and the call would recurse
        // without end. The same holds for each forwarder below, so a new one needs it too.
        return ::ShowGetNameDialog(title, anyCharacters, minimumLength, lengthLimit, name, nameSize);
    }
    bool16 IsDataPreviewOpen() override { return ::IsDataPreviewOpen(); }
    uint8 RunVerifyDataFileDialog(uint8* reindex) override { return ::RunVerifyDataFileDialog(reindex); }
    uint8 RunRecordDuplicationDialog(int32* copies, PMString* fieldName) override {
        return ::RunRecordDuplicationDialog(copies, fieldName);
    }
    uint8 ReportDialogWasCancelled() override { return ::ReportDialogWasCancelled(); }
    uint8 ProcessDocumentDialogWasCancelled() override { return ::ProcessDocumentDialogWasCancelled(); }
    bool16 RunIDTagsPreviewDialog() override { return ::RunIDTagsPreviewDialog(); }
    void RunChartTagSettingsDialog(int16* status) override { ::RunChartTagSettingsDialog(status); }
    void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr documentPages,
                                    int16* status) override {
        ::RunPageNumberWarningDialog(pageList, documentPages, status);
    }
    int16 EditDataStringInDialog(PMString* text, const PMString& title, bool16* cancelled) override {
        return ::EditDataStringInDialog(text, title, cancelled);
    }
    uint8 RunLabelSortDialog(LabelSortSettings* settings) override { return ::RunLabelSortDialog(settings); }
    uint8 RunPreflightReportDialog(int16 mode) override { return ::RunPreflightReportDialog(mode); }
    void AddOversetReportEntry(const UIDRef& frame, const PMString& text, int16 hasLinks, int16 copyFitTag,
                               int32 page) override {
        ::AddOversetReportEntry(frame, text, hasLinks, copyFitTag, page);
    }
    void ClearOversetReportList() override { ::ClearOversetReportList(); }
    void RunBatchListEditor(std::vector<BatchItem>* list) override { ::RunBatchListEditor(list); }
};

// Has static storage, so the reference given out stays good for as long as the program runs
// normally.
Dialogs gDialogs;
} // namespace

// Returns the interface because the class is local to this file. The caller gets a reference to
// the shared object and must not delete it.
ILVTRDialogs& LumivareDialogs() {
    return gDialogs;
}
