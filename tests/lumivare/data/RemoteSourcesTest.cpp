// The clients of the ODBC and HTTP data-source modules against fake modules that answer from a table
// of rows and keep what they were sent: the request records byte for byte, the placeholder tables,
// the mapping of result codes to fetch statuses, connections opened and released in order, the
// prologue and epilogue statements, the prompt, the dialog lists, and the fall-back to the data file.
#include "data/access/RemoteSources.h"

#include "DefinitionFixture.h"
#include "DialogActions.h"
#include "FakeModule.h"
#include "InProgramLumivare.h"
#include "MemoryServiceControl.h"
#include "PascalString.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/definitions/DefinitionStore.h"
#include "data/delimited/TransTable.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTRID.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPoolAllocator.h"

#include <boost/filesystem.hpp>
#include <cstdint>

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr PMIID kOdbcIID{0x126B00};
constexpr PMIID kHttpIID{0x1DB100};
// The eight bytes of this value differ from one another, and from those of kConnection, so a
// handle that is cut to 32 bits, shifted or swapped with the other one fails an equality check.
constexpr uint64 kEnvironment = 0xE1E2E3E4E5E6E7E8ull;
constexpr uint64 kConnection = 0xC1C2C3C4C5C6C7C8ull;
constexpr int32 kModalAlertView = 306;
constexpr WidgetID kAbortButton{0x1B9CC1};

// Reads eight bytes through memcpy because the record is a plain byte buffer: a cast to uint64*
// would depend on its alignment and break aliasing rules. The offset is not checked, so it must be
// at least eight bytes short of the record's end.
uint64 Slot(const uint8* record, int32 offset) {
    uint64 value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Reads just the low four bytes of an eight-byte slot, which is enough for a length. The layout
// test uses Slot on the same slots, and so also checks that the upper half is zero.
int32 SlotInt32(const uint8* record, int32 offset) {
    int32 value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Turns the 64-bit value in a slot back into a pointer. Some slots point at input bytes and others
// at a variable of the client that takes an output; the type T chosen by the caller decides which
// reading applies. Null is passed on unchecked.
template <class T> T* SlotPointer(const uint8* record, int32 offset) {
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(Slot(record, offset)));
}

// Null bytes or a length of zero or less give an empty string, so unset outputs can be compared
// without a test first. FetchWith relies on this with its starting length of -1.
std::string Text(const uint8* bytes, int32 length) {
    return bytes && length > 0
               ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length))
               : std::string();
}

// A Pascal string that lives until the test ends, for the requests that point at one.
ConstStringPtr Keep(const std::string& text) {
    // A deque does not move its elements when it grows at the end, so pointers handed out earlier
    // stay valid. A vector would reallocate and leave them dangling.
    static std::deque<PStr> kept;
    kept.emplace_back(text);
    return kept.back();
}

// Copies the text without a terminator or length byte; the length has to travel separately. The
// fake gives the block away through an output slot and does not dispose of it.
Ptr NewBlock(const std::string& text) {
    Ptr block = TLWNewPtr(static_cast<uint32>(text.size()));
    std::memcpy(block, text.data(), text.size());
    return block;
}

// What one execute request carried.
struct Executed {
    // The texts are copied out of the request, because the record's pointers need not outlive the
    // call that carried them.
    std::string fragment;
    std::string criteriaFragment;
    std::vector<std::pair<std::string, std::string>> placeholders;
};

// A data-source module: rows by search key, each with a result code and the data it returns.
struct SourceModule {
    // Added to a selector's offset: Answer takes away base - 800, so both modules share the ODBC
    // selector names in its switch and in the maps below.
    int32 base = 800; // 850 for HTTP
    // The number of bytes Answer copies from each request. It must not exceed the record the
    // client really sends, or the copy reads past its end.
    int32 recordSize = 152;
    // The key is the value of the first placeholder, prefix and suffix included. A row's code
    // replaces the one in results for that execute.
    std::map<std::string, std::pair<int16, std::string>> rows;
    // A selector without an entry answers 0. Entries stay until a test clears them, so one setting
    // covers repeated calls.
    std::map<int32, int16> results;   // by ODBC selector: the module's result code
    std::map<int32, bool> unanswered; // by ODBC selector: the call does not reach the module
    std::vector<std::string> log;
    std::vector<Executed> executed;
    std::map<int32, std::vector<uint8>> records; // by ODBC selector: the last record received
    // When empty, the prompt writes no output and the starting user of the client stands.
    std::string promptUser;                      // what connect-with-prompt returns as the user
    std::string message;                         // the second text of an execute answer
    std::vector<std::string> items;

    // Plays the module's side of one call: it brings the selector to the ODBC numbering, keeps a
    // copy of the request, logs the step, fills the output variables the record points at, and
    // writes the result code last. A step is logged even when its result is set to fail, which is
    // why the logs of failed opens still show the refused call.
    void Answer(ModuleCallBlock* block) {
        // With base 850 a selector of 853 becomes 803; with base 800 it stays as it is.
        const int32 selector = block->selector - (base - 800);
        if (unanswered[selector])
            return;
        auto* record = static_cast<uint8*>(block->args);
        // Copied before anything is written back, so the tests see the request as it was sent,
        // without the result code that goes into the same record below.
        records[selector].assign(record, record + recordSize);
        // The block's status says that the call was handled; whether the module succeeded is told
        // separately by the result code in the record.
        block->status = 0;
        // The count test keeps a lookup from adding an entry. The cases below may still replace
        // this code: the end of a list with 1, a matching row with its own.
        int16 result = results.count(selector) ? results[selector] : 0;
        switch (selector) {
        case kOdbcSelectorAllocHandles:
            log.push_back("alloc");
            *SlotPointer<uint64>(record, 8) = kEnvironment;
            *SlotPointer<uint64>(record, 16) = kConnection;
            break;
        case kOdbcSelectorConnect:
            // The three texts are pairs of pointer and length, at 24/32, 40/48 and 56/64. Joined
            // with slashes they show at once if two of them were swapped.
            log.push_back("connect " + Text(SlotPointer<uint8>(record, 24), SlotInt32(record, 32)) + "/" +
                          Text(SlotPointer<uint8>(record, 40), SlotInt32(record, 48)) + "/" +
                          Text(SlotPointer<uint8>(record, 56), SlotInt32(record, 64)));
            break;
        case kOdbcSelectorConnectWithPrompt: {
            log.push_back("prompt");
            // Unlike in connect, slots 40 and 48 hold addresses of client variables here, one for
            // the text pointer and one for its length. Source name and password are left alone, so
            // their starting values survive the prompt.
            if (!promptUser.empty()) {
                *SlotPointer<const uint8*>(record, 40) = reinterpret_cast<uint8*>(NewBlock(promptUser));
                *SlotPointer<int32>(record, 48) = static_cast<int32>(promptUser.size());
            }
            break;
        }
        case kOdbcSelectorDisconnect:
            // Disconnect carries the two handles by value, while freeing them passes the address
            // of the environment variable, hence the extra dereference there.
            EXPECT_EQ(Slot(record, 8), kEnvironment);
            EXPECT_EQ(Slot(record, 16), kConnection);
            log.push_back("disconnect");
            break;
        case kOdbcSelectorFreeHandles:
            EXPECT_EQ(*SlotPointer<uint64>(record, 8), kEnvironment);
            log.push_back("free");
            break;
        case kOdbcSelectorDialog:
            log.push_back("dialog " + Text(SlotPointer<uint8>(record, 24), SlotInt32(record, 32)) + "/" +
                          Text(SlotPointer<uint8>(record, 40), SlotInt32(record, 48)) + "/" +
                          Text(SlotPointer<uint8>(record, 56), SlotInt32(record, 64)));
            break;
        case kOdbcSelectorListItem: {
            // The index is zero-based and read through a pointer. With three items, indexes 0 to 2
            // return a block and index 3 answers 1, which ends the list.
            const int32 index = *SlotPointer<int32>(record, 8);
            if (index >= static_cast<int32>(items.size())) {
                result = 1;
                break;
            }
            *SlotPointer<Ptr>(record, 32) = NewBlock(items[index]);
            *SlotPointer<int32>(record, 40) = static_cast<int32>(items[index].size());
            break;
        }
        case kOdbcSelectorExecute: {
            Executed call;
            call.fragment = Text(SlotPointer<uint8>(record, 40), SlotInt32(record, 48));
            call.criteriaFragment = Text(SlotPointer<uint8>(record, 56), SlotInt32(record, 64));
            // Slot 72 points at the client's table and slot 80 holds the number of entries. Names
            // and values are both taken by explicit length.
            const auto* table = SlotPointer<PlaceholderTableEntry>(record, 72);
            for (int32 i = 0; i < SlotInt32(record, 80); ++i)
                call.placeholders.emplace_back(Text(table[i].name, table[i].nameLength),
                                               Text(table[i].value, table[i].valueLength));
            log.push_back("execute " + call.fragment);
            std::string key;
            // Relies on the client putting the search key first in the table; another order would
            // look up the wrong value. Without placeholders the key is empty.
            if (!call.placeholders.empty())
                key = call.placeholders[0].second;
            executed.push_back(call);
            auto row = rows.find(key);
            // An unknown key is no error: the code from results stays and no data is returned.
            // That lets a test fail statements such as the prologue through results alone.
            if (row != rows.end()) {
                result = row->second.first;
                // For a row without data the output variables stay untouched, so the client sees
                // what it set them to itself.
                if (!row->second.second.empty()) {
                    *SlotPointer<Ptr>(record, 88) = NewBlock(row->second.second);
                    // A length past the block: the client must hold it to the block.
                    *SlotPointer<int32>(record, 96) = static_cast<int32>(row->second.second.size()) + 1000;
                }
            }
            if (!message.empty()) {
                *SlotPointer<Ptr>(record, 136) = NewBlock(message);
                *SlotPointer<int32>(record, 144) = static_cast<int32>(message.size());
            }
            break;
        }
        default:
            break;
        }
        // The code takes the two bytes after the 16-bit version at the start of the record. It
        // goes into the client's record, not into the stored copy.
        std::memcpy(record + 2, &result, sizeof result);
    }
};

// Gives each test a running program, a ring with one definition set, known substitute texts and
// two fake modules. The fakes are not installed here: a test does that with ScopedFakeModule and
// Serve, so a module can also be absent or appear halfway through.
class RemoteSources : public InProgramLumivare {
protected:
    void SetUp() override {
        StartWithLumivare();
        // A failed assertion in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(Problems().empty()) << Problems().front();
        ASSERT_EQ(NewDefinitionSet(PStr("Record Definitions"), &ring, &set, noErr), noErr);
        SetPrefsDefaults(0);
        // The clients reach definitions through this global. The prompt test, for one, passes just
        // the name "Items" and no definition.
        gDefinitionSets = ring;
        ResetDataAccessGlobals();
        ASSERT_EQ(AllocateDatabaseHeaderBuffer(noErr), noErr);
        // The ODBC fake keeps the defaults of 800 and 152 bytes; the HTTP fake needs its own
        // values before it answers a first call.
        http.base = 850;
        http.recordSize = 160;
        // Text and picture substitutes get the same wording, so an expected value such as "no
        // match" holds whichever block a fetch reads.
        for (SubstituteTextBlock* texts : {&gMergePrefs.textSubstitutes, &gMergePrefs.pictureSubstitutes}) {
            const std::pair<SubstituteTextIndex, const char*> entries[] = {{kSubstituteNoData, "no data"},
                                                                           {kSubstituteNoMatch, "no match"},
                                                                           {kSubstituteBadTag, "bad tag"}};
            for (const auto& entry : entries) {
                texts->entries[entry.first].enabled = 1;
                SetPString(texts->entries[entry.first].text, 256, entry.second);
            }
        }
    }
    void TearDown() override {
        // Sources are closed while the definitions they were opened from still exist. The globals
        // are cleared next and the ring is disposed of after that, so no global is left pointing
        // at freed definitions.
        ShutdownDataSources(noErr);
        host::MemoryServiceControl::FailNthAllocation(0);
        gDefinitionSets = nullptr;
        gCurrentDefinition = nullptr;
        // A zero length byte makes the Pascal string empty.
        GetCurrentDefinitionName()[0] = 0;
        DisposeDefinitionRing(&ring);
        InProgramLumivare::TearDown();
    }

    // A definition of fields Id and Name whose source is the module of `mode`.
    RecordDefinition* Define(const std::string& name, int16 mode) {
        DefinitionNode* node = nullptr;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(CreateRecordDefinition(set, PStr(name), nullptr, nullptr, nullptr, nullptr, &node, noErr),
                  noErr);
        RecordDefinition* definition = &node->definition;
        InsertFieldNameEntry(definition, 1, PStr("Id"));
        InsertFieldNameEntry(definition, 2, PStr("Name"));
        SetPString(definition->fixed.keyField, sizeof(Str31), "Id");
        definition->fixed.dataAccessMode = mode;
        DefinitionFixedPart& fixed = definition->fixed;
        // Both triples are filled whatever the mode is, with different values, so a client that
        // reads the other module's fields shows up in the logged texts.
        SetPString(fixed.odbcDataSourceName, 256, "Stock");
        SetPString(fixed.odbcUserId, 256, "ann");
        SetPString(fixed.odbcPassword, 256, "secret");
        SetPString(fixed.httpDataSourceName, 256, "https://example.test/items");
        SetPString(fixed.httpUserId, 256, "bob");
        SetPString(fixed.httpPassword, 256, "hidden");
        // The pointer leads into the node held by the set. Callers must not free it, and it is
        // valid until TearDown disposes of the ring.
        return definition;
    }

    RecordDefinitionSet* ring = nullptr;
    RecordDefinitionSet* set = nullptr;
    SourceModule odbc;
    SourceModule http;
};

ModuleHandler Serve(SourceModule& module) {
    // The handler holds a reference, so the module must outlive it. The fixture's members do, as
    // the ScopedFakeModule objects are locals of the test body.
    return [&module](ModuleCallBlock* block) { module.Answer(block); };
}

// An extraction record with both fragments.
ExtractionRecord Extraction() {
    ExtractionRecord extraction{};
    // The placeholder stays in the text literally. The tests expect the module to receive it in
    // this form, with the value beside it in the table.
    extraction.sqlFragment.on = 1;
    SetPString(extraction.sqlFragment.text, 256, "SELECT Name FROM Items WHERE Id = <SEARCH_KEY>");
    extraction.reqFragment.on = 1;
    SetPString(extraction.reqFragment.text, 256, "name?id=<SEARCH_KEY>");
    return extraction;
}

struct FetchResult {
    OSErr status;
    int16 fetchStatus;
    std::string value;
};

// Runs one fetch and gathers its three outputs. The length starts at -1 and the fetch status at
// 99, so an output the client fails to set is seen in the comparison instead of passing as a real
// value.
FetchResult FetchWith(bool http, SourceConnection* connection, FetchRequest* request) {
    Ptr data = nullptr;
    int32 length = -1;
    int16 fetchStatus = 99;
    FetchResult out{};
    out.status = (http ? FetchHttpRecord : FetchOdbcRecord)(connection, request, 0, &data, &length,
                                                            &fetchStatus, noErr);
    out.fetchStatus = fetchStatus;
    // The value is copied before the block is disposed of on the next line; the caller of
    // FetchWith has nothing to free.
    out.value = Text(reinterpret_cast<uint8*>(data), length);
    TLWDisposePtr(data);
    return out;
}

// Built by hand and marked as connected, so a fetch can be tested without opening anything. The
// rest is zero, which leaves the prologue off and lets a test expect exactly one execute.
SourceConnection Connection() {
    SourceConnection connection{};
    SetPString(connection.sourceName, 256, "Stock");
    connection.environment = kEnvironment;
    connection.connection = kConnection;
    connection.connected = 1;
    return connection;
}

TEST_F(RemoteSources, TheRequestRecordsAreLaidOutByteForByte) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    ScopedFakeModule<1> httpModule(kHttpIID, Serve(http));
    const uint8 name[] = "Stock";
    const uint8 user[] = "ann";
    const uint8 password[] = "pw";
    int16 result = -1;
    // Lengths leave out the terminator: 5, 3 and 2 for "Stock", "ann" and "pw".
    ASSERT_TRUE(OdbcSourceConnect(kEnvironment, kConnection, name, 5, user, 3, password, 2, &result));
    EXPECT_EQ(result, 0);
    // The reference stays valid while other selectors add their records, since a map does not move
    // its elements. Another connect would overwrite the contents.
    const std::vector<uint8>& connect = odbc.records[kOdbcSelectorConnect];
    // Puts the 16-bit version together from its two bytes, low byte first.
    EXPECT_EQ(connect[0] | connect[1] << 8, 1) << "version 1";
    EXPECT_EQ(Slot(connect.data(), 8), kEnvironment);
    EXPECT_EQ(Slot(connect.data(), 16), kConnection);
    EXPECT_EQ(SlotPointer<const uint8>(connect.data(), 24), name);
    EXPECT_EQ(Slot(connect.data(), 32), 5u);
    EXPECT_EQ(SlotPointer<const uint8>(connect.data(), 40), user);
    EXPECT_EQ(Slot(connect.data(), 48), 3u);
    EXPECT_EQ(SlotPointer<const uint8>(connect.data(), 56), password);
    EXPECT_EQ(Slot(connect.data(), 64), 2u);
    // Offsets 72 to 112 are six output slots. Their addresses belong to the client's own
    // variables, so the test can ask no more than that they are set.
    for (int32 offset = 72; offset < 120; offset += 8)
        EXPECT_NE(Slot(connect.data(), offset), 0u) << "output slot at " << offset;
    // The unused tail must be zero, not leftover stack bytes.
    for (int32 offset = 120; offset < 152; ++offset)
        EXPECT_EQ(connect[offset], 0) << offset;

    // The HTTP twin: the same layout under 850 + n, with its 160-byte record; execute's outputs at 104.
    PlaceholderTableEntry table[2] = {};
    Ptr data = nullptr;
    int32 dataLength = 0;
    // Name, user and password serve here merely as three distinct buffers: in an execute request,
    // slots 40 and 56 are the ones Answer reads as the fragment and the criteria fragment.
    ASSERT_TRUE(HttpSourceExecuteRequest(kEnvironment, kConnection, name, 5, user, 3, password, 2, table, 2,
                                         &data, &dataLength, &result));
    // Both modules are installed, so this shows that the request went to the HTTP module alone.
    // Using count avoids creating the entry being tested for.
    EXPECT_EQ(odbc.records.count(kOdbcSelectorExecute), 0u);
    const std::vector<uint8>& execute = http.records[kOdbcSelectorExecute];
    EXPECT_EQ(SlotPointer<const uint8>(execute.data(), 24), name);
    EXPECT_EQ(SlotPointer<const uint8>(execute.data(), 40), user);
    EXPECT_EQ(Slot(execute.data(), 48), 3u);
    EXPECT_EQ(SlotPointer<const uint8>(execute.data(), 56), password);
    EXPECT_EQ(SlotPointer<PlaceholderTableEntry>(execute.data(), 72), table);
    EXPECT_EQ(Slot(execute.data(), 80), 2u);
    // The caller's own variables are passed through, so the module writes straight into them.
    EXPECT_EQ(SlotPointer<Ptr>(execute.data(), 88), &data);
    EXPECT_EQ(SlotPointer<int32>(execute.data(), 96), &dataLength);
    // Six slots again, from 104 to 144; the last eight bytes of the 160-byte record stay zero.
    for (int32 offset = 104; offset < 152; offset += 8)
        EXPECT_NE(Slot(execute.data(), offset), 0u) << "output slot at " << offset;
    EXPECT_EQ(Slot(execute.data(), 152), 0u);

    // Allocate, disconnect and free put their outputs at 24; the probe sends nothing.
    uint64 environment = 0;
    uint64 connection = 0;
    ASSERT_TRUE(OdbcSourceAllocHandles(&environment, &connection, &result));
    EXPECT_EQ(environment, kEnvironment);
    EXPECT_EQ(connection, kConnection);
    const std::vector<uint8>& alloc = odbc.records[kOdbcSelectorAllocHandles];
    EXPECT_EQ(SlotPointer<uint64>(alloc.data(), 8), &environment);
    // Six slots from 24 to 64. The handle slots before them hold addresses here, because
    // allocation is what fills the handles.
    for (int32 offset = 24; offset < 72; offset += 8)
        EXPECT_NE(Slot(alloc.data(), offset), 0u);
    // Must come before the two reads below: it creates the probe's record, and without one Slot
    // would read from an empty vector.
    EXPECT_TRUE(IsOdbcModulePresent());
    EXPECT_EQ(Slot(odbc.records[kOdbcSelectorProbe].data(), 8), 0u);
    EXPECT_EQ(Slot(odbc.records[kOdbcSelectorProbe].data(), 16), 0u);
}

TEST_F(RemoteSources, TheEntriesOfThePlaceholderTableFollowTheRequest) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    SearchCriteria criteria{};
    SetPString(criteria.prefix.text, sizeof(Str31), "P-");
    SetPString(criteria.suffix.text, sizeof(Str31), "-S");
    criteria.sqlFragment.on = 1;
    SetPString(criteria.sqlFragment.text, 256, "AND Live = 1");
    const ExtractionRecord extraction = Extraction();
    Handle auxKeys = TLWNewHandle(0);
    // Names and values alternate, each stored as a length byte and its text, so "size" takes 4 + 1
    // = 5 bytes. The expected label text joins the pairs as "size:XL;colour:red;".
    for (const char* text : {"size", "XL", "colour", "red"})
        TLWAppendBytesToHandle(PStr(text), auxKeys, static_cast<int32>(std::strlen(text)) + 1);
    using Table = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* what;
        bool criteria;
        bool style;
        bool everything;
        Table expected;
        std::string criteriaFragment;
    };
    // The tables are compared as vectors, so order counts as well as content. Prefix and suffix
    // wrap the search key, K7 becoming P-K7-S, while the sequence number stays K7. Naming criteria
    // adds two entries, the style name being empty if none is given; document, page, notes and
    // label entries appear when the request supplies them.
    const Case cases[] = {
        {"bare key",
         false,
         false,
         false,
         {{"<SEARCH_KEY>", "K7"},
          {"<RECORD_NUMBER>", "12"},
          {"<SEQUENCE_NUMBER>", "K7"},
          {"<DDF_NAME>", "Items"},
          {"<EXTRACTION_RECORD_NAME>", "Title"},
          {"<VARIABLE_LINK_NAME>", "Title"}},
         ""},
        {"criteria without a style record",
         true,
         false,
         false,
         {{"<SEARCH_KEY>", "P-K7-S"},
          {"<RECORD_NUMBER>", "12"},
          {"<SEQUENCE_NUMBER>", "K7"},
          {"<DDF_NAME>", "Items"},
          {"<EXTRACTION_RECORD_NAME>", "Title"},
          {"<VARIABLE_LINK_NAME>", "Title"},
          {"<SEARCH_CRITERIA_NAME>", "Live"},
          {"<STYLE_RECORD_NAME>", ""}},
         "AND Live = 1"},
        {"everything",
         true,
         true,
         true,
         {{"<SEARCH_KEY>", "P-K7-S"},
          {"<RECORD_NUMBER>", "12"},
          {"<SEQUENCE_NUMBER>", "K7"},
          {"<DDF_NAME>", "Items"},
          {"<EXTRACTION_RECORD_NAME>", "Title"},
          {"<VARIABLE_LINK_NAME>", "Title"},
          {"<SEARCH_CRITERIA_NAME>", "Live"},
          {"<STYLE_RECORD_NAME>", "Bold"},
          {"<DOC_NAME>", "Catalog.indd"},
          {"<PAGE_NAME>", "A"},
          {"<PAGE_NUMBER>", "3"},
          {"<NOTES_FIELD_1>", "n1"},
          {"<NOTES_FIELD_2>", "n2 ' OR 1=1"},
          {"<NOTES_FIELD_3>", "n3"},
          {"<LABEL_TREE_NODE>", "size:XL;colour:red;"}},
         "AND Live = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that the size check below counts this case's request alone.
        odbc.executed.clear();
        // Zeroed anew each time; otherwise pointers set for one case would add entries to the
        // next.
        FetchRequest request{};
        request.recordNumber = 12;
        request.key = Keep("K7");
        request.extractionRecord = &extraction;
        request.definitionName = Keep("Items");
        request.extractionRecordName = Keep("Title");
        if (c.criteria) {
            request.criteriaNamed = 1;
            request.searchCriteria = &criteria;
            request.searchCriteriaName = Keep("Live");
        }
        if (c.style)
            request.styleRecordName = Keep("Bold");
        if (c.everything) {
            request.documentName = Keep("Catalog.indd");
            request.pageName = Keep("A");
            request.pageNumber = Keep("3");
            request.matchValues[0] = Keep("n1");
            // The quote must arrive in the table exactly as written, neither escaped nor merged
            // into the fragment.
            request.matchValues[1] = Keep("n2 ' OR 1=1");
            request.matchValues[2] = Keep("n3");
            request.auxKeys = &auxKeys;
        }
        SourceConnection connection = Connection();
        // The result is ignored: no row is set up for the key, and the test looks at what was
        // sent.
        FetchWith(false, &connection, &request);
        // Fatal, because the lines below index the first element.
        ASSERT_EQ(odbc.executed.size(), 1u);
        EXPECT_EQ(odbc.executed[0].placeholders, c.expected);
        // The fragments go as they are: the values stay in the table.
        EXPECT_EQ(odbc.executed[0].fragment, "SELECT Name FROM Items WHERE Id = <SEARCH_KEY>");
        EXPECT_EQ(odbc.executed[0].criteriaFragment, c.criteriaFragment);
    }
    TLWDisposeHandle(auxKeys);
}

TEST_F(RemoteSources, ResultCodesMapToFetchStatuses) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    ScopedFakeModule<1> httpModule(kHttpIID, Serve(http));
    struct Case {
        bool http;
        const char* key;
        int16 code;
        const char* data;
        OSErr status;
        int16 fetchStatus;
        const char* value;
    };
    // The same number can mean different things to the two clients: -9012 is "no match" for ODBC
    // but an unmapped failure for HTTP, and -10012 the other way round. An unmapped code comes
    // back as an error status with the fetch status at kFetchFound, so the status has to be looked
    // at first. Code 0 with no data counts as no data and yields the substitute text.
    const Case cases[] = {
        {false, "found", 0, "Lamp", noErr, kFetchFound, "Lamp"},
        {false, "empty", 0, "", noErr, kFetchNoData, "no data"},
        {false, "error", -9043, "", noErr, kFetchSourceError, ""},
        {false, "bad1", -9009, "", noErr, kFetchBadTag, "bad tag"},
        {false, "bad2", -9041, "", noErr, kFetchBadTag, "bad tag"},
        {false, "bad3", -9042, "", noErr, kFetchBadTag, "bad tag"},
        {false, "none", -9012, "", noErr, kFetchNoMatch, "no match"},
        {false, "other", -10012, "", kOdbcExecuteErr, kFetchFound, ""},
        {true, "found", 0, "Lamp", noErr, kFetchFound, "Lamp"},
        {true, "empty", 0, "", noErr, kFetchNoData, "no data"},
        {true, "error1", -10043, "", noErr, kFetchSourceError, ""},
        {true, "bad1", -10009, "", noErr, kFetchBadTag, "bad tag"},
        {true, "bad3", -10042, "", noErr, kFetchBadTag, "bad tag"},
        {true, "none", -10012, "", noErr, kFetchNoMatch, "no match"},
        {true, "other", -9012, "", kHttpExecuteErr, kFetchFound, ""},
    };
    const ExtractionRecord extraction = Extraction();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.http ? "HTTP " : "ODBC ") + c.key);
        (c.http ? http : odbc).rows[c.key] = {c.code, c.data};
        FetchRequest request{};
        request.recordNumber = -1;
        request.key = Keep(c.key);
        request.extractionRecord = &extraction;
        SourceConnection connection = Connection();
        const FetchResult got = FetchWith(c.http, &connection, &request);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.fetchStatus, c.fetchStatus);
        EXPECT_EQ(got.value, c.value);
    }

    // The extraction record's own no-data text wins over the substitute.
    ExtractionRecord ownText = Extraction();
    ownText.nodata = 3;
    SetPString(ownText.nodatastring, sizeof(Str31), "n/a");
    FetchRequest request{};
    request.key = Keep("empty");
    request.extractionRecord = &ownText;
    SourceConnection connection = Connection();
    FetchResult got = FetchWith(false, &connection, &request);
    EXPECT_EQ(got.fetchStatus, kFetchNoData);
    EXPECT_EQ(got.value, "n/a");

    // Without an HTTP fragment the module is not asked.
    ExtractionRecord noFragment = Extraction();
    noFragment.reqFragment.on = 0;
    request.extractionRecord = &noFragment;
    // The cases above have already sent requests, so the test compares counts rather than
    // expecting none.
    const size_t before = http.executed.size();
    got = FetchWith(true, &connection, &request);
    EXPECT_EQ(got.fetchStatus, kFetchBadTag);
    EXPECT_EQ(got.value, "bad tag");
    EXPECT_EQ(http.executed.size(), before);
}

TEST_F(RemoteSources, TheTranslationTableAppliesToTheValueAndMayLeaveNothing) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    const std::string folder = fRoaming.Path() + "/Talvern/Lumivare/TransTable";
    // Needed first, as opening the stream does not create folders.
    boost::filesystem::create_directories(folder);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadTransTable reads it. 76 is the decimal code of the letter.
    std::ofstream(folder + "/Strip") << "76\r\n"; // deletes "L"
    ASSERT_EQ(LoadTransTable(PStr("Strip")), 0);
    odbc.rows["K1"] = {0, "LaL"};
    odbc.rows["K2"] = {0, "LLL"};
    const ExtractionRecord extraction = Extraction();
    FetchRequest request{};
    request.key = Keep("K1");
    request.extractionRecord = &extraction;
    SourceConnection connection = Connection();
    FetchResult got = FetchWith(false, &connection, &request);
    // Whether there is data is decided after translation: "LaL" leaves "a" and is found, while
    // "LLL" leaves nothing and turns into no data with its substitute text.
    EXPECT_EQ(got.fetchStatus, kFetchFound);
    EXPECT_EQ(got.value, "a");
    request.key = Keep("K2");
    got = FetchWith(false, &connection, &request);
    EXPECT_EQ(got.fetchStatus, kFetchNoData);
    EXPECT_EQ(got.value, "no data");
    // The table is shared state that a fetch uses without being handed it, so it is reset before
    // other tests fetch.
    ResetTransTable();
}

TEST_F(RemoteSources, AnExecuteThatDoesNotReachTheModuleFails) {
    const ExtractionRecord extraction = Extraction();
    FetchRequest request{};
    request.key = Keep("K1");
    request.extractionRecord = &extraction;
    // No fake is installed, yet the connection claims to be open, so the fetch gets as far as
    // sending its execute. Each client reports its own error code.
    SourceConnection connection = Connection();
    EXPECT_EQ(FetchWith(false, &connection, &request).status, kOdbcExecuteErr);
    EXPECT_EQ(FetchWith(true, &connection, &request).status, kHttpExecuteErr);
}

TEST_F(RemoteSources, TheHttpModulesMessageIsShownForItsTwoCodes) {
    ScopedFakeModule<1> httpModule(kHttpIID, Serve(http));
    http.rows["K1"] = {-10044, ""};
    http.rows["K2"] = {-10009, ""};
    http.message = "Service unavailable";
    const ExtractionRecord extraction = Extraction();
    FetchRequest request{};
    request.key = Keep("K1");
    request.extractionRecord = &extraction;
    SourceConnection connection = Connection();
    // Scripted for the first fetch alone. The second one carries the same message with code
    // -10009, and there the test expects a bad tag and scripts no alert.
    host::UIScript::ExpectAlert("Service unavailable");
    EXPECT_EQ(FetchWith(true, &connection, &request).fetchStatus, kFetchSourceError);
    request.key = Keep("K2");
    EXPECT_EQ(FetchWith(true, &connection, &request).fetchStatus, kFetchBadTag);
}

TEST_F(RemoteSources, AConnectionOpensOnceAndFailuresReleaseInReverseOrder) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    RecordDefinition* definition = Define("Items", kAccessODBC);
    SetPString(definition->fixed.sqlPrologue.text, 256, "BEGIN");
    definition->fixed.sqlPrologue.on = 1;
    Ptr pool = nullptr;
    // The triple used to connect comes from this source; the definition supplies the statements,
    // here the prologue.
    OpenSource source{};
    SetPString(source.odbcSourceName, 256, "Stock");
    SetPString(source.odbcUserId, 256, "ann");
    SetPString(source.odbcPassword, 256, "secret");

    SourceConnection* connection = nullptr;
    ASSERT_EQ(OpenOdbcConnection(&pool, &source, definition, &connection, noErr), noErr);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(source.odbcConnection, connection);
    EXPECT_EQ(connection->connected, 1);
    EXPECT_EQ(connection->environment, kEnvironment);
    // Opening stores the prologue with the connection but does not run it: the log below has no
    // execute.
    EXPECT_EQ(Text(connection->prologue.text + 1, connection->prologue.text[0]), "BEGIN");
    SourceConnection* again = nullptr;
    EXPECT_EQ(OpenOdbcConnection(&pool, &source, definition, &again, noErr), noErr);
    // The second open hands back the same pointer, and the log still shows a single allocation and
    // connect.
    EXPECT_EQ(again, connection);
    EXPECT_EQ(odbc.log, (std::vector<std::string>{"alloc", "connect Stock/ann/secret"}));
    // Closing whatever the status: disconnect, then free the handles.
    EXPECT_EQ(CloseOdbcConnection(&pool, &source, 17), 17);
    EXPECT_EQ(source.odbcConnection, nullptr);
    EXPECT_EQ(odbc.log,
              (std::vector<std::string>{"alloc", "connect Stock/ann/secret", "disconnect", "free"}));

    struct Case {
        const char* what;
        int32 failing;
        bool noMemory;
        OSErr status;
        std::vector<std::string> log;
    };
    // Each failure undoes just what had succeeded: no handles means nothing to free, a refused
    // connect frees the handles, and a connection record that cannot be allocated also needs the
    // disconnect. The last log also shows that the record is allocated after connecting. A failing
    // selector of 0 means that no call is refused.
    const Case cases[] = {
        {"handles", kOdbcSelectorAllocHandles, false, kOdbcAllocHandlesErr, {"alloc"}},
        {"connect",
         kOdbcSelectorConnect,
         false,
         kOdbcConnectErr,
         {"alloc", "connect Stock/ann/secret", "free"}},
        {"memory",
         0,
         true,
         kOdbcConnectionMemErr,
         {"alloc", "connect Stock/ann/secret", "disconnect", "free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odbc.log.clear();
        odbc.results.clear();
        if (c.failing)
            odbc.results[c.failing] = -1;
        // Switched on just around the open. The fake's answers to alloc and connect allocate no
        // block through TLWNewPtr, so the failure hits the client's own allocation.
        if (c.noMemory)
            host::MemoryServiceControl::FailAllAllocations(true);
        // A non-null start value proves that a failed open sets the output to null.
        connection = reinterpret_cast<SourceConnection*>(1);
        const OSErr status = OpenOdbcConnection(&pool, &source, definition, &connection, noErr);
        host::MemoryServiceControl::FailAllAllocations(false);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(connection, nullptr);
        EXPECT_EQ(source.odbcConnection, nullptr);
        EXPECT_EQ(odbc.log, c.log);
    }
    TLWPoolDisposeAll(&pool);
}

TEST_F(RemoteSources, PrologueAndEpilogueRunOncePerConnection) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    RecordDefinition* definition = Define("Items", kAccessODBC);
    definition->fixed.sqlPrologue.on = 1;
    SetPString(definition->fixed.sqlPrologue.text, 256, "BEGIN");
    definition->fixed.sqlEpilogue.on = 1;
    SetPString(definition->fixed.sqlEpilogue.text, 256, "END");
    OpenSource* source = nullptr;
    int16 answer = 99;
    ASSERT_EQ(
        OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, nullptr, nullptr, noErr, nullptr),
        noErr);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->odbcConnection, nullptr);
    // The first open connects but sends no statement; BEGIN first appears in the refresh further
    // down.
    EXPECT_EQ(odbc.log, (std::vector<std::string>{"alloc", "connect Stock/ann/secret"}));
    // Reused as long as the definition is unchanged.
    odbc.log.clear();
    ASSERT_EQ(
        OpenDataSourceForDefinition(definition, 1, 0, 0, &source, &answer, nullptr, nullptr, noErr, nullptr),
        noErr);
    EXPECT_TRUE(odbc.log.empty());
    // A refresh: the old connection's epilogue, then the new one's prologue, once each.
    Str255 report = {0};
    // The source is found through the ring and the definition. It keeps its place while its
    // connection is replaced, so the pointer from the first open can still be used for the check
    // on prologueRun.
    ASSERT_EQ(OpenOrRefreshDataSource(gSourceRing, definition, 1, 0, 1, 0, &answer, report, noErr), noErr);
    EXPECT_EQ(odbc.log, (std::vector<std::string>{"execute END", "disconnect", "free", "alloc",
                                                  "connect Stock/ann/secret", "execute BEGIN"}));
    EXPECT_EQ(source->odbcConnection->prologueRun, 1);

    // A prologue that fails asks whether to go on; Abort stops the open.
    odbc.log.clear();
    // This makes both statements fail, the old connection's epilogue and the new one's prologue,
    // so two dialogs are scripted. Pressing Abort at the epilogue does not hold up the release:
    // the log still shows disconnect, free and the new open.
    odbc.results[kOdbcSelectorExecute] = -1;
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                 {Act(host::DialogAction::kPress, kAbortButton)});
    host::UIScript::ExpectDialog(kLVTRPluginID, kModalAlertView,
                                 {Act(host::DialogAction::kPress, kAbortButton)});
    answer = 0;
    ASSERT_EQ(OpenOrRefreshDataSource(gSourceRing, definition, 1, 0, 1, 0, &answer, report, noErr), noErr);
    // The abort is reported through the answer, while the returned status stays noErr. A caller
    // that checks just the status would miss it.
    EXPECT_EQ(answer, -4);
    EXPECT_EQ(odbc.log, (std::vector<std::string>{"execute END", "disconnect", "free", "alloc",
                                                  "connect Stock/ann/secret", "execute BEGIN"}));
    // The report is a Pascal string, with its length in byte 0 and its text from byte 1; it must
    // name the statement that failed.
    EXPECT_NE(std::string(reinterpret_cast<char*>(report + 1), report[0]).find("BEGIN"), std::string::npos);
}

TEST_F(RemoteSources, ThePromptReturnsTheModulesTriple) {
    ScopedFakeModule<1> httpModule(kHttpIID, Serve(http));
    Define("Items", kAccessHTTP);
    // Longer than a Pascal string can hold, since its length byte ends at 255.
    http.promptUser = std::string(300, 'u');
    // The three strings lie 256 bytes apart in one array. The prompt gets the address of the first
    // and fills all three, so the order name, user, password is fixed.
    Str255 triple[3] = {{0}, {0}, {0}};
    SetPString(triple[1], 256, "before");
    uint8 cancelled = 9;
    ASSERT_EQ(PromptHttpSource(PStr("Items"), triple[0], &cancelled, noErr), noErr);
    EXPECT_EQ(cancelled, 0);
    // The starting values are the definition's; a long name is cut to 255 bytes.
    EXPECT_EQ(Text(triple[0] + 1, triple[0][0]), "https://example.test/items");
    EXPECT_EQ(Text(triple[1] + 1, triple[1][0]), std::string(255, 'u'));
    // The fake returned just a user, so the password is still the one from the definition.
    EXPECT_EQ(Text(triple[2] + 1, triple[2][0]), "hidden");
    EXPECT_EQ(http.log, (std::vector<std::string>{"alloc", "prompt", "disconnect", "free"}));

    // A refused connection is an error only when the caller asked for no cancel byte.
    http.log.clear();
    // A refused prompt was never connected, so the handles are freed without a disconnect. The log
    // covers both calls below, one without and one with a cancel byte.
    http.results[kOdbcSelectorConnectWithPrompt] = -1;
    EXPECT_EQ(PromptHttpSource(PStr("Items"), triple[0], nullptr, noErr), kHttpConnectErr);
    EXPECT_EQ(PromptHttpSource(PStr("Items"), triple[0], &cancelled, noErr), noErr);
    EXPECT_EQ(http.log, (std::vector<std::string>{"alloc", "prompt", "free", "alloc", "prompt", "free"}));
    // Failing to get handles has its own error code, distinct from a refused prompt.
    http.results[kOdbcSelectorAllocHandles] = -1;
    EXPECT_EQ(PromptHttpSource(PStr("Items"), triple[0], nullptr, noErr), kHttpAllocHandlesErr);
}

TEST_F(RemoteSources, AnAbsentModuleFallsBackToTheDataFile) {
    RecordDefinition* definition = Define("Items", kAccessODBC);
    const std::string dataPath = std::string(fRoaming.Path()) + "/items.csv";
    {
        FILE* file = std::fopen(dataPath.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("1,Lamp\n", file);
        std::fclose(file);
    }
    std::strncpy(definition->fixed.databaseFullPath, dataPath.c_str(),
                 sizeof definition->fixed.databaseFullPath - 1);
    uint8 found = 0;
    uint8 ready = 0;
    char path[kDataFilePathSize] = {0};
    // With neither module installed, both remote modes resolve to the file.
    EXPECT_EQ(GetDataAccessMode(kAccessODBC), kRemoteModeFile);
    EXPECT_EQ(GetDataAccessMode(kAccessHTTP), kRemoteModeFile);
    ASSERT_EQ(CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::string(path), dataPath);

    // Installed halfway through on purpose. The same question now gets another answer, so the mode
    // is worked out at the time of the call; HTTP still resolves to the file because its own
    // module is absent.
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    EXPECT_EQ(GetDataAccessMode(kAccessODBC), kRemoteModeODBC);
    EXPECT_EQ(GetDataAccessMode(kAccessHTTP), kRemoteModeFile);
    EXPECT_EQ(GetDataAccessMode(kAccessFile), kRemoteModeFile);
    ASSERT_EQ(CheckDataSourceStatus(definition, &found, &ready, path, nullptr, nullptr, noErr), noErr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(ready, 1);
    // The buffer still held the file's path from the first check, so the second one has to empty
    // it.
    EXPECT_STREQ(path, "");
}

TEST_F(RemoteSources, TheDialogListsAndTheSourceDialog) {
    ScopedFakeModule<0> odbcModule(kOdbcIID, Serve(odbc));
    odbc.items = {"Begin batch", "End batch", "Count rows"};
    std::vector<std::string> names;
    // The callback has no captures and gets the vector through the context pointer. Names arrive
    // as Pascal strings, so the lambda takes the length from byte 0. The comparison below also
    // checks their order and that listing stops after the third.
    ListOdbcStatementNames(
        Keep("Stock"),
        [](ConstStringPtr name, void* context) {
            static_cast<std::vector<std::string>*>(context)->push_back(Text(name + 1, name[0]));
        },
        &names);
    EXPECT_EQ(names, odbc.items);

    // The module's dialog gets the current definition's triple; without the module, an alert.
    RecordDefinition* definition = Define("Items", kAccessODBC);
    // The dialog functions take no arguments; the definition and its name come from these globals,
    // which TearDown clears again.
    gCurrentDefinition = definition;
    SetPString(GetCurrentDefinitionName(), 256, "Items");
    EXPECT_EQ(OpenOdbcSourceDialog(), 0);
    EXPECT_EQ(odbc.log.back(), "dialog Stock/ann/secret");
    // The ODBC fake alone is installed, so the HTTP dialog finds no module and must say so before
    // returning kModuleNotProcessed.
    host::UIScript::ExpectAlert("HTTP data source module is not installed");
    EXPECT_EQ(OpenHttpSourceDialog(), kModuleNotProcessed);
}

} // namespace
