#include "DocumentFileFormat.h"

#include "HostIDs.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "NestedBoss.h"
#include "PersistentFiles.h"
#include "StreamUtil.h"
#include "StyleIDs.h"
#include "TextIDs.h"
#include "WideString.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <set>

namespace host {
namespace {
constexpr char kFormatName[] = "dtphost document";
constexpr int kFormatVersion = 2;

using CarriedStreams = std::map<uint32, std::map<uint32, std::vector<uint8>>>; // UID → ID → stream

std::map<const PersistentDataBase*, CarriedStreams>& Carried() {
    static std::map<const PersistentDataBase*, CarriedStreams> carried;
    return carried;
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

std::string ObjectPlace(uint32 uid) {
    return "object " + std::to_string(uid);
}

std::string DanglingReference(uint32 uid) {
    return "UID " + std::to_string(uid) + " points to no object";
}

// --- Host fields: a stream read as named values, and named values written back as the stream ---

using JSONWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// A UID that a host field names, with the field's place ("hierarchy".parent).
struct NamedReference {
    uint32 uid;
    std::string place;
};
using NamedReferences = std::vector<NamedReference>;

const HostFieldGroup* FindGroup(ImplementationID id);
const HostFieldGroup* FindGroup(const std::string& name);
bool GroupFields(const HostFieldGroup& group, const std::vector<uint8>& bytes,
                 std::vector<std::string>* values);
bool GroupStream(const HostFieldGroup& group, const rapidjson::Value& fields, const std::string& place,
                 std::vector<uint8>* bytes, NamedReferences* references, std::string* problem);

bool ReadField(IPMStream* stream, const HostField& field, JSONWriter& out);

bool ReadFields(IPMStream* stream, const std::vector<HostField>& fields, JSONWriter& out) {
    out.StartObject();
    for (const HostField& field : fields)
        if (!out.Key(field.name) || !ReadField(stream, field, out))
            return false;
    return out.EndObject();
}

// A count that the stream holds; false, with the stream ended, for a negative one.
bool ReadCount(IPMStream* stream, int32* count) {
    stream->XferInt32(*count);
    if (*count < 0)
        stream->SetStreamState(IPMStream::kStreamEnd);
    return stream->IsGood();
}

// A nested boss: its class, its host implementations as their groups' fields, the others as streams.
bool ReadNestedBoss(IPMStream* stream, JSONWriter& out) {
    const NestedBossDepth depth;
    ClassID cls;
    NestedBossStreams streams;
    if (depth.TooDeep() || !ReadNestedBossStreams(stream, &cls, &streams))
        return false;
    out.StartObject();
    out.Key("class");
    out.String(FormatID(cls).c_str());
    StreamMap others;
    for (auto& entry : streams) {
        const HostFieldGroup* group = FindGroup(ImplementationID(entry.first));
        std::string fields;
        if (group && HostFieldsFromStream(*group, entry.second, &fields)) {
            out.Key(group->name);
            out.RawValue(fields.c_str(), fields.size(), rapidjson::kObjectType);
        } else {
            others[entry.first] = std::move(entry.second);
        }
    }
    if (!others.empty()) {
        out.Key(kStreamsField);
        WriteStreams(out, others);
    }
    return out.EndObject();
}

bool ReadField(IPMStream* stream, const HostField& field, JSONWriter& out) {
    switch (field.type) {
    case HostField::kString: {
        std::string text;
        stream->XferString(text);
        return stream->IsGood() && out.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    case HostField::kUTF16: {
        WideString text;
        stream->XferString(text);
        const std::string utf8 = text.GetUTF8String();
        return stream->IsGood() && out.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    }
    case HostField::kUID: {
        uint32 uid = 0;
        stream->XferInt32(uid);
        return stream->IsGood() && out.Uint(uid);
    }
    case HostField::kUIDs: {
        int32 count = 0;
        if (!ReadCount(stream, &count))
            return false;
        out.StartArray();
        for (int32 i = 0; i < count; ++i) {
            uint32 uid = 0;
            stream->XferInt32(uid);
            if (!stream->IsGood())
                return false;
            out.Uint(uid);
        }
        return out.EndArray();
    }
    case HostField::kInt16: {
        int16 value = 0;
        stream->XferInt16(value);
        return stream->IsGood() && out.Int(value);
    }
    case HostField::kInt32: {
        int32 value = 0;
        stream->XferInt32(value);
        return stream->IsGood() && out.Int(value);
    }
    case HostField::kInt64: {
        int64 value = 0;
        stream->XferInt64(value);
        return stream->IsGood() && out.Int64(value);
    }
    case HostField::kReal: {
        // JSON has no NaN or infinity: the writer refuses them, and the stream stays hex.
        PMReal value = 0;
        stream->XferReal(value);
        return stream->IsGood() && out.Double(value);
    }
    case HostField::kBool: {
        // Only 0 and 1 are kept as a JSON boolean; any other byte keeps the stream as hex.
        uchar value = 0;
        stream->XferByte(value);
        return stream->IsGood() && value <= 1 && out.Bool(value == 1);
    }
    case HostField::kOptionalBytes: {
        uchar has = 0;
        int32 length = 0;
        stream->XferByte(has);
        stream->XferInt32(length);
        if (!stream->IsGood() || has > 1)
            return false;
        if (has == 0)
            return length == 0 && out.Null();
        std::vector<uint8> bytes;
        if (!stream->ReadByteRun(length, bytes))
            return false;
        const std::string hex = EncodeHex(bytes);
        return out.String(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()));
    }
    case HostField::kRecords:
    case HostField::kBosses: {
        int32 count = 0;
        if (!ReadCount(stream, &count))
            return false;
        out.StartArray();
        for (int32 i = 0; i < count; ++i)
            if (!(field.type == HostField::kRecords ? ReadFields(stream, field.fields, out)
                                                    : ReadNestedBoss(stream, out)))
                return false;
        return out.EndArray();
    }
    }
    return false;
}

// `reason` about the value at `place`; false.
bool Refuse(const std::string& place, const std::string& reason, std::string* problem) {
    *problem = place + ": " + reason;
    return false;
}

void NoteReference(uint32 uid, const std::string& place, NamedReferences* references) {
    if (uid != 0 && references)
        references->push_back(NamedReference{uid, place});
}

bool WriteField(const rapidjson::Value& value, const HostField& field, IPMStream* stream,
                const std::string& place, NamedReferences* references, std::string* problem);

// The fields of a record (or a group) from a JSON object: each field once, none unknown.
bool WriteFields(const rapidjson::Value& object, const std::vector<HostField>& fields, IPMStream* stream,
                 const std::string& place, NamedReferences* references, std::string* problem) {
    if (!object.IsObject())
        return Refuse(place, "expected an object of fields", problem);
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        bool known = false;
        for (const HostField& field : fields)
            known = known || name == field.name;
        if (!known)
            return Refuse(place, "unknown field " + Quoted(name), problem);
    }
    for (const HostField& field : fields) {
        auto member = object.FindMember(field.name);
        if (member == object.MemberEnd() && field.optional &&
            (field.type == HostField::kRecords || field.type == HostField::kUIDs ||
             field.type == HostField::kInt32)) {
            int32 none = 0;
            stream->XferInt32(none);
            continue;
        }
        if (member == object.MemberEnd())
            return Refuse(place, "field " + Quoted(field.name) + " is missing", problem);
        if (!WriteField(member->value, field, stream, place + "." + field.name, references, problem))
            return false;
    }
    return true;
}

// A nested boss from its JSON object: "class", its host groups and "implementations".
bool WriteNestedBoss(const rapidjson::Value& object, IPMStream* stream, const std::string& place,
                     NamedReferences* references, std::string* problem) {
    const NestedBossDepth depth;
    if (depth.TooDeep())
        return Refuse(place, "nested bosses lie deeper than " + std::to_string(kMaxNestedBossDepth), problem);
    if (!object.IsObject())
        return Refuse(place, "expected a boss: an object with its \"class\"", problem);
    auto cls = object.FindMember("class");
    uint32 classID = 0;
    if (cls == object.MemberEnd() || !cls->value.IsString() || !ParseID(cls->value.GetString(), &classID) ||
        classID == 0)
        return Refuse(place, "\"class\" must be an ID written \"0x…\"", problem);
    StreamMap streams;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (name == "class")
            continue;
        if (name == kStreamsField) {
            StreamMap stored;
            if (!ReadStreams(member->value, place, &stored, problem))
                return false;
            for (auto& entry : stored)
                if (!streams.emplace(entry.first, std::move(entry.second)).second)
                    return Refuse(place, "implementation " + FormatID(entry.first) + " is stored twice",
                                  problem);
            continue;
        }
        const HostFieldGroup* group = FindGroup(name);
        if (!group)
            return Refuse(place, "unknown field " + Quoted(name), problem);
        std::vector<uint8> bytes;
        if (!GroupStream(*group, member->value, place + "." + Quoted(name), &bytes, references, problem))
            return false;
        if (!streams.emplace(group->id.Get(), std::move(bytes)).second)
            return Refuse(place, "implementation " + FormatID(group->id) + " is stored twice", problem);
    }
    WriteNestedBossStreams(stream, ClassID(classID), streams);
    return true;
}

// False, with `problem` saying what the value at `place` should be, when it does not fit the field.
bool WriteField(const rapidjson::Value& value, const HostField& field, IPMStream* stream,
                const std::string& place, NamedReferences* references, std::string* problem) {
    switch (field.type) {
    case HostField::kString: {
        if (!value.IsString())
            return Refuse(place, "expected a string", problem);
        std::string text(value.GetString(), value.GetStringLength());
        stream->XferString(text);
        return true;
    }
    case HostField::kUTF16: {
        if (!value.IsString())
            return Refuse(place, "expected a string", problem);
        WideString text = WideString::FromUTF8(std::string(value.GetString(), value.GetStringLength()));
        stream->XferString(text);
        return true;
    }
    case HostField::kUID: {
        if (!value.IsUint())
            return Refuse(place, "expected a UID (a whole number from 0)", problem);
        uint32 uid = value.GetUint();
        NoteReference(uid, place, references);
        stream->XferInt32(uid);
        return true;
    }
    case HostField::kUIDs: {
        if (!value.IsArray())
            return Refuse(place, "expected a list of UIDs", problem);
        int32 count = static_cast<int32>(value.Size());
        stream->XferInt32(count);
        for (const rapidjson::Value& element : value.GetArray()) {
            if (!element.IsUint())
                return Refuse(place, "expected a list of UIDs", problem);
            uint32 uid = element.GetUint();
            NoteReference(uid, place, references);
            stream->XferInt32(uid);
        }
        return true;
    }
    case HostField::kInt16: {
        if (!value.IsInt() || value.GetInt() < std::numeric_limits<int16>::min() ||
            value.GetInt() > std::numeric_limits<int16>::max())
            return Refuse(place, "expected a whole number from -32768 to 32767", problem);
        int16 number = static_cast<int16>(value.GetInt());
        stream->XferInt16(number);
        return true;
    }
    case HostField::kInt32: {
        if (!value.IsInt())
            return Refuse(place, "expected a 32-bit whole number", problem);
        int32 number = value.GetInt();
        stream->XferInt32(number);
        return true;
    }
    case HostField::kInt64: {
        if (!value.IsInt64())
            return Refuse(place, "expected a 64-bit whole number", problem);
        int64 number = value.GetInt64();
        stream->XferInt64(number);
        return true;
    }
    case HostField::kReal: {
        if (!value.IsNumber())
            return Refuse(place, "expected a number", problem);
        PMReal number = value.GetDouble();
        stream->XferReal(number);
        return true;
    }
    case HostField::kBool: {
        if (!value.IsBool())
            return Refuse(place, "expected true or false", problem);
        bool flag = value.GetBool();
        stream->XferBool(flag);
        return true;
    }
    case HostField::kOptionalBytes: {
        std::vector<uint8> bytes;
        if (!value.IsNull() &&
            (!value.IsString() || !DecodeHex(value.GetString(), value.GetStringLength(), &bytes)))
            return Refuse(place, "expected null or a string of hexadecimal byte pairs", problem);
        uchar has = value.IsNull() ? 0 : 1;
        int32 length = static_cast<int32>(bytes.size());
        stream->XferByte(has);
        stream->XferInt32(length);
        if (!bytes.empty())
            stream->XferByte(bytes.data(), length);
        return true;
    }
    case HostField::kRecords:
    case HostField::kBosses: {
        if (!value.IsArray())
            return Refuse(place,
                          field.type == HostField::kRecords ? "expected a list of records"
                                                            : "expected a list of bosses",
                          problem);
        int32 count = static_cast<int32>(value.Size());
        stream->XferInt32(count);
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            const std::string entry = place + "[" + std::to_string(i) + "]";
            if (!(field.type == HostField::kRecords
                      ? WriteFields(value[i], field.fields, stream, entry, references, problem)
                      : WriteNestedBoss(value[i], stream, entry, references, problem)))
                return false;
        }
        return true;
    }
    }
    return false;
}

// The group's stream from its fields (a JSON object); false with `problem` naming the field. `place`
// names the group (its quoted name, after the nested boss's place for a nested one).
bool GroupStream(const HostFieldGroup& group, const rapidjson::Value& fields, const std::string& place,
                 std::vector<uint8>* bytes, NamedReferences* references, std::string* problem) {
    bytes->clear();
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(bytes));
    if (!WriteFields(fields, group.fields, stream.get(), place, references, problem))
        return false;
    stream->Close();
    return true;
}

// The group's fields, each as compact JSON; false when the stream is not exactly what the fields
// describe (it then stays a stream, so nothing of it is lost).
bool GroupFields(const HostFieldGroup& group, const std::vector<uint8>& bytes,
                 std::vector<std::string>* values) {
    values->clear();
    rapidjson::Document fields(rapidjson::kObjectType);
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
        for (const HostField& field : group.fields) {
            rapidjson::StringBuffer buffer;
            JSONWriter writer(buffer);
            if (!ReadField(stream.get(), field, writer))
                return false;
            values->emplace_back(buffer.GetString(), buffer.GetSize());
            rapidjson::Document value;
            std::string problem;
            if (!ParseJSON(values->back(), &value, &problem))
                return false;
            fields.AddMember(rapidjson::Value(field.name, fields.GetAllocator()),
                             rapidjson::Value(value, fields.GetAllocator()), fields.GetAllocator());
        }
    }
    std::vector<uint8> again;
    std::string problem;
    return GroupStream(group, fields, Quoted(group.name), &again, nullptr, &problem) && again == bytes;
}

const HostFieldGroup* FindGroup(ImplementationID id) {
    for (const HostFieldGroup& group : GetHostFieldGroups())
        if (group.id == id)
            return &group;
    return nullptr;
}

const HostFieldGroup* FindGroup(const std::string& name) {
    for (const HostFieldGroup& group : GetHostFieldGroups())
        if (name == group.name)
            return &group;
    return nullptr;
}

// --- Reading a file ---

struct ParsedObject {
    uint32 uid = 0;
    ClassID cls;
    std::vector<std::pair<ImplementationID, std::vector<uint8>>> groups;
    std::map<uint32, std::vector<uint8>> streams;
    // The UIDs its host groups name.
    NamedReferences references;
};

struct ParsedFile {
    uint32 root = 0;
    uint32 nextUID = 0;
    std::vector<ParsedObject> objects;
};

bool ParseObject(const rapidjson::Value& value, size_t index, ParsedObject* object, std::string* problem) {
    const std::string place = "objects[" + std::to_string(index) + "]";
    if (!value.IsObject()) {
        *problem = place + ": expected an object";
        return false;
    }
    auto uid = value.FindMember("uid");
    if (uid == value.MemberEnd() || !uid->value.IsUint() || uid->value.GetUint() == 0) {
        *problem = place + ": \"uid\" must be a whole number from 1";
        return false;
    }
    object->uid = uid->value.GetUint();
    const std::string where = ObjectPlace(object->uid);
    auto cls = value.FindMember("class");
    uint32 classID = 0;
    if (cls == value.MemberEnd() || !cls->value.IsString() || !ParseID(cls->value.GetString(), &classID) ||
        classID == 0) {
        *problem = where + ": \"class\" must be an ID written \"0x…\"";
        return false;
    }
    object->cls = ClassID(classID);
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (name == "uid" || name == "class")
            continue;
        if (name == kStreamsField) {
            if (!ReadStreams(member->value, where, &object->streams, problem))
                return false;
            continue;
        }
        const HostFieldGroup* group = FindGroup(name);
        if (!group) {
            *problem = where + ": unknown field " + Quoted(name);
            return false;
        }
        // JSON lets a name come twice; taking either silently would lose the other.
        for (const auto& read : object->groups)
            if (read.first == group->id) {
                *problem = where + ": " + Quoted(name) + " is stored twice";
                return false;
            }
        std::vector<uint8> bytes;
        std::string what;
        if (!GroupStream(*group, member->value, Quoted(name), &bytes, &object->references, &what)) {
            *problem = where + ": " + what;
            return false;
        }
        if (object->streams.count(group->id.Get())) {
            *problem = where + ": implementation " + FormatID(group->id) + " is stored twice";
            return false;
        }
        object->groups.emplace_back(group->id, std::move(bytes));
    }
    for (const auto& group : object->groups)
        if (object->streams.count(group.first.Get())) {
            *problem = where + ": implementation " + FormatID(group.first) + " is stored twice";
            return false;
        }
    return true;
}

bool ParseFile(const std::string& text, ParsedFile* file, std::string* problem) {
    rapidjson::Document document;
    if (!ParseFileWithHeader(text, kFormatName, kFormatVersion,
                             {"format", "version", "root", "nextUID", "objects"}, &document, problem))
        return false;
    auto root = document.FindMember("root");
    auto next = document.FindMember("nextUID");
    if (root == document.MemberEnd() || !root->value.IsUint() || root->value.GetUint() == 0) {
        *problem = "\"root\" must be a UID (a whole number from 1)";
        return false;
    }
    if (next == document.MemberEnd() || !next->value.IsUint()) {
        *problem = "\"nextUID\" must be a whole number";
        return false;
    }
    file->root = root->value.GetUint();
    file->nextUID = next->value.GetUint();
    auto objects = document.FindMember("objects");
    if (objects == document.MemberEnd() || !objects->value.IsArray()) {
        *problem = "\"objects\" must be a list";
        return false;
    }
    std::set<uint32> seen;
    for (rapidjson::SizeType i = 0; i < objects->value.Size(); ++i) {
        ParsedObject object;
        if (!ParseObject(objects->value[i], i, &object, problem))
            return false;
        if (!seen.insert(object.uid).second) {
            *problem = ObjectPlace(object.uid) + " is stored twice";
            return false;
        }
        if (object.uid >= file->nextUID) {
            *problem = ObjectPlace(object.uid) + ": its UID is not below \"nextUID\" " +
                       std::to_string(file->nextUID);
            return false;
        }
        file->objects.push_back(std::move(object));
    }
    if (!seen.count(file->root)) {
        *problem = "\"root\": there is no object " + std::to_string(file->root);
        return false;
    }
    for (const ParsedObject& object : file->objects)
        for (const NamedReference& reference : object.references)
            if (!seen.count(reference.uid)) {
                *problem = ObjectPlace(object.uid) + ": " + reference.place + ": " +
                           DanglingReference(reference.uid);
                return false;
            }
    return true;
}

// Sees every reference a stream reads and keeps the first that names no object of the file.
class ReferenceCheck : public UIDMap {
public:
    explicit ReferenceCheck(const std::set<uint32>& objects) : fObjects(objects) {}
    UID Translate(UID uid) override {
        if (!fDangling.IsValid() && !fObjects.count(uid.Get()))
            fDangling = uid;
        return uid;
    }
    UID Dangling() const { return fDangling; }

private:
    const std::set<uint32>& fObjects;
    UID fDangling;
};

// The implementation's stream read in, every reference it reads checked against `objects`.
bool ReadStream(PersistentDataBase& database, const ParsedObject& object, ImplementationID id,
                const std::vector<uint8>& bytes, const std::set<uint32>& objects, std::string* problem) {
    CreatedImplementation implementation{};
    InterfacePtr<IPMUnknown> boss(database.Instantiate(UID(object.uid), IID_IBOSSINFO));
    if (!FindPersistentImplementation(boss.get(), id, &implementation)) {
        *problem = ObjectPlace(object.uid) + ": class " + FormatID(object.cls) +
                   " has no persistent implementation " + FormatID(id);
        return false;
    }
    const std::string place = ObjectPlace(object.uid) + ", implementation " + FormatID(id) + ": ";
    ReferenceCheck check(objects);
    if (!StreamInImplementation(implementation, bytes, &check)) {
        *problem = place + "the stream is truncated or damaged";
        return false;
    }
    if (check.Dangling().IsValid()) {
        *problem = place + DanglingReference(check.Dangling().Get());
        return false;
    }
    return true;
}
} // namespace

namespace {
// Both tag attributes keep the same fields.
std::vector<HostField> TagAttrFields() {
    return {{"owner", HostField::kString},   {"highlight", HostField::kString},
            {"color", HostField::kString},   {"spare", HostField::kString},
            {"uniqueID", HostField::kInt32}, {"data", HostField::kOptionalBytes}};
}
} // namespace

const std::vector<HostFieldGroup>& GetHostFieldGroups() {
    static const std::vector<HostFieldGroup> groups = {
        {kDocumentImpl, "document", {{"name", HostField::kString}, {"workspace", HostField::kUID}}},
        {kSpreadListImpl, "spreadList", {{"spreads", HostField::kUIDs}}},
        {kMasterSpreadListImpl, "masterSpreadList", {{"masterSpreads", HostField::kUIDs}}},
        {kPageBuildPreparationImpl,
         "pageBuildPreparation",
         {{"timesPrepared", HostField::kInt32},
          {"lastOption", HostField::kInt32},
          {"lastFlag", HostField::kBool}}},
        {kSpreadImpl, "spread", {{"pages", HostField::kUIDs}}},
        {kMasterSpreadImpl, "masterSpread", {{"name", HostField::kString}, {"basedOn", HostField::kUID}}},
        {kPageImpl, "page", {{"spread", HostField::kUID}, {"master", HostField::kUID}}},
        {kHierarchyImpl, "hierarchy", {{"parent", HostField::kUID}, {"children", HostField::kUIDs}}},
        {kPDFPlacePrefsImpl,
         "pdfPlacePrefs",
         {{"page", HostField::kInt32},
          {"crop", HostField::kInt32},
          {"transparentBackground", HostField::kBool}}},
        {kDocumentTagDataImpl,
         "documentTagData",
         {{"tagsDisplayed", HostField::kInt16},
          {"tagsHilited", HostField::kInt16},
          {"chartTagsDisplayed", HostField::kInt16},
          {"blob", HostField::kOptionalBytes}}},
        {kDocumentTagDataArchiveImpl, "documentTagDataArchive", {{"blob", HostField::kOptionalBytes}}},
        {kCatalogDocumentTagDataArchiveImpl,
         "catalogDocumentTagDataArchive",
         {{"blob", HostField::kOptionalBytes}}},
        {kPageItemTagDataImpl,
         "pageItemTagData",
         {{"owner", HostField::kString},
          {"tagName", HostField::kString},
          {"blob", HostField::kOptionalBytes}}},
        {kCatalogPageItemTagDataImpl,
         "catalogPageItemTagData",
         {{"owner", HostField::kString},
          {"tagName", HostField::kString},
          {"blob", HostField::kOptionalBytes}}},
        {kLayerListImpl, "layerList", {{"layers", HostField::kUIDs}}},
        {kDocumentLayerImpl,
         "documentLayer",
         {{"name", HostField::kUTF16}, {"visible", HostField::kBool}, {"locked", HostField::kBool}}},
        {kSpreadLayerImpl, "spreadLayer", {{"documentLayer", HostField::kUID}}},
        {kGeometryImpl,
         "geometry",
         {{"path", HostField::kRecords, {{"x", HostField::kReal}, {"y", HostField::kReal}}},
          {"x", HostField::kReal},
          {"y", HostField::kReal},
          {"linear",
           HostField::kRecords,
           {{"a", HostField::kReal},
            {"b", HostField::kReal},
            {"c", HostField::kReal},
            {"d", HostField::kReal}},
           true}}},
        {kSectionListImpl, "sectionList", {{"sections", HostField::kUIDs, {}, true}}},
        {kSectionImpl,
         "section",
         {{"startPage", HostField::kUID},
          {"prefix", HostField::kUTF16},
          {"marker", HostField::kUTF16},
          {"startNumber", HostField::kInt32},
          {"style", HostField::kInt32},
          {"includePrefix", HostField::kBool},
          {"continueNumbering", HostField::kBool}}},
        {kAttributeBossListImpl, "attributes", {{"bosses", HostField::kBosses}}},
        {kGraphicAttrRealNumberImpl, "graphicAttrRealNumber", {{"value", HostField::kReal}}},
        {kGraphicAttrUIDImpl, "graphicAttrUID", {{"value", HostField::kUID}}},
        {kGraphicAttrClassIDImpl, "graphicAttrClassID", {{"value", HostField::kInt32}}},
        {kPlacedContentImpl,
         "placedContent",
         {{"kind", HostField::kInt32},
          {"path", HostField::kString},
          {"pdfPage", HostField::kInt32},
          {"width", HostField::kReal},
          {"height", HostField::kReal},
          {"fileSize", HostField::kInt64},
          {"fileModified", HostField::kInt64},
          {"embedded", HostField::kOptionalBytes}}},
        {kClipSettingsImpl,
         "clipSettings",
         {{"type", HostField::kInt32},
          {"threshold", HostField::kReal},
          {"tolerance", HostField::kReal},
          {"flag1", HostField::kInt16},
          {"flag2", HostField::kInt16},
          {"flag3", HostField::kInt16},
          {"flag4", HostField::kInt16},
          {"flag5", HostField::kInt16},
          {"alphaIndex", HostField::kInt16},
          {"pathIndex", HostField::kInt16}}},
        {kClippingPathImpl,
         "clippingPath",
         {{"hasPath", HostField::kInt16},
          {"left", HostField::kReal},
          {"top", HostField::kReal},
          {"right", HostField::kReal},
          {"bottom", HostField::kReal},
          {"inset", HostField::kReal}}},
        {kImportSettingsImpl,
         "importSettings",
         {{"option1", HostField::kInt16}, {"option2", HostField::kInt32}}},
        {kItemTestStateImpl, "itemTestState", {{"state", HostField::kInt32}}},
        {kLockPositionImpl, "lockPosition", {{"locked", HostField::kInt16}}},
        {kPlaceGunImpl, "placeGun", {{"item", HostField::kUID}}},
        {kPDFAttributesImpl, "pdfAttributes", {{"crop", HostField::kInt32}}},
        {kPageItemAdornmentListImpl,
         "adornmentList",
         {{"adornments",
           HostField::kRecords,
           {{"class", HostField::kInt32}, {"drawOrder", HostField::kInt32}}}}},
        {kStoryListImpl, "storyList", {{"stories", HostField::kUIDs}}},
        {kTextModelImpl,
         "textModel",
         {{"text", HostField::kUTF16},
          {"threads",
           HostField::kRecords,
           {{"span", HostField::kInt32},
            {"table", HostField::kUID},
            {"row", HostField::kInt32},
            {"column", HostField::kInt32}}},
          {"characterRuns",
           HostField::kRecords,
           {{"length", HostField::kInt32}, {"style", HostField::kUID}, {"overrides", HostField::kBosses}}},
          {"paragraphRuns",
           HostField::kRecords,
           {{"length", HostField::kInt32}, {"style", HostField::kUID}, {"overrides", HostField::kBosses}}},
          {"ownedItems",
           HostField::kRecords,
           {{"at", HostField::kInt32}, {"item", HostField::kUID}, {"class", HostField::kInt32}}},
          {"frames", HostField::kUIDs}}},
        {kTableModelImpl,
         "tableModel",
         {{"story", HostField::kUID},
          {"rows", HostField::kInt32},
          {"columns", HostField::kInt32},
          {"merged",
           HostField::kRecords,
           {{"top", HostField::kInt32},
            {"left", HostField::kInt32},
            {"bottom", HostField::kInt32},
            {"right", HostField::kInt32}}},
          {"attributes", HostField::kBosses}}},
        {kMultiColumnTextFrameImpl,
         "multiColumnTextFrame",
         {{"story", HostField::kUID},
          {"columns", HostField::kInt32},
          {"gutter", HostField::kReal},
          {"insetTop", HostField::kReal},
          {"insetLeft", HostField::kReal},
          {"insetBottom", HostField::kReal},
          {"insetRight", HostField::kReal}}},
        {kTextOnPathFrameImpl, "textOnPath", {{"story", HostField::kUID}}},
        {kGraphicFrameDataImpl, "graphicFrameData", {{"option", HostField::kInt32, {}, true}}},
        {kAnchoredObjectDataImpl, "anchoredObject", {{"story", HostField::kUID}, {"item", HostField::kUID}}},
        {kAnchorImpl,
         "anchor",
         {{"placement", HostField::kInt32},
          {"referencePoint", HostField::kInt32},
          {"offsetX", HostField::kReal},
          {"offsetY", HostField::kReal}}},
        {kMasterItemOptionImpl, "masterItemOption", {{"on", HostField::kBool}}},
        {kMasterItemOverrideImpl, "masterItemOverride", {{"masterItem", HostField::kInt32}}},
        {kDataTagAttrImpl, "dataTagAttr", TagAttrFields()},
        {kTextTagAttrImpl, "textTagAttr", TagAttrFields()},
        {kTextAttrRealNumberImpl, "textAttrRealNumber", {{"value", HostField::kReal}}},
        {kTextAttrInt16Impl, "textAttrInt16", {{"value", HostField::kInt16}}},
        {kTextAttrUIDImpl, "textAttrUID", {{"value", HostField::kUID}}},
        {kParaStyleGroupManagerImpl,
         "paragraphStyles",
         {{"root", HostField::kUID}, {"styles", HostField::kUIDs}}},
        {kCharStyleGroupManagerImpl,
         "characterStyles",
         {{"root", HostField::kUID}, {"styles", HostField::kUIDs}}},
        {kStyleInfoImpl, "style", {{"name", HostField::kUTF16}, {"basedOn", HostField::kUID}}},
        {kSwatchListImpl, "swatchList", {{"swatches", HostField::kUIDs}}},
        {kSwatchInfoImpl,
         "swatch",
         {{"name", HostField::kUTF16},
          {"kind", HostField::kInt16},
          {"cyan", HostField::kReal},
          {"magenta", HostField::kReal},
          {"yellow", HostField::kReal},
          {"black", HostField::kReal}}},
        {kDocFontListImpl, "fontList", {{"families", HostField::kUIDs}}},
        {kFontFamilyImpl,
         "fontFamily",
         {{"name", HostField::kUTF16}, {"styles", HostField::kRecords, {{"name", HostField::kUTF16}}}}},
        {kDocWorkspaceFlagImpl, "workspaceFlag", {{"on", HostField::kBool}}},
        {kStoryTrackChangesImpl, "trackChanges", {{"on", HostField::kBool}}},
    };
    return groups;
}

bool HostFieldsFromStream(const HostFieldGroup& group, const std::vector<uint8>& bytes, std::string* json) {
    std::vector<std::string> values;
    if (!GroupFields(group, bytes, &values))
        return false;
    rapidjson::StringBuffer buffer;
    JSONWriter writer(buffer);
    writer.StartObject();
    for (size_t i = 0; i < values.size(); ++i) {
        if (group.fields[i].LeftOut(values[i]))
            continue;
        writer.Key(group.fields[i].name);
        writer.RawValue(values[i].c_str(), values[i].size(), rapidjson::kObjectType);
    }
    writer.EndObject();
    json->assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool HostFieldsToStream(const HostFieldGroup& group, const std::string& json, std::vector<uint8>* bytes,
                        std::string* problem) {
    rapidjson::Document fields;
    std::string where;
    if (!ParseJSON(json, &fields, &where)) {
        *problem = "not valid JSON " + where;
        return false;
    }
    return GroupStream(group, fields, Quoted(group.name), bytes, nullptr, problem);
}

void VisitFileObjects(const PersistentDataBase& database,
                      const std::function<void(const FileObject&)>& visit) {
    const auto carried = Carried().find(&database);
    FileObject object;
    for (UID uid : database.GetUIDs()) {
        object.groups.clear();
        object.streams.clear();
        object.uid = uid;
        object.cls = database.GetClass(uid);
        InterfacePtr<IPMUnknown> boss(database.Instantiate(uid, IID_IBOSSINFO));
        for (const CreatedImplementation& created : GetCreatedImplementations(boss.get())) {
            if (!created.readWrite)
                continue;
            std::vector<uint8> bytes = StreamOutImplementation(created);
            const HostFieldGroup* group = FindGroup(created.id);
            FileObject::Group fields{group, {}};
            if (group && GroupFields(*group, bytes, &fields.values))
                object.groups.push_back(std::move(fields));
            else
                object.streams[created.id.Get()] = std::move(bytes);
        }
        if (carried != Carried().end()) {
            const auto streams = carried->second.find(uid.Get());
            if (streams != carried->second.end())
                for (const auto& stream : streams->second)
                    object.streams.emplace(stream.first, stream.second);
        }
        visit(object);
    }
}

std::string DocumentFileText(const PersistentDataBase& database) {
    rapidjson::StringBuffer buffer;
    FileWriter writer(buffer);
    WriteFileHeader(writer, kFormatName, kFormatVersion);
    writer.Key("root");
    writer.Uint(database.GetRootUID().Get());
    writer.Key("nextUID");
    writer.Uint(database.GetNextUID());
    writer.Key("objects");
    writer.StartArray();
    VisitFileObjects(database, [&writer](const FileObject& object) {
        writer.StartObject();
        writer.Key("uid");
        writer.Uint(object.uid.Get());
        writer.Key("class");
        writer.String(FormatID(object.cls).c_str());
        for (const FileObject::Group& group : object.groups) {
            writer.Key(group.group->name);
            writer.StartObject();
            for (size_t i = 0; i < group.values.size(); ++i) {
                if (group.group->fields[i].LeftOut(group.values[i]))
                    continue;
                writer.Key(group.group->fields[i].name);
                writer.RawValue(group.values[i].c_str(), group.values[i].size(), rapidjson::kStringType);
            }
            writer.EndObject();
        }
        if (!object.streams.empty()) {
            writer.Key(kStreamsField);
            WriteStreams(writer, object.streams);
        }
        writer.EndObject();
    });
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::unique_ptr<PersistentDataBase> ReadDocumentFileText(const std::string& text, std::string* problem) {
    ParsedFile file;
    if (!ParseFile(text, &file, problem))
        return nullptr;
    std::unique_ptr<PersistentDataBase> database(new PersistentDataBase);
    // Every object first: the streams name each other by UID.
    for (const ParsedObject& object : file.objects)
        if (!database->MakeObjectWithUID(UID(object.uid), object.cls)) {
            *problem = ObjectPlace(object.uid) + ": class " + FormatID(object.cls) + " is not defined";
            return nullptr;
        }
    database->SetRootUID(UID(file.root));
    database->SetNextUID(file.nextUID);
    std::set<uint32> objects;
    for (const ParsedObject& object : file.objects)
        objects.insert(object.uid);
    CarriedStreams carried;
    for (const ParsedObject& object : file.objects) {
        for (const auto& group : object.groups)
            if (!ReadStream(*database, object, group.first, group.second, objects, problem))
                return nullptr;
        for (const auto& stream : object.streams) {
            if (IsCarriedImplementation(object.cls, stream.first))
                carried[object.uid][stream.first] = stream.second;
            else if (!ReadStream(*database, object, ImplementationID(stream.first), stream.second, objects,
                                 problem))
                return nullptr;
        }
    }
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(UID(file.root), IID_IDOCUMENT)));
    if (!document) {
        *problem = "\"root\": object " + std::to_string(file.root) + " is not a document";
        return nullptr;
    }
    if (!CheckDocumentStructure(*database, problem))
        return nullptr;
    database->SetModified(kFalse);
    if (!carried.empty())
        Carried()[database.get()] = std::move(carried);
    return database;
}

std::unique_ptr<PersistentDataBase> ReadDocumentFile(const IDFile& file, std::string* problem) {
    const std::string place = "document file " + file.GetPath() + ": ";
    std::string text;
    if (!ReadWholeFile(file.GetPath(), &text, problem)) {
        *problem = place + *problem;
        return nullptr;
    }
    std::unique_ptr<PersistentDataBase> database = ReadDocumentFileText(text, problem);
    if (!database)
        *problem = place + *problem;
    return database;
}

void ForgetCarriedStreams(const PersistentDataBase* database) {
    Carried().erase(database);
}
} // namespace host
