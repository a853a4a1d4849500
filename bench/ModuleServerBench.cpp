// Rules on other links ask the main plug-in for a link's value through selector 525, once per link and
// record. Here 10,000 records of a data file are asked for, each through the module call ('ZidM' found
// on the session, the block built as the rules plug-in builds it), beside the same 10,000 values
// fetched by a direct GetLinkValueForRecord of the same link and record. Target: the module call takes
// at most 1.5 times the direct fetch.
#include "BenchDefinition.h"
#include "BenchHost.h"

#include "CPMUnknown.h"
#include "FastestRuns.h"
#include "SessionImplementations.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/keywords/FieldValues.h"
#include "merge/module/ModuleServer.h"
#include "modules/ModuleCodeTables.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {
constexpr int32 kRecords = 10000;
constexpr double kTargetRatio = 1.5;
constexpr PMIID kValorinModuleIID{0x1B9B08};

BenchDefinition gBench;

// The program's own module server on the session, as the plug-in puts it there.
class BenchValorinModule : public CPMUnknown<ILVTRModule> {
public:
    using CPMUnknown::CPMUnknown;
    void HandleModuleCall(ModuleCallBlock* block) override { DispatchTessaroModuleCall(block); }
};

std::string ValueOf(int32 record) {
    return "City" + std::to_string(record);
}

// The value of record n (1-based) through selector 525; its length, or -1.
int32 AskModule(int32 record) {
    ModuleResultRecord args;
    ModuleDataBlock data;
    ZeroModuleRecord(&args);
    ZeroModuleRecord(&data);
    SetBenchPString(args.text, sizeof args.text, "City");
    data.numbers[1] = record;
    ModuleCallBlock block = MakeModuleCallBlock(kModuleFailed, 525, &args, &data);
    if (CallModuleThrough(kGavelinModuleCodes, kLumivareValorinModuleCode, &block) != 0 ||
        block.status != 0 || args.result != 0)
        return -1;
    Ptr value = static_cast<Ptr>(data.slots[0]);
    const int32 length = data.numbers[0];
    TLWDisposePtr(value);
    return length;
}

// The same value by a direct fetch.
int32 FetchDirectly(int32 record) {
    dbLinkRec link{};
    SetBenchPString(link.extractionRecord, sizeof link.extractionRecord, "City");
    int32 position = record - 1;
    int32 length = 0;
    Ptr value = nullptr;
    if (GetLinkValueForRecord(&link, &position, &length, &value, nullptr, nullptr, nullptr, nullptr) !=
            noErr ||
        link.status != kFetchFound)
        return -1;
    TLWDisposePtr(value);
    return length;
}

void ModuleCall(benchmark::State& state) {
    for (auto _ : state) {
        int64 total = 0;
        for (int32 record = 1; record <= kRecords; ++record)
            total += AskModule(record);
        benchmark::DoNotOptimize(total);
    }
}

void DirectFetch(benchmark::State& state) {
    for (auto _ : state) {
        int64 total = 0;
        for (int32 record = 1; record <= kRecords; ++record)
            total += FetchDirectly(record);
        benchmark::DoNotOptimize(total);
    }
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    std::string problem;
    if (!host::AddSessionImplementation(
            host::SessionImplementationOf<BenchValorinModule>(kValorinModuleIID, ImplementationID(0x7D0200)),
            &problem)) {
        std::fprintf(stderr, "the module server could not be put on the session: %s\n", problem.c_str());
        return 1;
    }
    InitMergeState();
    if (!OpenBenchDefinition("Cities", "City", kRecords, ValueOf, "cities.csv", &gBench)) {
        std::fprintf(stderr, "the data file could not be made\n");
        return 1;
    }
    // Both ways give the same values.
    for (int32 record : {1, 5000, kRecords}) {
        if (AskModule(record) != static_cast<int32>(ValueOf(record).size()) ||
            FetchDirectly(record) != static_cast<int32>(ValueOf(record).size())) {
            std::fprintf(stderr, "record %d does not give its value both ways\n", record);
            return 1;
        }
    }
    RegisterRepeated("module_call", 1, 5, ModuleCall);
    RegisterRepeated("direct_fetch", 1, 5, DirectFetch);
    FastestRunReporter reporter;
    RunRepeated(reporter);
    const double module = reporter.milliseconds["module_call"];
    const double direct = reporter.milliseconds["direct_fetch"];
    const int failed = PrintRatioTarget("10,000 link values through 525 against direct fetches", module,
                                        direct, kTargetRatio);
    const double moduleCpu = reporter.cpuMilliseconds["module_call"];
    const double directCpu = reporter.cpuMilliseconds["direct_fetch"];
    if (moduleCpu > 0 && directCpu > 0)
        std::printf("%-60s %8.2f\n", "the same, in processor time", moduleCpu / directCpu);
    host::RemoveSessionImplementation(kValorinModuleIID, &problem);
    CloseBenchDefinition(&gBench);
    return EndTargets(failed);
}
