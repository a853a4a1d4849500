// The pull of text links at merge scale: a document of 1,000 text frames (100 pages of ten), each
// showing its own story with ten links, is pulled from a data file of 10,000 records, each link keyed
// to its own record, through the document walker and the text pull, as the merge's text pass runs it.
// Beside it the same 10,000 link texts are replaced by the same values through ReplaceTextRange on a
// twin document, without fetching anything. Target: the pull takes at most 3 times the replacements.
// The rate in links per second is shown with it.
#include "BenchDefinition.h"
#include "BenchHost.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "CreateObject.h"
#include "FastestRuns.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "IStoryList.h"
#include "ITagAttr.h"
#include "ITextAttrUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "TextIDs.h"
#include "UtilsBoss.h"
#include "data/access/DataAccess.h"
#include "data/access/LVTRCurrentDefinition.h"
#include "data/access/MergeState.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "foundation/text/LVTRTextCommands.h"
#include "links/LVTRLinkTagCodec.h"
#include "merge/pull/LVTRPullStoryCallback.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWPascalStrings.h"
#include "walkers/document/LVTRDocumentWalker.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int32 kPages = 100;
constexpr int32 kFramesPerPage = 10;
constexpr int32 kLinksPerStory = 10;
constexpr int32 kLinks = kPages * kFramesPerPage * kLinksPerStory;
constexpr int32 kRecords = 10000;
constexpr int32 kPitch = 14; // a link every 14 characters
constexpr int32 kLinkLength = 9;
constexpr double kTargetRatio = 3.0;

IDocument* gPulled = nullptr;
IDocument* gReplaced = nullptr;
BenchDefinition gBench;
RecordDefinition* gDefinition = nullptr;
OpenSource* gSource = nullptr;

std::string ValueOf(int32 record) {
    return "Name" + std::to_string(record);
}

// 1,000 frames of ten linked stories; the links of story n are keyed to records 10n + 1 to 10n + 10.
IDocument* BuildDocument(const char* name) {
    host::NewDocumentSettings settings;
    settings.name = PMString(name, PMString::kNoTranslate);
    settings.pages = kPages;
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    if (!document)
        return nullptr;
    IDataBase* database = GetDataBase(document);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    std::u16string text;
    for (int32 i = 0; i < kLinksPerStory; ++i) {
        text.append(static_cast<size_t>(kLinkLength), u'X');
        text.append(static_cast<size_t>(kPitch - kLinkLength), u' ');
    }
    int32 record = 1;
    for (int32 page = 0; page < spreads->GetSpreadCount(); ++page) {
        const UIDRef spread(database, spreads->GetNthSpreadUID(page));
        for (int32 frame = 0; frame < kFramesPerPage; ++frame) {
            const UID story = host::NewStory(document, WideString(text));
            const PMReal top = 20 + 70 * frame;
            host::AddTextFrame(spread, PMRect{36, top, 576, top + 60}, kInvalidUID, story);
            InterfacePtr<ITextModel> model(
                static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
            for (int32 link = 0; link < kLinksPerStory; ++link, ++record)
                TagKeyedNameLink(model.get(), link * kPitch, kLinkLength, record, record);
        }
    }
    CmdUtils::EndCommandSequence(sequence);
    return document;
}

// A definition of Id and Name over a data file of 10,000 records, opened as a merge opens it.
bool OpenData() {
    if (!OpenBenchDefinition("Bank", "Name", kRecords, ValueOf, "pull.csv", &gBench))
        return false;
    gDefinition = gBench.definition;
    gSource = gBench.source;
    return true;
}

// The merge's text pass over the document: the walker hands each story to one pull.
int64 PullDocument() {
    gMergeState.mergeRunning = 1;
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    int64 done = 0;
    {
        LVTRPullStoryCallback pull(0, 0, PMString(), nullptr, nullptr, nullptr, gDefinition, gSource, 0,
                                   nullptr, 0);
        int16 cancel = 0;
        int32 characters = 0;
        if (pull.GetStatus() == 0)
            done = WalkDocumentPageItems(gPulled, nullptr, &pull, 0, 0, kWalkDocumentPages, 1, 0, nullptr,
                                         &characters, &cancel, 0) == 0
                       ? characters
                       : -1;
    }
    CmdUtils::EndCommandSequence(sequence);
    return done;
}

// The same link texts replaced by the same values, where the pull finds them, without a fetch.
int64 ReplaceLinks() {
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<IStoryList> stories(gReplaced, UseDefaultIID());
    int64 replaced = 0;
    int32 record = 1;
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(i));
        int32 at = 0;
        for (int32 link = 0; link < kLinksPerStory; ++link, ++record) {
            // A link's text ends where the next blank begins.
            int32 length = 0;
            while (model->GetChar(at + length) != u' ')
                ++length;
            const PMString value(ValueOf(record).c_str(), PMString::kNoTranslate);
            int32 start = at;
            if (ReplaceTextRange(model.get(), &start, length, value, 0, 0) == 0)
                ++replaced;
            at += value.CharCount() + kPitch - kLinkLength;
        }
    }
    CmdUtils::EndCommandSequence(sequence);
    return replaced;
}

std::string FirstStoryText(IDocument* document) {
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    InterfacePtr<ITextModel> model(stories->QueryNthUserAccessibleStory(0));
    WideString text;
    model->CopyText(0, model->TotalLength() - 1, &text);
    return text.GetUTF8String();
}

void Pull(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(PullDocument());
}

void Replace(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplaceLinks());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start())
        return 1;
    gOperatingMode = 0;
    gPulled = BuildDocument("Pull bench");
    gReplaced = BuildDocument("Replace bench");
    if (!gPulled || !gReplaced || !OpenData()) {
        std::fprintf(stderr, "the documents or the data file could not be made\n");
        return 1;
    }
    // Both ways give the same text: the pull's work is what the replacements do, and a fetch besides.
    if (PullDocument() < 0 || ReplaceLinks() != kLinks ||
        FirstStoryText(gPulled) != FirstStoryText(gReplaced)) {
        std::fprintf(stderr, "the pull and the replacements do not give the same text:\n%s\n%s\n",
                     FirstStoryText(gPulled).c_str(), FirstStoryText(gReplaced).c_str());
        return 1;
    }
    RegisterRepeated("pull", 1, 5, Pull);
    RegisterRepeated("replace", 1, 5, Replace);
    FastestRunReporter reporter;
    RunRepeated(reporter);
    const double pull = reporter.milliseconds["pull"];
    const double replace = reporter.milliseconds["replace"];
    const char* label = "pull of 10,000 links against 10,000 replacements";
    const int failed = PrintRatioTarget(label, pull, replace, kTargetRatio);
    if (pull > 0 && replace > 0) {
        std::printf("%-60s %8.0f\n", "links pulled per second", kLinks / (pull / 1000.0));
        std::printf("%-60s %8.0f\n", "links replaced per second", kLinks / (replace / 1000.0));
    }
    CloseBenchDefinition(&gBench);
    return EndTargets(failed);
}
