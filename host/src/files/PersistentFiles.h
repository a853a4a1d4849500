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
// Writes to a temporary file in the same folder and renames it over `path`, so that a failed write
// leaves the old file as it was. False when it could not be written.
bool WriteFileReplacing(const std::string& path, const std::string& text);
// How deep arrays and objects may nest in any file the host reads; deeper text is refused rather than
// walked, since every reader of the values recurses.
constexpr unsigned kMaxJSONDepth = 200;
// Parses JSON text the way every host reader does: arrays and objects nested no deeper than
// kMaxJSONDepth, and numbers converted here rather than by the library, exactly (a real reads back as the
// double it was written from) and refusing one too large for a double. On failure `problem` says where
// and why: "at offset N: …".
bool ParseJSON(const std::string& text, JsonDocument* document, std::string* problem);
// Parses a file of persistent data into `document` and checks what every such file starts with: an
// object with no top-level field but `fields`, "format" naming `formatName`, and "version" equal to
// `version` (only the current version is read).
bool ParseFileWithHeader(const std::string& text, const char* formatName, int version,
                         std::initializer_list<const char*> fields, JsonDocument* document,
                         std::string* problem);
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
