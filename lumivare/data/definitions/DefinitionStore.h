// The definition store: the process-wide definition set of the "Record Definitions" file (loaded at
// start-up, edited in memory, written back by the idle task when it changed), the current definition,
// export to and import from "ddf" files, reset to the defaults, the copies of a definition that
// documents carry, and the editing requests of dialogs, module selectors and start-up.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done. The current set is the first set of gDefinitionSets.
#pragma once

#include "data/definitions/DefinitionText.h"
#include "data/definitions/RecordDefinition.h"

// Status codes of the store (the model's codes come from RecordDefinition.h).
constexpr OSErr kImportedSetNameMemoryErr = 42;
constexpr OSErr kDefinitionsFileOpenErr = 45;
constexpr OSErr kDefinitionsTemporaryCreateErr = 46;
constexpr OSErr kExportFileDeleteErr = 48;
constexpr OSErr kExportFileCreateErr = 49;
constexpr OSErr kDefinitionsFileCreateErr = 54;
constexpr OSErr kDefinitionsExchangeErr = 106;
constexpr OSErr kDocumentCopyDuplicateErr = 134;
constexpr OSErr kDocumentCopyHandleErr = 135;

// The signature of the default definition.
constexpr char kDefaultDefinitionSignature[] = "TALVERNJNT";

// The definition merges, links and dialogs use; null when none. It points into the current set and is
// found again by name after the set changes (FindCurrentDefinition).
extern RecordDefinition* gCurrentDefinition;

// The current set, or null.
RecordDefinitionSet* GetCurrentDefinitionSet();
// Makes the definition named by the current definition name the current definition, and returns it
// (null when the current set holds no such definition).
RecordDefinition* FindCurrentDefinition();

// ---- loading, saving, export, import, reset ----

// Reads the "Record Definitions" file (folder "Lumivare" of the root folder, both made when missing)
// into a new set of the ring. A missing file, or any file when `recreate` is set, is made anew and
// empty (54); a file made now may lack a signature. On success the set gets the default definition
// and the file's path. Any other read error disposes the set and is returned. `answer` is set to 0.
OSErr LoadRecordDefinitionsFile(uint8 recreate, RecordDefinitionSet** ring, uint8* answer, OSErr status);
// LoadRecordDefinitionsFile into gDefinitionSets, the default records, then the current definition:
// the one bearing the fixed embedded name in the fixed-embedded-name mode, else the set's first.
// Its name is copied to `name` (a Str255).
OSErr LoadCurrentDefinitions(uint8 recreate, uint8* answer, StringPtr name, OSErr status);

// Writes every definition of a changed set to its file through "rds.tmp" and an exchange, and clears
// the changed flag. On failure the file keeps its old contents and the set stays changed.
OSErr SaveDefinitionsFile(RecordDefinitionSet* set, OSErr status);
OSErr SaveCurrentDefinitions(OSErr status);
// The same to the given file, whatever the changed flag, which it leaves alone.
OSErr SaveDefinitionSetAs(RecordDefinitionSet* set, const char* target, OSErr status);

// Asks for a file to export to ("ddf") and writes every definition of the set there; cancel sets
// `*cancelled` and answers 0.
OSErr ExportDefinitionsFile(RecordDefinitionSet* set, uint8* cancelled, OSErr status);
OSErr ExportCurrentDefinitions(uint8* cancelled, OSErr status);

// Creates a set of that name in the ring and reads the text from the open file (closed afterwards)
// or from the handle (consumed). 0 also for a text without signature when tolerated; any other error
// disposes the set.
// Tells the user where the definitions text read last from the file at `path` was not read as written
// (an alert naming the file, line and word); nothing when it was.
void ReportDefinitionTextProblem(const char* path);
OSErr ReadDefinitionSet(ConstStringPtr name, int16 fileRef, Handle handle, RecordDefinitionSet** ring,
                        RecordDefinitionSet** set, uint8 tolerateMissingSignature, OSErr status);
// Reads a definitions file (the UTF-8 path, or the one the user chooses when null) into a new set of
// the ring named after the file, its path statements ignored. Cancel sets `*cancelled` and answers 0.
OSErr OpenDefinitionsFileAsSet(RecordDefinitionSet** ring, RecordDefinitionSet** set, const char* path,
                               uint8* cancelled, OSErr status);
// Replaces the definitions of `current` (and of its file) by those of a definitions file; the
// definition bearing the fixed embedded name is kept, without data paths, when the file has none.
// The current set is disposed only when the import succeeded.
OSErr ImportDefinitions(RecordDefinitionSet** ring, RecordDefinitionSet* current, const char* path,
                        uint8* cancelled, OSErr status);
// ImportDefinitions on the current set, then the defaults and the current definition as after a load;
// its name is copied to `name`.
OSErr ImportCurrentDefinitions(uint8* cancelled, StringPtr name, const char* path, OSErr status);
// Deletes every definition of the current set, then makes the default definition and records.
OSErr ResetCurrentDefinitions(OSErr status);

// ---- defaults ----

// Adds the default definition (fixed embedded name, signature "TALVERNJNT", one search criteria,
// extraction record and style record named by their messages) when the set lacks it.
OSErr EnsureDefaultDefinition(RecordDefinitionSet* set, OSErr status);
// Gives the set's first definition a default search criteria, extraction record and style record
// where it has none, and with `clearPaths` empties its data paths.
OSErr EnsureDefaultRecords(RecordDefinitionSet* set, uint8 clearPaths, OSErr status);

// ---- accessors of the current set (without a current set each returns the status untouched) ----

OSErr FindDefinitionByName(ConstStringPtr name, RecordDefinition** definition, OSErr status);
OSErr GetCurrentSetDefinitionByIndex(int32 n, RecordDefinition** definition, OSErr status);
OSErr GetCurrentSetDefinitionIndex(const RecordDefinition* definition, int32* index, OSErr status);

// ---- editing requests (on the definition named by the current definition name) ----

// Operation 1 copies the named definition's fixed part (and a heap copy of its rule set into the
// caller's holder); 2 stores the request's copy replacing the definition it was taken from, under the
// request's name; 3 deletes; 4 stores a copy under the request's name. `result` is 0 when done.
OSErr AccessCurrentRecordDefinition(DefinitionUpdateRecord* request, OSErr status);
// Operation 1 gets, 2 stores (a full table stores nothing and answers result -1), 3 deletes.
OSErr AccessCurrentSearchCriteria(SearchCriteriaRequest* request, OSErr status);
OSErr AccessCurrentExtractionRecord(ExtractionRecordRequest* request, OSErr status);
OSErr AccessCurrentStyleRecord(StyleRecordRequest* request, OSErr status);

// Stores a record under the name into the definition: overwrites the record of that name, else adds
// one (extraction records in name order, the others at the end). A full table changes nothing and
// sets `*result` to -1; otherwise `*result` is 0 and the set is marked changed.
OSErr StoreSearchCriteria(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                          const SearchCriteria* record, int16* result, OSErr status);
OSErr StoreExtractionRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                            const ExtractionRecord* record, int16* result, OSErr status);
OSErr StoreStyleRecord(RecordDefinitionSet* set, RecordDefinition* definition, ConstStringPtr name,
                       const StyleRecord* record, int16* result, OSErr status);

// ---- document copies ----

// The named definition of the current set as text in a new handle, without its passwords, for a
// document to carry; null (and 0) when the set has no such definition. The caller owns the handle.
OSErr WriteDefinitionToHandle(ConstStringPtr name, Handle* handle, OSErr status);
// Reads a document's copy (the handle keeps its text), takes its definition named `sourceName`, and
// puts it into the current set under `newName`, replacing a definition of that name. Its data paths
// are emptied when `clearPaths` is set or when they are not bare names or drive paths; passwords it
// lacks are kept from the definition it replaces.
OSErr AdoptDocumentDefinition(ConstStringPtr sourceName, ConstStringPtr newName, Handle handle, OSErr status,
                              uint8 clearPaths);

// ---- passwords ----
// Passwords live only in the local "Record Definitions" file. Every other copy of a definition that
// leaves the process (exports, document copies, index-file headers) carries them blank, and a
// definition that comes back without them takes them from the local definition it stands for.

void BlankDefinitionPasswords(DefinitionFixedPart* fixed);
// For each of the ODBC and HTTP passwords that `incoming` lacks: the password of the first definition
// of `local` with the same name (ignoring case), source name and user id, when there is one.
void CarryOverLocalPasswords(const RecordDefinitionSet* local, DefinitionFixedPart* incoming);
// Whether a definitions file at that path may hold passwords: only the local "Record Definitions" file.
DefinitionPasswords PasswordsForDefinitionsFile(const char* path);
