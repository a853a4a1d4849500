// The host's readers of files placed into frames, through the image and PDF libraries: the file's facts
// (kind, pixels, resolution, alpha boxes, page count), a PDF page's boxes, painted box, size under a
// crop and fonts, and the same bytes as an in-memory TIFF (the clipboard's image). Each input is the
// file after one byte that picks the page (1 to 4) and the crop (0 to 7).
#include "FuzzHost.h"
#include "PlacedFileReader.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {
constexpr size_t kLargestInput = 256 * 1024;

void CheckImage(const host::PlacedImageFacts& image) {
    if (image.pixelWidth <= 0 || image.pixelHeight <= 0 ||
        static_cast<double>(image.pixelWidth) * image.pixelHeight > host::kMostPlacedPixels)
        std::abort();
    for (const host::PlacedImageFacts::Box& box : image.levels)
        if (!box.Empty() &&
            (box.left < 0 || box.top < 0 || box.right > image.pixelWidth || box.bottom > image.pixelHeight))
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > kLargestInput)
        return 0;
    StartFuzzHost();
    const int32 page = 1 + data[0] % 4;
    const int32 crop = (data[0] >> 2) % 8;
    // One path for every input: the reader's cache must notice that the file changed.
    const std::string path = WriteScratchFile("placed", data + 1, size - 1);
    host::PlacedFileFacts facts;
    std::string problem;
    if (host::ReadPlacedFileFacts(path, &facts, &problem)) {
        if (facts.kind == host::PlacedFileKind::kPDF) {
            if (facts.pageCount < 1)
                std::abort();
            host::PlacedPDFPageFacts pageFacts;
            host::ReadPlacedPDFPage(path, page, &pageFacts, &problem);
            PMRect box;
            host::ReadPlacedPDFContentBox(path, page, &box, &problem);
            PMReal width = 0, height = 0;
            host::PlacedPDFPageSize(path, page, crop, &width, &height, &problem);
            std::vector<std::string> fonts;
            host::ReadPlacedPDFFonts(path, page, &fonts, &problem);
        } else if (facts.kind != host::PlacedFileKind::kNone) {
            CheckImage(facts.image);
            facts.image.AlphaBox(0.5);
            facts.image.AlphaBox(0.5, true);
        }
    } else if (problem.empty()) {
        std::abort();
    }
    host::PlacedImageFacts tiff;
    if (host::ReadTIFFImageFacts(std::vector<uint8>(data + 1, data + size), &tiff, &problem))
        CheckImage(tiff);
    return 0;
}
