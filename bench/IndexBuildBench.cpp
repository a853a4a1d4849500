// Benchmark of the index build: a generated CSV file of 1,000,000 records of ten fields (about 100 MB,
// keys in random order) indexed whole, as the data access has it built, beside a plain pass that reads
// the same file and counts its line ends (about what `wc -l` does). The build's peak memory is
// measured in a child process per size, for the file and for one four times larger: it must not grow
// with the file. Targets are ratios within one run.
//
// The build against the line count is counted in processor time (user and system: the build's writes
// of its work files and index are system time), the repetitions of the benchmarks taken in a random
// turn. The clock would count the time a loaded machine gives to other processes, and the time the build
// waits while the kernel writes back the pages it dirtied (about 140 MB for the 100 MB file: its index,
// which holds every record, and a spilled run), which the line count, a reader of cached pages, never
// waits for. The yardstick's limit: it writes nothing and keeps no large blocks, so the build's processor
// time still grows more than the line count's where writing to the page cache is slow (memory full of
// cached pages to reclaim) or where neighbours share the core and its caches: on a machine with far more
// runnable processes than cores the ratio rises well above its quiet value. Where the system gives the
// sort blocks no large pages (their hint refused, or memory too fragmented), the build takes about two
// and a half times its processor time.
//
// With LUMIVARE_INDEX_BENCH_CSV set, the 1x file is written there and kept, and the build's least
// processor time is printed as "index-build-ms: N", for scripts/index-bench.sh to compare with the
// processor time of other programs.
#include "BenchHost.h"

#include "data/access/DataAccess.h"
#include "data/access/IndexBuild.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/interfaces/LVTRProgress.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWPoolAllocator.h"

#include "FastestRuns.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int64 kRecords = 1000000;
constexpr int32 kFields = 10;
constexpr const char* kChildFlag = "--index-build-child";

// The build's best time may take at most this many times the plain read and count of line ends.
constexpr double kLineCountTarget = 10.0;
// The 4x file's peak memory against the 1x file's.
constexpr double kPeakMemoryTarget = 1.2;

uint64 gRandom = 0x9E3779B97F4A7C15ull;
uint64 NextRandom() {
    gRandom ^= gRandom << 13;
    gRandom ^= gRandom >> 7;
    gRandom ^= gRandom << 17;
    return gRandom;
}

// Records of an order list: a key in random order, names, words and numbers; about 100 bytes each.
// Keys are distinct (an order number), or, with `recordsPerKey` above 1, shared by that many records.
void WriteCsv(const std::string& path, int64 records, int64 recordsPerKey = 1) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::vector<char> line(512);
    for (int64 r = 0; r < records; ++r) {
        char* p = line.data();
        // A multiplier prime to 10 makes the numbers below 10^9 a permutation of themselves.
        const uint64 number = (static_cast<uint64>(r / recordsPerKey) * 982451653u + 12345u) % 1000000000u;
        p += std::snprintf(p, 16, "K%09u", static_cast<unsigned>(number));
        for (int32 f = 1; f < kFields; ++f) {
            *p++ = ',';
            if (f % 3 == 0) {
                p += std::snprintf(p, 24, "%u.%02u", static_cast<unsigned>(NextRandom() % 100000),
                                   static_cast<unsigned>(NextRandom() % 100));
            } else {
                const int32 length = 4 + static_cast<int32>(NextRandom() % 11);
                for (int32 i = 0; i < length; ++i)
                    *p++ = static_cast<char>('a' + NextRandom() % 26);
            }
        }
        *p++ = '\n';
        std::fwrite(line.data(), 1, static_cast<size_t>(p - line.data()), file);
    }
    std::fclose(file);
}

int64 FileSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return 0;
    std::fseek(file, 0, SEEK_END);
    const int64 size = std::ftell(file);
    std::fclose(file);
    return size;
}

// The definition of the generated files: ten fields, the first the key, comma and LF.
std::unique_ptr<RecordDefinition> Definition() {
    auto definition = std::make_unique<RecordDefinition>();
    std::memset(definition.get(), 0, sizeof(RecordDefinition));
    for (int32 i = 1; i <= kFields; ++i) {
        Str255 name;
        const std::string text = "F" + std::to_string(i);
        name[0] = static_cast<uint8>(text.size());
        std::memcpy(name + 1, text.data(), text.size());
        InsertFieldNameEntry(definition.get(), static_cast<int16>(i), name);
    }
    CopyPStringToField(definition->fixed.keyField,
                       reinterpret_cast<ConstStringPtr>("\x02"
                                                        "F1"),
                       sizeof(Str31));
    CopyPStringToField(definition->fixed.name,
                       reinterpret_cast<ConstStringPtr>("\x05"
                                                        "Bench"),
                       sizeof(Str31));
    definition->fixed.fileType = 1;
    definition->fixed.osType = 2;
    definition->fixed.dataType = 0;
    return definition;
}

void PreparePrefs() {
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    gMergePrefs.fixedEmbeddedName = 0;
    gMergePrefs.indexRecordNumberSection = 1;
}

// The whole build of the file's index, as the data access has it built once the data file is known.
OSErr BuildIndex(const RecordDefinition* definition, const std::string& csv) {
    char indexPath[kSourcePathSize];
    OSErr status = MakeIndexFilePath(definition->fixed.name, indexPath, noErr);
    Ptr pool = nullptr;
    int16 answer = 0;
    Str255 report = {0};
    status = BuildIndexFromDataFile(&pool, definition, indexPath, csv.c_str(), 0, &answer, report, status);
    TLWPoolDisposeAll(&pool);
    const unsigned char empty[1] = {0};
    return ShowProgress(empty, -1, 1, 0, status, 0);
}

struct Files {
    std::string distinctKeys; // the 1x file
    std::string sharedKeys;   // the same records, five a key
    std::string large;        // 4x, distinct keys
};
Files gFiles;

void IndexBuild(benchmark::State& state, const std::string* csv) {
    PreparePrefs();
    const std::unique_ptr<RecordDefinition> definition = Definition();
    for (auto _ : state) {
        if (BuildIndex(definition.get(), *csv) != noErr) {
            state.SkipWithError("the build failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * FileSize(*csv));
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kRecords), benchmark::Counter::kIsRate);
}

// Reads the file through a 256 KB buffer, as wc does, and counts its line ends.
void CountLineEnds(benchmark::State& state) {
    std::vector<char> buffer(256 << 10);
    for (auto _ : state) {
        const int descriptor = ::open(gFiles.distinctKeys.c_str(), O_RDONLY);
        int64 lines = 0;
        for (ssize_t count; (count = ::read(descriptor, buffer.data(), buffer.size())) > 0;) {
            const char* p = buffer.data();
            const char* end = p + count;
            while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
                   nullptr) {
                ++lines;
                ++p;
            }
        }
        ::close(descriptor);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * FileSize(gFiles.distinctKeys));
}

// The process's peak resident memory in KB as the kernel counts it for this program image (the count
// a child takes over from its parent before it loads its own program would not tell the child's).
long PeakResidentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kilobytes = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes;
}

// A child process that starts its own host and, given a file, builds its index; its peak resident
// memory in KB, or -1.
long PeakMemoryOfChild(const std::string& csv) {
    std::vector<std::string> arguments = {"/proc/self/exe", kChildFlag};
    if (!csv.empty())
        arguments.push_back(csv);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(&argument[0]);
    argv.push_back(nullptr);
    int channel[2];
    if (pipe(channel) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, channel[0]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(channel[1]);
    std::string output;
    char buffer[256];
    for (ssize_t count; spawned == 0 && (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(count));
    ::close(channel[0]);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    long kilobytes = -1;
    return std::sscanf(output.c_str(), "peak-kb: %ld", &kilobytes) == 1 ? kilobytes : -1;
}

int RunChild(int argc, char** argv) {
    BenchHost host;
    if (!host.Start())
        return 1;
    // Without a file: the host alone, the baseline.
    if (argc >= 3) {
        PreparePrefs();
        const std::unique_ptr<RecordDefinition> definition = Definition();
        if (BuildIndex(definition.get(), argv[2]) != noErr)
            return 1;
    }
    std::printf("peak-kb: %ld\n", PeakResidentKilobytes());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0)
        return RunChild(argc, argv);
    InitializeInterleaved(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    const char* kept = std::getenv("LUMIVARE_INDEX_BENCH_CSV");
    gFiles.distinctKeys = kept && *kept ? kept : BenchFolder() + "/orders.csv";
    gFiles.sharedKeys = BenchFolder() + "/orders-shared-keys.csv";
    gFiles.large = BenchFolder() + "/orders-4x.csv";
    WriteCsv(gFiles.distinctKeys, kRecords);
    WriteCsv(gFiles.sharedKeys, kRecords, 5);
    WriteCsv(gFiles.large, 4 * kRecords);

    for (const auto& build : {std::make_pair("index-build", &gFiles.distinctKeys),
                              std::make_pair("index-build/shared-keys", &gFiles.sharedKeys)})
        RegisterRepeated(build.first, 1, 5, IndexBuild, build.second);
    RegisterRepeated("line-count", 1, 5, CountLineEnds);
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double build = reporter.cpuMilliseconds["index-build"];
    const double shared = reporter.cpuMilliseconds["index-build/shared-keys"];
    const double lines = reporter.cpuMilliseconds["line-count"];
    const double buildByClock = reporter.milliseconds["index-build"];
    const double linesByClock = reporter.milliseconds["line-count"];
    const double megabytes = static_cast<double>(FileSize(gFiles.distinctKeys)) / 1e6;
    std::printf("\nindex-build-ms: %.1f\n", build);
    std::printf("Index build of %.0f MB, %lld records: %.1f ms (%.1f ms CPU), %.0f MB/s, %.0f records/s\n",
                megabytes, static_cast<long long>(kRecords), buildByClock, build,
                megabytes / (buildByClock / 1000), static_cast<double>(kRecords) / (buildByClock / 1000));

    const long baseline = PeakMemoryOfChild("");
    const long small = PeakMemoryOfChild(gFiles.distinctKeys);
    const long large = PeakMemoryOfChild(gFiles.large);
    std::printf("Peak resident memory: host alone %ld KB, 1x file %ld KB, 4x file %ld KB\n", baseline, small,
                large);

    std::printf("\nRatios in this run:\n");
    int failed = 0;
    auto verdict = [&](const char* what, double value, double atMost) {
        const bool met = value > 0 && value <= atMost;
        failed += met ? 0 : 1;
        std::printf("%-62s %8.2f (target at most %.2f) %s\n", what, value, atMost, met ? "met" : "NOT MET");
    };
    verdict("index build against reading and counting line ends (CPU)",
            build > 0 && lines > 0 ? build / lines : -1, kLineCountTarget);
    if (buildByClock > 0 && linesByClock > 0)
        std::printf("%-62s %8.2f\n", "  by the clock", buildByClock / linesByClock);
    verdict("peak memory, 4x file against 1x file",
            small > 0 && large > 0 ? double(large) / double(small) : -1, kPeakMemoryTarget);
    if (baseline > 0 && small > baseline && large > baseline)
        std::printf("%-62s %8.2f\n", "peak memory above the host's, 4x file against 1x file",
                    double(large - baseline) / double(small - baseline));
    if (shared > 0 && build > 0)
        std::printf("%-62s %8.2f\n", "index build, keys shared by 5 records against distinct keys",
                    shared / build);
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    std::remove(gFiles.large.c_str());
    std::remove(gFiles.sharedKeys.c_str());
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
