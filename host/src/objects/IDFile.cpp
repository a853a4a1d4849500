/*
 * Handles a path as text and asks the file system about it. Joining and splitting work on fPath
 * alone, so they also serve paths that do not exist. The other queries go through stat, which
 * follows symbolic links: a link answers as its target.
 */
#include "IDFile.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {
constexpr char kSeparator = '/';

// The path without trailing separators, the root itself kept.
std::string WithoutTrailingSeparators(const std::string& path) {
    std::string::size_type end = path.size();
    // Stopping at one character keeps the root: "/a//" becomes "/a", and "//" becomes "/".
    while (end > 1 && path[end - 1] == kSeparator)
        --end;
    return path.substr(0, end);
}

// Absolute and without "." and ".." components; a relative path is taken from the working folder.
std::string NormalPath(const std::string& path) {
    fs::path full(path);
    if (full.is_relative()) {
        // With an error code the call does not throw; if the working folder cannot be had, the
        // path stays relative.
        boost::system::error_code error;
        const fs::path working = fs::current_path(error);
        if (!error)
            full = working / full;
    }
    // Purely textual: "/a/b/../c" becomes "/a/c" even where b is a symbolic link to another
    // folder.
    std::string normal = full.lexically_normal().string();
    // A trailing separator normalises to a trailing ".".
    if (normal.size() > 2 && normal.compare(normal.size() - 2, 2, "/.") == 0)
        normal.resize(normal.size() - 2);
    return WithoutTrailingSeparators(normal);
}

bool StatOf(const std::string& path, struct stat* status) {
    return !path.empty() && ::stat(path.c_str(), status) == 0;
}
} // namespace

void IDFile::Append(const std::string& utf8Component) {
    // Leading separators are dropped so that "/a" and "/b" join to "/a/b" with a single one. A
    // component of separators alone changes nothing.
    std::string::size_type start = 0;
    while (start < utf8Component.size() && utf8Component[start] == kSeparator)
        ++start;
    if (start == utf8Component.size())
        return;
    if (!fPath.empty() && fPath.back() != kSeparator)
        fPath += kSeparator;
    fPath.append(utf8Component, start, std::string::npos);
}

bool16 IDFile::GetParent(IDFile* parent) const {
    // "/a/b/" gives "/a", and "/a" gives "/", as nothing stands before its separator. The root, an
    // empty path and a bare name give kFalse and leave *parent as it was.
    const std::string path = WithoutTrailingSeparators(fPath);
    const std::string::size_type last = path.rfind(kSeparator);
    if (path.empty() || last == std::string::npos || path == "/")
        return kFalse;
    std::string folder = WithoutTrailingSeparators(path.substr(0, last));
    if (folder.empty())
        folder = "/";
    parent->SetPath(folder);
    return kTrue;
}

std::string IDFile::GetName() const {
    const std::string path = WithoutTrailingSeparators(fPath);
    if (path == "/")
        return std::string();
    const std::string::size_type last = path.rfind(kSeparator);
    return last == std::string::npos ? path : path.substr(last + 1);
}

bool16 IDFile::Exists() const {
    struct stat status;
    return StatOf(fPath, &status) ? kTrue : kFalse;
}

bool16 IDFile::IsDirectory() const {
    struct stat status;
    return StatOf(fPath, &status) && S_ISDIR(status.st_mode) ? kTrue : kFalse;
}

bool16 IDFile::IsSameFile(const IDFile& other) const {
    struct stat mine, theirs;
    // Device and inode together identify a file, so two hard links to it count as the same. The
    // text decides only when either path cannot be examined.
    if (StatOf(fPath, &mine) && StatOf(other.fPath, &theirs))
        return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino ? kTrue : kFalse;
    // NormalPath would turn an empty path into the working folder, so an empty path matches only
    // another empty one.
    if (fPath.empty() || other.fPath.empty())
        return fPath == other.fPath ? kTrue : kFalse;
    return NormalPath(fPath) == NormalPath(other.fPath) ? kTrue : kFalse;
}

bool16 IDFile::GetModificationDate(uint32* seconds) const {
    struct stat status;
    // On failure *seconds is left untouched.
    if (!StatOf(fPath, &status))
        return kFalse;
    *seconds = static_cast<uint32>(status.st_mtime);
    return kTrue;
}
