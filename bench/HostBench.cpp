// Benchmarks of the host kit's core at merge scale: building pages in one sequence and in nested
// sequences, saving, opening and dumping, walking the page list (and its names given by sections), and a 256
// KB implementation edited in the shapes a merge edits it. Every target is a ratio between two runs of the
// same program, so a slow or busy machine changes the times but not the verdict.
#include "BenchHost.h"

#include "CmdUtils.h"
#include "DocumentDumpLines.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "IBenchData.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "ICommandProcessor.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDuplicateSpreadCmdData.h"
#include "IPageList.h"
#include "ISection.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UndoHistoryControl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {
constexpr int32 kItemsPerPage = 10;
constexpr int32 kEdits = 4000;
constexpr uint64 kUsualUndoLimit = uint64(256) << 20;

// A document of `pages` pages (one a spread) with kItemsPerPage frames on each, built through the API
// in one sequence, or in one nested sequence per page inside an outer one.
IDocument* BuildDocument(int32 pages, bool nested) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Bench", PMString::kNoTranslate);
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    IDataBase* database = GetDataBase(document);
    ICommandSequence* outer = CmdUtils::BeginCommandSequence();
    for (int32 page = 0; page < pages; ++page) {
        ICommandSequence* inner = nested ? CmdUtils::BeginCommandSequence() : nullptr;
        UID spread;
        if (page == 0) {
            InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
            spread = spreads->GetNthSpreadUID(0);
        } else {
            spread = host::AddSpread(document, 1, kInvalidUID);
        }
        for (int32 item = 0; item < kItemsPerPage; ++item)
            host::AddPageItem(UIDRef(database, spread), kSplineItemBoss);
        if (inner)
            CmdUtils::EndCommandSequence(inner);
    }
    CmdUtils::EndCommandSequence(outer);
    return document;
}

void Build(benchmark::State& state, bool nested) {
    for (auto _ : state) {
        IDocument* document = BuildDocument(static_cast<int32>(state.range(0)), nested);
        state.PauseTiming();
        host::CloseDocument(document);
        state.ResumeTiming();
    }
}

// One document of each size, built once and shared by the benchmarks that only read it.
IDocument* SharedDocument(int32 pages) {
    static std::map<int32, IDocument*> documents;
    IDocument*& document = documents[pages];
    if (!document)
        document = BuildDocument(pages, false);
    return document;
}

// The dump as `dtphost dump` and a script's dump step give it: each line written out as it is made,
// here to the null device through the C library's buffer as to a redirected standard output.
void Dump(benchmark::State& state) {
    IDocument* document = SharedDocument(static_cast<int32>(state.range(0)));
    std::FILE* out = std::fopen("/dev/null", "w");
    if (!out) {
        state.SkipWithError("the null device cannot be opened");
        return;
    }
    for (auto _ : state)
        host::DocumentFile::Dump(document, [out](const std::string& line) {
            std::fwrite(line.data(), 1, line.size(), out);
            std::fputc('\n', out);
        });
    std::fclose(out);
}

// The dump gathered whole into a list of lines, the form tests compare.
void DumpLines(benchmark::State& state) {
    IDocument* document = SharedDocument(static_cast<int32>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(host::DocumentFile::Dump(document));
}

void SaveAndOpen(benchmark::State& state, bool open) {
    IDocument* document = SharedDocument(static_cast<int32>(state.range(0)));
    const IDFile file(BenchFolder() + "/bench-" + std::to_string(state.range(0)) + ".json");
    std::string problem;
    host::DocumentFile::SaveACopy(document, file, &problem);
    for (auto _ : state) {
        if (!open) {
            host::DocumentFile::SaveACopy(document, file, &problem);
            continue;
        }
        IDocument* opened = host::DocumentFile::Open(file, false, &problem);
        state.PauseTiming();
        if (opened)
            host::DocumentFile::Close(opened);
        state.ResumeTiming();
    }
    if (!problem.empty())
        state.SkipWithError(problem.c_str());
}

void WalkPages(benchmark::State& state) {
    IDocument* document = SharedDocument(static_cast<int32>(state.range(0)));
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    for (auto _ : state) {
        int64 sum = 0;
        for (int32 i = 0; i < pages->GetPageCount(); ++i) {
            const UID page = pages->GetNthPageUID(i);
            PMString name;
            pages->GetPageString(page, &name);
            sum += pages->GetPageIndex(page) + name.CharCount();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The page-list walk over a document whose pages are named by sections: one every kPagesPerSection
// pages, numbered on from the one before, so that every name asks which section holds its page.
constexpr int32 kPagesPerSection = 10;

IDocument* SectionedDocument(int32 pages) {
    static std::map<int32, IDocument*> documents;
    IDocument*& document = documents[pages];
    if (document)
        return document;
    document = BuildDocument(pages, false);
    InterfacePtr<IPageList> list(document, UseDefaultIID());
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    for (int32 page = 1; page < pages; page += kPagesPerSection) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewSectionCmdBoss));
        InterfacePtr<INewSectionCmdData> data(command.get(), UseDefaultIID());
        data->Set(UIDRef(GetDataBase(document), list->GetNthPageUID(page)), PMString("S-"), PMString(), 1,
                  kUpperRomanNumbers, kTrue, kTrue);
        CmdUtils::ProcessCommand(command.get());
    }
    CmdUtils::EndCommandSequence(sequence);
    return document;
}

void WalkSectionedPages(benchmark::State& state) {
    IDocument* document = SectionedDocument(static_cast<int32>(state.range(0)));
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    for (auto _ : state) {
        int64 sum = 0;
        for (int32 i = 0; i < pages->GetPageCount(); ++i) {
            PMString name;
            pages->GetPageString(pages->GetNthPageUID(i), &name);
            sum += name.CharCount();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// What page building does: the first spread duplicated after the last one kSpreadCopies times, each
// time with the new page looked up, and then the pages that received no record deleted with their items
// in one command. Each duplicate costs what the spread holds, whatever the document's length.
constexpr int32 kSpreadCopies = 200;

void DuplicateAndDelete(benchmark::State& state) {
    IDocument* document = SharedDocument(static_cast<int32>(state.range(0)));
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    InterfacePtr<IPageList> pages(document, UseDefaultIID());
    for (auto _ : state) {
        UIDList added(database);
        for (int32 i = 0; i < kSpreadCopies; ++i) {
            InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateSpreadCmdBoss));
            InterfacePtr<IDuplicateSpreadCmdData> data(duplicate.get(), UseDefaultIID());
            data->Set(UIDRef(database, database->GetRootUID()), IDuplicateSpreadCmdData::kAfterLastSpread);
            duplicate->SetItemList(UIDList(UIDRef(database, spreads->GetNthSpreadUID(0))));
            CmdUtils::ProcessCommand(duplicate.get());
            added.Append(pages->GetNthPageUID(pages->GetPageCount() - 1));
        }
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeletePageCmdBoss));
        InterfacePtr<IBoolData>(remove.get(), IID_IBOOLDATA)->Set(kTrue);
        remove->SetItemList(added);
        CmdUtils::ProcessCommand(remove.get());
        state.PauseTiming();
        InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), UseDefaultIID())
            ->ClearHistory(database);
        state.ResumeTiming();
    }
}

enum class Shape { kOneSequence, kNested, kUndoSteps };

// kEdits edits of one byte each of the document's 256 KB state.
void Edits(benchmark::State& state, Shape shape, bool delta) {
    // Every step of the delta shapes stays, so what they keep is measured whole; the snapshot steps are
    // held to the host's usual bound, as a user's would be.
    host::UndoHistoryControl::SetLimit(delta ? ~uint64(0) : kUsualUndoLimit);
    for (auto _ : state) {
        state.PauseTiming();
        host::NewDocumentSettings settings;
        settings.window = false;
        IDocument* document = host::NewDocument(settings);
        InterfacePtr<IBenchData> data(document, UseDefaultIID());
        const auto edit = [&data, delta](int32 i) {
            if (delta)
                data->SetAfterDelta(static_cast<uint32>(i) * 61, static_cast<uint8>(i));
            else
                data->SetAfterPreDirty(static_cast<uint32>(i) * 61, static_cast<uint8>(i));
        };
        state.ResumeTiming();
        ICommandSequence* outer = shape == Shape::kUndoSteps ? nullptr : CmdUtils::BeginCommandSequence();
        for (int32 i = 0; i < kEdits; ++i) {
            ICommandSequence* inner =
                shape == Shape::kOneSequence ? nullptr : CmdUtils::BeginCommandSequence();
            edit(i);
            if (inner)
                CmdUtils::EndCommandSequence(inner);
        }
        if (outer)
            CmdUtils::EndCommandSequence(outer);
        state.PauseTiming();
        state.counters["undo_MB"] =
            static_cast<double>(host::UndoHistoryControl::BytesKept(GetDataBase(document))) /
            (1024.0 * 1024.0);
        data.reset();
        host::CloseDocument(document);
        state.ResumeTiming();
    }
}

void Register() {
    // The edits first, with no other document open: a sequence is a transaction on every open document.
    const struct {
        const char* name;
        Shape shape;
        bool delta;
    } edits[] = {
        {"edits/one-sequence/delta", Shape::kOneSequence, true},
        {"edits/nested/delta", Shape::kNested, true},
        {"edits/undo-steps/delta", Shape::kUndoSteps, true},
        {"edits/one-sequence/snapshot", Shape::kOneSequence, false},
        {"edits/nested/snapshot", Shape::kNested, false},
        {"edits/undo-steps/snapshot", Shape::kUndoSteps, false},
    };
    for (const auto& e : edits)
        benchmark::RegisterBenchmark(e.name, Edits, e.shape, e.delta)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5);
    const auto sized = [](benchmark::internal::Benchmark* b) {
        b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
    };
    sized(benchmark::RegisterBenchmark("build/one-sequence", Build, false));
    sized(benchmark::RegisterBenchmark("build/nested", Build, true));
    sized(benchmark::RegisterBenchmark("save", SaveAndOpen, false));
    sized(benchmark::RegisterBenchmark("open", SaveAndOpen, true));
    sized(benchmark::RegisterBenchmark("dump", Dump));
    sized(benchmark::RegisterBenchmark("dump/lines", DumpLines));
    sized(benchmark::RegisterBenchmark("walk", WalkPages));
    sized(benchmark::RegisterBenchmark("walk/sections", WalkSectionedPages));
    sized(benchmark::RegisterBenchmark("spreads", DuplicateAndDelete));
}

// Keeps each benchmark's fastest repetition and its counters, for the ratios: the fastest run is the
// one the machine disturbed least.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Result {
        double milliseconds = 0;
        std::map<std::string, double> counters;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const std::string& args = run.run_name.args;
            Result& result = results[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            const double milliseconds = run.GetAdjustedRealTime();
            if (result.milliseconds > 0 && result.milliseconds <= milliseconds)
                continue;
            result.milliseconds = milliseconds;
            for (const auto& counter : run.counters)
                result.counters[counter.first] = counter.second.value;
        }
    }
    std::map<std::string, Result> results;
};

struct Verdicts {
    int failed = 0;
    void Ratio(const RatioReporter& reporter, const std::string& numerator, const std::string& denominator,
               double atMost, const char* what) {
        const auto n = reporter.results.find(numerator);
        const auto d = reporter.results.find(denominator);
        if (n == reporter.results.end() || d == reporter.results.end() || d->second.milliseconds <= 0) {
            std::printf("%-58s not measured\n", what);
            ++failed;
            return;
        }
        const double ratio = n->second.milliseconds / d->second.milliseconds;
        const bool met = ratio <= atMost;
        failed += met ? 0 : 1;
        std::printf("%-58s %8.2f (target at most %.0f) %s\n", what, ratio, atMost, met ? "met" : "NOT MET");
    }
    void AtMost(const RatioReporter& reporter, const std::string& name, const char* counter, double atMost,
                const char* what) {
        const auto found = reporter.results.find(name);
        if (found == reporter.results.end() || !found->second.counters.count(counter)) {
            std::printf("%-58s not measured\n", what);
            ++failed;
            return;
        }
        const double value = found->second.counters.at(counter);
        const bool met = value <= atMost;
        failed += met ? 0 : 1;
        std::printf("%-58s %8.2f (target at most %.0f) %s\n", what, value, atMost, met ? "met" : "NOT MET");
    }
    void Report(const RatioReporter& reporter, const std::string& numerator, const std::string& denominator,
                const char* what) {
        const auto n = reporter.results.find(numerator);
        const auto d = reporter.results.find(denominator);
        if (n != reporter.results.end() && d != reporter.results.end() && d->second.milliseconds > 0)
            std::printf("%-58s %8.2f\n", what, n->second.milliseconds / d->second.milliseconds);
    }
};
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nRatios in this run:\n");
    Verdicts verdicts;
    verdicts.Ratio(reporter, "dump/10000", "dump/1000", 12, "dump, 10,000 pages against 1,000");
    verdicts.Ratio(reporter, "walk/10000", "walk/1000", 12, "page-list walk, 10,000 pages against 1,000");
    verdicts.Ratio(reporter, "walk/sections/10000", "walk/sections/1000", 12,
                   "page names from sections, 10,000 pages against 1,000");
    verdicts.Ratio(reporter, "spreads/10000", "spreads/1000", 3,
                   "spread duplicated and page deleted, 10,000 pages against 1,000");
    // Not targets: the host's save, open and building are linear too, and these show how close.
    verdicts.Report(reporter, "save/10000", "save/1000", "save, 10,000 pages against 1,000");
    verdicts.Report(reporter, "dump/lines/10000", "dump/lines/1000",
                    "dump gathered into a list of lines, 10,000 pages against 1,000");
    verdicts.Report(reporter, "open/10000", "open/1000", "open, 10,000 pages against 1,000");
    verdicts.Report(reporter, "build/one-sequence/10000", "build/one-sequence/1000",
                    "build in one sequence, 10,000 pages against 1,000");
    verdicts.Report(reporter, "build/nested/10000", "build/nested/1000",
                    "build in nested sequences, 10,000 pages against 1,000");
    verdicts.Report(reporter, "build/nested/10000", "build/one-sequence/10000",
                    "build, nested against one sequence (10,000 pages)");
    verdicts.Ratio(reporter, "edits/nested/delta", "edits/one-sequence/delta", 3,
                   "256 KB edits, nested against one sequence");
    verdicts.AtMost(reporter, "edits/undo-steps/delta", "undo_MB", 100,
                    "256 KB edits, 4,000 undo steps (MB)");
    verdicts.Report(reporter, "edits/nested/snapshot", "edits/one-sequence/snapshot",
                    "256 KB edits by snapshot, nested against one sequence");
    verdicts.AtMost(reporter, "edits/undo-steps/snapshot", "undo_MB", 256,
                    "256 KB edits by snapshot, 4,000 undo steps, bound 256 MB (MB)");
    std::printf("%s\n", verdicts.failed ? "Some targets were not met." : "Every target was met.");
    benchmark::Shutdown();
    return verdicts.failed ? 1 : 0;
}
