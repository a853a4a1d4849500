// Benchmarks of the host's text model at merge scale: the text pass replaces every link of a story
// with its value, each through the text model's replace command, all in one command sequence. The story
// holds 300,000 characters in 20,000 runs (10,000 links of 15 characters at 14 pt, and the plain text
// between them); 10,000 link-sized replacements walk it from start to end. Beside it runs the same edits
// on a bare std::u16string. Target: the text model takes at most twice the time of the bare string.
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
#include "ITextAttrUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int32 kLinks = 10000;
constexpr int32 kLinkLength = 15;
constexpr int32 kPitch = 30; // a link every 30 characters: 300,000 in all
constexpr int32 kStoryLength = kLinks * kPitch;

// The value that replaces link `i`: 8 to 22 characters, so the story grows and shrinks as a merge's do.
std::u16string ValueOf(int32 i) {
    return std::u16string(static_cast<size_t>(8 + i % 15), static_cast<char16_t>(u'a' + i % 26));
}

std::u16string StoryText() {
    std::u16string text;
    text.reserve(kStoryLength);
    for (int32 i = 0; i < kLinks; ++i) {
        text.append(static_cast<size_t>(kLinkLength), u'L');
        text.append(static_cast<size_t>(kPitch - kLinkLength), u' ');
    }
    return text;
}

// A document whose one story is the bench's text, with 14 pt over every link; built in one sequence
// that is not part of the measure.
IDocument* BuildStory(UID* story) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Text bench", PMString::kNoTranslate);
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    *story = host::NewStory(document, WideString(StoryText()));
    InterfacePtr<ITextModel> model(
        static_cast<ITextModel*>(GetDataBase(document)->Instantiate(*story, IID_ITEXTMODEL)));
    InterfacePtr<ITextAttrRealNumber> size(CreateObject2<ITextAttrRealNumber>(kTextAttrPointSizeBoss));
    size->SetRealNumber(14);
    AttributeBossList list;
    list.ApplyAttribute(size.get());
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    for (int32 i = 0; i < kLinks; ++i) {
        InterfacePtr<ICommand> apply(
            utils->BuildApplyTextAttrCmd(model.get(), i * kPitch, kLinkLength, &list, kCharAttrStrandBoss));
        CmdUtils::ProcessCommand(apply.get());
    }
    CmdUtils::EndCommandSequence(sequence);
    return document;
}

void TextModelReplacements(benchmark::State& state) {
    std::vector<std::shared_ptr<WideString>> values;
    for (int32 i = 0; i < kLinks; ++i)
        values.push_back(std::make_shared<WideString>(ValueOf(i)));
    for (auto _ : state) {
        state.PauseTiming();
        UID story;
        IDocument* document = BuildStory(&story);
        InterfacePtr<ITextModelCmds> commands(
            static_cast<ITextModelCmds*>(GetDataBase(document)->Instantiate(story, IID_ITEXTMODELCMDS)));
        state.ResumeTiming();
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        TextIndex at = 0;
        for (int32 i = 0; i < kLinks; ++i) {
            InterfacePtr<ICommand> replace(
                commands->ReplaceCmd(at, kLinkLength, values[static_cast<size_t>(i)]));
            CmdUtils::ProcessCommand(replace.get());
            at += values[static_cast<size_t>(i)]->CharCount() + kPitch - kLinkLength;
        }
        CmdUtils::EndCommandSequence(sequence);
        state.PauseTiming();
        commands.reset();
        host::CloseDocument(document);
        state.ResumeTiming();
    }
}

void BareStringReplacements(benchmark::State& state) {
    std::vector<std::u16string> values;
    for (int32 i = 0; i < kLinks; ++i)
        values.push_back(ValueOf(i));
    const std::u16string original = StoryText() + u"\r";
    for (auto _ : state) {
        state.PauseTiming();
        std::u16string text = original;
        state.ResumeTiming();
        size_t at = 0;
        for (int32 i = 0; i < kLinks; ++i) {
            text.replace(at, kLinkLength, values[static_cast<size_t>(i)]);
            at += values[static_cast<size_t>(i)].size() + kPitch - kLinkLength;
        }
        benchmark::DoNotOptimize(text.data());
    }
}

// The replacements leave every link its own run at 14 pt with its value's length.
bool ReplacementsAreRight() {
    UID story;
    IDocument* document = BuildStory(&story);
    IDataBase* database = GetDataBase(document);
    InterfacePtr<ITextModel> model(static_cast<ITextModel*>(database->Instantiate(story, IID_ITEXTMODEL)));
    InterfacePtr<ITextModelCmds> commands(model.get(), UseDefaultIID());
    TextIndex at = 0;
    for (int32 i = 0; i < kLinks; ++i) {
        const auto value = std::make_shared<WideString>(ValueOf(i));
        InterfacePtr<ICommand> replace(commands->ReplaceCmd(at, kLinkLength, value));
        CmdUtils::ProcessCommand(replace.get());
        at += value->CharCount() + kPitch - kLinkLength;
    }
    InterfacePtr<IAttributeStrand> runs(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    TextIndex start = 0;
    int32 length = 0;
    const bool right = runs->CountRuns() == 2 * kLinks && model->TotalLength() == at + 1 &&
                       runs->GetNthRun(2 * (kLinks - 1), &start, &length) &&
                       length == static_cast<int32>(ValueOf(kLinks - 1).size());
    model.reset();
    commands.reset();
    runs.reset();
    host::CloseDocument(document);
    return right;
}

void Register() {
    RegisterRepeated("text-model", 1, 5, TextModelReplacements);
    RegisterRepeated("u16string", 1, 5, BareStringReplacements);
}
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    if (!ReplacementsAreRight()) {
        std::fprintf(stderr, "the replacements do not leave the runs and text they should\n");
        return 1;
    }
    Register();
    FastestRunReporter reporter;
    RunRepeated(reporter);
    const double model = reporter.milliseconds["text-model"];
    const double bare = reporter.milliseconds["u16string"];
    const int failed =
        PrintRatioTarget("10,000 replacements, text model against std::u16string", model, bare, 2);
    return EndTargets(failed);
}
