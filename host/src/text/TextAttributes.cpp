// Text attributes: the attribute list, copies of attribute bosses, the tag attributes the host keeps
// for the plug-ins and the host's own attribute values.
#include "TextAttributes.h"

#include "BossTable.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "ITagAttr.h"
#include "ITextAttrValues.h"
#include "InterfacePtr.h"
#include "NestedBoss.h"
#include "PersistentDataBase.h"
#include "PersistentFields.h"
#include "StoredBlob.h"
#include "TextRegistration.h"

#include <algorithm>
#include <set>

AttributeBossList::~AttributeBossList() {
    Clear();
}

// The copy shares the bosses: the pointers are copied and each gains a reference, so a change made
// inside a boss shows in both lists. AttributeListStreams::Copy is the one that makes separate
// bosses.
AttributeBossList::AttributeBossList(const AttributeBossList& other) : fBosses(other.fBosses) {
    for (const Entry& entry : fBosses)
        if (entry.boss)
            entry.boss->AddRef();
}

AttributeBossList& AttributeBossList::operator=(const AttributeBossList& other) {
    if (this != &other) {
        // The copy is complete before this list lets go of its own entries, which the move
        // assignment then releases.
        AttributeBossList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AttributeBossList::AttributeBossList(AttributeBossList&& other) noexcept : fBosses(std::move(other.fBosses)) {
    // The references have changed hands without being counted, so the source must end up empty or
    // its destructor would release them a second time.
    other.fBosses.clear();
}

AttributeBossList& AttributeBossList::operator=(AttributeBossList&& other) noexcept {
    if (this != &other) {
        // The references held so far are released first; overwriting the vector alone would leak
        // them.
        Clear();
        fBosses = std::move(other.fBosses);
        other.fBosses.clear();
    }
    return *this;
}

// The entries stay sorted by class, one per class, which is what allows a binary search. The
// result is the place where the class is or would go: among classes 3 and 7, a search for 5 gives
// the entry of 7. Callers therefore check for the end and compare the class before they use it,
// and may insert at that place without breaking the order.
AttributeBossList::Entries::iterator AttributeBossList::Find(ClassID cls) {
    return std::lower_bound(fBosses.begin(), fBosses.end(), cls,
                            [](const Entry& entry, ClassID c) { return entry.cls < c; });
}

AttributeBossList::Entries::const_iterator AttributeBossList::Find(ClassID cls) const {
    return std::lower_bound(fBosses.begin(), fBosses.end(), cls,
                            [](const Entry& entry, ClassID c) { return entry.cls < c; });
}

ClassID AttributeBossList::GetClassN(int32 index) const {
    return index >= 0 && index < CountBosses() ? fBosses[static_cast<size_t>(index)].cls : kInvalidClass;
}

// The result carries a reference of its own that the caller must release. It is null for an index
// out of range, an entry without a boss or a boss lacking the interface.
IPMUnknown* AttributeBossList::QueryBossN(int32 index, PMIID iid) const {
    if (index < 0 || index >= CountBosses())
        return nullptr;
    IPMUnknown* boss = fBosses[static_cast<size_t>(index)].boss;
    return boss ? boss->QueryInterface(iid) : nullptr;
}

IPMUnknown* AttributeBossList::QueryByClassID(ClassID cls, PMIID iid) const {
    const auto found = Find(cls);
    if (found == fBosses.end() || found->cls != cls || !found->boss)
        return nullptr;
    return found->boss->QueryInterface(iid);
}

// True also for an entry whose boss could not be created, where QueryByClassID returns null.
bool16 AttributeBossList::ContainsClass(ClassID cls) const {
    const auto found = Find(cls);
    return found != fBosses.end() && found->cls == cls ? kTrue : kFalse;
}

bool16 AttributeBossList::ApplyAttribute(const IPMUnknown* attribute) {
    if (!attribute)
        return kFalse;
    // The reference this query returns is the one the list keeps, so the attribute itself is
    // shared and not copied.
    IPMUnknown* boss = attribute->QueryInterface(IID_IBOSSINFO);
    if (!boss)
        return kFalse;
    const ClassID cls = ::GetClass(attribute);
    const auto at = Find(cls);
    if (at != fBosses.end() && at->cls == cls) {
        // The new reference was taken above, so applying the boss already held here does not
        // destroy it in between.
        if (at->boss)
            at->boss->Release();
        at->boss = boss;
        // Carried streams belonged to the replaced boss and would otherwise be written out beside
        // the new one.
        at->carried.clear();
    } else {
        fBosses.insert(at, Entry{cls, boss, {}});
    }
    return kTrue;
}

// Entries of the other list win over those of the same class here, and their carried streams come
// along. The bosses are shared, and each is referenced before the old one is released, in case
// both are the same object.
void AttributeBossList::ApplyAttributes(const AttributeBossList& other) {
    for (const Entry& entry : other.fBosses) {
        const auto at = Find(entry.cls);
        Entry copy = entry;
        if (copy.boss)
            copy.boss->AddRef();
        if (at != fBosses.end() && at->cls == entry.cls) {
            if (at->boss)
                at->boss->Release();
            *at = std::move(copy);
        } else {
            fBosses.insert(at, std::move(copy));
        }
    }
}

bool16 AttributeBossList::ClearOverride(ClassID cls) {
    const auto found = Find(cls);
    if (found == fBosses.end() || found->cls != cls)
        return kFalse;
    if (found->boss)
        found->boss->Release();
    fBosses.erase(found);
    return kTrue;
}

void AttributeBossList::Clear() {
    for (const Entry& entry : fBosses)
        if (entry.boss)
            entry.boss->Release();
    fBosses.clear();
}

// Both lists are sorted by class, so equal lists match index by index. Contents are streamed out
// only where the two entries hold different boss objects, as that is the costly part.
bool AttributeBossList::Equals(const AttributeBossList& other) const {
    if (CountBosses() != other.CountBosses())
        return false;
    for (int32 i = 0; i < CountBosses(); ++i) {
        if (fBosses[static_cast<size_t>(i)].cls != other.fBosses[static_cast<size_t>(i)].cls)
            return false;
        if (fBosses[static_cast<size_t>(i)].boss == other.fBosses[static_cast<size_t>(i)].boss)
            continue;
        if (host::AttributeListStreams::Streams(*this, i) != host::AttributeListStreams::Streams(other, i))
            return false;
    }
    return true;
}

namespace host {
namespace {
using Streams = std::map<uint32, std::vector<uint8>>;

// The streams of every persistent implementation the boss has created, and of those named in `also`
// (made now, so that a boss that never touched an implementation compares as its default state).
Streams StreamsOf(IPMUnknown* boss, const std::set<uint32>& also) {
    Streams streams;
    if (!boss)
        return streams;
    // Called only for its effect: an implementation the boss has not made yet is created, so the
    // loop below finds it. Comparing two lists can thus create implementations in their bosses.
    for (uint32 id : also) {
        CreatedImplementation implementation{};
        FindPersistentImplementation(boss, ImplementationID(id), &implementation);
    }
    for (const CreatedImplementation& created : GetCreatedImplementations(boss))
        if (created.readWrite)
            streams[created.id.Get()] = StreamOutImplementation(created);
    return streams;
}

// Every persistent implementation the class binds, so that two bosses of one class compare alike
// whichever implementations each happened to create.
std::set<uint32> PersistentImplementationsOf(ClassID cls) {
    std::set<uint32> ids;
    // Climbs from the class through its parents, since a boss inherits their bindings; the set
    // drops an implementation bound at several levels.
    for (const BossDefinition* definition = BossTable::Get().Find(cls); definition;
         definition = definition->parent.IsValid() ? BossTable::Get().Find(definition->parent) : nullptr) {
        for (const InterfaceBinding& binding : definition->interfaces)
            if (!IsCarriedImplementation(cls, binding.impl.Get()))
                ids.insert(binding.impl.Get());
        // A class that names itself as its parent would keep the climb going for ever.
        if (definition->parent == definition->cls)
            break;
    }
    return ids;
}
} // namespace

// Makes a new boss of the same class and returns it with a reference the caller owns, or null when
// there is no attribute or the class cannot be created. Only implementations the source has
// created are copied, as the others are still in their default state.
IPMUnknown* CopyAttributeBoss(const IPMUnknown* attribute) {
    IPMUnknown* source = attribute ? attribute->QueryInterface(IID_IBOSSINFO) : nullptr;
    if (!source)
        return nullptr;
    const InterfacePtr<IPMUnknown> held(source);
    const ClassID cls = ::GetClass(attribute);
    InterfacePtr<IPMUnknown> copy(CreateObject(cls, IID_IBOSSINFO));
    if (copy) {
        // One buffer for all of the boss's states: text attributes are copied for every link a merge
        // fills.
        std::vector<uint8> buffer;
        for (const CreatedImplementation& created : GetCreatedImplementations(source)) {
            CreatedImplementation target{};
            if (created.readWrite && FindPersistentImplementation(copy.get(), created.id, &target))
                CopyImplementationState(created, target, nullptr, &buffer);
        }
    }
    return copy.forget();
}

Streams AttributeListStreams::Streams(const AttributeBossList& list, int32 index) {
    const AttributeBossList::Entry& entry = list.fBosses[static_cast<size_t>(index)];
    // The qualified name is needed because this method's own name hides the alias. Emplace below
    // leaves an existing key alone, so where the boss and the carried data share an id, the boss's
    // stream counts.
    host::Streams streams = StreamsOf(entry.boss, PersistentImplementationsOf(entry.cls));
    for (const auto& carried : entry.carried)
        streams.emplace(carried.first, carried.second);
    return streams;
}

// Gives each entry a boss of its own. An entry that never had a boss is kept with its carried
// streams, while one whose boss cannot be copied is left out. Appending keeps the class order, as
// the source is already sorted.
AttributeBossList AttributeListStreams::Copy(const AttributeBossList& list) {
    AttributeBossList copy;
    for (const AttributeBossList::Entry& entry : list.fBosses) {
        InterfacePtr<IPMUnknown> boss(entry.boss ? CopyAttributeBoss(entry.boss) : nullptr);
        if (entry.boss && !boss)
            continue;
        copy.fBosses.push_back(AttributeBossList::Entry{entry.cls, boss.get(), entry.carried});
        // The pointer gives up its reference only after the entry is in the vector, so a push_back
        // that throws leaks nothing.
        boss.forget();
    }
    return copy;
}

namespace {
// Passes every reference on to another map, noting whether it turned any.
class TurnWatch : public UIDMap {
public:
    explicit TurnWatch(UIDMap* map) : fMap(map) {}
    UID Translate(UID uid) override {
        const UID turned = fMap->Translate(uid);
        // Once set, the flag stays set, whatever later references do.
        fTurned = fTurned || turned != uid;
        return turned;
    }
    bool Turned() const { return fTurned; }

private:
    UIDMap* fMap;
    bool fTurned = false;
};
} // namespace

bool AttributeListStreams::KeepsReferences(const AttributeBossList& list, UIDMap* map) {
    // Without a map no reference can change.
    if (!map)
        return true;
    for (const AttributeBossList::Entry& entry : list.fBosses) {
        if (!entry.boss)
            continue;
        for (const CreatedImplementation& created : GetCreatedImplementations(entry.boss)) {
            if (!created.readWrite)
                continue;
            // The host's own values that are no references answer at once; anything else streams out
            // to show what its references would do.
            const uint32 id = created.id.Get();
            if (id == kDataTagAttrImpl.Get() || id == kTextTagAttrImpl.Get() ||
                id == kTextAttrRealNumberImpl.Get() || id == kTextAttrInt16Impl.Get())
                continue;
            // The bytes written are thrown away; the streaming only serves to pass each reference
            // through the watch. The map behind it is really asked, and the first reference it
            // changes settles the answer.
            TurnWatch watch(map);
            StreamOutImplementation(created, &watch);
            if (watch.Turned())
                return false;
        }
    }
    return true;
}

// Writes or reads the list as a count followed by each entry's class and streams. Reading fills a
// separate list and replaces the caller's only if the stream is still good at the end, so a
// damaged stream leaves the old entries in place.
void AttributeListStreams::Xfer(IPMStream* stream, AttributeBossList& list) {
    int32 count = list.CountBosses();
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (const AttributeBossList::Entry& entry : list.fBosses) {
            // Starts from the carried streams and lets those of the boss's own implementations
            // replace any with the same id, the same precedence that Streams gives them.
            NestedBossStreams streams = entry.carried;
            if (entry.boss)
                for (const CreatedImplementation& created : GetCreatedImplementations(entry.boss))
                    if (created.readWrite)
                        streams[created.id.Get()] = StreamOutImplementation(created, stream->GetUIDMap());
            WriteNestedBossStreams(stream, entry.cls, streams);
        }
        return;
    }
    if (count < 0) {
        stream->SetStreamState(IPMStream::kStreamEnd);
        return;
    }
    AttributeBossList read;
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        const NestedBossDepth depth;
        ClassID cls;
        NestedBossStreams streams;
        // The depth is checked first, so nothing is read of an entry nested too deep.
        if (depth.TooDeep() || !ReadNestedBossStreams(stream, &cls, &streams)) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        // One boss of a class, in class order: anything else is a damaged list.
        if (read.CountBosses() > 0 && !(read.fBosses.back().cls < cls)) {
            // Classes 5, 9, 9 stop at the second 9, and 9, 5 at the 5. Find depends on this strict
            // order.
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
        // The boss is held until the list takes it, whatever stops the reading.
        InterfacePtr<IPMUnknown> boss(CreateObject(cls, IID_IBOSSINFO));
        AttributeBossList::Entry entry{cls, boss.get(), {}};
        for (auto& implementation : streams) {
            CreatedImplementation target{};
            // If the class cannot be created, all its streams are carried as raw bytes, and
            // writing puts them back unchanged. The same holds for single implementations marked
            // as carried; any other must be found and read in full, or the reading ends.
            if (!entry.boss || IsCarriedImplementation(cls, implementation.first)) {
                entry.carried.emplace(implementation.first, std::move(implementation.second));
            } else if (!FindPersistentImplementation(entry.boss, ImplementationID(implementation.first),
                                                     &target) ||
                       !StreamInImplementation(target, implementation.second, stream->GetUIDMap())) {
                stream->SetStreamState(IPMStream::kStreamEnd);
                return;
            }
        }
        read.fBosses.push_back(std::move(entry));
        boss.forget();
    }
    // The move assignment releases the bosses the list held before.
    if (stream->IsGood())
        list = std::move(read);
}

namespace {
// A tag attribute: four identity strings, a display text, a unique id and a data block. Attributes live
// outside any database (in attribute lists and the strands of stories), so PreDirty records nothing
// there; a story records their changes as changes of its runs.
template <class Interface> class TagAttrImpl : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;

    PMString GetOwner() const override { return fOwner; }
    void SetOwner(const PMString& owner) override { Set(fOwner, owner); }
    PMString GetHighlight() const override { return fHighlight; }
    void SetHighlight(const PMString& highlight) override { Set(fHighlight, highlight); }
    PMString GetColor() const override { return fColor; }
    void SetColor(const PMString& color) override { Set(fColor, color); }
    PMString GetSpare() const override { return fSpare; }
    void SetSpare(const PMString& spare) override { Set(fSpare, spare); }
    // A tag shows its highlight string.
    PMString GetDisplayText() const override { return fHighlight; }
    // A null pointer leaves the id as it is.
    void SetUniqueID(const int32* id) override {
        if (!id || *id == fUniqueID)
            return;
        this->PreDirty();
        fUniqueID = *id;
    }
    // Points into the object, so it is valid only as long as the attribute lives, and a later
    // SetUniqueID changes the value behind it.
    const int32* GetUniqueID() const override { return &fUniqueID; }
    int32 GetDataLength() const override { return static_cast<int32>(fData.Size()); }
    const void* GetData() const override { return fData.Data(); }
    void* CopyData() const override { return fData.Copy(); }
    // Takes over the block: it is disposed of after its bytes are stored, even when they equal the
    // present data, so the caller must not touch it again. A null block leaves the attribute with
    // empty data.
    void SetData(void* block) override {
        InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
        StoredBlob data;
        // The block's length is what the memory service gave out, whatever its bytes say.
        if (block)
            data.Set(block, memory ? static_cast<uint32>(memory->GetSize(block)) : 0);
        if (block && memory)
            memory->Dispose(block);
        if (data == fData)
            return;
        this->PreDirty();
        fData = std::move(data);
    }

    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream,
            [stream](PMString& owner, PMString& highlight, PMString& color, PMString& spare, int32& id,
                     StoredBlob& data) {
                // The order of these calls is the stored format, shared by reading and writing;
                // moving one would make existing data unreadable.
                stream->XferString(owner);
                stream->XferString(highlight);
                stream->XferString(color);
                stream->XferString(spare);
                stream->XferInt32(id);
                data.Xfer(stream);
            },
            fOwner, fHighlight, fColor, fSpare, fUniqueID, fData);
    }

private:
    // An equal value returns before PreDirty, so setting the same string again records no change.
    void Set(PMString& field, const PMString& value) {
        if (field == value)
            return;
        this->PreDirty();
        field = value;
        // The assignment brings along the value's own translation flag; these strings are
        // identifiers and have to stay untranslated, as the fields start out.
        field.SetTranslatable(kFalse);
    }

    PMString fOwner = PMString("", PMString::kNoTranslate);
    PMString fHighlight = PMString("", PMString::kNoTranslate);
    PMString fColor = PMString("", PMString::kNoTranslate);
    PMString fSpare = PMString("", PMString::kNoTranslate);
    int32 fUniqueID = 0;
    StoredBlob fData;
};

// Holds one plain value for the interfaces below. The member pointer in the template arguments
// selects the stream method that fits the value's type, so reading and writing are defined once.
template <class Interface, class Value, void (IPMStream::*Xfer)(Value&)>
class TextAttrValueImpl : public CPMUnknown<Interface> {
public:
    using CPMUnknown<Interface>::CPMUnknown;

protected:
    Value Get() const { return fValue; }
    void Put(Value value) {
        // Unchanged values skip PreDirty, which otherwise has to come before the assignment.
        if (value == fValue)
            return;
        this->PreDirty();
        fValue = value;
    }

public:
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](Value& value) { (stream->*Xfer)(value); }, fValue);
    }

private:
    Value fValue{};
};

// The cast in the base's arguments names the exact signature of XferReal that the template
// parameter expects.
class TextAttrRealNumberImpl
    : public TextAttrValueImpl<ITextAttrRealNumber, PMReal,
                               static_cast<void (IPMStream::*)(PMReal&)>(&IPMStream::XferReal)> {
public:
    using TextAttrValueImpl::TextAttrValueImpl;
    PMReal GetRealNumber() const override { return Get(); }
    void SetRealNumber(PMReal value) override { Put(value); }
    bool16 GetValidRange(PMReal* minimum, PMReal* maximum) const override {
        // One implementation serves several attribute classes, so the limits depend on the boss it
        // sits on: 0.1 to 1296 for point size, 0.01 to 10 for horizontal scale. Other classes get
        // kFalse and the outputs stay unwritten. SetRealNumber stores what it is given, so a
        // caller that wants the limits kept checks them first.
        const ClassID cls = GetClass(this);
        if (cls == kTextAttrPointSizeBoss)
            return Range(0.1, 1296, minimum, maximum);
        if (cls == kTextAttrHorizontalScaleBoss)
            return Range(0.01, 10, minimum, maximum);
        return kFalse;
    }

private:
    // Either output may be null when the caller wants only one of the limits.
    static bool16 Range(PMReal low, PMReal high, PMReal* minimum, PMReal* maximum) {
        if (minimum)
            *minimum = low;
        if (maximum)
            *maximum = high;
        return kTrue;
    }
};

class TextAttrInt16Impl
    : public TextAttrValueImpl<ITextAttrInt16, int16,
                               static_cast<void (IPMStream::*)(int16&)>(&IPMStream::XferInt16)> {
public:
    using TextAttrValueImpl::TextAttrValueImpl;
    int16 GetInt16() const override { return Get(); }
    void SetInt16(int16 value) override { Put(value); }
};

class TextAttrUIDImpl : public CPMUnknown<ITextAttrUID> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetUIDData() const override { return fUID; }
    void SetUIDData(UID uid) override {
        if (uid == fUID)
            return;
        PreDirty();
        fUID = uid;
    }
    void ReadWrite(IPMStream* stream, ImplementationID) {
        // Passed as a reference and not as a plain number, so a stream's UID map can translate it.
        // That is why KeepsReferences does not list this implementation among those it skips.
        XferKept(
            stream, [stream](UID& uid) { stream->XferReference(uid); }, fUID);
    }

private:
    UID fUID;
};
} // namespace

// Ties each implementation to its id; the two tag attributes share one template and differ only in
// interface. An implementation added here that holds no references may join the list
// KeepsReferences skips, but one that does hold them must stay out of it.
void RegisterTextAttributeImplementations() {
    RegisterPersistentHostImplementation<TagAttrImpl<IDataTagAttr>>(kDataTagAttrImpl);
    RegisterPersistentHostImplementation<TagAttrImpl<ITextTagAttr>>(kTextTagAttrImpl);
    RegisterPersistentHostImplementation<TextAttrRealNumberImpl>(kTextAttrRealNumberImpl);
    RegisterPersistentHostImplementation<TextAttrInt16Impl>(kTextAttrInt16Impl);
    RegisterPersistentHostImplementation<TextAttrUIDImpl>(kTextAttrUIDImpl);
}
} // namespace host
