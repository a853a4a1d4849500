// What the host's JSON files share: files read whole and replaced by rename, parse errors worded alike,
// and for files of persistent data, streams written as hexadecimal text and one header.
#pragma once

#include "JsonAllocator.h"
#include "PMTypes.h"

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace host {
using FileWriter = JsonPrettyWriter;
// Streams by implementation ID, and the field that holds them in a file.
using StreamMap = std::map<uint32, std::vector<uint8>>;
constexpr char kStreamsField[] = "implementations";

// Upper-case byte pairs.
std::string EncodeHex(const std::vector<uint8>& bytes);
// False for an odd length or a character that is no hexadecimal digit (either case).
bool DecodeHex(const char* text, size_t length, std::vector<uint8>* bytes);
// The largest file read whole (documents, the session workspace, resource files): 1 GiB. A stray or
// damaged file above it is refused before any memory is reserved for it (docs/document-format.md).
constexpr uint64_t kMaxWholeFileBytes = uint64_t(1) << 30;

// False when the file cannot be read, is no regular file (a folder, a device, a pipe) or is larger than
// kMaxWholeFileBytes: `problem`, when given, then says why, to follow the file's name and a colon
// ("not a regular file (a folder)", "cannot be read (No such file or directory)", "too large (…)").
bool ReadWholeFile(const std::string& path, std::string* text, std::string* problem = nullptr);
// A regular file read from its start to its end in pieces, as a reader's input stream (rapidjson's Peek,
// Take and Tell, with a NUL past the end, as over text in memory), so that a large file is never held
// whole. It is opened and checked as ReadWholeFile checks it.
class FileInputBytes {
public:
    using Ch = char;

    FileInputBytes() = default;
    ~FileInputBytes();
    FileInputBytes(const FileInputBytes&) = delete;
    FileInputBytes& operator=(const FileInputBytes&) = delete;

    // False, with `problem` worded as ReadWholeFile's, when the file cannot be read, is no regular file
    // or is larger than kMaxWholeFileBytes.
    bool Open(const std::string& path, std::string* problem);
    Ch Peek() const { return *fAt; }
    Ch Take() {
        const Ch c = *fAt;
        if (fAt != fEnd) {
            ++fAt;
            if (fAt == fEnd)
                Fill();
        }
        return c;
    }
    size_t Tell() const { return fBefore + static_cast<size_t>(fAt - fBuffer); }
    // Only a reader that parses in place writes to its stream; these are never called.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }
    // Once read: false, with `problem` saying why, when a read failed or the file grew past the limit,
    // so that what was read ended early.
    bool Whole(std::string* problem) const;

private:
    void Fill();

    static constexpr size_t kPieceSize = size_t(1) << 16;
    int fDescriptor = -1;
    char fBuffer[kPieceSize + 1] = {};
    const char* fAt = fBuffer;
    const char* fEnd = fBuffer;
    size_t fBefore = 0; // bytes read before those in the buffer
    std::string fFailure;
};
// Writes to a temporary file in the same folder and renames it over `path`, so that a failed write
// leaves the old file as it was. False when it could not be written.
bool WriteFileReplacing(const std::string& path, const std::string& text);
// How deep arrays and objects may nest in any file the host reads; deeper text is refused rather than
// walked, since every reader of the values recurses.
constexpr unsigned kMaxJSONDepth = 200;
// "at offset N: …" for a reader's failure, which the events stopped when too deep or too large.
std::string JsonProblemAt(const rapidjson::ParseResult& result, bool tooDeep, bool tooLarge);
// Parses JSON text the way every host reader does: arrays and objects nested no deeper than
// kMaxJSONDepth, and numbers converted here rather than by the library, exactly (a real reads back as the
// double it was written from) and refusing one too large for a double. On failure `problem` says where
// and why: "at offset N: …".
bool ParseJSON(const std::string& text, JsonDocument* document, std::string* problem);

// Hands a reader's events on to `Target` as ParseJSON reads them: nesting counted, numbers converted from
// their text. A reader that stops on it was stopped for one of TooDeep and TooLarge, or by `Target`.
template <class Target> class BoundedJsonEvents {
public:
    explicit BoundedJsonEvents(Target& target) : fTarget(target) {}

    bool Null() { return fTarget.Null(); }
    bool Bool(bool value) { return fTarget.Bool(value); }
    bool Int(int value) { return fTarget.Int(value); }
    bool Uint(unsigned value) { return fTarget.Uint(value); }
    bool Int64(int64_t value) { return fTarget.Int64(value); }
    bool Uint64(uint64_t value) { return fTarget.Uint64(value); }
    bool Double(double value) { return fTarget.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return fTarget.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) { return fTarget.Key(text, length, copy); }
    bool StartObject() { return Enter() && fTarget.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --fDepth;
        return fTarget.EndObject(members);
    }
    bool StartArray() { return Enter() && fTarget.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --fDepth;
        return fTarget.EndArray(elements);
    }
    // The reader has already checked the number's grammar.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool);

    bool TooDeep() const { return fTooDeep; }
    bool TooLarge() const { return fTooLarge; }

private:
    bool Enter() {
        if (++fDepth > kMaxJSONDepth) {
            fTooDeep = true;
            return false;
        }
        return true;
    }

    Target& fTarget;
    unsigned fDepth = 0;
    bool fTooDeep = false;
    bool fTooLarge = false;
};

// A number's text as the value it is: a whole number as the narrowest of int, unsigned, int64 and uint64
// that holds it, anything else (and a whole number beyond 64 bits, as the library would) as a double.
// False for a number too large for a double.
enum class JsonNumberKind { kInt, kUint, kInt64, kUint64, kDouble };
struct JsonNumber {
    JsonNumberKind kind;
    int64_t whole;
    uint64_t unsignedWhole;
    double real;
};
bool ConvertJsonNumber(const char* text, size_t length, JsonNumber* number);

template <class Target>
bool BoundedJsonEvents<Target>::RawNumber(const char* text, rapidjson::SizeType length, bool) {
    JsonNumber number{};
    if (!ConvertJsonNumber(text, length, &number)) {
        fTooLarge = true;
        return false;
    }
    switch (number.kind) {
    case JsonNumberKind::kInt:
        return fTarget.Int(static_cast<int>(number.whole));
    case JsonNumberKind::kUint:
        return fTarget.Uint(static_cast<unsigned>(number.unsignedWhole));
    case JsonNumberKind::kInt64:
        return fTarget.Int64(number.whole);
    case JsonNumberKind::kUint64:
        return fTarget.Uint64(number.unsignedWhole);
    default:
        return fTarget.Double(number.real);
    }
}

// Runs the reader as ParseJSON does over `stream`, handing its events to `target`; on failure `problem`
// says where and why as ParseJSON's does.
template <class Stream, class Target>
bool ParseJSONEvents(Stream& stream, Target& target, std::string* problem) {
    BoundedJsonEvents<Target> events(target);
    JsonReader reader;
    // Iterative, so that not even the reader recurses; numbers as text, converted by the events.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, events);
    if (!result.IsError())
        return true;
    *problem = JsonProblemAt(result, events.TooDeep(), events.TooLarge());
    return false;
}
// Parses a file of persistent data into `document` and checks what every such file starts with: an
// object with no top-level field but `fields`, "format" naming `formatName`, and "version" equal to
// `version` (only the current version is read).
bool ParseFileWithHeader(const std::string& text, const char* formatName, int version,
                         std::initializer_list<const char*> fields, JsonDocument* document,
                         std::string* problem);
// The checks of ParseFileWithHeader on a value read otherwise (a file read in pieces): `document` holds
// the top-level fields, or at least the first of each name, in the file's order.
bool CheckFileHeader(const JsonValue& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem);
// Opens the file's top-level object, indented by two, and writes its "format" and "version".
void WriteFileHeader(FileWriter& writer, const char* formatName, int version);

// Streams as an object of "0x…" implementation ID: hexadecimal text.
template <class Writer> void WriteStreams(Writer& writer, const StreamMap& streams) {
    writer.StartObject();
    for (const auto& stream : streams) {
        writer.Key(FormatID(stream.first).c_str());
        writer.String(EncodeHex(stream.second).c_str());
    }
    writer.EndObject();
}
// Reads such an object into `streams`, refusing an ID written otherwise, text that is no byte pairs, and
// an ID stored twice. `where` names the owner of the streams in a problem ("object 3"; "" for the file).
// `text`, when given, turns each stream's value into the string that holds its text (a document names a
// stream written before by its number), or into null with the reason in its second argument.
using StreamTextOf = const JsonValue* (*)(const JsonValue& value, std::string* problem);
bool ReadStreams(const JsonValue& value, const std::string& where, StreamMap* streams, std::string* problem,
                 StreamTextOf text = nullptr);
} // namespace host
