// The report file of a document-processing run: chosen when the run starts, written for each processed
// document (its placeholder list or data export, then its exception list) and put in place when the
// run ends. The run writes a temporary file beside the chosen one; the chosen file is replaced only by
// a report written whole, so a run that fails to write leaves the file that was there.
#pragma once

#include "portability/TLWTypes.h"

#include <string>

class TLWReplacingFile;

// Results.
constexpr int16 kReportCreateFailed = 72;
constexpr int16 kReportOpenFailed = 73;
constexpr int16 kReportWriteFailed = 74;
constexpr int16 kExceptionListWriteFailed = 142;

// Report kinds.
constexpr int16 kReportPlaceholderList = 1;

// Only while a report run is in progress: asks for the file and writes the header of the kind in
// effect. *cancelled is 1 when the user cancelled the chooser (no error).
int16 OpenReportFile(uint8* cancelled);
int16 ChooseReportFile(uint8* cancelled, int16 status);
int16 WriteReportHeader(int16 status);
// The report of one processed document. `result` is negative when no record was found for it, `error`
// a numbered error (0 for none), `keyText` the record key the document was processed with.
int16 WriteDataExportReport(int16 result, int16 error, ConstStringPtr keyText, ConstStringPtr definitionName,
                            ConstStringPtr documentName);
int16 WritePlaceholderList(int16 result, int16 error, ConstStringPtr keyText, ConstStringPtr definitionName,
                           ConstStringPtr documentName);
// The keys of the reported documents' data that no link uses, when the preferences ask for them.
int16 WriteExceptionReport(int16 status);
// The list for the report documents whose data opens; a document whose data does not open is skipped.
int16 WriteExceptionList(TLWReplacingFile* file, int16 sortType, int16 selector, ConstStringPtr title,
                         int16 status);
// Closes the file: a report written whole replaces the chosen file. 0, or kReportWriteFailed when it
// could not be put in place (the chosen file is then left as it was).
int16 CloseReportFile();

// Whether a report file is open, and the path chosen for it.
bool IsReportFileOpen();
const std::string& GetReportFilePath();
// Writes bytes to the open report file; `failure` is returned (and the report marked failed) on a
// failed or short write.
int16 WriteReportBytes(const void* bytes, int32 length, int16 failure, int16 status);
// Progress of the writers: the total of rows, the rows written, and the message shown.
void ResetReportProgress(int32 total, const char* messageKey);
void AdvanceReportProgress();
void CloseReportProgress();
