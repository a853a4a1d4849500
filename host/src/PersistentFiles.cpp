/*
 * Turns byte streams into hexadecimal text and back, reads and replaces whole text files, and
 * handles the JSON header and stream fields inside them. On the way in, ParseFileWithHeader parses
 * the text and then checks its header, and ReadStreams fills a StreamMap from an object of streams
 * through DecodeHex. On the way out, WriteFileHeader has to come before a writer's other fields,
 * since it opens the top-level object. The functions share no state; failures come back as false,
 * and the JSON readers also leave a message in `problem`.
 */
#include "PersistentFiles.h"

#include "IDFile.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"

#include <rapidjson/error/en.h>

#include <fstream>
#include <sstream>

namespace host {
namespace {
// Gives a value from 0 to 15, or -1 for any other character, which DecodeHex detects by its sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

std::string EncodeHex(const std::vector<uint8>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8 byte : bytes) {
        // The high half of the byte goes first, so 0x2F becomes "2F"; DecodeHex reads the pairs in
        // the same order.
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xF]);
    }
    return text;
}

bool DecodeHex(const char* text, size_t length, std::vector<uint8>* bytes) {
    if (length % 2 != 0)
        return false;
    // An odd length returns before this and leaves the output as it was; a bad digit later on
    // leaves the pairs decoded so far in it.
    bytes->clear();
    bytes->reserve(length / 2);
    for (size_t i = 0; i < length; i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For "2F" this is 2 * 16 + 15 = 47.
        bytes->push_back(static_cast<uint8>(high * 16 + low));
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream contents;
    // Inserting nothing sets the failure state of `contents`, not of `in`, so an empty file still
    // succeeds and gives an empty string.
    contents << in.rdbuf();
    if (in.bad())
        return false;
    *text = contents.str();
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& text) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        IDFile(path), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename));
    if (!stream)
        return false;
    stream->XferByte(reinterpret_cast<uchar*>(const_cast<char*>(text.data())),
                     static_cast<int32>(text.size()));
    // Close's result becomes the answer, so the stream has to be closed here and not left to the
    // pointer's destructor.
    return stream->Close() != kFalse;
}

std::string DescribeParseError(const rapidjson::Document& document) {
    return "at offset " + std::to_string(document.GetErrorOffset()) + ": " +
           rapidjson::GetParseError_En(document.GetParseError());
}

namespace {
bool CheckFileHeader(const rapidjson::Value& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem) {
    if (!document.IsObject()) {
        *problem = "expected an object";
        return false;
    }
    // Fields are checked before the format and version, so a file with a stray field is reported
    // for that field even if its version differs too.
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        bool known = false;
        for (const char* field : fields)
            known = known || name == field;
        if (!known) {
            *problem = "unknown field \"" + name + "\"";
            return false;
        }
    }
    auto format = document.FindMember("format");
    if (format == document.MemberEnd() || !format->value.IsString() ||
        std::string(format->value.GetString()) != formatName) {
        *problem = std::string("\"format\" must be \"") + formatName + "\"";
        return false;
    }
    auto stored = document.FindMember("version");
    if (stored == document.MemberEnd() || !stored->value.IsInt()) {
        *problem = "\"version\" must be a whole number";
        return false;
    }
    if (stored->value.GetInt() != version) {
        *problem = "version " + std::to_string(stored->value.GetInt()) + " is not the version " +
                   std::to_string(version) + " this host reads";
        return false;
    }
    return true;
}
} // namespace

bool ParseFileWithHeader(const std::string& text, const char* formatName, int version,
                         std::initializer_list<const char*> fields, rapidjson::Document* document,
                         std::string* problem) {
    // Real numbers are read back exactly as they were written.
    document->Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    // Members can be looked up only in a parsed document, so a parse error has to end the call
    // before the header check.
    if (document->HasParseError()) {
        *problem = "not valid JSON " + DescribeParseError(*document);
        return false;
    }
    return CheckFileHeader(*document, formatName, version, fields, problem);
}

// Leaves the top-level object open: the caller adds its own fields and then ends the object.
void WriteFileHeader(FileWriter& writer, const char* formatName, int version) {
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("format");
    writer.String(formatName);
    writer.Key("version");
    writer.Int(version);
}

bool ReadStreams(const rapidjson::Value& value, const std::string& where, StreamMap* streams,
                 std::string* problem) {
    const std::string owner = where.empty() ? "" : where + ": ";
    if (!value.IsObject()) {
        *problem = owner + "\"" + kStreamsField + "\" must be an object";
        return false;
    }
    for (auto entry = value.MemberBegin(); entry != value.MemberEnd(); ++entry) {
        const std::string key = entry->name.GetString();
        uint32 id = 0;
        // ID 0 is refused along with text that ParseID cannot read.
        if (!ParseID(key, &id) || id == 0) {
            *problem = owner + "implementation \"" + key + "\" is not an ID written \"0x…\"";
            return false;
        }
        std::vector<uint8> bytes;
        if (!entry->value.IsString() ||
            !DecodeHex(entry->value.GetString(), entry->value.GetStringLength(), &bytes)) {
            *problem = (where.empty() ? "" : where + ", ") + "implementation " + key +
                       ": expected its stream as a string of hexadecimal byte pairs";
            return false;
        }
        // emplace refuses an ID that is already present. That catches a key repeated in the JSON,
        // which rapidjson keeps as separate members, and an ID that was in `streams` before the
        // call. Entries added before a failure stay in the map.
        if (!streams->emplace(id, std::move(bytes)).second) {
            *problem = owner + "implementation " + key + " is stored twice";
            return false;
        }
    }
    return true;
}
} // namespace host
