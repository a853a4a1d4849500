// ODBC and HTTP data sources: the main plug-in's side of the two companion data-source modules ('AQMj'
// and 'AQML'), reached only through the module protocol. The ring of open sources, the fetch dispatch
// and the record count belong to the data access (DataAccess.h); this holds the connection an open
// source keeps, the operations on it, and the module stubs.
//
// Every operation that takes a status returns it at once when it is not 0, except the two close
// operations, which always close.
#pragma once

#include "data/RecordDefinition.h"

struct OpenSource;
struct FetchRequest;

// One entry of the placeholder table of an execute request.
struct PlaceholderTableEntry;

// Data access modes as the mode check answers them.
constexpr int16 kRemoteModeFile = 0;
constexpr int16 kRemoteModeODBC = 1;
constexpr int16 kRemoteModeHTTP = 2;

// Status codes.
constexpr OSErr kOdbcAllocHandlesErr = 280;
constexpr OSErr kOdbcConnectErr = 281;
constexpr OSErr kOdbcConnectionMemErr = 282;
constexpr OSErr kOdbcExecuteErr = 285;
constexpr OSErr kHttpAllocHandlesErr = 363;
constexpr OSErr kHttpConnectErr = 364;
constexpr OSErr kHttpConnectionMemErr = 365;
constexpr OSErr kHttpExecuteErr = 368;

// The connection of one open ODBC or HTTP source, allocated in the source's pool.
struct SourceConnection {
    Str255 sourceName; // the ODBC data source name or the HTTP URL
    Str255 userId;
    Str255 password;
    uint64 environment; // the module's handles, opaque
    uint64 connection;
    uint8 connected;
    // Copies of the definition's sqlPrologue, sqlEpilogue, sqlRowCount (ODBC) or reqPrologue,
    // reqEpilogue, reqRowCount (HTTP) settings.
    FlaggedStr255 prologue;
    FlaggedStr255 epilogue;
    FlaggedStr255 rowCount;
    // Each statement runs at most once per connection.
    uint8 prologueRun;
    uint8 epilogueRun;
};

// ---- operations on sources ----

// 1 for mode 1 when the ODBC module answers its probe, 2 for mode 2 when the HTTP module does, else 0
// (a file source).
int16 GetDataAccessMode(int16 mode);

// The source's connection, opened when it has none.
OSErr OpenOdbcConnection(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                         SourceConnection** connection, OSErr status);
OSErr OpenHttpConnection(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                         SourceConnection** connection, OSErr status);
// Disconnects, frees the handles and the record, and clears the source's pointer; returns the status.
OSErr CloseOdbcConnection(Ptr* pool, OpenSource* source, OSErr status);
OSErr CloseHttpConnection(Ptr* pool, OpenSource* source, OSErr status);

// Lets the module ask the user for the source; `triple` is three Str255 back to back.
OSErr PromptOdbcSource(ConstStringPtr definitionName, StringPtr triple, uint8* cancelled, OSErr status);
OSErr PromptHttpSource(ConstStringPtr definitionName, StringPtr triple, uint8* cancelled, OSErr status);

// One record's field value for the request, with its fetch status.
OSErr FetchOdbcRecord(SourceConnection* connection, FetchRequest* request, uint8 utf8Wanted, Ptr* data,
                      int32* length, int16* fetchStatus, OSErr status);
OSErr FetchHttpRecord(SourceConnection* connection, FetchRequest* request, uint8 utf8Wanted, Ptr* data,
                      int32* length, int16* fetchStatus, OSErr status);

// ---- module stubs: true when the call reached the module; `result` is the module's result code ----

bool16 IsOdbcModulePresent();
bool16 HttpSourceIsAvailable();
bool16 OdbcSourceAllocHandles(uint64* environment, uint64* connection, int16* result);
bool16 HttpSourceAllocHandles(uint64* environment, uint64* connection, int16* result);
bool16 OdbcSourceConnect(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* userId, int32 userIdLength,
                         const uint8* password, int32 passwordLength, int16* result);
bool16 HttpSourceConnect(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* userId, int32 userIdLength,
                         const uint8* password, int32 passwordLength, int16* result);
bool16 OdbcSourceDisconnect(uint64 environment, uint64 connection, int16* result);
bool16 HttpSourceDisconnect(uint64 environment, uint64 connection, int16* result);
bool16 OdbcSourceFreeHandles(uint64* environment, uint64* connection, int16* result);
bool16 HttpSourceFreeHandles(uint64* environment, uint64* connection, int16* result);
// `data` receives a pointer block that the caller frees.
bool16 OdbcSourceExecute(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* fragment, int32 fragmentLength,
                         const uint8* criteriaFragment, int32 criteriaFragmentLength,
                         const PlaceholderTableEntry* table, int32 entryCount, Ptr* data, int32* dataLength,
                         int16* result);
bool16 HttpSourceExecuteRequest(uint64 environment, uint64 connection, const uint8* sourceName,
                                int32 sourceNameLength, const uint8* fragment, int32 fragmentLength,
                                const uint8* criteriaFragment, int32 criteriaFragmentLength,
                                const PlaceholderTableEntry* table, int32 entryCount, Ptr* data,
                                int32* dataLength, int16* result);
