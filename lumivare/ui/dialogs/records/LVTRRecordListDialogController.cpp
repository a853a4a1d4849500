// The record list dialog's controller: the line test's records, one number each. OK stores nothing.
#include "ui/dialogs/records/LVTRRecordListDialog.h"

#include "CDialogController.h"
#include "data/access/MergeState.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/output/LineTests.h"
#include "registration/ImplementationRegistration.h"
#include "ui/dialogs/records/LVTRDataCheckDialogIDs.h"

#include <string>

namespace {
class LVTRRecordListDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override {
        SetTextControlData(kLVTRRecordListTextWidgetID, BuildLineTestRecordListText());
    }
};
} // namespace

REGISTER_IMPLEMENTATION(LVTRRecordListDialogController, kLVTRRecordListDialogControllerImpl.Get());

PMString BuildLineTestRecordListText() {
    BuildLineTestRecordList();
    int32 offset = 0;
    GetRangeRecordOffset(&offset);
    std::string text;
    const int32 count = CountLineTestRecords();
    for (int32 i = 0; i < count; ++i) {
        // The separator goes before every entry but the first, also before one that cannot be read.
        if (i > 0)
            text += ", ";
        PMString name;
        int32 recordNumber = 0;
        if (GetLineTestRecordEntry(i, name, nullptr, &recordNumber) != 0)
            continue;
        text += std::to_string(static_cast<int64_t>(recordNumber) - offset + 1);
    }
    return PMString(text.c_str(), PMString::kNoTranslate);
}

bool16 RunRecordListDialog() {
    return RunDialogById(kLVTRRecordListDialogRsrcID, kLVTRModalDialogKind, 1, -1, -1, 0);
}
