// A stream of persistent data. Each transfer routine moves one value in whichever direction the stream
// runs, so one ReadWrite routine of an implementation both saves and restores it. Numbers are
// big-endian on every stream.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDMap.h"

#include <string>
#include <vector>

class PMString;
class WideString;

class IPMStream : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPMSTREAM;

    enum StreamState : int32 {
        kStreamGood = 0,
        // A read wanted more bytes than the stream holds, or read a length that cannot be true.
        kStreamEnd = 1,
        // The medium failed: a read or write error, or a file that could not be put in place.
        kStreamFailed = 2,
    };

    virtual bool16 IsReading() const = 0;
    virtual bool16 IsWriting() const = 0;
    // Moves up to `count` bytes between the stream and `buffer` and returns how many moved. A read that
    // runs out fills the rest of the buffer with zeros. Once the stream is not good nothing moves any
    // more and reads give zeros, so a damaged stream never leaves a value undefined.
    virtual int32 XferByte(uchar* buffer, int32 count) = 0;
    virtual StreamState GetStreamState() const = 0;
    // A ReadWrite routine that reads something impossible says so here. The state only ever worsens.
    virtual void SetStreamState(StreamState state) = 0;
    // Ends the stream; a file written through a temporary name is put in place here. False when
    // anything on the stream failed. Nothing moves after it.
    virtual bool16 Close() = 0;
    // The map the references on this stream pass through (not owned); null for none.
    virtual void SetUIDMap(UIDMap* map) = 0;
    virtual UIDMap* GetUIDMap() const = 0;

    bool16 IsGood() const { return GetStreamState() == kStreamGood ? kTrue : kFalse; }

    void XferByte(uchar& value);
    void XferInt8(int8& value);
    void XferInt16(int16& value);
    void XferInt16(uint16& value);
    void XferInt32(int32& value);
    void XferInt32(uint32& value);
    void XferInt64(int64& value);
    void XferInt64(uint64& value);
    // One byte; any byte other than 0 reads as true.
    void XferBool(bool16& value);
    void XferBool(bool& value);
    // IEEE 754 double precision.
    void XferReal(PMReal& value);
    // An int32 byte count and that many bytes of UTF-8. A negative count, or one the stream cannot
    // satisfy, ends the stream (kStreamEnd) and leaves the string empty.
    void XferString(std::string& utf8);
    // Stored strings are data, so a string read back is not translatable.
    void XferString(PMString& text);
    // An int32 count of UTF-16 units and the units, each big-endian. A count the stream cannot satisfy
    // ends the stream and leaves the text empty.
    void XferString(WideString& utf16);
    // A reference to an object of the same database, as an int32 UID. A valid UID moves as the stream's
    // UID map (when it has one) translates it, in either direction; kInvalidUID moves as it is.
    void XferReference(UID& uid);

    // Reading only: `count` bytes into `bytes`, taken in pieces so that a damaged count never allocates
    // more than the stream holds. False, with `bytes` empty, when the stream cannot supply them.
    bool16 ReadByteRun(int32 count, std::vector<uint8>& bytes);
};
