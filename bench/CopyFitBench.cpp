// The copy-fit engine at merge scale: 1,000 text frames of 100 × 24 points, each holding a name of 10 to
// 40 characters at 12 pt, fitted with the default set (tracking, scale, point size) and with a set of
// point size alone. Each fit's composer passes are set beside the bisection bound of its steps:
// 1 + the sum, over the methods it stepped, of ceil(log2(n + 1)), n the steps from the method's start
// value to its limit.
//
// Targets:
// - at most one composer pass per step taken (plus the first overset test);
// - the mean of the passes per fit at most twice the mean of the bound.
#include "BenchHost.h"

#include "CmdUtils.h"
#include "ComposerPasses.h"
#include "HostDocumentFiles.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"
#include "engine/FitEngine.h"
#include "engine/FitPrefs.h"

#include <chrono>
#include <cmath>
#include <cstdio>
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
} // namespace

int main() {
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
    return met ? 0 : 1;
}
