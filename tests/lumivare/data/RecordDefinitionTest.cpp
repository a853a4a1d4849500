// The record definition model: the stored image, defaults, rings and tables, copies and deletion.
#include "data/DefinitionFixture.h"

#include "IMemoryService.h"
#include "MemoryServiceControl.h"
#include "portability/TLWByteOrder.h"

#include <algorithm>
#include <vector>

namespace {
using RecordDefinitionModel = DefinitionFixture;

// Checks record definitions in memory and in their stored image. Create puts a definition into a
// set with one search, one extraction and one style record, and the tests then change it, pack and
// unpack it, look it up, copy it or delete it. Sets and the definitions in them form rings ordered
// by name, while a definition's records sit in bounded tables. References are not part of the
// image: they are stored as zero and come back null. Most calls take a status as their last
// argument, so they can be chained, and the failure tests steer the host's memory service to
// refuse chosen allocations.
DefinitionNode* Create(RecordDefinitionSet* set, const char* name, const char* signature = "SIG") {
    DefinitionNode* node = nullptr;
    EXPECT_EQ(CreateRecordDefinition(set, PStr(name), PStr(signature), PStr("Search"), PStr("Link"),
                                     PStr("Price"), &node, noErr),
              noErr);
    return node;
}

TEST_F(RecordDefinitionModel, TheImageHoldsEveryFieldAtItsOffsetLittleEndian) {
    RecordDefinition* definition = &Create(set, "Orders")->definition;
    DefinitionFixedPart& fixed = definition->fixed;
    fixed.lastUpdate = 0x01020304;
    std::strcpy(fixed.databasePath, "/data/orders.idx");
    std::strcpy(fixed.databaseFullPath, "/data/orders.txt");
    // The password goes into its field as a Pascal string, with a length byte first, so its text
    // is expected one byte after the start of the field.
    CopyPStringToField(fixed.odbcPassword, PStr("secret"), sizeof(Str255));
    InsertFieldNameEntry(definition, 0x0102, PStr("Id"));
    CopyPStringToField(fixed.keyField, PStr("Id"), sizeof(Str31));
    fixed.dataAccessMode = 2;
    fixed.dataType = -2;
    fixed.fileType = 0x0105;
    fixed.vtTranslation.on = 1;
    fixed.osType = 3;
    fixed.reqRowCount.on = 1;
    fixed.pictureSearch.subDirs = 1;

    // The filler EE is neither zero nor an expected value, so a byte that packing leaves alone
    // shows up in the checks below.
    std::vector<uint8> image(kRecordDefinitionImageSize, 0xEE);
    PackRecordDefinitionImage(definition, image.data());
    const auto le = [&](size_t offset, size_t size) {
        return TLWGetLittleEndian(image.data() + offset, size);
    };
    EXPECT_EQ(le(0, 8), 0u) << "reference slots are stored as zero";
    EXPECT_EQ(le(8, 4), 0x01020304u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[12]), "/data/orders.idx");
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[1036]), "/data/orders.txt");
    EXPECT_EQ(image[2828], 3) << "httpDataSourceName defaults to URL";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[2573]), 6), "secret");
    // A Pascal string in the image begins with its length: 6, then the six letters of Orders.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[3596]), 7), "\006Orders");
    EXPECT_EQ(le(3628, 2), 0x0102u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[3630]), 3), "\002Id");
    // A field entry takes 34 bytes, a two-byte number and a 32-byte name. The second therefore
    // starts at 3628 + 34, and its name's length byte lies 2 further on; zero there marks the end
    // of the names.
    EXPECT_EQ(image[3628 + 34 + 2], 0) << "the second field entry is unused";
    EXPECT_EQ(image[54628], 2);
    EXPECT_EQ(image[54660], 1) << "useKeyfieldCase";
    EXPECT_EQ(le(54662, 2), 2u);
    // -2 in 16 bits is FFFE, stored with the low byte first.
    EXPECT_EQ(le(54664, 2), 0xFFFEu);
    EXPECT_EQ(le(54666, 2), 0x0105u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[54668]), 2), "\001,");
    // The flag comes before the text: on, length 1, then the quote.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[54700]), 3), "\001\001\"");
    EXPECT_EQ(image[54733], 1);
    EXPECT_EQ(le(55384, 8), 0u);
    EXPECT_EQ(le(55392, 2), 3u);
    EXPECT_EQ(image[56679], 1) << "reqRowCount flag";
    EXPECT_EQ(image[56936 + 1025], 1) << "pictureSearch subDirs";
    for (size_t offset = 57968; offset < static_cast<size_t>(kRecordDefinitionImageSize); ++offset)
        ASSERT_EQ(image[offset], 0) << "sub-record tables and ruleSetData are references, stored as zero: "
                                    << offset;

    RecordDefinition read;
    // Unpacking can't restore what a reference pointed to, so the signature, the rule set and the
    // record tables are null, and whoever loads an image has to supply them separately.
    UnpackRecordDefinitionImage(image.data(), &read);
    EXPECT_EQ(read.fixed.signature, nullptr);
    EXPECT_EQ(read.fixed.ruleSetData2, nullptr);
    EXPECT_EQ(read.searchCriteria[0], nullptr);
    std::vector<uint8> again(kRecordDefinitionImageSize);
    PackRecordDefinitionImage(&read, again.data());
    // A second packing must give the same bytes, so a nonzero field that unpacking lost would show
    // here. The buffers also started with different fillers, EE and 0, so a byte that packing
    // skips would differ too.
    EXPECT_EQ(again, image);
}

TEST_F(RecordDefinitionModel, ReservedBytesAreStoredAsZeroAndNotReadBack) {
    struct Reserved {
        const char* name;
        size_t offset;
        size_t size;
    };
    // Each reserved stretch ends where another part of the image begins: 54661 + 1 = 54662, 55379
    // + 5 = 55384 and 57962 + 6 = 57968. A change of size would move what follows.
    const Reserved reserved[] = {{"reserved1", 54661, 1}, {"reserved2", 55379, 5}, {"reserved3", 57962, 6}};

    RecordDefinition* definition = &Create(set, "Orders")->definition;
    DefinitionFixedPart& fixed = definition->fixed;
    // The reserved bytes are made nonzero in memory first, so the zeros in the image must come
    // from packing and not from a fresh definition.
    fixed.reserved1 = 0xAB;
    std::memset(fixed.reserved2, 0xAB, sizeof fixed.reserved2);
    std::memset(fixed.reserved3, 0xAB, sizeof fixed.reserved3);
    std::vector<uint8> image(kRecordDefinitionImageSize, 0xEE);
    PackRecordDefinitionImage(definition, image.data());
    for (const Reserved& r : reserved) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(std::vector<uint8>(&image[r.offset], &image[r.offset] + r.size),
                  std::vector<uint8>(r.size, 0));
        // Now the stored bytes are spoiled instead, to show that unpacking ignores them and yields
        // zeros.
        std::fill_n(&image[r.offset], r.size, 0xCD);
    }

    RecordDefinition read;
    UnpackRecordDefinitionImage(image.data(), &read);
    EXPECT_EQ(read.fixed.reserved1, 0);
    EXPECT_EQ(std::vector<uint8>(read.fixed.reserved2, read.fixed.reserved2 + 5), std::vector<uint8>(5, 0));
    EXPECT_EQ(std::vector<uint8>(read.fixed.reserved3, read.fixed.reserved3 + 6), std::vector<uint8>(6, 0));
}

TEST_F(RecordDefinitionModel, ANewDefinitionHasTheDefaultsAndItsRecords) {
    RecordDefinition* definition = &Create(set, "Orders")->definition;
    const DefinitionFixedPart& fixed = definition->fixed;
    EXPECT_EQ(FromPString(fixed.signature), "SIG");
    EXPECT_EQ(FromPString(fixed.fDelimiter), ",");
    EXPECT_EQ(fixed.textQualifier.on, 1);
    EXPECT_EQ(FromPString(fixed.textQualifier.text), "\"");
    EXPECT_EQ(fixed.useKeyfieldCase, 1);
    EXPECT_EQ(FromPString(fixed.httpDataSourceName), "URL");
    // The two rule sets start differently: this one is an allocated block of size 0, the other is
    // a null pointer.
    ASSERT_NE(fixed.ruleSetData2, nullptr);
    EXPECT_EQ(RuleSetBlobSize(fixed.ruleSetData2), 0);
    EXPECT_EQ(definition->ruleSetData, nullptr);

    ASSERT_EQ(CountSearchCriteria(definition), 1);
    ASSERT_EQ(CountExtractionRecords(definition), 1);
    ASSERT_EQ(CountStyleRecords(definition), 1);
    EXPECT_EQ(FromPString(definition->searchCriteria[0]->name), "Search");
    EXPECT_EQ(definition->extractionRecords[0]->type, 0);
    const StyleRecord* style = definition->styleRecords[0];
    EXPECT_EQ(style->checkPrice, 1);
    for (const StylePart& part : style->part) {
        EXPECT_EQ(part.currency.sizeSymbol, 1);
        EXPECT_EQ(part.currency.sizeSymbolValue[0], 65536);
        EXPECT_EQ(part.currency.sizeSymbolValue[1], 0);
    }
    EXPECT_EQ(NewStyleRecord(set, PStr("Other"))->checkPrice, 0) << "only the default records check prices";

    DefinitionNode* bare = nullptr;
    // A null signature stays null and is not turned into an empty string.
    ASSERT_EQ(CreateRecordDefinition(set, PStr("Bare"), nullptr, nullptr, PStr(""), nullptr, &bare, noErr),
              noErr);
    EXPECT_EQ(bare->definition.fixed.signature, nullptr);
    EXPECT_EQ(CountExtractionRecords(&bare->definition), 0) << "an empty record name makes no record";
}

TEST_F(RecordDefinitionModel, RingsKeepBytewiseOrderAndFindIgnoringCase) {
    // The names arrive out of order and one comes twice, so the order below can only come from the
    // insertion.
    for (const char* name : {"orders", "Orders", "B", "a", "Orders"})
        Create(set, name);
    std::vector<std::string> order;
    // The ring is circular, but Definition gives null past the last member instead of wrapping
    // round, which ends this loop.
    for (int32 i = 0; Definition(i); ++i)
        order.push_back(FromPString(Definition(i)->fixed.name));
    EXPECT_EQ(order, (std::vector<std::string>{"B", "Orders", "Orders", "a", "orders"}));

    RecordDefinition* found = nullptr;
    // Three names match when case is ignored, at 1, 2 and 4; the search takes the first.
    FindDefinitionInRing(set->definitions, PStr("ORDERS"), &found, noErr);
    EXPECT_EQ(found, Definition(1)) << "the first match in ring order, the capital letter first";
    FindDefinitionInRing(set->definitions, PStr(""), &found, noErr);
    EXPECT_EQ(found, nullptr);
    int32 index = 0;
    // Places 1 and 2 have the same name, so only a comparison of addresses can tell them apart.
    GetDefinitionIndexInRing(set->definitions, Definition(2), &index, noErr);
    EXPECT_EQ(index, 2) << "that very definition, not the first of its name";
    EXPECT_EQ(Definition(5), nullptr);
    EXPECT_EQ(DefinitionNodeOf(Definition(3))->name, Definition(3)->fixed.name);

    // Equal names keep their arrival order.
    DefinitionNode* later = Create(set, "B", "LATER");
    EXPECT_EQ(Definition(1), &later->definition);
}

TEST_F(RecordDefinitionModel, DeletingTheOnlyDefinitionEmptiesTheRingAndFreesItsBlocks) {
    // Counted before the definition is made, so whatever deletion fails to free shows as a
    // surplus.
    const int32 before = host::MemoryServiceControl::LiveBlocks();
    DefinitionNode* node = Create(set, "Orders");
    DeleteDefinitionNode(set, node);
    EXPECT_EQ(set->definitions, nullptr);
    EXPECT_EQ(host::MemoryServiceControl::LiveBlocks(), before + 1) << "only its signature stays in the pool";

    DefinitionNode* a = Create(set, "A");
    DefinitionNode* b = Create(set, "B");
    // A is the head of the ring; the set must not go on pointing to the deleted node.
    DeleteDefinitionNode(set, a);
    EXPECT_EQ(set->definitions, b) << "the head moves on";
    // Deleting null does nothing, so B is still there.
    DeleteDefinitionNode(set, nullptr);
    EXPECT_EQ(DefinitionCount(), 1);
}

TEST_F(RecordDefinitionModel, TableLookupsStopAtTheirBoundsAndFirstEmptySlot) {
    RecordDefinition* definition = &Create(set, "Orders")->definition;
    // The table already holds Price from Create, so these three make four records.
    for (const char* name : {"b", "A", "a"})
        ASSERT_TRUE(InsertStyleRecordByName(definition, NewStyleRecord(set, PStr(name))));
    // Price first: bytewise order puts capitals first, equal names after those present.
    std::vector<std::string> names;
    for (int32 i = 0; i < CountStyleRecords(definition); ++i)
        names.push_back(FromPString(definition->styleRecords[i]->name));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Price", "a", "b"}));

    StyleRecord* style = nullptr;
    // The exact name a stands at 2, but A at 0 matches first when case is ignored, so an exact
    // spelling gets no preference.
    FindStyleRecordByName(definition, PStr("a"), &style, noErr);
    EXPECT_EQ(style, definition->styleRecords[0]) << "found ignoring case";
    GetStyleRecordByIndex(definition, 100, &style, noErr);
    EXPECT_EQ(style, nullptr);
    GetStyleRecordByIndex(definition, -1, &style, noErr);
    EXPECT_EQ(style, nullptr);

    SearchCriteria* criteria = nullptr;
    // Starts at 9 so the call must write it. The flag says whether a name was asked for, not
    // whether one was found: 0 for the empty name, 1 for a missing one.
    uint8 named = 9;
    FindSearchCriteriaByName(definition, PStr(""), &criteria, &named, noErr);
    EXPECT_EQ(criteria, nullptr);
    EXPECT_EQ(named, 0);
    FindSearchCriteriaByName(definition, PStr("missing"), &criteria, &named, noErr);
    EXPECT_EQ(named, 1);
    int32 index = 0;
    GetExtractionRecordIndex(definition, definition->extractionRecords[0], &index, noErr);
    EXPECT_EQ(index, 0);
    // A null record is no error here; it gives the index -1.
    GetExtractionRecordIndex(definition, nullptr, &index, noErr);
    EXPECT_EQ(index, -1);

    // Fills what is left of the table with equal names, which are allowed and line up at the end.
    for (int32 i = CountStyleRecords(definition); i < kMaxStyleRecords; ++i)
        ASSERT_TRUE(InsertStyleRecordByName(definition, NewStyleRecord(set, PStr("z"))));
    // The name 0 sorts before A, so an insertion that shifted the table before noticing it was
    // full would have changed the first entry, which is checked next.
    EXPECT_FALSE(InsertStyleRecordByName(definition, NewStyleRecord(set, PStr("0")))) << "a full table";
    EXPECT_EQ(FromPString(definition->styleRecords[0]->name), "A");
}

TEST_F(RecordDefinitionModel, ACopyIsDeepAndKeepsItsOwnNameAndSignature) {
    DefinitionNode* source = Create(set, "Orders", "TALVERNJNT");
    RecordDefinition* original = &source->definition;
    const uint8 rules[] = {1, 2, 3};
    // The two blocks get different lengths, 3 and 2, so a copy that mixed them up would be
    // noticed.
    ASSERT_TRUE(ReplaceRuleSetBlob(set, &original->fixed.ruleSetData2, rules, 3));
    ASSERT_TRUE(ReplaceRuleSetBlob(set, &original->ruleSetData, rules, 2));
    std::strcpy(original->fixed.databasePath, "/data/orders.idx");
    original->fixed.fileType = 3;

    DefinitionNode* node = nullptr;
    ASSERT_EQ(CopyDefinitionIntoSet(set, source, PStr("Copy"), PStr("NEWSIG"), &node, noErr), noErr);
    RecordDefinition* copy = &node->definition;
    EXPECT_EQ(FromPString(copy->fixed.name), "Copy");
    EXPECT_EQ(FromPString(copy->fixed.signature), "NEWSIG");
    EXPECT_STREQ(copy->fixed.databasePath, "/data/orders.idx");
    EXPECT_EQ(copy->fixed.fileType, 3);
    // Different addresses with equal contents: each definition owns its rule sets and records, and
    // may change or free them without touching the other.
    ASSERT_NE(copy->fixed.ruleSetData2, original->fixed.ruleSetData2);
    EXPECT_EQ(RuleSetBlobSize(copy->fixed.ruleSetData2), 3);
    EXPECT_EQ(std::memcmp(copy->fixed.ruleSetData2, rules, 3), 0);
    ASSERT_NE(copy->ruleSetData, nullptr);
    EXPECT_EQ(RuleSetBlobSize(copy->ruleSetData), 2);
    ASSERT_NE(copy->searchCriteria[0], original->searchCriteria[0]);
    EXPECT_EQ(std::memcmp(copy->styleRecords[0], original->styleRecords[0], sizeof(StyleRecord)), 0);

    // Deleting the source leaves the copy whole.
    DeleteDefinitionNode(set, source);
    // This would read freed memory if the copy shared its records with the source.
    EXPECT_EQ(FromPString(copy->extractionRecords[0]->name), "Link");
}

// Each allocation of a new definition, failed in turn, gives its own status and links nothing.
TEST_F(RecordDefinitionModel, AllocationFailuresGiveTheirStatus) {
    struct Case {
        int32 failing; // the n-th allocation of CreateRecordDefinition
        OSErr status;
        bool linked;
    };
    // Pool blocks aside: node, signature, rule-set block, then the three records.
    for (const Case& c : {Case{1, kDefinitionMemoryErr, false}, Case{2, kDefinitionMemoryErr, false},
                          Case{3, kRuleSetEmptyBlockErr, false}, Case{4, kSearchCriteriaMemoryErr, true},
                          Case{5, kExtractionRecordMemoryErr, true}, Case{6, kStyleRecordMemoryErr, true}}) {
        RecordDefinitionSet* local = nullptr;
        RecordDefinitionSet* localRing = nullptr;
        // The set is made before the failure is armed, so its own allocations are not counted.
        ASSERT_EQ(NewDefinitionSet(PStr("Local"), &localRing, &local, noErr), noErr);
        // The pool's own block exists once the name is in it, so every count below is an object.
        host::MemoryServiceControl::FailNthAllocation(c.failing);
        DefinitionNode* node = nullptr;
        EXPECT_EQ(CreateRecordDefinition(local, PStr("D"), PStr("S"), PStr("a"), PStr("b"), PStr("c"), &node,
                                         noErr),
                  c.status)
            << c.failing;
        // Turns the failure off again, so that the disposal below and the next case's set are not
        // hit by it.
        host::MemoryServiceControl::FailNthAllocation(0);
        // The node joins the set before its three records are made. Failures 1 to 3 therefore
        // leave the set empty, while 4 to 6 leave a definition in it that lacks the failed record.
        EXPECT_EQ(local->definitions != nullptr, c.linked) << c.failing;
        // Frees the set together with a definition left half made, so each case starts afresh.
        DisposeDefinitionRing(&localRing);
    }
    EXPECT_EQ(CreateRecordDefinition(set, PStr("D"), nullptr, nullptr, nullptr, nullptr, nullptr, 7), 7)
        << "a chained status is returned at once";

    RecordDefinitionSet* failed = nullptr;
    host::MemoryServiceControl::FailAllAllocations(true);
    EXPECT_EQ(NewDefinitionSet(PStr("X"), &ring, &failed, noErr), kDefinitionSetMemoryErr);
    // Allocation works again before the fixture is torn down.
    host::MemoryServiceControl::FailAllAllocations(false);
    EXPECT_EQ(failed, nullptr);
}

TEST_F(RecordDefinitionModel, DisposingASetUnlinksItFromItsRing) {
    RecordDefinitionSet* second = nullptr;
    // The name sorts before that of the fixture's set, so the new set becomes the head of the
    // ring, and disposing of it has to move the head back.
    ASSERT_EQ(NewDefinitionSet(PStr("A Import"), &ring, &second, noErr), noErr);
    EXPECT_EQ(ring, second) << "sets are ordered by name too";
    Create(second, "Orders");
    DisposeDefinitionSet(second, &ring);
    EXPECT_EQ(ring, set);
    // A ring of one points to itself in both directions; a link left on the disposed set would
    // dangle.
    EXPECT_EQ(set->next, set);
    EXPECT_EQ(set->previous, set);
}
} // namespace
