// What the host knows of a file to be placed, read through the image and PDF libraries: an image's
// pixels, resolution and alpha, a PDF page's boxes and rotation. Each file is decoded once and the
// facts kept, per path, size and modification time, until the file changes.
#pragma once

#include "PMRect.h"
#include "PMTypes.h"

#include <string>
#include <vector>

namespace host {
enum class PlacedFileKind : int32 { kNone = 0, kPNG = 1, kJPEG = 2, kPDF = 3, kTIFF = 4 };

// More pixels than this are refused before any row is decoded.
constexpr double kMostPlacedPixels = 1073741824.0; // 2^30

struct PlacedImageFacts {
    int32 pixelWidth = 0;
    int32 pixelHeight = 0;
    double dpiX = 72;
    double dpiY = 72;
    bool hasAlpha = false;
    // Per alpha level, the box of the pixels of exactly that level in pixel coordinates (left, top,
    // right, bottom, right and bottom exclusive); empty (right <= left) for a level no pixel has.
    struct Box {
        int32 left = 0, top = 0, right = 0, bottom = 0;
        bool Empty() const { return right <= left || bottom <= top; }
    };
    Box levels[256];
    double WidthPoints() const { return pixelWidth * 72.0 / dpiX; }
    double HeightPoints() const { return pixelHeight * 72.0 / dpiY; }
    // The box, in points from the image's top-left, of the pixels whose alpha is above the threshold
    // (inverted: not above it); empty when no pixel is such.
    PMRect AlphaBox(double threshold, bool invert = false) const;
};

struct PlacedPDFPageFacts {
    // Media, crop, bleed, trim and art box in the page's default user space (x right, y up).
    PMRect boxes[5];
    int32 rotation = 0; // 0, 90, 180, 270
};

// What ReadPlacedFileFacts answers for one file.
struct PlacedFileFacts {
    PlacedFileKind kind = PlacedFileKind::kNone;
    PlacedImageFacts image; // images
    int32 pageCount = 0;    // PDFs
};
// The names of the fonts page `page` (from 1) of a PDF uses, as the file names them, in the reader's
// order; false when the file or page cannot be read.
bool ReadPlacedPDFFonts(const std::string& path, int32 page, std::vector<std::string>* names,
                        std::string* problem);

// Reads (or finds in the cache) the facts of the file: false with `problem` saying why for a file the
// libraries refuse, a folder, an empty or unknown file, an image of too many pixels, a damaged or
// encrypted PDF.
bool ReadPlacedFileFacts(const std::string& path, PlacedFileFacts* facts, std::string* problem);
// The boxes of page `page` (from 1) of a PDF read before; false when the page is not in the file.
bool ReadPlacedPDFPage(const std::string& path, int32 page, PlacedPDFPageFacts* facts, std::string* problem);
// The box, in the page's user space, of what the page paints at 72 dpi on a transparent background,
// within its crop box; the crop box itself when nothing is painted.
bool ReadPlacedPDFContentBox(const std::string& path, int32 page, PMRect* box, std::string* problem);
// The size in points of the PDF page placed with host crop value `crop` (0 and 1 content, 2 art, 3
// crop, 4 trim, 5 bleed, 6 media, 7 page = crop box), its rotation applied.
// The facts of a TIFF image held in memory (the clipboard's image).
bool ReadTIFFImageFacts(const std::vector<uint8>& bytes, PlacedImageFacts* facts, std::string* problem);
bool PlacedPDFPageSize(const std::string& path, int32 page, int32 crop, PMReal* width, PMReal* height,
                       std::string* problem);
} // namespace host
