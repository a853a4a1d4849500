// Benchmarks of the composer at merge scale: a story of about 350,000 characters (10 pt on 12 pt
// Liberation Serif, in runs of tracking and a tag-like run every 300 characters) threaded through the text
// frames of 100 pages.
//
// Targets:
// - composing it from nothing takes at most 3 times a loop that measures every character of the same
//   text through the composer's own face, with its glyph, advance and kerning tables: what measuring
//   alone costs once FreeType has been asked, so what the composer adds is breaking lines, runs of
//   attributes and placing lines in frames;
// - after a one-word change on page 90, recomposing takes at most 0.15 of a composition from nothing.
// A loop asking FreeType itself for every character is shown beside, for scale.
#include "BenchHost.h"

#include "AttributeBossList.h"
#include "CmdUtils.h"
#include "ComposerFonts.h"
#include "CreateObject.h"
#include "FastestRuns.h"
#include "HostDocuments.h"
#include "HostText.h"
#include "ICommand.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IFrameList.h"
#include "IRecomposeDocument.h"
#include "ISpreadList.h"
#include "ITextAttrUtils.h"
#include "ITextAttrValues.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "IWaxStrand.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <cstdio>
#include <string>
#include <vector>

namespace {
constexpr int32 kPages = 100;
constexpr int32 kCharacters = 350000;
constexpr int32 kTagPitch = 300;
constexpr char kSerif[] = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
const PMRect kFrameBounds{72, 72, 472, 592}; // 400 × 520 points: about 3,500 characters a page
constexpr double kComposeTarget = 3.0;
constexpr double kRecomposeTarget = 0.15;

// Words of 1 to 11 letters from a fixed sequence, paragraphs of about 700 characters.
std::u16string StoryText() {
    std::u16string text;
    text.reserve(kCharacters + 16);
    uint32 seed = 12345;
    int32 sinceBreak = 0;
    while (static_cast<int32>(text.size()) < kCharacters) {
        seed = seed * 1103515245u + 12345u;
        const int32 letters = 1 + static_cast<int32>((seed >> 16) % 11);
        for (int32 i = 0; i < letters; ++i)
            text += static_cast<char16_t>((i == 0 && sinceBreak == 0 ? u'A' : u'a') + (seed >> (i + 3)) % 26);
        sinceBreak += letters + 1;
        if (sinceBreak > 700) {
            text += u'\r';
            sinceBreak = 0;
        } else {
            text += u' ';
        }
    }
    return text;
}

void Apply(ITextModel* story, TextIndex start, int32 length, IPMUnknown* attribute) {
    AttributeBossList list;
    list.ApplyAttribute(attribute);
    InterfacePtr<ITextAttrUtils> utils(UtilsBoss::QueryUtils<ITextAttrUtils>());
    InterfacePtr<ICommand> apply(
        utils->BuildApplyTextAttrCmd(story, start, length, &list, kCharAttrStrandBoss));
    CmdUtils::ProcessCommand(apply.get());
}

InterfacePtr<ITextAttrRealNumber> RealAttribute(ClassID cls, PMReal value) {
    InterfacePtr<ITextAttrRealNumber> attribute(CreateObject2<ITextAttrRealNumber>(cls));
    attribute->SetRealNumber(value);
    return attribute;
}

// The document: a frame on each of its 100 pages, threaded in page order, showing the story.
IDocument* BuildDocument(UID* storyUID) {
    host::NewDocumentSettings settings;
    settings.name = PMString("Composer bench", PMString::kNoTranslate);
    settings.pages = kPages;
    settings.window = false;
    IDocument* document = host::NewDocument(settings);
    IDataBase* database = GetDataBase(document);
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    UID previous;
    for (int32 i = 0; i < spreads->GetSpreadCount(); ++i) {
        const UID frame = host::AddTextFrame(UIDRef(database, spreads->GetNthSpreadUID(i)), kFrameBounds);
        if (previous.IsValid())
            host::ThreadTextFrames(UIDRef(database, previous), frame);
        else
            *storyUID = host::GetTextFrameStory(database, frame);
        previous = frame;
    }
    InterfacePtr<ITextModel> story(
        static_cast<ITextModel*>(database->Instantiate(*storyUID, IID_ITEXTMODEL)));
    InterfacePtr<ITextModelCmds> commands(story.get(), UseDefaultIID());
    InterfacePtr<ICommand> insert(commands->InsertCmd(0, std::make_shared<WideString>(StoryText())));
    CmdUtils::ProcessCommand(insert.get());
    const int32 length = story->TotalLength() - 1;
    Apply(story.get(), 0, length, RealAttribute(kTextAttrPointSizeBoss, 10).get());
    Apply(story.get(), 0, length, RealAttribute(kTextAttrLeadingBoss, 12).get());
    for (TextIndex at = 0; at + 40 < length; at += kTagPitch) {
        // Data tags are the plug-ins' attributes; a position-mode override stands in for them: a run of
        // its own that changes nothing the composer measures.
        InterfacePtr<ITextAttrInt16> tag(CreateObject2<ITextAttrInt16>(kTextAttrPositionModeBoss));
        Apply(story.get(), at, 15, tag.get());
        if ((at / kTagPitch) % 4 == 0)
            Apply(story.get(), at + 20, 12, RealAttribute(kTextAttrTrackingBoss, 0.02).get());
    }
    CmdUtils::EndCommandSequence(sequence);
    return document;
}

struct Bench {
    IDocument* document = nullptr;
    UID story;
    InterfacePtr<ITextModel> model;
    InterfacePtr<IRecomposeDocument> recompose;
    std::u16string text;
    TextIndex edit = 0; // the start of a word on page 90
};

Bench& TheBench() {
    static Bench bench;
    return bench;
}

// Starts of the composed lines, and the frame of the last.
std::vector<TextIndex> LineStarts(ITextModel* story, int32* lastFrame) {
    InterfacePtr<IFrameList> frames(story->QueryFrameList());
    InterfacePtr<IWaxStrand> wax(frames.get(), UseDefaultIID());
    std::vector<TextIndex> starts;
    WaxLineInfo info;
    for (int32 i = 0; wax && i < wax->GetLineCount(); ++i)
        if (wax->GetLine(i, &info))
            starts.push_back(info.start);
    *lastFrame = info.frameIndex;
    return starts;
}

void ComposeFromNothing(benchmark::State& state) {
    Bench& bench = TheBench();
    for (auto _ : state) {
        bench.recompose->ResetComposition(0);
        bench.recompose->Recompose();
    }
}

// A word of page 90 is replaced by one of another length, back and forth, and the story recomposed.
void RecomposeAfterOneWord(benchmark::State& state) {
    Bench& bench = TheBench();
    InterfacePtr<ITextModelCmds> commands(bench.model.get(), UseDefaultIID());
    const auto longer = std::make_shared<WideString>(WideString::FromUTF8("extraordinary"));
    const auto shorter = std::make_shared<WideString>(WideString::FromUTF8("tiny"));
    bool isLong = false;
    int32 length = 0;
    while (bench.text[static_cast<size_t>(bench.edit + length)] != u' ')
        ++length;
    bench.recompose->Recompose();
    for (auto _ : state) {
        state.PauseTiming();
        InterfacePtr<ICommand> replace(commands->ReplaceCmd(bench.edit, length, isLong ? shorter : longer));
        CmdUtils::ProcessCommand(replace.get());
        length = isLong ? 4 : 13;
        isLong = !isLong;
        state.ResumeTiming();
        bench.recompose->Recompose();
    }
}

void FreeTypeLoop(benchmark::State& state) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kSerif, 0, &face) != 0) {
        state.SkipWithError("no Liberation Serif");
        return;
    }
    const std::u16string& text = TheBench().text;
    for (auto _ : state) {
        FT_Pos width = 0;
        FT_UInt previous = 0;
        for (char16_t c : text) {
            const FT_UInt glyph = FT_Get_Char_Index(face, c);
            FT_Fixed advance = 0;
            FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &advance);
            FT_Vector kerning{0, 0};
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kerning);
            width += advance + kerning.x;
            previous = glyph;
        }
        benchmark::DoNotOptimize(width);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The yardstick: each character's glyph, advance and kerning with the previous glyph, through the face
// the composer measures with and the tables it keeps, scaled to 10 points and summed.
void MeasuringLoop(benchmark::State& state) {
    const host::FontFace* face = host::FontFace::Default();
    if (!face) {
        state.SkipWithError("no Liberation Serif");
        return;
    }
    const double scale = 10.0 / face->UnitsPerEm();
    const std::u16string& text = TheBench().text;
    for (auto _ : state) {
        double width = 0;
        uint32 previous = 0;
        for (char16_t c : text) {
            const uint32 glyph = face->GlyphOf(c);
            width += (face->Advance(glyph) + face->Kerning(previous, glyph)) * scale;
            previous = glyph;
        }
        benchmark::DoNotOptimize(width);
    }
}

// The composition after edits equals one made from nothing, and the story fills the 100 pages.
bool CompositionIsRight(int32* lastFrame, size_t* lines) {
    Bench& bench = TheBench();
    InterfacePtr<ITextModelCmds> commands(bench.model.get(), UseDefaultIID());
    bench.recompose->Recompose();
    InterfacePtr<ICommand> replace(commands->ReplaceCmd(
        bench.edit, 0, std::make_shared<WideString>(WideString::FromUTF8("several more "))));
    CmdUtils::ProcessCommand(replace.get());
    bench.recompose->Recompose();
    int32 frame = 0;
    const std::vector<TextIndex> incremental = LineStarts(bench.model.get(), &frame);
    bench.recompose->ResetComposition(0);
    const std::vector<TextIndex> fresh = LineStarts(bench.model.get(), lastFrame);
    InterfacePtr<ICommand> undo(commands->DeleteCmd(bench.edit, 13));
    CmdUtils::ProcessCommand(undo.get());
    *lines = fresh.size();
    return incremental == fresh && frame == *lastFrame && *lastFrame >= kPages * 9 / 10;
}

void Register() {
    RegisterRepeated("compose", 3, 5, ComposeFromNothing);
    RegisterRepeated("measuring", 3, 5, MeasuringLoop);
    RegisterRepeated("freetype", 3, 5, FreeTypeLoop);
    RegisterRepeated("recompose", 10, 5, RecomposeAfterOneWord);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!host.Start())
        return 1;
    Bench& bench = TheBench();
    bench.document = BuildDocument(&bench.story);
    if (!bench.document)
        return 1;
    bench.model.reset(
        static_cast<ITextModel*>(GetDataBase(bench.document)->Instantiate(bench.story, IID_ITEXTMODEL)));
    bench.recompose.reset(
        static_cast<IRecomposeDocument*>(bench.document->QueryInterface(IID_IRECOMPOSEDOCUMENT)));
    if (!bench.model || !bench.recompose) {
        std::fprintf(stderr, "the bench's story could not be made\n");
        return 1;
    }
    WideString text;
    bench.model->CopyText(0, bench.model->TotalLength(), &text);
    bench.text = text.GetUTF16();
    bench.edit = bench.model->TotalLength() * 9 / 10;
    while (bench.text[static_cast<size_t>(bench.edit - 1)] != u' ')
        ++bench.edit;
    int32 lastFrame = 0;
    size_t lines = 0;
    if (!bench.recompose || !CompositionIsRight(&lastFrame, &lines)) {
        std::fprintf(stderr,
                     "the composition after an edit differs from one made from nothing, or does not fill "
                     "the pages (last frame %d)\n",
                     lastFrame);
        return 1;
    }
    std::printf("%zu characters in %zu lines over %d frames\n", bench.text.size(), lines, lastFrame + 1);
    Register();
    FastestRunReporter reporter;
    RunRepeated(reporter);
    int failed = PrintRatioTarget("composing from nothing, against the cached measuring loop",
                                  reporter.milliseconds["compose"], reporter.milliseconds["measuring"],
                                  kComposeTarget);
    failed |= PrintRatioTarget("recomposing after a word on page 90, against from nothing",
                               reporter.milliseconds["recompose"], reporter.milliseconds["compose"],
                               kRecomposeTarget);
    if (reporter.milliseconds["compose"] > 0 && reporter.milliseconds["freetype"] > 0)
        std::printf("%-60s %8.2f\n", "composing from nothing, against asking FreeType each time",
                    reporter.milliseconds["compose"] / reporter.milliseconds["freetype"]);
    bench.model.reset();
    bench.recompose.reset();
    host::CloseDocument(bench.document);
    return EndTargets(failed);
}
