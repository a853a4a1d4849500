// Reading placed files through libpng, libjpeg, libtiff and poppler. Every image is decoded to its last
// row so that a damaged file is refused when placed, not later; rows are decoded one at a time and
// dropped, so memory stays that of a row whatever the image's size.
#include "PlacedFileReader.h"

#include "HostImageFiles.h"
#include "PMRectUnion.h"

#include <jpeglib.h>
#include <png.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-font.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
// The library's own old integer names would clash with the host's.
#define TIFF_DISABLE_DEPRECATED
#include <tiffio.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace host {
namespace {
// Pages are rendered to find their content at most at this many pixels; larger pages at a lower
// resolution, the box scaled back.
constexpr double kMostRenderedPixels = 4.0 * 1024 * 1024;

// A file counts as unchanged while both size and modification time match. The starting size of -1
// equals that of no real file, so an unfilled stamp never matches a filled one.
struct Stamp {
    int64 size = -1;
    int64 modified = 0;
    bool operator==(const Stamp& other) const { return size == other.size && modified == other.modified; }
};

// Filled in two steps: `facts` on the first lookup of the page, `content` only when the content
// box is asked for, because that takes two renderings. Each flag is set once its part is complete.
struct CachedPage {
    bool read = false;
    PlacedPDFPageFacts facts;
    bool contentRead = false;
    PMRect content;
};

// `pdf` is set for PDF files only and stays open, so that later questions about pages need no new
// parse. `pages` then has one entry a page, page 1 at index 0; for images it stays empty.
struct CachedFile {
    Stamp stamp;
    PlacedFileFacts facts;
    std::unique_ptr<poppler::document> pdf;
    std::vector<CachedPage> pages;
};

// Paths compare byte for byte: two files may differ only in case.
std::map<std::string, CachedFile>& Cache() {
    // A map keeps its nodes in place, so a pointer handed out by Lookup survives the reading of
    // other files. It does not survive ForgetPlacedFiles, and re-reading the same path replaces
    // what it points to.
    static std::map<std::string, CachedFile> cache;
    return cache;
}
// Counts calls of Decode, failed ones included. Answers from the cache and TIFFs read from memory
// do not raise it.
int32 gDecodes = 0;

// Fills the stamp that Lookup compares with the cached one. An empty path is reported like a
// missing file.
bool StampOf(const std::string& path, Stamp* stamp, std::string* problem) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        *problem = "there is no file \"" + path + "\"";
        return false;
    }
    // Refuses directories, devices and pipes before anything tries to open them.
    if (!S_ISREG(status.st_mode)) {
        *problem = "\"" + path + "\" is no file that can be placed";
        return false;
    }
    stamp->size = static_cast<int64>(status.st_size);
    // Whole nanoseconds, so that two writes within one second can differ: 2 s and 5 ns become
    // 2000000005.
    stamp->modified = static_cast<int64>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

// Grows the box to take in pixel (x, y), with right and bottom exclusive. Pixel (3, 5) in an empty
// box gives {3, 5, 4, 6}; adding (1, 7) makes it {1, 5, 4, 8}.
void NoteLevel(PlacedImageFacts::Box* box, int32 x, int32 y) {
    // An empty box has to be replaced, not grown: its coordinates are no pixel's and would
    // otherwise take part in the minimum and maximum.
    if (box->Empty()) {
        *box = {x, y, x + 1, y + 1};
        return;
    }
    box->left = std::min(box->left, x);
    box->right = std::max(box->right, x + 1);
    box->top = std::min(box->top, y);
    box->bottom = std::max(box->bottom, y + 1);
}

// Notes the alpha of a row of RGBA pixels. A pass of an interlaced image fills only some columns; the
// others stay 0, which no threshold lets through.
void NoteRow(PlacedImageFacts* facts, const uint8* rgba, int32 y) {
    // The fourth byte of each pixel is its alpha, 0 to 255, and picks the level whose box grows.
    // This needs exactly four bytes a pixel, which DecodePNG arranges.
    for (int32 x = 0; x < facts->pixelWidth; ++x)
        NoteLevel(&facts->levels[rgba[4 * x + 3]], x, y);
}
// For images without alpha: the full pixel area goes to level 255 in one step, with no need to
// look at pixels. The pixel size must be set first.
void NoteOpaque(PlacedImageFacts* facts) {
    facts->levels[255] = {0, 0, facts->pixelWidth, facts->pixelHeight};
}

// The decoders call this before they narrow the size to int32 or allocate for it. The sides come
// as doubles, so that their product cannot wrap round as a 32-bit product would.
bool PixelsFit(double width, double height, std::string* problem, const std::string& path) {
    if (width < 1 || height < 1) {
        *problem = "the image \"" + path + "\" has no pixels";
        return false;
    }
    if (width * height > kMostPlacedPixels) {
        *problem = "the image \"" + path + "\" has more pixels than the host places";
        return false;
    }
    return true;
}

// Gives 72 for a resolution that is not finite or lies outside 1 to 100000, so a resolution of
// zero in a file never becomes a divisor in AlphaBox.
double SaneDpi(double dpi) {
    return std::isfinite(dpi) && dpi >= 1 && dpi <= 100000 ? dpi : 72;
}

// ---- PNG ----

struct PNGFailure {
    // Lives in DecodePNG's frame and is reached through libpng's error pointer. The message is a
    // plain array, since a longjmp runs no destructors; longer texts are cut to fit.
    jmp_buf jump;
    char message[200];
};
// libpng requires that its error handler does not return, so this one jumps back to the setjmp in
// DecodePNG, with the message copied first.
void PNGError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PNGFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    longjmp(failure->jump, 1);
}
// PNG warnings are dropped and the decoding goes on, unlike JPEG warnings, which refuse the file.
void PNGWarning(png_structp, png_const_charp) {}

// Everything a longjmp crosses is plain data or owned outside this routine.
bool DecodePNG(FILE* file, PlacedImageFacts* facts, std::vector<uint8>* row, std::string* problem,
               const std::string& path) {
    PNGFailure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, PNGError, PNGWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        *problem = "the PNG reader could not be made";
        return false;
    }
    // Has to stand before the first call that can fail while reading. `png` and `info` are not
    // changed between here and a jump, so their values are still good for the cleanup.
    if (setjmp(failure.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        *problem = "the PNG file \"" + path + "\" is damaged: " + failure.message;
        return false;
    }
    png_init_io(png, file);
    // Lifts libpng's own limits on width and height, so that the pixel count checked by PixelsFit
    // decides what is too large.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!PixelsFit(width, height, problem, path)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    facts->pixelWidth = static_cast<int32>(width);
    facts->pixelHeight = static_cast<int32>(height);
    png_uint_32 resX = 0, resY = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &resX, &resY, &unit) && unit == PNG_RESOLUTION_METER) {
        // Pixels a metre hold no whole dpi: to a tenth, 5669 a metre is the 144 dpi it was written as.
        facts->dpiX = SaneDpi(std::round(resX * 0.254) / 10);
        facts->dpiY = SaneDpi(std::round(resY * 0.254) / 10);
    }
    const int colorType = png_get_color_type(png, info);
    // Palette, grey and RGB images can carry transparency in a tRNS chunk without an alpha
    // channel, so both are asked. This must be known before the filler is chosen below.
    facts->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // These settings bring every colour type to 8-bit RGBA: palettes, low bit depths and tRNS are
    // expanded, 16-bit samples cut to 8, grey spread to three channels, and an opaque fourth byte
    // added where there is no alpha. The row buffer of width * 4 and NoteRow rely on it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (!facts->hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Must come before png_read_update_info, which fixes the transformations. An interlaced image
    // takes seven passes over its rows, any other image one.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row->assign(static_cast<size_t>(width) * 4, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) {
            // A later pass writes only its own columns, so without the clearing the pixels of the
            // row read before would be counted again at this row.
            std::fill(row->begin(), row->end(), 0);
            png_read_row(png, row->data(), nullptr);
            NoteRow(facts, row->data(), static_cast<int32>(y));
        }
    // Reads on to the end chunk, so a file cut off after its last pixel row is refused as well.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG ----

struct JPEGFailure {
    // Must stay the first member: libjpeg hands back only a pointer to the manager, and JPEGError
    // casts it to the whole structure.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};
// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the library's state still describes the error.
void JPEGError(j_common_ptr info) {
    auto* failure = reinterpret_cast<JPEGFailure*>(info->err);
    failure->manager.format_message(info, failure->message);
    longjmp(failure->jump, 1);
}
// A warning (a file cut short, corrupt data the decoder skipped) refuses the file like an error.
void JPEGMessage(j_common_ptr info, int level) {
    // Negative levels are warnings; zero and above are trace messages, which are dropped.
    if (level < 0)
        JPEGError(info);
}

bool DecodeJPEG(FILE* file, PlacedImageFacts* facts, std::vector<uint8>* row, std::string* problem,
                const std::string& path) {
    // Zeroed because the setjmp comes before jpeg_create_decompress, which can fail itself. The
    // cleanup then finds no memory manager and has nothing to free.
    jpeg_decompress_struct info{};
    JPEGFailure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JPEGError;
    failure.manager.emit_message = JPEGMessage;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        *problem = "the JPEG file \"" + path + "\" is damaged: " + failure.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!PixelsFit(info.image_width, info.image_height, problem, path)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    facts->pixelWidth = static_cast<int32>(info.image_width);
    facts->pixelHeight = static_cast<int32>(info.image_height);
    // Density unit 1 is dots an inch and 2 dots a centimetre, so 118 a centimetre is 299.72 dpi.
    // Unit 0 gives only the shape of a pixel, and the resolution is left as it was.
    if (info.saw_JFIF_marker && info.X_density > 0 && info.Y_density > 0) {
        if (info.density_unit == 1) {
            facts->dpiX = SaneDpi(info.X_density);
            facts->dpiY = SaneDpi(info.Y_density);
        } else if (info.density_unit == 2) {
            facts->dpiX = SaneDpi(info.X_density * 2.54);
            facts->dpiY = SaneDpi(info.Y_density * 2.54);
        }
    }
    jpeg_start_decompress(&info);
    // The output width and component count are known only after jpeg_start_decompress, so the row
    // cannot be sized earlier.
    row->assign(static_cast<size_t>(info.output_width) * info.output_components, 0);
    JSAMPROW rows[1] = {row->data()};
    // Each call writes over the same row and moves output_scanline on. The pixels are not looked
    // at; the decoding is done for the errors it may raise.
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    NoteOpaque(facts);
    return true;
}

// ---- TIFF ----

void TIFFQuiet(const char*, const char*, va_list) {}

// Reads the TIFF and closes it.
// Each decoded pixel as 0xRRGGBBAA, given a visitor.
using PixelVisitor = std::function<void(uint32_t x, uint32_t y, uint32_t rgba)>;

// Takes over `tiff` and closes it on each way out; a null handle is reported as a file that cannot
// be read. The pixel size in `facts` is set before the first call of `visit`, which ReadTIFFPixels
// depends on.
bool DecodeTIFF(TIFF* tiff, const std::string& path, PlacedImageFacts* facts, std::string* problem,
                const PixelVisitor* visit = nullptr) {
    if (!tiff) {
        *problem = "the TIFF file \"" + path + "\" cannot be read";
        return false;
    }
    // A missing size tag leaves a zero here, which PixelsFit refuses.
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    if (!PixelsFit(width, height, problem, path)) {
        TIFFClose(tiff);
        return false;
    }
    facts->pixelWidth = static_cast<int32>(width);
    facts->pixelHeight = static_cast<int32>(height);
    float resX = 0, resY = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resX) && TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &resY) &&
        unit != RESUNIT_NONE) {
        // Brings dots a centimetre to dots an inch. With RESUNIT_NONE the numbers are no
        // resolution and this block is passed over.
        const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
        facts->dpiX = SaneDpi(resX * scale);
        facts->dpiY = SaneDpi(resY * scale);
    }
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    facts->hasAlpha = TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extra, &kinds) && extra > 0;
    char message[1024] = {};
    if (TIFFIsTiled(tiff) || !TIFFRGBAImageOK(tiff, message)) {
        // Tiles would need a tile row in memory; the host places stripped TIFF files only.
        TIFFClose(tiff);
        *problem = "the TIFF file \"" + path + "\" is of a kind the host does not place";
        return false;
    }
    // Without the tag libtiff gives a huge default, meaning one strip for the whole image; the
    // minimum cuts it to the height. The lower bound of 1 keeps the loop below moving when the tag
    // holds zero.
    uint32_t rowsPerStrip = height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    rowsPerStrip = std::max<uint32_t>(1, std::min(rowsPerStrip, height));
    // Caps the strip buffer at 67108864 pixels, which is 256 MB at four bytes each. The product is
    // taken in double so that it cannot wrap.
    if (static_cast<double>(rowsPerStrip) * width > 64.0 * 1024 * 1024) {
        TIFFClose(tiff);
        *problem = "the TIFF file \"" + path + "\" has strips too large to read";
        return false;
    }
    std::vector<uint32_t> strip(static_cast<size_t>(rowsPerStrip) * width);
    for (uint32_t y = 0; y < height; y += rowsPerStrip) {
        // libtiff accepts only the first row of a strip here, which is why the loop steps by
        // rowsPerStrip.
        if (!TIFFReadRGBAStrip(tiff, y, strip.data())) {
            TIFFClose(tiff);
            *problem = "the TIFF file \"" + path + "\" is damaged";
            return false;
        }
        // The strip comes bottom row first.
        const uint32_t rows = std::min(rowsPerStrip, height - y);
        // The last strip may be shorter, and the flip must use its real row count. With height 10
        // and strips of 4, the strip at y = 8 has 2 rows, and r = 0 reads buffer row 1.
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t x = 0; x < width; ++x) {
                const uint32_t abgr = strip[(rows - 1 - r) * width + x];
                NoteLevel(&facts->levels[TIFFGetA(abgr)], static_cast<int32>(x), static_cast<int32>(y + r));
                if (visit)
                    (*visit)(x, y + r,
                             TIFFGetR(abgr) << 24 | TIFFGetG(abgr) << 16 | TIFFGetB(abgr) << 8 |
                                 TIFFGetA(abgr));
            }
    }
    TIFFClose(tiff);
    return true;
}

// The handlers are global to libtiff. With them quiet, nothing goes to stderr and the caller
// learns of a failure through `problem` alone.
bool DecodeTIFFFile(const std::string& path, PlacedImageFacts* facts, std::string* problem) {
    TIFFSetErrorHandler(TIFFQuiet);
    TIFFSetWarningHandler(TIFFQuiet);
    return DecodeTIFF(TIFFOpen(path.c_str(), "r"), path, facts, problem);
}

// A TIFF read from memory through the library's client procedures; reads stop at the end of the bytes.
struct TIFFSource {
    // Borrowed: the bytes must outlive the open TIFF. `at` may be moved past the end, and reads
    // from there give nothing.
    const std::vector<uint8>* bytes;
    toff_t at = 0;
};
// Gives fewer bytes than asked for near the end and 0 beyond it, which libtiff takes as a failed
// read.
tmsize_t TIFFReadBytes(thandle_t handle, void* data, tmsize_t size) {
    auto* source = static_cast<TIFFSource*>(handle);
    const toff_t total = source->bytes->size();
    if (size <= 0 || source->at >= total)
        return 0;
    const toff_t count = std::min<toff_t>(static_cast<toff_t>(size), total - source->at);
    std::memcpy(data, source->bytes->data() + source->at, static_cast<size_t>(count));
    source->at += count;
    return static_cast<tmsize_t>(count);
}
tmsize_t TIFFWriteNone(thandle_t, void*, tmsize_t) {
    return 0;
}
// The offset type is unsigned, so a step back arrives as a very large number; the sum wraps to the
// right place, as from 10 by -4 to 6.
toff_t TIFFSeekIn(thandle_t handle, toff_t offset, int whence) {
    auto* source = static_cast<TIFFSource*>(handle);
    const toff_t base = whence == SEEK_CUR ? source->at : whence == SEEK_END ? source->bytes->size() : 0;
    source->at = base + offset;
    return source->at;
}
// There is nothing to close, as the caller owns the bytes.
int TIFFCloseSource(thandle_t) {
    return 0;
}
toff_t TIFFSourceSize(thandle_t handle) {
    return static_cast<TIFFSource*>(handle)->bytes->size();
}
// Returning 0 says the source cannot be mapped, and libtiff then goes through the read and seek
// procedures.
int TIFFMapNothing(thandle_t, void**, toff_t*) {
    return 0;
}
void TIFFUnmapNothing(thandle_t, void*, toff_t) {}

// ---- PDF ----

void PopplerQuiet(const std::string&, void*) {}

PMRect ToRect(const poppler::rectf& rect) {
    return PMRect{rect.left(), rect.top(), rect.right(), rect.bottom()};
}

// Only opens the document and counts its pages; their boxes and content are read on demand by
// LookupPage and ReadPlacedPDFContentBox. A refused document is let go at once.
bool OpenPDF(const std::string& path, CachedFile* file, std::string* problem) {
    poppler::set_debug_error_function(PopplerQuiet, nullptr);
    file->pdf.reset(poppler::document::load_from_file(path));
    if (!file->pdf) {
        *problem = "the PDF file \"" + path + "\" is damaged";
        return false;
    }
    // An encrypted file is refused even when it opens without a password.
    if (file->pdf->is_locked() || file->pdf->is_encrypted()) {
        file->pdf.reset();
        *problem = "the PDF file \"" + path + "\" is encrypted";
        return false;
    }
    const int pages = file->pdf->pages();
    if (pages < 1) {
        file->pdf.reset();
        *problem = "the PDF file \"" + path + "\" has no pages";
        return false;
    }
    file->facts.pageCount = pages;
    file->pages.assign(static_cast<size_t>(pages), CachedPage());
    return true;
}

// Renders the whole page at `dpi`. The page's own rotation and the turn given here add up to a
// full circle: a page turned by 90 is rendered with 270 more.
poppler::image RenderOn(poppler::page* page, int32 rotation, double dpi, poppler::argb paper) {
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_argb32);
    renderer.set_paper_color(paper);
    // Turned back, so that rows and columns run along the page's own user space.
    const poppler::rotation_enum back = rotation == 90    ? poppler::rotate_270
                                        : rotation == 180 ? poppler::rotate_180
                                        : rotation == 270 ? poppler::rotate_90
                                                          : poppler::rotate_0;
    return renderer.render_page(page, dpi, dpi, -1, -1, -1, -1, back);
}

// The pixel box (right and bottom exclusive) of what the page paints: rendered once on white and once
// on black paper, a pixel the page leaves bare shows the paper in both, and one it paints does not.
PMRect PaintedBox(poppler::page* page, int32 rotation, double dpi) {
    const poppler::image white = RenderOn(page, rotation, dpi, 0xFFFFFFFF);
    const poppler::image black = RenderOn(page, rotation, dpi, 0xFF000000);
    // A failed rendering gives a rectangle without area, and ReadPlacedPDFContentBox then stays
    // with the crop box.
    if (!white.is_valid() || !black.is_valid() || white.width() != black.width() ||
        white.height() != black.height() || white.format() != poppler::image::format_argb32 ||
        black.format() != poppler::image::format_argb32)
        return PMRect();
    // Of each row's painted run, the top-left of its first pixel and the bottom-right of its last.
    std::vector<PMPoint> corners;
    for (int y = 0; y < white.height(); ++y) {
        const auto* onWhite =
            reinterpret_cast<const uint32_t*>(white.const_data() + y * white.bytes_per_row());
        const auto* onBlack =
            reinterpret_cast<const uint32_t*>(black.const_data() + y * black.bytes_per_row());
        const auto painted = [&](int x) {
            // The masks drop the alpha byte. White ink looks bare on the white paper but shows as
            // 0xFFFFFF on the black one, so it counts as painted.
            return (onWhite[x] & 0xFFFFFF) != 0xFFFFFF || (onBlack[x] & 0xFFFFFF) != 0;
        };
        int first = 0;
        while (first < white.width() && !painted(first))
            ++first;
        if (first == white.width())
            continue;
        int last = white.width() - 1;
        // Needs no lower bound, because the pixel at `first` is known to be painted.
        while (!painted(last))
            --last;
        // Two corners a row are enough for the bounds. Painted pixels 2 to 5 in row 7 give (2, 7)
        // and (6, 8).
        corners.push_back({double(first), double(y)});
        corners.push_back({double(last + 1), double(y + 1)});
    }
    return BoundsOf(corners);
}

// Goes by the content, not the file name. The image signatures must stand at the very start, while
// "%PDF-" may come anywhere in the bytes given; testing it last keeps an image that happens to
// contain it an image.
PlacedFileKind KindOfHead(const uint8* head, size_t size) {
    static const uint8 png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(head, png, 8) == 0)
        return PlacedFileKind::kPNG;
    if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return PlacedFileKind::kJPEG;
    if (size >= 4 && (std::memcmp(head, "II*\0", 4) == 0 || std::memcmp(head, "MM\0*", 4) == 0))
        return PlacedFileKind::kTIFF;
    if (size >= 5 && std::search(head, head + size, "%PDF-", "%PDF-" + 5) != head + size)
        return PlacedFileKind::kPDF;
    return PlacedFileKind::kNone;
}

bool Decode(const std::string& path, CachedFile* file, std::string* problem) {
    ++gDecodes;
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!stream) {
        *problem = "the file \"" + path + "\" cannot be read";
        return false;
    }
    uint8 head[1024];
    // A short file gives fewer bytes, and KindOfHead looks only at the `got` that were read.
    const size_t got = std::fread(head, 1, sizeof head, stream.get());
    file->facts.kind = KindOfHead(head, got);
    // The PNG and JPEG readers take the stream from its start, signature included. The TIFF and
    // PDF readers open the path themselves.
    std::rewind(stream.get());
    // Held here, outside the decoders, so that a longjmp inside them does not pass over its
    // destructor.
    std::vector<uint8> row;
    switch (file->facts.kind) {
    case PlacedFileKind::kPNG:
        return DecodePNG(stream.get(), &file->facts.image, &row, problem, path);
    case PlacedFileKind::kJPEG:
        return DecodeJPEG(stream.get(), &file->facts.image, &row, problem, path);
    case PlacedFileKind::kTIFF:
        return DecodeTIFFFile(path, &file->facts.image, problem);
    case PlacedFileKind::kPDF:
        return OpenPDF(path, file, problem);
    case PlacedFileKind::kNone:
        break;
    }
    *problem = "the file \"" + path + "\" is no PNG, JPEG, TIFF or PDF file";
    return false;
}

// The file is checked on disk at every call, and decoded only when its stamp differs from the
// cached one or nothing is cached. The pointer belongs to the cache.
CachedFile* Lookup(const std::string& path, std::string* problem) {
    Stamp stamp;
    if (!StampOf(path, &stamp, problem))
        return nullptr;
    auto found = Cache().find(path);
    if (found != Cache().end() && found->second.stamp == stamp)
        return &found->second;
    // Decoded aside, so that a half-read file never gets into the cache. On failure the entry of
    // the earlier content goes too, and the next call tries again.
    CachedFile file;
    file.stamp = stamp;
    if (!Decode(path, &file, problem)) {
        Cache().erase(path);
        return nullptr;
    }
    CachedFile& kept = Cache()[path];
    kept = std::move(file);
    return &kept;
}

// Pages count from 1 here and from 0 in poppler. On success the file is a PDF with an open
// document, so callers use `pdf` without a test of their own; `owner` may be null.
CachedPage* LookupPage(const std::string& path, int32 page, CachedFile** owner, std::string* problem) {
    CachedFile* file = Lookup(path, problem);
    if (!file)
        return nullptr;
    if (file->facts.kind != PlacedFileKind::kPDF || !file->pdf) {
        *problem = "\"" + path + "\" is no PDF file";
        return nullptr;
    }
    if (page < 1 || page > file->facts.pageCount) {
        *problem = "the PDF file has " + std::to_string(file->facts.pageCount) + " pages; page " +
                   std::to_string(page) + " is not one of them";
        return nullptr;
    }
    CachedPage& cached = file->pages[static_cast<size_t>(page) - 1];
    if (!cached.read) {
        std::unique_ptr<poppler::page> pdfPage(file->pdf->create_page(page - 1));
        if (!pdfPage) {
            *problem = "page " + std::to_string(page) + " of the PDF file \"" + path + "\" is damaged";
            return nullptr;
        }
        // The order fixes the indices used elsewhere: 0 media, 1 crop, 2 bleed, 3 trim, 4 art.
        // ReadPlacedPDFContentBox and PlacedPDFPageSize pick boxes by these numbers.
        const poppler::page_box_enum boxes[5] = {poppler::media_box, poppler::crop_box, poppler::bleed_box,
                                                 poppler::trim_box, poppler::art_box};
        for (int i = 0; i < 5; ++i)
            cached.facts.boxes[i] = ToRect(pdfPage->page_rect(boxes[i]));
        switch (pdfPage->orientation()) {
        case poppler::page::landscape:
            cached.facts.rotation = 90;
            break;
        case poppler::page::upside_down:
            cached.facts.rotation = 180;
            break;
        case poppler::page::seascape:
            cached.facts.rotation = 270;
            break;
        default:
            cached.facts.rotation = 0;
        }
        // Set last, so a page that could not be made is tried again at the next call.
        cached.read = true;
    }
    if (owner)
        *owner = file;
    return &cached;
}
} // namespace

// Joins the boxes of the levels that pass, so no pixels are needed again. With threshold 128,
// levels 129 to 255 count; with `invert`, 0 to 128. The result is in points from the image's top
// left, or a default rectangle when no pixel passes.
PMRect PlacedImageFacts::AlphaBox(double threshold, bool invert) const {
    PMRect box;
    bool any = false;
    for (int level = 0; level < 256; ++level) {
        const Box& at = levels[level];
        if ((level > threshold) == invert || at.Empty())
            continue;
        const PMRect pixels{double(at.left), double(at.top), double(at.right), double(at.bottom)};
        box = any ? Union(box, pixels) : pixels;
        any = true;
    }
    if (!any)
        return PMRect{};
    // A point is 1/72 inch, so 300 pixels at 144 dpi become 150 points.
    const double sx = 72.0 / dpiX;
    const double sy = 72.0 / dpiY;
    return PMRect{box.left * sx, box.top * sy, box.right * sx, box.bottom * sy};
}

// Lists the fonts of this one page. A page without fonts is a success with an empty list, and the
// list is emptied even when the page cannot be read.
bool ReadPlacedPDFFonts(const std::string& path, int32 page, std::vector<std::string>* names,
                        std::string* problem) {
    names->clear();
    CachedFile* file = nullptr;
    if (!LookupPage(path, page, &file, problem))
        return false;
    std::unique_ptr<poppler::font_iterator> fonts(file->pdf->create_font_iterator(page - 1));
    if (!fonts || !fonts->has_next())
        return true;
    // next() gives the fonts of the page the iterator stands on, which is the one it was made for.
    // Fonts without a name are left out.
    for (const poppler::font_info& font : fonts->next())
        if (!font.name().empty())
            names->push_back(font.name());
    return true;
}

bool ReadPlacedFileFacts(const std::string& path, PlacedFileFacts* facts, std::string* problem) {
    const CachedFile* file = Lookup(path, problem);
    if (!file)
        return false;
    *facts = file->facts;
    return true;
}

bool ReadPlacedPDFPage(const std::string& path, int32 page, PlacedPDFPageFacts* facts, std::string* problem) {
    const CachedPage* cached = LookupPage(path, page, nullptr, problem);
    if (!cached)
        return false;
    *facts = cached->facts;
    return true;
}

// The box of what the page paints, in the page's user space. It is worked out once and kept with
// the page; a page that paints nothing, or cannot be rendered, gets its crop box.
bool ReadPlacedPDFContentBox(const std::string& path, int32 page, PMRect* box, std::string* problem) {
    CachedFile* file = nullptr;
    CachedPage* cached = LookupPage(path, page, &file, problem);
    if (!cached)
        return false;
    if (!cached->contentRead) {
        const PMRect crop = cached->facts.boxes[1];
        cached->content = crop;
        const double width = crop.Width();
        const double height = crop.Height();
        double dpi = 72;
        // At 72 dpi a point is a pixel. A page of 4096 by 4096 points has four times the allowed
        // pixels, so the root of 1/4 halves the resolution to 36 dpi, and `scale` below is 2.
        if (width * height > kMostRenderedPixels)
            dpi = 72 * std::sqrt(kMostRenderedPixels / (width * height));
        std::unique_ptr<poppler::page> pdfPage(file->pdf->create_page(page - 1));
        const PMRect painted = pdfPage ? PaintedBox(pdfPage.get(), cached->facts.rotation, dpi) : PMRect();
        if (painted.right > painted.left && painted.bottom > painted.top) {
            // The rendering shows the crop box, top row first; user space has y going up.
            const double scale = 72.0 / dpi;
            const double cropTop = std::max(crop.top, crop.bottom);
            const double cropLeft = std::min(crop.left, crop.right);
            // The pixel rows count down from the crop box's upper edge. With that edge at 792 and
            // rows 100 to 200 painted at 72 dpi, `top` becomes 592 and `bottom` 692: the lower y
            // comes first, as in the boxes from poppler.
            cached->content = PMRect{cropLeft + painted.left * scale, cropTop - painted.bottom * scale,
                                     cropLeft + painted.right * scale, cropTop - painted.top * scale};
        }
        cached->contentRead = true;
    }
    *box = cached->content;
    return true;
}

// The size in points of the page as it is shown, for the box that `crop` picks. Values without a
// case of their own take the crop box.
bool PlacedPDFPageSize(const std::string& path, int32 page, int32 crop, PMReal* width, PMReal* height,
                       std::string* problem) {
    PlacedPDFPageFacts facts;
    if (!ReadPlacedPDFPage(path, page, &facts, problem))
        return false;
    PMRect box;
    switch (crop) {
    // Only these two values need the page rendered; the others use boxes already read.
    case 0:
    case 1:
        if (!ReadPlacedPDFContentBox(path, page, &box, problem))
            return false;
        break;
    case 2:
        box = facts.boxes[4];
        break;
    case 4:
        box = facts.boxes[3];
        break;
    case 5:
        box = facts.boxes[2];
        break;
    case 6:
        box = facts.boxes[0];
        break;
    default: // 3 crop, 7 page
        box = facts.boxes[1];
        break;
    }
    // The absolute value makes the size independent of which edge has the larger coordinate.
    double w = std::fabs(box.right - box.left);
    double h = std::fabs(box.bottom - box.top);
    // The boxes are in unrotated user space. A box of 612 by 792 on a page turned by 90 is shown
    // 792 wide and 612 high.
    if (facts.rotation == 90 || facts.rotation == 270)
        std::swap(w, h);
    *width = w;
    *height = h;
    return true;
}

// Reads a TIFF held in memory, past the cache and its stamps, so each call decodes anew. Eight
// bytes is the length of a TIFF header.
bool ReadTIFFImageFacts(const std::vector<uint8>& bytes, PlacedImageFacts* facts, std::string* problem) {
    static const uint8 intel[4] = {'I', 'I', 42, 0};
    static const uint8 motorola[4] = {'M', 'M', 0, 42};
    if (bytes.size() < 8 ||
        (std::memcmp(bytes.data(), intel, 4) != 0 && std::memcmp(bytes.data(), motorola, 4) != 0)) {
        *problem = "the image is no TIFF file";
        return false;
    }
    TIFFSetErrorHandler(TIFFQuiet);
    TIFFSetWarningHandler(TIFFQuiet);
    // Lives on the stack, which is enough because DecodeTIFF closes the handle before it returns.
    TIFFSource source{&bytes, 0};
    *facts = PlacedImageFacts();
    return DecodeTIFF(TIFFClientOpen("clipboard", "r", &source, TIFFReadBytes, TIFFWriteNone, TIFFSeekIn,
                                     TIFFCloseSource, TIFFSourceSize, TIFFMapNothing, TIFFUnmapNothing),
                      "clipboard", facts, problem);
}

// Gives the pixels as 0xRRGGBBAA, top row first, without gaps between rows. The outputs are
// written only on success.
bool ReadTIFFPixels(const std::vector<uint8>& bytes, int32* width, int32* height,
                    std::vector<uint32_t>* pixels) {
    static const uint8 intel[4] = {'I', 'I', 42, 0};
    static const uint8 motorola[4] = {'M', 'M', 0, 42};
    if (bytes.size() < 8 ||
        (std::memcmp(bytes.data(), intel, 4) != 0 && std::memcmp(bytes.data(), motorola, 4) != 0))
        return false;
    TIFFSetErrorHandler(TIFFQuiet);
    TIFFSetWarningHandler(TIFFQuiet);
    TIFFSource source{&bytes, 0};
    PlacedImageFacts facts;
    std::string problem;
    std::vector<uint32_t> read;
    uint32_t rowWidth = 0;
    const PixelVisitor visit = [&](uint32_t x, uint32_t y, uint32_t rgba) {
        // The buffer can be sized only at the first pixel, when DecodeTIFF has put the image size
        // into `facts`. Sizing it inside the visitor also means that a refused image costs no
        // allocation.
        if (read.empty()) {
            rowWidth = static_cast<uint32_t>(facts.pixelWidth);
            read.assign(static_cast<size_t>(facts.pixelWidth) * static_cast<size_t>(facts.pixelHeight), 0);
        }
        read[static_cast<size_t>(y) * rowWidth + x] = rgba;
    };
    if (!DecodeTIFF(TIFFClientOpen("pixels", "r", &source, TIFFReadBytes, TIFFWriteNone, TIFFSeekIn,
                                   TIFFCloseSource, TIFFSourceSize, TIFFMapNothing, TIFFUnmapNothing),
                    "pixels", &facts, &problem, &visit))
        return false;
    *width = facts.pixelWidth;
    *height = facts.pixelHeight;
    *pixels = std::move(read);
    return true;
}

// Closes the PDF documents held open and ends the life of each pointer into the cache. The decode
// count stays as it is.
void ForgetPlacedFiles() {
    Cache().clear();
}

// The difference between two calls tells whether the reads between them came from the cache.
int32 CountPlacedFileDecodes() {
    return gDecodes;
}
} // namespace host
