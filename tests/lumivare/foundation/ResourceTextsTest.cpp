// The texts of the three plug-ins' string tables, as they ship: no text is a bare "Message 12" or
// "Error 191", none is the one generic sentence that names no step, and no two numbered messages or
// errors that the code raises share a text unless they mean the same.
//
// Which numbers the code raises: the main plug-in names every message it raises in one table
// (lvmsg::kRaisedMessages), and the string table notes each other number as raised by nothing (a
// "//" key before its text); the two must agree. Errors are raised as status codes from all over the
// code and have no such table: every error the string table does not note as raised by nothing counts
// as raised.
#include "TempFolder.h"

#include "foundation/messages/LVTRMessageNumbers.h"
#include "foundation/messages/LVTRMessages.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using StringTable = std::map<std::string, std::string>;

// The `strings` of a plug-in's resource file, notes included.
StringTable ReadStrings(const std::string& plugin) {
    const std::string path = std::string(LUMIVARE_PLUGIN_DIR) + "/" + plugin + ".json";
    rapidjson::Document document;
    document.Parse(ReadWholeFile(path).c_str());
    StringTable table;
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("strings")) {
        ADD_FAILURE() << path << " could not be read as a resource file";
        return table;
    }
    for (auto& member : document["strings"].GetObject())
        table[member.name.GetString()] = member.value.GetString();
    return table;
}

bool IsNote(const std::string& key) {
    return key.compare(0, 2, "//") == 0;
}

// Numbered messages and errors: how many, their keys and the numbers that mean the same as another.
struct NumberedKind {
    const char* name;
    int16 count;
    const char* (*key)(int16);
    std::vector<std::set<int16>> sameMeaning;
};

const NumberedKind kMessages{
    "message",
    236,
    GetMessageKey,
    // The closing quote and question mark of the questions built around a name.
    {{7, 13, 17, 34}},
};
const NumberedKind kErrors{"error", 377, GetErrorKey, {}};

// The numbers of the kind that the code raises.
std::set<int16> Raised(const NumberedKind& kind, const StringTable& table) {
    if (&kind == &kMessages)
        return std::set<int16>(std::begin(lvmsg::kRaisedMessages), std::end(lvmsg::kRaisedMessages));
    std::set<int16> raised;
    for (int16 n = 1; n <= kind.count; ++n)
        if (!table.count(std::string("//") + kind.key(n)))
            raised.insert(n);
    return raised;
}

class ResourceTexts : public ::testing::Test {
protected:
    const std::map<std::string, StringTable> fTables{{"Lumivare", ReadStrings("Lumivare")},
                                                     {"Gavelin", ReadStrings("Gavelin")},
                                                     {"Brimset", ReadStrings("Brimset")}};
    const StringTable& Main() const { return fTables.at("Lumivare"); }
};

TEST_F(ResourceTexts, NoTextIsABareNumberOrTheGenericSentence) {
    const std::regex bare("(Message|Error) [0-9]+");
    const std::regex generic(
        "This step of Lumivare could not be done\\. Try it again; when it fails again, keep "
        "the number for support\\.( \\(error [0-9]+\\))?");
    for (const auto& [plugin, table] : fTables) {
        EXPECT_FALSE(table.empty()) << plugin;
        for (const auto& [key, text] : table) {
            if (IsNote(key))
                continue;
            EXPECT_FALSE(std::regex_match(text, bare)) << plugin << " " << key << ": \"" << text << "\"";
            EXPECT_FALSE(std::regex_match(text, generic)) << plugin << " " << key << ": the generic sentence";
        }
    }
}

TEST_F(ResourceTexts, TheNotesOfTheStringTableNameExactlyTheMessagesNothingRaises) {
    const std::set<int16> raised(std::begin(lvmsg::kRaisedMessages), std::end(lvmsg::kRaisedMessages));
    EXPECT_EQ(raised.size(), std::size(lvmsg::kRaisedMessages)) << "a number is listed twice";
    for (int16 n = 1; n <= kMessages.count; ++n) {
        const std::string key = GetMessageKey(n);
        ASSERT_TRUE(Main().count(key)) << key;
        EXPECT_EQ(Main().count("//" + key) == 0, raised.count(n) == 1)
            << "message " << n
            << (raised.count(n) ? " is raised, yet noted as raised by nothing"
                                : " is raised by nothing, yet has no note saying so");
    }
    // A note stands beside the text it is about.
    for (const auto& [plugin, table] : fTables) {
        for (const auto& entry : table) {
            if (IsNote(entry.first)) {
                EXPECT_TRUE(table.count(entry.first.substr(2))) << plugin << " " << entry.first;
            }
        }
    }
}

TEST_F(ResourceTexts, EachNumberTheCodeRaisesHasATextOfItsOwn) {
    // The number a whole error carries for support makes no text of its own.
    const std::regex number(" ?\\(error [0-9]+\\)");
    for (const NumberedKind* kind : {&kMessages, &kErrors}) {
        std::map<std::string, std::set<int16>> byText;
        for (int16 n : Raised(*kind, Main())) {
            const auto found = Main().find(kind->key(n));
            ASSERT_NE(found, Main().end()) << kind->key(n);
            byText[std::regex_replace(found->second, number, "")].insert(n);
        }
        for (const auto& [text, numbers] : byText) {
            if (numbers.size() < 2)
                continue;
            const bool same = std::any_of(kind->sameMeaning.begin(), kind->sameMeaning.end(),
                                          [&numbers = numbers](const std::set<int16>& meaning) {
                                              return std::includes(meaning.begin(), meaning.end(),
                                                                   numbers.begin(), numbers.end());
                                          });
            if (same)
                continue;
            std::string list;
            for (int16 n : numbers)
                list += (list.empty() ? "" : ", ") + std::to_string(n);
            ADD_FAILURE() << kind->name << "s " << list << " share the text \"" << text << "\"";
        }
    }
}
} // namespace
