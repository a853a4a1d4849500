// The report run at scale: documents of 1,000 and 10,000 pages, each page a text frame of ten text
// links keyed to records of a data file of 10,000 records (the keys in no order, so that every record
// is sorted into the report by its key), saved once. Timed as a user runs the report: the document
// opened from its file, the one-document report run of the idle task with the data applied (what the
// report dialog requests), its placeholder list written to the report file. Closing the document is
// not timed. Target: the processor time of the run of 10,000 pages is at most 11 times that of the run
// of 1,000 pages, the least of each one's repetitions counting.
//
// The program runs with the allocator tuned as dtphost runs, where a user runs the report. With the C
// library's defaults the ratio reads about 11: the larger run's hundred thousand report records and the
// undo records of its hundred thousand edits take fresh heap, which the defaults give back between runs
// and fault in afresh, and the bins of so large a heap cost more to search and consolidate.
#include "BenchDefinition.h"
#include "BenchHost.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "FastestRuns.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UIScript.h"
#include "UtilsBoss.h"
#include "data/access/MergeState.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/ProcessState.h"
#include "merge/batch/BatchProcessing.h"
#include "portability/TLWFileLayer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {
constexpr int32 kLinksPerPage = 10;
constexpr int32 kRecords = 10000;
constexpr int32 kPitch = 14; // a link every 14 characters
constexpr int32 kLinkLength = 9;
constexpr double kTargetRatio = 11.0;

BenchDefinition gBench;

std::string ValueOf(int32 record) {
    return "Name" + std::to_string(record);
}

// The record of link n of the document: every record in turn, in an order unlike the keys' order.
int32 RecordOfLink(int32 n) {
    return static_cast<int32>((static_cast<int64>(n) * 7919) % kRecords) + 1;
}

// The document of `pages` pages saved as Report-N; its path, or empty when it could not be made.
std::string MakeDocument(int32 pages) {
    host::NewDocumentSettings settings;
    settings.name = PMString(("Report-" + std::to_string(pages)).c_str(), PMString::kNoTranslate);
    settings.pages = pages;
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    if (!document)
        return std::string();
    IDataBase* database = GetDataBase(document);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::u16string text;
    for (int32 i = 0; i < kLinksPerPage; ++i) {
        text.append(static_cast<size_t>(kLinkLength), u'X');
        text.append(static_cast<size_t>(kPitch - kLinkLength), u' ');
    }
    int32 n = 0;
    for (int32 page = 0; page < spreads->GetSpreadCount(); ++page) {
        const UIDRef spread(database, spreads->GetNthSpreadUID(page));
        const UID story = host::NewStory(document, WideString(text));
        host::AddTextFrame(spread, PMRect{36, 36, 576, 96}, kInvalidUID, story);
        InterfacePtr<ITextModel> model(
            static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
        for (int32 link = 0; link < kLinksPerPage; ++link, ++n)
            TagKeyedNameLink(model.get(), link * kPitch, kLinkLength, n + 1, RecordOfLink(n));
    }
    CmdUtils::EndCommandSequence(sequence);
    const std::string path = BenchFolder() + "/Report-" + std::to_string(pages);
    std::string problem;
    const bool saved = host::DocumentFile::SaveAs(document, IDFile(path), &problem) == kSuccess;
    if (!saved)
        std::fprintf(stderr, "the document of %d pages was not saved: %s\n", pages, problem.c_str());
    host::DocumentFile::Close(document);
    return saved ? path : std::string();
}

std::string ReportPath(int32 pages) {
    return BenchFolder() + "/report-" + std::to_string(pages) + ".txt";
}

// The report run of the saved document as a user runs it; the status of the run, or -1 when the
// document did not open. The document stays open for the caller to close.
int16 RunReport(const std::string& path, int32 pages, IDocument** opened) {
    std::string problem;
    *opened = host::DocumentFile::Open(IDFile(path), true, &problem);
    if (!*opened)
        return -1;
    gProcessState.processApplyData = 1;
    gProcessState.processReport = 1;
    gProcessState.processBatchList = 0;
    gMergePrefs.batchReport = 0;
    gMergeState.rulesKind = 1;
    gProcessState.processRequested = 1;
    host::ExpectFileSave(ReportPath(pages));
    return RunBatchProcessing(noErr);
}

void Report(benchmark::State& state, const std::string& path, int32 pages) {
    for (auto _ : state) {
        IDocument* opened = nullptr;
        const int16 status = RunReport(path, pages, &opened);
        state.PauseTiming();
        if (opened)
            host::DocumentFile::Close(opened);
        if (status != noErr)
            state.SkipWithError("the report run failed");
        state.ResumeTiming();
    }
}

// The report lists every link of the document with the value of its record, in the order of the keys.
bool CheckReport(int32 pages) {
    std::ifstream file(ReportPath(pages), std::ios::binary);
    std::string line;
    int32 rows = 0;
    int32 previousKey = 0;
    bool ordered = true;
    while (std::getline(file, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(0, tab, "Key") == 0)
            continue;
        const std::string key = line.substr(0, tab);
        if (line.find("\tName" + key + "\t") == std::string::npos ||
            line.find("\tOK\r") == std::string::npos) {
            std::fprintf(stderr, "a row of the report of %d pages is not its record's: %s\n", pages,
                         line.c_str());
            return false;
        }
        // Keys compare as texts: "10" reads before "9".
        const int32 keyNumber = std::stoi(key);
        ordered = ordered && (rows == 0 || std::to_string(previousKey) <= key);
        previousKey = keyNumber;
        ++rows;
    }
    if (rows != pages * kLinksPerPage || !ordered) {
        std::fprintf(stderr, "the report of %d pages holds %d rows (%s)\n", pages, rows,
                     ordered ? "in key order" : "not in key order");
        return false;
    }
    return true;
}

bool SetUpData() {
    if (!OpenBenchDefinition("Catalog", "Name", kRecords, ValueOf, "report.csv", &gBench))
        return false;
    // The run opens the data file where the definition says it is.
    const std::string data = BenchFolder() + "/report.csv";
    TLWCopyTextToCString(gBench.definition->fixed.databaseFullPath, kDefinitionPathSize, data.c_str(),
                         data.size());
    gMergePrefs.showProgress = 0;
    gMergePrefs.reportKind = 1;
    gMergePrefs.reportSortType = 2;
    gMergePrefs.reportExceptionList = 0;
    gMergePrefs.rulesEnabled = 0;
    gMergePrefs.textFramesMode = 0;
    return true;
}
} // namespace

int main(int argc, char** argv) {
    host::StartWithTunedAllocator(argv);
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start())
        return 1;
    gOperatingMode = 0;
    if (!SetUpData()) {
        std::fprintf(stderr, "the data file could not be made\n");
        return 1;
    }
    const std::string small = MakeDocument(1000);
    const std::string large = MakeDocument(10000);
    if (small.empty() || large.empty())
        return 1;
    // One run of each first: what the timed runs write is the whole report.
    for (const auto& run : {std::make_pair(small, 1000), std::make_pair(large, 10000)}) {
        IDocument* opened = nullptr;
        const int16 status = RunReport(run.first, run.second, &opened);
        if (opened)
            host::DocumentFile::Close(opened);
        if (status != noErr || !CheckReport(run.second)) {
            std::fprintf(stderr, "the report run of %d pages did not write its report (status %d)\n",
                         run.second, status);
            return 1;
        }
    }
    RegisterRepeated("report/1000", 1, 5, Report, small, 1000);
    RegisterRepeated("report/10000", 1, 3, Report, large, 10000);
    FastestRunReporter reporter;
    RunRepeated(reporter);
    // Processor time: the clock of the longer run takes in more of what a loaded machine gives others.
    const double smallRun = reporter.cpuMilliseconds["report/1000"];
    const double largeRun = reporter.cpuMilliseconds["report/10000"];
    const int failed =
        PrintRatioTarget("report run, 10,000 pages against 1,000 (CPU)", largeRun, smallRun, kTargetRatio);
    CloseBenchDefinition(&gBench);
    return EndTargets(failed);
}
