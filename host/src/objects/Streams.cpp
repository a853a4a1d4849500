#include "StreamUtil.h"

#include "FileStreamControl.h"
#include "InterruptedSaves.h"
#include "MemoryStreams.h"
#include "PMString.h"
#include "RawFileIO.h"
#include "TextEncoding.h"
#include "WideString.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = boost::filesystem;

// The typed transfers, built on the byte run so that every stream gets the same byte order.

void IPMStream::XferByte(uchar& value) {
    XferByte(&value, 1);
}

void IPMStream::XferInt8(int8& value) {
    uchar byte = static_cast<uchar>(value);
    XferByte(&byte, 1);
    value = static_cast<int8>(byte);
}

namespace {
template <class Unsigned> void XferBigEndian(IPMStream* stream, Unsigned& value) {
    uchar bytes[sizeof(Unsigned)];
    if (stream->IsWriting())
        for (size_t i = 0; i < sizeof(Unsigned); ++i)
            bytes[i] = static_cast<uchar>(value >> (8 * (sizeof(Unsigned) - 1 - i)));
    stream->XferByte(bytes, static_cast<int32>(sizeof(Unsigned)));
    if (stream->IsReading()) {
        Unsigned decoded = 0;
        for (size_t i = 0; i < sizeof(Unsigned); ++i)
            decoded = static_cast<Unsigned>((decoded << 8) | bytes[i]);
        value = decoded;
    }
}

template <class Signed, class Unsigned> void XferSigned(IPMStream* stream, Signed& value) {
    Unsigned bits = static_cast<Unsigned>(value);
    XferBigEndian(stream, bits);
    value = static_cast<Signed>(bits);
}
} // namespace

void IPMStream::XferInt16(int16& value) {
    XferSigned<int16, uint16>(this, value);
}

void IPMStream::XferInt16(uint16& value) {
    XferBigEndian(this, value);
}

void IPMStream::XferInt32(int32& value) {
    XferSigned<int32, uint32>(this, value);
}

void IPMStream::XferInt32(uint32& value) {
    XferBigEndian(this, value);
}

void IPMStream::XferInt64(int64& value) {
    XferSigned<int64, uint64>(this, value);
}

void IPMStream::XferInt64(uint64& value) {
    XferBigEndian(this, value);
}

void IPMStream::XferBool(bool16& value) {
    uchar byte = value ? 1 : 0;
    XferByte(&byte, 1);
    value = byte ? kTrue : kFalse;
}

void IPMStream::XferBool(bool& value) {
    uchar byte = value ? 1 : 0;
    XferByte(&byte, 1);
    value = byte != 0;
}

void IPMStream::XferReal(PMReal& value) {
    uint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    XferBigEndian(this, bits);
    std::memcpy(&value, &bits, sizeof bits);
}

void IPMStream::XferString(std::string& utf8) {
    int32 length = static_cast<int32>(std::min<size_t>(utf8.size(), 0x7FFFFFFF));
    XferInt32(length);
    if (IsWriting()) {
        XferByte(reinterpret_cast<uchar*>(&utf8[0]), length);
        return;
    }
    utf8.clear();
    std::vector<uint8> bytes;
    if (ReadByteRun(length, bytes))
        utf8.assign(bytes.begin(), bytes.end());
}

bool16 IPMStream::ReadByteRun(int32 count, std::vector<uint8>& bytes) {
    bytes.clear();
    if (!IsReading() || !IsGood())
        return kFalse;
    if (count < 0) {
        SetStreamState(kStreamEnd);
        return kFalse;
    }
    uchar piece[4096];
    for (int32 remaining = count; remaining > 0;) {
        const int32 wanted = std::min<int32>(remaining, static_cast<int32>(sizeof piece));
        if (XferByte(piece, wanted) != wanted) {
            bytes.clear();
            return kFalse;
        }
        bytes.insert(bytes.end(), piece, piece + wanted);
        remaining -= wanted;
    }
    return kTrue;
}

void IPMStream::XferString(PMString& text) {
    std::string utf8 = IsWriting() ? text.GetUTF8String() : std::string();
    XferString(utf8);
    if (IsReading())
        text = PMString::FromUTF8(utf8, PMString::kNoTranslate);
}

void IPMStream::XferString(WideString& utf16) {
    constexpr size_t kMaxUnits = 0x7FFFFFFF / 2;
    std::u16string units = IsWriting() ? utf16.GetUTF16() : std::u16string();
    int32 count = static_cast<int32>(std::min(units.size(), kMaxUnits));
    XferInt32(count);
    if (IsWriting()) {
        for (int32 i = 0; i < count; ++i) {
            uint16 unit = units[static_cast<size_t>(i)];
            XferInt16(unit);
        }
        return;
    }
    utf16.Clear();
    std::vector<uint8> bytes;
    if (count < 0 || static_cast<size_t>(count) > kMaxUnits) {
        SetStreamState(kStreamEnd);
        return;
    }
    if (!ReadByteRun(count * 2, bytes))
        return;
    units.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
    utf16 = WideString(std::move(units));
}

void IPMStream::XferReference(UID& uid) {
    UIDMap* map = GetUIDMap();
    uint32 value = (IsWriting() && map && uid.IsValid() ? map->Translate(uid) : uid).Get();
    XferInt32(value);
    if (IsReading())
        uid = map && value != 0 ? map->Translate(UID(value)) : UID(value);
}

namespace host {
namespace {
std::set<std::string>& RefusedFolders() {
    static std::set<std::string> folders;
    return folders;
}

std::string NormalFolder(const fs::path& folder) {
    return folder.lexically_normal().string();
}

bool NewFilesRefusedIn(const fs::path& folder) {
    return RefusedFolders().count(NormalFolder(folder)) != 0;
}

// Streams are objects of their own, not parts of a boss: they count their own references.
class StreamBase : public IPMStream {
public:
    using IPMStream::XferByte;

    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid != IID_IPMSTREAM)
            return nullptr;
        AddRef();
        return const_cast<StreamBase*>(this);
    }
    void AddRef() const override { ++fReferences; }
    void Release() const override {
        if (--fReferences == 0)
            delete this;
    }

    StreamState GetStreamState() const override { return fState; }
    void SetStreamState(StreamState state) override { fState = std::max(fState, state); }
    void SetUIDMap(UIDMap* map) override { fUIDMap = map; }
    UIDMap* GetUIDMap() const override { return fUIDMap; }

protected:
    // The common shape of a read: `moved` bytes arrived, the rest of the buffer is zeroed.
    int32 FinishRead(uchar* buffer, int32 count, int32 moved, StreamState shortfall) {
        if (moved < count) {
            std::memset(buffer + moved, 0, static_cast<size_t>(count - moved));
            SetStreamState(shortfall);
        }
        return moved;
    }
    bool16 Movable(uchar* buffer, int32 count) {
        if (count <= 0)
            return kFalse;
        if (fClosed || fState != kStreamGood) {
            if (IsReading())
                std::memset(buffer, 0, static_cast<size_t>(count));
            return kFalse;
        }
        return kTrue;
    }

    StreamState fState = kStreamGood;
    bool fClosed = false;
    UIDMap* fUIDMap = nullptr;

private:
    mutable int32 fReferences = 1;
};

class MemoryReadStream final : public StreamBase {
public:
    explicit MemoryReadStream(std::vector<uint8> bytes)
        : fBytes(std::move(bytes)), fData(fBytes.data()), fSize(fBytes.size()) {}
    // Over bytes the caller keeps: nothing is copied.
    MemoryReadStream(const uint8* bytes, size_t size) : fData(bytes), fSize(size) {}

    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    int32 XferByte(uchar* buffer, int32 count) override {
        if (!Movable(buffer, count))
            return 0;
        const int32 moved = static_cast<int32>(std::min<size_t>(fSize - fPosition, count));
        // An empty stream's bytes may have no storage at all: nothing is copied from it.
        if (moved > 0)
            std::memcpy(buffer, fData + fPosition, static_cast<size_t>(moved));
        fPosition += static_cast<size_t>(moved);
        return FinishRead(buffer, count, moved, kStreamEnd);
    }
    bool16 Close() override {
        fClosed = true;
        return IsGood();
    }

private:
    std::vector<uint8> fBytes;
    const uint8* fData;
    size_t fSize;
    size_t fPosition = 0;
};

class MemoryWriteStream final : public StreamBase {
public:
    explicit MemoryWriteStream(std::vector<uint8>* destination) : fDestination(destination) {
        // Most implementations stream a few dozen bytes: room for them at once spares the vector
        // growing through every size up to theirs, for each of the thousands a merge streams.
        if (fDestination->capacity() < kFirstRoom)
            fDestination->reserve(kFirstRoom);
    }

    bool16 IsReading() const override { return kFalse; }
    bool16 IsWriting() const override { return kTrue; }
    int32 XferByte(uchar* buffer, int32 count) override {
        if (!Movable(buffer, count))
            return 0;
        fDestination->insert(fDestination->end(), buffer, buffer + count);
        return count;
    }
    bool16 Close() override {
        fClosed = true;
        return IsGood();
    }

private:
    static constexpr size_t kFirstRoom = 64;
    std::vector<uint8>* fDestination;
};

class FileReadStream final : public StreamBase {
public:
    explicit FileReadStream(int32 descriptor) : fDescriptor(descriptor) {}
    ~FileReadStream() override { Close(); }

    bool16 IsReading() const override { return kTrue; }
    bool16 IsWriting() const override { return kFalse; }
    int32 XferByte(uchar* buffer, int32 count) override {
        if (!Movable(buffer, count))
            return 0;
        int32 moved = 0;
        while (moved < count) {
            const int32 got =
                RawRead(fDescriptor, buffer + moved, static_cast<uint32>(count - moved), nullptr);
            if (got < 0)
                return FinishRead(buffer, count, moved, kStreamFailed);
            if (got == 0)
                break;
            moved += got;
        }
        return FinishRead(buffer, count, moved, kStreamEnd);
    }
    bool16 Close() override {
        if (!fClosed) {
            RawClose(fDescriptor);
            fClosed = true;
        }
        return IsGood();
    }

private:
    int32 fDescriptor;
};

class FileWriteStream final : public StreamBase {
public:
    // `temporary` is empty when the target is written in place. `newOnly`: the temporary file takes the
    // target's name only while no file has it.
    FileWriteStream(int32 descriptor, std::string target, std::string temporary, bool newOnly = false)
        : fDescriptor(descriptor), fTarget(std::move(target)), fTemporary(std::move(temporary)),
          fNewOnly(newOnly) {
        // What is written may be private (the record definitions hold passwords): until it takes the
        // target's name, nobody else reads the temporary file.
        struct stat created {};
        if (!fTemporary.empty() && ::fstat(fDescriptor, &created) == 0) {
            fNewFileMode = created.st_mode & 07777;
            ::fchmod(fDescriptor, S_IRUSR | S_IWUSR);
        }
    }
    ~FileWriteStream() override {
        try {
            Close();
        } catch (const std::bad_alloc&) {
            // Closed all the same; a stream let go of without Close has no one to tell.
        }
    }

    bool16 IsReading() const override { return kFalse; }
    bool16 IsWriting() const override { return kTrue; }
    int32 XferByte(uchar* buffer, int32 count) override {
        if (!Movable(buffer, count))
            return 0;
        int32 moved = 0;
        while (moved < count) {
            int32 error = 0;
            const int32 put =
                RawWrite(fDescriptor, buffer + moved, static_cast<uint32>(count - moved), &error);
            if (put <= 0) {
                Fail(put < 0 ? error : ENOSPC);
                break;
            }
            moved += put;
        }
        return moved;
    }
    bool16 Close() override {
        if (fClosed)
            return IsGood();
        fClosed = true;
        // The new contents reach the disk before their name does: a power cut after the rename must not
        // leave an empty file where the old one was.
        int32 error = 0;
        if (!fTemporary.empty() && IsGood() && RawSync(fDescriptor, &error) != 0)
            Fail(error);
        if (RawClose(fDescriptor) != 0)
            Fail(errno);
        if (fTemporary.empty())
            return IsGood();
        try {
            const WideString target = WideString::FromUTF8(fTarget);
            if (IsGood()) {
                KeepPermissionsOfTarget();
                const WideString temporary = WideString::FromUTF8(fTemporary);
                if ((fNewOnly ? RawRenameNoReplace(temporary, target, &error)
                              : RawRename(temporary, target, &error)) == 0) {
                    RawSyncFolderOf(target, nullptr);
                    return kTrue;
                }
                Fail(error);
            }
            RawRemove(WideString::FromUTF8(fTemporary), nullptr);
        } catch (const std::bad_alloc&) {
            // The names could not be converted for want of memory: the temporary file goes by the name
            // already at hand, the target keeps what it held, and the caller hears why.
            ::unlink(fTemporary.c_str());
            SetStreamState(kStreamFailed);
            throw;
        }
        return kFalse;
    }

    // The system's error number of the first failure, 0 while there was none.
    int32 Error() const { return fError; }

private:
    void Fail(int32 error) {
        if (fError == 0)
            fError = error != 0 ? error : EIO;
        SetStreamState(kStreamFailed);
    }
    // The temporary file was readable by its owner alone while it was written; it takes the mode of the
    // file it replaces, or the one a new file gets.
    void KeepPermissionsOfTarget() {
        struct stat old {};
        if (::stat(fTarget.c_str(), &old) == 0)
            ::chmod(fTemporary.c_str(), old.st_mode & 07777);
        else if (fNewFileMode != 0)
            ::chmod(fTemporary.c_str(), fNewFileMode);
    }

    int32 fDescriptor;
    std::string fTarget;
    std::string fTemporary;
    bool fNewOnly;
    mode_t fNewFileMode = 0;
    int32 fError = 0;
};

// A new file beside `target`, created exclusively so that nothing already there (a link planted in a
// shared folder) is ever written through. -1 when the folder takes no new file.
int32 CreateTemporaryBeside(const fs::path& target, std::string* temporary) {
    if (NewFilesRefusedIn(target.parent_path())) {
        errno = EACCES;
        return -1;
    }
    // The temporary files of this target's saves that were killed go first, so that none is left for
    // good beside a file saved anywhere a start does not look.
    RemoveTemporariesOfEndedSaves(target.parent_path().string(), target.filename().string());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate =
            target.parent_path() / SaveTemporaryName(target.filename().string(), ::getpid(), attempt);
        // Every allocation comes before the file exists: a file made and then lost track of for want of
        // memory would be left beside the target.
        std::string path = candidate.string();
        const WideString widePath = WideString::FromUTF8(path);
        int32 error = 0;
        const int32 descriptor = RawOpen(widePath, kRawWriteOnly | kRawCreate | kRawExclusive, &error);
        if (descriptor >= 0) {
            temporary->swap(path);
            return descriptor;
        }
        if (error != EEXIST) {
            errno = error;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}
} // namespace

void FileStreamControl::RefuseNewFilesIn(const std::string& folder) {
    RefusedFolders().insert(NormalFolder(fs::path(folder)));
}

void FileStreamControl::Reset() {
    RefusedFolders().clear();
    ResetFaults();
}
} // namespace host

namespace {
// A path that is not well-formed UTF-8 would reach the system as another name, each bad byte turned
// into U+FFFD: no file is read or written but the one asked for.
bool NamedAsGiven(const IDFile& file) {
    std::u16string decoded;
    if (host::UTF8ToUTF16Strict(file.GetPath(), &decoded))
        return true;
    errno = EILSEQ;
    return false;
}
} // namespace

IPMStream* StreamUtil::CreateFileStreamRead(const IDFile& file, uint32 mode, uint32, uint32) {
    if (file.empty() || !(mode & kOpenIn) || !NamedAsGiven(file))
        return nullptr;
    const int32 descriptor = host::RawOpen(WideString::FromUTF8(file.GetPath()), host::kRawReadOnly, nullptr);
    return descriptor < 0 ? nullptr : new host::FileReadStream(descriptor);
}

IPMStream* StreamUtil::CreateFileStreamWrite(const IDFile& file, uint32 mode, uint32, uint32) {
    if (file.empty() || !(mode & kOpenOut) || !NamedAsGiven(file))
        return nullptr;
    const fs::path target(file.GetPath());
    if (mode & kOpenReplaceByRename) {
        // Without a temporary file there is no safe way: truncating the target in place would lose it
        // to a crash or a full disk half-way.
        std::string temporary;
        const int32 descriptor = host::CreateTemporaryBeside(target, &temporary);
        if (descriptor < 0)
            return nullptr;
        try {
            return new host::FileWriteStream(descriptor, target.string(), temporary,
                                             (mode & kOpenNewFileOnly) != 0);
        } catch (const std::bad_alloc&) {
            // The temporary file was made for a stream that cannot be: it goes, the target stays.
            host::RawClose(descriptor);
            host::RawRemove(WideString::FromUTF8(temporary), nullptr);
            throw;
        }
    }
    int32 flags = host::kRawWriteOnly | host::kRawTruncate;
    if (!host::NewFilesRefusedIn(target.parent_path()))
        flags |= host::kRawCreate;
    const int32 descriptor = host::RawOpen(WideString::FromUTF8(target.string()), flags, nullptr);
    return descriptor < 0 ? nullptr : new host::FileWriteStream(descriptor, target.string(), std::string());
}

int32 StreamUtil::GetFileError(IPMStream* stream) {
    const auto* file = dynamic_cast<const host::FileWriteStream*>(stream);
    return file ? file->Error() : 0;
}

IPMStream* StreamUtil::CreateMemoryStreamRead(std::vector<uint8> bytes) {
    return new host::MemoryReadStream(std::move(bytes));
}

IPMStream* host::CreateMemoryStreamReadOver(const uint8* bytes, size_t size) {
    return new host::MemoryReadStream(bytes, size);
}

IPMStream* StreamUtil::CreateMemoryStreamWrite(std::vector<uint8>* destination) {
    return destination ? new host::MemoryWriteStream(destination) : nullptr;
}
