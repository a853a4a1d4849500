// Data access: every read of data goes through here. A record definition's source (a delimited file
// through its index, or an ODBC or HTTP source through the companion modules) is opened once and kept
// in a process-wide ring of open sources; a changed data file or layout rebuilds the index; one field
// of one record is fetched by record number, or by key and search criteria.
//
// Every routine that takes a status follows the chained convention: a non-zero incoming status is
// returned at once, nothing done. The close routines are the exception: they close whatever status
// they are given, and return it.
#pragma once

#include "data/access/IndexFile.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/MergePrefsParts.h"

// The data file another module handed over for the current definition (the module selector that opens
// a data file stores it here); locating a data file takes it while the module mode flag is set. UTF-8,
// empty when none.
constexpr int32 kDataFilePathSize = 1024;
constexpr int32 kPresetDataFilePathSize = kDataFilePathSize;
extern char gPresetDataFilePath[kPresetDataFilePathSize];

constexpr int32 kSourcePathSize = kDataFilePathSize;

// The connection of an ODBC or HTTP source (RemoteSources.h).
struct SourceConnection;

// One open source, allocated in its node's pool.
struct OpenSource {
    char indexPath[kSourcePathSize]; // UTF-8
    OpenDatabase* database;          // or null
    Str255 odbcSourceName;
    Str255 odbcUserId;
    Str255 odbcPassword;
    SourceConnection* odbcConnection; // or null
    Str255 httpSourceName;            // the URL
    Str255 httpUserId;
    Str255 httpPassword;
    SourceConnection* httpConnection; // or null
};

// A node of the process-wide ring of open sources: the pool owns everything of the source.
struct SourceRingNode {
    SourceRingNode* next;
    SourceRingNode* previous;
    Ptr pool;
    OpenSource* source;
    // The index path the definition names, when the source's index had to be rebuilt into the "Index
    // Files" folder (an index elsewhere is never replaced): the next open of that definition finds this
    // source by it. Empty otherwise.
    char namedIndexPath[kSourcePathSize];
};

// A node of the process-wide queue of index files to delete.
struct DeleteQueueNode {
    DeleteQueueNode* next;
    DeleteQueueNode* previous;
    char path[kSourcePathSize];
};

// The request from which one link's value is fetched for one record. Zeroed before use; a null
// pointer means the item is not supplied. The file database uses the first six items; the rest serve
// the query templates of ODBC and HTTP sources.
struct FetchRequest {
    int32 recordNumber; // negative: by key; -2 a blank slot; on return the number of the record found
    ConstStringPtr key;
    const ExtractionRecord* extractionRecord;
    uint8 criteriaNamed;                  // a search criteria name was given, found or not
    const SearchCriteria* searchCriteria; // null when none was named or found
    int16 substituteBlock;                // 0 text values, 1 picture values
    ConstStringPtr definitionName;
    ConstStringPtr extractionRecordName;
    ConstStringPtr searchCriteriaName;
    ConstStringPtr styleRecordName;
    ConstStringPtr documentName;
    ConstStringPtr pageName;
    ConstStringPtr pageNumber;
    ConstStringPtr matchValues[3]; // Str255 each
    Handle* auxKeys;               // Pascal strings back to back, read in pairs
};

// Fetch statuses.
constexpr int16 kFetchFound = 0;
constexpr int16 kFetchBadTag = -1;
constexpr int16 kFetchNoMatch = -2;
constexpr int16 kFetchNoData = -3;

// Access modes of a definition.
constexpr int16 kAccessFile = 0;
constexpr int16 kAccessODBC = 1;
constexpr int16 kAccessHTTP = 2;

// Status codes.
constexpr OSErr kDataFileDateErr = 11;
constexpr OSErr kSourceMemErr = 30;
constexpr OSErr kValueMemErr = 33;
constexpr OSErr kQueuedIndexDeleteErr = 60;
constexpr OSErr kDeleteQueueMemErr = 61;
constexpr OSErr kHeaderBufferMemErr = 110;
constexpr OSErr kNoSourceDataTypeErr = 362;

// Closes every source, empties the delete queue and frees the header buffer (the globals of the
// globals unit); InitGlobals runs it.
void ResetDataAccessGlobals();

// Whether the ring holds an open source (a loaded index, a live connection) for what the definition
// names, which its next open takes as it stands without looking for its files.
bool IsDefinitionSourceOpen(const RecordDefinition* definition);
OSErr OpenDataSourceForDefinition(RecordDefinition* definition, uint8 doNotLocate, uint8 askAboutLayout,
                                  uint8 chooseAnew, OpenSource** source, int16* answer, int16* dataType,
                                  StringPtr report, OSErr status, const char* candidatePath);
OSErr OpenOrRefreshDataSource(SourceRingNode* node, RecordDefinition* definition, uint8 doNotLocate,
                              uint8 askAboutLayout, uint8 force, uint8 confirmEncoding, int16* answer,
                              StringPtr report, OSErr status);
// The value of the field the request's extraction record names, in a new block (freed with
// TLWDisposePtr; not NUL-terminated), or null with a length of 0.
OSErr FetchRecordFields(OpenSource* source, FetchRequest* request, uint8 utf8Wanted, Ptr* buffer,
                        int32* length, int16* fetchStatus, OSErr status);
// `entry` points at the found record's entry in section C, `bytes` at its bytes in the data image;
// both null when none was found.
OSErr FindRecord(OpenDatabase* database, FetchRequest* request, ConstStringPtr key,
                 const SearchCriteria* criteria, const uint8** entry, const uint8** bytes, OSErr status);
// Whether a candidate of FindRecord matches: `mode` is the run mode of the search (kRecordRunOne by
// record number, kRecordRunGroup by key), `counter` the number of candidates examined before this one,
// `entry` and `bytes` as FindRecord hands them out (an entry checked against the data image).
OSErr MatchSearchCriteria(OpenDatabase* database, const SearchCriteria* criteria, int32 counter, int16 mode,
                          const uint8* entry, const uint8* bytes, uint8* matched, OSErr status);
// With skipTrailingEmpty, records without content at the end of the file are not counted.
OSErr CountRecords(OpenSource* source, uint8 skipTrailingEmpty, int32* count, OSErr status);
// The number of the first record with the key that matches the criteria; -1 when none does.
OSErr LookupRecordNumberByKey(OpenSource* source, ConstStringPtr key, const SearchCriteria* criteria,
                              int32* recordNumber, uint8* found, OSErr status);
// `dataFilePath` (1024 bytes) and the triples (three Str255 each) may be null.
OSErr CheckDataSourceStatus(const RecordDefinition* definition, uint8* found, uint8* ready,
                            char* dataFilePath, StringPtr odbcTriple, StringPtr httpTriple, OSErr status);
// The text in a new block (freed with TLWDisposePtr), converted from platform text to UTF-8 when
// asked; null and a length of 0 for an empty text.
OSErr CopyPStringToNewBuffer(ConstStringPtr text, uint8 utf8Wanted, Ptr* buffer, int32* length, OSErr status);
// The preferences' substitute text of the kind in block 0 (text values) or 1 (picture values), copied as
// CopyPStringToNewBuffer does, when it is enabled; nothing otherwise.
OSErr CopySubstituteText(int16 block, SubstituteTextIndex which, uint8 utf8Wanted, Ptr* buffer, int32* length,
                         OSErr status);
// Closes the node's connections and database, frees its pool and unlinks it from the ring.
OSErr CloseDataSource(SourceRingNode* node, SourceRingNode** ring, OSErr status);
OSErr CloseAllDataSources(OSErr status);
OSErr ShutdownDataSources(OSErr status);
OSErr AllocateDatabaseHeaderBuffer(OSErr status);
OSErr QueueDatabaseFileForDeletion(const char* indexPath, OSErr status);
// Index paths come from definitions and documents, so only a file directly inside the "Index Files"
// folder is deleted (after the source that uses it is closed); any other queued path is dropped. A file
// that cannot be deleted gives kQueuedIndexDeleteErr, its node dropped and the rest left queued.
OSErr DeleteQueuedDatabaseFiles(OSErr status);

// The data access's process-wide state: the ring of open sources, the queue of index files to delete,
// the 76096-byte header buffer that index reads and builds share, and the data file of the source
// opened last (UTF-8). InitGlobals closes and frees what an earlier start-up in the process left.
extern SourceRingNode* gSourceRing;
extern DeleteQueueNode* gDeleteQueue;
extern uint8* gIndexHeaderBuffer;
extern char gCurrentDataFilePath[kDataFilePathSize];
