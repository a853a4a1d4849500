// What the ODBC and HTTP data-source modules send back, as the main plug-in's clients read it: the
// names of a source's stored items for the dialog lists, and an execute's data block, its length and
// its message, fetched as a field value. A module of the input stands in for either companion module.
//
// The input: a byte of options (bit 0: HTTP, else ODBC; bits 1-2 pick the execute's result code; bit 3:
// the data's length says more than its block holds), then pieces separated by 0xFF bytes: the execute's
// data, its message, then one item name a piece.
#include "FuzzHost.h"

#include "CPMUnknown.h"
#include "InterfacePtr.h"
#include "SessionImplementations.h"
#include "UIScript.h"
#include "data/access/DataAccess.h"
#include "data/access/RemoteSources.h"
#include "data/definitions/RecordDefinition.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 16 * 1024;
constexpr PMIID kOdbcIID{0x126B00};
constexpr PMIID kHttpIID{0x1DB100};
constexpr int32 kHttpSelectorBase = 850;

struct Replies {
    int16 executeResult = 0;
    bool lyingLength = false;
    std::vector<std::string> pieces; // data, message, item names
};
Replies gReplies;

// The record stores the address of a caller's variable in eight bytes at the given offset. Copying
// the bytes out with memcpy puts no alignment demand on that offset.
template <class T> T* SlotPointer(uint8* record, int32 offset) {
    uint64 value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}

// The block has exactly the size of the text, with no terminator, so a reader has to go by the
// length reported beside it.
Ptr NewBlock(const std::string& bytes) {
    Ptr block = TLWNewPtr(static_cast<uint32>(bytes.size()));
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Answers the calls the clients make, from the input's replies; both modules answer alike.
class ReplyingModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        int32 selector = block->selector;
        // Shifts the HTTP numbers onto the ODBC ones, so one set of branches serves both: 850
        // becomes kOdbcSelectorProbe, 851 the number after it.
        if (selector >= kHttpSelectorBase)
            selector -= kHttpSelectorBase - kOdbcSelectorProbe;
        auto* record = static_cast<uint8*>(block->args);
        block->status = 0;
        int16 result = 0;
        if (selector == kOdbcSelectorListItem) {
            const int32 index = *SlotPointer<int32>(record, 8);
            // Items start after the data and the message, so index 0 is piece 2. The sign test
            // below is needed because index -1 would wrap round to piece 1 and hand out the
            // message as a name.
            const size_t piece = static_cast<size_t>(index) + 2;
            if (index < 0 || piece >= gReplies.pieces.size()) {
                result = 1;
            } else {
                *SlotPointer<Ptr>(record, 32) = NewBlock(gReplies.pieces[piece]);
                *SlotPointer<int32>(record, 40) = static_cast<int32>(gReplies.pieces[piece].size());
            }
        } else if (selector == kOdbcSelectorExecute) {
            // The result code is independent of the blocks: a failing execute still hands over its
            // data and message.
            result = gReplies.executeResult;
            const std::string& data = gReplies.pieces[0];
            // Empty data leaves the caller's pointer and length as they were. With the lying
            // length, 5 bytes are reported as 1005; the message's length is always the real one.
            if (!data.empty()) {
                *SlotPointer<Ptr>(record, 88) = NewBlock(data);
                *SlotPointer<int32>(record, 96) =
                    static_cast<int32>(data.size()) + (gReplies.lyingLength ? 1000 : 0);
            }
            const std::string& message = gReplies.pieces[1];
            if (!message.empty()) {
                *SlotPointer<Ptr>(record, 136) = NewBlock(message);
                *SlotPointer<int32>(record, 144) = static_cast<int32>(message.size());
            }
        }
        // The result goes into the record at byte 2 for every selector, 0 for those not handled
        // above.
        std::memcpy(record + 2, &result, sizeof result);
    }
};

class ReplyingOdbc : public ReplyingModule {
public:
    using ReplyingModule::ReplyingModule;
};
class ReplyingHttp : public ReplyingModule {
public:
    using ReplyingModule::ReplyingModule;
};

// Registration is done once per process and outlasts the inputs; only gReplies changes between
// them.
void InstallModules() {
    static bool installed = false;
    if (installed)
        return;
    std::string problem;
    if (!host::AddSessionImplementation(
            host::SessionImplementationOf<ReplyingOdbc>(kOdbcIID, ImplementationID(0x7D0180)), &problem) ||
        !host::AddSessionImplementation(
            host::SessionImplementationOf<ReplyingHttp>(kHttpIID, ImplementationID(0x7D0181)), &problem))
        std::abort();
    installed = true;
}

// Writes a Pascal string, cut to size - 1 bytes: "Stock" becomes the byte 5 and five characters.
// The size must be 1 to 256, so that the length fits its byte.
void SetText(uint8* field, size_t size, const char* text) {
    const size_t length = std::min(std::strlen(text), size - 1);
    field[0] = static_cast<uint8>(length);
    std::memcpy(field + 1, text, length);
}

void CountName(ConstStringPtr name, void* context) {
    if (!name)
        std::abort();
    ++*static_cast<int32*>(context);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kLargestInput)
        return 0;
    StartFuzzHost();
    InstallModules();
    const bool http = data[0] & 1;
    static const int16 kResults[] = {0, 1, 100, -1};
    gReplies = Replies();
    // An options byte of 4 gives index 2, so the execute answers 100.
    gReplies.executeResult = kResults[(data[0] >> 1) & 3];
    gReplies.lyingLength = data[0] & 8;
    std::string piece;
    for (size_t i = 1; i < size; ++i) {
        if (data[i] == 0xFF) {
            gReplies.pieces.push_back(piece);
            piece.clear();
        } else {
            piece += static_cast<char>(data[i]);
        }
    }
    // The last piece has no separator after it and is added here, even when empty: "ab", 0xFF,
    // "cd", 0xFF yields "ab", "cd" and an empty message-side item.
    gReplies.pieces.push_back(piece);
    while (gReplies.pieces.size() < 2)
        gReplies.pieces.emplace_back();

    Str255 source;
    SetText(source, sizeof source, "Stock");
    int32 names = 0;
    (http ? ListHttpRequestNames : ListOdbcStatementNames)(source, CountName, &names);
    // An input of separators alone offers up to 16,382 names, so this holds only if the listing
    // stops by itself.
    if (names > 1500)
        std::abort();

    SourceConnection connection{};
    SetText(connection.sourceName, sizeof connection.sourceName, "Stock");
    connection.connected = 1;
    ExtractionRecord extraction{};
    // Both fragments are switched on, so the same extraction record serves whichever client the
    // options pick.
    extraction.sqlFragment.on = 1;
    SetText(extraction.sqlFragment.text, sizeof extraction.sqlFragment.text,
            "SELECT Name WHERE Id = <SEARCH_KEY>");
    extraction.reqFragment.on = 1;
    SetText(extraction.reqFragment.text, sizeof extraction.reqFragment.text, "name?id=<SEARCH_KEY>");
    Str255 key;
    SetText(key, sizeof key, "7");
    FetchRequest request{};
    request.recordNumber = -1;
    request.key = key;
    request.extractionRecord = &extraction;
    for (uint8 utf8Wanted = 0; utf8Wanted < 2; ++utf8Wanted) {
        Ptr value = nullptr;
        // Starts at -1 so that a value returned without its length being set fails the check
        // below.
        int32 length = -1;
        int16 fetchStatus = 0;
        (http ? FetchHttpRecord : FetchOdbcRecord)(&connection, &request, utf8Wanted, &value, &length,
                                                   &fetchStatus, noErr);
        // Catches a client that passes on the module's inflated length instead of one its own
        // block can hold.
        if (value && (length < 0 || static_cast<uint32>(length) > TLWGetPtrSize(value)))
            std::abort();
        TLWDisposePtr(value);
    }
    host::UIScript::Reset();
    return 0;
}
