// The named-object record ('zidJ') on the page items of a host document: its stored bytes, the round
// trip, and records that name nothing.
#include "IDataBase.h"
#include "InProgramLumivare.h"

#include "HostDocuments.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PascalString.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWMemory.h"
#include "slugs/LVTRSlugStore.h"
#include "walkers/callbacks/collectors/NamedObjectRecord.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<uint8>;

// The record is filled with 0xEE first, so a byte the encoder fails to write shows up in the
// comparison instead of passing as a zero.
Bytes Encoded(const PStr& name) {
    StoredNamedObjectRecord record;
    std::memset(&record, 0xEE, sizeof record);
    EncodeNamedObjectRecord(name, &record);
    const auto* bytes = reinterpret_cast<const uint8*>(&record);
    return Bytes(bytes, bytes + sizeof record);
}

// The version is stored high byte first whatever the machine, followed by the length byte and the
// text. The rest of the field is zeroed, so equal names give equal bytes.
TEST(NamedObjectRecordLayout, VersionThenThePascalNameZeroPadded) {
    Bytes expected(kNamedObjectRecordSize, 0);
    const uint8 head[] = {0, 0, 0, 1, 3, 'B', 'o', 'x'};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(Encoded(PStr("Box")), expected);

    // Built the other way round: all 'n', then the four version bytes and the length written over
    // the front. The 300 characters are cut to 255, the most a length byte can express, which
    // leaves no padding.
    expected = Bytes(kNamedObjectRecordSize, 'n');
    std::fill(expected.begin(), expected.begin() + 4, 0);
    expected[3] = 1;
    expected[4] = 255;
    EXPECT_EQ(Encoded(PStr(std::string(300, 'n'))), expected) << "the longest name fills the field";
}

// Gives each test a new document with one spline item on its first spread, held in fItem, for the
// records to be attached to. Stored and Store go past the functions under test to the raw bytes,
// while Read goes through them.
class NamedObjectRecord : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        IDocument* document = host::NewDocument(host::NewDocumentSettings());
        ASSERT_TRUE(document);
        InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
        IDataBase* database = GetDataBase(document);
        fItem = UIDRef(database,
                       host::AddPageItem(UIDRef(database, spreads->GetNthSpreadUID(0)), kSplineItemBoss));
    }
    void TearDown() override {
        // The mode is global and picks the storage used, so a test that ends in mode 1 would send
        // the next one to the wrong record.
        gOperatingMode = 0;
        InProgramLumivare::TearDown();
    }

    // The stored record of the mode, or "missing".
    std::string Stored(int16 mode) {
        Ptr data = nullptr;
        uint32 size = 0;
        if (!ReadItemSlugRecord(fItem, kSlugNamedObject, &data, &size, mode))
            return "missing";
        // Built with the size because the record begins with zero bytes, which would end a C
        // string. The block belongs to the caller and is freed once copied.
        std::string bytes(data, size);
        TLWDisposePtr(data);
        return bytes;
    }
    // Stores any bytes as the record of mode 0 without the encoder, which lets a test store
    // versions and lengths the encoder does not write.
    void Store(const Bytes& bytes) {
        Ptr data = TLWNewPtr(static_cast<uint32>(bytes.size()));
        std::memcpy(data, bytes.data(), bytes.size());
        ASSERT_EQ(WriteItemSlugRecord(fItem, kSlugNamedObject, data, static_cast<uint32>(bytes.size()), 0),
                  1);
    }
    // The name starts as "stale", so a read that finds nothing has to clear it and cannot just
    // leave it alone.
    std::string Read(int16 expected = 0) {
        PStr name("stale");
        EXPECT_EQ(ReadNamedObjectRecord(&fItem, name), expected);
        return name.Text();
    }

    UIDRef fItem;
};

// Writing answers 1 on success and reading answers 0, also when there is no record. Neither takes
// a mode: both follow gOperatingMode, so the name written in mode 1 leaves the one of mode 0 in
// place.
TEST_F(NamedObjectRecord, NameRoundTripsInTheActiveModesStorage) {
    EXPECT_EQ(Read(), "") << "no record yet";
    EXPECT_EQ(WriteNamedObjectRecord(&fItem, PStr("Price box")), 1);
    EXPECT_EQ(Read(), "Price box");
    const Bytes stored = Encoded(PStr("Price box"));
    EXPECT_EQ(Stored(0), std::string(stored.begin(), stored.end()));

    const std::string longest(255, 'n');
    EXPECT_EQ(WriteNamedObjectRecord(&fItem, PStr(longest)), 1);
    EXPECT_EQ(Read(), longest);

    gOperatingMode = 1;
    EXPECT_EQ(WriteNamedObjectRecord(&fItem, PStr("Catalog")), 1);
    EXPECT_EQ(Read(), "Catalog");
    gOperatingMode = 0;
    EXPECT_EQ(Read(), longest) << "each mode keeps its own record";

    for (const bool null : {false, true}) {
        SCOPED_TRACE(null ? "no name" : "empty name");
        // A record is written first so that there is one to remove. A null or empty name deletes
        // it and does not store an empty one.
        EXPECT_EQ(WriteNamedObjectRecord(&fItem, PStr("x")), 1);
        // The cast gives both branches one pointer type. The temporary PStr lives to the end of
        // the full expression, so the pointer stays valid during the call.
        EXPECT_EQ(WriteNamedObjectRecord(&fItem, null ? nullptr : static_cast<ConstStringPtr>(PStr(""))), 1);
        EXPECT_EQ(Stored(0), "missing");
        EXPECT_EQ(Read(), "");
    }
}

// A record counts only with version 1 and at least its full length. One missing byte makes it read
// as empty, while extra bytes after the record are ignored.
TEST_F(NamedObjectRecord, RecordsThatNameNothingReadAsEmpty) {
    const Bytes good = Encoded(PStr("Box"));
    Bytes version2 = good;
    // Byte 3 is the low byte of the version, so this makes it 2.
    version2[3] = 2;
    const struct {
        const char* name;
        Bytes bytes;
        const char* read;
    } cases[] = {
        {"version 1", good, "Box"},
        {"version 2", version2, ""},
        {"version 0x01000000", Bytes{1, 0, 0, 0, 3, 'B', 'o', 'x'}, ""},
        {"one byte short", Bytes(good.begin(), good.end() - 1), ""},
        {"header only", Bytes(good.begin(), good.begin() + 4), ""},
        {"longer than the record",
         [&] {
             Bytes longer = good;
             longer.push_back('z');
             return longer;
         }(),
         "Box"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the record of the case before on the same item.
        Store(c.bytes);
        EXPECT_EQ(Read(), c.read);
    }
}

// A null item and an empty reference give different answers. Writing to null answers 1, its
// success value, and to an empty reference 0. Reading answers 1 if either argument is null, but 0
// for an empty reference, and then clears the name.
TEST_F(NamedObjectRecord, MissingArguments) {
    EXPECT_EQ(WriteNamedObjectRecord(nullptr, PStr("Box")), 1) << "nothing to write";
    const UIDRef nothing;
    EXPECT_EQ(WriteNamedObjectRecord(&nothing, PStr("Box")), 0);
    PStr name("stale");
    EXPECT_EQ(ReadNamedObjectRecord(nullptr, name), 1);
    EXPECT_EQ(ReadNamedObjectRecord(&fItem, nullptr), 1);
    EXPECT_EQ(ReadNamedObjectRecord(&nothing, name), 0);
    EXPECT_EQ(name.Text(), "");
}
} // namespace
