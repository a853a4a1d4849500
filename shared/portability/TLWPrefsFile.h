// A plug-in's preference file "Config/<name>" of the maker's root folder: found (its folders made when
// missing), read into a block of the memory service, and written beside the old file and swapped in.
// What a file's bytes mean, and what a failed read leads to, is each plug-in's own.
#pragma once

#include "IDFile.h"
#include "portability/TLWTypes.h"

// "Config" of the root folder, where every plug-in keeps its preference file; nothing is made and the
// result is empty when the root folder is unknown.
IDFile TLWPrefsFolder();
// "Config/<fileName>" of the root folder (GetPrefsRootFolder), both folders made when missing; empty
// when the root folder is unknown.
IDFile TLWSettlePrefsFile(const char* fileName);

// Up to `size` bytes of a preference file. A save a killed session left unfinished is brought back
// first, so that the file is never taken for missing while its last contents lie beside it.
class TLWPrefsFileRead {
public:
    enum Outcome {
        kRead,       // bytes()/length(): what the file held, `length` of them (0 for an empty file)
        kMissing,    // no file, or no root folder to look in
        kUnreadable, // the file exists but gave no bytes (a folder, a failed read)
        kNoBuffer,   // no block for the bytes: the file was not read
    };

    TLWPrefsFileRead(const IDFile& file, int32 size);
    ~TLWPrefsFileRead();
    TLWPrefsFileRead(const TLWPrefsFileRead&) = delete;
    TLWPrefsFileRead& operator=(const TLWPrefsFileRead&) = delete;

    Outcome outcome() const { return fOutcome; }
    const uint8* bytes() const { return reinterpret_cast<const uint8*>(fBuffer); }
    int32 length() const { return fLength; }
    // The file exists and may hold the user's settings, yet none could be read: nothing may be written
    // over it.
    bool MustBeKept() const { return fOutcome == kUnreadable || fOutcome == kNoBuffer; }

private:
    void ReadInto(const IDFile& file, int32 size);

    Outcome fOutcome = kMissing;
    Ptr fBuffer = nullptr;
    int32 fLength = 0;
};

// What reading a preference record gave.
enum class TLWPrefsRecordRead {
    kTaken,      // the file held the record whole and current: it is in `record`
    kMissing,    // no file, or an empty one
    kForeign,    // bytes that are not the current record (a short file included)
    kUnreadable, // the file exists but none of it could be read: nothing may be written over it
};
// Reads a record of `size` bytes, taken into `record` only when the file holds exactly that many and
// `isCurrent` accepts them.
TLWPrefsRecordRead TLWReadPrefsRecord(const IDFile& file, void* record, int32 size,
                                      bool (*isCurrent)(const uint8* bytes));

// Writes `size` bytes to a temporary file beside `file` and swaps it in; an empty file or one that
// cannot be written is skipped, and nothing is reported.
void TLWWritePrefsFile(const IDFile& file, const void* bytes, int32 size);
