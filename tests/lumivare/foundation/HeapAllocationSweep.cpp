// The main paths of a session with a C++ heap allocation (operator new) failing: the first allocations
// of every step and an even spread over the whole path. Every run ends with a status or with the same
// results as a run without failures, lets no std::bad_alloc out of a step, leaves no host object, no
// memory-service block and no heap block behind, and leaves the definitions file with its old or its new
// text and no nameless definition or output device on disk.
//
// This program replaces the global operator new and delete with ones that can fail; it holds only this
// test, so the other test programs keep the sanitizer's own checks of new and delete.
#include "AllocationSweepSession.h"
#include "CreateObject.h"
#include "HeapFailures.h"
#include "HostIDs.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocumentSignalData.h"
#include "ISignalMgr.h"
#include "LiveObjects.h"
#include "MemoryServiceControl.h"
#include "foundation/LVTRDialogOpeners.h"
#include "ui/dialogs/LVTRDialogIDs.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <new>
#include <regex>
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
        std::fprintf(stderr, "heap allocation %lld fails here:\n",
                     static_cast<long long>(heap_failures::gState.asked));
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

template <typename F> void* NoThrow(F allocate) noexcept {
    try {
        return allocate();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Every form allocates and frees through malloc and free, so the sanitizer still sees each block.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return Allocate(size); });
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return Allocate(size); });
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return AllocateAligned(size, alignment); });
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return NoThrow([=] { return AllocateAligned(size, alignment); });
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace {
using namespace allocation_sweep;

struct StepRange;

class HeapAllocationSweep : public SweptSession, public ::testing::WithParamInterface<int32> {
protected:
    void Sweep(const StepRange& range);
};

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

// The steps whose allocations a sweep fails, by name, from first to last, and every how many of their
// allocations fail besides the first of each step and the spread (0: none).
struct StepRange {
    const char* first;
    const char* last;
    int64_t stride;
};
// The plug-in's own engine paths, entered at the host's edges.
constexpr StepRange kEngineSteps{"start-up", "write and read the preferences", 0};
// Where the host's document objects are made, changed by commands, saved and opened. A failure deep in
// a save or an open is met only by a dense sweep: every 40th of some 5,600 allocations, a quarter of
// them per slice, keeps a slice to some twenty seconds under the sanitizer.
constexpr StepRange kDocumentSteps{"make a story with a link", "close and shut down", 40};

// The allocations [first, end) of the steps of the range in a run without failures.
std::pair<int64_t, int64_t> AllocationsOf(const RunOutcome& clean, int64_t allocations, StepRange range) {
    int64_t first = 0;
    int64_t end = 0;
    for (size_t i = 0; i < clean.heapMarks.size(); ++i) {
        const int64_t stepEnd =
            i + 1 < clean.heapMarks.size() ? clean.heapMarks[i + 1].second + 1 : allocations + 1;
        if (clean.heapMarks[i].first == range.first)
            first = clean.heapMarks[i].second + 1;
        if (clean.heapMarks[i].first == range.last)
            end = stepEnd;
    }
    return {first, end};
}

// LUMIVARE_HEAP_SWEEP_ONLY=n fails only allocation n; LUMIVARE_HEAP_SWEEP_STRIDE=k fails every k-th
// of the range too (1: each in turn, which takes hours).
std::vector<int64_t> AllocationsToFail(const RunOutcome& clean, int64_t allocations, StepRange range) {
    if (const char* only = std::getenv("LUMIVARE_HEAP_SWEEP_ONLY"))
        return {std::atoll(only)};
    const std::pair<int64_t, int64_t> bounds = AllocationsOf(clean, allocations, range);
    std::set<int64_t> chosen;
    const char* asked = std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE");
    const int64_t stride = asked ? std::max(1LL, std::atoll(asked)) : range.stride;
    if (stride > 0) {
        for (int64_t n = bounds.first; n < bounds.second; n += stride)
            chosen.insert(n);
    }
    for (size_t i = 0; i < clean.heapMarks.size(); ++i) {
        const int64_t first = clean.heapMarks[i].second + 1;
        const int64_t end =
            i + 1 < clean.heapMarks.size() ? clean.heapMarks[i + 1].second + 1 : allocations + 1;
        for (int64_t n = first; n < end && n < first + kFirstOfEachStep; ++n)
            if (n >= bounds.first && n < bounds.second)
                chosen.insert(n);
    }
    const int64_t count = bounds.second - bounds.first;
    for (int64_t k = 1; k <= kSpread && count > 0; ++k)
        chosen.insert(bounds.first + count * k / (kSpread + 1));
    return {chosen.begin(), chosen.end()};
}

// The files a run left in a folder, by name.
std::map<std::string, std::string> FilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (fs::directory_iterator it(folder), end; it != end; ++it)
        if (fs::is_regular_file(it->path()))
            files[it->path().filename().string()] = ReadWholeFile(it->path().string());
    return files;
}

// Whether two document files hold the same document: the ids its links draw anew in every run aside, and
// whatever order the implementations of an object were made in.
bool SameDocument(const std::string& one, const std::string& other) {
    static const std::regex id("\"uniqueID\":-?[0-9]+");
    rapidjson::Document a;
    rapidjson::Document b;
    a.Parse(std::regex_replace(one, id, "\"uniqueID\":0").c_str());
    b.Parse(std::regex_replace(other, id, "\"uniqueID\":0").c_str());
    return !a.HasParseError() && !b.HasParseError() && a == b;
}

int32 FailedChecks() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

} // namespace

// Runs the path once without failures, then once for each chosen allocation of the steps in range.
void HeapAllocationSweep::Sweep(const StepRange& range) {
    const RunOutcome clean = RunMainPath();
    const int64_t allocations = heapAsked;
    ASSERT_EQ(clean.failedStep, "") << clean.status;
    ASSERT_EQ(clean.results.reopenedLink, "2 at 5, 3 long");
    ASSERT_GT(allocations, 0);
    const std::string definitionsFile = DefinitionsFolder() + "/Record Definitions";
    const std::string savedDefinitions = ReadWholeFile(definitionsFile);
    const std::map<std::string, std::string> savedWork = FilesIn(fWork.Path());
    ASSERT_EQ(savedWork.count("links.dtpdoc"), 1u);
    baseline = liveAfterRun;
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    host::UIScript::Reset();
    // What the first run made once for the session (caches, services) is kept; anything after is a leak.
    LeakedSinceLastCheck();

    // An alert about the failure is a status too: it is answered with its default.
    host::UIScript::SetAllowUnexpected(true);
    const std::vector<int64_t> failing = AllocationsToFail(clean, allocations, range);
    ASSERT_FALSE(failing.empty());
    std::map<std::string, int32> stopsByStep;
    int32 runs = 0;
    int32 successes = 0;
    int32 faultyRuns = 0;
    // Once blocks leaked, the sanitizer finds them again after every later run, and a host object left
    // behind stays counted: each run is held to what the run before it left.
    bool leaked = false;
    Leftovers before = baseline;
    // A few faulty runs say enough; a sweep with a stride counts them all.
    const int32 faultyLimit =
        std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE") ? std::numeric_limits<int32>::max() : 10;
    for (size_t i = GetParam(); i < failing.size() && faultyRuns < faultyLimit; i += kSlices) {
        const int64_t n = failing[i];
        SCOPED_TRACE("heap allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        const int32 checksBefore = FailedChecks();
        heapFailure = n;
        const RunOutcome run = RunMainPath();
        heapFailure = 0;
        ++runs;
        const std::string ending = run.failedStep.empty() ? "success" : run.failedStep;
        EXPECT_EQ(liveAfterRun, before)
            << "blocks " << liveAfterRun.blocks << ", bosses " << liveAfterRun.bosses << ", implementations "
            << liveAfterRun.implementations << " after " << ending;
        before = liveAfterRun;
        if (!leaked) {
            leaked = LeakedSinceLastCheck();
            EXPECT_FALSE(leaked) << "heap blocks leaked after " << ending;
        }
        // An interface that cannot be made for want of memory stops the operation around it; whatever
        // the host reports as a problem is a fault.
        for (const std::string& problem : Problems())
            ADD_FAILURE() << problem;
        EXPECT_FALSE(run.escaped) << "a std::bad_alloc left " << run.failedStep;
        EXPECT_FALSE(shutdownEscaped) << "a std::bad_alloc left the shutdown";
        EXPECT_EQ(DamageOnDisk(), "");
        ASSERT_TRUE(fs::exists(definitionsFile));
        const std::string definitions = ReadWholeFile(definitionsFile);
        EXPECT_TRUE(definitions == seededDefinitions || definitions == savedDefinitions)
            << "the definitions file holds neither its old nor its new text";
        // No temporary file is left beside the data and the document, and a document on disk is the
        // whole document: a save that stopped part-way put nothing in place.
        for (const auto& file : FilesIn(fWork.Path())) {
            const auto saved = savedWork.find(file.first);
            EXPECT_TRUE(saved != savedWork.end()) << file.first << " left after " << ending;
            if (saved != savedWork.end() && file.first == "links.dtpdoc") {
                EXPECT_TRUE(SameDocument(file.second, saved->second))
                    << "a document saved in part after " << ending;
            }
        }
        fProblems.clear();
        if (run.failedStep.empty()) {
            ++successes;
            EXPECT_EQ(run.results, clean.results) << "a run that reports success";
        } else {
            ++stopsByStep[run.failedStep];
        }
        host::UIScript::Reset();
        host::MemoryServiceControl::Reset();
        if (FailedChecks() > checksBefore) {
            ++faultyRuns;
            std::printf("heap allocation %lld of %lld: faulty, ended in %s%s\n", static_cast<long long>(n),
                        static_cast<long long>(allocations), ending.c_str(), run.escaped ? " (escaped)" : "");
        }
    }
    host::UIScript::SetAllowUnexpected(false);
    for (const auto& entry : stopsByStep)
        std::printf("%s: %d runs ended with a status\n", entry.first.c_str(), entry.second);
    std::printf("%d of %d runs succeeded, %d were faulty; the path asks for %lld heap allocations, %lld of "
                "them in the steps swept\n",
                successes, runs, faultyRuns, static_cast<long long>(allocations),
                static_cast<long long>(AllocationsOf(clean, allocations, range).second -
                                       AllocationsOf(clean, allocations, range).first));

    // The failures left nothing behind that the next run would notice.
    const RunOutcome again = RunMainPath();
    EXPECT_EQ(again.failedStep, "");
    EXPECT_EQ(again.results, clean.results);
    EXPECT_EQ(liveAfterRun, baseline);
}

TEST_P(HeapAllocationSweep, EachFailedAllocationOfTheEngineStepsEndsInAStatusAndLeavesNothing) {
    Sweep(kEngineSteps);
}

TEST_P(HeapAllocationSweep, EachFailedAllocationOfTheDocumentStepsEndsInAStatusAndLeavesNothing) {
    Sweep(kDocumentSteps);
}

INSTANTIATE_TEST_SUITE_P(Slices, HeapAllocationSweep, ::testing::Range(0, kSlices));

namespace {
using AnInterfaceWithoutMemory = allocation_sweep::SweptSession;

// A caller that takes an interface made without memory for one the boss lacks goes on without it and
// reports success for work it did not do.
TEST_F(AnInterfaceWithoutMemory, IsNoAbsentInterfaceAndLeavesNothing) {
    {
        // The class's interfaces are looked up once and remembered: only the implementation is left to
        // be made below.
        InterfacePtr<ISignalMgr> first(CreateObject2<ISignalMgr>(kDocumentSignalMgrBoss));
        ASSERT_TRUE(InterfacePtr<IDocumentSignalData>(first.get(), UseDefaultIID()));
    }
    InterfacePtr<ISignalMgr> signal(CreateObject2<ISignalMgr>(kDocumentSignalMgrBoss));
    ASSERT_TRUE(signal);
    const host::LiveObjectCounts before = host::GetLiveObjectCounts();
    heap_failures::Arm(1);
    EXPECT_THROW(InterfacePtr<IDocumentSignalData>(signal.get(), UseDefaultIID()), std::bad_alloc);
    heap_failures::Disarm();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses);
    EXPECT_EQ(host::GetLiveObjectCounts().implementations, before.implementations);
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    // An interface the boss does not have is still answered as absent, and with memory back the one
    // that failed is made.
    EXPECT_EQ(signal->QueryInterface(PMIID(0x7E7E7E)), nullptr);
    InterfacePtr<IDocumentSignalData> data(signal.get(), UseDefaultIID());
    EXPECT_TRUE(data);
    data.reset();
    signal.reset();
    EXPECT_EQ(host::GetLiveObjectCounts().bosses, before.bosses - 1);
}

using ADialogWithoutMemory = allocation_sweep::SweptSession;

// A close that stopped for want of memory left the dialog open, with its modal run and every step
// waiting on it: whichever allocation of the close fails, the dialog closes and leaves the open list.
TEST_F(ADialogWithoutMemory, ClosesWhicheverAllocationOfItsCloseFails) {
    InterfacePtr<IDialogMgr> manager(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_TRUE(manager);
    const int32 openBefore = manager->CountOpenDialogs();
    for (int64_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE("heap allocation " + std::to_string(n) + " of the close");
        InterfacePtr<IDialog> dialog(CreateDialogById(kLVTRProgressDialogRsrcID, kLVTRModelessDialogKind));
        ASSERT_TRUE(dialog);
        dialog->Open();
        ASSERT_EQ(manager->CountOpenDialogs(), openBefore + 1);
        heap_failures::Arm(n);
        EXPECT_NO_THROW(dialog->Close());
        heap_failures::Disarm();
        EXPECT_FALSE(dialog->IsOpen());
        EXPECT_EQ(manager->CountOpenDialogs(), openBefore);
    }
    EXPECT_TRUE(Problems().empty()) << Problems().front();
}
} // namespace
