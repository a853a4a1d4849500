#include "DocumentFileFormat.h"
#include "JsonAllocator.h"

#include "HostIDs.h"
#include "IDocument.h"
#include "IGraphicAttrInt32.h"
#include "IPairedOptionPrefs.h"
#include "InterfacePtr.h"
#include "NestedBoss.h"
#include "PersistentFiles.h"
#include "StreamUtil.h"
#include "StyleIDs.h"
#include "TextEncoding.h"
#include "TextIDs.h"
#include "WideString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

using JSONWriter = JsonWriter;

// A UID that a host field names, with the field's place ("hierarchy".parent).
struct NamedReference {
    uint32 uid;
    // One text for each place, however many references name it: a merged document has hundreds of
    // thousands of references and a few dozen places.
    const std::string* place;
};
using NamedReferences = std::vector<NamedReference>;

const HostFieldGroup* FindGroup(ImplementationID id);
const HostFieldGroup* FindGroup(const std::string& name);
enum class FieldText;
bool GroupFields(const HostFieldGroup& group, const std::vector<uint8>& bytes,
                 std::vector<std::string>* values, FieldText form);
bool GroupStream(const HostFieldGroup& group, const JsonValue& fields, const std::string& place,
                 std::vector<uint8>* bytes, NamedReferences* references, std::string* problem,
                 const JsonValue* over = nullptr);

// The bytes of an implementation's stream laid out as the host's streams write them (big-endian), read in
// place; a read past the end fails.
class FieldCursor {
public:
    FieldCursor(const uint8* bytes, size_t size) : fAt(bytes), fLeft(size) {}

    bool AtEnd() const { return fLeft == 0; }
    template <class Unsigned> bool Read(Unsigned* value) {
        if (fLeft < sizeof(Unsigned))
            return false;
        Unsigned decoded = 0;
        for (size_t i = 0; i < sizeof(Unsigned); ++i)
            decoded = static_cast<Unsigned>((static_cast<uint64>(decoded) << 8) | fAt[i]);
        Skip(sizeof(Unsigned));
        *value = decoded;
        return true;
    }
    bool ReadInt32(int32* value) {
        uint32 bits = 0;
        if (!Read(&bits))
            return false;
        *value = static_cast<int32>(bits);
        return true;
    }
    // A count: a negative one fails.
    bool ReadCount(int32* count) { return ReadInt32(count) && *count >= 0; }
    // Passes over `count` bytes when each is 0; false, staying put, when one is not.
    bool SkipZeros(size_t count) {
        if (fLeft < count)
            return false;
        for (size_t i = 0; i < count; ++i)
            if (fAt[i] != 0)
                return false;
        Skip(count);
        return true;
    }
    bool Take(size_t count, const uint8** run) {
        if (fLeft < count)
            return false;
        *run = fAt;
        Skip(count);
        return true;
    }

private:
    void Skip(size_t count) {
        fAt += count;
        fLeft -= count;
    }

    const uint8* fAt;
    size_t fLeft;
};

void AppendHex(const uint8* bytes, size_t size, std::string* text) {
    static const char digits[] = "0123456789ABCDEF";
    text->clear();
    text->reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text->push_back(digits[bytes[i] >> 4]);
        text->push_back(digits[bytes[i] & 0xF]);
    }
}

bool WriteHex(const uint8* bytes, size_t size, JSONWriter& out) {
    std::string hex;
    AppendHex(bytes, size, &hex);
    return out.String(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()));
}

// How long a field's empty value ("", 0, 0.0, false, null, []) is in a stream: every byte of it is 0
// (a count, a number, a flag; no blob's flag and its length), and no other value of the field starts
// with as many zero bytes and ends there.
size_t EmptySize(HostField::Type type) {
    switch (type) {
    case HostField::kInt16:
        return 2;
    case HostField::kInt64:
    case HostField::kReal:
        return 8;
    case HostField::kBool:
        return 1;
    case HostField::kOptionalBytes:
        return 5;
    default:
        return 4;
    }
}

// The JSON text of a field's empty value as a file writes it.
const char* EmptyText(HostField::Type type) {
    switch (type) {
    case HostField::kString:
    case HostField::kUTF16:
        return "\"\"";
    case HostField::kBool:
        return "false";
    case HostField::kOptionalBytes:
        return "null";
    case HostField::kUIDs:
    case HostField::kRecords:
    case HostField::kBosses:
        return "[]";
    default:
        return "0";
    }
}

// Whether a document file leaves the field out when it holds its empty value, and reads it as that value
// when it is left out: the fields that most objects of a merged document leave empty, on every page.
bool EmptyLeftOut(const HostField& field);

// Whether the text is for a document file, which leaves out fields at their empty value and writes
// whole real numbers without a fraction, or for a dump and the fields' own form, which show every field.
enum class FieldText { kShown, kFile };

// A nested boss as read from its stream: its class, then each implementation in rising order of ID, a
// host group as the texts of its fields, any other as its stream in hexadecimal.
struct BossParts {
    struct Part {
        uint32 id = 0;
        const HostFieldGroup* group = nullptr; // null: a stream, its hexadecimal text the one value
        std::vector<std::string> values;
    };
    uint32 cls = 0;
    std::vector<Part> parts;
};

// What a file writes in full once and then names by its number, `{"as":N}`: nested bosses and
// `geometry` groups, which a merged document repeats on every page (each page's data tags, each frame's
// outline). Numbers count the values written in full, from 0, in the order they end in the file.
constexpr char kRepeatField[] = "as";

// What a value named by its number is. Nested bosses and geometry share one count; the kinds named so
// later (the longer streams of objects' plug-in implementations, objects' adornment lists: a merged
// document repeats a copy-fit tag and its icon on every copied frame) each count apart, so that a file
// written before they were named reads with the numbers it was written with.
enum class Repeat { kBoss, kGeometry, kStream, kAdornments };
constexpr int kApartCounts = 2;
// The count of a kind apart from the shared one: 0 or 1; -1 for the shared one.
int ApartCount(Repeat kind) {
    return kind == Repeat::kStream ? 0 : kind == Repeat::kAdornments ? 1 : -1;
}
const char* RepeatName(Repeat kind) {
    switch (kind) {
    case Repeat::kBoss:
        return "nested boss";
    case Repeat::kGeometry:
        return "geometry";
    case Repeat::kStream:
        return "stream";
    default:
        return "adornmentList";
    }
}
// The kind of an object's host group that is written once and then by number, if it is one.
bool GroupRepeat(ImplementationID id, Repeat* kind) {
    if (id == kGeometryImpl)
        *kind = Repeat::kGeometry;
    else if (id == kPageItemAdornmentListImpl)
        *kind = Repeat::kAdornments;
    else
        return false;
    return true;
}
// A stream of fewer bytes is written in full each time: its number would save next to nothing.
constexpr size_t kShortestStreamByNumber = 16;

class RepeatedValues {
public:
    // The number of a value written in full before with this text, or -1.
    int64 Find(const char* text, size_t size) const {
        if (size > kLongest)
            return -1;
        const std::string_view view(text, size);
        const size_t slot = SlotOf(view, Hash(view));
        return slot < fSlots.size() ? fKept[(fSlots[slot] & kIndexBits) - 1].number : -1;
    }
    // A value written in full: it takes the next number. Only so many texts (none too long) are kept
    // for finding, so that a document of distinct values costs no more memory than a bound.
    void Add(const char* text, size_t size) {
        const std::string_view view(text, size);
        const uint64 hash = size <= kLongest ? Hash(view) : 0;
        if (size <= kLongest && fKeptBytes + size <= kMostBytesKept && SlotOf(view, hash) == fSlots.size()) {
            MakeRoom();
            fKept.push_back(Kept{Append(view), static_cast<uint32>(size), fCount});
            fKeptBytes += size;
            Place(hash, fKept.size());
        }
        ++fCount;
    }
    int64 Mark() const { return fCount; }
    // A nested boss written in full as `number`, kept as a base that a later boss of its class can be
    // written as the differences from. A few of each class are kept, the latest, of so many classes.
    void AddLike(int64 number, BossParts boss) {
        auto like = fLikes.find(boss.cls);
        if (like == fLikes.end()) {
            if (fLikes.size() >= kMostLikeClasses)
                return;
            like = fLikes.emplace(boss.cls, std::deque<std::pair<int64, BossParts>>()).first;
        }
        if (like->second.size() >= kLikesAClass)
            like->second.pop_front();
        like->second.emplace_back(number, std::move(boss));
        fHighestLike = std::max(fHighestLike, number);
    }
    // Each kept boss of the class, with its number.
    template <class Each> void EachLike(uint32 cls, Each each) const {
        const auto like = fLikes.find(cls);
        if (like != fLikes.end())
            for (const auto& kept : like->second)
                each(kept.first, kept.second);
    }
    // Forgets the values numbered since `mark`: what was made of them was not written.
    void Rollback(int64 mark) {
        // Most values are found written before nothing new was numbered.
        if (mark == fCount)
            return;
        if (fHighestLike >= mark) {
            fHighestLike = -1;
            for (auto& like : fLikes) {
                while (!like.second.empty() && like.second.back().first >= mark)
                    like.second.pop_back();
                if (!like.second.empty())
                    fHighestLike = std::max(fHighestLike, like.second.back().first);
            }
        }
        // The texts go in the reverse of the order they came in: a search for any text still kept
        // never passed the slot of one that came after it, so the slot is simply emptied.
        while (!fKept.empty() && fKept.back().number >= mark) {
            const Kept& last = fKept.back();
            size_t i = static_cast<size_t>(Hash(Text(last))) & fMask;
            while ((fSlots[i] & kIndexBits) != fKept.size())
                i = (i + 1) & fMask;
            fSlots[i] = 0;
            fKeptBytes -= last.size;
            fEnd = last.at;
            fKept.pop_back();
        }
        fCount = mark;
    }

    static constexpr size_t kLongest = 4096;

private:
    static constexpr size_t kMostBytesKept = size_t(16) << 20;
    static constexpr size_t kLikesAClass = 4;
    static constexpr size_t kMostLikeClasses = 256;
    // A kept text: where it stands in fChunks, and its number.
    struct Kept {
        uint32 at;
        uint32 size;
        int64 number;
    };
    // The kept texts are found through an open table, probed slot by slot from where a text hashes to:
    // a slot holds the upper half of the text's hash and the text's place in fKept from 1 (0: empty).
    // A merged document numbers hundreds of thousands of values, and the save looks for each value it
    // writes; slots side by side cost one cache miss a look where a table of nodes costs two or three.
    static constexpr uint64 kIndexBits = 0xffffffffu;
    static uint64 Hash(std::string_view text) { return std::hash<std::string_view>()(text); }
    std::string_view Text(const Kept& kept) const {
        return std::string_view(fChunks[kept.at >> kChunkBits].get() + (kept.at & (kChunk - 1)), kept.size);
    }
    // The texts stand one after the other in chunks, none across two: one block that grew would leave
    // the room it grew out of behind in the heap, at the save, when a merge's memory is at its height.
    static constexpr uint32 kChunkBits = 20;
    static constexpr uint32 kChunk = uint32(1) << kChunkBits;
    static_assert(kLongest <= kChunk, "a text fits a chunk");
    uint32 Append(std::string_view text) {
        if ((fEnd & (kChunk - 1)) + text.size() > kChunk)
            fEnd = ((fEnd >> kChunkBits) + 1) << kChunkBits;
        if ((fEnd >> kChunkBits) >= fChunks.size()) {
            std::unique_ptr<char[]> chunk(new char[kChunk]);
            fChunks.push_back(std::move(chunk));
        }
        const uint32 at = fEnd;
        std::memcpy(fChunks[at >> kChunkBits].get() + (at & (kChunk - 1)), text.data(), text.size());
        fEnd += static_cast<uint32>(text.size());
        return at;
    }
    // The slot of the text, or the table's size when it is not kept.
    size_t SlotOf(std::string_view text, uint64 hash) const {
        if (fSlots.empty())
            return fSlots.size();
        for (size_t i = static_cast<size_t>(hash) & fMask;; i = (i + 1) & fMask) {
            const uint64 slot = fSlots[i];
            if (slot == 0)
                return fSlots.size();
            if ((slot >> 32) == (hash >> 32) && Text(fKept[(slot & kIndexBits) - 1]) == text)
                return i;
        }
    }
    void Place(uint64 hash, size_t place) {
        size_t i = static_cast<size_t>(hash) & fMask;
        while (fSlots[i] != 0)
            i = (i + 1) & fMask;
        fSlots[i] = (hash & ~kIndexBits) | place;
    }
    // Room in the table for one more text, kept at most half full. A table that cannot grow throws, as
    // every allocation of the save does, and leaves the table as it was.
    void MakeRoom() {
        if (2 * (fKept.size() + 1) <= fSlots.size())
            return;
        std::vector<uint64> grown(fSlots.empty() ? 1024 : 2 * fSlots.size(), 0);
        fSlots.swap(grown);
        fMask = fSlots.size() - 1;
        // In the order they came in, so that a text that came later still stands after those before it.
        for (size_t k = 0; k < fKept.size(); ++k)
            Place(Hash(Text(fKept[k])), k + 1);
    }

    std::vector<std::unique_ptr<char[]>> fChunks;
    uint32 fEnd = 0; // where the next text goes
    size_t fKeptBytes = 0;
    std::vector<Kept> fKept;
    std::vector<uint64> fSlots;
    size_t fMask = 0;
    std::unordered_map<uint32, std::deque<std::pair<int64, BossParts>>> fLikes;
    int64 fHighestLike = -1;
    int64 fCount = 0;
};

// The tables of the file being written on this thread, while it is written: the shared count's, and
// those of the kinds counted apart.
thread_local RepeatedValues* tWritten = nullptr;
thread_local RepeatedValues* tWrittenApart = nullptr; // kApartCounts of them

RepeatedValues* WrittenTable(Repeat kind) {
    const int apart = ApartCount(kind);
    return apart < 0 ? tWritten : tWrittenApart ? &tWrittenApart[apart] : nullptr;
}

// The values a file being read wrote in full, by their numbers, while it is read.
struct ReadValues {
    struct Value {
        const JsonValue* value;
        bool boss;        // else a geometry group
        bool differences; // a boss written as its differences from another
    };
    std::vector<Value> values;
    std::vector<const JsonValue*> apart[kApartCounts]; // the kinds counted apart
    // Above 0 while a value named by its number is read again: what it holds was numbered already.
    int32 resolving = 0;
    // The places that references were noted at, each once.
    std::unordered_set<std::string> places;
};
thread_local ReadValues* tRead = nullptr;

// While it lives (when `on`), what is read is an earlier value read again: nothing in it takes a number.
class ResolvingEarlier {
public:
    explicit ResolvingEarlier(bool on) : fOn(on && tRead) {
        if (fOn)
            ++tRead->resolving;
    }
    ~ResolvingEarlier() {
        if (fOn)
            --tRead->resolving;
    }
    ResolvingEarlier(const ResolvingEarlier&) = delete;
    ResolvingEarlier& operator=(const ResolvingEarlier&) = delete;

private:
    bool fOn;
};

bool IsByNumber(const JsonValue& value) {
    return tRead && value.IsObject() && value.HasMember(kRepeatField);
}

// The earlier value `value` names by its number; false, with `problem` saying why (after `place` when
// there is one), when it names none of the kind.
bool Earlier(const JsonValue& value, Repeat kind, const std::string& place, const JsonValue** earlier,
             std::string* problem) {
    const auto number = value.FindMember(kRepeatField);
    const bool boss = kind == Repeat::kBoss;
    const int apart = ApartCount(kind);
    const uint64 count = apart < 0 ? tRead->values.size() : tRead->apart[apart].size();
    // Only a nested boss may be written as its differences from the one named.
    if ((!boss && value.MemberCount() != 1) || !number->value.IsUint64() ||
        number->value.GetUint64() >= count ||
        (apart < 0 && tRead->values[number->value.GetUint64()].boss != boss)) {
        *problem = (place.empty() ? "" : place + ": ") + "\"" + kRepeatField + "\" names no " +
                   RepeatName(kind) + " written before it";
        return false;
    }
    *earlier = apart < 0 ? tRead->values[number->value.GetUint64()].value
                         : tRead->apart[apart][number->value.GetUint64()];
    return true;
}

// A value written in full, as it is read: it takes the next number of its kind.
void NumberRead(Repeat kind, const JsonValue* value) {
    const int apart = ApartCount(kind);
    if (apart < 0)
        tRead->values.push_back(ReadValues::Value{value, kind == Repeat::kBoss, false});
    else
        tRead->apart[apart].push_back(value);
}

template <class Writer> void WriteByNumber(int64 number, Writer& out) {
    out.StartObject();
    out.Key(kRepeatField);
    out.Int64(number);
    out.EndObject();
}

// When `text` was written before, in `table`: what was noted there since `mark` is taken back and the
// value written by its number.
template <class Writer>
bool WriteByNumberIfWritten(RepeatedValues& table, const JsonStringBuffer& text, int64 mark, Writer& out) {
    const int64 number = table.Find(text.GetString(), text.GetSize());
    if (number < 0)
        return false;
    table.Rollback(mark);
    WriteByNumber(number, out);
    return true;
}

bool WriteByNumberIfWritten(const JsonStringBuffer& text, int64 mark, JSONWriter& out) {
    return WriteByNumberIfWritten(*tWritten, text, mark, out);
}

// A value written in full in `text`, or by its number when `table` holds it.
template <class Writer>
void WriteOnceOrByNumber(RepeatedValues& table, const JsonStringBuffer& text, int64 mark, Writer& out) {
    if (WriteByNumberIfWritten(table, text, mark, out))
        return;
    table.Add(text.GetString(), text.GetSize());
    out.RawValue(text.GetString(), text.GetSize(), rapidjson::kObjectType);
}

bool ReadField(FieldCursor& in, const HostField& field, JSONWriter& out, FieldText form);

bool ReadFields(FieldCursor& in, const std::vector<HostField>& fields, JSONWriter& out, FieldText form) {
    out.StartObject();
    for (const HostField& field : fields) {
        if (form == FieldText::kFile && EmptyLeftOut(field) && in.SkipZeros(EmptySize(field.type)))
            continue;
        if (!out.Key(field.name) || !ReadField(in, field, out, form))
            return false;
    }
    return out.EndObject();
}

// The fields of a group read from `bytes`, each handed to `each` as compact JSON text with its index; false
// as soon as the bytes are not exactly what the fields describe (too few, too many, a value JSON cannot
// hold exactly), which keeps the implementation a stream so that nothing of it is lost. Reading once
// with these checks gives what writing the fields back would: nothing is parsed again.
// A field's text and its writer for ReadGroupFields, one for each depth it runs at (a nested boss's groups
// are read inside a field of the group around them), kept for their room: a save reads a group of
// nearly every object.
struct FieldTextBuffer {
    JsonStringBuffer value;
    JSONWriter writer;
};
thread_local std::vector<std::unique_ptr<FieldTextBuffer>> tFieldTextBuffers;
thread_local size_t tFieldTextDepth = 0;

class FieldTextBufferInUse {
public:
    FieldTextBufferInUse() {
        if (tFieldTextDepth == tFieldTextBuffers.size())
            tFieldTextBuffers.push_back(std::make_unique<FieldTextBuffer>());
        fBuffer = tFieldTextBuffers[tFieldTextDepth].get();
        ++tFieldTextDepth;
    }
    ~FieldTextBufferInUse() { --tFieldTextDepth; }
    FieldTextBufferInUse(const FieldTextBufferInUse&) = delete;
    FieldTextBufferInUse& operator=(const FieldTextBufferInUse&) = delete;
    FieldTextBuffer& operator*() const { return *fBuffer; }

private:
    FieldTextBuffer* fBuffer;
};

template <class Each>
bool ReadGroupFields(const HostFieldGroup& group, const uint8* bytes, size_t size, FieldText form,
                     Each each) {
    FieldCursor in(bytes, size);
    const FieldTextBufferInUse buffer;
    JsonStringBuffer& value = (*buffer).value;
    JSONWriter& writer = (*buffer).writer;
    for (size_t i = 0; i < group.fields.size(); ++i) {
        value.Clear();
        writer.Reset(value);
        if (!ReadField(in, group.fields[i], writer, form))
            return false;
        each(i, value.GetString(), value.GetSize());
    }
    return in.AtEnd();
}

// Whether the form leaves the field of this text out.
bool LeftOutOf(FieldText form, const HostField& field, const std::string& text) {
    return field.LeftOut(text) ||
           (form == FieldText::kFile && EmptyLeftOut(field) && text == EmptyText(field.type));
}

// The group as a JSON object of its fields (those left out when empty left out) into `out`.
bool GroupObject(const HostFieldGroup& group, const uint8* bytes, size_t size, FieldText form,
                 JsonStringBuffer& out) {
    out.Clear();
    JSONWriter writer(out);
    writer.StartObject();
    std::string text;
    const int64 mark = form == FieldText::kFile && tWritten ? tWritten->Mark() : 0;
    const bool read =
        ReadGroupFields(group, bytes, size, form, [&](size_t i, const char* value, size_t length) {
            text.assign(value, length);
            if (LeftOutOf(form, group.fields[i], text))
                return;
            writer.Key(group.fields[i].name);
            writer.RawValue(value, length, rapidjson::kObjectType);
        });
    if (!read && form == FieldText::kFile && tWritten)
        tWritten->Rollback(mark);
    return read && writer.EndObject();
}

// Only what the reader takes back as the same bytes is read: a class and IDs from 1, the implementations
// in rising order of their IDs.
bool ReadBossParts(FieldCursor& in, FieldText form, BossParts* boss) {
    const NestedBossDepth depth;
    int32 count = 0;
    if (depth.TooDeep() || !in.Read(&boss->cls) || boss->cls == 0 || !in.ReadCount(&count))
        return false;
    uint32 last = 0;
    for (int32 i = 0; i < count; ++i) {
        uint32 id = 0;
        int32 length = 0;
        const uint8* bytes = nullptr;
        if (!in.Read(&id) || id <= last || !in.ReadCount(&length) ||
            !in.Take(static_cast<size_t>(length), &bytes))
            return false;
        last = id;
        BossParts::Part part;
        part.id = id;
        part.group = FindGroup(ImplementationID(id));
        const int64 mark = form == FieldText::kFile && tWritten ? tWritten->Mark() : 0;
        if (!part.group || !ReadGroupFields(*part.group, bytes, static_cast<size_t>(length), form,
                                            [&part](size_t, const char* value, size_t size) {
                                                part.values.emplace_back(value, size);
                                            })) {
            if (form == FieldText::kFile && tWritten)
                tWritten->Rollback(mark);
            part.group = nullptr;
            part.values.assign(1, std::string());
            AppendHex(bytes, static_cast<size_t>(length), &part.values[0]);
        }
        boss->parts.push_back(std::move(part));
    }
    return true;
}

// The boss written in full: its class, its host implementations as their groups' fields, the others as
// streams.
void WriteWholeBoss(const BossParts& boss, JSONWriter& out, FieldText form) {
    out.StartObject();
    out.Key("class");
    out.String(FormatID(boss.cls).c_str());
    bool streams = false;
    for (const BossParts::Part& part : boss.parts) {
        if (!part.group) {
            streams = true;
            continue;
        }
        out.Key(part.group->name);
        out.StartObject();
        for (size_t i = 0; i < part.values.size(); ++i) {
            if (LeftOutOf(form, part.group->fields[i], part.values[i]))
                continue;
            out.Key(part.group->fields[i].name);
            out.RawValue(part.values[i].c_str(), part.values[i].size(), rapidjson::kObjectType);
        }
        out.EndObject();
    }
    if (streams) {
        out.Key(kStreamsField);
        out.StartObject();
        for (const BossParts::Part& part : boss.parts)
            if (!part.group) {
                out.Key(FormatID(part.id).c_str());
                out.String(part.values[0].c_str(), static_cast<rapidjson::SizeType>(part.values[0].size()));
            }
        out.EndObject();
    }
    out.EndObject();
}

// The boss written as its differences from `base`, the boss written in full as `number`: `{"as":N}` and
// the fields (and streams) it holds otherwise; false when the two are not alike enough (another class,
// other implementations, or a host group on one that is a stream on the other).
bool WriteBossDifferences(const BossParts& boss, const BossParts& base, int64 number, JSONWriter& out) {
    if (boss.cls != base.cls || boss.parts.size() != base.parts.size())
        return false;
    for (size_t p = 0; p < boss.parts.size(); ++p)
        if (boss.parts[p].id != base.parts[p].id || boss.parts[p].group != base.parts[p].group)
            return false;
    out.StartObject();
    out.Key(kRepeatField);
    out.Int64(number);
    bool streams = false;
    for (size_t p = 0; p < boss.parts.size(); ++p) {
        const BossParts::Part& part = boss.parts[p];
        if (!part.group) {
            streams = streams || part.values[0] != base.parts[p].values[0];
            continue;
        }
        bool started = false;
        for (size_t i = 0; i < part.values.size(); ++i) {
            if (part.values[i] == base.parts[p].values[i])
                continue;
            if (!started) {
                out.Key(part.group->name);
                out.StartObject();
                started = true;
            }
            // Written even when empty: a field left out is the earlier boss's.
            out.Key(part.group->fields[i].name);
            out.RawValue(part.values[i].c_str(), part.values[i].size(), rapidjson::kObjectType);
        }
        if (started)
            out.EndObject();
    }
    if (streams) {
        out.Key(kStreamsField);
        out.StartObject();
        for (size_t p = 0; p < boss.parts.size(); ++p)
            if (!boss.parts[p].group && boss.parts[p].values[0] != base.parts[p].values[0]) {
                out.Key(FormatID(boss.parts[p].id).c_str());
                out.String(boss.parts[p].values[0].c_str(),
                           static_cast<rapidjson::SizeType>(boss.parts[p].values[0].size()));
            }
        out.EndObject();
    }
    return out.EndObject();
}

bool ReadWholeNestedBoss(FieldCursor& in, JSONWriter& out, FieldText form) {
    BossParts boss;
    if (!ReadBossParts(in, form, &boss))
        return false;
    WriteWholeBoss(boss, out, form);
    return true;
}

// A nested boss into a file: by its number when the file holds it already; else, when it holds none
// written in full inside it, as its differences from a like boss written in full before if that takes
// at most half the text (a merged document's data tags differ from page to page in their field value
// alone); else in full.
bool ReadNestedBoss(FieldCursor& in, JSONWriter& out, FieldText form) {
    if (form != FieldText::kFile || !tWritten)
        return ReadWholeNestedBoss(in, out, form);
    const int64 mark = tWritten->Mark();
    BossParts boss;
    if (!ReadBossParts(in, form, &boss))
        return false;
    JsonStringBuffer text;
    JSONWriter whole(text);
    WriteWholeBoss(boss, whole, form);
    if (WriteByNumberIfWritten(text, mark, out))
        return true;
    if (tWritten->Mark() == mark) {
        std::string best;
        JsonStringBuffer differences;
        tWritten->EachLike(boss.cls, [&](int64 base, const BossParts& like) {
            differences.Clear();
            JSONWriter writer(differences);
            if (WriteBossDifferences(boss, like, base, writer) &&
                (best.empty() || differences.GetSize() < best.size()))
                best.assign(differences.GetString(), differences.GetSize());
        });
        // A boss that differs from every one kept in much is written in full, to be a base for those
        // like it that follow.
        if (!best.empty() && best.size() * 2 <= text.GetSize()) {
            tWritten->Add(text.GetString(), text.GetSize());
            out.RawValue(best.c_str(), best.size(), rapidjson::kObjectType);
            return true;
        }
    }
    tWritten->Add(text.GetString(), text.GetSize());
    if (text.GetSize() <= RepeatedValues::kLongest)
        tWritten->AddLike(tWritten->Mark() - 1, std::move(boss));
    out.RawValue(text.GetString(), text.GetSize(), rapidjson::kObjectType);
    return true;
}

// True when the units hold no surrogate without its partner: only those come back as they were from
// UTF-8.
bool PairedSurrogates(const std::u16string& units) {
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool ReadField(FieldCursor& in, const HostField& field, JSONWriter& out, FieldText form) {
    switch (field.type) {
    case HostField::kString: {
        int32 length = 0;
        const uint8* text = nullptr;
        return in.ReadCount(&length) && in.Take(static_cast<size_t>(length), &text) &&
               out.String(reinterpret_cast<const char*>(text), static_cast<rapidjson::SizeType>(length));
    }
    case HostField::kUTF16: {
        int32 count = 0;
        const uint8* bytes = nullptr;
        if (!in.ReadCount(&count) || !in.Take(static_cast<size_t>(count) * 2, &bytes))
            return false;
        std::u16string units(static_cast<size_t>(count), u'\0');
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]);
        if (!PairedSurrogates(units))
            return false;
        const std::string utf8 = UTF16ToUTF8(units);
        return out.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    }
    case HostField::kUID: {
        uint32 uid = 0;
        return in.Read(&uid) && out.Uint(uid);
    }
    case HostField::kUIDs: {
        int32 count = 0;
        if (!in.ReadCount(&count))
            return false;
        out.StartArray();
        for (int32 i = 0; i < count; ++i) {
            uint32 uid = 0;
            if (!in.Read(&uid))
                return false;
            out.Uint(uid);
        }
        return out.EndArray();
    }
    case HostField::kInt16: {
        uint16 bits = 0;
        return in.Read(&bits) && out.Int(static_cast<int16>(bits));
    }
    case HostField::kInt32: {
        int32 value = 0;
        return in.ReadInt32(&value) && out.Int(value);
    }
    case HostField::kInt64: {
        uint64 bits = 0;
        return in.Read(&bits) && out.Int64(static_cast<int64>(bits));
    }
    case HostField::kReal: {
        // JSON has no NaN or infinity: the writer refuses them, and the stream stays hex.
        uint64 bits = 0;
        double value = 0;
        if (!in.Read(&bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        // A whole number reads back as the same double without its ".0"; -0.0 keeps its sign as written.
        constexpr double kExactWhole = 9007199254740992.0; // 2^53
        if (form == FieldText::kFile && std::floor(value) == value && std::fabs(value) < kExactWhole &&
            !(value == 0 && std::signbit(value)))
            return out.Int64(static_cast<int64>(value));
        return out.Double(value);
    }
    case HostField::kBool: {
        // Only 0 and 1 are kept as a JSON boolean; any other byte keeps the stream as hex.
        uint8 value = 0;
        return in.Read(&value) && value <= 1 && out.Bool(value == 1);
    }
    case HostField::kOptionalBytes: {
        uint8 has = 0;
        int32 length = 0;
        const uint8* bytes = nullptr;
        if (!in.Read(&has) || !in.ReadInt32(&length) || has > 1)
            return false;
        if (has == 0)
            return length == 0 && out.Null();
        return length >= 0 && in.Take(static_cast<size_t>(length), &bytes) &&
               WriteHex(bytes, static_cast<size_t>(length), out);
    }
    case HostField::kRecords:
    case HostField::kBosses: {
        int32 count = 0;
        if (!in.ReadCount(&count))
            return false;
        out.StartArray();
        for (int32 i = 0; i < count; ++i)
            if (!(field.type == HostField::kRecords ? ReadFields(in, field.fields, out, form)
                                                    : ReadNestedBoss(in, out, form)))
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
    // References are noted only while a file is read; its places live as long as the reading.
    if (uid != 0 && references && tRead)
        references->push_back(NamedReference{uid, &*tRead->places.insert(place).first});
}

bool WriteField(const JsonValue& value, const HostField& field, IPMStream* stream, const std::string& place,
                NamedReferences* references, std::string* problem);

// The empty value of a field's kind, which a field left out of a file holds.
const JsonValue& EmptyValue(HostField::Type type) {
    static const JsonValue text(rapidjson::kStringType);
    static const JsonValue zero(0);
    static const JsonValue real(0.0);
    static const JsonValue no(false);
    static const JsonValue none;
    static const JsonValue list(rapidjson::kArrayType);
    switch (type) {
    case HostField::kString:
    case HostField::kUTF16:
        return text;
    case HostField::kReal:
        return real;
    case HostField::kBool:
        return no;
    case HostField::kOptionalBytes:
        return none;
    case HostField::kUIDs:
    case HostField::kRecords:
    case HostField::kBosses:
        return list;
    default:
        return zero;
    }
}

// Whether every member of the JSON object names one of the fields; false, with `problem`, when not.
bool KnownFields(const JsonValue& object, const std::vector<HostField>& fields, const std::string& place,
                 std::string* problem) {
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
    return true;
}

// The fields of a record (or a group) from a JSON object: each field once, none unknown. With `over`
// (a group of a boss written as its differences), a field `over` holds is taken from it, the others from
// `object`, the earlier boss's group, whose values were numbered when they were read first.
bool WriteFields(const JsonValue& object, const std::vector<HostField>& fields, IPMStream* stream,
                 const std::string& place, NamedReferences* references, std::string* problem,
                 const JsonValue* over = nullptr) {
    if (!KnownFields(object, fields, place, problem) || (over && !KnownFields(*over, fields, place, problem)))
        return false;
    for (const HostField& field : fields) {
        if (over) {
            const auto changed = over->FindMember(field.name);
            if (changed != over->MemberEnd()) {
                if (!WriteField(changed->value, field, stream, place + "." + field.name, references, problem))
                    return false;
                continue;
            }
        }
        const ResolvingEarlier resolving(over != nullptr);
        auto member = object.FindMember(field.name);
        if (member == object.MemberEnd() && field.optional &&
            (field.type == HostField::kRecords || field.type == HostField::kUIDs ||
             field.type == HostField::kInt32)) {
            int32 none = 0;
            stream->XferInt32(none);
            continue;
        }
        if (member == object.MemberEnd() && EmptyLeftOut(field)) {
            if (!WriteField(EmptyValue(field.type), field, stream, place + "." + field.name, references,
                            problem))
                return false;
            continue;
        }
        if (member == object.MemberEnd())
            return Refuse(place, "field " + Quoted(field.name) + " is missing", problem);
        if (!WriteField(member->value, field, stream, place + "." + field.name, references, problem))
            return false;
    }
    return true;
}

// A nested boss from its JSON object: "class", its host groups and "implementations". With `over` (a
// boss written as its differences from `object`), each group and stream `over` holds replaces that of
// `object`, field by field; what is taken from `object` was numbered when it was read first.
bool WriteBossFields(const JsonValue& object, const JsonValue* over, IPMStream* stream,
                     const std::string& place, NamedReferences* references, std::string* problem) {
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
    StreamMap changedStreams;
    if (over)
        for (auto member = over->MemberBegin(); member != over->MemberEnd(); ++member) {
            const std::string name(member->name.GetString(), member->name.GetStringLength());
            if (name == kRepeatField)
                continue;
            if (name == kStreamsField) {
                if (!ReadStreams(member->value, place, &changedStreams, problem))
                    return false;
                continue;
            }
            if (!FindGroup(name))
                return Refuse(place, "unknown field " + Quoted(name), problem);
            if (!object.HasMember(name.c_str()))
                return Refuse(place,
                              Quoted(name) + " is no group of the nested boss \"" + kRepeatField + "\" names",
                              problem);
        }
    StreamMap streams;
    std::set<uint32> storedAsStreams;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        const std::string name(member->name.GetString(), member->name.GetStringLength());
        if (name == "class")
            continue;
        if (name == kStreamsField) {
            StreamMap stored;
            if (!ReadStreams(member->value, place, &stored, problem))
                return false;
            for (auto& entry : stored) {
                storedAsStreams.insert(entry.first);
                if (!streams.emplace(entry.first, std::move(entry.second)).second)
                    return Refuse(place, "implementation " + FormatID(entry.first) + " is stored twice",
                                  problem);
            }
            continue;
        }
        const HostFieldGroup* group = FindGroup(name);
        if (!group)
            return Refuse(place, "unknown field " + Quoted(name), problem);
        const JsonValue* changed = nullptr;
        if (over) {
            const auto found = over->FindMember(member->name);
            changed = found == over->MemberEnd() ? nullptr : &found->value;
        }
        std::vector<uint8> bytes;
        const ResolvingEarlier resolving(over && !changed);
        if (!GroupStream(*group, member->value, place + "." + Quoted(name), &bytes, references, problem,
                         changed))
            return false;
        if (!streams.emplace(group->id.Get(), std::move(bytes)).second)
            return Refuse(place, "implementation " + FormatID(group->id) + " is stored twice", problem);
    }
    for (auto& changed : changedStreams) {
        const auto stored = streams.find(changed.first);
        if (stored == streams.end() || !storedAsStreams.count(changed.first))
            return Refuse(place,
                          "implementation " + FormatID(changed.first) +
                              " is no stream of the nested boss \"" + kRepeatField + "\" names",
                          problem);
        stored->second = std::move(changed.second);
    }
    WriteNestedBossStreams(stream, ClassID(classID), streams);
    return true;
}

bool WriteNestedBoss(const JsonValue& object, IPMStream* stream, const std::string& place,
                     NamedReferences* references, std::string* problem) {
    if (IsByNumber(object)) {
        const JsonValue* earlier = nullptr;
        if (!Earlier(object, Repeat::kBoss, place, &earlier, problem))
            return false;
        if (object.MemberCount() == 1) {
            const ResolvingEarlier resolving(true);
            return WriteNestedBoss(*earlier, stream, place, references, problem);
        }
        if (tRead->values[object[kRepeatField].GetUint64()].differences)
            return Refuse(place,
                          "\"" + std::string(kRepeatField) +
                              "\" with differences names a nested boss written as differences, not "
                              "one written in full",
                          problem);
        if (!WriteBossFields(*earlier, &object, stream, place, references, problem))
            return false;
        if (tRead->resolving == 0)
            tRead->values.push_back(ReadValues::Value{&object, true, true});
        return true;
    }
    if (!WriteBossFields(object, nullptr, stream, place, references, problem))
        return false;
    if (tRead && tRead->resolving == 0)
        tRead->values.push_back(ReadValues::Value{&object, true, false});
    return true;
}

// False, with `problem` saying what the value at `place` should be, when it does not fit the field.
bool WriteField(const JsonValue& value, const HostField& field, IPMStream* stream, const std::string& place,
                NamedReferences* references, std::string* problem) {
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
        for (const JsonValue& element : value.GetArray()) {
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
bool GroupStream(const HostFieldGroup& group, const JsonValue& fields, const std::string& place,
                 std::vector<uint8>* bytes, NamedReferences* references, std::string* problem,
                 const JsonValue* over) {
    bytes->clear();
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamWrite(bytes));
    if (!WriteFields(fields, group.fields, stream.get(), place, references, problem, over))
        return false;
    stream->Close();
    return true;
}

// The group's fields, each as compact JSON; false when the stream is not exactly what the fields
// describe (it then stays a stream, so nothing of it is lost).
bool GroupFields(const HostFieldGroup& group, const std::vector<uint8>& bytes,
                 std::vector<std::string>* values, FieldText form) {
    // The strings of the last group read keep their room: a save reads a group of every object.
    size_t count = 0;
    const bool read = ReadGroupFields(group, bytes.data(), bytes.size(), form,
                                      [values, &count](size_t, const char* value, size_t length) {
                                          if (count < values->size())
                                              (*values)[count].assign(value, length);
                                          else
                                              values->emplace_back(value, length);
                                          ++count;
                                      });
    values->resize(count);
    return read;
}

const HostFieldGroup* FindGroup(ImplementationID id) {
    // Asked once for every implementation a save or a dump meets.
    static const std::unordered_map<uint32, const HostFieldGroup*> byID = [] {
        std::unordered_map<uint32, const HostFieldGroup*> groups;
        for (const HostFieldGroup& group : GetHostFieldGroups())
            groups.emplace(group.id.Get(), &group);
        return groups;
    }();
    const auto found = byID.find(id.Get());
    return found == byID.end() ? nullptr : found->second;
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
    // A deque: a list of a hundred thousand objects grows without moving them, nor half its room spare.
    std::deque<ParsedObject> objects;
    // Their UIDs. Hashed, not ordered: a file of a hundred thousand objects is checked in time linear
    // in its size.
    std::unordered_set<uint32> seen;
};

// An object's stream as the string of its hexadecimal text: the string itself, numbered when the
// stream is long enough to be named again, or the one an `{"as":N}` names; null, with `problem` saying
// why, when it names none.
const JsonValue* StreamText(const JsonValue& value, std::string* problem) {
    if (IsByNumber(value)) {
        const JsonValue* earlier = nullptr;
        return Earlier(value, Repeat::kStream, "", &earlier, problem) ? earlier : nullptr;
    }
    if (tRead && value.IsString() && value.GetStringLength() >= 2 * kShortestStreamByNumber)
        NumberRead(Repeat::kStream, &value);
    return &value;
}

// `previous`: the UID of the object before it in the file, 0 for the first; an object that leaves its
// UID out has the one after that.
bool ParseObject(const JsonValue& value, size_t index, uint32 previous, ParsedObject* object,
                 std::string* problem) {
    const std::string place = "objects[" + std::to_string(index) + "]";
    if (!value.IsObject()) {
        *problem = place + ": expected an object";
        return false;
    }
    auto uid = value.FindMember("uid");
    if (uid == value.MemberEnd()) {
        object->uid = previous + 1;
    } else if (!uid->value.IsUint() || uid->value.GetUint() == 0) {
        *problem = place + ": \"uid\" must be a whole number from 1";
        return false;
    } else {
        object->uid = uid->value.GetUint();
    }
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
            if (!ReadStreams(member->value, where, &object->streams, problem, StreamText))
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
        const JsonValue* fields = &member->value;
        Repeat kind = Repeat::kGeometry;
        const bool once = GroupRepeat(group->id, &kind);
        if (once && IsByNumber(member->value) &&
            !Earlier(member->value, kind, Quoted(name), &fields, &what)) {
            *problem = where + ": " + what;
            return false;
        }
        if (!GroupStream(*group, *fields, Quoted(name), &bytes, &object->references, &what)) {
            *problem = where + ": " + what;
            return false;
        }
        if (once && tRead && fields == &member->value)
            NumberRead(kind, fields);
        if (object->streams.count(group->id.Get())) {
            *problem = where + ": implementation " + FormatID(group->id) + " is stored twice";
            return false;
        }
        // Written by a growing stream: the room it grew beyond its bytes would be held until the database
        // reads the object, for every object of the document at once.
        bytes.shrink_to_fit();
        object->groups.emplace_back(group->id, std::move(bytes));
    }
    for (const auto& group : object->groups)
        if (object->streams.count(group.first.Get())) {
            *problem = where + ": implementation " + FormatID(group.first) + " is stored twice";
            return false;
        }
    return true;
}

// The events of a document file's text, taken as they come: the top-level fields kept as values, and
// each element of "objects" made a value of its own, read into the parsed file and let go, so that
// neither the file's text nor all of its JSON is ever held. Only the values a later one may name by
// its number are kept, copied out. What it finds wrong it notes and reads on, so that a file that is no
// JSON further on is refused as such, as a file read whole was.
class DocumentFileEvents {
public:
    explicit DocumentFileEvents(ParsedFile* file)
        : fFile(file), fObjectPool(fObjectBuffer, sizeof fObjectBuffer), fObject(&fObjectPool) {
        fHeader.SetObject();
    }

    bool Null() { return Scalar([](JsonDocument& value) { return value.Null(); }); }
    bool Bool(bool flag) { return Scalar([flag](JsonDocument& value) { return value.Bool(flag); }); }
    bool Int(int number) { return Scalar([number](JsonDocument& value) { return value.Int(number); }); }
    bool Uint(unsigned number) { return Scalar([number](JsonDocument& value) { return value.Uint(number); }); }
    bool Int64(int64_t number) { return Scalar([number](JsonDocument& value) { return value.Int64(number); }); }
    bool Uint64(uint64_t number) {
        return Scalar([number](JsonDocument& value) { return value.Uint64(number); });
    }
    bool Double(double number) { return Scalar([number](JsonDocument& value) { return value.Double(number); }); }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Scalar([=](JsonDocument& value) { return value.String(text, length, true); });
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (fBuilding != Building::kNothing)
            return fBuilding == Building::kSkipped || fValue->Key(text, length, true);
        // Only the top-level object's own keys come here.
        fKey.assign(text, length);
        return true;
    }
    bool StartObject() { return Open(false); }
    bool StartArray() { return Open(true); }
    bool EndObject(rapidjson::SizeType members) {
        return Close([members](JsonDocument& value) { return value.EndObject(members); });
    }
    bool EndArray(rapidjson::SizeType elements) {
        return Close([elements](JsonDocument& value) { return value.EndArray(elements); });
    }

    // Once the text is read: the top-level fields, each of the first of its name, in the file's order,
    // with "objects" an empty list when it was one; and the problem of the first object refused.
    const JsonValue& Header() const { return fHeader; }
    const std::string& ObjectProblem() const { return fObjectProblem; }

private:
    enum class Building { kNothing, kHeaderField, kObject, kSkipped };

    template <class Event> bool Scalar(Event event) {
        if (fBuilding == Building::kNothing)
            Begin(false, false);
        if (fBuilding != Building::kSkipped && !event(*fValue))
            return false;
        if (fDepth == fBase)
            Done();
        return true;
    }
    bool Open(bool array) {
        if (fBuilding == Building::kNothing)
            Begin(true, array);
        ++fDepth;
        if (fBuilding == Building::kNothing || fBuilding == Building::kSkipped)
            return true;
        return array ? fValue->StartArray() : fValue->StartObject();
    }
    template <class Event> bool Close(Event event) {
        --fDepth;
        if (fBuilding == Building::kNothing)
            return true; // the end of "objects", or of the top-level object
        if (fBuilding != Building::kSkipped && !event(*fValue))
            return false;
        if (fDepth == fBase)
            Done();
        return true;
    }

    // A value starts at fDepth: what becomes of it.
    void Begin(bool container, bool array) {
        fBase = fDepth;
        fBuilding = Building::kSkipped;
        if (fDepth == 0) {
            // The top-level value: only an object's fields are read.
            if (container && !array) {
                fBuilding = Building::kNothing;
                fTopObject = true;
            } else {
                fHeader.SetNull();
            }
            return;
        }
        if (fDepth == 1 && fTopObject) {
            if (fKey == "objects" && !fHeader.HasMember("objects") && container && array) {
                AddHeaderField(JsonValue(rapidjson::kArrayType));
                fInObjects = true;
                fBuilding = Building::kNothing;
                return;
            }
            // The first field of each name counts, and the first unknown one, which refuses the file.
            const bool known = fKey == "format" || fKey == "version" || fKey == "root" || fKey == "nextUID" ||
                               fKey == "objects";
            if (fHeader.HasMember(fKey.c_str()) || (!known && fUnknownSeen))
                return;
            fUnknownSeen = fUnknownSeen || !known;
            fHeaderValue.reset(new JsonDocument(&fHeader.GetAllocator()));
            fValue = fHeaderValue.get();
            fBuilding = Building::kHeaderField;
            return;
        }
        if (fDepth == 2 && fInObjects && fObjectProblem.empty()) {
            fValue = &fObject;
            fBuilding = Building::kObject;
        }
    }

    // The value that started at fBase is whole.
    void Done() {
        const Building built = fBuilding;
        fBuilding = Building::kNothing;
        if (built == Building::kHeaderField) {
            fHeaderValue->Populate(fWhole);
            AddHeaderField(std::move(static_cast<JsonValue&>(*fHeaderValue)));
            fHeaderValue.reset();
        } else if (built == Building::kObject) {
            fObject.Populate(fWhole);
            ReadObject(fObject);
            fObject.SetNull();
            fObjectPool.Clear();
        }
    }

    void AddHeaderField(JsonValue value) {
        JsonValue name(fKey.c_str(), static_cast<rapidjson::SizeType>(fKey.size()), fHeader.GetAllocator());
        fHeader.AddMember(name, value, fHeader.GetAllocator());
    }

    void ReadObject(const JsonValue& value) {
        const size_t index = fIndex++;
        const size_t numbered = tRead->values.size();
        size_t numberedApart[kApartCounts];
        for (int kind = 0; kind < kApartCounts; ++kind)
            numberedApart[kind] = tRead->apart[kind].size();
        ParsedObject object;
        if (!ParseObject(value, index, fFile->objects.empty() ? 0 : fFile->objects.back().uid, &object,
                         &fObjectProblem))
            return;
        if (!fFile->seen.insert(object.uid).second) {
            fObjectProblem = ObjectPlace(object.uid) + " is stored twice";
            return;
        }
        // What this object numbered is let go with it: the copies are named from now on.
        for (size_t i = numbered; i < tRead->values.size(); ++i)
            tRead->values[i].value = Keep(*tRead->values[i].value);
        for (int kind = 0; kind < kApartCounts; ++kind)
            for (size_t i = numberedApart[kind]; i < tRead->apart[kind].size(); ++i)
                tRead->apart[kind][i] = Keep(*tRead->apart[kind][i]);
        fFile->objects.push_back(std::move(object));
    }

    const JsonValue* Keep(const JsonValue& value) {
        fKept.emplace_back(value, fKeptPool);
        return &fKept.back();
    }

    // Populate's generator for a value whose events were all handed in already.
    struct Whole {
        bool operator()(JsonDocument&) const { return true; }
    } fWhole;

    ParsedFile* fFile;
    JsonDocument fHeader;
    std::unique_ptr<JsonDocument> fHeaderValue;
    std::string fKey;
    bool fTopObject = false;
    bool fUnknownSeen = false;
    bool fInObjects = false;
    // One object's values at a time, in a pool whose first piece stays from object to object.
    alignas(std::max_align_t) char fObjectBuffer[1 << 16];
    rapidjson::MemoryPoolAllocator<JsonAllocator> fObjectPool;
    JsonDocument fObject;
    JsonDocument* fValue = nullptr;
    Building fBuilding = Building::kNothing;
    unsigned fDepth = 0;
    unsigned fBase = 0;
    size_t fIndex = 0;
    std::string fObjectProblem;
    rapidjson::MemoryPoolAllocator<JsonAllocator> fKeptPool;
    std::deque<JsonValue> fKept;
};

// Reads the file's text from `stream`, checking it as it comes.
template <class Stream> bool ParseFile(Stream& stream, ParsedFile* file, std::string* problem) {
    ReadValues read;
    struct Installed {
        explicit Installed(ReadValues* table) : fOuter(tRead) { tRead = table; }
        ~Installed() { tRead = fOuter; }
        ReadValues* fOuter;
    } installed(&read);
    // A byte order mark is passed over.
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
        if (static_cast<unsigned char>(stream.Peek()) == mark)
            stream.Take();
    auto events = std::make_unique<DocumentFileEvents>(file);
    std::string where;
    if (!ParseJSONEvents(stream, *events, &where)) {
        *problem = "not valid JSON " + where;
        return false;
    }
    const JsonValue& document = events->Header();
    if (!CheckFileHeader(document, kFormatName, kFormatVersion,
                         {"format", "version", "root", "nextUID", "objects"}, problem))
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
    // The objects before the one refused, if one was, were read whole; "nextUID" may come after them.
    for (const ParsedObject& object : file->objects)
        if (object.uid >= file->nextUID) {
            *problem = ObjectPlace(object.uid) + ": its UID is not below \"nextUID\" " +
                       std::to_string(file->nextUID);
            return false;
        }
    if (!events->ObjectProblem().empty()) {
        *problem = events->ObjectProblem();
        return false;
    }
    if (!file->seen.count(file->root)) {
        *problem = "\"root\": there is no object " + std::to_string(file->root);
        return false;
    }
    for (const ParsedObject& object : file->objects)
        for (const NamedReference& reference : object.references)
            if (!file->seen.count(reference.uid)) {
                *problem = ObjectPlace(object.uid) + ": " + *reference.place + ": " +
                           DanglingReference(reference.uid);
                return false;
            }
    // Checked: their room goes before the database is made.
    for (ParsedObject& object : file->objects)
        NamedReferences().swap(object.references);
    return true;
}

// Sees every reference a stream reads and keeps the first that names no object of the file. The
// database being made holds the file's objects and nothing else, and its table by UID answers without
// a read of the object.
class ReferenceCheck : public UIDMap {
public:
    explicit ReferenceCheck(const PersistentDataBase& objects) : fObjects(objects) {}
    UID Translate(UID uid) override {
        if (!fDangling.IsValid() && fObjects.GetClass(uid) == kInvalidClass)
            fDangling = uid;
        return uid;
    }
    UID Dangling() const { return fDangling; }

private:
    const PersistentDataBase& fObjects;
    UID fDangling;
};

// The implementation's stream read in, every reference it reads checked against the database's objects.
bool ReadStream(PersistentDataBase& database, const ParsedObject& object, ImplementationID id,
                const std::vector<uint8>& bytes, std::string* problem) {
    CreatedImplementation implementation{};
    InterfacePtr<IPMUnknown> boss(database.Instantiate(UID(object.uid), IID_IBOSSINFO));
    if (!FindPersistentImplementation(boss.get(), id, &implementation)) {
        *problem = ObjectPlace(object.uid) + ": class " + FormatID(object.cls) +
                   " has no persistent implementation " + FormatID(id);
        return false;
    }
    const std::string place = ObjectPlace(object.uid) + ", implementation " + FormatID(id) + ": ";
    ReferenceCheck check(database);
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
        {kGraphicAttrInt32Impl, "graphicAttrInt32", {{"value", HostField::kInt32}}},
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
          {"attributes", HostField::kBosses},
          {"headerRows", HostField::kInt32, {}, true},
          {"footerRows", HostField::kInt32, {}, true},
          {"cellAttributes",
           HostField::kRecords,
           {{"row", HostField::kInt32}, {"column", HostField::kInt32}, {"attributes", HostField::kBosses}},
           true}}},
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
        {kPairedOptionPrefImpl, "pairedOption", {{"on", HostField::kBool}}},
        {kPairedOptionCompanionPrefImpl, "pairedOptionCompanion", {{"on", HostField::kBool}}},
        {kStoryTrackChangesImpl, "trackChanges", {{"on", HostField::kBool}}},
    };
    return groups;
}

namespace {
// Each a group's name and the names of the fields down to the one left out (a field of the group's
// records after the records' field).
const std::vector<std::vector<const char*>> kEmptyLeftOut = {
    {"hierarchy", "parent"},
    {"hierarchy", "children"},
    {"pageItemTagData", "owner"},
    {"pageItemTagData", "tagName"},
    {"pageItemTagData", "blob"},
    {"catalogPageItemTagData", "owner"},
    {"catalogPageItemTagData", "tagName"},
    {"catalogPageItemTagData", "blob"},
    {"geometry", "path", "x"},
    {"geometry", "path", "y"},
    {"geometry", "x"},
    {"geometry", "y"},
    {"attributes", "bosses"},
    {"placedContent", "pdfPage"},
    {"placedContent", "embedded"},
    {"textModel", "threads", "table"},
    {"textModel", "threads", "row"},
    {"textModel", "threads", "column"},
    {"textModel", "characterRuns", "style"},
    {"textModel", "characterRuns", "overrides"},
    {"textModel", "paragraphRuns", "style"},
    {"textModel", "paragraphRuns", "overrides"},
    {"textModel", "ownedItems"},
    {"multiColumnTextFrame", "insetTop"},
    {"multiColumnTextFrame", "insetLeft"},
    {"multiColumnTextFrame", "insetBottom"},
    {"multiColumnTextFrame", "insetRight"},
};

const HostField* FieldNamed(const std::vector<HostField>& fields, const char* name) {
    for (const HostField& field : fields)
        if (std::strcmp(field.name, name) == 0)
            return &field;
    return nullptr;
}

bool EmptyLeftOut(const HostField& field) {
    static const std::unordered_set<const HostField*> fields = [] {
        std::unordered_set<const HostField*> found;
        for (const std::vector<const char*>& path : kEmptyLeftOut) {
            const HostFieldGroup* group = FindGroup(path[0]);
            const HostField* at = group ? FieldNamed(group->fields, path[1]) : nullptr;
            for (size_t i = 2; at && i < path.size(); ++i)
                at = FieldNamed(at->fields, path[i]);
            if (at)
                found.insert(at);
        }
        return found;
    }();
    return fields.count(&field) != 0;
}
} // namespace

bool HostFieldsFromStream(const HostFieldGroup& group, const std::vector<uint8>& bytes, std::string* json) {
    JsonStringBuffer buffer;
    if (!GroupObject(group, bytes.data(), bytes.size(), FieldText::kShown, buffer))
        return false;
    json->assign(buffer.GetString(), buffer.GetSize());
    return true;
}

bool HostFieldsToStream(const HostFieldGroup& group, const std::string& json, std::vector<uint8>* bytes,
                        std::string* problem) {
    JsonDocument fields;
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
        for (const CreatedImplementation& created : GetKeptImplementations(boss.get())) {
            if (!created.readWrite)
                continue;
            std::vector<uint8> bytes = StreamOutImplementation(created);
            const HostFieldGroup* group = FindGroup(created.id);
            FileObject::Group fields{group, {}};
            if (group && GroupFields(*group, bytes, &fields.values, FieldText::kShown))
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

namespace {
// rapidjson's output stream over the text writer: the text goes on in pieces of this size.
class TextPieces {
public:
    using Ch = char;
    static constexpr size_t kPieceSize = 1 << 16;

    explicit TextPieces(const TextPieceWriter& write) : fWrite(write) { fPiece.reserve(kPieceSize); }

    void Put(char c) {
        fPiece.push_back(c);
        if (fPiece.size() >= kPieceSize)
            Send();
    }
    // The writer flushes at the end of every object; a piece goes on only when full or at the end, or
    // a save would make a write to the file for every object.
    void Flush() {}
    void Send() {
        if (!fPiece.empty() && fGood)
            fGood = fWrite(fPiece.data(), fPiece.size());
        fPiece.clear();
    }
    bool Good() const { return fGood; }

private:
    const TextPieceWriter& fWrite;
    std::string fPiece;
    bool fGood = true;
};

// Compact: what indentation would add is a third of a merged document.
using DocumentWriter = JsonWriterTo<TextPieces>;

// One object's text, straight from its implementations' streams: host groups as their fields, the rest
// (and streams carried for modules not loaded) as hexadecimal text in rising order of ID. The buffers
// live from object to object.
class ObjectText {
public:
    ObjectText(const PersistentDataBase& database, DocumentWriter& writer)
        : fDataBase(database), fWriter(writer) {
        const auto carried = Carried().find(&database);
        fCarried = carried == Carried().end() ? nullptr : &carried->second;
    }

    // `previous`: the UID of the object written before it, 0 for the first.
    void Write(UID uid, uint32 previous) {
        fWriter.StartObject();
        // Most objects follow the one before: their UID is left out.
        if (uid.Get() != previous + 1) {
            fWriter.Key("uid");
            fWriter.Uint(uid.Get());
        }
        fWriter.Key("class");
        fWriter.String(FormatID(fDataBase.GetClass(uid)).c_str());
        fOtherCount = 0;
        InterfacePtr<IPMUnknown> boss(fDataBase.Instantiate(uid, IID_IBOSSINFO));
        for (const CreatedImplementation& created : GetKeptImplementations(boss.get())) {
            if (!created.readWrite)
                continue;
            StreamOutImplementation(created, &fBytes);
            const HostFieldGroup* group = FindGroup(created.id);
            const int64 mark = tWritten ? tWritten->Mark() : 0;
            if (group && GroupFields(*group, fBytes, &fValues, FieldText::kFile)) {
                fWriter.Key(group->name);
                Repeat kind = Repeat::kGeometry;
                RepeatedValues* table = GroupRepeat(group->id, &kind) ? WrittenTable(kind) : nullptr;
                if (table) {
                    fGroup.Clear();
                    fWhole.Reset(fGroup);
                    WriteGroup(*group, fWhole);
                    fGroupValue.Clear();
                    fValue.Reset(fGroupValue);
                    WriteOnceOrByNumber(*table, fGroup, table == tWritten ? mark : table->Mark(), fValue);
                    fWriter.RawValue(fGroupValue.GetString(), fGroupValue.GetSize(), rapidjson::kObjectType);
                } else {
                    WriteGroup(*group, fWriter);
                }
            } else {
                if (tWritten)
                    tWritten->Rollback(mark);
                AddOther(created.id.Get(), fBytes);
            }
        }
        if (fCarried) {
            const auto streams = fCarried->find(uid.Get());
            if (streams != fCarried->end())
                for (const auto& stream : streams->second)
                    if (std::none_of(fOthers.begin(), fOthers.begin() + fOtherCount,
                                     [&stream](const auto& other) { return other.first == stream.first; }))
                        AddOther(stream.first, stream.second);
        }
        if (fOtherCount > 0) {
            std::sort(fOthers.begin(), fOthers.begin() + fOtherCount,
                      [](const auto& a, const auto& b) { return a.first < b.first; });
            fWriter.Key(kStreamsField);
            fWriter.StartObject();
            // The streams' table is keyed by their bytes, not their text: one written before needs none.
            RepeatedValues* streams = WrittenTable(Repeat::kStream);
            for (auto other = fOthers.begin(); other != fOthers.begin() + fOtherCount; ++other) {
                fWriter.Key(FormatID(other->first).c_str());
                const char* bytes = reinterpret_cast<const char*>(other->second.data());
                const size_t size = other->second.size();
                if (streams && size >= kShortestStreamByNumber) {
                    const int64 number = streams->Find(bytes, size);
                    if (number >= 0) {
                        WriteByNumber(number, fWriter);
                        continue;
                    }
                    streams->Add(bytes, size);
                }
                AppendHex(other->second.data(), size, &fHex);
                fWriter.String(fHex.c_str(), static_cast<rapidjson::SizeType>(fHex.size()));
            }
            fWriter.EndObject();
        }
        fWriter.EndObject();
    }

private:
    // The entries of fOthers past fOtherCount are spare, kept for their room.
    void AddOther(uint32 id, const std::vector<uint8>& bytes) {
        if (fOtherCount == fOthers.size())
            fOthers.emplace_back();
        fOthers[fOtherCount].first = id;
        fOthers[fOtherCount].second.assign(bytes.begin(), bytes.end());
        ++fOtherCount;
    }

    // The group's fields as read into fValues, those the file leaves out left out.
    template <class Writer> void WriteGroup(const HostFieldGroup& group, Writer& writer) {
        writer.StartObject();
        for (size_t i = 0; i < fValues.size(); ++i) {
            if (LeftOutOf(FieldText::kFile, group.fields[i], fValues[i]))
                continue;
            writer.Key(group.fields[i].name);
            writer.RawValue(fValues[i].c_str(), fValues[i].size(), rapidjson::kStringType);
        }
        writer.EndObject();
    }

    const PersistentDataBase& fDataBase;
    DocumentWriter& fWriter;
    JsonStringBuffer fGroup, fGroupValue;
    // Their writers, kept with the room of their nesting.
    JSONWriter fWhole, fValue;
    const std::map<uint32, std::map<uint32, std::vector<uint8>>>* fCarried;
    std::vector<uint8> fBytes;
    std::vector<std::string> fValues;
    std::vector<std::pair<uint32, std::vector<uint8>>> fOthers;
    size_t fOtherCount = 0;
    std::string fHex;
};
} // namespace

bool WriteDocumentFileText(const PersistentDataBase& database, const TextPieceWriter& write) {
    TextPieces pieces(write);
    // The header by hand, then each object on a line of its own: one writer per object, since a writer
    // of the whole list would put its commas where the line breaks go.
    const std::string header = std::string("{\"format\":\"") + kFormatName +
                               "\",\"version\":" + std::to_string(kFormatVersion) +
                               ",\"root\":" + std::to_string(database.GetRootUID().Get()) +
                               ",\"nextUID\":" + std::to_string(database.GetNextUID()) + ",\"objects\":[";
    for (char c : header)
        pieces.Put(c);
    DocumentWriter writer(pieces);
    RepeatedValues repeated;
    RepeatedValues apart[kApartCounts];
    struct Installed {
        Installed(RepeatedValues* table, RepeatedValues* apart)
            : fOuter(tWritten), fOuterApart(tWrittenApart) {
            tWritten = table;
            tWrittenApart = apart;
        }
        ~Installed() {
            tWritten = fOuter;
            tWrittenApart = fOuterApart;
        }
        RepeatedValues* fOuter;
        RepeatedValues* fOuterApart;
    } installed(&repeated, apart);
    ObjectText object(database, writer);
    bool first = true;
    uint32 previous = 0;
    for (UID uid : database.GetUIDs()) {
        if (!first)
            pieces.Put(',');
        pieces.Put('\n');
        first = false;
        writer.Reset(pieces);
        object.Write(uid, previous);
        previous = uid.Get();
        if (!pieces.Good())
            return false;
    }
    for (char c : std::string("\n]}\n"))
        pieces.Put(c);
    pieces.Send();
    return pieces.Good();
}

std::string DocumentFileText(const PersistentDataBase& database) {
    std::string text;
    WriteDocumentFileText(database, [&text](const char* piece, size_t size) {
        text.append(piece, size);
        return true;
    });
    return text;
}

namespace {
// The database of a file read and checked: every object made, then each stream read in, the file's
// bytes of each let go once read.
std::unique_ptr<PersistentDataBase> MakeDataBase(ParsedFile& file, std::string* problem) {
    std::unique_ptr<PersistentDataBase> database(new PersistentDataBase);
    // Every object first: the streams name each other by UID.
    for (const ParsedObject& object : file.objects)
        if (!database->MakeObjectWithUID(UID(object.uid), object.cls)) {
            *problem = ObjectPlace(object.uid) + ": class " + FormatID(object.cls) + " is not defined";
            return nullptr;
        }
    database->SetRootUID(UID(file.root));
    database->SetNextUID(file.nextUID);
    // The database answers which objects there are from here on.
    std::unordered_set<uint32>().swap(file.seen);
    CarriedStreams carried;
    // Each object's entry goes once its streams are read, so that the database grows into the room the
    // file's objects give back rather than beside a list as long as the document.
    for (; !file.objects.empty(); file.objects.pop_front()) {
        ParsedObject& object = file.objects.front();
        for (const auto& group : object.groups)
            if (!ReadStream(*database, object, group.first, group.second, problem))
                return nullptr;
        for (auto& stream : object.streams) {
            if (IsCarriedImplementation(object.cls, stream.first))
                carried[object.uid][stream.first] = std::move(stream.second);
            else if (!ReadStream(*database, object, ImplementationID(stream.first), stream.second, problem))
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
} // namespace

std::unique_ptr<PersistentDataBase> ReadDocumentFileText(const std::string& text, std::string* problem) {
    rapidjson::MemoryStream stream(text.data(), text.size());
    ParsedFile file;
    if (!ParseFile(stream, &file, problem))
        return nullptr;
    return MakeDataBase(file, problem);
}

std::unique_ptr<PersistentDataBase> ReadDocumentFile(const IDFile& file, std::string* problem) {
    const std::string place = "document file " + file.GetPath() + ": ";
    // Read in pieces as it is parsed: a merged document's text is never held whole.
    auto bytes = std::make_unique<FileInputBytes>();
    ParsedFile parsed;
    std::unique_ptr<PersistentDataBase> database;
    if (bytes->Open(file.GetPath(), problem)) {
        const bool read = ParseFile(*bytes, &parsed, problem);
        // A read that failed ended the text early: that, not what the parser made of it, is the reason.
        if (bytes->Whole(problem) && read)
            database = MakeDataBase(parsed, problem);
    }
    if (!database)
        *problem = place + *problem;
    return database;
}

void ForgetCarriedStreams(const PersistentDataBase* database) {
    Carried().erase(database);
}
} // namespace host
