#include "RawFileIO.h"

#include "IdleScheduler.h"
#include "WideString.h"

#include <cerrno>
#include <cstdio>
#include <limits>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "FileStreamControl.h"

namespace host {
namespace {
// The file faults tests ask for: the Nth write or rename fails once, or from the Nth on every change
// fails as though the process had been killed there.
struct FileFaults {
    int32 changes = 0;
    int32 failAt = 0;
    int32 stopAt = 0;
    bool stopped = false;
    bool noExchange = false;
};

FileFaults& Faults() {
    static FileFaults faults;
    return faults;
}

// A write or a rename about to happen: false when it must fail instead.
bool MayChange() {
    FileFaults& faults = Faults();
    ++faults.changes;
    if (faults.stopAt > 0 && faults.changes >= faults.stopAt)
        faults.stopped = true;
    if (faults.stopped)
        return false;
    return faults.failAt == 0 || faults.changes != faults.failAt;
}

// Any other change (a new file, a removal): refused only once the process counts as killed.
bool MayChangeAfterStop() {
    return !Faults().stopped;
}
int32 Failed(int32* error, int number) {
    if (error)
        *error = number;
    return -1;
}

int32 Succeeded(int32* error, int32 result) {
    if (error)
        *error = 0;
    return result;
}

// A lone surrogate would come out as U+FFFD and a NUL would cut the name: either would address some
// other file than the one asked for.
bool ToFileSystemPath(const WideString& path, std::string* out) {
    const std::u16string& units = path.GetUTF16();
    for (std::u16string::size_type i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit == 0)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    *out = path.GetUTF8String();
    return true;
}

int OpenFlagsOf(int32 flags) {
    int result = O_CLOEXEC;
    switch (flags & 0x3) {
    case kRawWriteOnly:
        result |= O_WRONLY;
        break;
    case kRawReadWrite:
        result |= O_RDWR;
        break;
    default:
        result |= O_RDONLY;
    }
    if (flags & kRawCreate)
        result |= O_CREAT;
    // A new file is never reached through a link: O_EXCL alone refuses one, and O_NOFOLLOW says so.
    if (flags & kRawExclusive)
        result |= O_EXCL | O_NOFOLLOW;
    if (flags & kRawTruncate)
        result |= O_TRUNC;
    if (flags & kRawAppend)
        result |= O_APPEND;
    return result;
}

bool Changes(int32 flags) {
    return (flags & (kRawCreate | kRawTruncate)) != 0;
}
} // namespace

int32 RawOpen(const WideString& path, int32 flags, int32* error) {
    std::string name;
    if (!ToFileSystemPath(path, &name))
        return Failed(error, EINVAL);
    if (Changes(flags) && !MayChangeAfterStop())
        return Failed(error, EIO);
    int descriptor;
    do
        descriptor = ::open(name.c_str(), OpenFlagsOf(flags), 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return Failed(error, errno);
    // The platform opens files only; reading a folder's descriptor would fail later and less clearly.
    struct stat status;
    if (::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return Failed(error, EISDIR);
    }
    if (Changes(flags))
        NoteActivity();
    return Succeeded(error, descriptor);
}

int32 RawRead(int32 descriptor, void* buffer, uint32 count, int32* error) {
    const size_t wanted = count > static_cast<uint32>(std::numeric_limits<int32>::max())
                              ? static_cast<size_t>(std::numeric_limits<int32>::max())
                              : count;
    ssize_t done;
    do
        done = ::read(descriptor, buffer, wanted);
    while (done < 0 && errno == EINTR);
    if (done < 0)
        return Failed(error, errno);
    return Succeeded(error, static_cast<int32>(done));
}

int32 RawWrite(int32 descriptor, const void* bytes, uint32 count, int32* error) {
    const size_t wanted = count > static_cast<uint32>(std::numeric_limits<int32>::max())
                              ? static_cast<size_t>(std::numeric_limits<int32>::max())
                              : count;
    if (wanted > 0 && !MayChange())
        return Failed(error, EIO);
    ssize_t done;
    do
        done = ::write(descriptor, bytes, wanted);
    while (done < 0 && errno == EINTR);
    if (done < 0)
        return Failed(error, errno);
    if (done > 0)
        NoteActivity();
    return Succeeded(error, static_cast<int32>(done));
}

int64 RawSeek(int32 descriptor, int64 offset, int32 origin, int32* error) {
    int whence;
    switch (origin) {
    case kRawFromStart:
        whence = SEEK_SET;
        break;
    case kRawFromCurrent:
        whence = SEEK_CUR;
        break;
    case kRawFromEnd:
        whence = SEEK_END;
        break;
    default:
        return Failed(error, EINVAL);
    }
    const off_t position = ::lseek(descriptor, static_cast<off_t>(offset), whence);
    if (position < 0)
        return Failed(error, errno);
    if (error)
        *error = 0;
    return static_cast<int64>(position);
}

int32 RawSetLength(int32 descriptor, int64 length, int32* error) {
    if (length < 0)
        return Failed(error, EINVAL);
    if (!MayChangeAfterStop())
        return Failed(error, EIO);
    int result;
    do
        result = ::ftruncate(descriptor, static_cast<off_t>(length));
    while (result < 0 && errno == EINTR);
    if (result < 0)
        return Failed(error, errno);
    NoteActivity();
    return Succeeded(error, 0);
}

int32 RawClose(int32 descriptor) {
    // A close interrupted by a signal has still released the descriptor on Linux: never retry it.
    return ::close(descriptor) == 0 ? 0 : -1;
}

int32 RawRemove(const WideString& path, int32* error) {
    std::string name;
    if (!ToFileSystemPath(path, &name))
        return Failed(error, EINVAL);
    if (!MayChangeAfterStop())
        return Failed(error, EIO);
    // Files only: the platform's remove leaves folders alone, where the C library's would take an empty one.
    if (::unlink(name.c_str()) != 0)
        return Failed(error, errno);
    NoteActivity();
    return Succeeded(error, 0);
}

int32 RawRename(const WideString& from, const WideString& to, int32* error) {
    std::string source, target;
    if (!ToFileSystemPath(from, &source) || !ToFileSystemPath(to, &target))
        return Failed(error, EINVAL);
    if (!MayChange())
        return Failed(error, EIO);
    if (std::rename(source.c_str(), target.c_str()) != 0)
        return Failed(error, errno);
    NoteActivity();
    return Succeeded(error, 0);
}

int32 RawRenameNoReplace(const WideString& from, const WideString& to, int32* error) {
    std::string source, target;
    if (!ToFileSystemPath(from, &source) || !ToFileSystemPath(to, &target))
        return Failed(error, EINVAL);
    if (!MayChange())
        return Failed(error, EIO);
    int result = -1;
#if defined(SYS_renameat2)
    constexpr unsigned kNoReplace = 1; // RENAME_NOREPLACE, which older C libraries do not name
    result = static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), kNoReplace));
    if (result != 0 && errno != ENOSYS && errno != EINVAL)
        return Failed(error, errno);
#endif
    if (result != 0) {
        // A file system that cannot rename without replacing can still make a second name that must be
        // new, and drop the first.
        if (::link(source.c_str(), target.c_str()) != 0)
            return Failed(error, errno);
        ::unlink(source.c_str());
    }
    NoteActivity();
    return Succeeded(error, 0);
}

int32 RawExchange(const WideString& first, const WideString& second, int32* error) {
    std::string a, b;
    if (!ToFileSystemPath(first, &a) || !ToFileSystemPath(second, &b))
        return Failed(error, EINVAL);
#if defined(SYS_renameat2)
    if (Faults().noExchange)
        return Failed(error, ENOSYS);
    if (!MayChange())
        return Failed(error, EIO);
    constexpr unsigned kExchange = 2; // RENAME_EXCHANGE, which older C libraries do not name
    if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), kExchange) != 0)
        return Failed(error, errno);
    NoteActivity();
    return Succeeded(error, 0);
#else
    return Failed(error, ENOSYS);
#endif
}

int32 RawSync(int32 descriptor, int32* error) {
    if (!MayChangeAfterStop())
        return Failed(error, EIO);
    int result;
    do
        result = ::fsync(descriptor);
    while (result < 0 && errno == EINTR);
    // A descriptor that cannot be synchronised (a pipe, some special files) has nothing to lose.
    if (result < 0 && errno != EINVAL && errno != EROFS)
        return Failed(error, errno);
    return Succeeded(error, 0);
}

int32 RawSyncFolderOf(const WideString& path, int32* error) {
    std::string name;
    if (!ToFileSystemPath(path, &name))
        return Failed(error, EINVAL);
    const std::string::size_type slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return Failed(error, errno);
    const int32 result = RawSync(descriptor, error);
    ::close(descriptor);
    return result;
}

void FileStreamControl::FailNthChange(int32 n) {
    Faults().failAt = n <= 0 ? 0 : Faults().changes + n;
}

void FileStreamControl::StopAtNthChange(int32 n) {
    Faults().stopAt = n <= 0 ? 0 : Faults().changes + n;
    Faults().stopped = false;
}

int32 FileStreamControl::ChangesMade() {
    return Faults().changes;
}

void FileStreamControl::UseRenamesForExchange(bool renames) {
    Faults().noExchange = renames;
}

void FileStreamControl::ResetFaults() {
    const int32 changes = Faults().changes;
    Faults() = FileFaults{};
    Faults().changes = changes;
}
} // namespace host
