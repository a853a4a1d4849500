// The main paths of a session with a C++ heap allocation (operator new) failing: the first allocations
// of every step and an even spread over the whole path. Every run ends with a status or with the same
// results as a run without failures, lets no std::bad_alloc out of a step, leaves no host object, no
// memory-service block and no heap block behind, and leaves the definitions file with its old or its new
// text and no nameless definition or output device on disk.
//
// This program replaces the global operator new and delete with ones that can fail, and puts its own
// malloc, calloc and realloc in front of the C library's (or the sanitizer's), for every module of the
// process: they fail on request too, where a sweep asks for it. It holds only these tests, so the other
// test programs keep the sanitizer's own checks of new and delete.
#include "AllocationSweepSession.h"
#include "CreateObject.h"
#include "HeapFailures.h"
#include "HostIDs.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IDocumentSignalData.h"
#include "IPaletteUtils.h"
#include "IPanelControlData.h"
#include "ISignalMgr.h"
#include "IStoryList.h"
#include "LiveObjects.h"
#include "MemoryServiceControl.h"
#include "MissingFonts.h"
#include "ObjectArena.h"
#include "TempFolder.h"
#include "UserActions.h"
#include "UtilsBoss.h"
#include "drivers/LVTRIdleTask.h"
#include "drivers/MergeStages.h"
#include "foundation/messages/LVTRDialogOpeners.h"
#include "merge/MergeFixture.h"
#include "ui/BrimsetUIID.h"
#include "ui/dialogs/LVTRProgressDialog.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cerrno>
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

// The allocator the program's own malloc family hands on to: the sanitizer's, whose blocks its free
// takes back, or without it the C library's.
extern "C" {
#if defined(__SANITIZE_ADDRESS__)
void* __interceptor_malloc(std::size_t size);
void* __interceptor_calloc(std::size_t count, std::size_t size);
void* __interceptor_realloc(void* block, std::size_t size);
#define REAL_ALLOCATOR(name) __interceptor_##name
#else
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
#define REAL_ALLOCATOR(name) __libc_##name
#endif
}

namespace {

// With LUMIVARE_HEAP_SWEEP_TRACE set, each failed allocation prints where it was asked for.
void TraceFailure() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool trace = std::getenv("LUMIVARE_HEAP_SWEEP_TRACE") != nullptr;
    if (trace) {
        std::fprintf(stderr, "heap allocation %lld fails here:\n",
                     static_cast<long long>(heap_failures::gState.asked));
        __sanitizer_print_stack_trace();
    }
#endif
}

[[noreturn]] void Fail() {
    TraceFailure();
    throw std::bad_alloc();
}

// A failed allocation of the C library's kind: a null pointer and ENOMEM. The loader calls malloc before
// the sanitizer has set up its shadow memory, so the check reads the state unchecked.
__attribute__((no_sanitize("address", "undefined"))) bool FailInC() {
    heap_failures::State& state = heap_failures::gState;
    if (!state.armed || !state.cLibrary || state.paused > 0 || ++state.asked != state.failAt)
        return false;
    TraceFailure();
    errno = ENOMEM;
    return true;
}

void* Allocate(std::size_t size) {
    if (!heap_failures::MayAllocate())
        Fail();
    if (void* block = REAL_ALLOCATOR(malloc)(size ? size : 1))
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

extern "C" {
__attribute__((no_sanitize("address", "undefined"))) void* malloc(std::size_t size) {
    return FailInC() ? nullptr : REAL_ALLOCATOR(malloc)(size);
}
__attribute__((no_sanitize("address", "undefined"))) void* calloc(std::size_t count, std::size_t size) {
    return FailInC() ? nullptr : REAL_ALLOCATOR(calloc)(count, size);
}
__attribute__((no_sanitize("address", "undefined"))) void* realloc(void* block, std::size_t size) {
    // A realloc that frees (size 0) or starts a block counts as any other.
    return FailInC() ? nullptr : REAL_ALLOCATOR(realloc)(block, size);
}
}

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

// Outside the sanitizer build the host makes its objects in an arena, which needs the heap only for a
// new chunk: this takes every block the arena could give without one, of every size, for as long as it
// lives, so that the next object made asks the heap.
class ArenaWithoutRoom {
public:
    ArenaWithoutRoom() {
        for (std::size_t size = host::ObjectArena::kGranule; size <= host::ObjectArena::kLargest;
             size += host::ObjectArena::kGranule) {
            for (;;) {
                heap_failures::Arm(1);
                void* block = nullptr;
                try {
                    block = host::AllocateObject(size);
                } catch (const std::bad_alloc&) {
                }
                heap_failures::Disarm();
                if (!block)
                    break;
                heap_failures::Pause bookkeeping;
                fTaken.emplace_back(block, size);
            }
        }
    }
    ~ArenaWithoutRoom() {
        for (const auto& [block, size] : fTaken)
            host::FreeObject(block, size);
    }
    ArenaWithoutRoom(const ArenaWithoutRoom&) = delete;
    ArenaWithoutRoom& operator=(const ArenaWithoutRoom&) = delete;

private:
    std::vector<std::pair<void*, std::size_t>> fTaken;
};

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
    {
        ArenaWithoutRoom full;
        heap_failures::Arm(1);
        EXPECT_THROW(InterfacePtr<IDocumentSignalData>(signal.get(), UseDefaultIID()), std::bad_alloc);
        heap_failures::Disarm();
    }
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

namespace {
// A merge that runs out of memory in its idle step, by a failed heap allocation (operator new or the C
// library's malloc family) or a failed block of the memory service: it stops with the "not enough memory"
// alert, ends as a cancelled merge ends, shows no summary, and its document is not saved; or it runs to the
// same pages as a merge with memory.
class AMergeWithoutMemory : public MergeFixture {
protected:
    enum class Failing { kHeap, kMemoryService };

    struct Ending {
        bool escaped = false;
        bool summary = false;
        bool memoryAlert = false;
        std::vector<std::string> alerts;
        std::vector<std::string> texts;
        bool saved = false;
    };

    void SetUp() override {
        MergeFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::UIScript::SetAllowUnexpected(true);
    }
    void TearDown() override {
        heap_failures::Disarm();
        host::MemoryServiceControl::FailNthAllocation(0);
        host::UIScript::SetAllowUnexpected(false);
        MergeFixture::TearDown();
    }

    // A new two-page template with one link, as the merge's front document.
    void NewTemplate() {
        // Closed as a user closes it: the plug-in hears it go, and forgets a merge that stopped in it
        // before the next document takes its place (and, often, its address).
        if (document)
            host::DocumentFile::Close(document);
        document = host::NewDocument(host::NewDocumentSettings());
        ASSERT_NE(document, nullptr);
        database = GetDataBase(document);
        host::AddSpread(document, 1, kInvalidUID);
        AddTextLink();
    }

    // One build of the first two records in one run of the idle task, with allocation n of the run
    // failing (0: none); *asked is how many the run asked for.
    Ending Merge(Failing failing, int64_t n, int64_t* asked) {
        Ending ending;
        NewTemplate();
        host::UIScript::Reset();
        gMergePrefs.mergeType = kMergeBuildDocument;
        gMergeState.stage = kMergeIdle;
        gMergeState.firstRecord = 1;
        gMergeState.lastRecord = 2;
        gMergeState.openDefinitionRequested = 1;
        if (StartMerge(noErr, 0) != noErr || gMergeState.stage != kMergeSetUp) {
            ADD_FAILURE() << "the merge did not start";
            return ending;
        }
        LastStatus = noErr;
        const int32 blocksBefore = host::MemoryServiceControl::AllocationsAsked();
        if (failing == Failing::kHeap)
            heap_failures::Arm(n, true);
        else
            host::MemoryServiceControl::FailNthAllocation(static_cast<int32>(n));
        // The merge's step of the idle task, as the task runs it (its other steps need the definitions
        // file this fixture does not write).
        try {
            LastStatus = MergeIdleStep(LastStatus);
        } catch (...) {
            ending.escaped = true;
        }
        const int64_t heapAsked = heap_failures::Disarm();
        host::MemoryServiceControl::FailNthAllocation(0);
        *asked = failing == Failing::kHeap ? heapAsked
                                           : host::MemoryServiceControl::AllocationsAsked() - blocksBefore;
        // What waits in the engine status is shown by the next run, as it is in a session.
        ShowPendingEngineError();
        for (const std::string& event : host::UIScript::Events()) {
            if (event.rfind("status ", 0) == 0 && event.find("records from") != std::string::npos)
                ending.summary = true;
            if (event.find("alert") != std::string::npos) {
                ending.alerts.push_back(event);
                if (event.find("not enough memory to go on with the merge") != std::string::npos)
                    ending.memoryAlert = true;
            }
        }
        ending.texts = StoryTexts();
        const std::string path = data.Path() + "/merged.dtpdoc";
        fs::remove(path);
        std::string problem;
        ending.saved = host::DocumentFile::SaveAs(document, IDFile(path), &problem) == kSuccess;
        EXPECT_EQ(ending.saved, fs::exists(path)) << problem;
        return ending;
    }

    void Sweep(Failing failing) {
        int64_t asked = 0;
        const Ending clean = Merge(failing, 0, &asked);
        ASSERT_FALSE(clean.escaped);
        ASSERT_TRUE(clean.summary);
        ASSERT_TRUE(clean.alerts.empty()) << clean.alerts.front();
        ASSERT_TRUE(clean.saved);
        ASSERT_GT(asked, 0);
        // Every allocation of a short run; a spread of the first ones and the rest of a long one.
        std::set<int64_t> chosen;
        const char* strideAsked = std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE");
        const int64_t stride =
            strideAsked ? std::max(1LL, std::atoll(strideAsked)) : std::max<int64_t>(1, asked / kMergeRuns);
        for (int64_t n = 1; n <= asked; n += stride)
            chosen.insert(n);
        for (int64_t n = 1; n <= std::min<int64_t>(asked, kFirstOfEachStep); ++n)
            chosen.insert(n);
        int32 stopped = 0;
        int32 memoryAlerts = 0;
        int32 faulty = 0;
        for (const int64_t n : chosen) {
            SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(asked));
            const int32 checksBefore = FailedChecks();
            int64_t ignored = 0;
            const Ending run = Merge(failing, n, &ignored);
            EXPECT_FALSE(run.escaped) << "an exception left the idle task";
            EXPECT_EQ(gMergeState.stage, kMergeIdle);
            EXPECT_EQ(gMergeState.mergeRunning, 0);
            if (run.alerts.empty()) {
                // A merge that says nothing went wrong made the same pages as one with memory.
                EXPECT_TRUE(run.summary);
                EXPECT_EQ(run.texts, clean.texts);
                EXPECT_TRUE(run.saved);
            } else {
                ++stopped;
                EXPECT_FALSE(run.summary) << "a stopped merge counted as finished";
                // A document the merge had begun to fill is not saved; one it never touched may be.
                if (run.saved) {
                    EXPECT_EQ(run.texts, std::vector<std::string>{"<name>"})
                        << "the document of a stopped merge was saved";
                }
                if (run.memoryAlert)
                    ++memoryAlerts;
            }
            if (FailedChecks() > checksBefore && ++faulty >= 10)
                break;
        }
        std::printf(
            "%zu runs, %d stopped with an alert (%d with the merge's memory alert); the merge asks for "
            "%lld allocations\n",
            chosen.size(), stopped, memoryAlerts, static_cast<long long>(asked));
        // Memory that runs out in the merge's own steps meets its alert; the other alerts are those of
        // the steps that report a failed allocation with their own numbered error.
        EXPECT_GT(memoryAlerts, 0);
    }

    static constexpr int64_t kMergeRuns = 48;
};

TEST_F(AMergeWithoutMemory, StopsWithTheAlertAndIsNotSavedWhicheverHeapAllocationFails) {
    Sweep(Failing::kHeap);
}

TEST_F(AMergeWithoutMemory, StopsWithTheAlertAndIsNotSavedWhicheverBlockOfTheMemoryServiceFails) {
    Sweep(Failing::kMemoryService);
}
} // namespace

namespace {
// The font folders' walk runs through the file-system library's path parts and comparisons, which are
// noexcept yet allocate: memory running out in one of them ended the process, and memory the library
// reported as an error of the folder made it find no fonts. Whichever allocation of the walk fails, it
// ends with std::bad_alloc, or finds every face.
TEST(AFontWalkWithoutMemory, EndsWithBadAllocOrFindsEveryFace) {
    TempFolder fonts("lumivare-sweep-fonts");
    fs::create_directories(fonts.Path() + "/Sans");
    for (const char* name : {"Sans/Grotesk-Regular.TTF", "Serif-Bold.otf", "notes.txt", "Sans/.hidden"})
        WriteWholeFile(fonts.Path() + "/" + name, "face");
    const char* before = std::getenv("DTPHOST_SYSTEM_FONTS_DIR");
    const std::string kept = before ? before : "";
    setenv("DTPHOST_SYSTEM_FONTS_DIR", fonts.Path().c_str(), 1);
    heap_failures::Arm(0, true);
    const std::map<std::string, std::string> all = host::WalkFontFolders();
    const int64_t asked = heap_failures::Disarm();
    EXPECT_EQ(all.count("grotesk-regular"), 1u);
    EXPECT_EQ(all.count("serif-bold"), 1u);
    EXPECT_EQ(all.count("notes"), 0u);
    for (int64_t n = 1; n <= asked; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(asked));
        heap_failures::Arm(n, true);
        try {
            const std::map<std::string, std::string> found = host::WalkFontFolders();
            heap_failures::Disarm();
            EXPECT_EQ(found, all);
        } catch (const std::bad_alloc&) {
            heap_failures::Disarm();
        }
    }
    if (before)
        setenv("DTPHOST_SYSTEM_FONTS_DIR", kept.c_str(), 1);
    else
        unsetenv("DTPHOST_SYSTEM_FONTS_DIR");
}
} // namespace

namespace {
using ADocumentSaveWithoutMemory = allocation_sweep::SweptSession;

// The document file is written through RapidJSON, whose own allocator answered a failed malloc with a
// null pointer that its writer then used. Whichever heap allocation of a save fails, nothing escapes
// the save and a file it leaves is the whole document.
TEST_F(ADocumentSaveWithoutMemory, LeavesTheWholeDocumentOrNoFileWhicheverAllocationFails) {
    IDocument* document = host::DocumentFile::New(host::NewDocumentSettings());
    ASSERT_TRUE(document);
    IDataBase* database = GetDataBase(document);
    const UID frame = host::AddTextFrame(UIDRef(database, FirstSpread(document)), PMRect{0, 0, 300, 300});
    InterfacePtr<ITextModel> story = Story(document, host::GetTextFrameStory(database, frame));
    ASSERT_EQ(Insert(story.get(), 0, "Dear reader"), kSuccess);
    story.reset();
    const std::string cleanPath = fWork.Path() + "/clean.dtpdoc";
    std::string problem;
    heap_failures::Arm(0, true);
    ASSERT_EQ(host::DocumentFile::SaveACopy(document, IDFile(cleanPath), &problem), kSuccess) << problem;
    const int64_t asked = heap_failures::Disarm();
    const std::string clean = ReadWholeFile(cleanPath);
    ASSERT_GT(asked, 0);
    const char* strideAsked = std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE");
    const int64_t stride = strideAsked ? std::max(1LL, std::atoll(strideAsked)) : 1 + asked / 400;
    const std::string path = fWork.Path() + "/copy.dtpdoc";
    const IDFile file(path);
    int32 failed = 0;
    for (int64_t n = 1; n <= asked; n += stride) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(asked));
        fs::remove(path);
        heap_failures::Arm(n, true);
        ErrorCode result = kFailure;
        bool escaped = false;
        try {
            result = host::DocumentFile::SaveACopy(document, file, &problem);
        } catch (...) {
            escaped = true;
        }
        heap_failures::Disarm();
        EXPECT_FALSE(escaped);
        // A file on disk is the whole document, whatever the save reported after it was in place.
        if (result == kSuccess || fs::exists(path)) {
            EXPECT_TRUE(fs::exists(path));
            EXPECT_TRUE(SameDocument(ReadWholeFile(path), clean)) << "a document written in part";
        }
        if (result != kSuccess)
            ++failed;
    }
    std::printf("%d of %lld saves failed\n", failed, static_cast<long long>((asked + stride - 1) / stride));
    EXPECT_EQ(host::DocumentFile::Close(document), kSuccess);
}
} // namespace

namespace {
// The copy-fit panel, shown on one fit set, fills its fields with another set chosen in its list and is
// closed, which reads the fields back into the set and saves the preference file. A field its fill
// could not set for want of memory was read back as 0 and saved. Whichever allocation of the choice and
// the close fails (operator new or the C library's, in the plug-in as built), the session's preference
// file holds the fit sets as before the choice or as a session with memory leaves them.
class ACopyFitPanelWithoutMemory : public HostFixture {
protected:
    void SetUp() override {
        InstallModule(PluginModulePath("Brimset"));
        host::UIScript::SetAllowUnexpected(true);
    }
    void TearDown() override {
        heap_failures::Disarm();
        host::UIScript::SetAllowUnexpected(false);
        HostFixture::TearDown();
    }

    std::string PrefsPath() const { return fRoaming.Path() + "/Talvern/Config/TLW Brimset.prf"; }

    static bool ShowPanel(bool show) {
        InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
        return palettes && palettes->ShowPalette(kBrimsetPanelWidgetID, show ? kTrue : kFalse);
    }
    static IControlView* Widget(WidgetID id) {
        InterfacePtr<IPaletteUtils> palettes(UtilsBoss::QueryUtils<IPaletteUtils>());
        InterfacePtr<IControlView> panel(palettes ? palettes->QueryPanelByWidgetID(kBrimsetPanelWidgetID)
                                                  : nullptr);
        InterfacePtr<IPanelControlData> controls(
            panel ? static_cast<IPanelControlData*>(panel->QueryInterface(IID_IPANELCONTROLDATA)) : nullptr);
        return controls ? controls->FindWidget(id) : nullptr;
    }

    // The second set gets priorities of its own, so that a field showing the first set's value or 0
    // reads back as a change; the first set is then current again. The preference file this leaves.
    void WriteStartingPrefs() {
        StartHost();
        ASSERT_TRUE(ShowPanel(true));
        std::string problem;
        ASSERT_TRUE(host::UserSelect(Widget(kBrimsetSetPopupWidgetID), 1, &problem)) << problem;
        for (int32 row = 1; row <= 6; ++row)
            ASSERT_TRUE(host::UserTypeText(Widget(BrimsetRowWidgetID(row, kRowPriority)),
                                           std::to_string(7 - row), &problem))
                << problem;
        ASSERT_TRUE(host::UserSelect(Widget(kBrimsetSetPopupWidgetID), 0, &problem)) << problem;
        ASSERT_TRUE(ShowPanel(false));
        EndSession();
        fStarting = ReadWholeFile(PrefsPath());
    }

    struct Outcome {
        std::string prefs;
        bool escaped = false;
    };
    // A session on the starting file: the panel shown on the first set, the second chosen and the
    // panel closed with allocation n of the two failing (0: none); *asked is how many they asked for.
    Outcome Session(int64_t n, int64_t* asked) {
        Outcome outcome;
        WriteWholeFile(PrefsPath(), fStarting);
        StartHost();
        EXPECT_TRUE(ShowPanel(true));
        IControlView* list = Widget(kBrimsetSetPopupWidgetID);
        EXPECT_TRUE(list);
        heap_failures::Arm(n, true);
        try {
            std::string problem;
            if (list)
                host::UserSelect(list, 1, &problem);
            ShowPanel(false);
        } catch (...) {
            outcome.escaped = true;
        }
        *asked = heap_failures::Disarm();
        EndSession();
        host::UIScript::Reset();
        fProblems.clear();
        outcome.prefs = ReadWholeFile(PrefsPath());
        return outcome;
    }

    static constexpr int64_t kPanelRuns = 40;
    std::string fStarting;
};

TEST_F(ACopyFitPanelWithoutMemory, SavesTheFitSetsAsBeforeOrAsWithMemoryWhicheverAllocationFails) {
    WriteStartingPrefs();
    ASSERT_FALSE(fStarting.empty());
    int64_t asked = 0;
    const Outcome clean = Session(0, &asked);
    ASSERT_FALSE(clean.escaped);
    ASSERT_NE(clean.prefs, fStarting) << "choosing the set changes the current set";
    ASSERT_GT(asked, 0);
    int64_t again = 0;
    ASSERT_EQ(Session(0, &again).prefs, clean.prefs)
        << "a session with memory saves the same file every time";
    // The first allocations of the choice, then a spread over the rest: a sweep of every one takes minutes.
    std::set<int64_t> chosen;
    const char* strideAsked = std::getenv("LUMIVARE_HEAP_SWEEP_STRIDE");
    const int64_t stride =
        strideAsked ? std::max(1LL, std::atoll(strideAsked)) : std::max<int64_t>(1, asked / kPanelRuns);
    for (int64_t n = 1; n <= asked; n += stride)
        chosen.insert(n);
    for (int64_t n = 1; n <= std::min<int64_t>(asked, 16); ++n)
        chosen.insert(n);
    int32 unchanged = 0, escaped = 0;
    for (const int64_t n : chosen) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(asked));
        int64_t ignored = 0;
        const Outcome run = Session(n, &ignored);
        escaped += run.escaped ? 1 : 0;
        if (run.prefs == fStarting)
            ++unchanged;
        else
            EXPECT_EQ(run.prefs, clean.prefs) << "the fit sets were saved with values of neither session";
    }
    std::printf("%zu runs of %lld allocations: %d left the file as it was, %d let an exception out\n",
                chosen.size(), static_cast<long long>(asked), unchanged, escaped);
}
} // namespace
