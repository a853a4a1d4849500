// The whole build-document merge at scale: a one-page template of ten text frames, each holding one
// text link of key 1, and a graphic frame with a picture link, merged from a data file of 10,000
// records whose picture field names one of ten PNG files. The merge runs as the menu starts it
// (MergeToOutput) and then through the plug-in's idle task until its stage is back at 0: 10,000 pages.
// Its yardstick, run in turns with it over three rounds, is the same pages made by hand through the
// host's commands (the template's spread duplicated and each frame's story replaced by the record's
// value, without fetch, links or picture). Targets in processor time, which a busy machine disturbs
// less than the clock: the merge at most 10 times the pages made by hand; the first merge of the
// process with the index build of the data file before it and the save after it (what a user waits for
// on a first merge, with a heap still to grow) at most 4 times the pages made by hand and saved as the
// first work of a fresh process (`--first-by-hand`), whose heap is still to grow alike. Page
// building, the pull passes and the recomposing at the merge's end are timed apart around their calls
// (the wrappers below), within the same merges; the save of the merged document, which a user runs
// next, is timed after each merge. A preflight of the same template and records follows, as the menu
// starts it: target at most 1.0 times the fastest merge.
//
// Memory: merges of 1,000, 5,000 and 10,000 records run each in a fresh process of this program
// (`--memory-case N`), which reports its peak resident memory (VmHWM); a one-record merge in a fresh
// process is the base. Target: the three figures of peak memory above the base per page differ by at
// most 25 %.
//
// Rules: the same merge with the rules plug-in Gavelin loaded (the built module, installed beside the
// main plug-in), in fresh processes of this program (`--rules-case with|without ROUND`) taken in turns,
// each merge timed on its own:
// - each of the ten text links naming a rule of five conditions (four tests of the link's own value
//   that do not hold and the default condition, which adds a suffix): at most 1.5 times the merge of the
//   same template without rule names, with Gavelin loaded;
// - the template without rule names or tags, at most 1.1 times the merge without Gavelin (the merge then
//   still asks Gavelin for the rule tag of every frame and page it pulls);
// - the page and two of its frames tagged with a rule whose only condition does nothing ("No Action"):
//   at most 1.25 times the merge without Gavelin.
// The rule set is the record definition's, handed to Gavelin as choosing the definition hands it. Each
// process merges once untimed, then three times (with Gavelin each template once, in an order that
// turns with the round); the fastest merge of each template over the five rounds counts. Without
// Gavelin only the merge at the place the plain template takes with it counts, so that every side is the
// fastest of five merges.
//
// Tables and action frames: a template that adds to the plain one a text frame holding a variable table
// of five rows and three columns (a label, the link of one of the first five fields, a note), whose
// criterion never holds, and makes the Street frame an action frame whose criterion never holds either.
// Each chunk then walks its stories twice (action frames are collected in a round of their own) and
// tests every row of each page's table. Target: at least 0.5 times the plain merge's records/s. The
// plain merge is timed beside it with the table and action-frame steps skipped (their entry points,
// wrapped below, return at once), as it ran before there were any: the plain merge within 5 % of that.
// The three merges take turns over five rounds in this process; the fastest of each counts.
//
// Print stream: the template without its picture frame (the chunks of a print stream place no pictures
// yet) and the same records printed through an output module that lives in this program, registered as
// the PDF device, as such a module drives it: it prepares, sets the range and starts the print stream
// through the module interface; told of the merge it saves the template as the working copy; in each
// step it builds one chunk of record pages (573, with the chunk computation: 250 pages, as one output
// file for all records gives) and fills it (504), then closes and reopens the working copy for the next
// chunk. Target: at least 0.8 times the records/s of the build merge of the same template, the two
// taking turns over three rounds, the fastest of each counting.
#include "BenchHost.h"
#include "BenchMerge.h"
#include "BenchRuleSet.h"

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "FastestRuns.h"
#include "HostText.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateSpreadCmdData.h"
#include "IHierarchy.h"
#include "ISpreadList.h"
#include "ITableModel.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextStoryThread.h"
#include "InterfacePtr.h"
#include "SessionImplementations.h"
#include "UIScript.h"
#include "drivers/MergeStages.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/clients/LVTRRulesClient.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRAttributeRecords.h"
#include "merge/module/ModuleServer.h"
#include "merge/module/OutputDevices.h"
#include "modules/ModuleCallBlock.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/layout/LVTRThreadOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
constexpr int32 kRecords = 10000;
// The merge's least processor time against the same pages made by hand; and the first merge of the
// process with its index build and its save, against the pages made by hand and saved.
constexpr double kByHandRatio = 10;
constexpr double kFirstMergeRatio = 4;
constexpr int32 kRateRounds = 3;
// A preflight of the same records takes at most this times the fastest build merge.
constexpr double kPreflightRatio = 1.0;
constexpr double kMemorySpread = 0.25;
constexpr double kRepeatAtMostSeconds = 60;
constexpr int32 kMemoryCases[] = {1000, 5000, 10000};
constexpr char kMemoryCaseArgument[] = "--memory-case";
constexpr char kRulesCaseArgument[] = "--rules-case";
constexpr int32 kRulesRounds = 5;
constexpr double kRuledLinksTarget = 1.5;
constexpr double kUntaggedTarget = 1.1;
constexpr double kTaggedTarget = 1.25;
constexpr double kTablesRateShare = 0.5;
constexpr double kPlainBeforeTarget = 1.05;
constexpr int32 kTablesRounds = 5;
constexpr double kPrintStreamRateShare = 0.8;
constexpr int32 kLargestChunk = 250;

std::string gTemplatePath;

// What the last page of a merge of `records` records shows: each field's value and the picture.
std::vector<std::string> WantedOnLastPage(int32 records, const std::string& suffix = std::string()) {
    std::vector<std::string> wanted;
    for (int32 field = 0; field < kBenchTextFieldCount; ++field)
        wanted.push_back(NumberedFieldValue(field, records) + suffix);
    wanted.push_back("\"" + BenchPictureName(records) + "\"");
    return wanted;
}

bool SetUp() {
    if (!SetUpMergeData(kRecords, NumberedFieldValue))
        return false;
    gTemplatePath = MakeBenchTemplate(BenchTemplate());
    return !gTemplatePath.empty();
}

// ---------------------------------------------------------------------------------------------------
// The parts of the merge, timed around their calls: the linker sends the merge's calls of these routines
// to the wrappers below (bench/CMakeLists.txt, --wrap), which time the real ones. A part called inside
// another (the recompose that ends page building) counts with the outer one; the re-threading of each
// slot's frames is also shown on its own, as a share of page building.

struct MergeParts {
    double building = 0;
    double rethreading = 0; // within building
    double passes = 0;
    double recomposing = 0;
};
MergeParts gParts;
int32 gPartDepth = 0;

template <typename Call> auto TimePart(double* seconds, Call call) {
    if (gPartDepth++ > 0) {
        auto result = call();
        --gPartDepth;
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    --gPartDepth;
    return result;
}
} // namespace

extern "C" {
// PrepareOutputChunk(uint8, OSErr)
OSErr __real__Z18PrepareOutputChunkhs(uint8 groupPicturePass, OSErr status);
OSErr __wrap__Z18PrepareOutputChunkhs(uint8 groupPicturePass, OSErr status) {
    return TimePart(&gParts.building,
                    [&] { return __real__Z18PrepareOutputChunkhs(groupPicturePass, status); });
}
// ReapplyThreadOrderInRuns(IDocument*, const std::vector<PageRun>&), called by page building once per
// chunk for the slots it built.
void __real__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(IDocument*,
                                                                                const std::vector<PageRun>&);
void __wrap__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(
    IDocument* document, const std::vector<PageRun>& runs) {
    const auto start = std::chrono::steady_clock::now();
    __real__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(document, runs);
    gParts.rethreading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// RunTextPullPass(IDocument*, int16*, StringPtr, uint8, int16*) and RunFramePullPass likewise.
void __real__Z15RunTextPullPassP9IDocumentPsPhhS1_(IDocument*, int16*, StringPtr, uint8, int16*);
void __wrap__Z15RunTextPullPassP9IDocumentPsPhhS1_(IDocument* document, int16* state, StringPtr key,
                                                   uint8 countFirst, int16* status) {
    TimePart(&gParts.passes, [&] {
        __real__Z15RunTextPullPassP9IDocumentPsPhhS1_(document, state, key, countFirst, status);
        return 0;
    });
}
void __real__Z16RunFramePullPassP9IDocumentPsPhhS1_(IDocument*, int16*, StringPtr, uint8, int16*);
void __wrap__Z16RunFramePullPassP9IDocumentPsPhhS1_(IDocument* document, int16* state, StringPtr key,
                                                    uint8 countFirst, int16* status) {
    TimePart(&gParts.passes, [&] {
        __real__Z16RunFramePullPassP9IDocumentPsPhhS1_(document, state, key, countFirst, status);
        return 0;
    });
}
// CollectActionFrames(ITextModel*, int16, int32*) and ApplyVarTables(ITextModel*): skipped while the plain
// merge is timed as it ran before variable tables and action frames.
bool gSkipTableSteps = false;
int32 __real__Z19CollectActionFramesP10ITextModelsPi(ITextModel*, int16, int32*);
int32 __wrap__Z19CollectActionFramesP10ITextModelsPi(ITextModel* story, int16 append, int32* count) {
    if (!gSkipTableSteps)
        return __real__Z19CollectActionFramesP10ITextModelsPi(story, append, count);
    if (count)
        *count = 0;
    return 0;
}
int16 __real__Z14ApplyVarTablesP10ITextModel(ITextModel*);
int16 __wrap__Z14ApplyVarTablesP10ITextModel(ITextModel* story) {
    return gSkipTableSteps ? 0 : __real__Z14ApplyVarTablesP10ITextModel(story);
}
// RecomposeDocument(IDocument*, int16) and RecomposeDocumentByRef(const UIDRef&, int16).
int32 __real__Z17RecomposeDocumentP9IDocuments(IDocument*, int16);
int32 __wrap__Z17RecomposeDocumentP9IDocuments(IDocument* document, int16 reset) {
    return TimePart(&gParts.recomposing,
                    [&] { return __real__Z17RecomposeDocumentP9IDocuments(document, reset); });
}
int32 __real__Z22RecomposeDocumentByRefRK6UIDRefs(const UIDRef&, int16);
int32 __wrap__Z22RecomposeDocumentByRefRK6UIDRefs(const UIDRef& document, int16 reset) {
    return TimePart(&gParts.recomposing,
                    [&] { return __real__Z22RecomposeDocumentByRefRK6UIDRefs(document, reset); });
}
}

namespace {
// ---------------------------------------------------------------------------------------------------
// The timed merge: a freshly opened template merged; only the merge itself is timed. The merged
// document is checked and closed afterwards.

struct TimedMerge {
    bool ok = false;
    double seconds = 0;
    MergeParts parts;
    // Saving the merged document, as a user does next.
    double saving = 0;
    // The processor time of the merge and of the save, which a loaded machine disturbs less.
    double cpuSeconds = 0;
    double cpuSaving = 0;
};

TimedMerge MergeTemplate(int32 records) {
    TimedMerge result;
    IDocument* document = OpenBenchTemplate(gTemplatePath);
    if (!document)
        return result;
    gParts = MergeParts();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool merged = RunBenchMerge(records);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    result.parts = gParts;
    result.ok = merged && CheckLastMergedPage(document, records, WantedOnLastPage(records));
    const double cpuSaveStart = ProcessCpuSeconds();
    const auto saveStart = std::chrono::steady_clock::now();
    if (result.ok && !SaveBenchDocument(document, "Merged"))
        result.ok = false;
    result.saving = std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
    result.cpuSaving = ProcessCpuSeconds() - cpuSaveStart;
    CloseBenchDocument(document);
    return result;
}

void PrintParts(const char* title, const TimedMerge& merge) {
    std::printf("\n%s\n", title);
    const MergeParts& parts = merge.parts;
    const auto line = [](const char* label, double seconds) {
        std::printf("%-60s %8.0f ms\n", label, seconds * 1000);
    };
    line("whole merge (MergeToOutput and the idle task's merge step)", merge.seconds);
    line("  page building (PrepareOutputChunk)", parts.building);
    line("    of it, the frames of each slot threaded again", parts.rethreading);
    line("  pull passes (text and frames)", parts.passes);
    line("  recomposing at the merge's end", parts.recomposing);
    line("  the rest (start, set-up, page checks, finish)",
         merge.seconds - parts.building - parts.passes - parts.recomposing);
    line("saving the merged document (SaveAs)", merge.saving);
    line("processor time of the merge", merge.cpuSeconds);
    line("processor time of the save", merge.cpuSaving);
}

// ---------------------------------------------------------------------------------------------------
// Memory: a merge in a process of its own, which prints its peak resident memory and its times.

int64 PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

constexpr char kMemoryCaseLine[] =
    "memory-case %d peak-kib %lld seconds %lf building %lf rethreading %lf passes %lf";

int RunMemoryCase(int32 records) {
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start() || !SetUp())
        return 1;
    const TimedMerge merge = MergeTemplate(records);
    if (merge.ok)
        std::printf(kMemoryCaseLine, records, static_cast<long long>(PeakResidentKiB()), merge.seconds,
                    merge.parts.building, merge.parts.rethreading, merge.parts.passes);
    std::printf("\n");
    TearDownMergeData();
    return merge.ok ? 0 : 1;
}

struct MemoryCase {
    int64 peakKiB = -1; // -1: the case failed
    double seconds = 0, building = 0, rethreading = 0, passes = 0;
};

MemoryCase MeasureMemoryCase(int32 records) {
    MemoryCase result;
    const std::string command =
        "'" + BenchProgramPath() + "' " + kMemoryCaseArgument + " " + std::to_string(records);
    std::fflush(stdout);
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return result;
    MemoryCase read;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        int count = 0;
        long long kib = 0;
        const int fields = std::sscanf(line, kMemoryCaseLine, &count, &kib, &read.seconds, &read.building,
                                       &read.rethreading, &read.passes);
        if (fields == 6 && count == records) {
            read.peakKiB = kib;
            result = read;
        }
    }
    if (pclose(child) != 0)
        result.peakKiB = -1;
    return result;
}

// Prints the per-page figures; 1 when they differ by more than the target allows or one is missing.
int CheckMemoryLinearity() {
    std::printf("\nPeak memory (VmHWM), each merge in a fresh process:\n");
    const MemoryCase base = MeasureMemoryCase(1);
    if (base.peakKiB <= 0) {
        std::printf("%-60s not measured\n", "a one-record merge");
        return 1;
    }
    std::printf("%-60s %8.1f MiB\n", "a one-record merge (the base)", base.peakKiB / 1024.0);
    std::vector<double> perPage;
    for (const int32 records : kMemoryCases) {
        const MemoryCase measured = MeasureMemoryCase(records);
        char label[96];
        std::snprintf(label, sizeof label, "a %d-record merge", records);
        if (measured.peakKiB <= 0) {
            std::printf("%-60s not measured\n", label);
            return 1;
        }
        perPage.push_back(static_cast<double>(measured.peakKiB - base.peakKiB) / (records - 1));
        std::printf("%-60s %8.1f MiB, %5.1f KiB a page above the base\n", label, measured.peakKiB / 1024.0,
                    perPage.back());
        std::printf("%-60s %8.0f ms: building %.0f ms (threading %.0f ms), passes %.0f ms\n", "  its merge",
                    measured.seconds * 1000, measured.building * 1000, measured.rethreading * 1000,
                    measured.passes * 1000);
    }
    const auto [low, high] = std::minmax_element(perPage.begin(), perPage.end());
    const double spread = *low > 0 ? (*high - *low) / *low : 1e9;
    const int failed = *low > 0 && spread <= kMemorySpread ? 0 : 1;
    std::printf("%-60s %7.0f %% (target at most %.0f %%) %s\n", "spread of the per-page figures",
                spread * 100, kMemorySpread * 100, failed ? "NOT MET" : "met");
    return failed;
}

// A preflight of the same template and records, as the menu starts it, beside the build merge of the
// same run: it places nothing, so it may take at most as long. 1 when it fails or takes longer.
int CheckPreflight(double buildSeconds) {
    IDocument* document = OpenBenchTemplate(gTemplatePath);
    if (!document)
        return 1;
    const auto start = std::chrono::steady_clock::now();
    const bool done = RunBenchMerge(kRecords, kMergePreflight);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseBenchDocument(document);
    if (!done) {
        std::fprintf(stderr, "the preflight of %d records failed\n", kRecords);
        return 1;
    }
    const double ratio = seconds / buildSeconds;
    std::printf("\n%-60s %8.0f ms\n", "preflight of the same records (menu to idle)", seconds * 1000);
    std::printf("%-60s %8.2f (target at most %.2f) %s\n", "preflight against the build merge", ratio,
                kPreflightRatio, ratio <= kPreflightRatio ? "met" : "NOT MET");
    return ratio <= kPreflightRatio ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------
// The print stream through an output module of this program.

constexpr PMIID kOutputModuleIID{0x101E06}; // 'AQMf'
constexpr uint32 kOutputModuleCode = 0x41514D66;

// One call into this program's module server; its 16-bit result, or -32768 when the call failed.
int16 AskEngine(int32 selector, ModuleResultRecord* record, ModuleDataBlock* data) {
    record->callerCode = static_cast<int32>(kOutputModuleCode);
    ModuleCallBlock block = MakeModuleCallBlock(-1, selector, record, data);
    DispatchTessaroModuleCall(&block);
    return block.status != 0 ? int16(-32768) : ModuleResultCode(*record);
}

struct EngineCall {
    ModuleResultRecord record;
    ModuleDataBlock data;
    EngineCall() {
        ZeroModuleRecord(&record);
        ZeroModuleRecord(&data);
    }
    void Slot(int n, void* value) { SetModuleSlot(data.slots, n, value); }
    int16 Send(int32 selector) { return AskEngine(selector, &record, &data); }
};

// What the module keeps of its merge.
struct PrintRun {
    int32 records = 0;
    UIDRef templateDocument;
    UIDRef working;
    int32 next = 1; // the next record position
    int32 chunks = 0;
    int32 lastChunkSlots = 0;
    bool failed = false;
    bool lastPageChecked = false;
    const std::vector<std::string>* wanted = nullptr;
};
PrintRun gPrint;

void FailPrint(const char* what, int32 result) {
    if (!gPrint.failed)
        std::fprintf(stderr, "the print stream failed: %s answered %d\n", what, result);
    gPrint.failed = true;
}

// One chunk: its pages built and filled; the working copy reopened first after the first chunk. False
// when the module has nothing left to do.
bool PrintChunk() {
    if (gPrint.failed || gPrint.next > gPrint.records)
        return false;
    if (gPrint.chunks > 0) {
        EngineCall close, reopen;
        UIDRef closed = gPrint.working;
        close.Slot(1, &closed);
        if (const int16 r = close.Send(532))
            return FailPrint("532", r), false;
        reopen.Slot(1, &gPrint.working);
        if (const int16 r = reopen.Send(531))
            return FailPrint("531", r), false;
    }
    EngineCall pages;
    pages.Slot(1, &gPrint.working);
    pages.data.numbers[0] = kLargestChunk;
    pages.data.options[2] = 1;
    if (const int16 r = pages.Send(573))
        return FailPrint("573", r), false;
    EngineCall chunk;
    int32 done = 0;
    chunk.Slot(1, &gPrint.working);
    chunk.Slot(2, &done);
    chunk.data.numbers[0] = gPrint.next;
    chunk.data.numbers[1] = gPrint.records + 1;
    chunk.data.numbers[2] = 1;
    chunk.data.numbers[3] = kImposeNUp;
    chunk.data.options[0] = 1;
    if (const int16 r = chunk.Send(504))
        return FailPrint("504", r), false;
    if (done < 1)
        return FailPrint("504's slots", done), false;
    gPrint.next += done;
    gPrint.lastChunkSlots = done;
    ++gPrint.chunks;
    if (gPrint.next > gPrint.records) {
        InterfacePtr<IDocument> last(gPrint.working, UseDefaultIID());
        gPrint.lastPageChecked = last && CheckLastMergedPage(last.get(), done, *gPrint.wanted);
    }
    return true;
}

class BenchOutputModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override {
        block->status = 0;
        if (block->selector == 306) {
            gPrint.templateDocument = static_cast<const MergeContextBlock*>(block->args)->outputDocument;
            gPrint.working = gPrint.templateDocument;
            EngineCall save;
            UIDRef document = gPrint.templateDocument;
            save.Slot(1, &document);
            if (const int16 r = save.Send(530))
                FailPrint("530", r);
        } else if (block->selector == 307) {
            auto* data = static_cast<ModuleDataBlock*>(block->data);
            if (auto* more = static_cast<uint8*>(GetModuleSlot(data->slots, 1)))
                *more = PrintChunk() ? 1 : 0;
        }
    }
};

// The template printed to the module's device: true when every record reached a page, the last chunk
// ending on the last record's page.
bool RunPrintStream(IDocument* document, int32 records, const std::vector<std::string>& wanted) {
    gPrint = PrintRun();
    gPrint.records = records;
    gPrint.wanted = &wanted;
    host::UIScript::Reset();
    LastStatus = noErr;
    UIDRef ref = ::GetUIDRef(document);
    // One output file for all records, so that a chunk takes the most pages the computation gives.
    EngineCall naming;
    int32 perFile = 0;
    naming.Slot(5, &perFile);
    if (const int16 named = naming.Send(1231)) {
        std::fprintf(stderr, "the output naming was refused: %d\n", named);
        return false;
    }
    EngineCall prepare, range, start;
    prepare.Slot(1, &ref);
    int32 first = 1, last = records;
    uint8 header = gMergePrefs.headerOption;
    range.Slot(1, &first);
    range.Slot(2, &last);
    range.Slot(3, &header);
    const int16 prepared = prepare.Send(508);
    const int16 ranged = range.Send(506);
    const int16 started = start.Send(1246);
    if (prepared != 0 || ranged != 0 || started != 0) {
        std::fprintf(stderr, "the print stream did not start: 508 %d, 506 %d, 1246 %d\n", prepared, ranged,
                     started);
        return false;
    }
    for (int32 run = 0; run < 10000 && GetMergeState() != kMergeIdle && LastStatus == noErr; ++run)
        LastStatus = MergeIdleStep(LastStatus);
    // The last working copy goes as a module leaves it.
    EngineCall close;
    UIDRef closed = gPrint.working;
    close.Slot(1, &closed);
    close.Send(532);
    for (const std::string& failure : host::UIScript::Failures())
        std::fprintf(stderr, "%s\n", failure.c_str());
    if (GetMergeState() != kMergeIdle || LastStatus != noErr || gPrint.failed) {
        std::fprintf(stderr, "the print stream did not end cleanly: stage %d, status %d\n",
                     int(GetMergeState()), int(LastStatus));
        return false;
    }
    if (gPrint.next != records + 1 || !gPrint.lastPageChecked) {
        std::fprintf(stderr, "the print stream reached record %d of %d\n", gPrint.next - 1, records);
        return false;
    }
    return true;
}

// The print stream beside a build merge of the same template, both without the picture frame (the
// chunks of a print stream place no pictures yet), taking turns over three rounds; the fastest of each
// counts. 1 when either fails or the print stream's rate is below the share of the build merge's.
int CheckPrintStream() {
    BenchTemplate plain;
    plain.name = "PrintTemplate";
    plain.picture = false;
    const std::string path = MakeBenchTemplate(plain);
    if (path.empty())
        return 1;
    std::string problem;
    if (!host::AddSessionImplementation(
            host::SessionImplementationOf<BenchOutputModule>(kOutputModuleIID, ImplementationID(0x7D0300)),
            &problem)) {
        std::fprintf(stderr, "the output module could not be put on the session: %s\n", problem.c_str());
        return 1;
    }
    OutputDeviceRegistration registration = {};
    registration.deviceID = kDevicePDF;
    registration.name[0] = 3;
    std::memcpy(registration.name + 1, "PDF", 3);
    registration.moduleCode = static_cast<int32>(kOutputModuleCode);
    ModuleCallBlock block = MakeModuleCallBlock(-1, 302, &registration, nullptr);
    DispatchTessaroModuleCall(&block);
    std::vector<std::string> wanted = WantedOnLastPage(kRecords);
    wanted.pop_back(); // the picture
    double fastestPrint = 0, fastestBuild = 0;
    int32 chunks = 0;
    for (int32 round = 0; round < 3; ++round)
        for (int32 turn = 0; turn < 2; ++turn) {
            const bool print = (turn + round) % 2 == 0;
            IDocument* document = OpenBenchTemplate(path);
            if (!document)
                return 1;
            const auto start = std::chrono::steady_clock::now();
            const bool done = print ? RunPrintStream(document, kRecords, wanted) : RunBenchMerge(kRecords);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const bool ok = done && (print || CheckLastMergedPage(document, kRecords, wanted));
            if (!print)
                CloseBenchDocument(document);
            if (!ok) {
                std::fprintf(stderr, "the %s failed\n",
                             print ? "print stream" : "build merge without picture");
                return 1;
            }
            double& fastest = print ? fastestPrint : fastestBuild;
            fastest = round == 0 ? seconds : std::min(fastest, seconds);
            if (print)
                chunks = gPrint.chunks;
        }
    host::RemoveSessionImplementation(kOutputModuleIID, &problem);
    std::printf("\nPrint stream through an output module, %d records in %d chunks, fastest of 3:\n", kRecords,
                chunks);
    std::printf("%-60s %8.0f ms, %6.0f records/s\n", "the build merge of the template without picture",
                fastestBuild * 1000, kRecords / fastestBuild);
    std::printf("%-60s %8.0f ms, %6.0f records/s\n", "the print stream of the same template",
                fastestPrint * 1000, kRecords / fastestPrint);
    return PrintRatioTarget("print stream, time against the build merge", fastestPrint, fastestBuild,
                            1 / kPrintStreamRateShare);
}

// ---------------------------------------------------------------------------------------------------
// The yardstick of the merge's targets: the same pages made by hand through the host's commands, in one
// command sequence: the template's spread duplicated after the last once a record, and the story of each
// text frame of the copy replaced whole by the record's value of its field. No fetch, no walk for links,
// no picture; the document is saved after, as the merged one is. It is the host's share of each record's
// page, timed in the same process as the merges, so that a slow or busy machine slows both sides alike.

// The stories of the text frames under `item`, in the order of the frames.
void CollectFrameStories(IDataBase* database, UID item, std::vector<UID>* stories) {
    const UID story = host::GetTextFrameStory(database, item);
    // A frame and the column inside it both answer with the frame's story.
    if (story != kInvalidUID && (stories->empty() || stories->back() != story))
        stories->push_back(story);
    InterfacePtr<IHierarchy> hierarchy(static_cast<IHierarchy*>(database->Instantiate(item, IID_IHIERARCHY)));
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
        CollectFrameStories(database, hierarchy->GetChildUID(i), stories);
}

bool FillPageByHand(IDataBase* database, UID spread, int32 record) {
    std::vector<UID> stories;
    CollectFrameStories(database, spread, &stories);
    if (stories.size() != static_cast<size_t>(kBenchTextFieldCount))
        return false;
    for (int32 field = 0; field < kBenchTextFieldCount; ++field) {
        InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
            database->Instantiate(stories[static_cast<size_t>(field)], IID_ITEXTMODEL)));
        int32 start = 0;
        const PMString value(NumberedFieldValue(field, record).c_str(), PMString::kNoTranslate);
        if (!story || ReplaceTextRange(story.get(), &start, story->TotalLength() - 1, value, 0, 0) != 0)
            return false;
    }
    return true;
}

TimedMerge BuildPagesByHand(int32 records) {
    TimedMerge result;
    IDocument* document = OpenBenchTemplate(gTemplatePath);
    if (!document)
        return result;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UIDRef templateSpread(database, spreads->GetNthSpreadUID(0));
    bool made = true;
    for (int32 record = 2; record <= records && made; ++record) {
        InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
        InterfacePtr<IDuplicateSpreadCmdData> data(duplicate.get(), UseDefaultIID());
        data->Set(UIDRef(database, database->GetRootUID()), IDuplicateSpreadCmdData::kAfterLastSpread);
        duplicate->SetItemList(UIDList(templateSpread));
        made = CmdUtils::ProcessCommand(duplicate.get()) == kSuccess;
    }
    for (int32 record = 1; record <= records && made; ++record)
        made = FillPageByHand(database, spreads->GetNthSpreadUID(record - 1), record);
    CmdUtils::EndCommandSequence(sequence);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    std::vector<std::string> wanted = WantedOnLastPage(records);
    wanted.pop_back(); // the picture
    result.ok = made && CheckLastMergedPage(document, records, wanted);
    const double cpuSaveStart = ProcessCpuSeconds();
    const auto saveStart = std::chrono::steady_clock::now();
    if (result.ok && !SaveBenchDocument(document, "ByHand"))
        result.ok = false;
    result.saving = std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
    result.cpuSaving = ProcessCpuSeconds() - cpuSaveStart;
    CloseBenchDocument(document);
    if (!result.ok)
        std::fprintf(stderr, "the pages of %d records could not be made by hand\n", records);
    return result;
}

// The first merge's yardstick: the pages made by hand and saved as the first work of a fresh process of
// this program (`--first-by-hand`), whose heap is still to grow as the first merge's is.
constexpr char kFirstByHandArgument[] = "--first-by-hand";
constexpr char kFirstByHandLine[] = "first-by-hand cpu %lf saving %lf";

int RunFirstByHand() {
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start() || !SetUp())
        return 1;
    const TimedMerge made = BuildPagesByHand(kRecords);
    if (made.ok)
        std::printf(kFirstByHandLine, made.cpuSeconds, made.cpuSaving);
    std::printf("\n");
    TearDownMergeData();
    return made.ok ? 0 : 1;
}

// The processor time of the pages made by hand and of their save in a fresh process; false when the
// process failed.
bool MeasureFirstByHand(TimedMerge* made) {
    const std::string command = "'" + BenchProgramPath() + "' " + kFirstByHandArgument;
    std::fflush(stdout);
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, child))
        if (std::sscanf(line, kFirstByHandLine, &made->cpuSeconds, &made->cpuSaving) == 2)
            made->ok = true;
    return pclose(child) == 0 && made->ok;
}

// The records/s target on the fastest whole merge; 1 when it is not met. *fastestSeconds: its time.
int CheckRate(double* fastestSeconds) {
    // A merge far from the target is not repeated: at its pace the repetitions would take a long time
    // and tell nothing new.
    const TimedMerge first = MergeTemplate(kRecords);
    if (!first.ok) {
        std::fprintf(stderr, "the merge of %d records failed\n", kRecords);
        return 1;
    }
    // What a user waits for on a first merge of a new data file: its index built, then the merge into a
    // process that has not merged before (its heap still to grow), then the save.
    const double firstCpu = BenchIndexBuildSeconds() + first.cpuSeconds + first.cpuSaving;
    std::printf("%-60s %8.0f ms\n", "first merge: building the data file's index (CPU)",
                BenchIndexBuildSeconds() * 1000);
    std::printf("%-60s %8.0f ms (%.0f ms CPU)\n", "first merge: the merge, the first of this process",
                first.seconds * 1000, first.cpuSeconds * 1000);
    std::printf("%-60s %8.0f ms (%.0f ms CPU)\n", "first merge: saving the merged document",
                first.saving * 1000, first.cpuSaving * 1000);
    std::printf("%-60s %8.0f ms\n", "first merge: index, merge and save (CPU)", firstCpu * 1000);
    // The merges and the yardstick take turns, so that a neighbour's burst may fall on either side.
    const bool repeat = first.seconds <= kRepeatAtMostSeconds;
    if (!repeat)
        std::printf("The first merge took %.0f s: not repeated.\n", first.seconds);
    TimedMerge fastest = first, leastCpu = first, byHand;
    for (int32 round = 0; round < kRateRounds; ++round)
        for (const bool merge : {round % 2 == 1, round % 2 == 0}) {
            if (merge && !repeat)
                continue;
            const TimedMerge timed = merge ? MergeTemplate(kRecords) : BuildPagesByHand(kRecords);
            if (!timed.ok)
                return 1;
            if (merge) {
                fastest = timed.seconds < fastest.seconds ? timed : fastest;
                leastCpu = timed.cpuSeconds < leastCpu.cpuSeconds ? timed : leastCpu;
            } else if (round == 0 || timed.cpuSeconds < byHand.cpuSeconds) {
                byHand = timed;
            }
        }
    TimedMerge firstByHand;
    if (!MeasureFirstByHand(&firstByHand)) {
        std::fprintf(stderr, "the pages made by hand in a fresh process failed\n");
        return 1;
    }
    char title[96];
    std::snprintf(title, sizeof title, "The fastest merge of %d records into %d pages:", kRecords, kRecords);
    PrintParts(title, fastest);
    *fastestSeconds = fastest.seconds;
    std::printf("%-60s %8.0f\n", "records merged per second", kRecords / fastest.seconds);
    std::printf("%-60s %8.0f ms (%.0f ms CPU)\n", "the same pages made by hand (the yardstick)",
                byHand.seconds * 1000, byHand.cpuSeconds * 1000);
    std::printf("%-60s %8.0f ms\n", "the same, the first of a fresh process, and saved (CPU)",
                (firstByHand.cpuSeconds + firstByHand.cpuSaving) * 1000);
    std::printf("%-60s %8.1f MiB\n", "peak memory of this process", PeakResidentKiB() / 1024.0);
    std::printf("\nRatio in this run (least processor time of each side; the clock's beside it):\n");
    int failed = PrintRatioTarget("merge against the same pages made by hand (CPU)", leastCpu.cpuSeconds,
                                  byHand.cpuSeconds, kByHandRatio);
    std::printf("%-60s %8.2f\n", "  by the clock, fastest of each", fastest.seconds / byHand.seconds);
    failed |= PrintRatioTarget("first merge, index and save, against the first by hand (CPU)", firstCpu,
                               firstByHand.cpuSeconds + firstByHand.cpuSaving, kFirstMergeRatio);
    return failed;
}

// ---------------------------------------------------------------------------------------------------
// Rules: each configuration of the host in a process of its own, which merges its templates once each
// and prints the times of each merge.

// The merged templates of a rules case.
enum RulesTemplate { kPlainTemplate, kRuledTemplate, kTaggedTemplate, kRulesTemplateCount };
const char* const kRulesTemplateNames[kRulesTemplateCount] = {"plain", "ruled", "tagged"};

constexpr char kNoActionRule[] = "Leave As Is";
constexpr char kNoActionPageRule[] = "Leave Page As Is";
constexpr char kRuledSuffix[] = ".";
constexpr int16 kActionNone = 1;
constexpr int16 kActionSetData = 6;
constexpr int16 kActionAddPrefix = 8;
constexpr int16 kActionAddSuffix = 9;
constexpr int16 kActionEmptyData = 22;
constexpr int16 kSourceOwnData = 5;
constexpr int16 kOpIsEmpty = 5;
constexpr int16 kOpStartsWith = 3;
constexpr int16 kOpEndsWith = 4;
constexpr int16 kOpIsAnyOf = 11;

std::string LinkRuleName(int32 field) {
    return std::string("Rule of ") + kBenchTextFields[field];
}

// A rule for each text link: four tests of the link's value, none of which holds for the generated
// values, so that every condition is evaluated before the default one adds a suffix; a frame rule and
// a page rule that do nothing.
std::string BenchRuleSetBytes() {
    std::vector<BenchRule> rules;
    for (int32 field = 0; field < kBenchTextFieldCount; ++field) {
        BenchRule rule{LinkRuleName(field), kLinkRuleType, {}};
        rule.conditions.push_back({"Empty", {{kSourceOwnData, kOpIsEmpty, {}}}, {{kActionSetData, "n/a"}}});
        rule.conditions.push_back(
            {"Unknown", {{kSourceOwnData, kOpIsAnyOf, {"none", "unknown", "-"}}}, {{kActionEmptyData, ""}}});
        rule.conditions.push_back(
            {"Marked", {{kSourceOwnData, kOpStartsWith, {"#"}}}, {{kActionAddPrefix, "* "}}});
        rule.conditions.push_back(
            {"Asked", {{kSourceOwnData, kOpEndsWith, {"?"}}}, {{kActionAddSuffix, "!"}}});
        rule.conditions.push_back(DefaultCondition({{kActionAddSuffix, kRuledSuffix}}));
        rules.push_back(rule);
    }
    rules.push_back({kNoActionRule, kBoxRuleType, {DefaultCondition({{kActionNone, ""}})}});
    rules.push_back({kNoActionPageRule, kPageRuleType, {DefaultCondition({{kActionNone, ""}})}});
    return SerializeBenchRuleSet(BenchDefinitionName(), rules);
}

// Hands the rule set to Gavelin with the definition and checks that Gavelin holds exactly that set.
bool GiveRules() {
    const std::string bytes = BenchRuleSetBytes();
    if (!GiveDefinitionRuleSet(bytes))
        return false;
    Ptr held = nullptr;
    int32 length = 0;
    const int16 status = RulesSerializeRuleSet(&held, &length);
    const bool same = status == 0 && held && std::string(held, static_cast<size_t>(length)) == bytes;
    if (held)
        TLWDisposePtr(held);
    if (!same)
        std::fprintf(stderr, "Gavelin does not hold the rule set it was given (status %d, %d bytes of %zu)\n",
                     int(status), int(length), bytes.size());
    return same;
}

objectRuleSlugRec RuleTag(const char* rule) {
    objectRuleSlugRec tag;
    ZeroModuleRecord(&tag);
    TLWCStringToPString(tag.ruleName, rule);
    return tag;
}

// The template's page and its first two frames get rule tags, through Gavelin as the tag commands do.
bool TagPageAndTwoFrames(IDocument* document, const std::vector<UIDRef>& frames) {
    for (int32 i = 0; i < 2; ++i) {
        objectRuleSlugRec tag = RuleTag(kNoActionRule);
        if (RulesSetItemRuleTag(frames[static_cast<size_t>(i)], &tag) != 0)
            return false;
    }
    objectRuleSlugRec tag = RuleTag(kNoActionPageRule);
    if (RulesSetPageRuleTag(document, 1, &tag) != 0)
        return false;
    // The tags read back as the merge reads them.
    objectRuleSlugRec read;
    ZeroModuleRecord(&read);
    return RulesGetItemRuleTag(frames[1], &read, nullptr) == 0 &&
           RulesGetPageRuleTag(document, 1, &read, nullptr) == 0;
}

constexpr char kRulesCaseLine[] = "rules-case %15s seconds %lf cpu %lf";

int RunRulesCase(bool withGavelin, int32 round) {
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") ||
        (withGavelin && !InstallModule(LUMIVARE_PLUGIN_DIR, "Gavelin")) || !host.Start() ||
        !SetUpMergeData(kRecords, NumberedFieldValue))
        return 1;
    if (withGavelin != (IsRuleSetAvailable() != 0)) {
        std::fprintf(stderr, "Gavelin is %s\n", withGavelin ? "not loaded" : "loaded");
        return 1;
    }
    // Without Gavelin the plain template is merged as many times as the three templates with it, so
    // that both processes time merges at the same places in their run; only the merge at the place the
    // plain template takes with Gavelin counts, so that each side's fastest is one of as many merges as
    // the other's (the fastest of more merges is faster on a noisy machine by chance alone).
    std::vector<RulesTemplate> cases = {kPlainTemplate, kPlainTemplate, kPlainTemplate};
    std::string paths[kRulesTemplateCount];
    paths[kPlainTemplate] = MakeBenchTemplate(BenchTemplate());
    bool made = !paths[kPlainTemplate].empty();
    if (withGavelin && made) {
        made = GiveRules();
        BenchTemplate ruled;
        ruled.name = "Ruled";
        for (int32 field = 0; field < kBenchTextFieldCount; ++field)
            ruled.linkRules.push_back(LinkRuleName(field));
        paths[kRuledTemplate] = made ? MakeBenchTemplate(ruled) : std::string();
        BenchTemplate tagged;
        tagged.name = "Tagged";
        tagged.prepare = TagPageAndTwoFrames;
        paths[kTaggedTemplate] = made ? MakeBenchTemplate(tagged) : std::string();
        made = !paths[kRuledTemplate].empty() && !paths[kTaggedTemplate].empty();
        cases = {kPlainTemplate, kRuledTemplate, kTaggedTemplate};
    }
    if (!made)
        return 1;
    // A whole merge first, untimed: the first merge of a process is slower by far than the next (the
    // heap grows into fresh pages), and no timed merge may pay for it. Each round starts with another
    // template.
    IDocument* warming = OpenBenchTemplate(paths[kPlainTemplate]);
    const bool warmed = warming && RunBenchMerge(kRecords);
    CloseBenchDocument(warming);
    if (!warmed)
        return 1;
    const int32 turn = round % static_cast<int32>(cases.size());
    std::rotate(cases.begin(), cases.begin() + turn, cases.end());
    const size_t countedPlace = static_cast<size_t>((kRulesTemplateCount - turn) % kRulesTemplateCount);
    int status = 0;
    for (size_t place = 0; place < cases.size(); ++place) {
        const RulesTemplate which = cases[place];
        IDocument* document = OpenBenchTemplate(paths[which]);
        // The main plug-in the host loaded answers the document's opening by choosing the definition it
        // knows, which hands Gavelin another rule set; this program's engine chooses its own again, as
        // the one plug-in would in a user's session.
        if (!document || (withGavelin && !GiveRules()))
            return 1;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = ProcessCpuSeconds();
        const bool merged = RunBenchMerge(kRecords);
        const double cpu = ProcessCpuSeconds() - cpuStart;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const bool ok =
            merged &&
            CheckLastMergedPage(document, kRecords,
                                WantedOnLastPage(kRecords, which == kRuledTemplate ? kRuledSuffix : ""));
        CloseBenchDocument(document);
        if (!ok) {
            std::fprintf(stderr, "the %s merge failed\n", kRulesTemplateNames[which]);
            status = 1;
            continue;
        }
        if (!withGavelin && place != countedPlace)
            continue;
        std::printf(kRulesCaseLine,
                    (std::string(withGavelin ? "with-" : "without-") + kRulesTemplateNames[which]).c_str(),
                    seconds, cpu);
        std::printf("\n");
    }
    TearDownMergeData();
    return status;
}

struct RulesTimes {
    double seconds = 0; // the fastest merge
    double cpu = 0;     // the least processor time of a merge
    int32 runs = 0;
};

// Runs one rules case in a fresh process and keeps the fastest of each of its merges; false when it
// failed.
bool MeasureRulesCase(bool withGavelin, int32 round, std::map<std::string, RulesTimes>* times) {
    const std::string command = "'" + BenchProgramPath() + "' " + kRulesCaseArgument + " " +
                                (withGavelin ? "with" : "without") + " " + std::to_string(round);
    std::fflush(stdout);
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        char name[16] = {0};
        double seconds = 0, cpu = 0;
        if (std::sscanf(line, kRulesCaseLine, name, &seconds, &cpu) != 3)
            continue;
        RulesTimes& kept = (*times)[name];
        kept.seconds = kept.runs == 0 ? seconds : std::min(kept.seconds, seconds);
        kept.cpu = kept.runs == 0 ? cpu : std::min(kept.cpu, cpu);
        ++kept.runs;
    }
    return pclose(child) == 0;
}

int CheckRules() {
    std::printf("\nRules: merges of %d records, each host in a fresh process, %d rounds taken in turns:\n",
                kRecords, kRulesRounds);
    std::map<std::string, RulesTimes> times;
    for (int32 round = 0; round < kRulesRounds; ++round)
        for (const bool withGavelin : {round % 2 == 0, round % 2 != 0})
            if (!MeasureRulesCase(withGavelin, round, &times)) {
                std::printf("%-60s failed\n",
                            withGavelin ? "the merges with Gavelin" : "the merge without Gavelin");
                return 1;
            }
    for (const auto& [name, kept] : times)
        std::printf("%-60s %8.0f ms (processor %.0f ms), fastest of %d\n", name.c_str(), kept.seconds * 1000,
                    kept.cpu * 1000, kept.runs);
    const auto fastest = [&](const char* name) { return times[name].seconds; };
    const auto leastCpu = [&](const char* name) { return times[name].cpu; };
    std::printf("\nRatio in this run (fastest merge; processor time beside it):\n");
    int failed = 0;
    failed |= PrintRatioTarget("ten links with five-condition rules, against no rules", fastest("with-ruled"),
                               fastest("with-plain"), kRuledLinksTarget);
    std::printf("%-60s %8.2f\n", "  in processor time", leastCpu("with-ruled") / leastCpu("with-plain"));
    failed |= PrintRatioTarget("Gavelin loaded, nothing tagged, against no Gavelin", fastest("with-plain"),
                               fastest("without-plain"), kUntaggedTarget);
    std::printf("%-60s %8.2f\n", "  in processor time", leastCpu("with-plain") / leastCpu("without-plain"));
    failed |= PrintRatioTarget("page and two frames tagged No Action, against no Gavelin",
                               fastest("with-tagged"), fastest("without-plain"), kTaggedTarget);
    std::printf("%-60s %8.2f\n", "  in processor time", leastCpu("with-tagged") / leastCpu("without-plain"));
    return failed;
}
// ---------------------------------------------------------------------------------------------------
// Tables and action frames.

constexpr int32 kTableRows = 5;
constexpr int32 kTableColumns = 3;
constexpr char kNeverContained[] = "(none)";
constexpr int32 kCriterionContains = 2;     // an action frame's text contains the argument
constexpr int32 kCriterionCellContains = 4; // a variable table's row: a cell contains the argument
constexpr int32 kActionMarkPage = 1;
constexpr int32 kActionDeleteAlways = 4;

CritActionItem Item(int32 code, const char* arg = "") {
    CritActionItem item;
    item.item = code;
    item.arg = PMString(arg, PMString::kNoTranslate);
    return item;
}

// A text frame below the others holding the variable table, and the Street frame an action frame.
bool AddTableAndActionFrame(IDocument* document, const std::vector<UIDRef>& frames) {
    IDataBase* database = frames[0].GetDataBase();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UID frame =
        host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(0)), PMRect{360, 200, 660, 500});
    InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
        database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
    if (!story)
        return false;
    const UID uid = host::AddTable(story.get(), 0, kTableRows, kTableColumns);
    InterfacePtr<ITableModel> table(database, uid, UseDefaultIID());
    if (!table)
        return false;
    // From the last cell back, so that the text inserted does not move the cells still to fill.
    for (int32 row = kTableRows - 1; row >= 0; --row)
        for (int32 cell = kTableColumns - 1; cell >= 0; --cell) {
            InterfacePtr<ITextStoryThread> thread(
                table->QueryTextStoryThread(table->GetGridID(GridAddress(row, cell))));
            const TextIndex at = thread->GetTextStart(nullptr);
            bool made = true;
            if (cell == 1) {
                made = InsertBenchTextLink(story.get(), at, row);
            } else {
                const std::string text = cell == 0 ? "Row " + std::to_string(row + 1) : std::string("kept");
                InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
                InterfacePtr<ICommand> command(
                    commands->InsertCmd(at, std::make_shared<WideString>(WideString::FromUTF8(text))));
                made = command && CmdUtils::ProcessCommand(command.get()) == kSuccess;
            }
            if (!made)
                return false;
        }
    VarTableAttrRec tableRecord;
    tableRecord.critList.push_back(Item(kCriterionCellContains, kNeverContained));
    tableRecord.actionList.push_back(Item(kActionDeleteAlways));
    ActionFrameAttrRec frameRecord;
    frameRecord.critList.push_back(Item(kCriterionContains, kNeverContained));
    frameRecord.actionList.push_back(Item(kActionMarkPage));
    return SetVarTableAttrRec(table.get(), &tableRecord) == 0 &&
           SetActionFrameAttrRec(frames[2], &frameRecord) == 0;
}

enum TablesCase { kPlainMerge, kPlainBefore, kTablesMerge, kTablesCaseCount };
const char* const kTablesCaseNames[kTablesCaseCount] = {
    "the plain merge", "the plain merge, table and action-frame steps skipped",
    "with a variable table and an action frame"};

int CheckTables() {
    BenchTemplate tables;
    tables.name = "Tables";
    tables.prepare = AddTableAndActionFrame;
    const std::string tablesPath = MakeBenchTemplate(tables);
    if (tablesPath.empty())
        return 1;
    std::vector<std::string> wantedWithTable = WantedOnLastPage(kRecords);
    for (int32 row = 0; row < kTableRows; ++row)
        wantedWithTable.push_back("*Row " + std::to_string(row + 1) + "|" +
                                  NumberedFieldValue(row, kRecords) + "|kept");
    double fastest[kTablesCaseCount] = {0, 0, 0};
    for (int32 round = 0; round < kTablesRounds; ++round)
        for (int32 turn = 0; turn < kTablesCaseCount; ++turn) {
            const auto which = static_cast<TablesCase>((turn + round) % kTablesCaseCount);
            IDocument* document = OpenBenchTemplate(which == kTablesMerge ? tablesPath : gTemplatePath);
            if (!document)
                return 1;
            gSkipTableSteps = which == kPlainBefore;
            const auto start = std::chrono::steady_clock::now();
            const bool merged = RunBenchMerge(kRecords);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            gSkipTableSteps = false;
            const bool ok = merged && CheckLastMergedPage(document, kRecords,
                                                          which == kTablesMerge ? wantedWithTable
                                                                                : WantedOnLastPage(kRecords));
            CloseBenchDocument(document);
            if (!ok) {
                std::fprintf(stderr, "%s failed\n", kTablesCaseNames[which]);
                return 1;
            }
            fastest[which] = round == 0 ? seconds : std::min(fastest[which], seconds);
        }
    std::printf("\nVariable tables and action frames: merges of %d records, fastest of %d:\n", kRecords,
                kTablesRounds);
    for (int32 which = 0; which < kTablesCaseCount; ++which)
        std::printf("%-60s %8.0f ms, %6.0f records/s\n", kTablesCaseNames[which], fastest[which] * 1000,
                    kRecords / fastest[which]);
    int failed = 0;
    // A share of the rate is the inverse ratio of the times.
    failed |= PrintRatioTarget("table and action frame, time against the plain merge", fastest[kTablesMerge],
                               fastest[kPlainMerge], 1 / kTablesRateShare);
    failed |= PrintRatioTarget("the plain merge against its steps skipped", fastest[kPlainMerge],
                               fastest[kPlainBefore], kPlainBeforeTarget);
    return failed;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kFirstByHandArgument) == 0)
        return RunFirstByHand();
    if (argc == 3 && std::strcmp(argv[1], kMemoryCaseArgument) == 0)
        return RunMemoryCase(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], kRulesCaseArgument) == 0)
        return RunRulesCase(std::strcmp(argv[2], "with") == 0, std::atoi(argv[3]));

    benchmark::Initialize(&argc, argv);
    int failed = 0;
    {
        BenchHost host;
        if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start() || !SetUp())
            return 1;
        double buildSeconds = 0;
        const int slow = CheckRate(&buildSeconds);
        failed |= slow;
        failed |= CheckPrintStream();
        failed |= buildSeconds > 0 ? CheckPreflight(buildSeconds) : 1;
        failed |= CheckTables();
        TearDownMergeData();
    }
    failed |= CheckMemoryLinearity();
    failed |= CheckRules();
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    benchmark::Shutdown();
    return failed;
}
