/*
 * Turns a resource file's JSON text into a ResourceFile and refuses the whole file when a checked
 * part does not fit. ReadResourceFile loads the bytes and hands them to ParseResourceFile, which
 * checks the top level, the schema and the plug-in identity before ParseBosses, ParseAddIns and
 * ParseStrings fill their lists. All of them share one Checker, which tests a value's shape and
 * writes the reason for a refusal to the caller's error string. The plug-in name has to be read
 * before the bosses, because each boss is stamped with it. On failure the output may already be
 * partly filled.
 */
#include "ResourceFile.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <fstream>
#include <set>
#include <sstream>

namespace host {
namespace {
using rapidjson::Value;

// Each check names the place in the file it looked at, so a user can find the fault.
class Checker {
public:
    explicit Checker(std::string* error) : fError(error) {}

    // Returns false in every case, so a check can end by returning its result. Each call
    // overwrites the message: a binding that lacks both "iid" and "impl" is reported for "impl",
    // the later of the two.
    bool Fail(const std::string& where, const std::string& what) {
        *fError = where + ": " + what;
        return false;
    }

    // Refuses field names outside the list, so a misspelt optional field such as "parnt" is
    // reported and not silently dropped. Absent fields are Member's concern: an empty object
    // passes here.
    bool Object(const Value& value, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!value.IsObject())
            return Fail(where, "expected an object");
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            bool known = false;
            for (const char* name : allowed)
                known = known || std::string(name) == member->name.GetString();
            if (!known)
                return Fail(where, std::string("unknown field \"") + member->name.GetString() + "\"");
        }
        return true;
    }

    // The value must have passed Object first, since RapidJSON looks up members only in objects.
    // Null means absent, but just a required field leaves a message; for an optional one the
    // caller simply goes on. The result points into the document and lives no longer than it.
    const Value* Member(const Value& object, const char* name, const std::string& where, bool required) {
        auto member = object.FindMember(name);
        if (member == object.MemberEnd()) {
            if (required)
                Fail(where, std::string("missing field \"") + name + "\"");
            return nullptr;
        }
        return &member->value;
    }

    // IDs are strings in the file: a plain JSON number is refused even if its value would fit.
    bool ID(const Value& value, const std::string& where, uint32* id) {
        if (!value.IsString() || !ParseID(value.GetString(), id))
            return Fail(where, "expected an ID written \"0x…\"");
        return true;
    }

    bool String(const Value& value, const std::string& where, std::string* text) {
        if (!value.IsString())
            return Fail(where, "expected a string");
        text->assign(value.GetString(), value.GetStringLength());
        return true;
    }

    // Appends each binding as soon as it is checked, so a failure at the third entry leaves the
    // first two in the output.
    bool Bindings(const Value& list, const std::string& where, std::vector<InterfaceBinding>* out) {
        if (!list.IsArray())
            return Fail(where, "expected an array");
        // Made anew for each list: one interface may appear in several bosses, but just once in
        // each.
        std::set<uint32> seen;
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!Object(list[i], at, {"iid", "impl"}))
                return false;
            const Value* iid = Member(list[i], "iid", at, true);
            const Value* impl = Member(list[i], "impl", at, true);
            uint32 iidValue, implValue;
            // The order matters: the pointers are tested before they are dereferenced, and the two
            // numbers are used only after both conversions have succeeded.
            if (!iid || !impl || !ID(*iid, at + ".iid", &iidValue) || !ID(*impl, at + ".impl", &implValue))
                return false;
            // Duplicates are found by the parsed number, so two spellings that parse to the same
            // ID still clash.
            if (!seen.insert(iidValue).second)
                return Fail(at + ".iid", "interface " + FormatID(iidValue) + " is listed twice");
            out->push_back(InterfaceBinding{PMIID(iidValue), ImplementationID(implValue)});
        }
        return true;
    }

private:
    std::string* fError;
};

// Reads the bosses in file order. A path such as bosses[2].interfaces[0].iid is built up level by
// level, so the message leads to the exact entry.
bool ParseBosses(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("bosses", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "bosses[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"class", "name", "parent", "interfaces"}))
            return false;
        BossDefinition boss;
        // A boss without a "parent" field keeps 0 here and gets ClassID(0) as its parent.
        uint32 cls = 0, parent = 0;
        const Value* clsValue = check.Member(item, "class", at, true);
        if (!clsValue || !check.ID(*clsValue, at + ".class", &cls))
            return false;
        if (const Value* parentValue = check.Member(item, "parent", at, false))
            if (!check.ID(*parentValue, at + ".parent", &parent))
                return false;
        if (const Value* name = check.Member(item, "name", at, false))
            if (!check.String(*name, at + ".name", &boss.name))
                return false;
        const Value* interfaces = check.Member(item, "interfaces", at, true);
        if (!interfaces || !check.Bindings(*interfaces, at + ".interfaces", &boss.interfaces))
            return false;
        boss.cls = ClassID(cls);
        boss.parent = ClassID(parent);
        // Relies on ParseResourceFile having stored the plug-in name already; parsed earlier, the
        // boss would carry an empty module name.
        boss.module = out->pluginName;
        out->bosses.push_back(std::move(boss));
    }
    return true;
}

// Like ParseBosses, but an add-in has just a class and its bindings: "name" or "parent" is refused
// here as an unknown field.
bool ParseAddIns(Checker& check, const Value& list, ResourceFile* out) {
    if (!list.IsArray())
        return check.Fail("addins", "expected an array");
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const std::string at = "addins[" + std::to_string(i) + "]";
        const Value& item = list[i];
        if (!check.Object(item, at, {"class", "interfaces"}))
            return false;
        AddInDefinition addIn;
        uint32 cls = 0;
        const Value* clsValue = check.Member(item, "class", at, true);
        if (!clsValue || !check.ID(*clsValue, at + ".class", &cls))
            return false;
        const Value* interfaces = check.Member(item, "interfaces", at, true);
        if (!interfaces || !check.Bindings(*interfaces, at + ".interfaces", &addIn.interfaces))
            return false;
        addIn.cls = ClassID(cls);
        out->addIns.push_back(std::move(addIn));
    }
    return true;
}

bool ParseStrings(Checker& check, const Value& table, ResourceFile* out) {
    if (!table.IsObject())
        return check.Fail("strings", "expected an object of key: text");
    for (auto member = table.MemberBegin(); member != table.MemberEnd(); ++member) {
        std::string text;
        if (!check.String(member->value, std::string("strings.") + member->name.GetString(), &text))
            return false;
        // Pairs keep the file's order, and a key written twice yields two pairs. The key is copied
        // by length, like the text.
        out->strings.emplace_back(std::string(member->name.GetString(), member->name.GetStringLength()),
                                  text);
    }
    return true;
}
} // namespace

// The error string is written only on failure, so the return value decides, not whether the string
// is empty.
bool ParseResourceFile(const std::string& text, ResourceFile* out, std::string* error) {
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), text.size());
    if (document.HasParseError()) {
        *error = "broken JSON at offset " + std::to_string(document.GetErrorOffset()) + ": " +
                 rapidjson::GetParseError_En(document.GetParseError());
        return false;
    }
    Checker check(error);
    if (!check.Object(document, "file", {"schema", "plugin", "bosses", "addins", "strings"}))
        return false;
    const Value* schema = check.Member(document, "schema", "file", true);
    if (!schema)
        return false;
    // IsInt comes first because GetInt may only be called on an integer. A version written as 1.0
    // is parsed as a double and is refused too.
    if (!schema->IsInt() || schema->GetInt() != kResourceSchemaVersion)
        return check.Fail("schema",
                          "this host reads resource schema " + std::to_string(kResourceSchemaVersion));
    const Value* plugin = check.Member(document, "plugin", "file", true);
    if (!plugin || !check.Object(*plugin, "plugin", {"name", "id"}))
        return false;
    const Value* name = check.Member(*plugin, "name", "plugin", true);
    const Value* id = check.Member(*plugin, "id", "plugin", true);
    uint32 pluginID = 0;
    if (!name || !id || !check.String(*name, "plugin.name", &out->pluginName) ||
        !check.ID(*id, "plugin.id", &pluginID))
        return false;
    // An empty string passes the String check, so it needs its own refusal.
    if (out->pluginName.empty())
        return check.Fail("plugin.name", "must not be empty");
    out->pluginID = PluginID(pluginID);
    // The three lists are optional: a file with just "schema" and "plugin" loads and leaves them
    // as they were.
    if (const Value* bosses = check.Member(document, "bosses", "file", false))
        if (!ParseBosses(check, *bosses, out))
            return false;
    if (const Value* addIns = check.Member(document, "addins", "file", false))
        if (!ParseAddIns(check, *addIns, out))
            return false;
    if (const Value* strings = check.Member(document, "strings", "file", false))
        if (!ParseStrings(check, *strings, out))
            return false;
    return true;
}

bool ReadResourceFile(const std::string& path, ResourceFile* out, std::string* error) {
    // Binary mode keeps line ends as they are in the file, so a parse error's offset counts the
    // file's own bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot be read";
        return false;
    }
    std::ostringstream text;
    // An empty file copies nothing and is then refused by the parser as broken JSON, not as
    // unreadable.
    text << in.rdbuf();
    return ParseResourceFile(text.str(), out, error);
}
} // namespace host
