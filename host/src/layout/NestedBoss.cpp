/*
 * Streams nested bosses in both directions through the same Xfer entry points, which branch on
 * whether the stream is writing. Writing merges the carried bytes with the fresh streams of
 * created implementations; reading first splits the input into a map of byte runs, then hands each
 * run to an implementation or carries it. Results are built in locals and moved into place last,
 * so a failed read leaves the previous boss or list untouched. Failure travels as the stream's
 * ended state.
 */
#include "NestedBoss.h"

#include "BossTable.h"
#include "CreateObject.h"
#include "HostIDs.h"
#include "ImplementationStore.h"
#include "PersistentDataBase.h"

namespace host {
int32& NestedBossDepth::Current() {
    static int32 depth = 0;
    return depth;
}

bool IsCarriedImplementation(ClassID cls, uint32 id) {
    const ImplementationStore::Registration* registration =
        ImplementationStore::Get().Find(ImplementationID(id));
    // An implementation registered without readWrite counts as carried too, even if the class
    // binds it.
    return !registration || !registration->readWrite ||
           !BossTable::Get().FindInterfaceOf(cls, ImplementationID(id)).IsValid();
}

void WriteNestedBossStreams(IPMStream* stream, ClassID cls, const NestedBossStreams& streams) {
    uint32 classID = cls.Get();
    int32 count = static_cast<int32>(streams.size());
    stream->XferInt32(classID);
    stream->XferInt32(count);
    for (const auto& entry : streams) {
        uint32 id = entry.first;
        int32 length = static_cast<int32>(entry.second.size());
        stream->XferInt32(id);
        stream->XferInt32(length);
        if (length > 0)
            stream->XferByte(const_cast<uchar*>(entry.second.data()), length);
    }
}

bool ReadNestedBossStreams(IPMStream* stream, ClassID* cls, NestedBossStreams* streams) {
    uint32 classID = 0;
    int32 count = 0;
    stream->XferInt32(classID);
    stream->XferInt32(count);
    if (count < 0)
        stream->SetStreamState(IPMStream::kStreamEnd);
    // The count comes from the stream and may be far too large, so the loop also stops once the
    // stream has ended.
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        uint32 id = 0;
        int32 length = 0;
        stream->XferInt32(id);
        stream->XferInt32(length);
        std::vector<uint8> bytes;
        if (length != 0 && !stream->ReadByteRun(length, bytes))
            return false;
        // IDs must rise strictly: after 5 and 9, another 9 or a 7 ends the stream. This also means
        // emplace never meets an existing key.
        if (!streams->empty() && id <= streams->rbegin()->first)
            stream->SetStreamState(IPMStream::kStreamEnd);
        else
            streams->emplace(id, std::move(bytes));
    }
    *cls = ClassID(classID);
    return stream->IsGood();
}

NestedBoss::NestedBoss(ClassID cls, const BossHolder& holder)
    : fClass(cls), fBoss(CreateObject(cls, IID_IBOSSINFO)) {
    if (fBoss)
        SetBossHolder(fBoss, holder);
}

NestedBoss::~NestedBoss() {
    Reset();
}

NestedBoss::NestedBoss(NestedBoss&& other) noexcept
    : fClass(other.fClass), fBoss(other.fBoss), fCarried(std::move(other.fCarried)) {
    // Ownership of the one reference moves here; otherwise both destructors would release it.
    other.fBoss = nullptr;
}

NestedBoss& NestedBoss::operator=(NestedBoss&& other) noexcept {
    // On self-assignment Reset would release the very boss about to be taken over.
    if (this != &other) {
        Reset();
        fClass = other.fClass;
        fBoss = other.fBoss;
        fCarried = std::move(other.fCarried);
        other.fBoss = nullptr;
    }
    return *this;
}

void NestedBoss::Reset() {
    if (fBoss)
        fBoss->Release();
    fBoss = nullptr;
}

IPMUnknown* NestedBoss::Query(PMIID iid) const {
    return fBoss ? fBoss->QueryInterface(iid) : nullptr;
}

void NestedBoss::Xfer(IPMStream* stream, const BossHolder& holder) {
    if (stream->IsWriting()) {
        // Starting from the carried streams keeps unread data; a created implementation with the
        // same ID then overwrites its entry.
        NestedBossStreams streams = fCarried;
        for (const CreatedImplementation& created : GetCreatedImplementations(fBoss))
            if (created.readWrite)
                streams[created.id.Get()] = StreamOutImplementation(created, stream->GetUIDMap());
        WriteNestedBossStreams(stream, fClass, streams);
        return;
    }
    // Counts this level until Xfer returns, so nested reads inside StreamInImplementation see it:
    // the 16th level is accepted, the 17th is refused.
    const NestedBossDepth depth;
    ClassID cls;
    NestedBossStreams streams;
    if (depth.TooDeep())
        stream->SetStreamState(IPMStream::kStreamEnd);
    if (!ReadNestedBossStreams(stream, &cls, &streams))
        return;
    NestedBoss read(cls, holder);
    for (auto& entry : streams) {
        CreatedImplementation implementation{};
        // Without a boss every entry is carried, whatever is registered.
        if (!read.fBoss || IsCarriedImplementation(cls, entry.first))
            read.fCarried.emplace(entry.first, std::move(entry.second));
        else if (!FindPersistentImplementation(read.fBoss, ImplementationID(entry.first), &implementation) ||
                 !StreamInImplementation(implementation, entry.second, stream->GetUIDMap())) {
            stream->SetStreamState(IPMStream::kStreamEnd);
            return;
        }
    }
    *this = std::move(read);
}

void XferNestedBosses(IPMStream* stream, std::vector<NestedBoss>& bosses, const BossHolder& holder) {
    int32 count = static_cast<int32>(bosses.size());
    stream->XferInt32(count);
    if (stream->IsWriting()) {
        for (NestedBoss& boss : bosses)
            boss.Xfer(stream, holder);
        return;
    }
    if (count < 0) {
        stream->SetStreamState(IPMStream::kStreamEnd);
        return;
    }
    std::vector<NestedBoss> read;
    for (int32 i = 0; i < count && stream->IsGood(); ++i) {
        NestedBoss boss;
        boss.Xfer(stream, holder);
        // A boss whose read failed is dropped, and the list read so far is discarded with it
        // below.
        if (stream->IsGood())
            read.push_back(std::move(boss));
    }
    if (stream->IsGood())
        bosses = std::move(read);
}
} // namespace host
