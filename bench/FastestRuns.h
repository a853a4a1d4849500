// A console reporter that also keeps, per benchmark, its fastest repetition: the run the machine
// disturbed least, which is what the programs compare their targets against.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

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
            double& rate = rates[name];
            const double perSecond = static_cast<double>(run.iterations) / run.real_accumulated_time;
            if (perSecond > rate)
                rate = perSecond;
        }
    }
    // The fastest repetition's time per iteration, in the time unit the benchmark reports in.
    std::map<std::string, double> milliseconds;
    // Iterations per second of the fastest repetition.
    std::map<std::string, double> rates;
};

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
