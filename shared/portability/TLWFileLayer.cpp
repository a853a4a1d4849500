/*
 * Carries each call from a UTF-8 path or a reference number down to the host's raw file calls, and
 * turns what they report into a code and an error number through Fail. Paths pass through
 * WidePathOf or HostFileOf first, except in TLWReadFileUpTo, which gives its path to a standard
 * stream. Because a failed status passes straight through the opening, reading and positioning
 * calls, a caller can run a sequence and test the result once, as TLWGetFileSize does. Path
 * helpers share one cached directory separator, and the heap C strings share HoldCopy and
 * DisposeHeld, which decide when a block is replaced.
 */
#include "portability/TLWFileLayer.h"

#include "FileUtils.h"
#include "FolderChooser.h"
#include "InterruptedSaves.h"
#include "RawFileIO.h"
#include "portability/TLWMemory.h"
#include "portability/TLWTextConversions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <limits>
#include <new>
#include <string>

namespace {
// TLWExchangeFiles and TLWRecoverExchange both build the temporary path from A's folder and this
// name. They must agree, or a stopped exchange would leave a file that recovery does not look for.
constexpr char kExchangeTempName[] = "ZK319604.TMP";
constexpr int16 kNoSuchFile = ENOENT;

// Zero means the host has not been asked yet. The second byte of the string stays 0 as its
// terminator.
char gSeparator = 0;
char gSeparatorString[2] = {0, 0};

void ClearError(int16* error) {
    if (error)
        *error = 0;
}

// Hands back the code it was given, so a caller can record the number and return in one statement.
// The code may also be noErr: TLWDeleteFile reports a missing file that way.
OSErr Fail(OSErr code, int16* error, int32 number) {
    if (error)
        *error = static_cast<int16>(number);
    return code;
}

// A path that is not well-formed UTF-8 names no file: the call fails with its own code rather than
// let the conversion's exception out of the plug-in. A conversion that ran out of memory says so in
// `noMemory`: the file may well exist, and a caller must not take it for missing.
bool WidePathOf(const char* path, WideString* wide, bool* noMemory = nullptr) {
    // std::bad_alloc is itself a std::exception, so its handler has to come first or `noMemory`
    // would stay unset. The flag is only ever raised here, so callers start it at false.
    try {
        *wide = TLWUTF8ToWide(path);
        return true;
    } catch (const std::bad_alloc&) {
        if (noMemory)
            *noMemory = true;
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// The wide text is thrown away: converting it only proves that the path is well-formed before the
// original bytes go to SetPath.
bool HostFileOf(const char* path, IDFile* file) {
    WideString wide;
    if (!path || !WidePathOf(path, &wide))
        return false;
    file->SetPath(path);
    return true;
}

// The reference numbers of open files are above 0; 0 and below would reach the standard streams.
bool IsFileReference(int16 refNum) {
    return refNum > 0;
}

// Up to 65534 bytes go in one piece. A remainder of 65535 gives 65534 and then 1; 70000 gives
// 65534 and then 4466.
int32 PieceOf(int32 remaining) {
    return remaining < kTLWFilePieceSize + 1 ? remaining : kTLWFilePieceSize;
}

bool Rename(const WideString& from, const WideString& to) {
    return host::RawRename(from, to, nullptr) == 0;
}

// Keeps the separator, so a file name can be appended directly. With ":" as separator,
// "Disk:Folder:a" gives "Disk:Folder:" and a bare "a" gives an empty string.
std::string FolderPartOf(const std::string& path) {
    const std::string::size_type last = path.rfind(TLWGetDirectorySeparator());
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

// Writes the holder only on success and does not free what it held: the caller disposes of the old
// block, before or after, depending on what should survive a failure.
int16 HoldCopy(char** holder, const std::string& text) {
    Ptr block = TLWAllocPtr(static_cast<uint32>(text.size() + 1));
    if (!block)
        return -1;
    std::memcpy(block, text.c_str(), text.size() + 1);
    *holder = block;
    return 0;
}

// Clearing the holder makes a second call harmless and keeps a freed block from being reached
// through it.
void DisposeHeld(char** holder) {
    if (*holder)
        TLWDisposePtr(*holder);
    *holder = nullptr;
}

// The text is copied before the old one is freed: it may be the held string itself.
int16 AssignText(char** holder, const std::string& text) {
    if (!holder)
        return -1;
    // Freeing first means a failed allocation leaves the holder null instead of keeping the old
    // text. TLWAppendToPath uses the opposite order to keep its path.
    DisposeHeld(holder);
    return HoldCopy(holder, text);
}

bool IsAsciiDigit(uint8 byte) {
    return byte >= '0' && byte <= '9';
}
bool IsAsciiUpper(uint8 byte) {
    return byte >= 'A' && byte <= 'Z';
}
// The space (0x20) counts as printable; DEL (0x7F) and the control bytes do not.
bool IsAsciiPrintable(uint8 byte) {
    return byte >= 0x20 && byte <= 0x7E;
}
} // namespace

OSErr TLWCreateFile(const char* path, uint32, uint32, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    if (!path)
        return Fail(kTLWCreateErr, error, EINVAL);
    WideString wide;
    bool noMemory = false;
    if (!WidePathOf(path, &wide, &noMemory))
        return noMemory ? memFullErr : Fail(kTLWCreateErr, error, EILSEQ);
    int32 number = 0;
    // The exclusive flag joins the test for an existing file to its creation, so no other process
    // can create the file between the two.
    const int32 descriptor =
        host::RawOpen(wide, host::kRawReadWrite | host::kRawCreate | host::kRawExclusive, &number);
    if (descriptor < 0)
        return Fail(kTLWCreateErr, error, number);
    // Only the file is wanted here; a caller who wants to use it opens it with TLWOpenFile.
    host::RawClose(descriptor);
    return noErr;
}

OSErr TLWOpenFile(const char* path, int16 permission, int16* refNum, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    // Set before anything can fail, so TLWCloseFile ignores the number after a failed open. A
    // failure passed in returns earlier and leaves `*refNum` as it was.
    if (refNum)
        *refNum = -1;
    if (!path || !refNum)
        return Fail(kTLWOpenFailedErr, error, EINVAL);
    WideString wide;
    bool noMemory = false;
    if (!WidePathOf(path, &wide, &noMemory))
        return noMemory ? memFullErr : Fail(kTLWOpenFailedErr, error, EILSEQ);
    int32 access = host::kRawReadOnly;
    if (permission == kTLWPermissionCurrent || permission == kTLWPermissionReadWrite)
        access = host::kRawReadWrite;
    else if (permission == kTLWPermissionWrite)
        access = host::kRawWriteOnly;
    int32 number = 0;
    const int32 descriptor = host::RawOpen(wide, access, &number);
    if (descriptor < 0)
        return Fail(kTLWOpenFailedErr, error, number);
    // The engine keeps reference numbers in 16 bits.
    if (descriptor > std::numeric_limits<int16>::max()) {
        // The caller never learns this descriptor, so it must be closed here or it would stay
        // open. 32767 is the last one that fits.
        host::RawClose(descriptor);
        return Fail(kTLWOpenFailedErr, error, EMFILE);
    }
    *refNum = static_cast<int16>(descriptor);
    return noErr;
}

void TLWCloseFile(int16 refNum) {
    if (IsFileReference(refNum))
        host::RawClose(refNum);
}

OSErr TLWReadFile(int16 refNum, void* buffer, int32* count, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    if (!count)
        return Fail(kTLWReadErr, error, EINVAL);
    // The request is saved and the count zeroed before the checks, so each failure below reports
    // only bytes that were really moved.
    const int32 wanted = *count;
    *count = 0;
    if (wanted < 0 || (wanted > 0 && !buffer))
        return Fail(kTLWReadErr, error, EINVAL);
    if (!IsFileReference(refNum))
        return Fail(kTLWReadErr, error, EBADF);
    uint8* bytes = static_cast<uint8*>(buffer);
    // A short read does not end the loop: the next piece starts after the bytes received, until
    // the count is met, a read fails or a read returns nothing.
    while (*count < wanted) {
        const uint16 piece = static_cast<uint16>(PieceOf(wanted - *count));
        int32 number = 0;
        const int32 done = host::RawRead(refNum, bytes + *count, piece, &number);
        if (done < 0)
            return Fail(kTLWReadErr, error, number);
        if (done == 0) {
            // The bytes read so far stay in `*count`. A file of 100 bytes asked for 150 gives
            // noErr, a count of 100 and this marker.
            if (error)
                *error = kTLWEndOfFile;
            break;
        }
        *count += done;
    }
    return noErr;
}

OSErr TLWWriteFile(int16 refNum, const void* bytes, int32* count, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    if (!count)
        return Fail(kTLWWriteErr, error, EINVAL);
    const int32 wanted = *count;
    *count = 0;
    if (wanted < 0 || (wanted > 0 && !bytes))
        return Fail(kTLWWriteErr, error, EINVAL);
    if (!IsFileReference(refNum))
        return Fail(kTLWWriteErr, error, EBADF);
    const uint8* source = static_cast<const uint8*>(bytes);
    while (*count < wanted) {
        const uint16 piece = static_cast<uint16>(PieceOf(wanted - *count));
        int32 number = 0;
        const int32 done = host::RawWrite(refNum, source + *count, piece, &number);
        if (done < 0)
            return Fail(kTLWWriteErr, error, number);
        *count += done;
        // The partial piece is already in the count. The system gave no error number for it, so 0
        // is stored beside the failure code.
        if (done < piece)
            return Fail(kTLWWriteErr, error, 0);
    }
    return noErr;
}

OSErr TLWGetEOF(int16 refNum, int32* length, int16* error, OSErr status) {
    if (status != noErr || !length)
        return status;
    ClearError(error);
    if (!IsFileReference(refNum))
        return Fail(kTLWGetEOFErr, error, EBADF);
    int32 number = 0;
    // The length is found by seeking to the end, so the current position is noted first and sought
    // again afterwards.
    const int64 here = host::RawSeek(refNum, 0, host::kRawFromCurrent, &number);
    if (here < 0)
        return Fail(kTLWGetEOFErr, error, number);
    const int64 end = host::RawSeek(refNum, 0, host::kRawFromEnd, &number);
    if (end < 0)
        return Fail(kTLWGetEOFErr, error, number);
    if (host::RawSeek(refNum, here, host::kRawFromStart, &number) < 0)
        return Fail(kTLWGetEOFErr, error, number);
    // Checked only after the position is restored, so a file too long for 32 bits still keeps its
    // place, and `*length` is not written.
    if (end > std::numeric_limits<int32>::max())
        return Fail(kTLWGetEOFErr, error, EOVERFLOW);
    *length = static_cast<int32>(end);
    return noErr;
}

OSErr TLWSetEOF(int16 refNum, int32 length, int16* error, OSErr status) {
    if (status != noErr || refNum == 0)
        return status;
    ClearError(error);
    if (refNum < 0)
        return Fail(kTLWSetEOFErr, error, EBADF);
    int32 number = 0;
    if (host::RawSetLength(refNum, length, &number) < 0)
        return Fail(kTLWSetEOFErr, error, number);
    return noErr;
}

OSErr TLWGetFPos(int16 refNum, int32* position, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    if (!position)
        return Fail(kTLWGetFPosErr, error, EINVAL);
    if (!IsFileReference(refNum))
        return Fail(kTLWGetFPosErr, error, EBADF);
    int32 number = 0;
    const int64 here = host::RawSeek(refNum, 0, host::kRawFromCurrent, &number);
    if (here < 0)
        return Fail(kTLWGetFPosErr, error, number);
    // A position past 2147483647 is reported as an overflow instead of being cut to a wrong 32-bit
    // value.
    if (here > std::numeric_limits<int32>::max())
        return Fail(kTLWGetFPosErr, error, EOVERFLOW);
    *position = static_cast<int32>(here);
    return noErr;
}

OSErr TLWSetFPos(int16 refNum, int16 mode, int32 offset, int16* error, OSErr status) {
    if (status != noErr)
        return status;
    ClearError(error);
    int32 origin;
    switch (mode) {
    case 0:
    case kTLWFromStart:
        origin = host::kRawFromStart;
        break;
    case kTLWFromEnd:
        origin = host::kRawFromEnd;
        break;
    case kTLWFromMark:
        origin = host::kRawFromCurrent;
        break;
    // Returning here also ensures that `origin` is set whenever the seek below is reached.
    default:
        return kTLWSetFPosErr;
    }
    if (!IsFileReference(refNum))
        return Fail(kTLWSetFPosErr, error, EBADF);
    int32 number = 0;
    if (host::RawSeek(refNum, offset, origin, &number) < 0)
        return Fail(kTLWSetFPosErr, error, number);
    return noErr;
}

OSErr TLWFlushFile(int16, int32, int16* error, OSErr status) {
    ClearError(error);
    return status;
}

OSErr TLWDeleteFile(const char* path, int16* error, OSErr status) {
    ClearError(error);
    if (!path)
        return status;
    WideString wide;
    if (!WidePathOf(path, &wide))
        return status != noErr ? status : Fail(kTLWDeleteErr, error, EILSEQ);
    int32 number = 0;
    if (host::RawRemove(wide, &number) == 0)
        return status;
    // A missing file is already what the caller wants; an earlier failure outranks this one.
    const OSErr result = number == kNoSuchFile || status != noErr ? status : kTLWDeleteErr;
    // With status 0, a missing file returns 0 with ENOENT in `*error`, and another removal failure
    // returns -9. With status -5 both return -5, while `*error` still describes the removal.
    return Fail(result, error, number);
}

OSErr TLWExchangeFiles(const char* pathA, const char* pathB, OSErr status) {
    if (status != noErr)
        return status;
    WideString wideA, wideB, wideTemp;
    bool noMemory = false;
    // The null tests must stay first, since FolderPartOf builds a string from `pathA`. A's own
    // folder is used so that the first rename stays within one folder.
    if (!pathA || !pathB || !WidePathOf(pathA, &wideA, &noMemory) || !WidePathOf(pathB, &wideB, &noMemory) ||
        !WidePathOf((FolderPartOf(pathA) + kExchangeTempName).c_str(), &wideTemp, &noMemory))
        return noMemory ? memFullErr : kTLWExchangeFilesErr;
    // Where the file system swaps two names in one step, no moment exists at which either file is
    // missing: a process killed there leaves both. The renames below are for file systems that cannot.
    int32 number = 0;
    if (host::RawExchange(wideA, wideB, &number) == 0) {
        host::RawSyncFolderOf(wideB, nullptr);
        return noErr;
    }
    // These two numbers are taken to mean that a one-step swap is not available. Another error
    // ends the call before any rename is tried.
    if (number != ENOSYS && number != EINVAL)
        return kTLWExchangeFilesErr;
    // Clears a leftover from an earlier exchange. If that file still holds contents B needs,
    // TLWRecoverExchange must have run before this point.
    host::RawRemove(wideTemp, nullptr);
    if (!Rename(wideA, wideTemp))
        return kTLWExchangeFilesErr;
    if (!Rename(wideB, wideA)) {
        // Only A has moved so far, so putting the temporary file back under A's name undoes
        // everything.
        Rename(wideTemp, wideA);
        return kTLWExchangeFilesErr;
    }
    if (!Rename(wideTemp, wideB)) {
        // B's contents now stand under A's name. They must return to B first, to free that name
        // for A's contents, which wait in the temporary file.
        Rename(wideA, wideB);
        Rename(wideTemp, wideA);
        return kTLWExchangeFilesErr;
    }
    host::RawSyncFolderOf(wideB, nullptr);
    return noErr;
}

void TLWRecoverExchange(const char* pathA, const char* pathB) {
    if (!pathA || !pathB)
        return;
    // An exchange by renames killed after its second rename leaves B missing, A's contents under the
    // exchange's temporary name and B's under A: the temporary file holds the newer contents.
    host::RecoverInterruptedSave(pathB, {FolderPartOf(pathA) + kExchangeTempName, pathA});
}

bool16 TLWFileExists(const char* path) {
    IDFile file;
    return HostFileOf(path, &file) && file.Exists() && !file.IsDirectory() ? kTrue : kFalse;
}

int32 TLWGetFileSize(const char* path, int16* error) {
    ClearError(error);
    if (!path)
        return 0;
    int16 refNum = 0;
    int32 length = 0;
    // If the open fails, `refNum` is -1: TLWGetEOF returns the failure without touching `*error`,
    // and TLWCloseFile does nothing. The open's error number therefore reaches the caller.
    OSErr status = TLWOpenFile(path, kTLWPermissionRead, &refNum, error, noErr);
    status = TLWGetEOF(refNum, &length, error, status);
    TLWCloseFile(refNum);
    return status == noErr ? length : 0;
}

bool TLWReadFileUpTo(const char* path, uint64 limit, std::string* bytes) {
    bytes->clear();
    if (!path || !*path)
        return false;
    // Opening at the end makes the first tellg give the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64>(size) > limit)
        return false;
    in.seekg(0);
    bytes->resize(static_cast<size_t>(size));
    // A read that delivers fewer bytes than the size found above counts as a failure, and the
    // partial text is dropped.
    if (size > 0 && !in.read(&(*bytes)[0], size)) {
        bytes->clear();
        return false;
    }
    return true;
}

int16 TLWGetModificationDate(const char* path, uint32* date) {
    IDFile file;
    if (!date || !path || !*path || !HostFileOf(path, &file) || file.IsDirectory())
        return -1;
    return file.GetModificationDate(date) ? 0 : -1;
}

bool16 TLWChooseFolder(ConstStringPtr title, char* destination, int32 size) {
    // The title is a Pascal string: its first byte is the length and the text follows, with no NUL
    // to rely on.
    const std::string titleText =
        title ? std::string(reinterpret_cast<const char*>(title + 1), title[0]) : "";
    IDFile folder;
    if (!host::ChooseFolder(PMString(titleText.c_str(), PMString::kNoTranslate), &folder))
        return kFalse;
    TLWCopyTextToCString(destination, size, folder.GetPath().data(), folder.GetPath().size());
    return kTrue;
}

char TLWGetDirectorySeparator() {
    if (!gSeparator) {
        gSeparator = static_cast<char>(FileUtils::GetDirectorySeperator());
        gSeparatorString[0] = gSeparator;
    }
    return gSeparator;
}

const char* TLWGetDirectorySeparatorString() {
    // Called for its side effect: the string is empty until the separator has been fetched once.
    TLWGetDirectorySeparator();
    return gSeparatorString;
}

void TLWCopyTextToCString(char* destination, int32 size, const char* text, size_t length) {
    if (!destination || size < 1)
        return;
    // One byte is kept back for the NUL: six bytes of text into a size of 5 keep 4.
    const size_t kept = text ? std::min(length, static_cast<size_t>(size - 1)) : 0;
    if (kept)
        std::memcpy(destination, text, kept);
    destination[kept] = 0;
}

void TLWGetFileExtension(const char* path, char* destination, int32 size) {
    if (!destination)
        return;
    const char* name = path ? std::strrchr(path, TLWGetDirectorySeparator()) : nullptr;
    name = name ? name + 1 : path;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    // A dot that starts the name marks no extension. "a.tar.gz" gives ".gz" and ".profile" gives
    // nothing; a dot in a folder name is not seen, because the search starts after the last
    // separator.
    if (!dot || dot == name)
        TLWCopyTextToCString(destination, size, "", 0);
    else
        TLWCopyTextToCString(destination, size, dot, std::strlen(dot));
}

void TLWGetParentFolder(const char* path, char* destination, int32 size) {
    IDFile file;
    // A null or malformed path yields an empty folder, so the destination is still written.
    const PMString folder = HostFileOf(path, &file) ? FileUtils::GetPathOnly(file) : PMString();
    TLWPMStringToUTF8CString(folder, destination, size);
}

int16 TLWToPosixPath(char* destination, const char* path, uint8 flag, int32 size) {
    if (!destination || !path || !*path || size < 1)
        return -1;
    std::string posix;
    if (path[0] == '/') {
        posix = path;
    } else {
        const char separator = TLWGetDirectorySeparator();
        posix = flag ? "/" : "/Volumes/";
        const char* rest = path;
        if (flag) {
            // The first component is the volume, which the flag says to leave out.
            const char* first = std::strchr(path, separator);
            // With no separator the path is a volume alone: `rest` points at the NUL and the
            // result is "/".
            rest = first ? first + 1 : path + std::strlen(path);
        }
        // The separator is tested first, and the two characters trade places. With ":" as
        // separator, "Disk:Folder:a/b" gives "/Volumes/Disk/Folder/a:b", or "/Folder/a:b" with the
        // flag set.
        for (; *rest; ++rest)
            posix += *rest == separator ? '/' : *rest == '/' ? ':' : *rest;
    }
    if (posix.size() + 1 > static_cast<size_t>(size)) {
        destination[0] = 0;
        return -1;
    }
    std::memcpy(destination, posix.c_str(), posix.size() + 1);
    return 0;
}

int16 TLWAppendToPath(char** holder, const char* name) {
    if (!holder)
        return -1;
    std::string path = *holder ? *holder : "";
    const char separator = TLWGetDirectorySeparator();
    if (!path.empty() && path.back() != separator)
        path += separator;
    if (name)
        path += name;
    // The new text is built in its own block and the old one freed only once that has worked,
    // which keeps the held path intact on failure.
    char* appended = nullptr;
    if (HoldCopy(&appended, path) != 0)
        return -1;
    DisposeHeld(holder);
    *holder = appended;
    return 0;
}

int16 TLWAssignCString(char** holder, const char* text) {
    return AssignText(holder, text ? text : "");
}

int16 TLWAssignParentFolder(char** holder, const char* path) {
    return AssignText(holder, path ? FolderPartOf(path) : std::string());
}

int16 TLWFreeCString(char** holder) {
    if (!holder)
        return -1;
    DisposeHeld(holder);
    return 0;
}

// Since 0 means open, it cannot serve as a real limit: with bounds 0 and 10, a value of -5 is in
// range.
bool16 TLWValueInRange(int32 value, int32 minimum, int32 maximum) {
    return (minimum == 0 || value >= minimum) && (maximum == 0 || value <= maximum) ? kTrue : kFalse;
}

bool16 TLWCheckCharClasses(const void* bytes, int32 length, int32 classFlags, const char* allowed) {
    if (length > 0 && !bytes)
        return kFalse;
    const uint8* text = static_cast<const uint8*>(bytes);
    for (int32 i = 0; i < length; ++i) {
        const uint8 byte = text[i];
        // One match is enough. The test for a zero byte is needed because strchr also finds the
        // terminating NUL and would let such a byte through. With the digit class and "-" allowed,
        // "12-3" passes and "12 3" fails.
        const bool fits = ((classFlags & kTLWDigitClass) && IsAsciiDigit(byte)) ||
                          ((classFlags & kTLWUpperCaseClass) && IsAsciiUpper(byte)) ||
                          ((classFlags & kTLWPrintableClass) && IsAsciiPrintable(byte)) ||
                          ((classFlags & kTLWHighBitClass) && byte >= 0x80) ||
                          (allowed && byte != 0 && std::strchr(allowed, byte));
        if (!fits)
            return kFalse;
    }
    return kTrue;
}

void TLWTrimBlanks(Ptr* holder, int32* length) {
    if (!holder || !*holder || !length || *length <= 0)
        return;
    const char* text = *holder;
    int32 first = 0;
    int32 end = *length;
    while (first < end && text[first] == ' ')
        ++first;
    if (first == end)
        return;
    // Needs no lower bound: the byte at `first` is known not to be a space, so the loop stops
    // there at the latest.
    while (text[end - 1] == ' ')
        --end;
    if (first == 0 && end == *length)
        return;
    // For "  ab " with length 5, `first` is 2 and `end` is 4, so 2 bytes are kept. No NUL is
    // added; the length alone marks the end.
    const int32 kept = end - first;
    Ptr trimmed = TLWAllocPtr(static_cast<uint32>(kept));
    if (!trimmed)
        return;
    // `text` points into the old block, so the copy must come before the block is freed.
    TLWCopyBytes(trimmed, text + first, kept);
    TLWDisposePtr(*holder);
    *holder = trimmed;
    *length = kept;
}
