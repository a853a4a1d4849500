// The rule tag record as documents hold it: the version 2 bytes written, the version 1 bytes converted,
// and every other buffer (another version, a record cut short, lengths past their fields) kept out.
#include "tags/RuleTagRecord.h"
#include "HostFixture.h"
#include "PascalString.h"
#include "portability/TLWMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
class RuleTagRecords : public HostFixture {
protected:
    void SetUp() override { StartHost(); }

    // Copies the bytes into a TLW block, the kind DecodeRuleTag can free. Most tests pass the
    // result straight in with a 1 as second argument, so the decoder disposes of it. The copy is
    // skipped for an empty vector, whose data() may be null.
    static Ptr Block(const std::vector<uint8>& bytes) {
        Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

// The whole struct is zeroed first, padding included, because the tests compare records with
// memcmp.
objectRuleSlugRec Tag(const std::string& rule, const std::string& key, const std::string& criteria) {
    objectRuleSlugRec tag;
    std::memset(&tag, 0, sizeof tag);
    tag.version = kRuleTagVersion;
    std::memcpy(tag.ruleName, PStr(rule), rule.size() + 1);
    std::memcpy(tag.keyText, PStr(key), key.size() + 1);
    std::memcpy(tag.criteriaName, PStr(criteria), criteria.size() + 1);
    return tag;
}

// Writes in the machine's own byte order, as the record itself holds its numbers.
void PutInt32(std::vector<uint8>& bytes, size_t at, int32 value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Length byte first, then the text. The caller keeps the text under 256 characters and inside the
// vector, as nothing here checks it.
void PutPascal(std::vector<uint8>& bytes, size_t at, const std::string& text) {
    bytes[at] = static_cast<uint8>(text.size());
    std::memcpy(bytes.data() + at + 1, text.data(), text.size());
}

TEST_F(RuleTagRecords, EncodingWritesTheRecordByteForByteInNativeOrder) {
    const objectRuleSlugRec tag = Tag("Zip", "1", "ByZip");
    Ptr buffer = nullptr;
    ASSERT_EQ(EncodeRuleTag(&tag, &buffer, 0), 0);
    ASSERT_EQ(TLWGetPtrSize(buffer), 588u);
    // Every byte not set below must be zero. The rule name starts at 5 and takes 256 bytes, so the
    // key starts at 261; the key takes 65, so the criteria name starts at 326.
    std::vector<uint8> expected(588, 0);
    expected[0] = 0x02; // 02 00 00 00: little-endian version 2
    PutPascal(expected, 5, "Zip");
    PutPascal(expected, 261, "1");
    PutPascal(expected, 326, "ByZip");
    EXPECT_EQ(std::vector<uint8>(buffer, buffer + 588), expected);
    TLWDisposePtr(buffer);

    // With a status other than 0 coming in, nothing is encoded and no block is made, so there is
    // nothing to dispose of.
    Ptr untouched = nullptr;
    EXPECT_EQ(EncodeRuleTag(&tag, &untouched, -1004), -1004) << "an incoming status comes back";
    EXPECT_EQ(untouched, nullptr);
}

TEST_F(RuleTagRecords, AVersionOneRecordBecomesVersionTwoWithoutCriteria) {
    // The older record is 332 bytes long. Its flag, rule name and key sit at the same offsets as
    // in version 2, but the status is at 328 and there is no criteria name.
    std::vector<uint8> old(332, 0);
    PutInt32(old, 0, 1);
    old[4] = 7;
    PutPascal(old, 5, "Zip");
    PutPascal(old, 261, "12");
    old[300] = 'x'; // past the key's length: not copied
    PutInt32(old, 328, 42);
    objectRuleSlugRec record;
    // Filled with a pattern so that the memcmp below fails if the conversion leaves any byte of
    // the record unset, whether padding or the unused end of a text.
    std::memset(&record, 0xEE, sizeof record);
    ASSERT_EQ(DecodeRuleTag(Block(old), 1, &record, 0), 0);
    objectRuleSlugRec expected = Tag("Zip", "12", "");
    expected.flag = 7;
    expected.status = 42;
    EXPECT_EQ(0, std::memcmp(&record, &expected, sizeof record));
}

TEST_F(RuleTagRecords, OnlyWholeRecordsOfAKnownVersionAreDecoded) {
    const objectRuleSlugRec tag = Tag("Zip", "1", "ByZip");
    std::vector<uint8> whole(reinterpret_cast<const uint8*>(&tag),
                             reinterpret_cast<const uint8*>(&tag) + 588);
    auto withVersion = [&](int32 version) {
        std::vector<uint8> bytes = whole;
        PutInt32(bytes, 0, version);
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
        bool decoded;
    };
    // 12 bytes more than a record needs. They are ignored, since only a buffer that is too short
    // is turned away.
    std::vector<uint8> longer = whole;
    longer.resize(600, 0xAB);
    // One byte less than the 332 a version 1 record takes.
    std::vector<uint8> oldShort(331, 0);
    PutInt32(oldShort, 0, 1);
    const Case cases[] = {
        {"version 2", whole, true},
        {"version 2 with bytes after it", longer, true},
        {"version 0", withVersion(0), false},
        {"version 3", withVersion(3), false},
        {"version 2 in 300 bytes", std::vector<uint8>(whole.begin(), whole.begin() + 300), false},
        {"version 1 in 331 bytes", oldShort, false},
        {"three bytes", std::vector<uint8>{2, 0, 0}, false},
        {"no bytes", std::vector<uint8>{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objectRuleSlugRec record;
        // A refused buffer is not an error: the result is 0 in every case and the record keeps its
        // old bytes. A caller therefore has to clear the record beforehand to tell whether
        // anything was decoded.
        std::memset(&record, 0x5A, sizeof record);
        objectRuleSlugRec before = record;
        EXPECT_EQ(DecodeRuleTag(Block(c.bytes), 1, &record, 0), 0);
        if (c.decoded)
            EXPECT_EQ(0, std::memcmp(&record, &tag, sizeof record));
        else
            EXPECT_EQ(0, std::memcmp(&record, &before, sizeof record));
    }
}

TEST_F(RuleTagRecords, KeyLengthsPastTheirFieldsAreHeldToThem) {
    std::vector<uint8> bytes(588, 'k');
    PutInt32(bytes, 0, 2);
    // The key field has 65 bytes, one for the length and 64 for text, so a length of 200 is
    // brought down to 64.
    bytes[261] = 200;
    objectRuleSlugRec record;
    ASSERT_EQ(DecodeRuleTag(Block(bytes), 1, &record, 0), 0);
    EXPECT_EQ(record.keyText[0], 64);

    std::vector<uint8> old(332, 'k');
    PutInt32(old, 0, 1);
    old[5] = 3;
    // The older key holds one character less, so 255 becomes 63 and not 64.
    old[261] = 255;
    ASSERT_EQ(DecodeRuleTag(Block(old), 1, &record, 0), 0);
    EXPECT_EQ(record.keyText[0], 63);
    EXPECT_EQ(record.criteriaName[0], 0) << "the old key does not run into the criteria";
}

TEST_F(RuleTagRecords, DecodingPassesAStatusOnAndKeepsTheBufferUnlessAskedToFreeIt) {
    const objectRuleSlugRec tag = Tag("Zip", "1", "");
    Ptr buffer = nullptr;
    ASSERT_EQ(EncodeRuleTag(&tag, &buffer, 0), 0);
    objectRuleSlugRec record{};
    // The incoming status wins: it is returned and the record stays zeroed. The 0 as second
    // argument keeps the buffer, which is why the same one can be decoded again below, even after
    // a call without a record.
    EXPECT_EQ(DecodeRuleTag(buffer, 0, &record, -1014), -1014);
    EXPECT_EQ(record.version, 0);
    EXPECT_EQ(DecodeRuleTag(buffer, 0, nullptr, 0), 0);
    EXPECT_EQ(DecodeRuleTag(buffer, 0, &record, 0), 0);
    EXPECT_EQ(record.version, 2);
    TLWDisposePtr(buffer); // still the caller's
}

TEST_F(RuleTagRecords, TheIdentityIsOwnedByGavelinAndKeepsItsAttributes) {
    RuleTagIdentity identity;
    identity.strings[1] = PMString("A", PMString::kNoTranslate);
    // Sets strings 0 and 3 and leaves 1 and 2 alone, so an attribute may be filled in before the
    // call.
    InitRuleTagAttrStrings(&identity);
    EXPECT_EQ(identity.strings[0].GetUTF8String(), "Gavelin");
    EXPECT_EQ(identity.strings[1].GetUTF8String(), "A");
    EXPECT_TRUE(identity.strings[2].empty());
    EXPECT_EQ(identity.strings[3].GetUTF8String(), "Spare");
}
} // namespace
