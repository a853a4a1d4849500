// A file that, while the guard lives, cannot be deleted or replaced, by root either: its immutable flag
// is set, or, where that is not allowed, its folder is made read-only (which stops only other users).
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class UndeletableFile {
public:
    explicit UndeletableFile(const std::string& path) : fPath(path) {
        fImmutable = SetImmutable(true);
        if (fImmutable)
            return;
        fFolder = fPath.substr(0, fPath.rfind('/'));
        fReadOnlyFolder = ::chmod(fFolder.c_str(), 0555) == 0;
    }
    ~UndeletableFile() {
        if (fImmutable)
            SetImmutable(false);
        if (fReadOnlyFolder)
            ::chmod(fFolder.c_str(), 0755);
    }
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool Holds() const { return fImmutable || (fReadOnlyFolder && ::access(fFolder.c_str(), W_OK) != 0); }

private:
    bool SetImmutable(bool on) {
        const int descriptor = ::open(fPath.c_str(), O_RDONLY);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    std::string fPath;
    std::string fFolder;
    bool fImmutable = false;
    bool fReadOnlyFolder = false;
};
