// The whole build-document merge at scale: a one-page template of ten text frames, each holding one
// text link of key 1, and a graphic frame with a picture link, merged from a data file of 10,000
// records whose picture field names one of ten PNG files. The merge runs as the menu starts it
// (MergeToOutput) and then through the plug-in's idle task until its stage is back at 0: 10,000 pages.
// Target: at least 1,000 records merged per second. Page building, the pull passes and the recomposing
// at the merge's end are timed apart around their calls (the wrappers below), within the same merges; the
// save of the merged document, which a user runs next, is timed after each merge. A preflight of the
// same template and records follows, as the menu starts it: target at most 1.0 times the fastest merge.
//
// Memory: merges of 1,000, 5,000 and 10,000 records run each in a fresh process of this program
// (`--memory-case N`), which reports its peak resident memory (VmHWM); a one-record merge in a fresh
// process is the base. Target: the three figures of peak memory above the base per page differ by at
// most 25 %.
//
// The data check dialog that a merge shows by default is switched off (preference byte 8621): a
// benchmark has nobody to answer it.
#include "BenchHost.h"

#include "CmdUtils.h"
#include "FastestRuns.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostIDs.h"
#include "HostImageFiles.h"
#include "HostPlacedContent.h"
#include "HostText.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "UIScript.h"
#include "data/DataAccess.h"
#include "data/DefinitionStore.h"
#include "data/RecordDefinition.h"
#include "foundation/LVTRCurrentDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/LVTROperatingMode.h"
#include "foundation/MergePrefsRecord.h"
#include "links/LVTRSelectionWrappers.h"
#include "merge/MergeMenu.h"
#include "merge/MergeStages.h"
#include "merge/MergeState.h"
#include "merge/pull/LVTRPullFrameCallback.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/layout/LVTRThreadOrder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
constexpr int32 kRecords = 10000;
constexpr int32 kPictures = 10;
constexpr double kTargetRecordsPerSecond = 1000;
// A preflight of the same records takes at most this times the fastest build merge.
constexpr double kPreflightRatio = 1.0;
constexpr double kMemorySpread = 0.25;
constexpr double kRepeatAtMostSeconds = 60;
constexpr int32 kMemoryCases[] = {1000, 5000, 10000};
constexpr char kMemoryCaseArgument[] = "--memory-case";

// The ten text fields, one a text frame, and the picture field after them; the key field Id first.
const char* const kTextFields[] = {"Name",    "Company", "Street", "City",  "Zip",
                                   "Country", "Phone",   "Email",  "Title", "Note"};
constexpr int32 kTextFieldCount = sizeof kTextFields / sizeof kTextFields[0];
constexpr char kPictureField[] = "Picture";

RecordDefinitionSet* gRing = nullptr;
IDocument* gDocument = nullptr;
std::string gTemplatePath;

// A C string as the engine takes names: a Pascal string.
class PascalName {
public:
    explicit PascalName(const char* text) { TLWCStringToPString(fText, text); }
    operator ConstStringPtr() const { return fText; }

private:
    Str255 fText;
};

void SetField(StringPtr field, int32 size, const char* text) {
    CopyPStringToField(field, PascalName(text), size);
}

std::string FieldValue(int32 field, int32 record) {
    return std::string(kTextFields[field]) + ' ' + std::to_string(record);
}

std::string PictureName(int32 record) {
    return "photo" + std::to_string(record % kPictures) + ".png";
}

// ---------------------------------------------------------------------------------------------------
// The parts of the merge, timed around their calls: the linker sends the merge's calls of these routines
// to the wrappers below (bench/CMakeLists.txt, --wrap), which time the real ones. A part called inside
// another (the recompose that ends page building) counts with the outer one; the re-threading of each
// slot's frames is also shown on its own, as a share of page building.

struct MergeParts {
    double building = 0;
    double rethreading = 0; // within building
    double passes = 0;
    double recomposing = 0;
};
MergeParts gParts;
int32 gPartDepth = 0;

template <typename Call> auto TimePart(double* seconds, Call call) {
    if (gPartDepth++ > 0) {
        auto result = call();
        --gPartDepth;
        return result;
    }
    const auto start = std::chrono::steady_clock::now();
    auto result = call();
    *seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    --gPartDepth;
    return result;
}
} // namespace

extern "C" {
// PrepareOutputChunk(uint8, OSErr)
OSErr __real__Z18PrepareOutputChunkhs(uint8 groupPicturePass, OSErr status);
OSErr __wrap__Z18PrepareOutputChunkhs(uint8 groupPicturePass, OSErr status) {
    return TimePart(&gParts.building,
                    [&] { return __real__Z18PrepareOutputChunkhs(groupPicturePass, status); });
}
// ReapplyThreadOrderInRuns(IDocument*, const std::vector<PageRun>&), called by page building once per
// chunk for the slots it built.
void __real__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(IDocument*,
                                                                                const std::vector<PageRun>&);
void __wrap__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(
    IDocument* document, const std::vector<PageRun>& runs) {
    const auto start = std::chrono::steady_clock::now();
    __real__Z24ReapplyThreadOrderInRunsP9IDocumentRKSt6vectorI7PageRunSaIS2_EE(document, runs);
    gParts.rethreading += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
// RunTextPullPass(IDocument*, int16*, StringPtr, uint8, int16*) and RunFramePullPass likewise.
void __real__Z15RunTextPullPassP9IDocumentPsPhhS1_(IDocument*, int16*, StringPtr, uint8, int16*);
void __wrap__Z15RunTextPullPassP9IDocumentPsPhhS1_(IDocument* document, int16* state, StringPtr key,
                                                   uint8 countFirst, int16* status) {
    TimePart(&gParts.passes, [&] {
        __real__Z15RunTextPullPassP9IDocumentPsPhhS1_(document, state, key, countFirst, status);
        return 0;
    });
}
void __real__Z16RunFramePullPassP9IDocumentPsPhhS1_(IDocument*, int16*, StringPtr, uint8, int16*);
void __wrap__Z16RunFramePullPassP9IDocumentPsPhhS1_(IDocument* document, int16* state, StringPtr key,
                                                    uint8 countFirst, int16* status) {
    TimePart(&gParts.passes, [&] {
        __real__Z16RunFramePullPassP9IDocumentPsPhhS1_(document, state, key, countFirst, status);
        return 0;
    });
}
// RecomposeDocument(IDocument*, int16) and RecomposeDocumentByRef(const UIDRef&, int16).
int32 __real__Z17RecomposeDocumentP9IDocuments(IDocument*, int16);
int32 __wrap__Z17RecomposeDocumentP9IDocuments(IDocument* document, int16 reset) {
    return TimePart(&gParts.recomposing,
                    [&] { return __real__Z17RecomposeDocumentP9IDocuments(document, reset); });
}
int32 __real__Z22RecomposeDocumentByRefRK6UIDRefs(const UIDRef&, int16);
int32 __wrap__Z22RecomposeDocumentByRefRK6UIDRefs(const UIDRef& document, int16 reset) {
    return TimePart(&gParts.recomposing,
                    [&] { return __real__Z22RecomposeDocumentByRefRK6UIDRefs(document, reset); });
}
}

namespace {
// ---------------------------------------------------------------------------------------------------
// The files: ten PNG files, the data file and the template.

bool WritePictures() {
    for (int32 i = 0; i < kPictures; ++i) {
        const uint32_t colour = 0x204080FFu + static_cast<uint32_t>(i) * 0x18000000u;
        if (!host::WriteImageFile(BenchFolder() + "/" + PictureName(i), host::ImageFileKind::kPNG, 64, 48,
                                  [colour](int32, int32) { return colour; }))
            return false;
    }
    return true;
}

std::string WriteData() {
    const std::string path = BenchFolder() + "/addresses.csv";
    std::ofstream out(path, std::ios::binary);
    for (int32 record = 1; record <= kRecords; ++record) {
        out << record;
        for (int32 field = 0; field < kTextFieldCount; ++field)
            out << ',' << FieldValue(field, record);
        out << ",./" << PictureName(record) << '\n';
    }
    return out ? path : std::string();
}

ExtractionRecord* AddExtraction(RecordDefinitionSet* set, RecordDefinition* definition, const char* field) {
    ExtractionRecord* extraction = NewExtractionRecord(set, PascalName(field));
    if (!extraction)
        return nullptr;
    SetField(extraction->field, sizeof(Str31), field);
    InsertExtractionRecordByName(definition, extraction);
    return extraction;
}

// A definition of the data file's fields with one variable link per field, made current, its data file
// opened once so that its index exists before any merge.
bool MakeDefinition(const std::string& dataPath) {
    SetPrefsDefaults(0);
    gMergePrefs.checkDataFileLayout = 0;
    gMergePrefs.headerOption = 0;
    gMergePrefs.locateDataFile = 0;
    RecordDefinitionSet* set = nullptr;
    if (NewDefinitionSet(PascalName("Record Definitions"), &gRing, &set, noErr) != noErr)
        return false;
    gDefinitionSets = gRing;
    ResetDataAccessGlobals();
    if (AllocateDatabaseHeaderBuffer(noErr) != noErr)
        return false;
    const PascalName name("Addresses");
    DefinitionNode* node = nullptr;
    if (CreateRecordDefinition(set, name, nullptr, nullptr, nullptr, nullptr, &node, noErr) != noErr)
        return false;
    RecordDefinition* definition = &node->definition;
    int16 position = 1;
    InsertFieldNameEntry(definition, position++, PascalName("Id"));
    for (const char* field : kTextFields)
        InsertFieldNameEntry(definition, position++, PascalName(field));
    InsertFieldNameEntry(definition, position, PascalName(kPictureField));
    SetField(definition->fixed.keyField, sizeof(Str31), "Id");
    definition->fixed.fileType = 1;
    definition->fixed.osType = 2;
    for (const char* field : kTextFields)
        if (!AddExtraction(set, definition, field))
            return false;
    ExtractionRecord* picture = AddExtraction(set, definition, kPictureField);
    if (!picture)
        return false;
    picture->type = kFrameLinkFile;
    TLWCopyPStringMax(GetCurrentDefinitionName(), name, 256);

    OpenSource* source = nullptr;
    int16 answer = 0;
    if (OpenDataSourceForDefinition(definition, 0, 0, 0, &source, &answer, nullptr, nullptr, noErr,
                                    dataPath.c_str()) != noErr ||
        !source)
        return false;
    TLWCopyTextToCString(definition->fixed.databasePath, kDefinitionPathSize, source->indexPath,
                         std::strlen(source->indexPath));
    const bool synced = SyncDefinitionWithDataSource(name, source, &definition, noErr) == noErr && definition;
    // The merge opens its source itself, as it would after a start-up.
    CloseAllDataSources(noErr);
    return synced;
}

dbLinkRec LinkOf(const char* extraction) {
    dbLinkRec link{};
    SetField(link.extractionRecord, sizeof link.extractionRecord, extraction);
    SetField(link.key, sizeof link.key, "1");
    return link;
}

// One page: a column of ten text frames, each holding one text link of key 1 (its field's name as its
// placeholder), and a graphic frame with the picture link beside them; saved, for frame links need a
// document with a file.
bool MakeTemplate() {
    host::NewDocumentSettings settings;
    settings.name = PMString("Merge bench", PMString::kNoTranslate);
    IDocument* document = host::DocumentFile::New(settings);
    if (!document)
        return false;
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    const UIDRef spread(database, spreads->GetNthSpreadUID(0));
    for (int32 field = 0; field < kTextFieldCount; ++field) {
        const PMReal top = 20 + 60 * field;
        const UID frame = host::AddTextFrame(spread, PMRect{36, top, 336, top + 50});
        InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
            database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
        const dbLinkRec link = LinkOf(kTextFields[field]);
        const PMString placeholder((std::string("<") + kTextFields[field] + ">").c_str(),
                                   PMString::kNoTranslate);
        int32 start = 0;
        int32 length = 0;
        if (!story || InsertLinkIntoTextModel(story.get(), 0, 0, &placeholder, 0, &link, &start, &length,
                                              noErr) != noErr)
            return false;
    }
    const UID picture = host::AddPageItem(spread, kSplineItemBoss, PMRect{360, 20, 560, 170});
    const dbLinkRec link = LinkOf(kPictureField);
    if (WriteFrameLink(UIDRef(database, picture), &link) != noErr)
        return false;
    gTemplatePath = BenchFolder() + "/Template";
    std::string problem;
    if (host::DocumentFile::SaveAs(document, IDFile(gTemplatePath), &problem) != kSuccess) {
        std::fprintf(stderr, "the template could not be saved: %s\n", problem.c_str());
        return false;
    }
    return host::DocumentFile::Close(document) == kSuccess;
}

bool SetUp() {
    gOperatingMode = 0;
    const std::string data = WriteData();
    if (!WritePictures() || data.empty() || !MakeDefinition(data) || !MakeTemplate()) {
        std::fprintf(stderr, "the template, its data or its pictures could not be made\n");
        return false;
    }
    return true;
}

void TearDown() {
    ShutdownDataSources(noErr);
    gDefinitionSets = nullptr;
    DisposeDefinitionRing(&gRing);
}

// ---------------------------------------------------------------------------------------------------
// The merge.

bool OpenTemplate() {
    std::string problem;
    gDocument = host::DocumentFile::Open(IDFile(gTemplatePath), true, &problem);
    if (!gDocument)
        std::fprintf(stderr, "the template could not be opened: %s\n", problem.c_str());
    return gDocument != nullptr;
}

void CloseMerged() {
    if (gDocument)
        host::DocumentFile::Close(gDocument);
    gDocument = nullptr;
}

// A build-document merge of records 1 to `records` into the open template, as the menu starts it, run
// by the idle task until it is over. False (with a message) when it did not end cleanly.
bool Merge(int32 records, MergeType type = kMergeBuildDocument) {
    gMergePrefs.mergeUsesRangeString = 1;
    gMergePrefs.rangeFirstRecord = 1;
    gMergePrefs.rangeLastRecord = records;
    host::UIScript::Reset();
    gParts = MergeParts();
    LastStatus = noErr;
    const int32 started = MergeToOutput(type, kNoOutputDevice);
    if (started != 0 || GetMergeState() != kMergeSetUp) {
        std::fprintf(stderr, "the merge did not start: %d\n", started);
        return false;
    }
    // The idle task's merge step, as the task calls it; the task's other work (saving definitions, the
    // palette) belongs to the plug-in that the host loaded, not to this program's copy of the engine.
    for (int32 run = 0; run < 100 && GetMergeState() != kMergeIdle && LastStatus == noErr; ++run)
        LastStatus = MergeIdleStep(LastStatus);
    const int16 status = LastStatus;
    const std::vector<std::string> failures = host::UIScript::Failures();
    for (const std::string& failure : failures)
        std::fprintf(stderr, "%s\n", failure.c_str());
    if (GetMergeState() != kMergeIdle || status != noErr || !failures.empty()) {
        std::fprintf(stderr, "the merge did not end cleanly: stage %d, status %d\n", int(GetMergeState()),
                     int(status));
        return false;
    }
    return true;
}

int32 PageCount() {
    InterfacePtr<IPageList> pages(gDocument, UseDefaultIID());
    return pages ? pages->GetPageCount() : 0;
}

// What the page items under `item` show: each text frame's story and each placed picture.
void DescribeItems(IDataBase* database, UID item, std::vector<std::string>* lines) {
    const UID story = host::GetTextFrameStory(database, item);
    if (story != kInvalidUID) {
        InterfacePtr<ITextModel> model(
            static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
        WideString text;
        if (model)
            model->CopyText(0, model->TotalLength() - 1, &text);
        lines->push_back(text.GetUTF8String());
    }
    const std::string placed = host::DescribePlacedContent(database, item);
    if (!placed.empty())
        lines->push_back(placed);
    InterfacePtr<IHierarchy> hierarchy(static_cast<IHierarchy*>(database->Instantiate(item, IID_IHIERARCHY)));
    for (int32 i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
        DescribeItems(database, hierarchy->GetChildUID(i), lines);
}

// The merged document has one page per record, and the page of the last record shows its values and
// its picture.
bool CheckMerged(int32 records) {
    if (PageCount() != records) {
        std::fprintf(stderr, "the merge made %d pages for %d records\n", PageCount(), records);
        return false;
    }
    IDataBase* database = GetDataBase(gDocument);
    InterfacePtr<ISpreadList> spreads(gDocument, UseDefaultIID());
    std::vector<std::string> lines;
    DescribeItems(database, spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1), &lines);
    std::vector<std::string> wanted;
    for (int32 field = 0; field < kTextFieldCount; ++field)
        wanted.push_back(FieldValue(field, records));
    wanted.push_back("\"" + PictureName(records) + "\"");
    for (const std::string& value : wanted) {
        const bool shown = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line == value || (value[0] == '"' && line.find(value) != std::string::npos);
        });
        if (!shown) {
            std::fprintf(stderr, "the last page does not show %s; it shows:\n", value.c_str());
            for (const std::string& line : lines)
                std::fprintf(stderr, "  %s\n", line.c_str());
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The timed merge: a freshly opened template merged; only the merge itself is timed. The merged
// document is checked and closed afterwards.

struct TimedMerge {
    bool ok = false;
    double seconds = 0;
    MergeParts parts;
    // Saving the merged document, as a user does next.
    double saving = 0;
};

TimedMerge MergeTemplate(int32 records) {
    TimedMerge result;
    if (!OpenTemplate())
        return result;
    const auto start = std::chrono::steady_clock::now();
    const bool merged = Merge(records);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.parts = gParts;
    result.ok = merged && CheckMerged(records);
    std::string problem;
    const auto saveStart = std::chrono::steady_clock::now();
    if (result.ok &&
        host::DocumentFile::SaveAs(gDocument, IDFile(BenchFolder() + "/Merged"), &problem) != kSuccess) {
        std::fprintf(stderr, "the merged document could not be saved: %s\n", problem.c_str());
        result.ok = false;
    }
    result.saving = std::chrono::duration<double>(std::chrono::steady_clock::now() - saveStart).count();
    CloseMerged();
    return result;
}

std::vector<TimedMerge> gRepetitions;

void WholeMerge(benchmark::State& state) {
    for (auto _ : state) {
        const TimedMerge merge = MergeTemplate(kRecords);
        state.SetIterationTime(merge.seconds);
        if (!merge.ok)
            state.SkipWithError("the merge failed");
        gRepetitions.push_back(merge);
    }
}

void PrintParts(const char* title, const TimedMerge& merge) {
    std::printf("\n%s\n", title);
    const MergeParts& parts = merge.parts;
    const auto line = [](const char* label, double seconds) {
        std::printf("%-60s %8.0f ms\n", label, seconds * 1000);
    };
    line("whole merge (MergeToOutput and the idle task's merge step)", merge.seconds);
    line("  page building (PrepareOutputChunk)", parts.building);
    line("    of it, the frames of each slot threaded again", parts.rethreading);
    line("  pull passes (text and frames)", parts.passes);
    line("  recomposing at the merge's end", parts.recomposing);
    line("  the rest (start, set-up, page checks, finish)",
         merge.seconds - parts.building - parts.passes - parts.recomposing);
    line("saving the merged document (SaveAs)", merge.saving);
}

// ---------------------------------------------------------------------------------------------------
// Memory: a merge in a process of its own, which prints its peak resident memory and its times.

int64 PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

constexpr char kMemoryCaseLine[] =
    "memory-case %d peak-kib %lld seconds %lf building %lf rethreading %lf passes %lf";

int RunMemoryCase(int32 records) {
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start() || !SetUp())
        return 1;
    const TimedMerge merge = MergeTemplate(records);
    if (merge.ok)
        std::printf(kMemoryCaseLine, records, static_cast<long long>(PeakResidentKiB()), merge.seconds,
                    merge.parts.building, merge.parts.rethreading, merge.parts.passes);
    std::printf("\n");
    TearDown();
    return merge.ok ? 0 : 1;
}

std::string ProgramPath() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

struct MemoryCase {
    int64 peakKiB = -1; // -1: the case failed
    double seconds = 0, building = 0, rethreading = 0, passes = 0;
};

MemoryCase MeasureMemoryCase(int32 records) {
    MemoryCase result;
    const std::string command =
        "'" + ProgramPath() + "' " + kMemoryCaseArgument + " " + std::to_string(records);
    std::fflush(stdout);
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return result;
    MemoryCase read;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        int count = 0;
        long long kib = 0;
        const int fields = std::sscanf(line, kMemoryCaseLine, &count, &kib, &read.seconds, &read.building,
                                       &read.rethreading, &read.passes);
        if (fields == 6 && count == records) {
            read.peakKiB = kib;
            result = read;
        }
    }
    if (pclose(child) != 0)
        result.peakKiB = -1;
    return result;
}

// Prints the per-page figures; 1 when they differ by more than the target allows or one is missing.
int CheckMemoryLinearity() {
    std::printf("\nPeak memory (VmHWM), each merge in a fresh process:\n");
    const MemoryCase base = MeasureMemoryCase(1);
    if (base.peakKiB <= 0) {
        std::printf("%-60s not measured\n", "a one-record merge");
        return 1;
    }
    std::printf("%-60s %8.1f MiB\n", "a one-record merge (the base)", base.peakKiB / 1024.0);
    std::vector<double> perPage;
    for (const int32 records : kMemoryCases) {
        const MemoryCase measured = MeasureMemoryCase(records);
        char label[96];
        std::snprintf(label, sizeof label, "a %d-record merge", records);
        if (measured.peakKiB <= 0) {
            std::printf("%-60s not measured\n", label);
            return 1;
        }
        perPage.push_back(static_cast<double>(measured.peakKiB - base.peakKiB) / (records - 1));
        std::printf("%-60s %8.1f MiB, %5.1f KiB a page above the base\n", label, measured.peakKiB / 1024.0,
                    perPage.back());
        std::printf("%-60s %8.0f ms: building %.0f ms (threading %.0f ms), passes %.0f ms\n", "  its merge",
                    measured.seconds * 1000, measured.building * 1000, measured.rethreading * 1000,
                    measured.passes * 1000);
    }
    const auto [low, high] = std::minmax_element(perPage.begin(), perPage.end());
    const double spread = *low > 0 ? (*high - *low) / *low : 1e9;
    const int failed = *low > 0 && spread <= kMemorySpread ? 0 : 1;
    std::printf("%-60s %7.0f %% (target at most %.0f %%) %s\n", "spread of the per-page figures",
                spread * 100, kMemorySpread * 100, failed ? "NOT MET" : "met");
    return failed;
}

// A preflight of the same template and records, as the menu starts it, beside the build merge of the
// same run: it places nothing, so it may take at most as long. 1 when it fails or takes longer.
int CheckPreflight(double buildSeconds) {
    if (!OpenTemplate())
        return 1;
    const auto start = std::chrono::steady_clock::now();
    const bool done = Merge(kRecords, kMergePreflight);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CloseMerged();
    if (!done) {
        std::fprintf(stderr, "the preflight of %d records failed\n", kRecords);
        return 1;
    }
    const double ratio = seconds / buildSeconds;
    std::printf("\n%-60s %8.0f ms\n", "preflight of the same records (menu to idle)", seconds * 1000);
    std::printf("%-60s %8.2f (target at most %.2f) %s\n", "preflight against the build merge", ratio,
                kPreflightRatio, ratio <= kPreflightRatio ? "met" : "NOT MET");
    return ratio <= kPreflightRatio ? 0 : 1;
}

// The records/s target on the fastest whole merge; 1 when it is not met. *fastestSeconds: its time.
int CheckRate(double* fastestSeconds) {
    // A merge far from the target is not repeated: at its pace the repetitions would take a long time
    // and tell nothing new.
    const TimedMerge first = MergeTemplate(kRecords);
    if (!first.ok) {
        std::fprintf(stderr, "the merge of %d records failed\n", kRecords);
        return 1;
    }
    TimedMerge fastest = first;
    if (first.seconds <= kRepeatAtMostSeconds) {
        benchmark::RegisterBenchmark("merge", WholeMerge)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(3);
        FastestRunReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const TimedMerge& merge : gRepetitions) {
            if (!merge.ok)
                return 1;
            if (merge.seconds < fastest.seconds)
                fastest = merge;
        }
    } else {
        std::printf("The first merge took %.0f s: not repeated.\n", first.seconds);
    }
    char title[96];
    std::snprintf(title, sizeof title, "The fastest merge of %d records into %d pages:", kRecords, kRecords);
    PrintParts(title, fastest);
    *fastestSeconds = fastest.seconds;
    const double rate = kRecords / fastest.seconds;
    const int slow = rate >= kTargetRecordsPerSecond ? 0 : 1;
    std::printf("%-60s %8.0f (target at least %.0f) %s\n", "records merged per second", rate,
                kTargetRecordsPerSecond, slow ? "NOT MET" : "met");
    std::printf("%-60s %8.1f MiB\n", "peak memory of this process", PeakResidentKiB() / 1024.0);
    return slow;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kMemoryCaseArgument) == 0)
        return RunMemoryCase(std::atoi(argv[2]));

    benchmark::Initialize(&argc, argv);
    int failed = 0;
    {
        BenchHost host;
        if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start() || !SetUp())
            return 1;
        double buildSeconds = 0;
        const int slow = CheckRate(&buildSeconds);
        failed |= slow;
        failed |= buildSeconds > 0 ? CheckPreflight(buildSeconds) : 1;
        TearDown();
    }
    failed |= CheckMemoryLinearity();
    std::printf("%s\n", failed ? "Some targets were not met." : "Every target was met.");
    benchmark::Shutdown();
    return failed;
}
