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
} // namespace host
