// The main paths of a session with each allocation of the memory service failing in turn: start-up on
// the examples' roaming files, the idle save, loading definitions, indexing a data file and opening it,
// fetching a record, a link's blob both ways, the preferences, a story whose link is pulled, the document
// saved and opened again, and shutdown. Every run ends with a status or with the same results as a run
// without failures, leaves no block and no host object behind, and leaves no definition without a name and no
// output device without a name in the files on disk.
#include "AllocationSweepSession.h"

#include "MemoryServiceControl.h"

#include <cstdio>
#include <map>
#include <string>

namespace {
using namespace allocation_sweep;

class AllocationSweep : public SweptSession, public ::testing::WithParamInterface<int32> {};

} // namespace

// The sweep is dealt out over slices that run side by side: slice k fails allocations k + 1,
// k + 1 + kSlices, ... of the path, so together they fail each allocation in turn.
constexpr int32 kSlices = 4;

TEST_P(AllocationSweep, EachFailedAllocationEndsInAStatusOrTheSameResultsAndLeavesNothing) {
    const int32 askedBefore = host::MemoryServiceControl::AllocationsAsked();
    const RunOutcome clean = RunMainPath();
    const int32 allocations = host::MemoryServiceControl::AllocationsAsked() - askedBefore;
    ASSERT_EQ(clean.failedStep, "") << clean.status;
    EXPECT_EQ(clean.results.fetched, "Ben");
    EXPECT_EQ(clean.results.decodedKey, "3");
    EXPECT_EQ(clean.results.decodedExtraction, "Name");
    EXPECT_EQ(clean.results.restoredPreference, 1);
    EXPECT_EQ(clean.results.pulled, "Dear Ben!");
    EXPECT_EQ(clean.results.reopened, "Dear Ben!");
    EXPECT_EQ(clean.results.reopenedLink, "2 at 5, 3 long");
    // What the session makes on first use (services on the session, ...) stays with it.
    baseline = liveAfterRun;
    EXPECT_EQ(baseline.blocks, 0);
    EXPECT_EQ(baseline.foreignDisposals, 0);
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    EXPECT_TRUE(host::UIScript::Failures().empty()) << host::UIScript::Failures().front();
    host::UIScript::Reset();
    ASSERT_GT(allocations, 0);

    // An alert about the failure is a status too: it is answered with its default.
    host::UIScript::SetAllowUnexpected(true);
    std::map<std::string, int32> stopsByStep;
    int32 successes = 0;
    int32 faultyRuns = 0;
    for (int32 n = GetParam() + 1; n <= allocations && faultyRuns < 10; n += kSlices) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        host::MemoryServiceControl::FailNthAllocation(n);
        const RunOutcome run = RunMainPath();
        const bool hadFailure = HasFailure();
        EXPECT_EQ(liveAfterRun, baseline)
            << "blocks " << liveAfterRun.blocks << ", bosses " << liveAfterRun.bosses << ", implementations "
            << liveAfterRun.implementations << ", foreign disposals " << liveAfterRun.foreignDisposals
            << " after " << (run.failedStep.empty() ? "success" : run.failedStep);
        // No exception reached the host: each one would have been reported as a problem.
        EXPECT_TRUE(Problems().empty()) << Problems().front();
        EXPECT_FALSE(run.escaped) << "an exception left " << run.failedStep;
        EXPECT_EQ(DamageOnDisk(), "");
        fProblems.clear();
        if (run.failedStep.empty()) {
            ++successes;
            EXPECT_EQ(run.results, clean.results) << "a run that reports success";
        } else {
            ++stopsByStep[run.failedStep];
        }
        host::UIScript::Reset();
        host::MemoryServiceControl::Reset();
        if (HasFailure() && !hadFailure)
            ++faultyRuns;
    }
    host::UIScript::SetAllowUnexpected(false);
    for (const auto& entry : stopsByStep)
        std::printf("%s: %d runs ended with a status\n", entry.first.c_str(), entry.second);
    std::printf("%d runs succeeded; the path asks for %d allocations\n", successes, allocations);

    // The failures left nothing behind that the next run would notice.
    const int32 askedAgain = host::MemoryServiceControl::AllocationsAsked();
    const RunOutcome again = RunMainPath();
    EXPECT_EQ(host::MemoryServiceControl::AllocationsAsked() - askedAgain, allocations);
    EXPECT_EQ(again.failedStep, "");
    EXPECT_EQ(again.results, clean.results);
    EXPECT_EQ(liveAfterRun, baseline);
}

INSTANTIATE_TEST_SUITE_P(Slices, AllocationSweep, ::testing::Range(0, kSlices));
