// The dialogs that code below the user interface opens or reads: the name prompt, the data checks of a
// merge, the chart-tag guards, the dialogs the module interface opens for other plug-ins, the preflight
// report, the overset report list and the batch list editor. The lower layers own this interface and
// reach a dialog only through it; the dialogs fill it at start-up. Until they do (a program that runs the
// lower layers alone) no dialog is available: each dialog answers as one that could not be shown, which
// its caller takes as a cancel, and nothing is recorded.
#pragma once

#include "PMString.h"
#include "UIDRef.h"
#include "portability/TLWTypes.h"

#include <vector>

struct BatchItem;
struct LabelSortSettings;

// The modes of the preflight report: its normal mode after a preflight merge, its
// preflight-information mode after a run the stored results' check asked for.
constexpr int16 kPreflightReportNormalMode = 0;
constexpr int16 kPreflightReportInformationMode = 1;

class ILVTRDialogs {
public:
    virtual ~ILVTRDialogs() = default;

    // The get-name dialog (view 253) over the Pascal name buffer of nameSize bytes. anyCharacters set
    // lets names hold the characters names may not hold; the name needs minimumLength characters and may
    // have at most lengthLimit - 1. 1 when cancelled (buffer untouched).
    virtual uint8 ShowGetNameDialog(const PMString& title, uint8 anyCharacters, int16 minimumLength,
                                    int16 lengthLimit, StringPtr name, int32 nameSize) = 0;
    // True while the modeless data preview is open.
    virtual bool16 IsDataPreviewOpen() = 0;
    // The verify data file dialog (view 311): 1 when the user cancelled it; *reindex receives 1 when the
    // user asked for the index to be rebuilt, else 0.
    virtual uint8 RunVerifyDataFileDialog(uint8* reindex) = 0;
    // The record duplication dialog (315): 1 when cancelled, else 0 with the copies count and the name
    // of the variable link that gives each record's count (fieldName may be null).
    virtual uint8 RunRecordDuplicationDialog(int32* copies, PMString* fieldName) = 0;
    // The report dialog (262), read after it closed: 1 when it was closed with Cancel.
    virtual uint8 ReportDialogWasCancelled() = 0;
    // The process document dialog, read after it closed: 1 when it was closed with Cancel.
    virtual uint8 ProcessDocumentDialogWasCancelled() = 0;
    // The ID tags preview (303) over gTaggedTextPreview, which holds the user's edits after OK and the
    // text as it was after Cancel; true when the dialog was shown.
    virtual bool16 RunIDTagsPreviewDialog() = 0;
    // The chart-tag settings (effort code and page list): *status is 1 after a cancel and 0 after OK.
    virtual void RunChartTagSettingsDialog(int16* status) = 0;
    // The warning that `pageList` is not the document's pages (`documentPages`): the user keeps the list
    // typed or takes the document's, which replaces `pageList`; after a cancel `pageList` is empty and
    // *status is set.
    virtual void RunPageNumberWarningDialog(StringPtr pageList, ConstStringPtr documentPages,
                                            int16* status) = 0;
    // The edit data string dialog on `text` with `title` (empty: the dialog's own): 0 when it ran, -1
    // when it could not. After OK *text holds the edited string; after Cancel it is as it was and
    // *cancelled (may be null) is set.
    virtual int16 EditDataStringInDialog(PMString* text, const PMString& title, bool16* cancelled) = 0;
    // The label sort dialog on the settings: 0 with the settings chosen, 1 when cancelled.
    virtual uint8 RunLabelSortDialog(LabelSortSettings* settings) = 0;
    // The preflight report dialog (299), modal, in one of the modes above: 1 when the user cancelled it.
    virtual uint8 RunPreflightReportDialog(int16 mode) = 0;
    // Appends one overset text frame to the overset report: its first characters, whether it holds links
    // and a copy-fit tag, and its page number (from 1; 0 for a frame on no page).
    virtual void AddOversetReportEntry(const UIDRef& frame, const PMString& text, int16 hasLinks,
                                       int16 copyFitTag, int32 page) = 0;
    // Empties the overset report list.
    virtual void ClearOversetReportList() = 0;
    // The batch list editor (271) on `list`: OK replaces its items by the ones the user put together.
    virtual void RunBatchListEditor(std::vector<BatchItem>* list) = 0;
};

// The dialogs installed, or the stand-in under which no dialog is available.
ILVTRDialogs& LVTRDialogs();
// The dialogs reached from now on; returns those reached until now. Null restores the stand-in.
ILVTRDialogs* UseLVTRDialogs(ILVTRDialogs* dialogs);
