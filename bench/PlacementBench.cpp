// Placing files into frames at merge scale: a 2000 x 1500 JPEG and page 2 of a 3-page PDF placed in
// turn into 10,000 frames (100 pages of 100), after a first placement of each that reads the files.
// Beside it runs a duplicate of each frame. Target: a placement takes at most 3 times a duplicate.
#include "BenchHost.h"

#include "CmdUtils.h"
#include "FastestRuns.h"
#include "HostDocuments.h"
#include "HostImageFiles.h"
#include "ICommandSequence.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "walkers/document/LVTRPageItemOperations.h"
#include "walkers/layout/LVTRPlaceFile.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {
constexpr int32 kPages = 100;
constexpr int32 kFramesPerPage = 100;

IDocument* gDocument = nullptr;
std::vector<UID> gFrames;
std::string gJPEG;
std::string gPDF;
int64 gFailures = 0;

// The objects refer to each other by their place in this list, counted from 1: the page tree names
// 3, 4 and 6, so page 2 is object 4 and draws object 5, a filled blue rectangle. Inserting or
// moving an entry means renumbering the references, and /Length 29 must match the bytes of the
// drawing line.
std::string ThreePagePDF() {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 6 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R >>",
        "<< /Length 29 >>\nstream\n0 0 1 rg 100 200 250 140 re f\nendstream",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
    };
    return host::AssemblePdf(objects);
}

// Fills gFrames spread by spread, which Place relies on for its alternation. The inner loop runs
// once per spread, so the total is 10,000 only while each page has a spread to itself.
bool BuildDocument() {
    host::NewDocumentSettings settings;
    settings.name = PMString("Placement bench", PMString::kNoTranslate);
    settings.pages = kPages;
    settings.window = false;
    gDocument = host::NewDocument(settings);
    if (!gDocument)
        return false;
    IDataBase* database = GetDataBase(gDocument);
    InterfacePtr<ISpreadList> spreads(gDocument, UseDefaultIID());
    for (int32 page = 0; page < spreads->GetSpreadCount(); ++page)
        for (int32 i = 0; i < kFramesPerPage; ++i) {
            // Ten columns 60 points apart and rows 70 apart, leaving 10 points between frames of
            // 50 x 60. Frame 37 is in column 7, row 3: left 420, top 210. The division by 10 must
            // stay in integers to give whole rows.
            const PMReal left = 6 * (i % 10) * 10;
            const PMReal top = 7 * (i / 10) * 10;
            gFrames.push_back(host::AddPageItem(UIDRef(database, spreads->GetNthSpreadUID(page)),
                                                kSplineItemBoss, PMRect{left, top, left + 50, top + 60}));
        }
    return true;
}

// Returns 0 when the file was placed; callers take any other value as a failure.
int16 PlaceInto(UID frame, bool pdf) {
    UIDList items(GetDataBase(gDocument));
    return PlaceFileInFrame(GetDataBase(gDocument), IDFile(pdf ? gPDF : gJPEG), frame, 0, &items, 0, 1, 0, 0,
                            kPictureFitProportionally, 0, 0, pdf ? 2 : 1, pdf ? 3 : 0, 1, 0, 0);
}

// Even frames take the JPEG and odd ones the PDF, as in the two first placements in main. A
// failure is counted and the loop goes on, so main can judge the whole run afterwards.
void Place(benchmark::State& state) {
    for (auto _ : state) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        for (size_t i = 0; i < gFrames.size(); ++i)
            if (PlaceInto(gFrames[i], i % 2 == 1) != 0)
                ++gFailures;
        CmdUtils::EndCommandSequence(sequence);
    }
}

// Copies are not added to gFrames, so each iteration duplicates the same originals.
void Duplicate(benchmark::State& state) {
    for (auto _ : state) {
        ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
        for (UID frame : gFrames) {
            UID copy;
            benchmark::DoNotOptimize(DuplicatePageItem(UIDRef(GetDataBase(gDocument), frame), &copy));
        }
        CmdUtils::EndCommandSequence(sequence);
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchHost host;
    if (!InstallModule(LUMIVARE_PLUGIN_DIR, "Lumivare") || !host.Start())
        return 1;
    gJPEG = BenchFolder() + "/photo.jpg";
    gPDF = BenchFolder() + "/three.pdf";
    // The temporary stream is closed at the end of this statement, so the PDF is complete on disk
    // before PlaceInto opens it.
    std::ofstream(gPDF, std::ios::binary) << ThreePagePDF();
    // The order of this chain matters: the JPEG must exist and BuildDocument must have filled
    // gFrames before frames 0 and 1 are used. The pixel at x = 300, y = 10 is 0x2C0A80FF, since
    // 300 & 0xFF is 44.
    if (!host::WriteImageFile(
            gJPEG, host::ImageFileKind::kJPEG, 2000, 1500,
            [](int32 x, int32 y) { return uint32_t(x & 0xFF) << 24 | uint32_t(y & 0xFF) << 16 | 0x80FF; },
            300) ||
        !BuildDocument() || PlaceInto(gFrames[0], false) != 0 || PlaceInto(gFrames[1], true) != 0) {
        std::fprintf(stderr, "the files could not be placed\n");
        return 1;
    }
    RegisterRepeated("place", 1, 3, Place);
    RegisterRepeated("duplicate", 1, 3, Duplicate);
    FastestRunReporter reporter;
    RunRepeated(reporter);
    const double place = reporter.milliseconds["place"];
    const double duplicate = reporter.milliseconds["duplicate"];
    const char* label = "10,000 placements against 10,000 frame duplicates";
    int failed = 0;
    // A failed placement may take less time than a real one, so no ratio is printed once any has
    // failed.
    if (gFailures != 0) {
        std::printf("%lld placements failed\n", static_cast<long long>(gFailures));
        failed = 1;
    } else {
        failed = PrintRatioTarget(label, place, duplicate, 3);
    }
    return EndTargets(failed);
}
