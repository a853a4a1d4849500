/*
 * Holds the links found in a document as one file-wide doubly linked list and presents them as
 * single rows, counts or a tab-separated text file. AddVarLinkReportRecord checks a link against
 * the definition and the rule set and stores the verdict in the row, so later reads need neither.
 * The wording for type, status and information is built from the row when it is asked for, and a
 * frame link's type may also query the page item. ClearVarLinkReportList frees the rows and resets
 * the read cursor with them.
 */
#include "merge/reports/VarLinkReport.h"

#include "IDocument.h"
#include "IPageItemTypeUtils.h"
#include "InterfacePtr.h"
#include "SDKFileHelper.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "data/delimited/FieldText.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "links/LVTRLinkRecord.h"
#include "merge/DocumentPasses.h"
#include "merge/PreflightFiles.h"
#include "portability/TLWFourCharCode.h"
#include "portability/TLWPascalStrings.h"
#include "portability/TLWStringUtils.h"
#include "walkers/document/LVTRLinkTests.h"
#include "widgets/TLWFileSaveChooser.h"

#include <cstring>
#include <new>
#include <string>

namespace {
// One link occurrence, with the names copied in so that the row does not depend on the link or its
// extraction record afterwards. The list owns the rows: AddVarLinkReportRecord creates them and
// ClearVarLinkReportList deletes them.
struct VarLinkReportRecord {
    UIDRef item;
    // Negative for a frame link; frameLink is derived from this.
    int32 textStart;
    int32 textLength;
    // The type of the extraction record, left at 0 when no record was found.
    int16 linkType;
    int16 status;
    uint8 page[32];
    uint8 sequence[kLinkKeyMaxLength + 1];
    // Index of the field in the definition, from 1 up; 0 when the field was not found or there was
    // none to look up.
    int32 fieldNumber;
    uint8 fieldName[32];
    uint8 linkName[32];
    Str255 ruleName;
    uint8 criteriaName[32];
    uint8 styleName[32];
    uint8 frameLink;
    uint8 linkLocked;
    // The lock of the extraction record, kept apart from the link's own lock in linkLocked.
    uint8 recordLocked;
    VarLinkReportRecord* previous;
    VarLinkReportRecord* next;
};

// The list keeps its tail so that a walk over a large document appends in constant time, and a read
// cursor so that rows read in order cost one step each.
VarLinkReportRecord* head = nullptr;
VarLinkReportRecord* tail = nullptr;
int32 count = 0;
// The row RowAt reached last, paired with its index. Appending keeps the pair valid, because new
// rows go in at the tail and earlier indexes do not shift. Deleting rows does not, so both must be
// reset then.
VarLinkReportRecord* cursor = nullptr;
int32 cursorIndex = -1;

// Walks from the cursor in either direction, so the cost is the distance: with the cursor at 4,
// index 5 takes one step and index 1 takes three back. An index outside 0 to count - 1 gives null
// and leaves the cursor where it was.
VarLinkReportRecord* RowAt(int32 index) {
    if (index < 0 || index >= count)
        return nullptr;
    if (!cursor) {
        cursor = head;
        cursorIndex = 0;
    }
    while (cursor && cursorIndex < index) {
        cursor = cursor->next;
        cursorIndex += 1;
    }
    while (cursor && cursorIndex > index) {
        cursor = cursor->previous;
        cursorIndex -= 1;
    }
    if (!cursor)
        cursorIndex = -1;
    return cursor;
}

// Takes a string key and returns its text in the user interface language. Literal pieces are built
// with kNoTranslate instead, so that they are not looked up as keys.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

PMString FromPString(ConstStringPtr text) {
    PMString result;
    TLWPlatformPStringToPMString(result, text, 0);
    return result;
}

// 255 is the longest text a Pascal length byte can describe, so a buffer passed here needs room
// for 256 bytes.
void CopyOut(StringPtr out, const PMString& text) {
    if (out)
        TLWPMStringToPlatformPString(text, out, 255);
}

// Also false for an invalid reference or a missing utility interface; LinkTypeText then words the
// frame link as a picture link, unless its type is 3.
bool IsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(UtilsBoss::QueryUtils<IPageItemTypeUtils>());
    return types && item.IsValid() && types->IsTextFrame(item);
}

// The order of the tests matters: a text link is settled whatever its record type, then type 3,
// then frames that hold no text. What remains is a text frame, worded as its type followed by the
// box word; a type other than 0, 1 or 2 gives the box word alone.
PMString LinkTypeText(const VarLinkReportRecord& row) {
    if (!row.frameLink)
        return Translated("0x1B9B00kLVTRLinkTypeTextStringKey");
    if (row.linkType == 3)
        return Translated("0x1B9B00kLVTRLinkTypeGroupPictureStringKeyy");
    if (!IsTextFrame(row.item))
        return Translated("0x1B9B00kLVTRLinkTypePictureStringKey");
    PMString text;
    if (row.linkType == 2)
        text = Translated("0x1B9B00kLVTRLinkTypeArticleStringKeyy");
    else if (row.linkType == 0)
        text = Translated("0x1B9B00kLVTRLinkTypeTextStringKey");
    else if (row.linkType == 1)
        text = Translated("0x1B9B00kLVTRLinkTypePictureStringKey");
    text.Append(Translated("0x1B9B00kLVTRLinkTypeBoxStringKey"));
    return text;
}

PMString StatusText(const VarLinkReportRecord& row) {
    switch (row.status) {
    case kVarLinkUnassignedField:
        return Translated("0x1B9B00kLVTRLinkStatusUnassignedFieldStringKey");
    case kVarLinkBadField:
        return Translated("0x1B9B00kLVTRLinkStatusBadFieldStringKey");
    case kVarLinkBadTag:
        return Translated("0x1B9B00kLVTRLinkStatusBadTagStringKey");
    case kVarLinkOk: {
        PMString text = Translated("0x1B9B00kLVTRLinkStatusOkStringKey");
        // A lock is mentioned just for an OK link, and the link's own lock takes precedence when
        // the record is locked too.
        if (row.linkLocked)
            text.Append(Translated("0x1B9B00kLVTRLinkStatusLockedStringKey"));
        else if (row.recordLocked)
            text.Append(Translated("0x1B9B00kLVTRLinkStatusErLockedStringKey"));
        return text;
    }
    default:
        return Translated("0x1B9B00kLVTRLinkStatusUnknownStringKey");
    }
}

PMString InformationText(const VarLinkReportRecord& row) {
    PMString text;
    switch (row.status) {
    case kVarLinkUnassignedField:
        return Translated("0x1B9B00kLVTRAddInfoUnassignedFieldStringKey");
    case kVarLinkBadField:
        text = Translated("0x1B9B00kLVTRAddInfoBadFieldStringKey1");
        text.Append(FromPString(row.fieldName));
        text.Append(Translated("0x1B9B00kLVTRAddInfoBadFieldStringKey2"));
        return text;
    case kVarLinkBadTag:
        text = Translated("0x1B9B00kLVTRAddInfoBadTagStringKey1");
        text.Append(FromPString(row.linkName));
        text.Append(Translated("0x1B9B00kLVTRAddInfoBadTagStringKey2"));
        return text;
    case kVarLinkOk: {
        text = Translated("0x1B9B00kLVTRAddInfoNoErrStringKey1");
        text.Append(FromPString(row.fieldName));
        text.Append(Translated("0x1B9B00kLVTRAddInfoNoErrStringKey2"));
        text.AppendNumber(row.fieldNumber);
        text.Append(Translated("0x1B9B00kLVTRAddInfoNoErrStringKey3"));
        const bool criteria = row.criteriaName[0] != 0;
        const bool style = row.styleName[0] != 0;
        // With criteria A and style B this adds " Uses Search Criteria: A, Price Style: B."; with
        // A alone it adds " Uses Search Criteria: A."
        if (criteria || style) {
            text.Append(PMString(" Uses ", PMString::kNoTranslate));
            if (criteria) {
                text.Append(PMString("Search Criteria: ", PMString::kNoTranslate));
                text.Append(FromPString(row.criteriaName));
            }
            if (criteria && style)
                text.Append(PMString(", ", PMString::kNoTranslate));
            if (style) {
                text.Append(PMString("Price Style: ", PMString::kNoTranslate));
                text.Append(FromPString(row.styleName));
            }
            text.Append(PMString(".", PMString::kNoTranslate));
        }
        if (row.linkLocked)
            text.Append(Translated("0x1B9B00kLVTRAddInfoNoErrStringKey4"));
        else if (row.recordLocked)
            text.Append(Translated("0x1B9B00kLVTRAddInfoNoErrStringKey5"));
        return text;
    }
    default:
        return Translated("0x1B9B00kLVTRAddInfoUnknownStringKey");
    }
}

void AppendTab(PMString& text) {
    text.Append(static_cast<UTF16TextChar>('\t'));
}
} // namespace

// Judges one link and appends its row. A null link adds nothing and hands back the incoming
// status.
int16 AddVarLinkReportRecord(const RecordDefinition* definition, const dbLinkRec* link, const UIDRef& item,
                             int32 textStart, int32 textLength, ConstStringPtr pageName, int16 status) {
    if (!link)
        return status;
    ExtractionRecord* record = nullptr;
    if (definition) {
        // A failed lookup returns before the row is allocated, so the list is unchanged. If record
        // is still null after noErr, the link is kept and reported as a bad tag.
        const OSErr found = FindExtractionRecordByName(definition, link->extractionRecord, &record, noErr);
        if (found != noErr)
            return found;
    }
    // The empty parentheses zero the plain fields, so whatever is not set below reads as 0 or as
    // an empty string, such as page when pageName is null. With nothrow, a failed allocation
    // becomes result 1 instead of an exception.
    auto* row = new (std::nothrow) VarLinkReportRecord();
    if (!row)
        return 1;
    if (record)
        row->linkType = record->type;
    row->frameLink = textStart < 0 ? 1 : 0;
    row->item = item;
    if (pageName)
        TLWCopyPStringMax(row->page, pageName, sizeof(row->page));
    TLWCopyPStringMax(row->sequence, link->key, sizeof(row->sequence));
    TLWCopyPStringMax(row->linkName, link->extractionRecord, sizeof(row->linkName));
    TLWCopyPStringMax(row->ruleName, link->ruleName, sizeof(row->ruleName));
    TLWCopyPStringMax(row->criteriaName, link->searchCriteria, sizeof(row->criteriaName));
    TLWCopyPStringMax(row->styleName, link->styleRecord, sizeof(row->styleName));
    row->linkLocked = link->locked;
    row->textStart = textStart;
    row->textLength = textLength;

    if (!record) {
        row->status = kVarLinkBadTag;
    } else {
        row->recordLocked = record->locked;
        if (record->field[0] == 0) {
            row->status = kVarLinkUnassignedField;
        } else {
            const int16 number = GetFieldIndexByName(definition, record->field);
            // Folds each "not found" answer into 0: an index of 3 stays 3, while 0 or -1 becomes
            // 0.
            row->fieldNumber = number < 1 ? 0 : number;
            TLWCopyPStringMax(row->fieldName, record->field, sizeof(row->fieldName));
            // A keyword link or a record of type 4 is OK even though its field name is not among
            // the definition's fields; its row then carries field number 0.
            row->status = row->fieldNumber != 0 || IsKeywordLink(record) || record->type == 4
                              ? kVarLinkOk
                              : kVarLinkBadField;
        }
    }
    // Must come after the field checks, because a missing rule overrides whatever status they set,
    // including kVarLinkOk.
    if (row->ruleName[0] != 0 && !RuleExistsInCurrentSet(row->ruleName))
        row->status = kVarLinkBadTag;

    // The row is linked in last, when it is complete. In an empty list tail is null, and the row
    // becomes head as well.
    row->previous = tail;
    if (tail)
        tail->next = row;
    else
        head = row;
    tail = row;
    count += 1;
    return noErr;
}

// The cursor has to be dropped with the rows, or the next RowAt would start from a deleted one.
// Calling this on an empty list is harmless.
void ClearVarLinkReportList() {
    while (head) {
        VarLinkReportRecord* next = head->next;
        delete head;
        head = next;
    }
    tail = nullptr;
    cursor = nullptr;
    cursorIndex = -1;
    count = 0;
}

int32 CountVarLinkReportEntries() {
    return count;
}

// The two counts never overlap: a bad row is not counted as locked, and a row locked both ways
// counts once. One bad locked row, one good row with both locks and one good unlocked row give bad
// 1, locked 1 and a return value of 3.
int32 CountVarLinkReportFlags(int32* badCount, int32* lockedCount) {
    int32 bad = 0, locked = 0;
    for (const VarLinkReportRecord* row = head; row; row = row->next) {
        if (row->status != 0)
            bad += 1;
        else if (row->linkLocked || row->recordLocked)
            locked += 1;
    }
    if (badCount)
        *badCount = bad;
    if (lockedCount)
        *lockedCount = locked;
    return count;
}

// Returns 1 when the row exists and 0 otherwise. Any output pointer may be null. The copies carry
// no size, so the caller's buffers must be as large as the matching row fields, and 256 bytes for
// linkType, status and information.
int16 GetVarLinkReportRow(int32 index, StringPtr linkName, StringPtr ruleName, StringPtr sequence,
                          StringPtr linkType, StringPtr page, StringPtr status, StringPtr information,
                          UIDRef* item, int32* textStart, int32* textLength) {
    // Emptied before the lookup so that a bad index leaves blank strings; item, textStart and
    // textLength keep their old values in that case.
    for (StringPtr out : {linkName, ruleName, sequence, linkType, page, status, information})
        if (out)
            out[0] = 0;
    const VarLinkReportRecord* row = RowAt(index);
    if (!row)
        return 0;
    if (linkName)
        TLWCopyPString(linkName, row->linkName);
    if (ruleName)
        TLWCopyPString(ruleName, row->ruleName);
    if (sequence)
        TLWCopyPString(sequence, row->sequence);
    if (page)
        TLWCopyPString(page, row->page);
    if (linkType)
        CopyOut(linkType, LinkTypeText(*row));
    if (status)
        CopyOut(status, StatusText(*row));
    if (information)
        CopyOut(information, InformationText(*row));
    if (item)
        *item = row->item;
    if (textStart)
        *textStart = row->textStart;
    if (textLength)
        *textLength = row->textLength;
    return 1;
}

// Scans from head and stops at the first match. The names compared are those the links carry, so
// links without an extraction record are found too.
int16 VarLinkListHasName(ConstStringPtr name) {
    if (!name)
        return 0;
    for (const VarLinkReportRecord* row = head; row; row = row->next)
        if (TLWComparePStrings(row->linkName, name) == 0)
            return 1;
    return 0;
}

// Builds the whole report in memory: a title line of six columns with tabs between them, then the
// rows in the order they were added.
PMString MakeVarLinkReportText() {
    const PMString newLine = Translated("0x1B9B00kLVTRVarLnkRptWriteReportNewLineStringKey");
    PMString text;
    for (const char* key : {"0x1B9B00kLVTRVarLnkRptWriteReportLinkNameColumnTitleKey",
                            "0x1B9B00kLVTRVarLnkRptWriteReportRuleNameColumnTitleKey",
                            "0x1B9B00kLVTRVarLnkRptWriteReportSequenceColumnTitleKey",
                            "0x1B9B00kLVTRVarLnkRptWriteReportLinkTypeColumnTitleKey",
                            "0x1B9B00kLVTRVarLnkRptWriteReportPageNumberColumnTitleKey"}) {
        text.Append(Translated(key));
        AppendTab(text);
    }
    text.Append(Translated("0x1B9B00kLVTRVarLnkRptWriteReportLinkStatusColumnTitleKey"));
    text.Append(newLine);
    // Each link takes three lines: its six cells, the information text on a line of its own, and a
    // blank line as separator.
    for (const VarLinkReportRecord* row = head; row; row = row->next) {
        for (ConstStringPtr cell : {row->linkName, static_cast<const uint8*>(row->ruleName),
                                    static_cast<const uint8*>(row->sequence)}) {
            text.Append(FromPString(cell));
            AppendTab(text);
        }
        text.Append(LinkTypeText(*row));
        AppendTab(text);
        text.Append(FromPString(row->page));
        AppendTab(text);
        text.Append(StatusText(*row));
        text.Append(newLine);
        text.Append(InformationText(*row));
        text.Append(newLine);
        text.Append(newLine);
    }
    return text;
}

int16 WriteVarLinkReport(TLWReplacingFile* file, int16 status) {
    if (status != noErr)
        return status;
    std::string bytes;
    // Running out of memory while the text is built is turned into result 1, the same code a
    // failed row allocation gives, so the exception does not reach the caller.
    try {
        bytes = MakeVarLinkReportText().GetPlatformString();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return file->Write(bytes.data(), bytes.size());
}

int16 SaveVarLinkReport(uint8* saved, int16 status) {
    if (saved)
        *saved = 0;
    if (status != noErr)
        return status;
    SDKFileSaveChooser chooser;
    SetFileChooserTitle(chooser, PMString("0x1B9B00kLVTRVarLnkRptSaveReportDialogTitleKey"));
    SetFileChooserDefaultName(chooser, PMString("0x1B9B00kLVTRVarLnkRptSaveReportFileNameStringKey"));
    chooser.AddFilter(TLWFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter", PMString::kNoTranslate));
    chooser.ShowDialog();
    // Cancelling is not an error: the status stays noErr, and *saved at 0 is what tells the caller
    // that nothing was written.
    if (!chooser.IsChosen())
        return status;
    const std::string path = chooser.GetPath().GetUTF8String();
    TLWReplacingFile file;
    const int16 opened = OpenReplacingFile(path, &file);
    if (opened != noErr)
        return opened;
    status = WriteVarLinkReport(&file, status);
    // Closing is told whether the write succeeded and is also given the write status. It runs
    // after a failed write too, so the file is not left open.
    status = CloseReplacingFile(&file, status == noErr, status);
    if (saved)
        *saved = 1;
    return status;
}

OSErr CollectVarLinkReport(const UIDRef& documentRef, int16 textFramesMode, int16* cancel, OSErr status) {
    if (status != noErr)
        return status;
    // A reference without a document interface returns noErr, runs no pass and leaves the run
    // counter alone.
    InterfacePtr<IDocument> document(documentRef, UseDefaultIID());
    if (!document)
        return status;
    int16 passStatus = 0;
    // Both passes are handed over as callbacks, and textFramesMode and cancel go along with them.
    // This function does not empty the list itself, so a caller wanting a fresh report calls
    // ClearVarLinkReportList first.
    RunPassesInOrder(
        textFramesMode, cancel, [&] { RunLinkReportTextPass(document.get(), &passStatus); },
        [&] { RunLinkReportFramesPass(document.get(), &passStatus); });
    ++gMergeState.reportRuns;
    return LastStatus;
}
