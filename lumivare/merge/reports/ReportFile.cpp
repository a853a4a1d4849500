/*
 * Writes the report file of a process run: a tab-separated list of the report records, a data
 * export, or neither, and on request the index keys that no record used. One static state holds
 * the open file, its kind and the progress counts, so a single report can be open at a time.
 * OpenReportFile comes first, as it sets the kind and opens the file; WriteDataExportReport and
 * WriteExceptionReport then add their parts, and CloseReportFile puts the finished file in place.
 * The writers pass a status along, and once it is non-zero they write nothing more.
 */
#include "merge/reports/ReportFile.h"

#include "PMString.h"
#include "data/access/DataAccess.h"
#include "data/access/IndexFile.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextFileChooser.h"
#include "merge/BatchList.h"
#include "merge/ProcessState.h"
#include "merge/reports/DataExport.h"
#include "merge/reports/ReportRecords.h"
#include "portability/TLWReplacingFile.h"
#include "portability/TLWSystemUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Numbers for ErrorText, used in pairs by WritePlaceholderList: 80 opens and 82 closes the message
// when the result is negative, 81 and 83 do so otherwise.
constexpr int16 kErrRecordNotFound = 80;
constexpr int16 kErrProcessFailed = 81;
constexpr int16 kErrNoRecordForKey = 82;
constexpr int16 kErrForKey = 83;

constexpr char kPlaceholderProgressKey[] = "0x1B9E00kLVTRRepoertStatusWritingPlaceholderList";
constexpr char kExportProgressKey[] = "0x1B9E00kLVTRReportStatusExportingData";
constexpr char kExceptionProgressKey[] = "0x1B9E00kLVTRReportStatusWritingExceptionList";

// Where a column's switch sits among the report's twelve column bytes.
enum ColumnSwitch {
    // The values are positions in gMergePrefs.reportColumns and must stay as they are stored
    // there. They are not the output order: RowCells writes the notes (11) before the document
    // (8), and the document before the page (7).
    kColumnKey = 0,
    kColumnNewText = 1,
    kColumnOldText = 2,
    kColumnExtraction = 3,
    kColumnRule = 4,
    kColumnCriteria = 5,
    kColumnPriceStyle = 6,
    kColumnPage = 7,
    kColumnDocument = 8,
    kColumnChangeMark = 9,
    kColumnStatus = 10,
    kColumnNotes = 11,
};

// shownPercent is what the bar last showed and percent what has been reached; the distance between
// them decides when the bar is redrawn. progressMessage is a Pascal string, with its length in
// byte 0 and at most 255 characters after it.
struct ReportFileState {
    TLWReplacingFile file;
    std::string path;
    int16 kind = 0;
    int32 shownPercent = 0;
    int32 percent = 0;
    int32 rowsWritten = 0;
    int32 rowsTotal = 0;
    Str255 progressMessage = {0};
};

ReportFileState& State() {
    static ReportFileState state;
    return state;
}

// The length comes from byte 0 and not from a closing zero: the bytes 3, a, b, c give "abc". A
// null pointer gives an empty string.
std::string PText(ConstStringPtr text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

std::string MessageText(int16 n) {
    Str255 text;
    GetMessageText(text, n);
    return PText(text);
}

std::string ErrorText(int16 n) {
    Str255 text;
    GetErrorText(text, n);
    return PText(text);
}

std::string KeyText(const char* key) {
    PMString text(key);
    text.Translate();
    return text.GetPlatformString();
}

bool ReportRunning() {
    return gProcessState.processReport != 0;
}

// True when a whole batch shares one list. The lines naming document and definition are then not
// written for each document: the header carries a definition line, and error messages name the
// document themselves.
bool SingleBatchReport() {
    return gMergePrefs.batchReport && gMergePrefs.batchSingleReport != 0;
}

bool ColumnOn(ColumnSwitch column) {
    return gMergePrefs.reportColumns[column] != 0;
}

std::string TwoDigits(int32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(value));
    return text;
}

// A line break inside a note would split its row in two. The breaks are dropped without a blank in
// their place, so "a", CR, LF, "b" becomes "ab".
std::string WithoutLineBreaks(ConstStringPtr text) {
    std::string result;
    for (char c : PText(text))
        if (c != '\r' && c != '\n')
            result += c;
    return result;
}

// Changes only the letters a to z; other bytes, such as those of accented letters, stay as they
// are.
std::string UpperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// `text` after one blank, unless the text so far ends in one or `text` starts with one.
void AppendAfterBlank(std::string& line, const std::string& text) {
    if (text.empty())
        return;
    if (!(line.empty() || line.back() == ' ' || text.front() == ' '))
        line += ' ';
    line += text;
}

// Empty text succeeds without touching the file, even a null one. A null file or a failed write
// gives the caller's own failure code, so the message can tell which part of the report failed.
int16 WriteTo(TLWReplacingFile* file, const std::string& text, int16 failure, int16 status) {
    if (status != noErr)
        return status;
    if (text.empty())
        return noErr;
    return file && file->Write(text.data(), text.size()) == noErr ? noErr : failure;
}

int16 Write(const std::string& text, int16 failure, int16 status) {
    return WriteReportBytes(text.data(), static_cast<int32>(text.size()), failure, status);
}

std::string StatusCell(const ReportRow& row, bool pictureSection) {
    const SubstituteTextBlock& texts =
        pictureSection ? gMergePrefs.pictureSubstitutes : gMergePrefs.textSubstitutes;
    const auto defaultText = [&texts](SubstituteTextIndex which) { return PText(texts.entries[which].text); };
    std::string cell;
    // This test has to come before the one for status 0: a picture row with status 0 and
    // pictureStatus 20000 would otherwise read OK. In the text section 20000 has no wording and is
    // written as a number. A locked row keeps its text and gains a suffix, as in "OK | Locked".
    if (pictureSection && (row.status == 20000 || (row.status == 0 && row.pictureStatus == 20000)))
        cell = defaultText(kSubstituteMissingItem);
    else if (row.status == 0)
        cell = "OK";
    else if (row.status == -1)
        cell = defaultText(kSubstituteBadTag);
    else if (row.status == -2)
        cell = defaultText(kSubstituteNoMatch);
    else if (row.status == -3)
        cell = defaultText(kSubstituteNoData);
    else
        cell = std::to_string(row.status);
    if (row.locked)
        cell += " | Locked";
    return cell;
}

// The cells of the columns that are on, in their output order; titles when `row` is null.
std::vector<std::string> RowCells(const ReportRow* row, bool pictureSection) {
    // Titles and rows pass through the same tests in the same order, which keeps each cell under
    // its title. A column that is on must therefore add a cell even when its value is empty, or
    // the cells after it would shift to the left.
    std::vector<std::string> cells;
    const int16 notesCount = gMergePrefs.notesFieldCount;
    const auto title = [](int16 message) { return MessageText(message); };
    if (ColumnOn(kColumnKey)) {
        std::string key = row ? PText(row->key) : title(lvmsg::kReportKeyTitle);
        cells.push_back(row && gMergePrefs.reportUpperCaseKeys ? UpperCased(key) : key);
    }
    if (ColumnOn(kColumnNewText))
        cells.push_back(row ? std::string(reinterpret_cast<const char*>(row->newText),
                                          row->newText ? static_cast<size_t>(row->newLength) : 0)
                            : title(lvmsg::kReportNewTextTitle));
    if (ColumnOn(kColumnOldText))
        cells.push_back(row ? std::string(reinterpret_cast<const char*>(row->oldText),
                                          row->oldText ? static_cast<size_t>(row->oldLength) : 0)
                            : title(lvmsg::kReportOldTextTitle));
    if (ColumnOn(kColumnExtraction))
        cells.push_back(row ? PText(row->extractionRecord) : title(lvmsg::kReportVariableLinkTitle));
    if (ColumnOn(kColumnRule))
        cells.push_back(row ? PText(row->ruleName) : title(lvmsg::kReportRuleTitle));
    if (ColumnOn(kColumnCriteria))
        cells.push_back(row ? PText(row->searchCriteria) : title(lvmsg::kReportSearchCriteriaTitle));
    if (ColumnOn(kColumnPriceStyle))
        cells.push_back(row ? PText(row->priceStyle) : title(lvmsg::kReportPriceStyleTitle));
    if (ColumnOn(kColumnNotes)) {
        constexpr int16 kNotesTitles[] = {lvmsg::kReportNotesTitle, lvmsg::kReportNotes2Title,
                                          lvmsg::kReportNotes3Title};
        // The first notes column is there whenever the switch is on, the second and third only as
        // notesFieldCount allows: a count of 0 or 1 gives one column, 2 gives two, 3 or more gives
        // three.
        for (int16 n = 0; n < 3 && (n == 0 || n < notesCount); ++n)
            cells.push_back(row ? WithoutLineBreaks(row->notes[n]) : title(kNotesTitles[n]));
    }
    if (ColumnOn(kColumnDocument))
        cells.push_back(row ? PText(row->documentName) : title(lvmsg::kReportDocumentTitle));
    if (ColumnOn(kColumnPage))
        cells.push_back(row ? PText(row->page) : title(lvmsg::kReportPageTitle));
    if (ColumnOn(kColumnChangeMark))
        cells.push_back(!row                   ? title(lvmsg::kReportChangeMarkTitle)
                        : row->changeMark == 1 ? std::string("*")
                        : row->changeMark == 2 ? KeyText("0x1B9E00kLVTRReportStatusDeleted")
                                               : std::string());
    if (ColumnOn(kColumnStatus))
        cells.push_back(row ? StatusCell(*row, pictureSection) : title(lvmsg::kReportStatusTitle));
    return cells;
}

std::string JoinCells(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += cells[i];
    }
    return line + "\r\n";
}

void ShowReportProgress(int16 position) {
    ReportFileState& state = State();
    ShowProgress(state.progressMessage, position, 1, 0, noErr, 0);
}

// The rows of one section, in reading order. A report of a long document has a row for every link:
// the rows go to the file in large pieces rather than one write each, and the records of the other
// section are passed over without being read.
int16 WriteSection(int16 kind, int16 status) {
    // A piece is measured after a row has been added, so it may exceed this size by part of one
    // row; no row is split between two writes.
    constexpr size_t kPieceSize = 64 * 1024;
    ReportRow row;
    std::memset(static_cast<void*>(&row), 0, sizeof row);
    std::string piece;
    for (int32 index = 0; status == noErr; ++index) {
        int16 recordKind = 0;
        if (!GetReportRecordKind(index, &recordKind))
            break;
        if (recordKind != kind)
            continue;
        uint8 found = 0;
        status = ReadReportRow(index, &row, &found, status);
        if (status != noErr || !found)
            break;
        piece += JoinCells(RowCells(&row, kind == kReportFrameRecord));
        if (piece.size() >= kPieceSize) {
            status = Write(piece, kReportWriteFailed, status);
            piece.clear();
        }
        AdvanceReportProgress();
    }
    // Writes the rows left over from the last full piece. After a failure the status comes back
    // and nothing is written; with no rows left an empty piece counts as success.
    return Write(piece, kReportWriteFailed, status);
}

// The index keys of `source` that no record of the definition uses, in index order.
int16 WriteUnusedKeys(TLWReplacingFile* file, OpenSource* source, ConstStringPtr definitionName,
                      int16 sortType, bool* wroteAny, int16 status) {
    // For sort type 2 the records are taken to be in key order like the index, and one pass over
    // both lists is enough. For other sort types each index key is compared with the records until
    // one matches, which needs no order but takes up to keys times records comparisons.
    std::vector<const ReportRecord*> records;
    int32 count = 0;
    CountReportRecords(&count, noErr);
    for (int32 i = 0; i < count; ++i) {
        const ReportRecord* record = GetReportRecord(i);
        if (CompareReportNames(record->owner->definitionName, definitionName, true) == 0)
            records.push_back(record);
    }
    const auto writeKey = [&](const Str255 key, int16 current) {
        if (key[0] == 0)
            return current;
        *wroteAny = true;
        return WriteTo(file, PText(key) + "\r\n", kExceptionListWriteFailed, current);
    };
    Str255 key;
    int32 position = 0;
    // Reads the key at `position` without moving on, so callers raise `position` first. `found` is
    // cleared beforehand, and the loops end when it stays 0.
    const auto nextKey = [&](uint8* found) {
        *found = 0;
        key[0] = 0;
        GetIndexKeyAt(source, position, key, found, noErr);
    };
    uint8 found = 0;
    if (sortType == 2) {
        // Records in key order: one merge of the two sorted lists.
        nextKey(&found);
        const ReportRecord* previous = nullptr;
        for (const ReportRecord* record : records) {
            const bool exact = record->keyCompareExact != 0;
            // A key used by several records is handled once: the first of them has already moved
            // the index past it.
            if (previous && CompareReportNames(previous->key, record->key, exact) == 0)
                continue;
            previous = record;
            while (found && status == noErr) {
                // With index keys A, B, C and one record B, A is smaller and is written, B is
                // equal and passed over, and C is larger and ends the loop. C then waits for the
                // next record, or for the loop after the last one.
                const int32 order = CompareReportNames(key, record->key, exact);
                if (order > 0)
                    break;
                if (order < 0)
                    status = writeKey(key, status);
                ++position;
                nextKey(&found);
            }
        }
        // Keys after the last record's key are all unused. With no records for the definition, the
        // whole index is written here.
        while (found && status == noErr) {
            status = writeKey(key, status);
            ++position;
            nextKey(&found);
        }
        return status;
    }
    for (nextKey(&found); found && status == noErr; ++position, nextKey(&found)) {
        bool used = false;
        for (const ReportRecord* record : records)
            if (CompareReportNames(key, record->key, record->keyCompareExact != 0) == 0) {
                used = true;
                break;
            }
        if (!used)
            status = writeKey(key, status);
    }
    return status;
}
} // namespace

bool IsReportFileOpen() {
    return State().file.IsOpen();
}

// The path last chosen. Closing the report does not clear it, so it can still be asked for
// afterwards.
const std::string& GetReportFilePath() {
    return State().path;
}

int16 WriteReportBytes(const void* bytes, int32 length, int16 failure, int16 status) {
    if (status != noErr)
        return status;
    if (length <= 0)
        return noErr;
    TLWReplacingFile& file = State().file;
    return file.IsOpen() && file.Write(bytes, static_cast<size_t>(length)) == noErr ? noErr : failure;
}

// A total of 0 serves when the number of rows is not known yet; the list writers reset again once
// they have counted. The message is cut to 255 bytes, the most its length byte can tell.
void ResetReportProgress(int32 total, const char* messageKey) {
    ReportFileState& state = State();
    state.rowsTotal = total;
    state.rowsWritten = 0;
    state.percent = 0;
    state.shownPercent = 0;
    const std::string text = KeyText(messageKey);
    state.progressMessage[0] = static_cast<uint8>(std::min<size_t>(text.size(), 255));
    std::memcpy(state.progressMessage + 1, text.data(), state.progressMessage[0]);
}

// Redraws only after a gain of at least 10 percent. With 250 rows, row 25 reaches 10 and is shown,
// and the next redraw comes at row 50. The product is taken in 64 bits because rows times 100
// leaves 32 bits above 21,474,836 rows. A total of 0 counts as 100 percent.
void AdvanceReportProgress() {
    ReportFileState& state = State();
    ++state.rowsWritten;
    state.percent = state.rowsWritten > state.rowsTotal || state.rowsTotal <= 0
                        ? 100
                        : static_cast<int32>(static_cast<int64>(state.rowsWritten) * 100 / state.rowsTotal);
    if (state.percent != 0 && state.percent >= state.shownPercent + 10) {
        ShowReportProgress(static_cast<int16>(state.percent));
        state.shownPercent = state.percent;
    }
}

void CloseReportProgress() {
    ShowReportProgress(-1);
}

// A cancelled dialog returns noErr with *cancelled at 1, so callers must test both. *cancelled is
// not cleared here; OpenReportFile does that. The path is stored before the file is opened and is
// therefore set even if that fails.
int16 ChooseReportFile(uint8* cancelled, int16 status) {
    if (status != noErr)
        return status;
    std::string chosen;
    if (!ChooseTextFileToSave("0x1B9E00kLVReportSaveFileDialogTitleKey",
                              "0x1B9E00kLVReportDefaultFilenameKey", &chosen)) {
        *cancelled = 1;
        return noErr;
    }
    ReportFileState& state = State();
    state.path = chosen;
    // The chosen file is replaced only when the run's report is written whole: until then it keeps what
    // it held, and a failed run leaves it so.
    return state.file.Open(chosen) == noErr ? noErr : kReportCreateFailed;
}

// The placeholder list gets its full header at once, the kinds 2 and 3 at most a byte order mark.
// For other kinds, or when no process report is running, no file is opened and the result is still
// noErr.
int16 OpenReportFile(uint8* cancelled) {
    *cancelled = 0;
    if (!ReportRunning())
        return noErr;
    ReportFileState& state = State();
    state.kind = gMergePrefs.reportKind;
    state.rowsTotal = state.rowsWritten = state.percent = state.shownPercent = 0;
    if (state.kind == kReportPlaceholderList) {
        int16 status = ChooseReportFile(cancelled, noErr);
        if (status != noErr || *cancelled)
            return status;
        return WriteReportHeader(noErr);
    }
    if (state.kind == 2 || state.kind == 3) {
        int16 status = ChooseReportFile(cancelled, noErr);
        if (status != noErr || *cancelled || !gMergePrefs.reportWriteBom)
            return status;
        return Write("\xEF\xBB\xBF", kReportWriteFailed, status);
    }
    return noErr;
}

int16 WriteReportHeader(int16 status) {
    if (status != noErr)
        return status;
    // The UTF-8 byte order mark counts only as the first bytes of a file, so it goes out ahead of
    // the header text.
    if (gMergePrefs.reportWriteBom)
        status = Write("\xEF\xBB\xBF", kReportWriteFailed, status);
    status = Write(MessageText(SingleBatchReport() ? lvmsg::kReportBatchHeader : lvmsg::kReportHeader),
                   kReportWriteFailed, status);
    DateRecord today;
    TLWSecondsToDate(TLWGetTime(nullptr), &today);
    status = Write(MessageText(lvmsg::kReportDate) + TwoDigits(today.month) + "/" + TwoDigits(today.day) +
                       "/" + std::to_string(today.year) + "\r\n",
                   kReportWriteFailed, status);
    // This line has to agree with the sections that WritePlaceholderList writes. The mode matters
    // only with reportUseProcessOptions on; with it off both sections are written, whatever the
    // mode, and the line says so.
    const int16 mode = gMergePrefs.textFramesMode;
    if (gMergePrefs.reportUseProcessOptions && mode == 1)
        status =
            Write(KeyText("0x1B9E00kLVTRReportIncludesTextItemsOnly") + "\r\n", kReportWriteFailed, status);
    else if (gMergePrefs.reportUseProcessOptions && mode == 2)
        status =
            Write(KeyText("0x1B9E00kLVTRReportContainsPicturesOnly") + "\r\n", kReportWriteFailed, status);
    else if (!gMergePrefs.reportUseProcessOptions || mode == 0)
        status =
            Write(KeyText("0x1B9E00kLVTRReportContainsTextAndPictures") + "\r\n", kReportWriteFailed, status);
    if (gMergePrefs.batchReport) {
        const int32 count = GetBatchItemCount();
        status = Write(MessageText(lvmsg::kReportBatchDocuments) + " (" + std::to_string(count) + "):  ",
                       kReportWriteFailed, status);
        for (int32 i = 0; i < count && status == noErr; ++i) {
            Str255 name;
            GetBatchItemName(i, name);
            status = Write(PText(name) + (i + 1 < count ? ", " : "\r\n"), kReportWriteFailed, status);
        }
    }
    if (SingleBatchReport()) {
        std::string line = MessageText(lvmsg::kReportDefinitionLine);
        if (!gMergePrefs.reportUseProcessOptions)
            line += MessageText(lvmsg::kReportCurrentDefinition);
        else if (gMergePrefs.batchUseDocumentDefinition)
            line += MessageText(lvmsg::kReportEachDocumentsDefinition);
        else
            line += PText(gMergePrefs.batchDefinitionName);
        status = Write(line + "\r\n", kReportWriteFailed, status);
    }
    return status;
}

int16 WritePlaceholderList(int16 result, int16 error, ConstStringPtr keyText, ConstStringPtr definitionName,
                           ConstStringPtr documentName) {
    int16 status = noErr;
    const bool single = SingleBatchReport();
    const std::string document = PText(documentName);
    const std::string definition = PText(definitionName);
    if (!single) {
        std::string line;
        // The batch index counts from 0 and the list from 1, so index 0 is written as "1) " and
        // the document name.
        if (gMergePrefs.batchReport)
            line = "\r\n" + std::to_string(GetBatchCurrentIndex() + 1) + ") " + document;
        else
            line = MessageText(lvmsg::kReportDocument) + document;
        if (!definition.empty())
            line += gMergePrefs.reportUseProcessOptions ? "    DDF: " + definition
                                                        : MessageText(lvmsg::kReportCurrentDefinition);
        status = Write(line + "\r\n", kReportWriteFailed, status);
    }
    if (error != 0) {
        std::string line = "\r\n" + ErrorText(result < 0 ? kErrRecordNotFound : kErrProcessFailed);
        // A single batch report has no document line above the message, so the message itself
        // names the document and the definition, each only when known.
        if (single) {
            if (!document.empty())
                line += MessageText(lvmsg::kReportDocument) + document + "; ";
            if (!definition.empty())
                line += "  DDF: " + definition + "; ";
        }
        status = Write(line, kReportWriteFailed, status);
        line = ErrorText(error);
        AppendAfterBlank(line, PText(keyText));
        AppendAfterBlank(line, ErrorText(result < 0 ? kErrNoRecordForKey : kErrForKey));
        status = Write(line + "\r\n", kReportWriteFailed, status);
    }
    // In a single batch report, an error with a result of 0 or more ends this document's part
    // here. In a separate report the rows gathered so far still follow the message.
    if (status != noErr || (single && error != 0 && result >= 0))
        return status;
    bool anyColumn = false;
    for (uint8 on : gMergePrefs.reportColumns)
        anyColumn = anyColumn || on != 0;
    if (!anyColumn)
        return status;
    int32 count = 0;
    CountReportRecords(&count, noErr);
    // One total serves both sections, so the bar runs on from the text rows to the picture rows
    // instead of starting again.
    ResetReportProgress(count, kPlaceholderProgressKey);
    if (!GetReportRecord(0)) {
        ClearReportLists();
        return status;
    }
    status = Write("\r\n", kReportWriteFailed, status);
    if (result >= 0)
        status = Write(JoinCells(RowCells(nullptr, false)), kReportWriteFailed, status);
    const bool filtered = gMergePrefs.reportUseProcessOptions != 0;
    const int16 mode = gMergePrefs.textFramesMode;
    // With process options on, mode 1 leaves only the text section and mode 2 only the pictures;
    // without them both are written. The picture heading below appears only where both can follow
    // each other. A negative result writes no rows in either.
    if (!(filtered && mode == 2) && result >= 0)
        status = WriteSection(kReportTextRecord, status);
    if (!(filtered && mode == 1)) {
        if (!filtered || mode == 0)
            status = Write("\r\n" + KeyText("0x1B9E00kLVTRPictureReportString") + "\r\n\r\n",
                           kReportWriteFailed, status);
        if (result >= 0)
            status = WriteSection(kReportFrameRecord, status);
    }
    return status;
}

// Does nothing when the user cancelled the file choice, since no file is open then. The result,
// error and names serve the placeholder list alone; the export takes only a status.
int16 WriteDataExportReport(int16 result, int16 error, ConstStringPtr keyText, ConstStringPtr definitionName,
                            ConstStringPtr documentName) {
    ReportFileState& state = State();
    if (!state.file.IsOpen() || !ReportRunning())
        return noErr;
    int16 status = noErr;
    if (state.kind == kReportPlaceholderList) {
        ResetReportProgress(0, kPlaceholderProgressKey);
        ShowReportProgress(0);
        status = WritePlaceholderList(result, error, keyText, definitionName, documentName);
    } else if (state.kind == 2 || state.kind == 3) {
        ResetReportProgress(0, kExportProgressKey);
        ShowReportProgress(0);
        status = WriteDataExport(noErr);
        // The full bar stays up for half a second, so a short export is seen to have run.
        ShowReportProgress(100);
        TLWDelay(30, nullptr);
    }
    CloseReportProgress();
    return status;
}

int16 WriteExceptionReport(int16 status) {
    if (status != noErr || !State().file.IsOpen() || !gMergePrefs.reportExceptionList)
        return status;
    ResetReportProgress(0, kExceptionProgressKey);
    ShowReportProgress(0);
    const std::string titleText = KeyText("0x1B9E00kLVTRReportTitleUnassignedKeys");
    Str255 title;
    title[0] = static_cast<uint8>(std::min<size_t>(titleText.size(), 255));
    std::memcpy(title + 1, titleText.data(), title[0]);
    status = WriteExceptionList(&State().file, gMergePrefs.reportSortType, -1, title, status);
    CloseReportProgress();
    return status;
}

// Goes through the report's documents until an index has none, passing over those whose definition
// cannot be found. The unnamed argument is ignored. wroteAny is shared by all documents, so the
// word for none appears only when not one of them gave a key.
int16 WriteExceptionList(TLWReplacingFile* file, int16 sortType, int16, ConstStringPtr title, int16 status) {
    if (status != noErr)
        return status;
    int32 count = 0;
    CountReportRecords(&count, noErr);
    ResetReportProgress(count, kExceptionProgressKey);
    status = WriteTo(file, "\r\n\r\n" + PText(title) + "\r\n\r\n", kExceptionListWriteFailed, status);
    bool wroteAny = false;
    for (int32 index = 0; status == noErr; ++index) {
        const ReportDocument* document = GetReportDocument(index);
        if (!document)
            break;
        RecordDefinition* definition = nullptr;
        if (FindDefinitionByName(document->definitionName, &definition, noErr) != noErr || !definition)
            continue;
        OpenSource* source = nullptr;
        int16 answer = 0;
        int16 dataType = 0;
        const OSErr opened = OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, &dataType,
                                                         nullptr, noErr, nullptr);
        // A document whose data cannot be opened has no keys to list: the others are still listed.
        if (opened == noErr && source)
            status = WriteUnusedKeys(file, source, document->definitionName, sortType, &wroteAny, status);
        // Runs after a failed opening too, so that one document's sources are closed before the
        // next document opens its own.
        CloseAllDataSources(noErr);
    }
    if (status == noErr && !wroteAny)
        status = WriteTo(file, KeyText("0x1B9E00kLVTRDefaultNoneString") + "\r\n", kExceptionListWriteFailed,
                         status);
    // The loops above do not advance the bar, so it is set to full here.
    ReportFileState& state = State();
    state.percent = 100;
    ShowReportProgress(100);
    return status;
}

int16 CloseReportFile() {
    TLWReplacingFile& file = State().file;
    if (!file.IsOpen())
        return noErr;
    // A write that failed was reported by its writer; the chosen file keeps what it held.
    if (file.Error() != 0) {
        file.Abandon();
        return noErr;
    }
    // Only this step puts the written report in place of the chosen file. No writer has reported a
    // failure at this point, so it gets a status of its own.
    return file.Commit() == noErr ? noErr : kReportWriteFailed;
}
