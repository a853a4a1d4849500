// A file or folder of the file system, named by its full path: UTF-8 with "/" between components.
// The object is only a name; whether anything lies there is asked of the file system on each call.
#pragma once

#include "PMTypes.h"

#include <string>
#include <utility>

class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::string utf8Path) : fPath(std::move(utf8Path)) {}

    const std::string& GetPath() const { return fPath; }
    void SetPath(std::string utf8Path) { fPath = std::move(utf8Path); }
    bool empty() const { return fPath.empty(); }

    // Adds a name (or a relative path) below this one, with exactly one separator between them. An empty
    // component changes nothing.
    void Append(const std::string& utf8Component);
    // The folder that holds this file; false (and `parent` untouched) for the root, a bare name or an
    // empty file.
    bool16 GetParent(IDFile* parent) const;
    // The last component; empty for the root.
    std::string GetName() const;

    // Something lies there (a file or a folder, links followed).
    bool16 Exists() const;
    bool16 IsDirectory() const;
    // Both name the same file-system object; when either does not exist, the same normalised path.
    bool16 IsSameFile(const IDFile& other) const;
    // The time of the last change in seconds since 1970, cut to 32 bits; false when it cannot be read.
    bool16 GetModificationDate(uint32* seconds) const;

    // Path equality, component for component; `IsSameFile` also sees links and "..".
    friend bool operator==(const IDFile& a, const IDFile& b) { return a.fPath == b.fPath; }
    friend bool operator!=(const IDFile& a, const IDFile& b) { return a.fPath != b.fPath; }

private:
    std::string fPath;
};
