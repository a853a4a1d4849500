// The copy-fit engine at merge scale: 1,000 text frames of 100 × 24 points, each holding a name of 10 to
// 40 characters at 12 pt, fitted with the default set (tracking, scale, point size) and with a set of
// point size alone. Each fit's composer passes are set beside the bisection bound of its steps:
// 1 + the sum, over the methods it stepped, of ceil(log2(n + 1)), n the steps from the method's start
// value to its limit.
//
// Targets:
// - at most one composer pass per step taken (plus the first overset test);
// - the mean of the passes per fit at most twice the mean of the bound.
//
// The merge with copy-fit: a 1,000-record build-document merge of a one-page template of ten text
// frames, the Name frame (100 x 24 pt) too narrow for most of the same names and tagged with copy-fit set
// 1's defaults, run on the program's own copy of the main plug-in's engine with the copy-fit plug-in
// Brimset loaded as built, in a fresh process of this program (`--merge`). The merge fits each page's
// Name frame by its tag (preference byte 3125 on, 3126 = 12); the same merge with copy-fit off (3125 = 0)
// runs beside it, the two taken in turns. Each merge is timed with the save of the merged document, which
// holds every copied frame's tag. Target: the merge with copy-fit at most twice the merge without. The
// composer passes each fit adds are shown. (scripts/merge-bench.sh sets tags that nothing needs beside
// no tags, on the main job.)
#include "BenchHost.h"
#include "BenchMerge.h"

#include "CmdUtils.h"
#include "ComposerPasses.h"
#include "FastestRuns.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "ScriptRequests.h"
#include "UtilsBoss.h"
#include "engine/FitEngine.h"
#include "engine/FitPrefs.h"
#include "foundation/clients/LVTRCopyFitClient.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "walkers/document/LVTRComposedText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr int32 kFrames = 1000;

std::string Name(uint32* seed) {
    *seed = *seed * 1103515245u + 12345u;
    const int32 length = 10 + static_cast<int32>((*seed >> 16) % 31);
    std::string name;
    for (int32 i = 0; i < length; ++i) {
        *seed = *seed * 1103515245u + 12345u;
        const bool blank = i > 0 && i + 1 < length && (*seed >> 20) % 7 == 0 && name.back() != ' ';
        name +=
            blank ? ' '
                  : static_cast<char>((name.empty() || name.back() == ' ' ? 'A' : 'a') + (*seed >> 16) % 26);
    }
    return name;
}

double ValueOf(const FitTextThread& thread, ClassID cls) {
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    const std::vector<RealAttributeRun> runs =
        utils->GetRealAttributeRuns(thread.model, thread.start, thread.span - 1, cls);
    return runs.empty() ? 0 : runs[0].value;
}

struct Totals {
    int64 passes = 0;
    int64 steps = 0;
    int64 bound = 0;
    int32 fitted = 0;
    int32 overPasses = 0; // fits with more passes than steps + 1
    double seconds = 0;
};

Totals FitAll(const prm& settings) {
    host::NewDocumentSettings documentSettings;
    documentSettings.name = PMString("Copy-fit bench", PMString::kNoTranslate);
    documentSettings.window = false;
    IDocument* document = host::DocumentFile::New(documentSettings);
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::vector<InterfacePtr<ITextModel>> stories;
    uint32 seed = 2026;
    for (int32 i = 0; i < kFrames; ++i) {
        const PMReal left = 36 + (i % 4) * 110, top = 36 + (i / 4 % 25) * 30;
        const UID frame = host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(0)),
                                             PMRect{left, top, left + 100, top + 24});
        InterfacePtr<ITextModel> story(static_cast<ITextModel*>(
            database->Instantiate(host::GetTextFrameStory(database, frame), IID_ITEXTMODEL)));
        InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
        InterfacePtr<ICommand> insert(
            commands->InsertCmd(0, std::make_shared<WideString>(WideString::FromUTF8(Name(&seed)))));
        CmdUtils::ProcessCommand(insert.get());
        stories.push_back(std::move(story));
    }
    Totals totals;
    const auto started = std::chrono::steady_clock::now();
    for (const InterfacePtr<ITextModel>& story : stories) {
        FitTextThread thread;
        GetFitTextThread(story.get(), 0, &thread);
        double before[kFitMethodCount];
        const ClassID classes[3] = {kTextAttrTrackingBoss, kTextAttrHorizontalScaleBoss,
                                    kTextAttrPointSizeBoss};
        for (int32 m = 0; m < 3; ++m)
            before[m] = ValueOf(thread, classes[m]);
        const uint64 passesBefore = host::GetComposerPassCount();
        int32 result = 0;
        if (FitOneFrame(thread, settings, 0, kFalse, &result, nullptr, nullptr))
            ++totals.fitted;
        const int64 passes = static_cast<int64>(host::GetComposerPassCount() - passesBefore);
        int64 steps = 0, bound = 1;
        for (int32 m = 0; m < 3; ++m) {
            const FitMethodRow& row = settings.rows[m];
            const double moved = std::fabs(ValueOf(thread, classes[m]) - before[m]);
            if (!row.enabled || moved == 0)
                continue;
            steps += std::llround(moved / row.step);
            const double range = std::fabs(before[m] - (static_cast<double>(row.minimum)));
            bound += static_cast<int64>(std::ceil(std::log2(std::floor(range / row.step + 1e-9) + 1)));
        }
        totals.passes += passes;
        totals.steps += steps;
        totals.bound += bound;
        if (passes > steps + 1)
            ++totals.overPasses;
    }
    totals.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    stories.clear();
    host::DocumentFile::Close(document);
    return totals;
}

bool Report(const char* name, const Totals& totals) {
    const double meanPasses = static_cast<double>(totals.passes) / kFrames;
    const double meanBound = static_cast<double>(totals.bound) / kFrames;
    const double ratio = meanPasses / meanBound;
    std::printf("%s: %d of %d fitted, %.0f fits/s, %.2f steps, %.2f composer passes and a bound of %.2f per "
                "fit\n",
                name, totals.fitted, kFrames, kFrames / totals.seconds,
                static_cast<double>(totals.steps) / kFrames, meanPasses, meanBound);
    std::printf("  fits with more passes than steps + 1: %d (target 0) %s\n", totals.overPasses,
                totals.overPasses == 0 ? "met" : "NOT MET");
    std::printf("  mean passes / mean bound %8.3f (target at most 2.00) %s\n", ratio,
                ratio <= 2 ? "met" : "NOT MET");
    return totals.overPasses == 0 && ratio <= 2;
}

// ---------------------------------------------------------------------------------------------------
// The merge with copy-fit.

constexpr int32 kMergeRecords = 1000;
constexpr int32 kMergeRounds = 5;
constexpr double kMergeTarget = 2;
constexpr char kMergeArgument[] = "--merge";
// Copy-fit set 1's defaults as a frame tag's script text ('BRsd'): six method rows, the last three off.
constexpr char kSetOneTag[] = "000600000000000000000000000000000000000000000000000100000003000000010000000000"
                              "010001000000010000BFA9999999"
                              "99999A3FA999999999999A3FF00000000000003F847AE147AE147B000100000000000200020000"
                              "000100003FEE6666666666663FF0"
                              "CCCCCCCCCCCD3FF00000000000003F847AE147AE147B000100000000000300030000000100003F"
                              "F00000000000004062C000000000"
                              "003FF00000000000003FE0000000000000000000000000000400040000000000003FF000000000"
                              "00004062C000000000003FF00000"
                              "000000003FE00000000000000000000000000005000500000000000000000000000000004062C0"
                              "00000000003FF00000000000003F"
                              "E00000000000000000000000000006000600000000000000000000000000004062C00000000000"
                              "3FF00000000000003FE000000000"
                              "00000001000000000000";
const ScriptID kFrameTagProperty(0x42527364); // 'BRsd'

std::string MergeFieldValue(int32 field, int32 record) {
    if (field != 0)
        return NumberedFieldValue(field, record);
    uint32 seed = 2026u + static_cast<uint32>(record) * 7919u;
    return Name(&seed);
}

// The Name frame gets its copy-fit tag as a script sets it.
bool TagNameFrame(IDocument*, const std::vector<UIDRef>& frames) {
    ScriptRequest set(ScriptRequest::kSet, PMString(kSetOneTag, PMString::kNoTranslate));
    const ErrorCode error = host::RunScriptRequest(frames[0], kFrameTagProperty, &set);
    if (error != kSuccess || !FitFrameHasTag(frames[0])) {
        std::fprintf(stderr, "the Name frame could not be tagged: %d\n", int(error));
        return false;
    }
    return true;
}

// The stories of the document whose text does not fit their frames.
int32 CountOversetStories(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    int32 overset = 0;
    for (int32 i = 0; stories && i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->QueryNthUserAccessibleStory(i));
        int16 isOverset = 0;
        if (story && IsStoryOverset(story.get(), 1, &isOverset) == 0 && isOverset)
            ++overset;
    }
    return overset;
}

constexpr char kMergeLine[] = "merge copy-fit %d seconds %lf cpu %lf passes %lld overset %d";

int RunMerges() {
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !InstallModule(LUMIVARE_PLUGIN_DIR, "Brimset") ||
        !host.Start() || !SetUpMergeData(kMergeRecords, MergeFieldValue))
        return 1;
    Str255 setName;
    gMergePrefs.brimsetPresent = FitGetSetName(setName, 1) == 0 ? 1 : 0;
    if (!gMergePrefs.brimsetPresent) {
        std::fprintf(stderr, "Brimset is not loaded\n");
        return 1;
    }
    BenchTemplate layout;
    layout.nameFrame = PMRect{36, 20, 136, 44};
    layout.picture = false;
    layout.prepare = TagNameFrame;
    const std::string path = MakeBenchTemplate(layout);
    if (path.empty())
        return 1;
    std::vector<std::string> wanted;
    for (int32 field = 0; field < kBenchTextFieldCount; ++field)
        wanted.push_back(MergeFieldValue(field, kMergeRecords));
    // A whole merge first, untimed: the first merge of a process pays for what it does once (the heap
    // grows into fresh pages).
    IDocument* warming = OpenBenchTemplate(path);
    const bool warmed = warming && RunBenchMerge(kMergeRecords);
    CloseBenchDocument(warming);
    if (!warmed)
        return 1;
    for (int32 round = 0; round < kMergeRounds; ++round) {
        for (const int32 fit : {round % 2, 1 - round % 2}) {
            gMergePrefs.copyFitEnabled = static_cast<uint8>(fit);
            gMergePrefs.copyFitSetIndex = 12;
            IDocument* document = OpenBenchTemplate(path);
            if (!document)
                return 1;
            const uint64 passes = host::GetComposerPassCount();
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds();
            const bool merged =
                RunBenchMerge(kMergeRecords) && SaveBenchDocument(document, fit ? "Fitted" : "Unfitted");
            const double cpu = ProcessCpuSeconds() - cpuStart;
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long long merging = static_cast<long long>(host::GetComposerPassCount() - passes);
            const bool ok = merged && CheckLastMergedPage(document, kMergeRecords, wanted);
            const int32 overset = ok ? CountOversetStories(document) : 0;
            CloseBenchDocument(document);
            if (!ok)
                return 1;
            std::printf(kMergeLine, fit, seconds, cpu, merging, overset);
            std::printf("\n");
        }
    }
    TearDownMergeData();
    return 0;
}

struct MergeTimes {
    double seconds = 0;
    double cpu = 0;
    long long passes = 0;
    int32 overset = 0;
    int32 runs = 0;
};

bool CheckMerge() {
    std::printf("\nThe merge of %d records, the Name frame tagged, with copy-fit and without, %d of each in "
                "turns:\n",
                kMergeRecords, kMergeRounds);
    std::fflush(stdout);
    MergeTimes times[2];
    FILE* child = popen(("'" + BenchProgramPath() + "' " + kMergeArgument).c_str(), "r");
    if (!child)
        return false;
    char line[512];
    while (std::fgets(line, sizeof line, child)) {
        int fit = 0;
        MergeTimes read;
        if (std::sscanf(line, kMergeLine, &fit, &read.seconds, &read.cpu, &read.passes, &read.overset) != 5 ||
            fit < 0 || fit > 1)
            continue;
        MergeTimes& kept = times[fit];
        if (kept.runs == 0 || read.seconds < kept.seconds) {
            kept.seconds = read.seconds;
            kept.passes = read.passes;
            kept.overset = read.overset;
        }
        kept.cpu = kept.runs == 0 ? read.cpu : std::min(kept.cpu, read.cpu);
        ++kept.runs;
    }
    if (pclose(child) != 0 || times[0].runs == 0 || times[1].runs == 0) {
        std::printf("  the merges failed\n");
        return false;
    }
    for (const int32 fit : {0, 1})
        std::printf("  copy-fit %-3s: fastest %6.0f ms (processor %.0f ms) of %d, %lld composer passes, %d "
                    "stories overset\n",
                    fit ? "on" : "off", times[fit].seconds * 1000, times[fit].cpu * 1000, times[fit].runs,
                    times[fit].passes, times[fit].overset);
    const long long added = times[1].passes - times[0].passes;
    std::printf("  composer passes each fit adds: %.2f (%lld over %d fits)\n",
                static_cast<double>(added) / kMergeRecords, added, kMergeRecords);
    // A merge that fitted nothing would meet the target without telling anything.
    const bool fitted = times[1].overset < times[0].overset;
    if (!fitted)
        std::printf("  copy-fit left as many stories overset as without it: NOT MET\n");
    std::printf("\nRatio in this run (fastest merge):\n");
    const int failed = PrintRatioTarget("the merge with copy-fit, against copy-fit off", times[1].seconds,
                                        times[0].seconds, kMergeTarget);
    std::printf("%-60s %8.2f\n", "  in processor time", times[1].cpu / times[0].cpu);
    return fitted && failed == 0;
}
} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], kMergeArgument) == 0)
        return RunMerges();
    BenchHost host;
    if (!host.Start())
        return 1;
    prm setOne{};
    SetDefaultFitSettings(&setOne);
    prm sizeOnly = setOne;
    for (FitMethodRow& row : sizeOnly.rows)
        row.enabled = row.methodType == kFitMethodPointSize ? 1 : 0;
    bool met = Report("set 1", FitAll(setOne));
    met = Report("point size only", FitAll(sizeOnly)) && met;
    met = CheckMerge() && met;
    std::printf("%s\n", met ? "Every target was met." : "Some targets were not met.");
    return met ? 0 : 1;
}
