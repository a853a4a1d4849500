// A console reporter that also keeps, per benchmark, its fastest repetition: the run the machine
// disturbed least, which is what the programs compare their targets against.
#pragma once

#include <benchmark/benchmark.h>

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
