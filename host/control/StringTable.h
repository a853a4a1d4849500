// The string tables of the loaded resources: key → text, for the session's interface language.
#pragma once

#include <string>

namespace host {
class StringTable {
public:
    // Adds or replaces a key's text (UTF-8). A later module's entry for the same key wins.
    static void Add(const std::string& key, const std::string& text);
    // The text of `key` (UTF-16); false when no loaded table has the key.
    static bool Lookup(const std::u16string& key, std::u16string* text);
    static void Clear();
};
} // namespace host
