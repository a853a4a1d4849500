// The stream form of the rule tag data of frames and pages, as documents hold it: what is written
// reads back, and a damaged length leaves a bad stream and no buffer.
#include "HostFixture.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "portability/TLWMemory.h"
#include "tags/RuleTagData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Each test gets a freshly started host, since the memory streams, strings and blocks below are
// used through it.
class RuleTagDataStreams : public HostFixture {
protected:
    void SetUp() override { StartHost(); }
};

// The fields are taken by non-const reference because the one XferRuleTagData serves both
// directions: the stream it is given decides whether fields are stored or filled. The stream is
// closed before its bytes are handed back.
std::vector<uint8> Written(RuleTagDataFields& fields) {
    std::vector<uint8> bytes;
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
    XferRuleTagData(out.get(), fields);
    out->Close();
    return bytes;
}

// Reads `bytes` into `fields`; whether the stream stayed good.
bool Read(const std::vector<uint8>& bytes, RuleTagDataFields& fields) {
    // The same transfer call as in Written, now over a read stream. Any block already in
    // `fields.data` has to come from TLWNewPtr, because the read frees it.
    InterfacePtr<IPMStream> in(StreamUtil::CreateMemoryStreamRead(bytes));
    XferRuleTagData(in.get(), fields);
    return in->IsGood();
}

TEST_F(RuleTagDataStreams, WhatIsWrittenReadsBackWithoutTheName) {
    RuleTagDataFields fields;
    fields.name = PMString("Address", PMString::kNoTranslate);
    fields.kind = 7;
    fields.owner = PMString("Gavelin", PMString::kNoTranslate);
    fields.spare = PMString("Spare", PMString::kNoTranslate);
    // The data is counted, not terminated: five bytes and a length of 5, with no zero after them.
    fields.data = TLWNewPtr(5);
    std::memcpy(fields.data, "ruled", 5);
    fields.length = 5;
    const std::vector<uint8> bytes = Written(fields);

    RuleTagDataFields read;
    read.data = TLWNewPtr(2); // freed by the read
    read.length = 2;
    ASSERT_TRUE(Read(bytes, read));
    // The name was "Address" when written; it is not part of the stream, so the reader's name
    // stays as it was, empty.
    EXPECT_TRUE(read.name.empty());
    EXPECT_EQ(read.kind, 7);
    EXPECT_EQ(read.owner.GetUTF8String(), "Gavelin");
    EXPECT_EQ(read.spare.GetUTF8String(), "Spare");
    ASSERT_EQ(read.length, 5);
    EXPECT_EQ(std::string(read.data, read.data + 5), "ruled");
    // Reading made a second block, so source and copy are freed separately.
    FreeRuleTagBuffer(&fields.data);
    FreeRuleTagBuffer(&read.data);
}

TEST_F(RuleTagDataStreams, NoBufferWritesLengthZeroAndReadsBackAnEmptyBuffer) {
    RuleTagDataFields fields;
    const std::vector<uint8> bytes = Written(fields);
    RuleTagDataFields read;
    ASSERT_TRUE(Read(bytes, read));
    // A null buffer does not come back as null but as a real block of size 0, which still has to
    // be freed.
    ASSERT_NE(read.data, nullptr);
    EXPECT_EQ(read.length, 0);
    EXPECT_EQ(TLWGetPtrSize(read.data), 0u);
    FreeRuleTagBuffer(&read.data);
}

TEST_F(RuleTagDataStreams, ADamagedLengthLeavesABadStreamAndNoBuffer) {
    RuleTagDataFields fields;
    fields.data = TLWNewPtr(4);
    std::memset(fields.data, 'x', 4);
    fields.length = 4;
    const std::vector<uint8> good = Written(fields);
    FreeRuleTagBuffer(&fields.data);
    // The stream ends with the 4-byte length and then the 4 data bytes, so the length starts 8
    // bytes before the end.
    const size_t lengthAt = good.size() - 8;
    auto withLength = [&](int32 length) {
        std::vector<uint8> bytes = good;
        // The length is stored high byte first: the shifts are 24, 16, 8 and 0, so 5 becomes 00 00
        // 00 05. The cast to uint32 makes -1 come out as FF FF FF FF.
        for (int i = 0; i < 4; ++i)
            bytes[lengthAt + i] = static_cast<uint8>(static_cast<uint32>(length) >> (24 - 8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8> bytes;
    };
    // Only 4 data bytes follow the length, so 5 is the smallest length that runs past the end. The
    // cuts leave 3 of the 4 data bytes, or 2 of the 4 length bytes.
    const Case cases[] = {
        {"a negative length", withLength(-1)},
        {"a length past the end", withLength(5)},
        {"a huge length", withLength(0x7FFFFFFF)},
        {"cut inside the bytes", std::vector<uint8>(good.begin(), good.end() - 1)},
        {"cut inside the length", std::vector<uint8>(good.begin(), good.begin() + lengthAt + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleTagDataFields read;
        // The old 3-byte block must go even when the read fails. Afterwards the pointer is null
        // and the length 0, which is why the loop frees nothing.
        read.data = TLWNewPtr(3);
        read.length = 3;
        EXPECT_FALSE(Read(c.bytes, read));
        EXPECT_EQ(read.data, nullptr);
        EXPECT_EQ(read.length, 0);
    }
}
} // namespace
