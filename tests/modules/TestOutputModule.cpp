// An output module of the kind that writes print streams ('AQMf'), for the end-to-end runs of module
// merges. At start-up it registers with the main plug-in as an output device (PDF, 11007, unless
// TEST_OUTPUT_MODULE_DEVICE names another id). Its first action links the current definition's data
// (525), prepares a module merge of the front document (508), sets its options (1205) and starts the
// print stream to its device; the main plug-in then tells it of the merge (306) and hands it each idle
// step (307), in which it works as such a module does: it saves and reopens a working copy (530, 531,
// each waiting for its 402), builds the record pages (573), fills one chunk of them (504), reads every
// slot (542) and the text on the slot's page with the copies list (1294) and each slot's copies box
// (547), and closes the working copy (532). Its second action polls
// the merge (1206).
//
// Every call and answer is a line of its log, the file that TEST_OUTPUT_MODULE_LOG names, else
// "output-module.log" in the roaming folder; a test reads the log after the run. It shares the module
// code of TestCompanion: the two are never installed together.
#include "CActionComponent.h"
#include "CPMUnknown.h"
#include "IActiveContext.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMultiColumnTextFrame.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStartupShutdownService.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "WideString.h"
#include "data/access/RecordRanges.h"
#include "merge/AsyncReplies.h"
#include "merge/module/OutputDevices.h"
#include "modules/ModuleDispatcher.h"
#include "portability/TLWFourCharCode.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr uint32 kMainPlugInCode = TLWFourCharCode("ZidM");
constexpr uint32 kOwnCode = TLWFourCharCode("AQMf");
constexpr ModuleCodeEntry kEntries[] = {{kMainPlugInCode, PMIID(0x1B9B08)}};
constexpr ModuleCodeTable kCodes{kEntries, 1};
constexpr ActionID kPollAction(0x102104);

void Log(const std::string& line) {
    std::string path;
    if (const char* named = std::getenv("TEST_OUTPUT_MODULE_LOG"))
        path = named;
    else if (ISession* session = GetExecutionContextSession())
        path = session->GetRoamingFolder() + "/output-module.log";
    else
        return;
    std::ofstream log(path, std::ios::app);
    log << line << "\n";
}

int32 Device() {
    const char* named = std::getenv("TEST_OUTPUT_MODULE_DEVICE");
    return named ? static_cast<int32>(std::strtol(named, nullptr, 10)) : kDevicePDF;
}

// The start selector of a print stream to the device.
int32 StartSelector(int32 device) {
    switch (device) {
    case kDevicePostScript:
        return 1250;
    case kDevicePPML:
        return 1210;
    case kDevice11010:
        return 1248;
    default:
        return 1246;
    }
}

// One call into the main plug-in; the 16-bit result, or the call's own failure.
int16 Ask(int32 selector, ModuleResultRecord* record, ModuleDataBlock* data) {
    record->callerCode = static_cast<int32>(kOwnCode);
    ModuleCallBlock block = MakeModuleCallBlock(-1, selector, record, data);
    if (CallModuleThrough(kCodes, kMainPlugInCode, &block) != 0)
        return -32768;
    if (block.status != 0)
        return static_cast<int16>(block.status);
    return ModuleResultCode(*record);
}

struct Call {
    ModuleResultRecord record;
    ModuleDataBlock data;
    Call() {
        ZeroModuleRecord(&record);
        ZeroModuleRecord(&data);
    }
    void Slot(int n, void* value) { SetModuleSlot(data.slots, n, value); }
    int16 Send(int32 selector) { return Ask(selector, &record, &data); }
};

std::string Utf8(const WideString& text) {
    return PMString(text, PMString::kNoTranslate).GetUTF8String();
}

// The texts of the text frames on page `number` (1-based) of the document, joined by " | ", the
// paragraph breaks as "/".
std::string PageText(const UIDRef& document, int32 number) {
    IDataBase* database = document.GetDataBase();
    InterfacePtr<ISpreadList> spreads(database, database ? database->GetRootUID() : kInvalidUID,
                                      UseDefaultIID());
    if (!spreads)
        return "(no spreads)";
    int32 passed = 0;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(database, spreads->GetNthSpreadUID(s), UseDefaultIID());
        if (!spread)
            continue;
        if (number > passed + spread->GetNumPages()) {
            passed += spread->GetNumPages();
            continue;
        }
        UIDList items(database);
        spread->GetItemsOnPage(number - passed - 1, &items);
        std::string joined;
        for (int32 i = 0; i < items.Length(); ++i) {
            InterfacePtr<IHierarchy> node(database, items.At(i), UseDefaultIID());
            for (int32 c = 0; node && c < node->GetChildCount(); ++c) {
                InterfacePtr<IMultiColumnTextFrame> frame(static_cast<IMultiColumnTextFrame*>(
                    database->Instantiate(node->GetChildUID(c), IID_IMULTICOLUMNTEXTFRAME)));
                InterfacePtr<ITextModel> story(frame ? frame->QueryTextModel() : nullptr);
                if (!story)
                    continue;
                WideString text;
                story->CopyText(0, story->TotalLength(), &text);
                std::string line = Utf8(text);
                while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                    line.pop_back();
                for (char& ch : line)
                    if (ch == '\r' || ch == '\n')
                        ch = '/';
                joined += (joined.empty() ? "" : " | ") + line;
            }
        }
        return joined;
    }
    return "(no page " + std::to_string(number) + ")";
}

// The merge as this module drives it, one step of work a 307.
struct Run {
    UIDRef templateDocument;
    UIDRef workingDocument;
    int step = 0;             // the 307s had
    int piece = 0;            // the next piece of work
    int32 recordsPerPage = 1; // as the steps' range block gives them
    int32 impositionMode = 1;
    int32 waitingFor = 0; // the asynchronous selector whose 402 has not come yet
};
Run gRun;

// Sends an asynchronous selector; its 402 may come before the call returns.
void StartAsync(int32 selector, Call& call) {
    gRun.waitingFor = selector;
    const int16 result = call.Send(selector);
    Log(std::to_string(selector) + ": " + std::to_string(result));
    if (result != 0)
        gRun.waitingFor = 0; // refused: no answer comes
}

void BuildAndFill() {
    Call pages;
    UIDRef document = gRun.workingDocument;
    pages.Slot(1, &document);
    pages.data.numbers[0] = 100; // the largest chunk
    pages.data.options[2] = 1;   // with the chunk computation
    Log("573: " + std::to_string(pages.Send(573)));

    Call chunk;
    int32 slotsDone = -1;
    chunk.Slot(1, &document);
    chunk.Slot(2, &slotsDone);
    chunk.data.numbers[0] = 1; // the first record position
    chunk.data.numbers[1] = 7; // the end position: six slots
    chunk.data.numbers[2] = gRun.recordsPerPage;
    chunk.data.numbers[3] = gRun.impositionMode;
    chunk.data.options[0] = 1; // with the passes that fill the pages
    const int16 filled = chunk.Send(504);
    Log("504: " + std::to_string(filled) + " slots " + std::to_string(slotsDone));

    // The copies of each slot, as a module that prints copies reads them.
    Call copies;
    const RecordNumberList* list = nullptr;
    copies.Slot(1, &list);
    std::string counts;
    const int16 listed = copies.Send(1294);
    // The list is the main plug-in's: read as laid out, its entries inline until it grew.
    const int32* entries = list ? (list->entries ? list->entries : list->inlineEntries) : nullptr;
    for (int32 i = 0; list && i < list->count; ++i)
        counts += " " + std::to_string(entries[i]);
    Log("1294: " + std::to_string(listed) + " copies" + counts);

    for (int32 n = 0; n < slotsDone; ++n) {
        Call box;
        UIDRef boxDocument;
        char* boxText = nullptr;
        int16 duplicated = -1;
        box.Slot(1, &boxDocument);
        box.Slot(2, &boxText);
        box.Slot(3, &duplicated);
        box.data.numbers[0] = n;
        box.data.numbers[1] = 1; // the copies box
        const int16 read = box.Send(547);
        Log("547 slot " + std::to_string(n) + " kind 1: " + std::to_string(read) + " text \"" +
            (boxText ? boxText : "") + "\"");
        if (boxText)
            TLWDisposePtr(boxText);

        Call info;
        uint8 flagged = 0;
        int32 numbers[6] = {-1, -1, -1, -1, -1, -1};
        info.data.numbers[0] = n;
        info.Slot(2, &flagged);
        for (int k = 0; k < 6; ++k)
            info.Slot(3 + k, &numbers[k]);
        const int16 result = info.Send(542);
        Log("542 slot " + std::to_string(n) + ": " + std::to_string(result) + " records " +
            std::to_string(numbers[0]) + "-" + std::to_string(numbers[1]) + " flagged " +
            std::to_string(flagged) + " text \"" + PageText(gRun.workingDocument, n + 1) + "\"");
    }
}

// One piece of the work: false when there is none left.
bool Work() {
    switch (gRun.piece++) {
    case 0: {
        Call save;
        UIDRef document = gRun.templateDocument;
        save.Slot(1, &document);
        StartAsync(530, save);
        return true;
    }
    case 1: {
        // The saved template is the working copy: 531 answers at once while it is open, and reopens it
        // into slot 1 otherwise.
        gRun.workingDocument = gRun.templateDocument;
        Call reopen;
        reopen.Slot(1, &gRun.workingDocument);
        StartAsync(531, reopen);
        return true;
    }
    case 2:
        BuildAndFill();
        return true;
    case 3: {
        Call close;
        UIDRef closed = gRun.workingDocument;
        close.Slot(1, &closed);
        StartAsync(532, close);
        return true;
    }
    default:
        return false;
    }
}

// One step: 0 when the module's work is done. An operation whose 402 came before its call returned
// needs no step of its own: the work goes on at once, as a module driving its merge from its own loop
// would.
uint8 Step() {
    if (gRun.waitingFor != 0) {
        Log("waiting for 402 of " + std::to_string(gRun.waitingFor));
        return 1;
    }
    while (Work())
        if (gRun.waitingFor != 0)
            return 1;
    return 0;
}

class TestOutputModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        block->status = 0;
        switch (block->selector) {
        case 306: {
            const auto* context = static_cast<const MergeContextBlock*>(block->args);
            const auto* data = static_cast<const ModuleDataBlock*>(block->data);
            int32 keys = 0;
            std::memcpy(&keys, reinterpret_cast<const uint8*>(data) + 124, sizeof keys);
            gRun = Run();
            gRun.templateDocument = context->outputDocument;
            Log("306: records per page " + std::to_string(context->recordsPerPage) + " keys " +
                std::to_string(keys) + " document " +
                (context->outputDocument.GetUID().IsValid() ? "set" : "none"));
            return;
        }
        case 307: {
            auto* data = static_cast<ModuleDataBlock*>(block->data);
            auto* more = static_cast<uint8*>(GetModuleSlot(data->slots, 1));
            if (const auto* range = static_cast<const uint8*>(GetModuleSlot(data->slots, 8))) {
                std::memcpy(&gRun.recordsPerPage, range + kRangeBlockRecordsPerPage, sizeof(int32));
                std::memcpy(&gRun.impositionMode, range + kRangeBlockImpositionMode, sizeof(int32));
            }
            Log("307 step " + std::to_string(gRun.step++));
            const uint8 again = Step();
            if (more)
                *more = again;
            return;
        }
        case 402: {
            const auto* result = static_cast<const ModuleAsyncResult*>(block->args);
            Log("402 (" + std::to_string(result->result) + ") for " + std::to_string(result->selector) +
                (result->answer ? " declined" : ""));
            if (result->selector == gRun.waitingFor)
                gRun.waitingFor = 0;
            return;
        }
        default:
            Log("called with " + std::to_string(block->selector));
            return;
        }
    }
};

void Register() {
    ModuleResultRecord area[1];
    ZeroModuleRecord(area);
    auto* registration = reinterpret_cast<OutputDeviceRegistration*>(area);
    registration->deviceID = Device();
    const char name[] = "Test Output Module";
    registration->name[0] = sizeof name - 1;
    std::memcpy(registration->name + 1, name, sizeof name - 1);
    registration->moduleCode = static_cast<int32>(kOwnCode);
    ModuleCallBlock block = MakeModuleCallBlock(-1, 302, area, nullptr);
    const int32 called = CallModuleThrough(kCodes, kMainPlugInCode, &block);
    Log("302 " + std::to_string(registration->deviceID) + ": " +
        std::to_string(called != 0 ? called : block.status));
}

class TestOutputModuleStartup : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    // The main plug-in starts first (modules load in name order) and empties its device table then.
    void Startup() override { Register(); }
    void Shutdown() override {}
};

class TestOutputModuleActions : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext* context, ActionID action, GSysPoint, IPMUnknown*) override {
        if (action == kPollAction) {
            Call poll;
            int32 state = -1, percent = -1;
            poll.Slot(3, &state);
            poll.Slot(4, &percent);
            const int16 result = poll.Send(1206);
            Log("1206: " + std::to_string(result) + " state " + std::to_string(state));
            return;
        }
        IDocument* front = context ? context->GetContextDocument() : nullptr;
        UIDRef document = front ? ::GetUIDRef(front) : UIDRef();
        // A first link value links the current definition's data file, as the definition names it.
        Call value;
        value.record.text[0] = 4;
        std::memcpy(value.record.text + 1, "Name", 4);
        value.data.numbers[1] = 2;
        Log("525: " + std::to_string(value.Send(525)));
        for (int n : {1, 2})
            if (void* block = GetModuleSlot(value.data.slots, n))
                TLWDisposePtr(static_cast<Ptr>(block));

        // One output file for all records, so that one chunk takes them all.
        Call naming;
        int32 perFile = 0;
        naming.Slot(5, &perFile);
        Log("1231: " + std::to_string(naming.Send(1231)));

        Call prepare;
        int32 links = -1, perPage = -1;
        prepare.Slot(1, &document);
        prepare.Slot(6, &links);
        prepare.Slot(7, &perPage);
        const int16 prepared = prepare.Send(508);
        Log("508: " + std::to_string(prepared) + " links " + std::to_string(links) + " records per page " +
            std::to_string(perPage));

        Call options;
        int32 first = 0, last = 0, fitSet = -2; // every record, copy-fit as it is
        options.Slot(1, &first);
        options.Slot(2, &last);
        options.Slot(6, &fitSet);
        Log("1205: " + std::to_string(options.Send(1205)));

        Call start;
        const int32 selector = StartSelector(Device());
        Log(std::to_string(selector) + ": " + std::to_string(start.Send(selector)));
    }
};
} // namespace

REGISTER_IMPLEMENTATION(TestOutputModuleActions, 0x102101);
REGISTER_IMPLEMENTATION(TestOutputModule, 0x102102);
REGISTER_IMPLEMENTATION(TestOutputModuleStartup, 0x102105);
