// Benchmarks of the data access at merge scale: a generated data file of a million records of ten
// fields is indexed once through the real open, and then one field of a record is fetched, by record
// number and by key, as the merge fetches each link's value (FetchRecordFields: find the record, copy
// the field out into a new block) and as the rules pass finds a record (FindRecord alone); in merge
// order and in random order. Beside each runs its plain counterpart on the same values in memory: an
// array indexed by record number, and a hash map from key to record number. Targets, in merge order, as
// ratios of the times of the same number of lookups: a fetch by record number at most 4 times the array,
// a fetch by key at most 2 times the hash map (the fetch finds the record in the index, then steps over
// the fields before the one it copies). The rates are shown with them. Reopening the open source, which
// every link's value does first, is shown against reading the data file's date, the one check it cannot
// skip.
//
// The targets are counted in processor time, the repetitions of all benchmarks taken in a random turn:
// the clock counts the time a loaded machine gives to other processes, which falls unevenly on runs
// of a few hundred milliseconds. The yardsticks' limit: the array and the hash map touch little memory
// (a value a lookup, in order), while a fetch reads the index's pages and the record's bytes, so a
// neighbour that fills the shared caches slows the fetch more than its yardstick even in processor
// time, and the ratios rise on a machine with far more runnable processes than cores; the scripts take
// the median of three runs.
#include "BenchHost.h"

#include "data/access/DataAccess.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "portability/TLWPascalStrings.h"

#include "FastestRuns.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int32 kRecords = 1000000;
constexpr int32 kFields = 10;
// The field fetched: the fifth, so that four fields are stepped over.
constexpr int32 kFetchedField = 5;
constexpr size_t kLookups = size_t(1) << 16;

// The most a fetch in merge order may take against its plain counterpart.
constexpr double kRecordNumberRatio = 4.0;
constexpr double kKeyRatio = 2.0;

// Customer numbers ascending through the file, as a database export gives them. (Where key order and
// file order differ, fetches in file order meet the index's key-ordered sections at random places and
// go at the random-order rates.)
std::string KeyOf(int32 record) {
    return "C" + std::to_string(1000000 + record);
}

struct KeyText {
    Str255 text;
};

// A merge fetches its records in order, one after the other; links with keys and the rules pass ask
// for records in any order.
enum Order { kInOrder = 0, kRandomOrder = 1 };
const char* const kOrderNames[] = {"in-order", "random"};

// The records and keys one order asks for, cycled through.
struct Lookups {
    std::vector<int32> records;    // by record number
    std::vector<int32> keyRecords; // the record of each key
    std::vector<std::string> keys;
    std::vector<KeyText> keyTexts;
};

struct Data {
    std::string path;
    std::vector<std::string> fetchedValues; // the fetched field of each record
    std::unordered_map<std::string, int32> recordOfKey;
    Lookups lookups[2];
};

void AddKeyLookup(Lookups& lookups, int32 record) {
    lookups.keyRecords.push_back(record);
    lookups.keys.push_back(KeyOf(record));
    KeyText text;
    TLWCStringToPString(text.text, lookups.keys.back().c_str());
    lookups.keyTexts.push_back(text);
}

// A contact list: key, names, address, numbers; a qualified field now and then.
Data& TheData() {
    static Data data;
    if (!data.path.empty())
        return data;
    data.path = BenchFolder() + "/contacts.csv";
    std::mt19937 random(2024);
    auto word = [&](size_t length) {
        std::string text;
        for (size_t i = 0; i < length; ++i)
            text += static_cast<char>('a' + random() % 26);
        return text;
    };
    std::ofstream file(data.path, std::ios::binary);
    data.fetchedValues.reserve(kRecords);
    data.recordOfKey.reserve(kRecords);
    std::string line;
    for (int32 record = 0; record < kRecords; ++record) {
        const std::string key = KeyOf(record);
        const std::string fetched = word(4 + random() % 10);
        line = key + "," + word(3 + random() % 8) + "," + word(5 + random() % 9) + ",\"" +
               std::to_string(random() % 999) + " " + word(6 + random() % 10) + "\"," + fetched + "," +
               std::to_string(10000 + random() % 89999) + "," + word(2) + "," +
               std::to_string(random() % 100000) + "," + (random() % 2 ? "Y" : "N") + "," + word(8) + "\n";
        file << line;
        data.fetchedValues.push_back(fetched);
        data.recordOfKey.emplace(key, record);
    }
    // In order: every record by number; keys in key order across the whole index.
    Lookups& inOrder = data.lookups[kInOrder];
    for (int32 record = 0; record < kRecords; ++record)
        inOrder.records.push_back(record);
    std::vector<std::pair<std::string, int32>> sorted(data.recordOfKey.begin(), data.recordOfKey.end());
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < kLookups; ++i)
        AddKeyLookup(inOrder, sorted[i * sorted.size() / kLookups].second);
    Lookups& randomOrder = data.lookups[kRandomOrder];
    for (size_t i = 0; i < kLookups; ++i) {
        randomOrder.records.push_back(static_cast<int32>(random() % kRecords));
        AddKeyLookup(randomOrder, static_cast<int32>(random() % kRecords));
    }
    return data;
}

struct Opened {
    RecordDefinition* definition = nullptr;
    OpenSource* source = nullptr;
    ExtractionRecord extraction{};
};

Opened& TheSource() {
    static Opened opened;
    if (opened.source)
        return opened;
    Data& data = TheData();
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    RecordDefinitionSet* set = nullptr;
    NewDefinitionSet(reinterpret_cast<ConstStringPtr>("\022Record Definitions"), &gDefinitionSets, &set,
                     noErr);
    DefinitionNode* node = nullptr;
    CreateRecordDefinition(set, reinterpret_cast<ConstStringPtr>("\010Contacts"), nullptr, nullptr, nullptr,
                           nullptr, &node, noErr);
    if (!node)
        return opened;
    RecordDefinition* definition = &node->definition;
    for (int32 field = 1; field <= kFields; ++field) {
        Str255 name;
        TLWCStringToPString(name, ("F" + std::to_string(field)).c_str());
        InsertFieldNameEntry(definition, static_cast<int16>(field), name);
    }
    TLWCStringToPString(definition->fixed.keyField, "F1");
    definition->fixed.useKeyfieldCase = 0;
    definition->fixed.fileType = 1;
    definition->fixed.osType = 2;
    definition->fixed.dataType = 0;
    TLWCStringToPString(opened.extraction.field, ("F" + std::to_string(kFetchedField)).c_str());

    OpenSource* source = nullptr;
    int16 answer = 0;
    Str255 report = {0};
    AllocateDatabaseHeaderBuffer(noErr);
    const OSErr status = OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, report,
                                                     noErr, data.path.c_str());
    if (status != noErr || !source || !source->database) {
        std::fprintf(stderr, "the data file could not be indexed: status %d, answer %d\n", status, answer);
        return opened;
    }
    opened.definition = definition;
    opened.source = source;
    return opened;
}

// The request of the n-th lookup of the order.
FetchRequest RequestOf(const Lookups& lookups, bool byKey, size_t n, const ExtractionRecord* extraction) {
    FetchRequest request{};
    request.extractionRecord = extraction;
    if (byKey) {
        request.recordNumber = -1;
        request.key = lookups.keyTexts[n % lookups.keyTexts.size()].text;
    } else {
        request.recordNumber = lookups.records[n % lookups.records.size()];
    }
    return request;
}

// FetchRecordFields as a link's value is fetched: found, copied out, freed.
void Fetch(benchmark::State& state, bool byKey, Order order) {
    const Lookups& lookups = TheData().lookups[order];
    Opened& opened = TheSource();
    if (!opened.source) {
        state.SkipWithError("no source");
        return;
    }
    size_t next = 0;
    int64 bytes = 0;
    for (auto _ : state) {
        FetchRequest request = RequestOf(lookups, byKey, next++, &opened.extraction);
        Ptr value = nullptr;
        int32 length = 0;
        int16 fetchStatus = 0;
        FetchRecordFields(opened.source, &request, 0, &value, &length, &fetchStatus, noErr);
        bytes += length;
        TLWDisposePtr(value);
    }
    benchmark::DoNotOptimize(bytes);
}

// FindRecord alone, as the rules pass finds a record by key.
void Find(benchmark::State& state, bool byKey, Order order) {
    const Lookups& lookups = TheData().lookups[order];
    Opened& opened = TheSource();
    if (!opened.source) {
        state.SkipWithError("no source");
        return;
    }
    size_t next = 0;
    for (auto _ : state) {
        FetchRequest request = RequestOf(lookups, byKey, next++, nullptr);
        const uint8* entry = nullptr;
        const uint8* bytes = nullptr;
        FindRecord(opened.source->database, &request, request.key, nullptr, &entry, &bytes, noErr);
        benchmark::DoNotOptimize(bytes);
    }
}

// The plain counterpart: the value out of an array by record number, or through a hash map by key,
// copied into a new block as the fetch copies it.
void Plain(benchmark::State& state, bool byKey, Order order) {
    Data& data = TheData();
    const Lookups& lookups = data.lookups[order];
    size_t next = 0;
    int64 bytes = 0;
    for (auto _ : state) {
        const size_t n = next++;
        const int32 record = byKey ? data.recordOfKey.find(lookups.keys[n % lookups.keys.size()])->second
                                   : lookups.records[n % lookups.records.size()];
        const std::string& value = data.fetchedValues[record];
        Ptr copy = TLWNewPtr(static_cast<uint32>(value.size()));
        std::memcpy(copy, value.data(), value.size());
        bytes += static_cast<int64>(value.size());
        TLWDisposePtr(copy);
    }
    benchmark::DoNotOptimize(bytes);
}

// Every link's value asks for the definition's source again; an open source is reused after its
// checks. The plain counterpart is the one thing those checks cannot do without: reading the data
// file's date.
void Reopen(benchmark::State& state) {
    Opened& opened = TheSource();
    if (!opened.source) {
        state.SkipWithError("no source");
        return;
    }
    for (auto _ : state) {
        OpenSource* source = nullptr;
        int16 answer = 0;
        OpenDataSourceForDefinition(opened.definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                    nullptr);
        benchmark::DoNotOptimize(source);
    }
}

void ReadDataFileDate(benchmark::State& state) {
    const std::string& path = TheData().path;
    for (auto _ : state) {
        uint32 date = 0;
        benchmark::DoNotOptimize(TLWGetModificationDate(path.c_str(), &date));
    }
}

std::string BenchmarkName(const char* kind, bool byKey, Order order) {
    return std::string(kind) + (byKey ? "/by-key/" : "/by-record-number/") + kOrderNames[order];
}

void Register() {
    benchmark::RegisterBenchmark("reopen", Reopen)->Repetitions(5);
    benchmark::RegisterBenchmark("data-file-date", ReadDataFileDate)->Repetitions(5);
    for (bool byKey : {false, true}) {
        for (Order order : {kInOrder, kRandomOrder}) {
            benchmark::RegisterBenchmark(BenchmarkName("fetch", byKey, order).c_str(), Fetch, byKey, order)
                ->Repetitions(5);
            benchmark::RegisterBenchmark(BenchmarkName("find", byKey, order).c_str(), Find, byKey, order)
                ->Repetitions(5);
            benchmark::RegisterBenchmark(BenchmarkName(byKey ? "hash-map" : "array", byKey, order).c_str(),
                                         Plain, byKey, order)
                ->Repetitions(5);
        }
    }
}

// Checks once that the fetches give the values the file holds, in both orders.
bool FetchesAreRight() {
    Data& data = TheData();
    Opened& opened = TheSource();
    if (!opened.source)
        return false;
    for (const Lookups& lookups : data.lookups) {
        for (size_t i = 0; i < 1000; ++i) {
            for (bool byKey : {false, true}) {
                FetchRequest request = RequestOf(lookups, byKey, i * 37, &opened.extraction);
                const int32 record = byKey ? lookups.keyRecords[i * 37 % lookups.keyRecords.size()]
                                           : lookups.records[i * 37 % lookups.records.size()];
                Ptr value = nullptr;
                int32 length = 0;
                int16 fetchStatus = 0;
                FetchRecordFields(opened.source, &request, 0, &value, &length, &fetchStatus, noErr);
                const bool right = fetchStatus == kFetchFound && value &&
                                   std::string(value, length) == data.fetchedValues[record] &&
                                   request.recordNumber == record;
                TLWDisposePtr(value);
                if (!right)
                    return false;
            }
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    if (!FetchesAreRight()) {
        std::fprintf(stderr, "the fetches do not give the values of the data file\n");
        return 1;
    }
    Register();
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRates in this run (fastest repetition; targets on the least processor time):\n");
    int failed = 0;
    auto rate = [&](const char* kind, bool byKey, Order order, double target) {
        const std::string name = BenchmarkName(kind, byKey, order);
        const std::string baseline = BenchmarkName(byKey ? "hash-map" : "array", byKey, order);
        const double perSecond = reporter.rates[name];
        const double plain = reporter.rates[baseline];
        if (perSecond <= 0 || plain <= 0) {
            std::printf("%-40s not measured\n", name.c_str());
            ++failed;
            return;
        }
        const double perCpuSecond = reporter.cpuRates[name];
        const double plainCpu = reporter.cpuRates[baseline];
        std::printf("%-40s %10.0f/s, %5.2fx the time of %s (%.2fx in processor time)\n", name.c_str(),
                    perSecond, plain / perSecond, baseline.c_str(),
                    perCpuSecond > 0 ? plainCpu / perCpuSecond : 0.0);
        if (target > 0)
            failed += PrintRatioTarget(
                (name + " against the " + (byKey ? "hash map" : "array") + " (CPU)").c_str(),
                perCpuSecond > 0 ? 1 / perCpuSecond : 0, plainCpu > 0 ? 1 / plainCpu : 0, target);
    };
    for (bool byKey : {false, true}) {
        for (Order order : {kInOrder, kRandomOrder}) {
            // The targets hold for the order a merge asks in; random order shows what the memory gives.
            const double target = order == kInOrder ? (byKey ? kKeyRatio : kRecordNumberRatio) : 0;
            rate("fetch", byKey, order, target);
            rate("find", byKey, order, 0);
        }
    }
    const double reopens = reporter.rates["reopen"];
    const double dates = reporter.rates["data-file-date"];
    if (reopens > 0 && dates > 0)
        std::printf("%-40s %10.0f/s, %5.1fx the time of data-file-date\n", "reopen", reopens,
                    dates / reopens);
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    CloseAllDataSources(noErr);
    DisposeDefinitionRing(&gDefinitionSets);
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
