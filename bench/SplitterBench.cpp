// Benchmarks of the record splitter of delimited data files, the inner loop of every index build. A
// generated data file of 16 MB is split as the build splits it (32 KB input blocks, 16 KB output
// blocks emptied when full), and the same bytes go through two plain passes beside it: memchr counting
// line ends (about what the memory gives) and a loop that looks every byte up in a table (the least a
// splitter that handles each byte on its own would cost). Targets are ratios within one run.
#include "data/delimited/DelimitedData.h"

#include "FastestRuns.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileSize = size_t(16) << 20;
constexpr int32 kInputBlock = 32768;
constexpr int32 kOutputBlock = 16384;

struct Shape {
    const char* name;
    std::string (*record)(std::mt19937& random, int32 number);
    // The most the split may take against looking every byte up in a table: long qualified text is
    // skipped a vector at a time, faster than that; narrow fields cost a few steps each.
    double perByteTarget;
};

std::string Word(std::mt19937& random, size_t length) {
    std::string word;
    for (size_t i = 0; i < length; ++i)
        word += static_cast<char>('a' + random() % 26);
    return word;
}

// An address list: ten fields, two of them qualified, one of those with a comma and doubled
// qualifiers now and then.
std::string AddressRecord(std::mt19937& random, int32 number) {
    std::string record = std::to_string(100000 + number) + "," + Word(random, 4 + random() % 8) + "," +
                         Word(random, 5 + random() % 10) + ",\"" + std::to_string(random() % 999) + " " +
                         Word(random, 6 + random() % 12) + (random() % 4 == 0 ? " \"\"Annex\"\", " : ", ") +
                         Word(random, 3 + random() % 6) + "\"," + Word(random, 6 + random() % 10) + "," +
                         std::to_string(10000 + random() % 89999) + "," + Word(random, 2) + ",\"" +
                         Word(random, 5 + random() % 20) + "\"," + std::to_string(random() % 100000) + "." +
                         std::to_string(random() % 100) + "," + (random() % 2 ? "Y" : "N");
    return record + "\r\n";
}

// A catalogue: a key, a title and a long qualified description.
std::string CatalogueRecord(std::mt19937& random, int32 number) {
    std::string description;
    while (description.size() < 400 + random() % 400)
        description += Word(random, 2 + random() % 9) + (random() % 12 == 0 ? ", " : " ");
    return "SKU" + std::to_string(number) + "," + Word(random, 10 + random() % 20) + ",\"" + description +
           "\"\r\n";
}

// A table of short numbers: many narrow fields.
std::string NumbersRecord(std::mt19937& random, int32) {
    std::string record;
    for (int i = 0; i < 40; ++i)
        record += std::to_string(random() % 1000) + (i < 39 ? "," : "\r\n");
    return record;
}

const Shape kShapes[] = {
    {"addresses", AddressRecord, 7.0},
    {"catalogue", CatalogueRecord, 1.2},
    {"numbers", NumbersRecord, 7.0},
};

const std::vector<uint8>& DataFile(int shape) {
    static std::map<int, std::vector<uint8>> files;
    std::vector<uint8>& file = files[shape];
    if (file.empty()) {
        std::mt19937 random(1234 + shape);
        std::string text;
        for (int32 number = 0; text.size() < kFileSize; ++number)
            text += kShapes[shape].record(random, number);
        file.assign(text.begin(), text.end());
    }
    return file;
}

void SetText(DelimiterText& text, const char* value) {
    text[0] = static_cast<uint8>(std::strlen(value));
    std::memcpy(text + 1, value, text[0]);
}

// The whole file through the splitter, as the first pass of an index build drives it; the records
// counted.
int64 SplitFile(std::vector<uint8>& file) {
    DelimiterParseState parse{};
    SetText(parse.fieldDelimiter, ",");
    SetText(parse.qualifier, "\"");
    SetText(parse.recordDelimiter, "\r\n");
    parse.keyFieldNumber = 1;
    static RecordScanState scan;
    scan = RecordScanState{};
    static std::vector<uint8> outputBytes(kOutputBlock);
    static RecordEntryList entries;
    BufferedFile output{};
    output.buffer = outputBytes.data();
    output.capacity = kOutputBlock;
    output.state = reinterpret_cast<Ptr>(&scan);
    output.stateSize = sizeof scan;
    entries.count = 0;

    BufferedFile input{};
    const int32 size = static_cast<int32>(file.size());
    auto read = [&](int32 at) {
        input.buffer = file.data() + at;
        input.filePosition = at;
        input.count = std::min(kInputBlock, size - at);
        input.position = 0;
        input.noMoreData = at + input.count == size;
    };
    read(0);
    int64 records = 0;
    while (!SplitFinished(&scan)) {
        if (SplitNextRecord(&parse, &input, &output, &entries, 0, noErr) != noErr)
            return -1;
        if (output.full || SplitFinished(&scan)) {
            records += entries.count;
            entries.count = 0;
            output.count = 0;
            output.full = 0;
        }
        if (input.position == input.count && !input.noMoreData)
            read(input.filePosition + input.count);
    }
    return records;
}

void Split(benchmark::State& state, int shape) {
    std::vector<uint8> file = DataFile(shape);
    int64 records = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(records = SplitFile(file));
    if (records <= 0)
        state.SkipWithError("the split failed");
    state.counters["records"] = static_cast<double>(records);
    state.SetBytesProcessed(static_cast<int64>(state.iterations() * file.size()));
}

void CountLineEnds(benchmark::State& state, int shape) {
    const std::vector<uint8>& file = DataFile(shape);
    for (auto _ : state) {
        int64 lines = 0;
        const uint8* p = file.data();
        const uint8* end = p + file.size();
        while ((p = static_cast<const uint8*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) !=
               nullptr) {
            ++lines;
            ++p;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64>(state.iterations() * file.size()));
}

void ClassifyEachByte(benchmark::State& state, int shape) {
    const std::vector<uint8>& file = DataFile(shape);
    uint8 table[256] = {};
    table[','] = table['"'] = table['\r'] = table['\n'] = 1;
    for (auto _ : state) {
        int64 special = 0;
        for (uint8 byte : file)
            special += table[byte];
        benchmark::DoNotOptimize(special);
    }
    state.SetBytesProcessed(static_cast<int64>(state.iterations() * file.size()));
}

void Register() {
    for (int shape = 0; shape < static_cast<int>(sizeof kShapes / sizeof kShapes[0]); ++shape) {
        const std::string name = kShapes[shape].name;
        benchmark::RegisterBenchmark(("split/" + name).c_str(), Split, shape)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
        benchmark::RegisterBenchmark(("memchr-lines/" + name).c_str(), CountLineEnds, shape)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
        benchmark::RegisterBenchmark(("per-byte/" + name).c_str(), ClassifyEachByte, shape)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    FastestRunReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios in this run:\n");
    int failed = 0;
    auto ratio = [&](const std::string& numerator, const std::string& denominator, double atMost,
                     const std::string& what) {
        const double n = reporter.milliseconds[numerator];
        const double d = reporter.milliseconds[denominator];
        if (n <= 0 || d <= 0) {
            std::printf("%-62s not measured\n", what.c_str());
            ++failed;
            return;
        }
        const bool met = atMost <= 0 || n / d <= atMost;
        failed += met ? 0 : 1;
        if (atMost > 0)
            std::printf("%-62s %8.2f (target at most %.2f) %s\n", what.c_str(), n / d, atMost,
                        met ? "met" : "NOT MET");
        else
            std::printf("%-62s %8.2f\n", what.c_str(), n / d);
    };
    for (const Shape& shape : kShapes) {
        const std::string name = shape.name;
        ratio("split/" + name, "per-byte/" + name, shape.perByteTarget,
              "split against a per-byte table loop, " + name);
        ratio("split/" + name, "memchr-lines/" + name, 0, "split against memchr of line ends, " + name);
    }
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
