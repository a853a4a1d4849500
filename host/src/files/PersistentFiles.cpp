/*
 * Reads JSON files within fixed limits, turns their text into documents and back-checks what the
 * fields hold, with a reason in words for what is refused. OpenRegularFile and ReadSome sit under
 * two ways of reading: ReadWholeFile gathers the text in one string, while FileInputBytes hands it
 * on a buffer at a time. ParseFileWithHeader passes text through ParseJSON and then
 * CheckFileHeader; ReadStreams decodes an object of hexadecimal strings by implementation ID. With
 * FileInputBytes, Open comes first and Whole must be asked after the last byte, since a failed
 * read looks to the reader like the end of the text.
 */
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
// The value 0 to 15 of a digit in either case, or -1, which DecodeHex relies on to tell a bad
// character from the digit 0.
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

// Two uppercase digits for each byte, high half first: 0x2F gives digits[2] and digits[15], "2F".
// No bytes give an empty string, which DecodeHex takes back as no bytes.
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

// Takes both cases, so "2f" and "2F" both give 2 * 16 + 15 = 47. An odd length is refused before
// `bytes` is touched; a bad digit later on leaves the pairs decoded so far in it, so the caller
// must not use `bytes` after false.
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

namespace {
// The file opened for reading and checked: a regular file of at most kMaxWholeFileBytes. -1, with
// `reason`, when not.
int OpenRegularFile(const std::string& path, uint64_t* size, std::string& reason) {
    // Opened without blocking, so that a pipe with no writer is refused rather than waited on; what is
    // opened is then checked, not the path, so nothing can be swapped in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::string("cannot be read (") + std::strerror(errno) + ")";
        return -1;
    }
    struct stat about {};
    if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
        ::close(fd);
        // A folder, a device such as /dev/zero that never ends, a pipe or a socket: none holds a file's
        // text, and reading some of them would never stop.
        reason = S_ISDIR(about.st_mode) ? "not a regular file (a folder)"
                                        : "not a regular file (a device, pipe or socket)";
        return -1;
    }
    // Checked before any memory is asked for: a sparse file of terabytes costs nothing on disk, and
    // would end the process in the allocation.
    if (static_cast<uint64_t>(about.st_size) > kMaxWholeFileBytes) {
        ::close(fd);
        reason = TooLargeReason(static_cast<uint64_t>(about.st_size));
        return -1;
    }
    *size = static_cast<uint64_t>(about.st_size);
    return fd;
}

// Reads what comes next into `buffer`: the bytes read, 0 at the end, -1 with `reason` on failure.
ssize_t ReadSome(int fd, char* buffer, size_t size, std::string& reason) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0)
            return got;
        // A signal that arrives before any byte was read is no failure of the file, so the read is
        // tried again.
        if (errno != EINTR) {
            reason = std::string("cannot be read (") + std::strerror(errno) + ")";
            return -1;
        }
    }
}
} // namespace

// `text` is assigned only on success and keeps its old value otherwise. `problem` may be null; the
// reason then goes to a local string.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* problem) {
    std::string ignored;
    std::string& reason = problem ? *problem : ignored;
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, &size, reason);
    if (fd < 0)
        return false;
    std::string contents;
    // The size found on opening only saves reallocations. The loop reads until the end of the
    // file, so one that has grown or shrunk since is still taken as it now is.
    contents.reserve(static_cast<size_t>(size));
    char buffer[65536];
    // The limit is tested before each read, so a file of exactly kMaxWholeFileBytes passes, and
    // one that grows past it holds at most one buffer too much before it is refused.
    for (;;) {
        // A file that grows while it is read is held to the same limit.
        if (contents.size() > kMaxWholeFileBytes) {
            ::close(fd);
            reason = TooLargeReason(contents.size());
            return false;
        }
        const ssize_t got = ReadSome(fd, buffer, sizeof buffer, reason);
        if (got == 0)
            break;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        contents.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    *text = std::move(contents);
    return true;
}

// Fill closes the descriptor itself at the end or on a failed read and sets it to -1. One is left
// to close here when the reader stopped early or the size limit was passed.
FileInputBytes::~FileInputBytes() {
    if (fDescriptor >= 0)
        ::close(fDescriptor);
}

// True means only that the file was opened. A failure in reading the first piece is kept in
// fFailure and is told by Whole, like one in any later piece. `problem` must not be null.
bool FileInputBytes::Open(const std::string& path, std::string* problem) {
    uint64_t size = 0;
    fDescriptor = OpenRegularFile(path, &size, *problem);
    if (fDescriptor < 0)
        return false;
    Fill();
    return true;
}

// Replaces the used-up piece with the next one. fBefore counts the bytes of the pieces already
// replaced, so it grows by the old piece's length before the pointers are reset.
void FileInputBytes::Fill() {
    fBefore += static_cast<size_t>(fEnd - fBuffer);
    // The buffer is made empty and ended with a null character before anything can return, so that
    // after the end, a failure or the limit the reader finds no stale bytes. Further calls then
    // return here without reading.
    fAt = fEnd = fBuffer;
    fBuffer[0] = '\0';
    if (fDescriptor < 0 || !fFailure.empty())
        return;
    // A file that grows while it is read is held to the same limit.
    if (fBefore > kMaxWholeFileBytes) {
        fFailure = TooLargeReason(fBefore);
        return;
    }
    const ssize_t got = ReadSome(fDescriptor, fBuffer, kPieceSize, fFailure);
    if (got <= 0) {
        ::close(fDescriptor);
        fDescriptor = -1;
        return;
    }
    // The null character below goes at index `got`, which can be kPieceSize, so the buffer needs
    // room for one byte more than a piece.
    fEnd = fBuffer + got;
    // What the reader sees past the end, as over text in memory.
    fBuffer[got] = '\0';
}

// To be asked once reading is over: Fill gives the reader no sign of a failure, so text cut short
// could otherwise pass for the whole.
bool FileInputBytes::Whole(std::string* problem) const {
    if (fFailure.empty())
        return true;
    *problem = fFailure;
    return false;
}

// The path is opened with kOpenReplaceByRename, and success is what Close reports, so the result
// is not known until the stream is closed.
bool WriteFileReplacing(const std::string& path, const std::string& text) {
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamWrite(
        IDFile(path), StreamUtil::kOpenOut | StreamUtil::kOpenReplaceByRename));
    if (!stream)
        return false;
    stream->XferByte(reinterpret_cast<uchar*>(const_cast<char*>(text.data())),
                     static_cast<int32>(text.size()));
    return stream->Close() != kFalse;
}

// Picks the narrowest kind that holds the number: 4294967295 is kUint, 4294967296 is kUint64, -5
// is kInt and -3000000000 is kInt64. A point or an exponent makes it a double even when its value
// is whole, as in 1.0.
bool ConvertJsonNumber(const char* text, size_t length, JsonNumber* number) {
    const std::string digits(text, length);
    if (digits.find_first_of(".eE") == std::string::npos) {
        errno = 0;
        char* end = nullptr;
        if (digits[0] == '-') {
            // strtoll reports a value out of range only through errno, which is why errno is
            // cleared first.
            const long long value = std::strtoll(digits.c_str(), &end, 10);
            if (errno == 0 && *end == '\0') {
                number->kind = value >= std::numeric_limits<int>::min() ? JsonNumberKind::kInt
                                                                         : JsonNumberKind::kInt64;
                number->whole = value;
                return true;
            }
        } else {
            const unsigned long long value = std::strtoull(digits.c_str(), &end, 10);
            if (errno == 0 && *end == '\0') {
                number->kind = value <= std::numeric_limits<unsigned>::max() ? JsonNumberKind::kUint
                                                                              : JsonNumberKind::kUint64;
                number->unsignedWhole = value;
                return true;
            }
        }
        // Whole numbers beyond 64 bits fall through to a double, as the library would read them.
    }
    errno = 0;
    number->kind = JsonNumberKind::kDouble;
    number->real = std::strtod(digits.c_str(), nullptr);
    // 18446744073709551616, one past 64 bits, arrives here and is kept as a rounded double; 1e400
    // becomes infinite and is refused.
    return !std::isinf(number->real);
}

// The two flags go before the library's own code, whose message for a parse stopped by its handler
// does not say why it stopped.
std::string JsonProblemAt(const rapidjson::ParseResult& result, bool tooDeep, bool tooLarge) {
    const std::string where = "at offset " + std::to_string(result.Offset()) + ": ";
    if (tooDeep)
        return where + "arrays and objects nested deeper than " + std::to_string(kMaxJSONDepth) + " levels";
    if (tooLarge)
        return where + "a number too large for a real";
    return where + rapidjson::GetParseError_En(result.Code());
}

namespace {
// Runs the reader for Document::Populate, which then takes the value the events built.
struct BoundedParse {
    const std::string& text;
    std::string problem;

    // The encoded stream skips a UTF-8 byte order mark at the start. On false, Populate leaves the
    // document's value as it was.
    bool operator()(JsonDocument& document) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
        return ParseJSONEvents(stream, document, &problem);
    }
};
} // namespace

// Populate returns the document and not the outcome, so success is judged by `problem` being
// empty: ParseJSONEvents has to fill it whenever it fails.
bool ParseJSON(const std::string& text, JsonDocument* document, std::string* problem) {
    BoundedParse parse{text, {}};
    document->Populate(parse);
    if (parse.problem.empty())
        return true;
    *problem = parse.problem;
    return false;
}

// `fields` must list "format" and "version" too, as the check for unknown names runs first and
// covers all members.
bool CheckFileHeader(const JsonValue& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem) {
    if (!document.IsObject()) {
        *problem = "expected an object";
        return false;
    }
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        // Built with the stored length, so a name with a null character inside is compared whole
        // and does not pass for its first part.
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

// `document` already holds the parsed value when the header is refused, so only the result tells
// whether it may be used.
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

// Leaves the object open: the caller writes its own fields after these two and ends the object.
void WriteFileHeader(FileWriter& writer, const char* formatName, int version) {
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("format");
    writer.String(formatName);
    writer.Key("version");
    writer.Int(version);
}

// Entries are added to `streams` as they are read, so after false it may hold those before the
// refused one. `where` may be empty, and the messages then start without an owner.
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
        // `text`, when given, finds the JSON string that stands for an entry's value; null refuses
        // the entry with its reason in `why`. Without it the value itself must be the string.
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
        // Two keys that ParseID reads as the same number meet here, as does a key repeated in the
        // object, since the library keeps repeated members. An ID already in `streams` before the
        // call is refused as well.
        if (!streams->emplace(id, std::move(bytes)).second) {
            *problem = owner + "implementation " + key + " is stored twice";
            return false;
        }
    }
    return true;
}
} // namespace host
