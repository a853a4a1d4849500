// The preflight report: a tab-separated text, one line per use of an asset (the file, its status and
// where it is), saved from the report dialog in the encoding the user picks, or written where a module
// asked.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

class TLWReplacingFile;

#include <string>

// The encodings, in the order of the save chooser's file types.
constexpr int16 kReportPlatformText = 0;
constexpr int16 kReportUTF8 = 1;
constexpr int16 kReportUTF8WithBOM = 2;

// Appends one line per asset use: the file name, its status and, for a missing asset, the name again
// (with the last request's message in brackets when there was one), else the asset's path.
void AppendPreflightReportLines(PMString& text);
// The whole report: the header line, then the use lines.
PMString MakePreflightReportText();
// Writes the report into the open file in the encoding. A non-zero status is returned at once; -1 when
// the UTF-8 text cannot be had, else the file layer's status.
int16 WritePreflightReportToFile(TLWReplacingFile* file, int16 status, int16 encoding);
// Writes the report at the UTF-8 path (the old file is replaced only by a whole new one); failures
// are not reported.
void WritePreflightReportFile(const std::string& path, int16 encoding);
// Asks for the file and its encoding and writes the report there. A cancelled chooser returns the
// status; otherwise *saved (may be null) becomes 1 and the write's status is returned (72 when the file
// cannot be created). A non-zero status is returned at once.
int16 SavePreflightReport(int16* saved, int16 status);
