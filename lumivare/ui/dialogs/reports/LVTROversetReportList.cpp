// The overset report list: the text frames a merge run left overset, filled by the report walk and read
// by the overset report dialog and the data preview.
#include "ui/dialogs/reports/LVTROversetReportDialog.h"

#include <vector>

namespace {
struct OversetReportEntry {
    UIDRef frame;
    PMString text;
    int16 hasLinks = 0;
    int16 copyFitTag = 0;
    int32 page = 0;
};

std::vector<OversetReportEntry>& Entries() {
    static std::vector<OversetReportEntry> entries;
    return entries;
}
} // namespace

void AddOversetReportEntry(const UIDRef& frame, const PMString& text, int16 hasLinks, int16 copyFitTag,
                           int32 page) {
    Entries().push_back(OversetReportEntry{frame, text, hasLinks, copyFitTag, page});
}

void ClearOversetReportList() {
    Entries().clear();
    Entries().shrink_to_fit();
}

int32 GetOversetReportCount() {
    return static_cast<int32>(Entries().size());
}

int16 GetOversetReportEntry(int32 index, UIDRef* frame, PMString* text, int16* hasLinks, int16* copyFitTag,
                            int32* page) {
    if (index < 0 || index >= GetOversetReportCount())
        return 0;
    const OversetReportEntry& entry = Entries()[static_cast<size_t>(index)];
    if (frame)
        *frame = entry.frame;
    if (text)
        *text = entry.text;
    if (hasLinks)
        *hasLinks = entry.hasLinks;
    if (copyFitTag)
        *copyFitTag = entry.copyFitTag;
    if (page)
        *page = entry.page;
    return 1;
}
