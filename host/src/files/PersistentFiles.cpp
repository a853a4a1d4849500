#include "PersistentFiles.h"
#include "JsonAllocator.h"

#include "IDFile.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"

#include <rapidjson/error/en.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {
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
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0xF]);
    }
    return text;
}

bool DecodeHex(const char* text, size_t length, std::vector<uint8>* bytes) {
    if (length % 2 != 0)
        return false;
    bytes->clear();
    bytes->reserve(length / 2);
    for (size_t i = 0; i < length; i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes->push_back(static_cast<uint8>(high * 16 + low));
    }
    return true;
}

namespace {
std::string TooLargeReason(uint64_t size) {
    return "too large (" + std::to_string(size) + " bytes; this host reads files of at most " +
           std::to_string(kMaxWholeFileBytes) + " bytes, 1 GiB)";
}
} // namespace

bool ReadWholeFile(const std::string& path, std::string* text, std::string* problem) {
    std::string ignored;
    std::string& reason = problem ? *problem : ignored;
    // Opened without blocking, so that a pipe with no writer is refused rather than waited on; what is
    // opened is then checked, not the path, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return false;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        // A folder, a device such as /dev/zero that never ends, a pipe or a socket: none holds a file's
        // text, and reading some of them would never stop.
        reason = S_ISDIR(about.st_mode) ? "not a regular file (a folder)"
                                        : "not a regular file (a device, pipe or socket)";
        return false;
    }
    // Checked before any memory is asked for: a sparse file of terabytes costs nothing on disk, and
    // would end the process in the allocation.
    if (static_cast<uint64_t>(about.st_size) > kMaxWholeFileBytes) {
        ::close(fd);
        reason = TooLargeReason(static_cast<uint64_t>(about.st_size));
        return false;
    }
    std::string contents;
    contents.reserve(static_cast<size_t>(about.st_size));
    char buffer[65536];
    for (;;) {
        // A file that grows while it is read is held to the same limit.
        if (contents.size() > kMaxWholeFileBytes) {
            ::close(fd);
            reason = TooLargeReason(contents.size());
            return false;
        }
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            reason = std::string("cannot be read (") + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    *text = std::move(contents);
    return true;
}

bool WriteFileReplacing(const std::string& path, const std::string& text) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        IDFile(path), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename));
    if (!stream)
        return false;
    stream->XferByte(reinterpret_cast<uchar*>(const_cast<char*>(text.data())),
                     static_cast<int32>(text.size()));
    return stream->Close() != kFalse;
}

namespace {
// Feeds the reader's events to a document, counting depth and converting each number from its text.
class BoundedHandler {
public:
    explicit BoundedHandler(JsonDocument& document) : fDocument(document) {}

    bool Null() { return fDocument.Null(); }
    bool Bool(bool value) { return fDocument.Bool(value); }
    bool Int(int value) { return fDocument.Int(value); }
    bool Uint(unsigned value) { return fDocument.Uint(value); }
    bool Int64(int64_t value) { return fDocument.Int64(value); }
    bool Uint64(uint64_t value) { return fDocument.Uint64(value); }
    bool Double(double value) { return fDocument.Double(value); }
    bool String(const char* text, rapidjson::SizeType length, bool copy) {
        return fDocument.String(text, length, copy);
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copy) {
        return fDocument.Key(text, length, copy);
    }
    bool StartObject() { return Enter() && fDocument.StartObject(); }
    bool EndObject(rapidjson::SizeType members) {
        --fDepth;
        return fDocument.EndObject(members);
    }
    bool StartArray() { return Enter() && fDocument.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) {
        --fDepth;
        return fDocument.EndArray(elements);
    }
    // The reader has already checked the number's grammar; the text is NUL-terminated.
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        const std::string number(text, length);
        if (number.find_first_of(".eE") == std::string::npos) {
            const bool negative = number[0] == '-';
            errno = 0;
            char* end = nullptr;
            if (negative) {
                const long long value = std::strtoll(number.c_str(), &end, 10);
                if (errno == 0 && *end == '\0')
                    return value >= std::numeric_limits<int>::min() ? fDocument.Int(static_cast<int>(value))
                                                                    : fDocument.Int64(value);
            } else {
                const unsigned long long value = std::strtoull(number.c_str(), &end, 10);
                if (errno == 0 && *end == '\0')
                    return value <= std::numeric_limits<unsigned>::max()
                               ? fDocument.Uint(static_cast<unsigned>(value))
                               : fDocument.Uint64(value);
            }
            // Whole numbers beyond 64 bits fall through to a double, as the library would read them.
        }
        errno = 0;
        const double value = std::strtod(number.c_str(), nullptr);
        if (std::isinf(value)) {
            fTooLarge = true;
            return false;
        }
        return fDocument.Double(value);
    }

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

    JsonDocument& fDocument;
    unsigned fDepth = 0;
    bool fTooDeep = false;
    bool fTooLarge = false;
};

// Runs the reader for Document::Populate, which then takes the value the events built.
struct BoundedParse {
    const std::string& text;
    rapidjson::ParseResult result;
    bool tooDeep = false;
    bool tooLarge = false;

    bool operator()(JsonDocument& document) {
        BoundedHandler handler(document);
        JsonReader reader;
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        // Iterative, so that not even the reader recurses; numbers as text, converted by the handler.
        result = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(
            stream, handler);
        tooDeep = handler.TooDeep();
        tooLarge = handler.TooLarge();
        return !result.IsError();
    }
};
} // namespace

bool ParseJSON(const std::string& text, JsonDocument* document, std::string* problem) {
    BoundedParse parse{text, {}};
    document->Populate(parse);
    const std::string where = "at offset " + std::to_string(parse.result.Offset()) + ": ";
    if (parse.tooDeep)
        *problem =
            where + "arrays and objects nested deeper than " + std::to_string(kMaxJSONDepth) + " levels";
    else if (parse.tooLarge)
        *problem = where + "a number too large for a real";
    else if (parse.result.IsError())
        *problem = where + rapidjson::GetParseError_En(parse.result.Code());
    else
        return true;
    return false;
}

namespace {
bool CheckFileHeader(const JsonValue& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem) {
    if (!document.IsObject()) {
        *problem = "expected an object";
        return false;
    }
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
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
        std::string(format->value.GetString(), format->value.GetStringLength()) != formatName) {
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
                         std::initializer_list<const char*> fields, JsonDocument* document,
                         std::string* problem) {
    std::string where;
    if (!ParseJSON(text, document, &where)) {
        *problem = "not valid JSON " + where;
        return false;
    }
    return CheckFileHeader(*document, formatName, version, fields, problem);
}

void WriteFileHeader(FileWriter& writer, const char* formatName, int version) {
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("format");
    writer.String(formatName);
    writer.Key("version");
    writer.Int(version);
}

bool ReadStreams(const JsonValue& value, const std::string& where, StreamMap* streams, std::string* problem,
                 StreamTextOf text) {
    const std::string owner = where.empty() ? "" : where + ": ";
    if (!value.IsObject()) {
        *problem = owner + "\"" + kStreamsField + "\" must be an object";
        return false;
    }
    for (auto entry = value.MemberBegin(); entry != value.MemberEnd(); ++entry) {
        const std::string key(entry->name.GetString(), entry->name.GetStringLength());
        uint32 id = 0;
        if (!ParseID(key, &id) || id == 0) {
            *problem = owner + "implementation \"" + key + "\" is not an ID written \"0x…\"";
            return false;
        }
        const JsonValue* hex = &entry->value;
        std::string why;
        if (text && !(hex = text(entry->value, &why))) {
            *problem = (where.empty() ? "" : where + ", ") + "implementation " + key + ": " + why;
            return false;
        }
        std::vector<uint8> bytes;
        if (!hex->IsString() || !DecodeHex(hex->GetString(), hex->GetStringLength(), &bytes)) {
            *problem = (where.empty() ? "" : where + ", ") + "implementation " + key +
                       ": expected its stream as a string of hexadecimal byte pairs";
            return false;
        }
        if (!streams->emplace(id, std::move(bytes)).second) {
            *problem = owner + "implementation " + key + " is stored twice";
            return false;
        }
    }
    return true;
}
} // namespace host
