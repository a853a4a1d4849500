// The document walker at merge scale: a story scan of a 2,000-page document (ten text frames a page,
// each showing its own story of 150 characters with a link every 30) through a story processor that
// does nothing with the links it is offered. Beside it runs a loop that asks the character strand for
// every run of the same stories and looks each run's data tag up in what the strand answers (each tag is
// an object of its own), as a scan for links must. Target: the walk takes at most 1.3 times that loop.
// A loop over the runs alone, without their tags, is shown beside as a guide; so are the walk's two halves:
// the same story scan offered the stories in the story list's order (no frames), and the walk of the
// frames with no story processor (the scan's reads of each story then fall to the frames).
//
// The target is counted in processor time, the repetitions of all benchmarks taken in a random turn: a
// repetition lasts some tens of milliseconds, and on a loaded machine the clock adds to one of them
// whatever another process took meanwhile. The yardstick's limit: the loop reads only the strand and
// the tags, while the walk also reads each frame, page and spread, so a neighbour that fills the shared
// caches slows the walk more than the loop even in processor time, and the ratio rises on a machine with
// far more runnable processes than cores; the scripts take the median of three runs.
#include "BenchHost.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "FastestRuns.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "IAttributeStrand.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IMemoryService.h"
#include "ISession.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "walkers/callbacks/LVTRStoryCallback.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr int32 kPages = 2000;
constexpr int32 kFramesPerPage = 10;
constexpr int32 kLinksPerStory = 5;
constexpr int32 kPitch = 30; // a link every 30 characters
constexpr int32 kLinkLength = 15;
constexpr int32 kStoryLength = kLinksPerStory * kPitch;
constexpr double kWalkTarget = 1.3;

IDocument* gDocument = nullptr;

// Offers every data tag as a link and does nothing with it.
class IdleScan : public LVTRStoryCallback {
public:
    int16 IsLinkStart(ITextModel*, IDataTagAttr*) override { return 1; }
    int32 ProcessLink(ITextModel*) override {
        ++fLinks;
        return 0;
    }
    int64 fLinks = 0;
};

std::u16string StoryText() {
    std::u16string text;
    for (int32 i = 0; i < kLinksPerStory; ++i) {
        text.append(static_cast<size_t>(kLinkLength), u'L');
        text.append(static_cast<size_t>(kPitch - kLinkLength), u' ');
    }
    return text;
}

void TagLink(ITextModel* model, int32 start, int32 id) {
    InterfacePtr<IDataTagAttr> tag(CreateObject2<IDataTagAttr>(kDataTagAttrBoss));
    if (!tag)
        return;
    tag->SetOwner(PMString("Tessaro", PMString::kNoTranslate));
    InterfacePtr<IMemoryService> memory(GetExecutionContextSession(), UseDefaultIID());
    void* block = memory->Allocate(4);
    std::memset(block, 0, 4);
    tag->SetData(block);
    tag->SetUniqueID(&id);
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(model, start, kLinkLength, &list, kCharAttrStrandBoss));
    CmdUtils::ProcessCommand(apply.get());
}

// The document, built once in one sequence that is not part of the measure.
IDocument* BuildDocument() {
    host::NewDocumentSettings settings;
    settings.name = PMString("Walker bench", PMString::kNoTranslate);
    settings.pages = kPages;
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    if (!document)
        return nullptr;
    IDataBase* database = GetDataBase(document);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    int32 id = 1;
    const WideString text(StoryText());
    for (int32 page = 0; page < spreads->GetSpreadCount(); ++page) {
        const UIDRef spread(database, spreads->GetNthSpreadUID(page));
        for (int32 frame = 0; frame < kFramesPerPage; ++frame) {
            const UID story = host::NewStory(document, text);
            const PMReal top = 20 + 70 * frame;
            host::AddTextFrame(spread, PMRect{36, top, 576, top + 60}, kInvalidUID, story);
            InterfacePtr<ITextModel> model(
                static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
            for (int32 link = 0; link < kLinksPerStory; ++link)
                TagLink(model.get(), link * kPitch, id++);
        }
    }
    CmdUtils::EndCommandSequence(sequence);
    return document;
}

int64 WalkLinks() {
    IdleScan scan;
    int16 cancel = 0;
    WalkDocumentPageItems(gDocument, nullptr, &scan, 0, 0, kWalkDocumentPages, 1, 0, nullptr, nullptr,
                          &cancel, 0);
    return scan.fLinks;
}

// The story scan alone: every story offered as the walk offers it, from the story list.
int64 ScanStories() {
    IdleScan scan;
    int16 cancel = 0;
    InterfacePtr<IStoryList> stories(gDocument, UseDefaultIID());
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(i));
        int32 start = 0;
        int32 length = model->TotalLength() - 1;
        scan.ProcessStory(model.get(), &start, &length, nullptr, &cancel);
    }
    return scan.fLinks;
}

// The walk of the frames alone, with no story processor; the characters it counts.
int64 WalkFrames() {
    int16 cancel = 0;
    int32 characters = 0;
    WalkDocumentPageItems(gDocument, nullptr, nullptr, 0, 0, kWalkDocumentPages, 1, 0, nullptr, &characters,
                          &cancel, 0);
    return characters;
}

// Every run of every story, as the character strand gives them; with readTags, also the run's data tag
// if it has one.
int64 AskEveryRun(bool readTags) {
    InterfacePtr<IStoryList> stories(gDocument, UseDefaultIID());
    int64 runs = 0;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(i));
        InterfacePtr<IAttributeStrand> strand(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        const int32 end = model->TotalLength() - 1;
        for (int32 at = 0; at < end;) {
            int32 count = 0;
            const AttributeBossList* overrides = strand->GetLocalOverrides(at, &count);
            benchmark::DoNotOptimize(overrides);
            if (readTags) {
                InterfacePtr<IDataTagAttr> tag(overrides
                                                   ? static_cast<IDataTagAttr*>(overrides->QueryByClassID(
                                                         kDataTagAttrBoss, IID_IDATATAGATTR))
                                                   : nullptr);
                benchmark::DoNotOptimize(tag.get());
            }
            at += count > 0 ? count : 1;
            ++runs;
        }
    }
    return runs;
}

void Measure(benchmark::State& state, int64 (*routine)()) {
    for (auto _ : state)
        benchmark::DoNotOptimize(routine());
}

void StrandLoop(benchmark::State& state, bool readTags) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AskEveryRun(readTags));
}

} // namespace

int main(int argc, char** argv) {
    InitializeInterleaved(&argc, argv);
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start())
        return 1;
    gDocument = BuildDocument();
    const int64 expected = int64(kPages) * kFramesPerPage * kLinksPerStory;
    if (!gDocument || WalkLinks() != expected) {
        std::fprintf(stderr, "the walk does not offer the %lld links of the document\n",
                     static_cast<long long>(expected));
        return 1;
    }
    RegisterRepeated("walker", 1, 5, Measure, &WalkLinks);
    RegisterRepeated("strand", 1, 5, StrandLoop, false);
    RegisterRepeated("strand+tags", 1, 5, StrandLoop, true);
    RegisterRepeated("scan", 1, 5, Measure, &ScanStories);
    RegisterRepeated("frames", 1, 5, Measure, &WalkFrames);
    FastestRunReporter reporter;
    RunRepeated(reporter);
    const double walk = reporter.milliseconds["walker"];
    const double tags = reporter.milliseconds["strand+tags"];
    const char* label = "story scan of 2,000 pages, against the runs and their tags (CPU)";
    const int failed = PrintRatioTarget(label, reporter.cpuMilliseconds["walker"],
                                        reporter.cpuMilliseconds["strand+tags"], kWalkTarget);
    if (walk > 0 && tags > 0)
        std::printf("%-60s %8.2f\n", "  by the clock", walk / tags);
    const double strand = reporter.milliseconds["strand"];
    if (walk > 0 && strand > 0)
        std::printf("%-60s %8.2f\n", "the same, against the strand's runs alone", walk / strand);
    const double scanned = reporter.milliseconds["scan"];
    const double frames = reporter.milliseconds["frames"];
    if (tags > 0) {
        std::printf("%-60s %8.2f\n", "the scan alone, from the story list, against runs and tags",
                    scanned / tags);
        std::printf("%-60s %8.2f\n", "the frames alone, no story processor, against runs and tags",
                    frames / tags);
    }
    return EndTargets(failed);
}
