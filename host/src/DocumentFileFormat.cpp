/*
 * Turns a document database into JSON text and back. Writing streams out each object's persistent
 * implementations, and keeps a stream as named fields where the field table describes it exactly,
 * otherwise as bytes. Reading first parses and checks the whole text into plain structures, then
 * makes the objects, and then streams the bytes into them. Streams that no loaded implementation
 * can take wait in a map shared by the databases, are written out again with their object, and
 * must be dropped with ForgetCarriedStreams when the database goes.
 */
#include "DocumentFileFormat.h"

#include "BossTable.h"
#include "HostIDs.h"
#include "IDocument.h"
#include "ImplementationStore.h"
#include "InterfacePtr.h"
#include "PersistentFiles.h"
#include "StreamUtil.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <set>

namespace host {
namespace {
constexpr char kFormatName[] = "dtphost document";
// Written into the header and required again when reading, so both directions use this one number.
constexpr int kFormatVersion = 1;

using CarriedStreams = std::map<uint32, std::map<uint32, std::vector<uint8>>>; // UID → ID → stream

// Keyed by the database's address. An entry that outlived its database could be taken for that of
// a new one at the same address, which is why ForgetCarriedStreams has to be called. The
// function-local static is made on first use.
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

// --- Host fields: a stream read as named values, and named values written back as the stream ---

bool ReadField(IPMStream* stream, HostField::Type type, rapidjson::Writer<rapidjson::StringBuffer>& out) {
    // Each case reads one value and writes it as JSON. False makes GroupFields give up the whole
    // group, and the stream is then stored as bytes, so a doubtful value may be refused here
    // without losing data.
    switch (type) {
    case HostField::kString: {
        std::string text;
        stream->XferString(text);
        return stream->IsGood() && out.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
    }
    case HostField::kUID: {
        uint32 uid = 0;
        stream->XferInt32(uid);
        return stream->IsGood() && out.Uint(uid);
    }
    case HostField::kUIDs: {
        int32 count = 0;
        stream->XferInt32(count);
        // A list is its count followed by that many UIDs. A negative count cannot describe one.
        if (!stream->IsGood() || count < 0)
            return false;
        out.StartArray();
        for (int32 i = 0; i < count; ++i) {
            uint32 uid = 0;
            stream->XferInt32(uid);
            // Tested for each element, so a count larger than the stream ends at the first missing
            // UID instead of adding zeros up to the count.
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
        // Absent bytes become null, and must come with length 0: a length beside the "absent" mark
        // would be lost in JSON.
        if (has == 0)
            return length == 0 && out.Null();
        std::vector<uint8> bytes;
        if (!stream->ReadByteRun(length, bytes))
            return false;
        const std::string hex = EncodeHex(bytes);
        return out.String(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()));
    }
    }
    return false;
}

// False, with `problem` saying what the value should be, when it does not fit the field.
bool WriteField(const rapidjson::Value& value, HostField::Type type, IPMStream* stream,
                std::string* problem) {
    // The counterpart of ReadField: each case must put the same values in the same order into the
    // stream as ReadField takes out. The JSON type is checked before a value is written.
    switch (type) {
    case HostField::kString:
        if (!value.IsString()) {
            *problem = "expected a string";
            return false;
        } else {
            std::string text(value.GetString(), value.GetStringLength());
            stream->XferString(text);
            return true;
        }
    case HostField::kUID:
        if (!value.IsUint()) {
            *problem = "expected a UID (a whole number from 0)";
            return false;
        } else {
            uint32 uid = value.GetUint();
            stream->XferInt32(uid);
            return true;
        }
    case HostField::kUIDs: {
        if (!value.IsArray()) {
            *problem = "expected a list of UIDs";
            return false;
        }
        int32 count = static_cast<int32>(value.Size());
        stream->XferInt32(count);
        for (const rapidjson::Value& element : value.GetArray()) {
            if (!element.IsUint()) {
                *problem = "expected a list of UIDs";
                // The count and earlier UIDs are already in the stream here; callers drop the
                // bytes of a failed group.
                return false;
            }
            uint32 uid = element.GetUint();
            stream->XferInt32(uid);
        }
        return true;
    }
    case HostField::kInt16:
        // IsInt alone admits 32-bit numbers, so 40000 would pass it and be cut by the cast; the
        // range test refuses it.
        if (!value.IsInt() || value.GetInt() < std::numeric_limits<int16>::min() ||
            value.GetInt() > std::numeric_limits<int16>::max()) {
            *problem = "expected a whole number from -32768 to 32767";
            return false;
        } else {
            int16 number = static_cast<int16>(value.GetInt());
            stream->XferInt16(number);
            return true;
        }
    case HostField::kInt32:
        if (!value.IsInt()) {
            *problem = "expected a 32-bit whole number";
            return false;
        } else {
            int32 number = value.GetInt();
            stream->XferInt32(number);
            return true;
        }
    case HostField::kBool:
        if (!value.IsBool()) {
            *problem = "expected true or false";
            return false;
        } else {
            bool flag = value.GetBool();
            stream->XferBool(flag);
            return true;
        }
    case HostField::kOptionalBytes: {
        std::vector<uint8> bytes;
        if (!value.IsNull() &&
            (!value.IsString() || !DecodeHex(value.GetString(), value.GetStringLength(), &bytes))) {
            *problem = "expected null or a string of hexadecimal byte pairs";
            return false;
        }
        // The mark separates null from a string, even where both hold no bytes; the length follows
        // in either case.
        uchar has = value.IsNull() ? 0 : 1;
        int32 length = static_cast<int32>(bytes.size());
        stream->XferByte(has);
        stream->XferInt32(length);
        if (!bytes.empty())
            stream->XferByte(bytes.data(), length);
        return true;
    }
    }
    return false;
}

// The group's stream from its fields (an object of the file); false with `problem` naming the field.
bool GroupStream(const HostFieldGroup& group, const rapidjson::Value& fields, std::vector<uint8>* bytes,
                 std::string* problem) {
    if (!fields.IsObject()) {
        *problem = Quoted(group.name) + ": expected an object of fields";
        return false;
    }
    // Unknown names are refused instead of skipped, so a misspelt field is reported and not
    // silently lost on the next save.
    for (auto member = fields.MemberBegin(); member != fields.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        bool known = false;
        for (const HostField& field : group.fields)
            known = known || name == field.name;
        if (!known) {
            *problem = Quoted(group.name) + ": unknown field " + Quoted(name);
            return false;
        }
    }
    bytes->clear();
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(bytes));
    // Written in the order of the table and not in that of the file, because the stream has no
    // names and its reader goes by position. For "document" the name comes first and the workspace
    // second, even if the file lists them the other way round.
    for (const HostField& field : group.fields) {
        auto member = fields.FindMember(field.name);
        std::string what;
        // There is no default for a field: leaving one out would shift the values after it in the
        // stream.
        if (member == fields.MemberEnd()) {
            *problem = Quoted(group.name) + ": field " + Quoted(field.name) + " is missing";
            return false;
        }
        if (!WriteField(member->value, field.type, stream.get(), &what)) {
            *problem = Quoted(group.name) + "." + field.name + ": " + what;
            return false;
        }
    }
    // Closed before the caller uses `bytes`, which the stream writes into.
    stream->Close();
    return true;
}

// The group's fields, each as compact JSON; false when the stream is not exactly what the fields
// describe (it then stays a stream, so nothing of it is lost).
bool GroupFields(const HostFieldGroup& group, const std::vector<uint8>& bytes,
                 std::vector<std::string>* values) {
    // Reads the stream into fields, builds a stream from those fields again and compares the two.
    // The values are usable just when the result is true; after an early return the list may be
    // partly filled.
    values->clear();
    rapidjson::Document fields(rapidjson::kObjectType);
    {
        InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(bytes));
        for (const HostField& field : group.fields) {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            if (!ReadField(stream.get(), field.type, writer))
                return false;
            values->emplace_back(buffer.GetString(), buffer.GetSize());
            rapidjson::Document value;
            // Each value is parsed back from the very text that goes into the file, so the
            // comparison below covers the JSON form as well.
            value.Parse(values->back().c_str(), values->back().size());
            if (value.HasParseError())
                return false;
            // The value is copied with the allocator of `fields`, since the document that parsed
            // it ends with this pass of the loop.
            fields.AddMember(rapidjson::Value(field.name, fields.GetAllocator()),
                             rapidjson::Value(value, fields.GetAllocator()), fields.GetAllocator());
        }
    }
    std::vector<uint8> again;
    std::string problem;
    // Catches what reading alone does not notice. If a group of two int32 fields has a stream with
    // one byte too many, both numbers read well, but the rebuilt stream is a byte shorter, so the
    // group stays a stream.
    return GroupStream(group, fields, &again, &problem) && again == bytes;
}

// Looks up by implementation for writing; the overload below goes by the name in the file for
// reading. Both return a pointer into the static table, which stays valid.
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
    // One object of the file before anything is made of it: named groups are already turned into
    // stream bytes, so both kinds load the same way later.
    uint32 uid = 0;
    ClassID cls;
    std::vector<std::pair<ImplementationID, std::vector<uint8>>> groups;
    std::map<uint32, std::vector<uint8>> streams;
};

struct ParsedFile {
    uint32 root = 0;
    uint32 nextUID = 0;
    std::vector<ParsedObject> objects;
};

bool ParseObject(const rapidjson::Value& value, size_t index, ParsedObject* object, std::string* problem) {
    // Until the UID is known, messages name the object by its place in the list; after that by its
    // UID.
    const std::string place = "objects[" + std::to_string(index) + "]";
    if (!value.IsObject()) {
        *problem = place + ": expected an object";
        return false;
    }
    auto uid = value.FindMember("uid");
    // UID 0 is refused, as it stands for no object.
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
    // Every other member must be the streams field or a known group, in any order.
    for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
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
        std::vector<uint8> bytes;
        std::string what;
        if (!GroupStream(*group, member->value, &bytes, &what)) {
            *problem = where + ": " + what;
            return false;
        }
        if (object->streams.count(group->id.Get())) {
            *problem = where + ": implementation " + FormatID(group->id) + " is stored twice";
            return false;
        }
        object->groups.emplace_back(group->id, std::move(bytes));
    }
    // The file may list its streams after its groups, and a clash of that kind shows only when all
    // members have been read. Without this the implementation would be read twice and the later
    // stream would win.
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
    // The UIDs met so far, used to find duplicates and, after the loop, to check that the root
    // exists.
    std::set<uint32> seen;
    for (rapidjson::SizeType i = 0; i < objects->value.Size(); ++i) {
        ParsedObject object;
        if (!ParseObject(objects->value[i], i, &object, problem))
            return false;
        if (!seen.insert(object.uid).second) {
            *problem = ObjectPlace(object.uid) + " is stored twice";
            return false;
        }
        // "nextUID" must lie above the stored UIDs, or a new object could be given one that is
        // taken. With nextUID 10, object 9 is accepted and object 10 refused.
        if (object.uid >= file->nextUID) {
            *problem = ObjectPlace(object.uid) + ": its UID is not below \"nextUID\" " +
                       std::to_string(file->nextUID);
            return false;
        }
        file->objects.push_back(std::move(object));
    }
    // Tested after the loop, because the root may stand anywhere in the list.
    if (!seen.count(file->root)) {
        *problem = "\"root\": there is no object " + std::to_string(file->root);
        return false;
    }
    return true;
}

// The boss's created implementation `id`, created now through its interface when need be.
bool FindPersistentImplementation(PersistentDataBase& database, UID uid, ClassID cls, ImplementationID id,
                                  CreatedImplementation* found) {
    // The boss table translates the implementation into the interface it serves on this class; an
    // invalid interface means that the class does not have it.
    const PMIID iid = BossTable::Get().FindInterfaceOf(cls, id);
    if (!iid.IsValid())
        return false;
    // Instantiating the interface makes the implementation if it was not there yet, so the list
    // searched next can contain it.
    InterfacePtr<IPMUnknown> face(database.Instantiate(uid, iid));
    if (!face)
        return false;
    for (const CreatedImplementation& created : GetCreatedImplementations(face.get()))
        if (created.id == id && created.readWrite) {
            *found = created;
            return true;
        }
    return false;
}

bool ReadStream(PersistentDataBase& database, const ParsedObject& object, ImplementationID id,
                const std::vector<uint8>& bytes, std::string* problem) {
    CreatedImplementation implementation{};
    // A missing implementation is an error here. The caller has already set aside the raw streams
    // that may be carried, but named groups come here without that choice.
    if (!FindPersistentImplementation(database, UID(object.uid), object.cls, id, &implementation)) {
        *problem = ObjectPlace(object.uid) + ": class " + FormatID(object.cls) +
                   " has no persistent implementation " + FormatID(id);
        return false;
    }
    if (!StreamInImplementation(implementation, bytes)) {
        *problem = ObjectPlace(object.uid) + ", implementation " + FormatID(id) +
                   ": the stream is truncated or damaged";
        return false;
    }
    return true;
}

// A stream of an implementation that no loaded module stands behind on this class is kept as it is.
bool IsCarried(ClassID cls, uint32 id) {
    const ImplementationStore::Registration* registration =
        ImplementationStore::Get().Find(ImplementationID(id));
    // Carried when the implementation is not registered, has no ReadWrite, or is not part of this
    // class. If the module that has it is loaded when the file is next opened, the same stream is
    // read normally.
    return !registration || !registration->readWrite ||
           !BossTable::Get().FindInterfaceOf(cls, ImplementationID(id)).IsValid();
}
} // namespace

// The file's names for the host's own implementations. The fields must stand in the order in which
// the implementation's ReadWrite transfers them, with matching types: DocumentImpl transfers the
// name and then the workspace, as listed here. If the two drift apart, GroupFields no longer gets
// the same bytes back and the group is saved as a stream. The names are part of the file format,
// so renaming one makes files that use the old name unreadable.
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
    };
    return groups;
}

std::vector<FileObject> CollectFileObjects(const PersistentDataBase& database) {
    std::vector<FileObject> objects;
    // Looked up once for the database; the end iterator means that nothing is carried for it.
    const auto carried = Carried().find(&database);
    for (UID uid : database.GetUIDs()) {
        FileObject object;
        object.uid = uid;
        object.cls = database.GetClass(uid);
        InterfacePtr<IPMUnknown> boss(database.Instantiate(uid, IID_IBOSSINFO));
        for (const CreatedImplementation& created : GetCreatedImplementations(boss.get())) {
            // Implementations without a ReadWrite have no state to save.
            if (!created.readWrite)
                continue;
            std::vector<uint8> bytes = StreamOutImplementation(created);
            const HostFieldGroup* group = FindGroup(created.id);
            FileObject::Group fields{group, {}};
            // Where the group has no description or does not survive the round trip, the bytes go
            // into the file unchanged under the implementation's ID.
            if (group && GroupFields(*group, bytes, &fields.values))
                object.groups.push_back(std::move(fields));
            else
                object.streams[created.id.Get()] = std::move(bytes);
        }
        // Carried streams are added while walking the objects that exist now, so those of a
        // deleted object are not written.
        if (carried != Carried().end()) {
            const auto streams = carried->second.find(uid.Get());
            if (streams != carried->second.end())
                for (const auto& stream : streams->second)
                    object.streams.emplace(stream.first, stream.second);
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

std::string DocumentFileText(const PersistentDataBase& database) {
    rapidjson::StringBuffer buffer;
    FileWriter writer(buffer);
    WriteFileHeader(writer, kFormatName, kFormatVersion);
    writer.Key("root");
    writer.Uint(database.GetRootUID().Get());
    writer.Key("nextUID");
    // Saved along with the objects, so UIDs handed out after loading go on from the same number.
    writer.Uint(database.GetNextUID());
    writer.Key("objects");
    writer.StartArray();
    for (const FileObject& object : CollectFileObjects(database)) {
        writer.StartObject();
        writer.Key("uid");
        writer.Uint(object.uid.Get());
        writer.Key("class");
        writer.String(FormatID(object.cls).c_str());
        for (const FileObject::Group& group : object.groups) {
            writer.Key(group.group->name);
            writer.StartObject();
            for (size_t i = 0; i < group.values.size(); ++i) {
                writer.Key(group.group->fields[i].name);
                // The value is already JSON text from GroupFields, so it is copied in without
                // quoting or escaping. Values and fields share the index, because GroupFields adds
                // one value for each field in order.
                writer.RawValue(group.values[i].c_str(), group.values[i].size(), rapidjson::kStringType);
            }
            writer.EndObject();
        }
        // The streams field is left out when there are none; ParseObject does not require it.
        if (!object.streams.empty()) {
            writer.Key(kStreamsField);
            WriteStreams(writer, object.streams);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// Returns the loaded database, or null with `problem` set. From here on a failure just returns:
// the unique_ptr frees the half-filled database.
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
    // Set after the objects are made, so the root names an object that exists.
    database->SetRootUID(UID(file.root));
    database->SetNextUID(file.nextUID);
    CarriedStreams carried;
    // Streams go in file order. An implementation's stream may name an object whose own streams
    // have not been read yet.
    for (const ParsedObject& object : file.objects) {
        for (const auto& group : object.groups)
            if (!ReadStream(*database, object, group.first, group.second, problem))
                return nullptr;
        for (const auto& stream : object.streams) {
            // Decided for each stream against the modules loaded now; a carried one is kept under
            // the object's UID and the implementation's ID.
            if (IsCarried(object.cls, stream.first))
                carried[object.uid][stream.first] = stream.second;
            else if (!ReadStream(*database, object, ImplementationID(stream.first), stream.second, problem))
                return nullptr;
        }
    }
    // ParseFile has shown that the root exists, but not that its class is a document; asking for
    // IDocument settles that.
    InterfacePtr<IDocument> document(
        static_cast<IDocument*>(database->Instantiate(UID(file.root), IID_IDOCUMENT)));
    if (!document) {
        *problem = "\"root\": object " + std::to_string(file.root) + " is not a document";
        return nullptr;
    }
    // Done after the last step that works on the objects, so that loading does not leave the
    // document looking changed.
    database->SetModified(kFalse);
    // Entered only once loading has succeeded, so a failed load leaves no entry for a freed
    // database. The address stays the same when the unique_ptr is handed to the caller.
    if (!carried.empty())
        Carried()[database.get()] = std::move(carried);
    return database;
}

void ForgetCarriedStreams(const PersistentDataBase* database) {
    // Does nothing for a database without carried streams, so it may be called for any of them.
    Carried().erase(database);
}
} // namespace host
