/*
 * Stands in for the ODBC and HTTP sources with bodies that open no connection and fetch no record.
 * Functions that take a status return it unchanged, so an earlier error passes through and noErr
 * stays noErr; the bool16 ones answer kFalse. A returned noErr therefore does not mean that a
 * connection or data exists: callers have to look at the outputs, which are cleared when their
 * pointers are not null.
 */
#include "data/RemoteSources.h"

#include "data/DataAccess.h"

// Ignores its argument, so the file mode is reported for any value passed in.
int16 GetDataAccessMode(int16) {
    return kRemoteModeFile;
}

// The null connection is the sign that nothing was opened, as the status alone does not tell.
OSErr OpenOdbcConnection(Ptr*, OpenSource*, const RecordDefinition*, SourceConnection** connection,
                         OSErr status) {
    if (connection)
        *connection = nullptr;
    return status;
}

OSErr OpenHttpConnection(Ptr*, OpenSource*, const RecordDefinition*, SourceConnection** connection,
                         OSErr status) {
    if (connection)
        *connection = nullptr;
    return status;
}

OSErr CloseOdbcConnection(Ptr*, OpenSource*, OSErr status) {
    return status;
}

OSErr CloseHttpConnection(Ptr*, OpenSource*, OSErr status) {
    return status;
}

// Reports a cancelled prompt, so the caller has an answer although no source name was written.
OSErr PromptOdbcSource(ConstStringPtr, StringPtr, uint8* cancelled, OSErr status) {
    if (cancelled)
        *cancelled = 1;
    return status;
}

OSErr PromptHttpSource(ConstStringPtr, StringPtr, uint8* cancelled, OSErr status) {
    if (cancelled)
        *cancelled = 1;
    return status;
}

// Pointer and length are cleared together, so the caller finds neither a stale buffer to release
// nor a length without data.
OSErr FetchOdbcRecord(SourceConnection*, FetchRequest*, uint8, Ptr* data, int32* length, int16* fetchStatus,
                      OSErr status) {
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    if (fetchStatus)
        *fetchStatus = 0;
    return status;
}

OSErr FetchHttpRecord(SourceConnection*, FetchRequest*, uint8, Ptr* data, int32* length, int16* fetchStatus,
                      OSErr status) {
    if (data)
        *data = nullptr;
    if (length)
        *length = 0;
    if (fetchStatus)
        *fetchStatus = 0;
    return status;
}

bool16 IsOdbcModulePresent() {
    return kFalse;
}

bool16 HttpSourceIsAvailable() {
    return kFalse;
}

// The handle and error outputs are not written; after kFalse they hold what the caller put there.
bool16 OdbcSourceAllocHandles(uint64*, uint64*, int16*) {
    return kFalse;
}

bool16 HttpSourceAllocHandles(uint64*, uint64*, int16*) {
    return kFalse;
}

bool16 OdbcSourceConnect(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32,
                         int16*) {
    return kFalse;
}

bool16 HttpSourceConnect(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32,
                         int16*) {
    return kFalse;
}

bool16 OdbcSourceDisconnect(uint64, uint64, int16*) {
    return kFalse;
}

bool16 HttpSourceDisconnect(uint64, uint64, int16*) {
    return kFalse;
}

bool16 OdbcSourceFreeHandles(uint64*, uint64*, int16*) {
    return kFalse;
}

bool16 HttpSourceFreeHandles(uint64*, uint64*, int16*) {
    return kFalse;
}

// Unlike the connect and handle calls, this one clears its data outputs before answering kFalse.
bool16 OdbcSourceExecute(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32,
                         const PlaceholderTableEntry*, int32, Ptr* data, int32* dataLength, int16*) {
    if (data)
        *data = nullptr;
    if (dataLength)
        *dataLength = 0;
    return kFalse;
}

bool16 HttpSourceExecuteRequest(uint64, uint64, const uint8*, int32, const uint8*, int32, const uint8*, int32,
                                const PlaceholderTableEntry*, int32, Ptr* data, int32* dataLength, int16*) {
    if (data)
        *data = nullptr;
    if (dataLength)
        *dataLength = 0;
    return kFalse;
}
