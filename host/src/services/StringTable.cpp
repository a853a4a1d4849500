/*
 * Keeps one process-wide map of texts, turning keys and texts from UTF-8 into UTF-16 on the way in
 * so that lookups compare UTF-16 keys directly.
 */
#include "StringTable.h"

#include "TextEncoding.h"

#include <unordered_map>

namespace host {
namespace {
std::unordered_map<std::u16string, std::u16string>& Table() {
    static std::unordered_map<std::u16string, std::u16string> table;
    return table;
}
} // namespace

void StringTable::Add(const std::string& key, const std::string& text) {
    // Adding a key again replaces its earlier text.
    Table()[UTF8ToUTF16(key)] = UTF8ToUTF16(text);
}

bool StringTable::Lookup(const std::u16string& key, std::u16string* text) {
    auto found = Table().find(key);
    if (found == Table().end())
        return false;
    *text = found->second;
    return true;
}

void StringTable::Clear() {
    Table().clear();
}
} // namespace host
