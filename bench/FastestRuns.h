// What every benchmark program does around its own work: benchmarks registered to be timed in
// repetitions, a console reporter that also keeps, per benchmark, its fastest repetition (the run the
// machine disturbed least, which is what the programs compare their targets against), and the lines
// that judge the targets and end the program.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Registers a benchmark timed in milliseconds, `iterations` to a repetition and `repetitions` of them;
// arguments after the function are handed to it.
template <class Function, class... Arguments>
void RegisterRepeated(const char* name, int64_t iterations, int repetitions, Function&& function,
                      Arguments&&... arguments) {
    benchmark::RegisterBenchmark(name, std::forward<Function>(function),
                                 std::forward<Arguments>(arguments)...)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(iterations)
        ->Repetitions(repetitions);
}

class FastestRunReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const std::string& name = run.run_name.function_name;
            double& fastest = milliseconds[name];
            const double time = run.GetAdjustedRealTime();
            if (fastest <= 0 || time < fastest)
                fastest = time;
            double& leastCpu = cpuMilliseconds[name];
            const double cpu = run.GetAdjustedCPUTime();
            if (leastCpu <= 0 || cpu < leastCpu)
                leastCpu = cpu;
            double& rate = rates[name];
            const double perSecond = static_cast<double>(run.iterations) / run.real_accumulated_time;
            if (perSecond > rate)
                rate = perSecond;
            double& cpuRate = cpuRates[name];
            const double perCpuSecond = static_cast<double>(run.iterations) / run.cpu_accumulated_time;
            if (run.cpu_accumulated_time > 0 && perCpuSecond > cpuRate)
                cpuRate = perCpuSecond;
        }
    }
    // The fastest repetition's time per iteration, in the time unit the benchmark reports in.
    std::map<std::string, double> milliseconds;
    // The least processor time of a repetition, which a loaded machine disturbs less than the clock.
    std::map<std::string, double> cpuMilliseconds;
    // Iterations per second of the fastest repetition.
    std::map<std::string, double> rates;
    // Iterations per processor second of the repetition that took the least processor time.
    std::map<std::string, double> cpuRates;
};

// Starts the library with the repetitions of every benchmark taken in a random turn, not each
// benchmark's in a row: a neighbour's burst on a shared machine then falls on either side of a ratio
// instead of on all the repetitions of one side. The program's own arguments follow and may override it.
inline void InitializeInterleaved(int* argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + *argc);
    arguments.insert(arguments.begin() + (*argc > 0 ? 1 : 0), interleave);
    arguments.push_back(nullptr);
    int count = static_cast<int>(arguments.size()) - 1;
    benchmark::Initialize(&count, arguments.data());
}

// Prints one target's line: the ratio of two fastest times against the most it may be. 1 when the
// target is not met or either time is missing, else 0.
inline int PrintRatioTarget(const char* label, double measured, double baseline, double target) {
    if (measured <= 0 || baseline <= 0) {
        std::printf("%-60s not measured\n", label);
        return 1;
    }
    const double ratio = measured / baseline;
    const int failed = ratio <= target ? 0 : 1;
    std::printf("%-60s %8.2f (target at most %g) %s\n", label, ratio, target, failed ? "NOT MET" : "met");
    return failed;
}

// Runs what is registered through the reporter and heads the ratios the program prints next.
inline void RunRepeated(FastestRunReporter& reporter) {
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatio in this run (fastest repetition):\n");
}

// The program's last line on its targets, and its exit status: 1 when one was missed.
inline int EndTargets(int failed) {
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
