// The link tag blob: its exact bytes, the entries of older versions, and blobs damaged in every length
// it carries. Blobs are memory-service blocks of exactly their size, whose slack the sanitizer build
// poisons, so a read past a blob fails the test.
#include "HostFixture.h"

#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "links/LVTRLinkTagCodec.h"
#include "portability/TLWMemory.h"

#include <cstring>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8>;

// Joins byte runs, so that an expected blob can be written as a sum of header, entries and values
// in the order they are stored. The left side is taken by value and extended, which lets sums
// chain without changing their operands.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Raw(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// An entry whose length word is `length`, or the entry's true length when -1.
Bytes Entry(const std::string& name, const Bytes& value, int32 length = -1) {
    // The length word counts itself, the name's length byte, the name and the value: "ky.r1" with
    // a three-byte value gives 3 + 5 + 3 = 11. A forced length of 0 is stored as it stands, since
    // only a negative one asks for the true length.
    const uint32 stored = length >= 0 ? static_cast<uint32>(length) : 3 + name.size() + value.size();
    // The length word is big-endian and has 16 bits.
    return Bytes{static_cast<uint8>(stored >> 8), static_cast<uint8>(stored),
                 static_cast<uint8>(name.size())} +
           Raw(name) + value;
}

// The value is a Pascal string, a length byte and then the text, so the text can have at most 255
// characters.
Bytes PascalEntry(const std::string& name, const std::string& text) {
    return Entry(name, Bytes{static_cast<uint8>(text.size())} + Raw(text));
}

// A blob whose header holds `totalLength`, or the blob's true length when -1.
Bytes Blob(const Bytes& entries, uint16 kind = 0, int64 totalLength = -1) {
    // The total counts the 8 header bytes too. The parameter has 64 bits so that 0xFFFFFFFF can be
    // forced and still differ from -1.
    const uint32 stored = totalLength >= 0 ? static_cast<uint32>(totalLength) : 8 + entries.size();
    // The header is a big-endian 32-bit total, the bytes 0 and 1, and a big-endian 16-bit kind.
    return Bytes{static_cast<uint8>(stored >> 24),
                 static_cast<uint8>(stored >> 16),
                 static_cast<uint8>(stored >> 8),
                 static_cast<uint8>(stored),
                 0,
                 1,
                 static_cast<uint8>(kind >> 8),
                 static_cast<uint8>(kind)} +
           entries;
}

// The four names every variant-0 and variant-2 blob carries after its key, all empty.
Bytes EmptyNameEntries() {
    // Each of these entries takes 9 bytes: 3 for the lengths, 5 for the name and 1 for the empty
    // string's length byte.
    return PascalEntry("sc.r1", "") + PascalEntry("er.r1", "") + PascalEntry("rl.r1", "") +
           PascalEntry("sr.r1", "");
}

// The block has exactly the size of the bytes, so that reading one byte too many leaves it. The
// caller has to dispose of it or hand it to a decoder that does.
Ptr Block(const Bytes& bytes) {
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Takes the length from the block itself and not from the blob's header, so a comparison also
// catches a block allocated too long.
Bytes BytesOf(Ptr block) {
    const auto* bytes = reinterpret_cast<const uint8*>(block);
    return Bytes(bytes, bytes + TLWGetPtrSize(block));
}

// The caller owns the handle and disposes of it, also after lending it to a record as auxKeys.
Handle HandleHolding(const Bytes& bytes) {
    Handle handle = TLWNewHandle(static_cast<uint32>(bytes.size()));
    if (handle && !bytes.empty())
        std::memcpy(*handle, bytes.data(), bytes.size());
    return handle;
}

Bytes HandleBytes(Handle handle) {
    const auto* bytes = reinterpret_cast<const uint8*>(*handle);
    return Bytes(bytes, bytes + TLWGetHandleSize(handle));
}

template <size_t N> void SetText(uint8 (&field)[N], const std::string& text) {
    // One byte of the field goes to the length, so an array of N bytes takes at most N - 1
    // characters. A failed assertion returns from this helper only and the test runs on.
    ASSERT_LT(text.size(), N);
    field[0] = static_cast<uint8>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// A record as a reader prepares it: zeroed, status -1.
dbLinkRec FreshRecord() {
    dbLinkRec record;
    std::memset(&record, 0, sizeof(record));
    record.status = -1;
    return record;
}

// A record whose every stored field holds something, to show what decoding clears.
dbLinkRec FilledRecord() {
    // Starting from a fresh record keeps the status at -1 and auxKeys null, so a test that wants
    // keys sets its own handle.
    dbLinkRec record = FreshRecord();
    record.origin = 6;
    record.variant = 2;
    record.locked = 1;
    record.associateMe = 1;
    SetText(record.key, "old key");
    SetText(record.searchCriteria, "old criteria");
    SetText(record.extractionRecord, "old link");
    SetText(record.styleRecord, "old style");
    SetText(record.match1, "old 1");
    SetText(record.match2, "old 2");
    SetText(record.match3, "old 3");
    SetText(record.ruleName, "old rule");
    return record;
}

// Starts the host for each test and wraps encoding and decoding so that the blobs they use are
// freed again. Tests that look at ownership or at failing allocations call the codec directly
// instead.
class LinkTagCodec : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
    void TearDown() override {
        // Both failure switches are turned off before the base class cleans up, so a test that
        // ended early leaves no failing allocations to the teardown or to the next test.
        host::MemoryServiceControl::FailAllAllocations(false);
        host::MemoryServiceControl::FailNthAllocation(0);
        HostFixture::TearDown();
    }

    // Encodes the record, copies the blob out and frees it. If no blob came back the result is
    // empty, so the caller's comparison fails and no null block is read.
    static Bytes Encoded(const dbLinkRec& record) {
        Ptr blob = nullptr;
        EXPECT_EQ(EncodeLinkTag(&record, &blob, noErr), noErr);
        if (!blob)
            return {};
        Bytes bytes = BytesOf(blob);
        TLWDisposePtr(blob);
        return bytes;
    }

    // Decodes a copy of the bytes in a block of exactly their size.
    static OSErr Decode(const Bytes& bytes, dbLinkRec* record, uint32* totalLength = nullptr,
                        uint16* kind = nullptr) {
        Ptr blob = Block(bytes);
        // DecodeLinkTagBlob leaves the blob to its caller, unlike DecodeLinkTag with its free
        // argument set, so it is disposed of here whatever the status.
        const OSErr status = DecodeLinkTagBlob(blob, record, totalLength, kind, noErr);
        TLWDisposePtr(blob);
        return status;
    }
};

// The size adds up as 8 header bytes, 11 for the key entry (3 + 5 + 1 + 2) and 4 times 9 for the
// empty names, which makes 55 or 0x37. The four names are written even when empty, while unset
// flags, matches and keys get no entry.
TEST_F(LinkTagCodec, AKeyOnlyLinkIsThe55ByteBlob) {
    dbLinkRec record = FreshRecord();
    SetText(record.key, "A1");
    const Bytes expected = Bytes{0x00, 0x00, 0x00, 0x37, 0x00, 0x01, 0x00, 0x00} + Bytes{0x00, 0x0B, 0x05} +
                           Raw("ky.r1") + Bytes{0x02} + Raw("A1") + Bytes{0x00, 0x09, 0x05} + Raw("sc.r1") +
                           Bytes{0x00} +                                          //
                           Bytes{0x00, 0x09, 0x05} + Raw("er.r1") + Bytes{0x00} + //
                           Bytes{0x00, 0x09, 0x05} + Raw("rl.r1") + Bytes{0x00} + //
                           Bytes{0x00, 0x09, 0x05} + Raw("sr.r1") + Bytes{0x00};
    ASSERT_EQ(expected.size(), 55u);
    EXPECT_EQ(Encoded(record), expected);

    // Decoding into a filled record shows that fields without an entry are cleared and do not keep
    // their old values.
    dbLinkRec decoded = FilledRecord();
    uint32 totalLength = 0;
    // Starts at a value other than the expected 0, so the check proves that the kind was written.
    uint16 kind = 0xFFFF;
    EXPECT_EQ(Decode(expected, &decoded, &totalLength, &kind), noErr);
    EXPECT_EQ(totalLength, 55u);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(decoded.origin, 6); // not the codec's
    EXPECT_EQ(decoded.variant, 0);
    EXPECT_EQ(decoded.locked, 0);
    EXPECT_EQ(decoded.associateMe, 0);
    EXPECT_EQ(FromPString(decoded.key), "A1");
    for (const uint8* cleared : {decoded.searchCriteria, decoded.extractionRecord, decoded.styleRecord,
                                 decoded.match1, decoded.match2, decoded.match3, decoded.ruleName})
        EXPECT_EQ(FromPString(cleared), "");
}

// Variant 1 stores no key and no names, only the lock entry: 8 + 9 = 17 bytes, or 0x11, with a
// kind of 3.
TEST_F(LinkTagCodec, ALockedVariantOneLinkIsThe17ByteBlob) {
    dbLinkRec record = FreshRecord();
    record.variant = 1;
    record.locked = 1;
    SetText(record.key, "not kept by variant 1");
    const Bytes expected = Bytes{0x00, 0x00, 0x00, 0x11, 0x00, 0x01, 0x00, 0x03} + Bytes{0x00, 0x09, 0x05} +
                           Raw("lk.r1") + Bytes{0x00};
    EXPECT_EQ(Encoded(record), expected);

    dbLinkRec decoded = FilledRecord();
    uint32 totalLength = 0;
    uint16 kind = 0;
    EXPECT_EQ(Decode(expected, &decoded, &totalLength, &kind), noErr);
    EXPECT_EQ(totalLength, 17u);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(decoded.locked, 1);
    EXPECT_EQ(decoded.associateMe, 0);
    EXPECT_EQ(decoded.variant, 0); // the kind word does not restore it
    // The blob has no key entry, so the old key is cleared, and the one set before encoding is not
    // found again.
    EXPECT_EQ(FromPString(decoded.key), "");
    EXPECT_EQ(FromPString(decoded.match1), "");
}

TEST_F(LinkTagCodec, AVariantTwoLinkComesBackWholeAsVariantZero) {
    // The keys are Pascal strings laid end to end, here 3 + 4 = 7 bytes. They are stored as the
    // entry's plain value with no length byte around them, which is why Entry is used for them
    // below and not PascalEntry.
    const Bytes keys = Bytes{2} + Raw("k1") + Bytes{3} + Raw("k22");
    Handle lent = HandleHolding(keys);
    dbLinkRec record = FreshRecord();
    record.variant = 2;
    record.locked = 1;
    record.associateMe = 1;
    // The key and the criteria name are filled to the longest text their fields take, 64 and 31
    // characters; one more is refused in the damaged blob cases.
    SetText(record.key, std::string(64, 'K'));
    SetText(record.searchCriteria, std::string(31, 'S'));
    SetText(record.extractionRecord, "Price");
    SetText(record.styleRecord, "Euro");
    SetText(record.match1, std::string(255, '1'));
    SetText(record.match3, "third");
    SetText(record.ruleName, "Rule");
    // The record only borrows the handle: encoding copies the keys, and the test still disposes of
    // the handle at the end.
    record.auxKeys = lent;

    const Bytes blob = Encoded(record);
    // This fixes the order of the entries: flags, key, names with the rule before the style,
    // matches, keys. The empty match2 gets no entry. The flag entries carry a single zero byte and
    // still decode as 1, so their presence is what counts.
    const Bytes expected =
        Blob(Entry("lk.r1", {0}) + Entry("am.r1", {0}) + PascalEntry("ky.r1", std::string(64, 'K')) +
                 PascalEntry("sc.r1", std::string(31, 'S')) + PascalEntry("er.r1", "Price") +
                 PascalEntry("rl.r1", "Rule") + PascalEntry("sr.r1", "Euro") +
                 PascalEntry("m1.r1", std::string(255, '1')) + PascalEntry("m3.r1", "third") +
                 Entry("ak.r1", keys),
             5);
    EXPECT_EQ(blob, expected);

    // Decoding fills the reader's own handle. These 29 bytes are longer than the 7 stored ones, so
    // the handle must shrink as well as take the new content.
    Handle own = HandleHolding(Raw("stale keys of an earlier link"));
    dbLinkRec decoded = FilledRecord();
    decoded.auxKeys = own;
    EXPECT_EQ(Decode(blob, &decoded), noErr);
    // The variant is not restored from kind 5, so encoding this decoded record again would write a
    // variant 0 blob.
    EXPECT_EQ(decoded.variant, 0);
    EXPECT_EQ(decoded.locked, 1);
    EXPECT_EQ(decoded.associateMe, 1);
    EXPECT_EQ(FromPString(decoded.key), std::string(64, 'K'));
    EXPECT_EQ(FromPString(decoded.searchCriteria), std::string(31, 'S'));
    EXPECT_EQ(FromPString(decoded.extractionRecord), "Price");
    EXPECT_EQ(FromPString(decoded.styleRecord), "Euro");
    EXPECT_EQ(FromPString(decoded.match1), std::string(255, '1'));
    EXPECT_EQ(FromPString(decoded.match2), "");
    EXPECT_EQ(FromPString(decoded.match3), "third");
    EXPECT_EQ(FromPString(decoded.ruleName), "Rule");
    EXPECT_EQ(HandleBytes(own), keys);

    // Without a handle of its own the reader just goes without the keys.
    dbLinkRec keyless = FreshRecord();
    EXPECT_EQ(Decode(blob, &keyless), noErr);
    EXPECT_EQ(FromPString(keyless.ruleName), "Rule");
    EXPECT_EQ(keyless.status, 0);

    TLWDisposeHandle(lent);
    TLWDisposeHandle(own);
}

// Both directions treat a single byte as no keys. Encoding writes no "ak.r1" entry for it, and
// decoding such an entry succeeds and leaves the reader's handle empty.
TEST_F(LinkTagCodec, OneByteOfAuxKeysIsNoKeys) {
    Handle oneByte = HandleHolding({0});
    dbLinkRec record = FreshRecord();
    record.auxKeys = oneByte;
    EXPECT_EQ(Encoded(record), Blob(PascalEntry("ky.r1", "") + EmptyNameEntries()));

    // Old content in the handle shows that it is emptied and not merely left alone.
    Handle own = HandleHolding(Raw("\x03old"));
    dbLinkRec decoded = FreshRecord();
    decoded.auxKeys = own;
    EXPECT_EQ(Decode(Blob(Entry("ak.r1", {7})), &decoded), noErr);
    EXPECT_EQ(TLWGetHandleSize(own), 0u);

    TLWDisposeHandle(oneByte);
    TLWDisposeHandle(own);
}

// The entries "ms.r1", "mp.r1" and "cn.r1" are stepped over by their length words without an
// error. An empty value is accepted for them, though a string entry such as "ky.r1" needs at least
// its length byte. Of two key entries the second overwrites the first.
TEST_F(LinkTagCodec, OlderEntriesAreSkippedAndALaterEntryWins) {
    const Bytes blob =
        Blob(Entry("ms.r1", Raw("\x00\x01\x02\x03")) + PascalEntry("ky.r1", "first") + Entry("mp.r1", {}) +
             PascalEntry("m2.r1", "x") + Entry("cn.r1", Raw("abc")) + PascalEntry("ky.r1", "second"));
    dbLinkRec decoded = FreshRecord();
    EXPECT_EQ(Decode(blob, &decoded), noErr);
    EXPECT_EQ(FromPString(decoded.key), "second");
    EXPECT_EQ(FromPString(decoded.match2), "x");
    EXPECT_EQ(decoded.status, 0);
}

TEST_F(LinkTagCodec, AnUnknownNameEndsDecodingWith95) {
    // Names must match in case and in length: "ky.r" is a beginning of a known name and "ky.r1x"
    // an extension of one, and neither is taken for it.
    for (const std::string name : {"KY.R1", "Ky.r1", "ky.r2", "ky.r", "ky.r1x", "", "LK.R1", "AK.R1"}) {
        SCOPED_TRACE("name \"" + name + "\"");
        const Bytes blob =
            Blob(PascalEntry("sc.r1", "before") + PascalEntry(name, "A1") + PascalEntry("er.r1", "after"));
        dbLinkRec decoded = FilledRecord();
        // A recognisable value shows that the total is not written when decoding fails.
        uint32 totalLength = 12345;
        EXPECT_EQ(Decode(blob, &decoded, &totalLength), kLinkTagBadEntryErr);
        EXPECT_EQ(FromPString(decoded.searchCriteria), "before");
        EXPECT_EQ(FromPString(decoded.key), "");
        EXPECT_EQ(FromPString(decoded.extractionRecord), "");
        EXPECT_EQ(decoded.locked, 0);
        EXPECT_EQ(decoded.status, -1);
        EXPECT_EQ(totalLength, 12345u);
    }
}

TEST_F(LinkTagCodec, DamagedBlobsAreRefusedWithoutReadingOutsideThem) {
    const Bytes good = Blob(PascalEntry("ky.r1", "A1") + EmptyNameEntries());
    // Each case damages one length. The key entry with a one-byte value is really 9 bytes long, so
    // 0, 1 and 2 do not cover the length word and name length, 5 does not cover the name, and 0x20
    // runs past the 17-byte blob. One stray byte is too short for a length word; two stray bytes
    // announce 9 bytes that do not follow. The last three strings are whole in the blob but longer
    // than their fields.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"an empty block", {}},
        {"a header cut short", Bytes(good.begin(), good.begin() + 7)},
        {"a blob cut short", Bytes(good.begin(), good.end() - 1)},
        {"a total length of 4 GB", Blob({}, 0, 0xFFFFFFFF)},
        {"a total length one past the block", Blob(PascalEntry("ky.r1", "A1"), 0, 20)},
        {"an entry length of 0", Blob(Entry("ky.r1", {0}, 0))},
        {"an entry length of 1", Blob(Entry("ky.r1", {0}, 1))},
        {"an entry length of 2", Blob(Entry("ky.r1", {0}, 2))},
        {"an entry shorter than its name", Blob(Entry("ky.r1", {0}, 5))},
        {"a name length past the blob", Blob(Bytes{0x00, 0x09, 0xFF} + Raw("ky.r1") + Bytes{0})},
        {"an entry running past the blob", Blob(Entry("ky.r1", {0}, 0x20))},
        {"an entry past the blob after a good one",
         Blob(PascalEntry("ky.r1", "A1") + Entry("sc.r1", {0}, 10))},
        {"one stray byte after the entries", Blob(PascalEntry("ky.r1", "A1") + Bytes{0})},
        {"two stray bytes after the entries", Blob(PascalEntry("ky.r1", "A1") + Bytes{0, 9})},
        {"a string entry without its value", Blob(Entry("ky.r1", {}))},
        {"a string longer than its entry", Blob(Entry("ky.r1", Bytes{5} + Raw("A1")))},
        {"a key of 65 characters", Blob(PascalEntry("ky.r1", std::string(65, 'K')))},
        {"a criteria name of 32 characters", Blob(PascalEntry("sc.r1", std::string(32, 'S')))},
        {"a rule name of 255 characters", Blob(PascalEntry("rl.r1", std::string(255, 'R')))},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        dbLinkRec decoded = FreshRecord();
        uint32 totalLength = 12345;
        // All these cases give the same error as an unknown name, leave the status at -1 and do
        // not report a total.
        EXPECT_EQ(Decode(damaged.bytes, &decoded, &totalLength), kLinkTagBadEntryErr);
        EXPECT_EQ(decoded.status, -1);
        EXPECT_EQ(totalLength, 12345u);
    }
    // The same blob whole is good: the cases above differ from it only in what they damage.
    dbLinkRec decoded = FreshRecord();
    EXPECT_EQ(Decode(good, &decoded), noErr);
    EXPECT_EQ(FromPString(decoded.key), "A1");
}

// A slug record may hold its blob in a longer block: the walk ends at the blob's own total length, and a
// total no longer than the header holds no entries at all.
TEST_F(LinkTagCodec, OnlyTheBytesUpToTheTotalLengthAreRead) {
    // Reading this entry would end in an error, so a result of noErr proves that the walk stopped
    // before it.
    const Bytes unknownEntry = PascalEntry("zz.r1", "not a blob's");
    // The total of 19 is the header's 8 bytes and a key entry of 11. Totals of 8, 4 and 0 leave no
    // room for an entry, whatever follows the header.
    const struct {
        const char* what;
        Bytes bytes;
        uint32 total;
        const char* key;
    } cases[] = {
        {"a blob followed by an unknown entry", Blob(PascalEntry("ky.r1", "A1")) + unknownEntry, 19, "A1"},
        {"a blob followed by a stray byte", Blob(PascalEntry("ky.r1", "A1")) + Bytes{9}, 19, "A1"},
        {"a total of 8 before an entry", Blob(PascalEntry("ky.r1", "A1"), 3, 8), 8, ""},
        {"a total of 4 before an unknown entry", Blob(unknownEntry, 3, 4), 4, ""},
        {"a total of 0 before an unknown entry", Blob(unknownEntry, 3, 0), 0, ""},
        {"a bare header of total 0", Blob({}, 3, 0), 0, ""},
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.what);
        // The filled record shows that a blob without entries still clears the stored fields and
        // counts as decoded.
        dbLinkRec decoded = FilledRecord();
        uint32 totalLength = 12345;
        EXPECT_EQ(Decode(stored.bytes, &decoded, &totalLength), noErr);
        // The total is reported as stored, even when it is smaller than the header.
        EXPECT_EQ(totalLength, stored.total);
        EXPECT_EQ(FromPString(decoded.key), stored.key);
        EXPECT_EQ(FromPString(decoded.searchCriteria), "");
        EXPECT_EQ(decoded.locked, 0);
        EXPECT_EQ(decoded.variant, 0);
        EXPECT_EQ(decoded.status, 0);
    }
}

// A nonzero incoming status makes the calls do nothing and return it, so a caller can chain them
// and test the status once at the end.
TEST_F(LinkTagCodec, AnIncomingStatusIsReturnedAndNothingIsDoneOrFreed) {
    const Bytes good = Blob(PascalEntry("ky.r1", "A1"));
    dbLinkRec record = FilledRecord();
    // The record's address serves only as a recognisable pointer that is not null; nothing reads a
    // blob through it.
    Ptr untouched = reinterpret_cast<Ptr>(&record);
    EXPECT_EQ(EncodeLinkTag(&record, &untouched, 7), 7);
    EXPECT_EQ(untouched, reinterpret_cast<Ptr>(&record));

    Ptr blob = Block(good);
    const int32 liveBlocks = host::MemoryServiceControl::LiveBlocks();
    // The free argument is 1, yet the blob stays allocated, because the incoming error comes
    // first. The caller still has to free it.
    EXPECT_EQ(DecodeLinkTag(blob, 1, &record, 7), 7);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), liveBlocks);
    EXPECT_EQ(FromPString(record.key), "old key");
    EXPECT_EQ(DecodeLinkTagBlob(blob, &record, nullptr, nullptr, -108), -108);
    EXPECT_EQ(record.locked, 1);

    // Null arguments: nothing to do, and no error.
    EXPECT_EQ(EncodeLinkTag(nullptr, &untouched, noErr), noErr);
    EXPECT_EQ(EncodeLinkTag(&record, nullptr, noErr), noErr);
    // With a null blob the record keeps its old key: it is not cleared as it would be for a blob
    // without entries.
    EXPECT_EQ(DecodeLinkTag(nullptr, 1, &record, noErr), noErr);
    EXPECT_EQ(FromPString(record.key), "old key");
    EXPECT_EQ(DecodeLinkTag(blob, 1, nullptr, noErr), noErr); // still frees the blob
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), liveBlocks - 1);
}

TEST_F(LinkTagCodec, DecodeLinkTagFreesTheBlobWhenAskedWhateverTheResult) {
    const int32 liveBlocks = host::MemoryServiceControl::LiveBlocks();
    // The three blobs are a good one, one with an unknown name and one too short for its header.
    // Counting live blocks shows that each is freed, so a caller that passes 1 must not touch the
    // blob afterwards.
    for (const Bytes& bytes :
         {Blob(PascalEntry("ky.r1", "A1")), Blob(PascalEntry("KY.R1", "A1")), Bytes{1, 2}}) {
        dbLinkRec record = FreshRecord();
        DecodeLinkTag(Block(bytes), 1, &record, noErr);
        EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), liveBlocks);
    }
    const Bytes good = Blob(PascalEntry("ky.r1", "A1"));
    Ptr kept = Block(good);
    dbLinkRec record = FreshRecord();
    // With 0 the blob stays the caller's, and decoding leaves its bytes unchanged.
    EXPECT_EQ(DecodeLinkTag(kept, 0, &record, noErr), noErr);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(BytesOf(kept), good); // still there to free
    TLWDisposePtr(kept);
}

TEST_F(LinkTagCodec, AFailedAllocationReports129AndLeavesNoStaleKeys) {
    dbLinkRec record = FreshRecord();
    SetText(record.key, "A1");
    // The pointer starts out not null, to show that a failed encode sets it to null and leaves no
    // old address behind.
    Ptr blob = reinterpret_cast<Ptr>(&record);
    host::MemoryServiceControl::FailNthAllocation(1);
    EXPECT_EQ(EncodeLinkTag(&record, &blob, noErr), kLinkTagMemoryErr);
    EXPECT_EQ(blob, nullptr);

    const Bytes keys = Bytes{2} + Raw("k1");
    Handle own = HandleHolding(Raw("\x05stale"));
    const Bytes withKeys =
        Blob(PascalEntry("ky.r1", "A1") + Entry("ak.r1", keys) + PascalEntry("sc.r1", "S"));
    {
        SCOPED_TRACE("the resize for the keys fails");
        dbLinkRec decoded = FreshRecord();
        decoded.auxKeys = own;
        // The block is allocated before the failures are switched on, so that the resize of the
        // keys handle is what fails.
        Ptr block = Block(withKeys);
        host::MemoryServiceControl::FailAllAllocations(true);
        EXPECT_EQ(DecodeLinkTag(block, 1, &decoded, noErr), kLinkTagMemoryErr);
        host::MemoryServiceControl::FailAllAllocations(false);
        // The handle ends up empty, so the stale keys cannot be taken for this link's.
        EXPECT_EQ(TLWGetHandleSize(own), 0u);
        // The key stands before the keys entry and was already decoded when the error came.
        EXPECT_EQ(FromPString(decoded.key), "A1");
        EXPECT_EQ(FromPString(decoded.searchCriteria), ""); // decoding ended at the keys
        EXPECT_EQ(decoded.status, -1);
    }
    {
        SCOPED_TRACE("a repeated keys entry fails after a first one succeeded");
        dbLinkRec decoded = FreshRecord();
        decoded.auxKeys = own;
        Ptr block = Block(Blob(Entry("ak.r1", keys) + Entry("ak.r1", Bytes{3} + Raw("k22"))));
        // Armed after the block is made, so the count covers only the decoder: the first keys
        // entry, 3 bytes, gets its memory and the second, 4 bytes, does not. The handle must then
        // be empty and not hold the first entry's keys.
        host::MemoryServiceControl::FailNthAllocation(2);
        EXPECT_EQ(DecodeLinkTag(block, 1, &decoded, noErr), kLinkTagMemoryErr);
        host::MemoryServiceControl::FailNthAllocation(0);
        EXPECT_EQ(TLWGetHandleSize(own), 0u);
    }
    {
        SCOPED_TRACE("clearing the keys needs no memory");
        TLWDisposeHandle(own);
        // The earlier cases left the handle empty, so a new one with content is needed to see it
        // cleared. The blob has no keys entry, and emptying the handle must work even while
        // allocations fail.
        own = HandleHolding(Raw("\x05stale"));
        dbLinkRec decoded = FreshRecord();
        decoded.auxKeys = own;
        Ptr block = Block(Blob(PascalEntry("ky.r1", "A1")));
        host::MemoryServiceControl::FailAllAllocations(true);
        EXPECT_EQ(DecodeLinkTag(block, 1, &decoded, noErr), noErr);
        host::MemoryServiceControl::FailAllAllocations(false);
        EXPECT_EQ(TLWGetHandleSize(own), 0u);
    }
    TLWDisposeHandle(own);
}

TEST_F(LinkTagCodec, AuxKeysThatWouldOutgrowTheBlobAreRefused) {
    // 8 header bytes, the five always-written entries of 9 bytes, and 8 bytes before the keys.
    const uint32 largestKeys = kLinkTagBlobMaxLength - 8 - 5 * 9 - 8;
    // These sizes are the last one that fits, the first one that does not, and one beyond a 16-bit
    // length word: an entry of 70008 bytes would be stored as 4472 if it were not refused.
    for (const uint32 size : {largestKeys, largestKeys + 1, 70000u}) {
        SCOPED_TRACE(size);
        Handle keys = HandleHolding(Bytes(size, 'k'));
        dbLinkRec record = FreshRecord();
        record.auxKeys = keys;
        Ptr blob = reinterpret_cast<Ptr>(&record);
        const OSErr status = EncodeLinkTag(&record, &blob, noErr);
        if (size == largestKeys) {
            ASSERT_EQ(status, noErr);
            // The largest blob fills the limit exactly, which would show a miscount of a single
            // byte.
            EXPECT_EQ(TLWGetPtrSize(blob), kLinkTagBlobMaxLength);
            Handle own = TLWNewHandle(0);
            dbLinkRec decoded = FreshRecord();
            decoded.auxKeys = own;
            // Decoding frees the blob through its second argument, so only the handles are left to
            // dispose of.
            EXPECT_EQ(DecodeLinkTag(blob, 1, &decoded, noErr), noErr);
            EXPECT_EQ(TLWGetHandleSize(own), size);
            TLWDisposeHandle(own);
        } else {
            EXPECT_EQ(status, kLinkTagMemoryErr);
            // A refusal leaves no blob to free and sets the pointer to null.
            EXPECT_EQ(blob, nullptr);
        }
        TLWDisposeHandle(keys);
    }
}

TEST_F(LinkTagCodec, ALengthByteBeyondItsFieldIsCutToTheField) {
    dbLinkRec record = FreshRecord();
    // The fields are filled to their last byte, so the text that is kept can be told from zeros.
    // The length bytes then claim 200 and 255 characters where 64 and 31 fit.
    std::memset(record.key + 1, 'K', sizeof(record.key) - 1);
    record.key[0] = 200;
    std::memset(record.ruleName + 1, 'R', sizeof(record.ruleName) - 1);
    record.ruleName[0] = 255;
    const Bytes blob = Encoded(record);
    // The cut length is written in the string's length byte and counted in the entry length and
    // the total as well, so the blob is well formed.
    EXPECT_EQ(blob, Blob(PascalEntry("ky.r1", std::string(64, 'K')) + PascalEntry("sc.r1", "") +
                         PascalEntry("er.r1", "") + PascalEntry("rl.r1", std::string(31, 'R')) +
                         PascalEntry("sr.r1", "")));
}
} // namespace
