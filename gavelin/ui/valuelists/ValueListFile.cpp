/*
 * Converts value lists between three forms: the bytes of a text file, a vector of strings, and a
 * handle of Pascal strings. Import reads the file whole and then splits it into values; export
 * joins the values and writes them in one go. Storing builds a complete new handle before the old
 * one is disposed of.
 */
#include "ui/valuelists/ValueListFile.h"

#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWReplacingFile.h"

#include <cstring>
#include <iterator>

namespace {
// The line break kind found so far. A file with lone CRs alone stays undecided to its end, and its
// CRs break lines all the same.
enum class Break { kUndecided, kCR, kLF, kCRLF };

constexpr uint8 kCR = 13;
constexpr uint8 kLF = 10;

// Adds a finished line; false once the list is full and a further value was found.
bool AddLine(std::string* line, ValueListImport* result) {
    if (line->empty())
        return true;
    // Checked after the empty-line test, so blank lines after the 100th value do not count as too
    // many.
    if (result->values.size() >= kMaxListValues) {
        result->tooMany = true;
        return false;
    }
    if (line->size() > kMaxListValueBytes)
        line->resize(kMaxListValueBytes);
    result->values.push_back(*line);
    line->clear();
    return true;
}
} // namespace

ValueListImport ParseValueListText(const uint8* bytes, size_t size) {
    ValueListImport result;
    Break kind = Break::kUndecided;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        const uint8 byte = bytes[i];
        bool isBreak = false;
        if (byte == kCR) {
            const bool lfFollows = i + 1 < size && bytes[i + 1] == kLF;
            // In "a CR b CR LF c" the first CR breaks while the kind is undecided, and the CR LF
            // then fixes it. From there on a lone CR or LF is part of the value.
            if (kind == Break::kUndecided && lfFollows)
                kind = Break::kCRLF;
            if (kind == Break::kCRLF && lfFollows) {
                isBreak = true;
                // Steps over the LF, which would otherwise be taken as text of the next value.
                ++i;
            } else if (kind == Break::kUndecided || kind == Break::kCR) {
                isBreak = true;
            }
        } else if (byte == kLF) {
            if (kind == Break::kUndecided)
                kind = Break::kLF;
            isBreak = kind == Break::kLF;
        }
        if (!isBreak) {
            // A line past the cut is still read to its end, where the next value starts.
            if (line.size() <= kMaxListValueBytes)
                line.push_back(static_cast<char>(byte));
            continue;
        }
        if (!AddLine(&line, &result))
            return result;
    }
    // The last value needs no line break after it; if the text ended with one, the line is empty
    // and nothing is added.
    AddLine(&line, &result);
    return result;
}

std::string FormatValueListText(const std::vector<std::string>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text.push_back(static_cast<char>(kCR));
        text += values[i];
    }
    return text;
}

Handle NewValueListHandle(const std::vector<std::string>& values) {
    uint32 size = 0;
    // The size must be counted with the same cut as the copy below, or the copy would run past the
    // block. "ab" and "c" take (1 + 2) + (1 + 1) = 5 bytes.
    for (const std::string& value : values)
        size += 1 + static_cast<uint32>(std::min(value.size(), kMaxListValueBytes));
    Handle handle = TLWNewHandle(size);
    if (!handle)
        return nullptr;
    uint8* at = reinterpret_cast<uint8*>(*handle);
    for (const std::string& value : values) {
        const size_t length = std::min(value.size(), kMaxListValueBytes);
        *at++ = static_cast<uint8>(length);
        // An empty value is stored as its zero length byte alone.
        if (length > 0)
            std::memcpy(at, value.data(), length);
        at += length;
    }
    return handle;
}

int16 ReplaceValueList(Handle* target, const std::vector<std::string>& values) {
    Handle fresh = NewValueListHandle(values);
    if (!fresh)
        return -108;
    // A criterion that has no list yet holds a null handle, and there is nothing to dispose of.
    if (*target)
        TLWDisposeHandle(*target);
    *target = fresh;
    return 0;
}

// A value list feeds a pop-up: 16 MB is far beyond any such list, and no more is read.
constexpr uint64 kLargestValueListFile = uint64(16) << 20;

bool ReadValueListFile(const std::string& path, ValueListImport* result) {
    std::string bytes;
    if (!TLWReadFileUpTo(path.c_str(), kLargestValueListFile, &bytes))
        return false;
    *result = ParseValueListText(reinterpret_cast<const uint8*>(bytes.data()), bytes.size());
    return true;
}

bool WriteValueListFile(const std::string& path, const std::vector<std::string>& values) {
    const std::string text = FormatValueListText(values);
    TLWReplacingFile file;
    return file.WriteWhole(path, text.data(), text.size()) == noErr;
}
