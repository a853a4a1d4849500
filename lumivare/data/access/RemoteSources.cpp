/*
 * Drives the ODBC and HTTP source modules through one shared set of routines. Each request zeroes
 * a record, fills its slots with handles, texts and output addresses, and calls the module; a
 * ModuleKind picks which module is called, and a SourceKind adds the fields and error codes for
 * work on an OpenSource. A source goes through allocating handles, connecting, executing fetches,
 * disconnecting and freeing handles, in that order, and its SourceConnection is shared through the
 * OpenSource until it is closed. Fetches turn the module's result codes into fetch statuses and
 * substitute texts. The exported functions at the end bind these routines to one module or the
 * other.
 */
#include "data/access/RemoteSources.h"

#include "data/access/DataAccess.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/TransTable.h"
#include "foundation/clients/LVTRModuleCall.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "modules/ModuleCallBlock.h"

#include "PMString.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The module's result codes that the fetch maps to fetch statuses.
constexpr int16 kOdbcSourceError = -9043;
// The HTTP codes below mirror these less 1000, so -9009 here is -10009 there; -10044 and -10047
// have no ODBC counterpart in these tables. Fetch passes 3 as the length of the three-entry
// tables, so a table that grows or shrinks needs that count changed with it.
constexpr int16 kOdbcBadTag[] = {-9009, -9041, -9042};
constexpr int16 kOdbcNoMatch = -9012;
constexpr int16 kHttpSourceError[] = {-10043, -10044, -10047};
constexpr int16 kHttpBadTag[] = {-10009, -10041, -10042};
constexpr int16 kHttpNoMatch = -10012;
// Both codes are also in kHttpSourceError, so a fetch that shows the module's message still ends
// with kFetchSourceError.
constexpr int16 kHttpMessageResults[] = {-10044, -10047};

// Where the six output slots start, as a slot index (offset 8 + 8 index).
constexpr int kOutputsAfterHandles = 2;  // offset 24
// Two handles and three pointer-and-length pairs come first: 2 + 3 * 2 = 8. The prompt variant has
// one more slot for the cancelled flag, and execute has five pairs after the handles: 2 + 5 * 2 =
// 12. A slot added to a request moves its outputs by the same amount.
constexpr int kOutputsAfterConnect = 8;  // offset 72
constexpr int kOutputsAfterPrompt = 9;   // offset 80
constexpr int kOutputsAfterExecute = 12; // offset 104

// Bounds the prefix, key and suffix together. With a 10-byte prefix and a 250-byte key, only 245
// bytes of the key fit and the suffix is dropped entirely.
constexpr int32 kMaxSearchKey = 255;
constexpr int32 kMaxAuxKeysText = 1023;

// What tells the two modules apart at call level. The selectors are named once, for ODBC, and
// selectorOffset shifts them into the other module's range; http chooses the result code tables
// and whether module messages are shown.
struct ModuleKind {
    uint32 code;
    int32 selectorOffset;
    bool http;
};
constexpr ModuleKind kOdbc = {kODBCSourceModuleCode, 0, false};
constexpr ModuleKind kHttp = {kHTTPSourceModuleCode, kHttpSelectorOffset, true};

// A request record big enough for both modules; the ODBC module is handed its 152-byte view.
union RequestRecord {
    // Requests are filled and results read through the http member whichever module is called, so
    // version, result and the slots must lie at the same offsets in both views.
    OdbcRequestRecord odbc;
    HttpRequestRecord http;
};

// The slot keeps only the address, so what it points to must stay alive and in place until the
// module call returns.
void SetPointer(HttpRequestRecord& record, int slot, const void* pointer) {
    record.slots[slot] = static_cast<uint64>(reinterpret_cast<std::uintptr_t>(pointer));
}

// Writes just the first four bytes of the eight-byte slot. The other four are zero because
// StartRecord cleared the record, so a slot must not be reused for an int32 after it held a
// pointer.
void SetInt32(HttpRequestRecord& record, int slot, int32 value) {
    std::memcpy(&record.slots[slot], &value, sizeof value);
}

void SetHandle(HttpRequestRecord& record, int slot, uint64 handle) {
    record.slots[slot] = handle;
}

// What a module may hand back in the output slots; both texts are its blocks, freed after the call.
struct OutputSlots {
    // The fields start out null and zero, so after a call that never reached the module Release
    // has no leftover pointer to dispose of, and the message length reads as 0.
    int16 word = 0;
    Ptr text = nullptr;
    int32 value1 = 0;
    int32 value2 = 0;
    Ptr message = nullptr;
    int32 messageLength = 0;

    // Puts the addresses of this object's own members into six consecutive slots from `at`. The
    // object must therefore outlive the call and must not be copied or moved between Attach and
    // the call.
    void Attach(HttpRequestRecord& record, int at) {
        SetPointer(record, at, &word);
        SetPointer(record, at + 1, &text);
        SetPointer(record, at + 2, &value1);
        SetPointer(record, at + 3, &value2);
        SetPointer(record, at + 4, &message);
        SetPointer(record, at + 5, &messageLength);
    }
    // Clears both pointers after disposing of them, so a later Release on the same object cannot
    // free a block twice. Anything needed from the message must be used before this.
    void Release() {
        TLWDisposePtr(text);
        TLWDisposePtr(message);
        text = nullptr;
        message = nullptr;
    }
};

// A zeroed record of version 1.
void StartRecord(RequestRecord* record) {
    // Clears the whole union, not just the view in use, so a slot that a request does not fill
    // reaches the module as null or 0.
    TLWZeroBytes(record, sizeof *record);
    record->http.version = 1;
}

// True when the call reached the module; then its result code.
bool Call(const ModuleKind& kind, int32 odbcSelector, RequestRecord* record, int16* result) {
    // Two different answers come back: the status says whether the module took the call, and the
    // record's result says how the work went. Callers that need success must check both, as in
    // `!Connect(...) || result != 0`.
    const int16 status =
        CallModuleForStatus(kind.code, kModuleFailed, odbcSelector + kind.selectorOffset, record, nullptr);
    if (status != 0)
        return false;
    // Written only when the module was reached; otherwise *result keeps the caller's value, so
    // callers start it at 0 and look at the return value first.
    if (result)
        *result = record->http.result;
    return true;
}

// For requests whose output slots hold nothing the caller wants. The slots are still attached so
// that the module has somewhere to write, and blocks it hands back are freed at once; only the
// result code gets through.
bool CallWithOutputs(const ModuleKind& kind, int32 selector, RequestRecord* record, int outputsAt,
                     int16* result) {
    OutputSlots outputs;
    outputs.Attach(record->http, outputsAt);
    const bool reached = Call(kind, selector, record, result);
    outputs.Release();
    return reached;
}

// Ignores the module's result code: a module that answers with an error still counts as present.
bool Probe(const ModuleKind& kind) {
    RequestRecord record;
    StartRecord(&record);
    return Call(kind, kOdbcSelectorProbe, &record, nullptr);
}

// The handles go in by address because the module fills them in. Connect and Disconnect pass them
// by value, while FreeHandles passes addresses again.
bool AllocHandles(const ModuleKind& kind, uint64* environment, uint64* connection, int16* result) {
    RequestRecord record;
    StartRecord(&record);
    SetPointer(record.http, 0, environment);
    SetPointer(record.http, 1, connection);
    return CallWithOutputs(kind, kOdbcSelectorAllocHandles, &record, kOutputsAfterHandles, result);
}

// Texts are pointer and length without a length byte, so callers with Pascal strings pass `name +
// 1` and `name[0]`. The outputs attached here are discarded, so the caller learns of a failed
// connection only through the return value and *result.
bool Connect(const ModuleKind& kind, uint64 environment, uint64 connection, const uint8* sourceName,
             int32 sourceNameLength, const uint8* userId, int32 userIdLength, const uint8* password,
             int32 passwordLength, int16* result) {
    RequestRecord record;
    StartRecord(&record);
    SetHandle(record.http, 0, environment);
    SetHandle(record.http, 1, connection);
    SetPointer(record.http, 2, sourceName);
    SetInt32(record.http, 3, sourceNameLength);
    SetPointer(record.http, 4, userId);
    SetInt32(record.http, 5, userIdLength);
    SetPointer(record.http, 6, password);
    SetInt32(record.http, 7, passwordLength);
    return CallWithOutputs(kind, kOdbcSelectorConnect, &record, kOutputsAfterConnect, result);
}

// Here the texts are in and out: the slots hold the addresses of the caller's pointers and
// lengths, so the module can point them at new blocks. The caller has to tell such blocks from its
// own starting texts and dispose of them, as Prompt does.
bool ConnectWithPrompt(const ModuleKind& kind, uint64 environment, uint64 connection,
                       const uint8** sourceName, int32* sourceNameLength, const uint8** userId,
                       int32* userIdLength, const uint8** password, int32* passwordLength, uint8* cancelled,
                       int16* result) {
    RequestRecord record;
    StartRecord(&record);
    SetHandle(record.http, 0, environment);
    SetHandle(record.http, 1, connection);
    SetPointer(record.http, 2, sourceName);
    SetPointer(record.http, 3, sourceNameLength);
    SetPointer(record.http, 4, userId);
    SetPointer(record.http, 5, userIdLength);
    SetPointer(record.http, 6, password);
    SetPointer(record.http, 7, passwordLength);
    SetPointer(record.http, 8, cancelled);
    return CallWithOutputs(kind, kOdbcSelectorConnectWithPrompt, &record, kOutputsAfterPrompt, result);
}

bool Disconnect(const ModuleKind& kind, uint64 environment, uint64 connection, int16* result) {
    RequestRecord record;
    StartRecord(&record);
    SetHandle(record.http, 0, environment);
    SetHandle(record.http, 1, connection);
    return CallWithOutputs(kind, kOdbcSelectorDisconnect, &record, kOutputsAfterHandles, result);
}

// Passes the addresses of the handles rather than their values. A connection that was made must be
// disconnected first; the callers here keep to that order.
bool FreeHandles(const ModuleKind& kind, uint64* environment, uint64* connection, int16* result) {
    RequestRecord record;
    StartRecord(&record);
    SetPointer(record.http, 0, environment);
    SetPointer(record.http, 1, connection);
    return CallWithOutputs(kind, kOdbcSelectorFreeHandles, &record, kOutputsAfterHandles, result);
}

// Asks for the item at *index of a source. The index goes in by address, so the module may change
// it; a name that comes back is a block for the caller to dispose of.
bool GetItemName(const ModuleKind& kind, const uint8* sourceName, int32 sourceNameLength, int32* index,
                 Ptr* name, int32* nameLength, uint8* atEnd) {
    if (name)
        *name = nullptr;
    if (nameLength)
        *nameLength = 0;
    if (atEnd)
        *atEnd = 0;
    RequestRecord record;
    StartRecord(&record);
    SetPointer(record.http, 0, index);
    SetPointer(record.http, 1, sourceName);
    SetInt32(record.http, 2, sourceNameLength);
    SetPointer(record.http, 3, name);
    SetPointer(record.http, 4, nameLength);
    int16 result = 0;
    if (!Call(kind, kOdbcSelectorListItem, &record, &result))
        return false;
    // A non-zero result of whatever kind counts as the end of the list, so a source that fails
    // partway gives a shorter list instead of an error. A caller that passes no atEnd cannot see
    // the difference, since the function still returns true.
    if (result != 0 && atEnd)
        *atEnd = 1;
    // The length the module reports is replaced by what ModuleBlockLength makes of it and the
    // block, so a caller copying nameLength bytes does not rely on the module's figure alone.
    if (name && nameLength)
        *nameLength = ModuleBlockLength(*name, *nameLength);
    return true;
}

// The HTTP module's own error text: shown as it is, and its code kept for the merge's results.
void ShowModuleMessage(int16 code, Ptr message, int32 reportedLength) {
    // The text comes with a length and is not taken to be null-terminated, hence the explicit size
    // below. With no usable text the routine leaves early, and then the code is not recorded as
    // the last merge error either.
    const int32 length = ModuleBlockLength(message, reportedLength);
    if (length <= 0)
        return;
    SetLastMergeError(code);
    ShowErrorString(
        PMString::FromUTF8(std::string(message, static_cast<size_t>(length)), PMString::kNoTranslate));
}

// Runs one request: fragment and criteria fragment go in with the placeholder table, and the
// answer comes back in *data as a block the caller must dispose of, even when false is returned.
// The table and the texts its entries point to must stay alive during the call.
bool Execute(const ModuleKind& kind, uint64 environment, uint64 connection, const uint8* sourceName,
             int32 sourceNameLength, const uint8* fragment, int32 fragmentLength,
             const uint8* criteriaFragment, int32 criteriaFragmentLength, const PlaceholderTableEntry* table,
             int32 entryCount, Ptr* data, int32* dataLength, int16* result) {
    if (data)
        *data = nullptr;
    if (dataLength)
        *dataLength = 0;
    // Unlike the simpler requests this one keeps its OutputSlots in view instead of using
    // CallWithOutputs, because the message has to be read between the call and the release.
    RequestRecord record;
    StartRecord(&record);
    SetHandle(record.http, 0, environment);
    SetHandle(record.http, 1, connection);
    SetPointer(record.http, 2, sourceName);
    SetInt32(record.http, 3, sourceNameLength);
    SetPointer(record.http, 4, fragment);
    SetInt32(record.http, 5, fragmentLength);
    SetPointer(record.http, 6, criteriaFragment);
    SetInt32(record.http, 7, criteriaFragmentLength);
    SetPointer(record.http, 8, table);
    SetInt32(record.http, 9, entryCount);
    SetPointer(record.http, 10, data);
    SetPointer(record.http, 11, dataLength);
    OutputSlots outputs;
    outputs.Attach(record.http, kOutputsAfterExecute);
    int16 moduleResult = 0;
    const bool reached = Call(kind, kOdbcSelectorExecute, &record, &moduleResult);
    if (reached) {
        if (result)
            *result = moduleResult;
        if (kind.http)
            for (int16 code : kHttpMessageResults)
                if (moduleResult == code)
                    ShowModuleMessage(moduleResult, outputs.message, outputs.messageLength);
    }
    // Comes after the message has been shown, since ShowModuleMessage reads the block that this
    // frees.
    outputs.Release();
    // Only the block's own size bounds what the caller reads.
    if (data && dataLength)
        *dataLength = ModuleBlockLength(*data, *dataLength);
    return reached;
}

// ---- operations on sources ----

// What the module-specific operations need beyond the fields the data access shares.
struct SourceKind {
    // Pointers to members let one routine work on either module's fields of the same OpenSource,
    // definition and extraction record. The error codes are kept apart so that callers can tell
    // which module and which step failed.
    const ModuleKind& module;
    const RemoteSourceFields& fields;
    FlaggedStr255 ExtractionRecord::*fragment;
    FlaggedStr255 SearchCriteria::*criteriaFragment;
    OSErr allocHandlesErr;
    OSErr connectErr;
    OSErr connectionMemErr;
    OSErr executeErr;
};

// The fields member is a reference to a table defined further down; only its address is taken
// here, so the order of definition does not matter.
const SourceKind kOdbcSource = {kOdbc,
                                kOdbcSourceFields,
                                &ExtractionRecord::sqlFragment,
                                &SearchCriteria::sqlFragment,
                                kOdbcAllocHandlesErr,
                                kOdbcConnectErr,
                                kOdbcConnectionMemErr,
                                kOdbcExecuteErr};

const SourceKind kHttpSource = {kHttp,
                                kHttpSourceFields,
                                &ExtractionRecord::reqFragment,
                                &SearchCriteria::reqFragment,
                                kHttpAllocHandlesErr,
                                kHttpConnectErr,
                                kHttpConnectionMemErr,
                                kHttpExecuteErr};

// A Pascal string kept in a field of `size` bytes, its length byte held to the field.
void CopyPString(StringPtr destination, const uint8* field, int32 size) {
    // Guards against a length byte larger than the field that holds it: with a 32-byte field and a
    // length byte of 40, 31 bytes are copied. For a 256-byte field the limit can never apply. The
    // destination must have room for `size` bytes.
    uint8 length = field[0];
    if (length > size - 1)
        length = static_cast<uint8>(size - 1);
    destination[0] = length;
    TLWCopyBytes(destination + 1, field + 1, length);
}

void CopyFlagged(FlaggedStr255* destination, const FlaggedStr255& source) {
    destination->on = source.on;
    CopyPString(destination->text, source.text, sizeof(Str255));
}

// Gives the source's connection, making it on first use. Each later step undoes the earlier ones
// when it fails, and the source gets its pointer only once everything has succeeded, so a failed
// open leaves the source unconnected and can be tried again. With an error status or a null
// argument, *out is left as it was.
OSErr OpenConnection(const SourceKind& kind, Ptr* pool, OpenSource* source,
                     const RecordDefinition* definition, SourceConnection** out, OSErr status) {
    if (status != noErr || !pool || !source || !definition || !out)
        return status;
    // A source keeps one connection per module; later callers share the record, so none of them
    // may free it except through CloseConnection.
    if (source->*kind.fields.connection) {
        *out = source->*kind.fields.connection;
        return noErr;
    }
    *out = nullptr;
    uint64 environment = 0;
    uint64 connection = 0;
    int16 result = 0;
    if (!AllocHandles(kind.module, &environment, &connection, &result) || result != 0)
        return kind.allocHandlesErr;
    const uint8* name = source->*kind.fields.sourceName;
    const uint8* user = source->*kind.fields.userId;
    const uint8* password = source->*kind.fields.password;
    if (!Connect(kind.module, environment, connection, name + 1, name[0], user + 1, user[0], password + 1,
                 password[0], &result) ||
        result != 0) {
        // The handles exist but there is no connection, so they are freed without a Disconnect.
        // The result passed here is overwritten and no longer matters, since connectErr is already
        // decided.
        FreeHandles(kind.module, &environment, &connection, &result);
        return kind.connectErr;
    }
    // The record comes from the caller's pool, and CloseConnection must be given the same pool to
    // return it. It is allocated after connecting, so failure here has to undo both the connection
    // and the handles.
    auto* record = reinterpret_cast<SourceConnection*>(TLWPoolNewPtr(sizeof(SourceConnection), pool));
    if (!record) {
        Disconnect(kind.module, environment, connection, &result);
        FreeHandles(kind.module, &environment, &connection, &result);
        return kind.connectionMemErr;
    }
    TLWZeroBytes(record, sizeof *record);
    const DefinitionFixedPart& fixed = definition->fixed;
    // The prologue, epilogue and row count texts are copied by value, as are the name, user and
    // password below, so the connection does not depend on the definition staying loaded.
    CopyFlagged(&record->prologue, fixed.*kind.fields.prologue);
    CopyFlagged(&record->epilogue, fixed.*kind.fields.epilogue);
    CopyFlagged(&record->rowCount, fixed.*kind.fields.rowCount);
    CopyPString(record->sourceName, name, sizeof(Str255));
    CopyPString(record->userId, user, sizeof(Str255));
    CopyPString(record->password, password, sizeof(Str255));
    record->environment = environment;
    record->connection = connection;
    // CloseConnection tests this before disconnecting; it is set only on the path where Connect
    // succeeded.
    record->connected = 1;
    source->*kind.fields.connection = record;
    *out = record;
    return noErr;
}

// Runs even when status is an error and hands that status back unchanged, so it can stand at the
// end of a failing sequence without hiding the first error. Results from the module are ignored,
// since the record is given up in either case.
OSErr CloseConnection(const SourceKind& kind, Ptr* pool, OpenSource* source, OSErr status) {
    if (!pool || !source || !(source->*kind.fields.connection))
        return status;
    SourceConnection* record = source->*kind.fields.connection;
    int16 result = 0;
    // Order matters: disconnect while the handles are valid, free them, take the pointer out of
    // the source, and only then dispose of the record. With the pointer cleared, a second close
    // does nothing.
    if (record->connected)
        Disconnect(kind.module, record->environment, record->connection, &result);
    FreeHandles(kind.module, &record->environment, &record->connection, &result);
    source->*kind.fields.connection = nullptr;
    TLWPoolDisposePtr(reinterpret_cast<Ptr>(record), pool);
    return status;
}

// A text that came back from the prompt into a 256-byte field; an empty one leaves the field. The
// module may leave a pointer as it was (the starting value, `original`) or hand back a block of its own.
void TakePromptText(StringPtr field, const uint8* text, int32 length, ConstStringPtr original) {
    if (!text || length <= 0)
        return;
    // An unchanged pointer leads into a local Pascal string, not a module block, so its length
    // byte is the limit and ModuleBlockLength must not be asked. If the start text was "abc" and
    // the module left the pointer but reported 10, three bytes are taken.
    const int32 available = text == original + 1
                                ? original[0]
                                : ModuleBlockLength(reinterpret_cast<Ptr>(const_cast<uint8*>(text)), length);
    int32 taken = length < available ? length : available;
    if (taken > 255)
        taken = 255;
    if (taken <= 0)
        return;
    TLWCopyBytes(field + 1, text, taken);
    field[0] = static_cast<uint8>(taken);
}

// Lets the user enter a source, user and password, starting from those of the named definition. It
// connects through the prompt just to obtain the texts: the connection and its handles are given
// up before returning. `triple` is three consecutive Str255 fields, at offsets 0, 256 and 512.
OSErr Prompt(const SourceKind& kind, ConstStringPtr definitionName, StringPtr triple, uint8* cancelled,
             OSErr status) {
    if (status != noErr)
        return status;
    if (cancelled)
        *cancelled = 0;
    uint64 environment = 0;
    uint64 connection = 0;
    int16 result = 0;
    if (!AllocHandles(kind.module, &environment, &connection, &result) || result != 0)
        return kind.allocHandlesErr;

    Str255 start[3] = {{0}, {0}, {0}};
    RecordDefinition* definition = nullptr;
    // User and password are offered only together with a source name; a definition without one, or
    // one that is not found, starts the prompt with three empty texts.
    if (definitionName && FindDefinitionByName(definitionName, &definition, noErr) == noErr && definition &&
        (definition->fixed.*kind.fields.definitionSourceName)[0] != 0) {
        CopyPString(start[0], definition->fixed.*kind.fields.definitionSourceName, sizeof(Str255));
        CopyPString(start[1], definition->fixed.*kind.fields.definitionUserId, sizeof(Str255));
        CopyPString(start[2], definition->fixed.*kind.fields.definitionPassword, sizeof(Str255));
    }
    // Each pair starts out aimed at the local strings. Comparing against `start[i] + 1` later
    // shows whether the module replaced a text, so these arrays must not be changed in between.
    const uint8* texts[3];
    int32 lengths[3];
    for (int i = 0; i < 3; ++i) {
        texts[i] = start[i] + 1;
        lengths[i] = start[i][0];
    }
    OSErr answer = noErr;
    if (ConnectWithPrompt(kind.module, environment, connection, &texts[0], &lengths[0], &texts[1],
                          &lengths[1], &texts[2], &lengths[2], cancelled, &result) &&
        result == 0) {
        // The texts must be copied before the cleanup below disposes of the blocks. A text the
        // user left empty does not erase what the caller had in its field.
        if (triple)
            for (int i = 0; i < 3; ++i)
                TakePromptText(triple + i * sizeof(Str255), texts[i], lengths[i], start[i]);
        Disconnect(kind.module, environment, connection, &result);
    } else if (!cancelled) {
        // Reported only to a caller that passed no `cancelled`; with that pointer given, the
        // answer stays noErr on this path and the triple is unchanged.
        answer = kind.connectErr;
    }
    FreeHandles(kind.module, &environment, &connection, &result);
    // Runs on success and failure alike, because the module may have replaced a pointer before it
    // failed. Local start texts are skipped since they were never allocated.
    for (int i = 0; i < 3; ++i)
        if (texts[i] != start[i] + 1)
            TLWDisposePtr(reinterpret_cast<Ptr>(const_cast<uint8*>(texts[i])));
    return answer;
}

// The values behind the table's entries, alive for one execute request.
struct PlaceholderValues {
    // The byte arrays are not cleared, so only the first searchKeyLength and auxKeysLength bytes
    // mean anything, and neither has a terminator. recordNumber takes the longest int32,
    // "-2147483648", at 11 characters plus its null.
    uint8 searchKey[kMaxSearchKey];
    int32 searchKeyLength = 0;
    char recordNumber[16] = {0};
    uint8 auxKeys[kMaxAuxKeysText];
    int32 auxKeysLength = 0;
};

// Appends as much as fits and drops the rest without telling the caller: with capacity 255, length
// 250 and 10 bytes to add, five are copied. Once full, further calls change nothing.
void AppendBytes(uint8* destination, int32 capacity, int32* length, const uint8* bytes, int32 count) {
    const int32 room = capacity - *length;
    const int32 taken = count < room ? count : room;
    if (taken > 0) {
        TLWCopyBytes(destination + *length, bytes, taken);
        *length += taken;
    }
}

// Stores pointers, not copies, so name and value must outlive the execute request. There is no
// bounds check: kPlaceholderTableSize has to cover the 15 entries BuildPlaceholderTable adds when
// every optional one is present.
void AddEntry(PlaceholderTableEntry* table, int32* count, const char* name, const uint8* value,
              int32 length) {
    PlaceholderTableEntry& entry = table[(*count)++];
    entry.name = reinterpret_cast<const uint8*>(name);
    entry.nameLength = static_cast<int32>(std::strlen(name));
    entry.value = value;
    entry.valueLength = length;
}

// A null value leaves the placeholder out of the table, whereas an empty string adds it with
// length 0. The module can therefore tell an unknown value from an empty one.
void AddPString(PlaceholderTableEntry* table, int32* count, const char* name, ConstStringPtr value) {
    if (value)
        AddEntry(table, count, name, value + 1, value[0]);
}

// The aux keys as "first:second;" per pair; a pair that no longer fits is left out.
void JoinAuxKeys(Handle keys, PlaceholderValues* values) {
    if (!keys || !*keys)
        return;
    const auto* bytes = reinterpret_cast<const uint8*>(*keys);
    // The handle holds Pascal strings back to back, two per pair. For "ab" and "c" the bytes are 2
    // a b 1 c: the second string starts at 3, the pair ends at 5, and "ab:c;" is added.
    const int64 size = TLWGetHandleSize(keys);
    int64 at = 0;
    while (at < size) {
        const uint8* first = bytes + at;
        // Makes sure the second string's length byte lies inside the block before it is read; the
        // next check does the same for its characters. A pair cut off at the end of the block
        // stops the loop and is ignored.
        if (at + 1 + first[0] >= size)
            break;
        const uint8* second = first + 1 + first[0];
        if (at + 1 + first[0] + 1 + second[0] > size)
            break;
        // Advances before the size test, because the `continue` below would otherwise repeat the
        // same pair forever. Since the loop goes on after a pair that is too long, a later shorter
        // one can still be added: at 1000 bytes a 30-byte pair is skipped, but a 20-byte one fits.
        at += 2 + first[0] + second[0];
        const int32 pairLength = first[0] + second[0] + 2;
        if (values->auxKeysLength + pairLength > kMaxAuxKeysText)
            continue;
        AppendBytes(values->auxKeys, kMaxAuxKeysText, &values->auxKeysLength, first + 1, first[0]);
        AppendBytes(values->auxKeys, kMaxAuxKeysText, &values->auxKeysLength,
                    reinterpret_cast<const uint8*>(":"), 1);
        AppendBytes(values->auxKeys, kMaxAuxKeysText, &values->auxKeysLength, second + 1, second[0]);
        AppendBytes(values->auxKeys, kMaxAuxKeysText, &values->auxKeysLength,
                    reinterpret_cast<const uint8*>(";"), 1);
    }
}

// Fills the table with the names a fragment can refer to and returns how many entries are in use.
// `values` holds the texts composed here; other entries point straight into the request's strings,
// so the request too must stay unchanged until the execute call is over.
int32 BuildPlaceholderTable(const FetchRequest& request, PlaceholderValues* values,
                            PlaceholderTableEntry* table) {
    int32 count = 0;
    const SearchCriteria* criteria = request.searchCriteria;
    const uint8 empty[1] = {0};
    ConstStringPtr key = request.key ? request.key : empty;
    // The length alone decides whether a prefix or suffix applies, and each is held to 31 bytes
    // even if its length byte says more.
    if (criteria && criteria->prefix.text[0])
        AppendBytes(values->searchKey, kMaxSearchKey, &values->searchKeyLength, criteria->prefix.text + 1,
                    criteria->prefix.text[0] < 31 ? criteria->prefix.text[0] : 31);
    AppendBytes(values->searchKey, kMaxSearchKey, &values->searchKeyLength, key + 1, key[0]);
    if (criteria && criteria->suffix.text[0])
        AppendBytes(values->searchKey, kMaxSearchKey, &values->searchKeyLength, criteria->suffix.text + 1,
                    criteria->suffix.text[0] < 31 ? criteria->suffix.text[0] : 31);
    AddEntry(table, &count, "<SEARCH_KEY>", values->searchKey, values->searchKeyLength);
    std::snprintf(values->recordNumber, sizeof values->recordNumber, "%d",
                  static_cast<int>(request.recordNumber));
    AddEntry(table, &count, "<RECORD_NUMBER>", reinterpret_cast<const uint8*>(values->recordNumber),
             static_cast<int32>(std::strlen(values->recordNumber)));
    // The key without prefix and suffix. With prefix "A-", key "12" and suffix "/x", <SEARCH_KEY>
    // is "A-12/x" while this is "12".
    AddEntry(table, &count, "<SEQUENCE_NUMBER>", key + 1, key[0]);
    AddPString(table, &count, "<DDF_NAME>", request.definitionName);
    AddPString(table, &count, "<EXTRACTION_RECORD_NAME>", request.extractionRecordName);
    // Deliberately the same value as the entry above: both names stand for the extraction record's
    // name.
    AddPString(table, &count, "<VARIABLE_LINK_NAME>", request.extractionRecordName);
    // The style record name is offered only along with search criteria, and then always, with
    // length 0 when there is none, so a fragment using it still finds an entry.
    if (request.searchCriteriaName) {
        AddPString(table, &count, "<SEARCH_CRITERIA_NAME>", request.searchCriteriaName);
        if (request.styleRecordName)
            AddPString(table, &count, "<STYLE_RECORD_NAME>", request.styleRecordName);
        else
            AddEntry(table, &count, "<STYLE_RECORD_NAME>", empty + 1, 0);
    }
    AddPString(table, &count, "<DOC_NAME>", request.documentName);
    AddPString(table, &count, "<PAGE_NAME>", request.pageName);
    AddPString(table, &count, "<PAGE_NUMBER>", request.pageNumber);
    AddPString(table, &count, "<NOTES_FIELD_1>", request.matchValues[0]);
    AddPString(table, &count, "<NOTES_FIELD_2>", request.matchValues[1]);
    AddPString(table, &count, "<NOTES_FIELD_3>", request.matchValues[2]);
    // auxKeys points to a handle, hence the extra dereference. A null or empty handle still adds
    // the entry, with length 0.
    if (request.auxKeys) {
        JoinAuxKeys(*request.auxKeys, values);
        AddEntry(table, &count, "<LABEL_TREE_NODE>", values->auxKeys, values->auxKeysLength);
    }
    return count;
}

bool IsOneOf(int16 code, const int16* codes, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (codes[i] == code)
            return true;
    return false;
}

// Gives the text for a request that worked but found nothing. The extraction record's own text
// wins when its nodata is 3, cut to 31 bytes; otherwise the substitute block supplies it. Both
// extractionRecord and fetchStatus must be non-null, which Fetch has ensured by then.
OSErr NoDataText(const FetchRequest& request, uint8 utf8Wanted, Ptr* data, int32* length, int16* fetchStatus,
                 OSErr status) {
    *fetchStatus = kFetchNoData;
    const ExtractionRecord* extraction = request.extractionRecord;
    if (extraction->nodata == 3) {
        Str255 noData;
        CopyPString(noData, extraction->nodatastring, sizeof(Str31));
        return CopyPStringToNewBuffer(noData, utf8Wanted, data, length, status);
    }
    return CopySubstituteText(request.substituteBlock, kSubstituteNoData, utf8Wanted, data, length, status);
}

// Fetches one value. Two results must be read together: the returned error tells of failed
// operations, while *fetchStatus tells what kind of text *data holds. A bad tag, no match or
// missing data is therefore not an error in itself, and the caller owns *data in these cases as
// well as for a found value.
OSErr Fetch(const SourceKind& kind, SourceConnection* connection, FetchRequest* request, uint8 utf8Wanted,
            Ptr* data, int32* length, int16* fetchStatus, OSErr status) {
    if (status != noErr || !data || !length)
        return status;
    *data = nullptr;
    *length = 0;
    // Stands in for a missing fetchStatus, so the rest of the routine can write the status without
    // testing the pointer each time.
    int16 ignored = 0;
    if (!fetchStatus)
        fetchStatus = &ignored;
    *fetchStatus = kFetchFound;
    // Without a connection or request the call ends quietly: status unchanged, *data null, *length
    // 0, and the fetch status still kFetchFound.
    if (!connection || !request)
        return status;
    const ExtractionRecord* extraction = request->extractionRecord;
    // A fragment that is switched off or empty gives the bad-tag text without calling the module.
    // The null test has to come first, as the other two conditions read through the pointer.
    if (!extraction || !(extraction->*kind.fragment).on || (extraction->*kind.fragment).text[0] == 0) {
        *fetchStatus = kFetchBadTag;
        return CopySubstituteText(request->substituteBlock, kSubstituteBadTag, utf8Wanted, data, length,
                                  status);
    }
    const FlaggedStr255& fragment = extraction->*kind.fragment;
    // Stays null with length 0 unless the criteria have a fragment that is both on and non-empty,
    // so text kept in a switched-off fragment is never sent.
    const uint8* criteriaFragment = nullptr;
    int32 criteriaFragmentLength = 0;
    if (request->searchCriteria) {
        const FlaggedStr255& own = request->searchCriteria->*kind.criteriaFragment;
        if (own.on && own.text[0]) {
            criteriaFragment = own.text + 1;
            criteriaFragmentLength = own.text[0];
        }
    }
    // Lives in this frame because the table's entries point into it; it must not be moved to a
    // scope that ends before Execute returns.
    PlaceholderValues values;
    PlaceholderTableEntry table[kPlaceholderTableSize];
    TLWZeroBytes(table, sizeof table);
    const int32 entryCount = BuildPlaceholderTable(*request, &values, table);

    Ptr result = nullptr;
    int32 resultLength = 0;
    int16 code = 0;
    if (!Execute(kind.module, connection->environment, connection->connection, connection->sourceName + 1,
                 connection->sourceName[0], fragment.text + 1, fragment.text[0], criteriaFragment,
                 criteriaFragmentLength, table, entryCount, &result, &resultLength, &code)) {
        TLWDisposePtr(result);
        return kind.executeErr;
    }
    const bool http = kind.module.http;
    if (code == 0) {
        if (result && resultLength > 0) {
            // The value is moved to a block allocated here, and the module's block is freed in
            // every branch. So *data is never a module block, and translation works on the copy.
            Ptr value = TLWNewPtr(static_cast<uint32>(resultLength));
            if (!value) {
                TLWDisposePtr(result);
                return kValueMemErr;
            }
            TLWCopyBytes(value, result, resultLength);
            int32 valueLength = resultLength;
            // The length goes in by address because translation can change it. A value left with
            // length 0 is dropped and treated like an empty answer, so the user gets the no-data
            // text, not an empty value.
            ApplyTransTable(reinterpret_cast<uint8*>(value), &valueLength);
            if (valueLength > 0) {
                *data = value;
                *length = valueLength;
                TLWDisposePtr(result);
                return status;
            }
            TLWDisposePtr(value);
        }
        // Reached for both an empty answer and one that became empty in translation. The copying
        // routine's error, if it has one, becomes the result of the fetch.
        status = NoDataText(*request, utf8Wanted, data, length, fetchStatus, status);
    } else if (http ? IsOneOf(code, kHttpSourceError, 3) : code == kOdbcSourceError) {
        *fetchStatus = kFetchSourceError;
    } else if (IsOneOf(code, http ? kHttpBadTag : kOdbcBadTag, 3)) {
        *fetchStatus = kFetchBadTag;
        status =
            CopySubstituteText(request->substituteBlock, kSubstituteBadTag, utf8Wanted, data, length, status);
    } else if (code == (http ? kHttpNoMatch : kOdbcNoMatch)) {
        *fetchStatus = kFetchNoMatch;
        status = CopySubstituteText(request->substituteBlock, kSubstituteNoMatch, utf8Wanted, data, length,
                                    status);
    } else {
        // A code in none of the tables fails the fetch itself. By contrast, a source error above
        // leaves status at noErr, gives no text and is visible only in *fetchStatus.
        status = kind.executeErr;
    }
    TLWDisposePtr(result);
    return status;
}

constexpr int32 kMaxListedNames = 1500;

// Calls add once per name, in the order the module gives them. The string handed over is a local
// buffer reused for the next name, so a callback that keeps names must copy them.
void ListNames(const ModuleKind& kind, ConstStringPtr sourceName, void (*add)(ConstStringPtr, void*),
               void* context) {
    if (!sourceName || !add)
        return;
    // A module that never reports the end must not hold the session in this loop: no list a user picks
    // from holds more names than this.
    int32 listed = 0;
    // At index 4, a module that leaves the index alone leads to 5, one that sets 7 leads to 7, and
    // one that sets it back to 2 leads to 5. The index thus rises on each pass, and the count
    // limit covers a module that never signals an end.
    for (int32 index = 0; index >= 0 && listed < kMaxListedNames; ++listed) {
        // The module gets a copy, so its answer can be compared with the index that was asked for.
        int32 asked = index;
        Ptr name = nullptr;
        int32 nameLength = 0;
        uint8 atEnd = 0;
        if (!GetItemName(kind, sourceName + 1, sourceName[0], &asked, &name, &nameLength, &atEnd) || atEnd) {
            // A name may have been handed back even with the end flag or a failed call, so it is
            // disposed of on this path too.
            TLWDisposePtr(name);
            return;
        }
        Str255 item;
        item[0] = static_cast<uint8>(nameLength > 255 ? 255 : nameLength);
        if (name)
            TLWCopyBytes(item + 1, name, item[0]);
        // Freed before the callback runs, as item already holds the copy, cut to 255 bytes.
        // Whatever the callback does, the block cannot leak.
        TLWDisposePtr(name);
        add(item, context);
        // The module may move the index on itself; a list that does not advance ends here.
        index = asked > index ? asked : index + 1;
    }
}

// Opens the module's own source dialog, filled from the current definition, and returns the call's
// status. It does not read the record's result, so a caller sees only how the module call itself
// went.
int16 SourceDialog(const SourceKind& kind) {
    RequestRecord record;
    StartRecord(&record);
    Str255 triple[3] = {{0}, {0}, {0}};
    RecordDefinition* definition = FindCurrentDefinition();
    if (definition && (definition->fixed.*kind.fields.definitionSourceName)[0] != 0) {
        CopyPString(triple[0], definition->fixed.*kind.fields.definitionSourceName, sizeof(Str255));
        CopyPString(triple[1], definition->fixed.*kind.fields.definitionUserId, sizeof(Str255));
        CopyPString(triple[2], definition->fixed.*kind.fields.definitionPassword, sizeof(Str255));
        for (int i = 0; i < 3; ++i) {
            // The same slots Connect uses: 2 and 3 for the source name, 4 and 5 for the user, 6
            // and 7 for the password. Slots 0 and 1, the handles there, stay zero. Without a
            // source name in the definition all of them stay zero.
            SetPointer(record.http, 2 + 2 * i, triple[i] + 1);
            SetInt32(record.http, 3 + 2 * i, triple[i][0]);
        }
    }
    // Goes to the module directly and not through Call, because the status itself is needed:
    // kModuleNotProcessed has to be told apart from other statuses to show the alert about the
    // absent module.
    const int16 status =
        CallModuleForStatus(kind.module.code, kModuleNotProcessed,
                            kOdbcSelectorDialog + kind.module.selectorOffset, &record, nullptr);
    if (status == kModuleNotProcessed)
        ShowErrorByKey(kind.module.http ? "0x1B9E00kLVTRErrorHTTPModuleNotPresent"
                                        : "0x1B9E00kLVTRErrorODBCModuleNotPresent");
    return status;
}

} // namespace

// The initialisers are positional, and the HTTP table below follows the same order. Members of the
// same type can be swapped without a compile error, which would, for instance, send a password as
// a user name.
const RemoteSourceFields kOdbcSourceFields = {&OpenSource::odbcConnection,
                                              &OpenSource::odbcSourceName,
                                              &OpenSource::odbcUserId,
                                              &OpenSource::odbcPassword,
                                              &DefinitionFixedPart::odbcDataSourceName,
                                              &DefinitionFixedPart::odbcUserId,
                                              &DefinitionFixedPart::odbcPassword,
                                              &DefinitionFixedPart::sqlPrologue,
                                              &DefinitionFixedPart::sqlEpilogue,
                                              &DefinitionFixedPart::sqlRowCount};

const RemoteSourceFields kHttpSourceFields = {&OpenSource::httpConnection,
                                              &OpenSource::httpSourceName,
                                              &OpenSource::httpUserId,
                                              &OpenSource::httpPassword,
                                              &DefinitionFixedPart::httpDataSourceName,
                                              &DefinitionFixedPart::httpUserId,
                                              &DefinitionFixedPart::httpPassword,
                                              &DefinitionFixedPart::reqPrologue,
                                              &DefinitionFixedPart::reqEpilogue,
                                              &DefinitionFixedPart::reqRowCount};

// GetDataAccessMode returns kRemoteMode values that are used as access modes without conversion,
// so the two sets of constants must stay equal.
static_assert(kRemoteModeODBC == kAccessODBC && kRemoteModeHTTP == kAccessHTTP,
              "the mode check answers in the definition's access modes");

// Null for every mode other than ODBC and HTTP, so callers have to test the pointer before using
// the fields.
const RemoteSourceFields* RemoteSourceFieldsOfMode(int16 mode) {
    if (mode == kRemoteModeODBC)
        return &kOdbcSourceFields;
    if (mode == kRemoteModeHTTP)
        return &kHttpSourceFields;
    return nullptr;
}

// Confirms a requested mode by asking its module on every call; nothing is remembered, so a module
// that appears or goes away is noticed at the next call. An absent module and an unknown mode both
// give kRemoteModeFile.
int16 GetDataAccessMode(int16 mode) {
    if (mode == kRemoteModeODBC && IsOdbcModulePresent())
        return kRemoteModeODBC;
    if (mode == kRemoteModeHTTP && HttpSourceIsAvailable())
        return kRemoteModeHTTP;
    return kRemoteModeFile;
}

// This and the following open, close, prompt and fetch functions only choose the SourceKind. Each
// must be paired with its own module: a connection opened here is kept in the source's ODBC field,
// which CloseHttpConnection does not look at.
OSErr OpenOdbcConnection(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                         SourceConnection** connection, OSErr status) {
    return OpenConnection(kOdbcSource, pool, source, definition, connection, status);
}

OSErr OpenHttpConnection(Ptr* pool, OpenSource* source, const RecordDefinition* definition,
                         SourceConnection** connection, OSErr status) {
    return OpenConnection(kHttpSource, pool, source, definition, connection, status);
}

OSErr CloseOdbcConnection(Ptr* pool, OpenSource* source, OSErr status) {
    return CloseConnection(kOdbcSource, pool, source, status);
}

OSErr CloseHttpConnection(Ptr* pool, OpenSource* source, OSErr status) {
    return CloseConnection(kHttpSource, pool, source, status);
}

OSErr PromptOdbcSource(ConstStringPtr definitionName, StringPtr triple, uint8* cancelled, OSErr status) {
    return Prompt(kOdbcSource, definitionName, triple, cancelled, status);
}

OSErr PromptHttpSource(ConstStringPtr definitionName, StringPtr triple, uint8* cancelled, OSErr status) {
    return Prompt(kHttpSource, definitionName, triple, cancelled, status);
}

OSErr FetchOdbcRecord(SourceConnection* connection, FetchRequest* request, uint8 utf8Wanted, Ptr* data,
                      int32* length, int16* fetchStatus, OSErr status) {
    return Fetch(kOdbcSource, connection, request, utf8Wanted, data, length, fetchStatus, status);
}

OSErr FetchHttpRecord(SourceConnection* connection, FetchRequest* request, uint8 utf8Wanted, Ptr* data,
                      int32* length, int16* fetchStatus, OSErr status) {
    return Fetch(kHttpSource, connection, request, utf8Wanted, data, length, fetchStatus, status);
}

bool16 IsOdbcModulePresent() {
    return Probe(kOdbc) ? kTrue : kFalse;
}

bool16 HttpSourceIsAvailable() {
    return Probe(kHttp) ? kTrue : kFalse;
}

// From here the raw requests are exported one by one. kTrue means that the module was reached, not
// that the work succeeded; that is in *result. Callers manage the handles themselves and must free
// them after use.
bool16 OdbcSourceAllocHandles(uint64* environment, uint64* connection, int16* result) {
    return AllocHandles(kOdbc, environment, connection, result) ? kTrue : kFalse;
}

bool16 HttpSourceAllocHandles(uint64* environment, uint64* connection, int16* result) {
    return AllocHandles(kHttp, environment, connection, result) ? kTrue : kFalse;
}

bool16 OdbcSourceConnect(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* userId, int32 userIdLength,
                         const uint8* password, int32 passwordLength, int16* result) {
    return Connect(kOdbc, environment, connection, sourceName, sourceNameLength, userId, userIdLength,
                   password, passwordLength, result)
               ? kTrue
               : kFalse;
}

bool16 HttpSourceConnect(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* userId, int32 userIdLength,
                         const uint8* password, int32 passwordLength, int16* result) {
    return Connect(kHttp, environment, connection, sourceName, sourceNameLength, userId, userIdLength,
                   password, passwordLength, result)
               ? kTrue
               : kFalse;
}

// After this returns, each text pointer may lead to a module block in place of the caller's text,
// and disposing of such a block is the caller's task.
bool16 OdbcSourceConnectWithPrompt(uint64 environment, uint64 connection, const uint8** sourceName,
                                   int32* sourceNameLength, const uint8** userId, int32* userIdLength,
                                   const uint8** password, int32* passwordLength, uint8* cancelled,
                                   int16* result) {
    return ConnectWithPrompt(kOdbc, environment, connection, sourceName, sourceNameLength, userId,
                             userIdLength, password, passwordLength, cancelled, result)
               ? kTrue
               : kFalse;
}

bool16 HttpSourceConnectWithPrompt(uint64 environment, uint64 connection, const uint8** sourceName,
                                   int32* sourceNameLength, const uint8** userId, int32* userIdLength,
                                   const uint8** password, int32* passwordLength, uint8* cancelled,
                                   int16* result) {
    return ConnectWithPrompt(kHttp, environment, connection, sourceName, sourceNameLength, userId,
                             userIdLength, password, passwordLength, cancelled, result)
               ? kTrue
               : kFalse;
}

bool16 OdbcSourceDisconnect(uint64 environment, uint64 connection, int16* result) {
    return Disconnect(kOdbc, environment, connection, result) ? kTrue : kFalse;
}

bool16 HttpSourceDisconnect(uint64 environment, uint64 connection, int16* result) {
    return Disconnect(kHttp, environment, connection, result) ? kTrue : kFalse;
}

bool16 OdbcSourceFreeHandles(uint64* environment, uint64* connection, int16* result) {
    return FreeHandles(kOdbc, environment, connection, result) ? kTrue : kFalse;
}

bool16 HttpSourceFreeHandles(uint64* environment, uint64* connection, int16* result) {
    return FreeHandles(kHttp, environment, connection, result) ? kTrue : kFalse;
}

// *data is the module's own block, without the translation and substitute texts that
// FetchOdbcRecord applies. The caller disposes of it, also when the result code is not 0.
bool16 OdbcSourceExecute(uint64 environment, uint64 connection, const uint8* sourceName,
                         int32 sourceNameLength, const uint8* fragment, int32 fragmentLength,
                         const uint8* criteriaFragment, int32 criteriaFragmentLength,
                         const PlaceholderTableEntry* table, int32 entryCount, Ptr* data, int32* dataLength,
                         int16* result) {
    return Execute(kOdbc, environment, connection, sourceName, sourceNameLength, fragment, fragmentLength,
                   criteriaFragment, criteriaFragmentLength, table, entryCount, data, dataLength, result)
               ? kTrue
               : kFalse;
}

// Differs from the ODBC form in one visible way: for the two codes in kHttpMessageResults it shows
// the module's message as an alert before returning.
bool16 HttpSourceExecuteRequest(uint64 environment, uint64 connection, const uint8* sourceName,
                                int32 sourceNameLength, const uint8* fragment, int32 fragmentLength,
                                const uint8* criteriaFragment, int32 criteriaFragmentLength,
                                const PlaceholderTableEntry* table, int32 entryCount, Ptr* data,
                                int32* dataLength, int16* result) {
    return Execute(kHttp, environment, connection, sourceName, sourceNameLength, fragment, fragmentLength,
                   criteriaFragment, criteriaFragmentLength, table, entryCount, data, dataLength, result)
               ? kTrue
               : kFalse;
}

// Gives one name per call; *atEnd becomes 1 when the module returns a non-zero result. The caller
// disposes of *name and moves the index on, which ListOdbcStatementNames does for a whole list.
bool16 GetOdbcStatementName(const uint8* sourceName, int32 sourceNameLength, int32* index, Ptr* name,
                            int32* nameLength, uint8* atEnd) {
    return GetItemName(kOdbc, sourceName, sourceNameLength, index, name, nameLength, atEnd) ? kTrue : kFalse;
}

bool16 HttpSourceGetRequestName(const uint8* sourceName, int32 sourceNameLength, int32* index, Ptr* name,
                                int32* nameLength, uint8* atEnd) {
    return GetItemName(kHttp, sourceName, sourceNameLength, index, name, nameLength, atEnd) ? kTrue : kFalse;
}

int16 OpenOdbcSourceDialog() {
    return SourceDialog(kOdbcSource);
}

int16 OpenHttpSourceDialog() {
    return SourceDialog(kHttpSource);
}

void ListOdbcStatementNames(ConstStringPtr sourceName, void (*add)(ConstStringPtr name, void* context),
                            void* context) {
    ListNames(kOdbc, sourceName, add, context);
}

void ListHttpRequestNames(ConstStringPtr sourceName, void (*add)(ConstStringPtr name, void* context),
                          void* context) {
    ListNames(kHttp, sourceName, add, context);
}
