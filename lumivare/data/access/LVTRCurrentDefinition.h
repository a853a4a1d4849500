// The current record definition and its data source: opening it, keeping the stored definition in line
// with the source that was really opened (a data file found elsewhere, other ODBC or HTTP credentials),
// counting its records, and the names, paths and counts the user interface shows. Also the module
// interface's export and import of definitions to and from a path.
//
// Routines that take a status follow the chained convention: a non-zero incoming status is returned at
// once, nothing done.
#pragma once

#include "PMString.h"
#include "portability/TLWTypes.h"

struct OpenSource;
struct RecordDefinition;

// Makes the named definition of the current set current (the set's first for an empty name) and hands
// its rule set to the rules plug-in, whose failures are shown as alerts. A failed lookup stays in the
// engine status (LastStatus) for the idle task to show.
void SelectCurrentDefinition(ConstStringPtr name);

// After a source was opened for the named definition: when the source differs from what the definition
// stores (file: the index path or the data file path; ODBC, HTTP: the source name, user id or
// password), the definition takes the source's values, is stored and copied into the front document.
// *definition is then looked up again by name, because storing replaces the definition. Passwords go
// into the local definition only; the copies meant for documents never carry them.
OSErr SyncDefinitionWithDataSource(ConstStringPtr definitionName, OpenSource* source,
                                   RecordDefinition** definition, OSErr status);
// For a file definition whose index file is not named or missing while its data file exists: the
// source is opened from that data file, without asking, and the definition brought in line with it.
// *definition may be null: the definition of that name is used.
OSErr RelinkDataFileFromFullPath(ConstStringPtr definitionName, RecordDefinition** definition, OSErr status);
// Opens the current definition's source (the user may be asked to locate it; a given data file path is
// taken as the new data file), brings the definition in line and writes its name into the front
// document's link record. *openFailed (may be null) is set when no source could be opened.
OSErr OpenCurrentDefinitionData(uint8* openFailed, OSErr status, const char* dataFilePath);
// The records of the current definition's source, trailing empty records not counted. `openMode` 1
// opens without asking the user to locate anything. `answer` and `dataType` (each may be null) receive
// the open's answer and data type.
OSErr CountCurrentDefinitionRecords(int16 openMode, int32* count, int16* answer, int16* dataType);
// The record-delimiter setting (0 CR, 1 CRLF, 2 LF, 3 detect) of the named definition, the current one
// for an empty or null name; stored and copied into the front document.
OSErr SetDefinitionRecordDelimiter(ConstStringPtr definitionName, int16 value);

// The data file path as a new UTF-8 block (freed with TLWDisposePtr; empty when the source check finds
// no file), the ODBC and HTTP source names (Str255 each), and whether the source is ready for use. Each
// output may be null.
OSErr GetDataSourceInfo(const RecordDefinition* definition, char** dataFilePath, StringPtr odbcName,
                        StringPtr httpName, uint8* connected, OSErr status);
// The picture search path as a new block (freed with TLWDisposePtr) and the two flags; each output may
// be null.
OSErr GetPictureSearchSettings(const RecordDefinition* definition, char** searchPath, uint8* subfolders,
                               uint8* enabled, OSErr status);

// The current source's name: the ODBC or HTTP source name, or the data file's name; with `fullPath`,
// the data file's path (the source name for ODBC and HTTP). Empty without a current definition or
// when the source check finds no source.
void GetCurrentDataSourceName(PMString& name, PMString* fullPath);
// The same name as platform text, cut to 255 bytes.
void GetDataSourceNamePString(StringPtr name);
// The data file's name without its extension (the source name for ODBC and HTTP).
void GetDataSourceBaseName(StringPtr name);

// The text kind of the source's values: the definition's for ODBC and HTTP (2, detect, read as 1),
// the index header's for a file. kNoSourceDataTypeErr without a definition, or for a file source
// without an open database; 0 otherwise.
OSErr GetSourceDataType(const RecordDefinition* definition, const OpenSource* source, int16* dataType);

// The current definition's data file path, or the "None" text.
PMString GetDataFilePathText();
// The current source's record count ("," between thousands; one less with the header option), inside
// the record-count text when `withLabel` is set. Empty when there are no records.
PMString GetRecordCountText(uint8 withLabel);

// Writes every definition of the current set (the "Record Definitions" file when none is loaded) to
// the file at the UTF-8 path, without passwords. -1 for an empty path. An existing file is replaced in
// one exchange, so a failed write leaves it as it was.
OSErr ExportDefinitionsToPath(const char* path);
// Replaces the current set's definitions by those of the file at the UTF-8 path, keeping the local
// passwords. -1 for an empty path.
OSErr ImportDefinitionsFromPath(const char* path);

// 1 while the data preview is open (the definitions may not change then), with `warn` after a
// warning; else 0.
int16 CheckDataPreviewLock(uint8 warn);

// Names the current definition in the front document's definition link record and writes the record;
// the error alert when that fails. Nothing without a front document.
void WriteCurrentNameToFrontDocument();
