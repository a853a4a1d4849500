// ODBC and HTTP data sources: the main plug-in's side of the two companion data-source modules ('AQMj'
// and 'AQML'), reached only through the module protocol. The ring of open sources, the fetch dispatch
// and the record count belong to the data access (DataAccess.h); this holds the connection an open
// source keeps, the operations on it, and the module stubs.
//
// Every operation that takes a status returns it at once when it is not 0, except the two close
// operations, which always close.
#pragma once

#include "data/definitions/RecordDefinition.h"

struct OpenSource;
struct FetchRequest;

// The request record of every module call (the first area of the call block): 152 bytes for the ODBC
// module, 160 for the HTTP module. After the two words, 8-byte slots from offset 8: a pointer, or an
// int32 in the slot's first four bytes, in host order.
constexpr int32 kOdbcRequestSlotCount = 18;
constexpr int32 kHttpRequestSlotCount = 19;
template <int32 SlotCount> struct RemoteRequestRecord {
    int16 version; // always 1
    int16 result;  // written by the module
    uint8 reserved4[4];
    uint64 slots[SlotCount];
};
using OdbcRequestRecord = RemoteRequestRecord<kOdbcRequestSlotCount>;
using HttpRequestRecord = RemoteRequestRecord<kHttpRequestSlotCount>;
TLW_PIN(OdbcRequestRecord, version, 0, 2);
TLW_PIN(OdbcRequestRecord, result, 2, 2);
TLW_PIN(OdbcRequestRecord, slots, 8, 144);
static_assert(sizeof(OdbcRequestRecord) == 152, "the ODBC request record is 152 bytes");
TLW_PIN(HttpRequestRecord, version, 0, 2);
TLW_PIN(HttpRequestRecord, result, 2, 2);
TLW_PIN(HttpRequestRecord, slots, 8, 152);
static_assert(sizeof(HttpRequestRecord) == 160, "the HTTP request record is 160 bytes");

// One entry of the placeholder table of an execute request. The values stay separate from the
// fragments: the module places them, the plug-in never splices them into a statement.
struct PlaceholderTableEntry {
    const uint8* name;
    int32 nameLength;
    uint8 reserved12[4];
    const uint8* value;
    int32 valueLength;
    uint8 reserved28[4];
    uint8 unused[16];
};
TLW_PIN(PlaceholderTableEntry, name, 0, 8);
TLW_PIN(PlaceholderTableEntry, nameLength, 8, 4);
TLW_PIN(PlaceholderTableEntry, value, 16, 8);
TLW_PIN(PlaceholderTableEntry, valueLength, 24, 4);
TLW_PIN(PlaceholderTableEntry, unused, 32, 16);
static_assert(sizeof(PlaceholderTableEntry) == 48, "a placeholder table entry is 48 bytes");
constexpr int32 kPlaceholderTableSize = 16; // of which at most 15 are used

// Selectors: ODBC, and HTTP at the same offset plus kHttpSelectorOffset.
constexpr int32 kOdbcSelectorProbe = 800;
constexpr int32 kOdbcSelectorAllocHandles = 802;
constexpr int32 kOdbcSelectorConnect = 804;
constexpr int32 kOdbcSelectorConnectWithPrompt = 805;
constexpr int32 kOdbcSelectorDisconnect = 807;
constexpr int32 kOdbcSelectorFreeHandles = 808;
constexpr int32 kOdbcSelectorListItem = 809;
constexpr int32 kOdbcSelectorExecute = 810;
constexpr int32 kOdbcSelectorDialog = 812;
constexpr int32 kHttpSelectorOffset = 50;

// Fetch status: the source reported an error.
constexpr int16 kFetchSourceError = -6;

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

// Where an ODBC or an HTTP source keeps its fields: the connection and the triple the open source was
// given, and the triple and the three statements of its definition.
struct RemoteSourceFields {
    SourceConnection* OpenSource::*connection;
    Str255 OpenSource::*sourceName;
    Str255 OpenSource::*userId;
    Str255 OpenSource::*password;
    Str255 DefinitionFixedPart::*definitionSourceName;
    Str255 DefinitionFixedPart::*definitionUserId;
    Str255 DefinitionFixedPart::*definitionPassword;
    FlaggedStr255 DefinitionFixedPart::*prologue;
    FlaggedStr255 DefinitionFixedPart::*epilogue;
    FlaggedStr255 DefinitionFixedPart::*rowCount;
};
extern const RemoteSourceFields kOdbcSourceFields;
extern const RemoteSourceFields kHttpSourceFields;

// The fields of data access mode kRemoteModeODBC or kRemoteModeHTTP; null for any other mode.
const RemoteSourceFields* RemoteSourceFieldsOfMode(int16 mode);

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
// The module may replace the three texts (pointer and length each) with blocks of its own.
bool16 OdbcSourceConnectWithPrompt(uint64 environment, uint64 connection, const uint8** sourceName,
                                   int32* sourceNameLength, const uint8** userId, int32* userIdLength,
                                   const uint8** password, int32* passwordLength, uint8* cancelled,
                                   int16* result);
bool16 HttpSourceConnectWithPrompt(uint64 environment, uint64 connection, const uint8** sourceName,
                                   int32* sourceNameLength, const uint8** userId, int32* userIdLength,
                                   const uint8** password, int32* passwordLength, uint8* cancelled,
                                   int16* result);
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
// Item `*index` of the module's stored items of the source; `name` receives a new block that the
// caller frees. The end flag is set when the module has no such item (a non-zero result).
bool16 GetOdbcStatementName(const uint8* sourceName, int32 sourceNameLength, int32* index, Ptr* name,
                            int32* nameLength, uint8* atEnd);
bool16 HttpSourceGetRequestName(const uint8* sourceName, int32 sourceNameLength, int32* index, Ptr* name,
                                int32* nameLength, uint8* atEnd);
// The module's own data-source dialog for the current definition; the block's status.
int16 OpenOdbcSourceDialog();
int16 OpenHttpSourceDialog();

// The names of the module's stored items of the source, for the prologue, epilogue and row-count
// popups: each name (at most 255 bytes) goes to `add`, at most 1500 names.
void ListOdbcStatementNames(ConstStringPtr sourceName, void (*add)(ConstStringPtr name, void* context),
                            void* context);
void ListHttpRequestNames(ConstStringPtr sourceName, void (*add)(ConstStringPtr name, void* context),
                          void* context);
