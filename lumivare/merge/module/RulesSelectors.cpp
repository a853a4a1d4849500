// The page, frame and dialog selectors the rules plug-in asks for ahead of the rest of their family.
#include "merge/module/ModuleSelectors.h"

#include "foundation/interfaces/LVTRDialogs.h"
#include "merge/pages/MergeQueries.h"
#include "merge/pages/SlotRecords.h"
#include "walkers/document/LVTRPdfImportOptions.h"

int16 ServeFlagRecordEntry(const ModuleCall& call) {
    // Without a data block the entry is flagged and the page-slot option not applied.
    const int16 flags = call.data ? call.Option(0) : 1;
    const uint8 apply = call.data ? call.Option(1) : 0;
    return static_cast<int16>(SetPageSlotFlags(call.Ref(1), call.Number(0), flags, apply));
}

int16 ServeEditDataStringDialog(const ModuleCall& call) {
    // Without a text to edit the dialog does not run; a cancelled one answers 0 and leaves the text.
    const auto* title = call.SlotAs<const PMString>(2);
    return LVTRDialogs().EditDataStringInDialog(call.SlotAs<PMString>(1), title ? *title : PMString(),
                                                nullptr);
}

int16 ServeSetPdfPageNumber(const ModuleCall& call) {
    const auto* frame = call.SlotAs<const UIDRef>(1);
    const auto* page = call.SlotAs<const int32>(2);
    if (!frame || !page)
        return 0;
    // Missing import options keep the frame's own crop and transparency.
    SetPDFPageNumber(*frame, *page, call.SlotAs<const int32>(3), call.SlotAs<const int16>(4));
    return 0;
}

int16 ServeParentPageHasTags(const ModuleCall& call) {
    auto* answer = call.SlotAs<uint8>(2);
    if (answer)
        *answer = 0;
    return static_cast<int16>(ParentPageHasTags(call.SlotAs<const UID>(1), answer));
}
