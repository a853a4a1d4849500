/*
 * Empties the variable-link report, collects it anew from the front document and then opens the
 * dialog of view 281 on it; with no document in front it does nothing.
 */
#include "IDocument.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "merge/reports/VarLinkReport.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// The variable-link report dialog's view.
constexpr int32 kVarLinkReportDialogView = 281;
} // namespace

void RunLinkReportFromMenu() {
    IDocument* front = GetFrontDocument();
    if (!front)
        return;
    ClearVarLinkReportList();
    int16 cancel = 0;
    CollectVarLinkReport(::GetUIDRef(front), gMergePrefs.textFramesMode, &cancel, noErr);
    OpenDialogById(kVarLinkReportDialogView, kLVTRModelessDialogKind, 1);
}
