#include "PersistentFiles.h"

#include "IDFile.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"

#include <fstream>
#include <sstream>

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

bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream contents;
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
    return stream->Close() != kFalse;
}
bool CheckFileHeader(const rapidjson::Value& document, const char* formatName, int version,
                     std::initializer_list<const char*> fields, std::string* problem) {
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
} // namespace host
