// The main paths of a session with a C++ heap allocation (operator new) failing: the first allocations
// of every step and an even spread over the whole path. Every run ends with a status or with the same
// results as a run without failures, lets no std::bad_alloc out of a step, leaves no host object, no
// memory-service block and no heap block behind, and leaves the definitions file with its old or its new
// text and no nameless definition or output device on disk.
//
// This program replaces the global operator new and delete with ones that can fail; it holds only this
// test, so the other test programs keep the sanitizer's own checks of new and delete.
#include "AllocationSweepSession.h"
#include "HeapFailures.h"
#include "MemoryServiceControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// With LUMIVARE_HEAP_SWEEP_TRACE set, each failed allocation prints where it was asked for.
[[noreturn]] void Fail() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool trace = std::getenv("LUMIVARE_HEAP_SWEEP_TRACE") != nullptr;
    if (trace) {
        std::fprintf(stderr, "heap allocation %lld fails here:\n", static_cast<long long>(heap_failures::gState.asked));
        __sanitizer_print_stack_trace();
    }
#endif
    throw std::bad_alloc();
}

void* Allocate(std::size_t size) {
    if (!heap_failures::MayAllocate())
        Fail();
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    if (!heap_failures::MayAllocate())
        Fail();
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* block = nullptr;
    if (posix_memalign(&block, align, size ? size : 1) != 0)
        throw std::bad_alloc();
    return block;
}

template <typename F>
void* NoThrow(F allocate) noexcept {
    try {
        return allocate();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Every form allocates and frees through malloc and free, so the sanitizer still sees each block.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return AllocateAligned(size, alignment); });
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }

namespace {
using namespace allocation_sweep;

class HeapAllocationSweep : public SweptSession, public ::testing::WithParamInterface<int32> {};

// Heap blocks nothing points at any more; 0 without the sanitizer.
bool LeakedSinceLastCheck() {
#if defined(__SANITIZE_ADDRESS__)
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

// A run of the whole path costs about a second under the sanitizer, so not every allocation is failed:
// the first few of each step, where the step's objects are half made, and an even spread over the rest.
constexpr int64_t kFirstOfEachStep = 6;
constexpr int64_t kSpread = 48;
constexpr int32 kSlices = 4;

// LUMIVARE_HEAP_SWEEP_ONLY=n fails only allocation n; LUMIVARE_HEAP_SWEEP_STRIDE=k fails every k-th
// too (1: each in turn, which takes hours).
std::vector<int64_t> AllocationsToFail(const RunOutcome& clean, int64_t allocations) {
    if (const char* only = std::getenv("LUMIVARE_HEAP_SWEEP_ONLY"))
        return {std::atoll(only)};
    std::set<int64_t> chosen;
    if (const char* stride = std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE")) {
        for (int64_t n = 1; n <= allocations; n += std::max(1LL, std::atoll(stride)))
            chosen.insert(n);
    }
    for (size_t i = 0; i < clean.heapMarks.size(); ++i) {
        const int64_t first = clean.heapMarks[i].second + 1;
        const int64_t end = i + 1 < clean.heapMarks.size() ? clean.heapMarks[i + 1].second + 1 : allocations + 1;
        for (int64_t n = first; n < end && n < first + kFirstOfEachStep; ++n)
            chosen.insert(n);
    }
    for (int64_t k = 1; k <= kSpread; ++k)
        chosen.insert(std::max<int64_t>(1, allocations * k / (kSpread + 1)));
    return {chosen.begin(), chosen.end()};
}

} // namespace

TEST_P(HeapAllocationSweep, EachFailedAllocationEndsInAStatusOrTheSameResultsAndLeavesNothing) {
    const RunOutcome clean = RunMainPath();
    const int64_t allocations = heapAsked;
    ASSERT_EQ(clean.failedStep, "") << clean.status;
    ASSERT_EQ(clean.results.reopenedLink, "2 at 5, 3 long");
    ASSERT_GT(allocations, 0);
    const std::string definitionsFile = DefinitionsFolder() + "/Record Definitions";
    const std::string savedDefinitions = ReadWholeFile(definitionsFile);
    baseline = liveAfterRun;
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    host::UIScript::Reset();
    // What the first run made once for the session (caches, services) is kept; anything after is a leak.
    LeakedSinceLastCheck();

    // An alert about the failure is a status too: it is answered with its default.
    host::UIScript::SetAllowUnexpected(true);
    const std::vector<int64_t> failing = AllocationsToFail(clean, allocations);
    std::map<std::string, int32> stopsByStep;
    int32 runs = 0;
    int32 successes = 0;
    int32 faultyRuns = 0;
    // A few faulty runs say enough; the full sweep counts them all.
    const int32 faultyLimit =
        std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE") ? std::numeric_limits<int32>::max() : 10;
    for (size_t i = GetParam(); i < failing.size() && faultyRuns < faultyLimit; i += kSlices) {
        const int64_t n = failing[i];
        SCOPED_TRACE("heap allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        heapFailure = n;
        const RunOutcome run = RunMainPath();
        heapFailure = 0;
        ++runs;
        const bool hadFailure = HasFailure();
        EXPECT_EQ(liveAfterRun, baseline)
            << "blocks " << liveAfterRun.blocks << ", bosses " << liveAfterRun.bosses << ", implementations "
            << liveAfterRun.implementations << " after " << (run.failedStep.empty() ? "success" : run.failedStep);
        EXPECT_FALSE(LeakedSinceLastCheck()) << "heap blocks leaked after "
                                             << (run.failedStep.empty() ? "success" : run.failedStep);
        EXPECT_TRUE(Problems().empty()) << Problems().front();
        EXPECT_FALSE(run.escaped) << "a std::bad_alloc left " << run.failedStep;
        EXPECT_FALSE(shutdownEscaped) << "a std::bad_alloc left the shutdown";
        EXPECT_EQ(DamageOnDisk(), "");
        ASSERT_TRUE(fs::exists(definitionsFile));
        const std::string definitions = ReadWholeFile(definitionsFile);
        EXPECT_TRUE(definitions == seededDefinitions || definitions == savedDefinitions)
            << "the definitions file holds neither its old nor its new text";
        fProblems.clear();
        if (run.failedStep.empty()) {
            ++successes;
            EXPECT_EQ(run.results, clean.results) << "a run that reports success";
        } else {
            ++stopsByStep[run.failedStep];
        }
        host::UIScript::Reset();
        host::MemoryServiceControl::Reset();
        if (HasFailure() && !hadFailure) {
            ++faultyRuns;
            std::printf("heap allocation %lld of %lld: %s%s\n", static_cast<long long>(n),
                        static_cast<long long>(allocations), run.failedStep.empty() ? "success" : run.failedStep.c_str(),
                        run.escaped ? " (escaped)" : "");
        }
    }
    host::UIScript::SetAllowUnexpected(false);
    for (const auto& entry : stopsByStep)
        std::printf("%s: %d runs ended with a status\n", entry.first.c_str(), entry.second);
    std::printf("%d of %d runs succeeded, %d were faulty; the path asks for %lld heap allocations\n", successes,
                runs, faultyRuns, static_cast<long long>(allocations));

    // The failures left nothing behind that the next run would notice.
    const RunOutcome again = RunMainPath();
    EXPECT_EQ(again.failedStep, "");
    EXPECT_EQ(again.results, clean.results);
    EXPECT_EQ(liveAfterRun, baseline);
}

INSTANTIATE_TEST_SUITE_P(Slices, HeapAllocationSweep, ::testing::Range(0, kSlices));
