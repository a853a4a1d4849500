// Quick setup: a delimited data file turned into the current record definition in one step. The file's
// encoding, record delimiter, field delimiter, text qualifier and header names are detected into a
// `QuickSetupBlock` and a list of field rows; the dialog (view 264, LVTRQuickSetupDialog.h) edits both;
// ApplyQuickSetup writes them into the definition with one variable link per field.
#pragma once

#include "PMString.h"
#include "data/definitions/RecordDefinition.h"
#include "portability/TLWByteOrder.h"
#include "portability/TLWTypes.h"

#include <vector>

constexpr int32 kQuickSetupMaxFields = 1500;
constexpr int32 kQuickSetupNameLimit = 255; // characters collected for one header name

// Record delimiters of the block.
constexpr int16 kQuickSetupCRLF = 1;
constexpr int16 kQuickSetupCR = 2;
constexpr int16 kQuickSetupLF = 3;

// Encodings of the block: index + 1 of the dialog's encoding pop-up; 0 before detection.
constexpr int16 kQuickSetupEncodingPlatform = 1;
constexpr int16 kQuickSetupEncodingUTF8 = 2;

// Warning states of a detection.
constexpr int16 kQuickSetupNoWarning = 0;
constexpr int16 kQuickSetupNameCut = 1;
constexpr int16 kQuickSetupTooManyFields = 2;

// One field of the block.
struct QuickSetupFieldEntry {
    Str31 name;
    int32 linkType; // 0 text, 1 picture
    int16 createLink;
    uint8 reserved[2];
};
TLW_PIN(QuickSetupFieldEntry, name, 0, 32);
TLW_PIN(QuickSetupFieldEntry, linkType, 32, 4);
TLW_PIN(QuickSetupFieldEntry, createLink, 36, 2);
TLW_PIN(QuickSetupFieldEntry, reserved, 38, 2);
static_assert(sizeof(QuickSetupFieldEntry) == 40, "a quick setup field entry is 40 bytes");

// What the setup detected and the user chose, handed from the setup to the dialog and on to
// ApplyQuickSetup.
struct QuickSetupBlock {
    int32 headerState;
    char dataFilePath[kDefinitionPathSize]; // UTF-8, NUL-terminated
    char fieldDelimiter;
    char textQualifier; // 0 for none
    int16 recordDelimiter;
    int16 encoding;
    uint8 detectRecordDelimiter;
    uint8 reserved;
    int16 noDataHandling;
    Str31 noDataText;
    int16 deleteWhat;
    QuickSetupFieldEntry fields[kQuickSetupMaxFields];
};
TLW_PIN(QuickSetupBlock, headerState, 0, 4);
TLW_PIN(QuickSetupBlock, dataFilePath, 4, 1024);
TLW_PIN(QuickSetupBlock, fieldDelimiter, 1028, 1);
TLW_PIN(QuickSetupBlock, textQualifier, 1029, 1);
TLW_PIN(QuickSetupBlock, recordDelimiter, 1030, 2);
TLW_PIN(QuickSetupBlock, encoding, 1032, 2);
TLW_PIN(QuickSetupBlock, detectRecordDelimiter, 1034, 1);
TLW_PIN(QuickSetupBlock, reserved, 1035, 1);
TLW_PIN(QuickSetupBlock, noDataHandling, 1036, 2);
TLW_PIN(QuickSetupBlock, noDataText, 1038, 32);
TLW_PIN(QuickSetupBlock, deleteWhat, 1070, 2);
TLW_PIN(QuickSetupBlock, fields, 1072, 60000);
static_assert(sizeof(QuickSetupBlock) == 61072, "the quick setup block is 61072 bytes");

// A new setup's block: zeroed, tab, double quote, CR, automatic record delimiter, the path (cut to 1023
// bytes at a character's end).
void InitQuickSetupBlock(QuickSetupBlock* block, const char* dataFilePath);

// One row of the dialog's field list.
struct QuickSetupRow {
    Str255 name;
    int16 picture = 0; // the header name began with "@"
    int16 create = 1;  // a link will be made for the field
    PMString links;    // the variable links that use the field (remap only)
};

// The rows detected and the warning the dialog shows once at validation.
struct QuickSetupFields {
    std::vector<QuickSetupRow> rows;
    int16 warning = kQuickSetupNoWarning;
};

// ---- detection ----

// Where the data start: past a UTF-8 byte order mark.
int32 FindFirstDataByte(const uint8* buffer, int32 length);
// The first CR LF (1), lone CR (2) or LF (3) from the first data byte; *value untouched without one.
void DetectRecordDelimiter(const uint8* buffer, int32 length, int16* value);
// The header line from the first data byte up to the record delimiter; false for an empty buffer.
bool ReadHeaderLine(const uint8* buffer, int32 length, int16 recordDelimiter, int32* start,
                    int32* lineLength);
// Tab, comma, semicolon or caret, by the header's characters; never a space.
char DetectFieldDelimiter(const uint8* line, int32 length);
// The double quote, the single quote, or 0: the quote that closed the most fields (the double quote on
// a tie), with a progress display over long buffers.
char DetectTextQualifier(const uint8* buffer, int32 length, char delimiter);
// Appends the header's names as rows (at most 1500; the rest set the warning 2).
void SplitFieldNames(const uint8* line, int32 length, char delimiter, char qualifier, int16 encoding,
                     QuickSetupFields* fields);
// Detection over the whole buffer into the block and new rows. `initial` also detects the field
// delimiter and text qualifier; otherwise the block's are kept, and the record delimiter is detected
// only when the block asks for it.
void DetectQuickSetup(const uint8* buffer, int32 length, uint8 initial, QuickSetupBlock* block,
                      QuickSetupFields* fields);

// ---- the field list ----

// Every non-empty name becomes its zero-padded position, "-" and the name.
void NumberFieldNames(QuickSetupFields* fields);
// The names of the variable links of the definition that show the field, joined by ", ".
PMString ListLinksUsingField(const RecordDefinition* definition, ConstStringPtr fieldName);
// The links column of every row (remap): the links that use its field and create 0, or the new-link text
// and create 1.
void FillQuickSetupLinks(const RecordDefinition* definition, QuickSetupFields* fields);
// The rows into the block's entries in list order: names cut to 31 characters (warning 1), link type the
// picture flag, create flag the row's in a remap, else 1.
void StoreQuickSetupRows(QuickSetupFields* fields, uint8 remap, QuickSetupBlock* block);

// ---- the setup ----

// ApplyQuickSetup's answer when the definition is not in the current set.
constexpr OSErr kQuickSetupNoDefinitionErr = -1;
// Set by every setup that changed the definitions.
extern uint8 gQuickSetupChanged;

// The definition of that name takes the block's settings and fields (see the source for the steps);
// a new setup replaces its variable links by one per field, a remap adds links for new fields only.
OSErr ApplyQuickSetup(ConstStringPtr definitionName, const QuickSetupBlock* block, uint8 remap);
// After a confirmed remap: links whose field has gone are deleted unless the document or a rule uses
// them; those kept are listed in the unmapped links dialog, after which the variable links dialog opens.
void HandleUnmappedLinks();
// The user's data file: true with its UTF-8 path in `path` (1024 bytes) and the last data file path.
bool16 ChooseDataFile(char* path, int16* code);

// The last data file a setup chose (UTF-8).
extern char gLastDataFilePath[kDefinitionPathSize];
