#include "foundation/interfaces/LVTRDialogs.h"

namespace {
// No dialog can be shown: every dialog answers as one that could not be, which callers take as a
// cancel, so that nothing goes on as if the user had confirmed.
class NoDialogs final : public ILVTRDialogs {
public:
    uint8 ShowGetNameDialog(const PMString&, uint8, int16, int16, StringPtr, int32) override { return 1; }
    bool16 IsDataPreviewOpen() override { return kFalse; }
    uint8 RunVerifyDataFileDialog(uint8* reindex) override {
        // Cleared so that a caller that reads it despite the cancel finds no request to rebuild
        // the index.
        if (reindex)
            *reindex = 0;
        return 1;
    }
    uint8 RunRecordDuplicationDialog(int32*, PMString*) override { return 1; }
    uint8 ReportDialogWasCancelled() override { return 1; }
    uint8 ProcessDocumentDialogWasCancelled() override { return 1; }
    bool16 RunIDTagsPreviewDialog() override { return kFalse; }
    void RunChartTagSettingsDialog(int16* status) override {
        if (status)
            *status = 1;
    }
    void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr, int16* status) override {
        // A length byte of 0 empties the Pascal string, which is what the interface promises after
        // a cancel.
        if (pageList)
            pageList[0] = 0;
        if (status)
            *status = 1;
    }
    // Here 0 would mean that the dialog ran, so the answer is -1.
    int16 EditDataStringInDialog(PMString*, const PMString&, bool16*) override { return -1; }
    uint8 RunLabelSortDialog(LabelSortSettings*) override { return 1; }
    uint8 RunPreflightReportDialog(int16) override { return 1; }
    void AddOversetReportEntry(const UIDRef&, const PMString&, int16, int16, int32) override {}
    void ClearOversetReportList() override {}
    void RunBatchListEditor(std::vector<BatchItem>*) override {}
};

NoDialogs gNoDialogs;
ILVTRDialogs* gDialogs = &gNoDialogs;
} // namespace

ILVTRDialogs& LVTRDialogs() {
    return *gDialogs;
}

ILVTRDialogs* UseLVTRDialogs(ILVTRDialogs* dialogs) {
    ILVTRDialogs* previous = gDialogs == &gNoDialogs ? nullptr : gDialogs;
    gDialogs = dialogs ? dialogs : &gNoDialogs;
    return previous;
}
