/*
 * Reads an effort code and a page list out of a document name, lets the user confirm them, and
 * walks the page items for chart-tagged frames. RunChartTagSortPass goes through
 * PromptChartTagSettings first, which fills gChartTagDialogFields and copies them to
 * gChartTagSettings once its dialogs are passed. Stored settings suppress the next prompt and
 * filled sort lists the next walk, until ClearChartTagNames empties them. CountChartTaggedFrames
 * consults neither and gathers into a list of its own.
 */
#include "merge/output/ChartTagPass.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "foundation/commands/LVTRPageInfo.h"
#include "foundation/interfaces/LVTRDialogs.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWStringUtils.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/ChartSort.h"
#include "walkers/callbacks/collectors/LVTRFrameCollectors.h"
#include "walkers/document/LVTRDocumentWalker.h"
#include "widgets/TLWFrontDocument.h"

#include <cstring>

// Pascal strings, with the length in byte 0. The prompt is skipped only while both are non-empty.
ChartTagSettings gChartTagSettings = {};
// Holds values not yet accepted, so a cancelled dialog leaves gChartTagSettings as it was.
ChartTagSettings gChartTagDialogFields = {};

namespace {

constexpr int16 kChartTagReportKind = 3;
constexpr uint8 kPascalMax = 255;

// A full string drops further bytes; without the test the length byte would wrap from 255 to 0 and
// the text would count as empty.
void Append(StringPtr text, uint8 byte) {
    if (text[0] < kPascalMax)
        text[++text[0]] = byte;
}

// A zero that would lead a page number is dropped ("_02" is page 2).
bool LeadsANumber(ConstStringPtr pageList) {
    return pageList[0] == 0 || pageList[pageList[0]] == ',';
}

bool SamePString(ConstStringPtr a, ConstStringPtr b) {
    return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The names of all pages of the document, separated by commas, cut at 255 bytes.
void AllPageNames(IDocument* document, StringPtr names) {
    names[0] = 0;
    const int32 count = TLWGetPageCount(document);
    for (int32 i = 0; i < count; ++i) {
        PMString name;
        TLWGetPageName(name, document, i);
        Str255 platform = {0};
        TLWPMStringToPlatformPString(name, platform, kPascalMax);
        if (i > 0)
            Append(names, ',');
        for (int32 n = 1; n <= platform[0]; ++n)
            Append(names, platform[n]);
    }
}

} // namespace

// Walks the name once, moving from part to part at the first P and the next G. "88
// 1p2g04_10-b.indd" gives effort code "881" (the space is dropped) and skips the 2; of the pages,
// the 0 before 4 is dropped, "_" becomes a comma and the 0 of 10 stays because a 1 precedes it, so
// the list is "4,10". The "-" ends the reading.
void ParseChartTagDocumentName(ConstStringPtr documentName, StringPtr effortCode, StringPtr pageList) {
    enum class Part { kEffortCode, kBeforeGroup, kPages } part = Part::kEffortCode;
    effortCode[0] = 0;
    pageList[0] = 0;
    for (int32 i = 1; i <= documentName[0]; ++i) {
        const uint8 byte = documentName[i];
        if (byte == '-' || byte == '.')
            return;
        switch (part) {
        case Part::kEffortCode:
            if (byte == 'p' || byte == 'P')
                part = Part::kBeforeGroup;
            else if (byte != ' ')
                Append(effortCode, byte);
            break;
        case Part::kBeforeGroup:
            if (byte == 'g' || byte == 'G')
                part = Part::kPages;
            break;
        case Part::kPages:
            if (byte == '_')
                Append(pageList, ',');
            else if (byte != ' ' && !(byte == '0' && LeadsANumber(pageList)))
                Append(pageList, byte);
            break;
        }
    }
}

int16 PromptChartTagSettings(IDocument* document, ConstStringPtr documentName, uint8 unattended,
                             int16* status) {
    if (gChartTagSettings.effortCode[0] != 0 && gChartTagSettings.pageList[0] != 0)
        return 1;
    ChartTagSettings& fields = gChartTagDialogFields;
    if (documentName && documentName[0] != 0)
        ParseChartTagDocumentName(documentName, fields.effortCode, fields.pageList);
    // The parsed values stay in the dialog fields, so the next document's name is read afresh.
    if (unattended)
        return 1;
    int16 ignored = 0;
    int16* cancel = status ? status : &ignored;
    LVTRDialogs().RunChartTagSettingsDialog(cancel);
    if (*cancel != 0)
        return 0;
    Str255 names = {0};
    AllPageNames(document, names);
    // Compared byte for byte: "3,10" matches pages named 3 and 10, while "3, 10" brings up the
    // warning. Going on stores the list from the fields, not the document's.
    if (!SamePString(fields.pageList, names)) {
        LVTRDialogs().RunPageNumberWarningDialog(fields.pageList, names, cancel);
        if (*cancel != 0)
            return 0;
    }
    gChartTagSettings = fields;
    return 1;
}

int16 RunChartTagSortPass(IDocument* document, ConstStringPtr documentName, uint8 enabled, uint8 unattended,
                          int16* status) {
    if (!document || !enabled || gMergePrefs.reportKind != kChartTagReportKind)
        return 1;
    // A cancel ends the pass with the same result as success; only *status tells them apart.
    if (!PromptChartTagSettings(document, documentName, unattended, status))
        return 1;
    if (!gChartSortLists.frames.empty() || !gChartSortLists.numbers.empty())
        return 1;
    int32 mode = kWalkDocumentPages;
    if (unattended) {
        mode = gMergePrefs.includeMasterSpreads != 0 ? kWalkAllPages : kWalkDocumentPages;
    } else {
        int16 isMaster = 0;
        if (IsCurrentPageMaster(document, &isMaster) == 0 && isMaster)
            mode = kWalkMasterPages;
    }
    int32 frameCount = 0;
    // This walk has no callback and only counts, to give the progress display its total. Without
    // progress it is saved and the count stays 0.
    if (gMergePrefs.showProgress && WalkDocumentPageItems(document, nullptr, nullptr, 0, 0, mode, 0, 0,
                                                          &frameCount, nullptr, nullptr, 0) != 0)
        return 1;
    LVTRScrivelSortFrameCallback frames(
        gMergePrefs.showProgress, frameCount,
        PMString("0x1B9B00kLVTRScrivelProcessingDocumentFramesMessageStringKey"));
    if (frames.GetStatus() != 0)
        return 1;
    frames.SetDataKey(static_cast<int32>(kSlugChartTag));
    WalkDocumentPageItems(document, &frames, nullptr, 0, 0, mode, 0, 0, nullptr, nullptr, status, 0);
    return 1;
}

int32 CountChartTaggedFrames(IDocument* document, const PMString& tagName, int32 firstPage, int32 lastPage,
                             int16 remove) {
    if (!document)
        return 0;
    UIDList found(::GetDataBase(document));
    // The callback holds a pointer to the list, so the list must outlive the walk; its length
    // afterwards is the answer.
    LVTRScrivelChartTagFrameCallback frames(tagName, remove, 0, &found, PMString());
    frames.SetDataKey(static_cast<int32>(kSlugChartTag));
    WalkDocumentPageItems(document, &frames, nullptr, firstPage, lastPage, kWalkAllPages, 1, 0, nullptr,
                          nullptr, nullptr, 0);
    return found.Length();
}

void ClearChartTagNames() {
    // A zero length byte is enough to empty the string. The dialog fields keep their last values.
    gChartTagSettings.effortCode[0] = 0;
    gChartTagSettings.pageList[0] = 0;
    ClearChartSortLists();
}
