// Snapshots: the page items of a spread drawn into pixels, back to front: each item's fill over its
// bounds, then the glyphs of the text composed in it, rendered by FreeType from the faces the composer
// measured with, in black.
#include "SnapshotUtils.h"

#include "ComposerFonts.h"
#include "Composition.h"
#include "HostImageFiles.h"
#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicAttrRealNumber.h"
#include "IGraphicAttrUID.h"
#include "IHierarchy.h"
#include "ISwatchInfo.h"
#include "InterfacePtr.h"
#include "PlacedContent.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace host {
namespace {
// Equal to 8192 by 8192 pixels, 256 MiB at four bytes each. It is a double because the constructor
// compares it with a product of doubles before anything is narrowed to int32.
constexpr double kMostSnapshotPixels = 67108864.0; // 2^26
constexpr uint32_t kPaper = 0xFFFFFFFFu;

// Pixels are stored row by row as 0xRRGGBBAA. The canvas borrows the vector, which must hold width
// * height entries for as long as it draws.
struct Canvas {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32_t>* pixels = nullptr;
    PMRect bounds;    // spread coordinates the canvas shows
    double scale = 1; // pixels a point

    // Lays `color` (0xRRGGBB) over the pixel with coverage 0..255.
    void Blend(int32 x, int32 y, uint32_t color, uint32_t coverage) {
        // Callers may pass positions off the canvas, as Draw does for a glyph that straddles an
        // edge; clipping happens here.
        if (x < 0 || y < 0 || x >= width || y >= height || coverage == 0)
            return;
        uint32_t& at = (*pixels)[static_cast<size_t>(y) * width + x];
        uint32_t mixed = 0xFF;
        // The colour has no alpha byte, so each of its channels sits eight bits lower than in the
        // pixel: red goes from bit 16 to bit 24.
        for (int shift = 24; shift >= 8; shift -= 8) {
            const uint32_t under = (at >> shift) & 0xFF;
            const uint32_t over = (color >> (shift - 8)) & 0xFF;
            // Adding 127 rounds to nearest. Black at coverage 128 over white gives (0 * 128 + 255
            // * 127 + 127) / 255 = 127, and coverage 255 yields the colour exactly.
            mixed |= ((over * coverage + under * (255 - coverage) + 127) / 255) << shift;
        }
        at = mixed;
    }
    // Floor rather than a plain cast, which would pull positions just outside the left edge into
    // column 0: -0.2 must become -1.
    int32 X(PMReal spreadX) const { return static_cast<int32>(std::floor((spreadX - bounds.left) * scale)); }
    int32 Y(PMReal spreadY) const { return static_cast<int32>(std::floor((spreadY - bounds.top) * scale)); }
};

// The item's fill as 0xRRGGBB with its tint; false for an item without a fill or one of no colour.
bool FillOf(IDataBase* database, UID item, uint32_t* color) {
    InterfacePtr<IAttributeBossList> list =
        QueryIfMade<IAttributeBossList>(database, item, kAttributeBossListImpl);
    InterfacePtr<IGraphicAttrUID> fill(
        list ? static_cast<IGraphicAttrUID*>(list->QueryBoss(kFillColorAttrBoss, IID_IGRAPHICATTRUID))
             : nullptr);
    InterfacePtr<ISwatchInfo> swatch(database, fill ? fill->GetUIDData() : kInvalidUID, UseDefaultIID());
    if (!swatch || swatch->GetKind() == ISwatchInfo::kNoColor)
        return false;
    InterfacePtr<IGraphicAttrRealNumber> tint(
        static_cast<IGraphicAttrRealNumber*>(list->QueryBoss(kFillTintAttrBoss, IID_IGRAPHICATTRREALNUMBER)));
    // The tint is a percentage, and an item without one takes the full colour. Clamping keeps a
    // value outside 0 to 100 from pushing the channels out of range.
    const double share = std::clamp<double>(tint ? tint->GetRealNumber() / 100 : 1.0, 0.0, 1.0);
    const ISwatchInfo::CMYK cmyk = swatch->GetCMYK();
    // Each ink darkens its complement (cyan red, magenta green, yellow blue) and black darkens all
    // three. With cyan 100, black 20 and a tint of 50, red is 255 * 0.5 * 0.9 = 114.75, stored as
    // 115.
    const auto channel = [share, &cmyk](PMReal ink) {
        const double covered = 1 - share * ink / 100;
        const double black = 1 - share * cmyk.black / 100;
        return static_cast<uint32_t>(std::lround(255 * std::clamp(covered * black, 0.0, 1.0)));
    };
    *color = channel(cmyk.cyan) << 16 | channel(cmyk.magenta) << 8 | channel(cmyk.yellow);
    return true;
}

// FreeType faces by file, for one snapshot.
class GlyphRenderer {
public:
    // If FreeType does not start, FaceOf returns null for each face: text is left out, but fills
    // are still drawn.
    GlyphRenderer() { fReady = FT_Init_FreeType(&fLibrary) == 0; }
    ~GlyphRenderer() {
        // Faces go before the library, since FT_Done_FreeType destroys the faces still open in it
        // and their handles would then dangle. Null entries stand for files that did not open.
        for (auto& entry : fFaces)
            if (entry.second)
                FT_Done_Face(entry.second);
        if (fReady)
            FT_Done_FreeType(fLibrary);
    }
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Draws the character with its left edge at x and its baseline at y (pixels).
    void Draw(Canvas* canvas, const FontFace* face, double pixelSize, uint32 character, double x, double y) {
        FT_Face ft = FaceOf(face);
        // FreeType is given whole pixels here, so 10.4 renders at 10, while the caller's advances
        // keep the exact size. A width of 0 means the same as the height.
        if (!ft || pixelSize < 1 || pixelSize > 4000 ||
            FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(std::lround(pixelSize))) != 0 ||
            FT_Load_Char(ft, character, FT_LOAD_RENDER) != 0)
            return;
        // The slot belongs to the face and is overwritten by its next load, so the bitmap has to
        // be used up before another character is drawn.
        const FT_GlyphSlot glyph = ft->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Only the grey mode has one coverage byte per pixel, which the indexing below relies on.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            return;
        // bitmap_top counts upwards from the baseline while rows count downwards, hence the
        // subtraction: a baseline at 100.4 and a bitmap_top of 12 start the glyph at row 88.
        const int32 left = static_cast<int32>(std::lround(x)) + glyph->bitmap_left;
        const int32 top = static_cast<int32>(std::lround(y)) - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                canvas->Blend(left + static_cast<int32>(column), top + static_cast<int32>(row), 0x000000,
                              bitmap.buffer[row * static_cast<unsigned>(std::abs(bitmap.pitch)) + column]);
    }

private:
    FT_Face FaceOf(const FontFace* face) {
        if (!fReady || !face)
            return nullptr;
        auto found = fFaces.find(face);
        if (found != fFaces.end())
            return found->second;
        FT_Face ft = nullptr;
        const std::string path = FindFaceFile(face->Family(), face->Style());
        if (path.empty() || FT_New_Face(fLibrary, path.c_str(), 0, &ft) != 0)
            ft = nullptr;
        // Failures are stored too, as null, so a face without a usable file is searched for once
        // per snapshot and not for each character.
        fFaces[face] = ft;
        return ft;
    }

    FT_Library fLibrary = nullptr;
    bool fReady = false;
    std::map<const FontFace*, FT_Face> fFaces;
};

// The lines of the frame's columns, glyph by glyph along the composer's advances.
void DrawText(Canvas* canvas, GlyphRenderer* glyphs, IDataBase* database, UID frame,
              const PMMatrix& toSpread) {
    std::vector<const ComposedLine*> lines;
    const ComposedStory* story = GetFrameLines(database, frame, &lines);
    if (!story)
        return;
    for (const ComposedLine* framed : lines) {
        const ComposedLine& line = *framed;
        // Composed positions are in thousandths of a point: 12000 is 12 points.
        double x = line.x / 1000.0;
        const double baseline = line.y / 1000.0;
        // The text's length is a second bound, so a span reaching past the end of the story cannot
        // index beyond it.
        for (TextIndex at = line.start;
             at < line.start + line.span && at < static_cast<int32>(story->text.size()); ++at) {
            const ComposerStyle* style = story->StyleAt(at);
            const char16_t character = story->text[static_cast<size_t>(at)];
            // A character skipped here does not move x either, so the next one takes its place.
            if (!style || !style->face)
                continue;
            const PMPoint origin = toSpread.Transform({x, baseline});
            if (character > 0x20)
                glyphs->Draw(canvas, style->face, style->size / 1000.0 * canvas->scale, character,
                             (origin.x - canvas->bounds.left) * canvas->scale,
                             (origin.y - canvas->bounds.top) * canvas->scale);
            // Reached for spaces and control characters as well: they draw nothing but still take
            // up their advance.
            const uint32 glyph = style->face->GlyphOf(character);
            // Tracking is in thousandths of the type size: size 12000 with tracking 50 adds 600,
            // or 0.6 points.
            x +=
                (style->Scale(style->face->Advance(glyph)) + style->size * style->tracking / 1000.0) / 1000.0;
        }
    }
}

// Paints the item's fill, then its text, then its children in index order, so later children cover
// earlier ones and all cover their parent. An item without geometry paints nothing itself, but its
// children are still visited. The depth limit ends the recursion on a hierarchy that nests without
// end.
void DrawItem(Canvas* canvas, GlyphRenderer* glyphs, IDataBase* database, UID item, int32 depth) {
    InterfacePtr<IHierarchy> node(database, item, UseDefaultIID());
    if (!node || depth > 100)
        return;
    if (InterfacePtr<IGeometry> geometry = InterfacePtr<IGeometry>(database, item, UseDefaultIID())) {
        uint32_t color = 0;
        if (FillOf(database, item, &color)) {
            const PMRect bounds = geometry->GetSpreadBounds();
            // Right and bottom are exclusive and rounded like left and top, so two items sharing
            // an edge neither overlap nor leave a gap. Clamping the loops to the canvas bounds the
            // work for a huge item.
            const int32 right = canvas->X(bounds.right), bottom = canvas->Y(bounds.bottom);
            for (int32 y = std::max(0, canvas->Y(bounds.top)); y < std::min(canvas->height, bottom); ++y)
                for (int32 x = std::max(0, canvas->X(bounds.left)); x < std::min(canvas->width, right); ++x)
                    canvas->Blend(x, y, color, 255);
        }
        DrawText(canvas, glyphs, database, item, geometry->GetInnerToSpreadMatrix());
    }
    for (int32 i = 0; i < node->GetChildCount(); ++i)
        DrawItem(canvas, glyphs, database, node->GetChildUID(i), depth + 1);
}
} // namespace
} // namespace host

SnapshotUtils::SnapshotUtils(const UIDRef& spread, const PMRect& bounds, PMReal resolution) {
    IDataBase* database = spread.GetDataBase();
    InterfacePtr<IHierarchy> node(database, spread.GetUID(), UseDefaultIID());
    const double scale = resolution / 72.0;
    // The small allowance stops rounding noise from adding a pixel: a product a hair above 850
    // stays 850 instead of becoming 851.
    const double width = std::ceil(bounds.Width() * scale - 1e-9);
    const double height = std::ceil(bounds.Height() * scale - 1e-9);
    // These checks must precede the casts to int32. NaN would pass the comparisons, hence
    // isfinite; with both sides at least 1, the pixel limit also bounds each side.
    if (!node || !std::isfinite(scale) || scale <= 0 || !std::isfinite(width) || !std::isfinite(height) ||
        width < 1 || height < 1 || width * height > host::kMostSnapshotPixels)
        return;
    fWidth = static_cast<int32>(width);
    fHeight = static_cast<int32>(height);
    fResolution = resolution;
    fPixels.assign(static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight), host::kPaper);
    host::Canvas canvas{fWidth, fHeight, &fPixels, bounds, scale};
    host::GlyphRenderer glyphs;
    // The spread itself is not painted, only its children.
    for (int32 i = 0; i < node->GetChildCount(); ++i)
        host::DrawItem(&canvas, &glyphs, database, node->GetChildUID(i), 0);
    // Set last: GetPixel and ExportImageToStream refuse to work without it.
    fStatus = kSuccess;
}

// The 0 returned for a failed snapshot or a position outside it cannot be mistaken for a drawn
// pixel, whose low byte is 0xFF.
uint32_t SnapshotUtils::GetPixel(int32 x, int32 y) const {
    if (fStatus != kSuccess || x < 0 || y < 0 || x >= fWidth || y >= fHeight)
        return 0;
    return fPixels[static_cast<size_t>(y) * fWidth + x];
}

ErrorCode SnapshotUtils::ExportImageToStream(std::vector<uint8>* stream, ClassID filter) const {
    // Encoding into a local buffer leaves the caller's stream untouched on failure; on success the
    // image is appended to what the stream already holds.
    std::vector<uint8> bytes;
    if (fStatus != kSuccess || !stream || filter != kTIFFFilterBoss ||
        !host::EncodeImage(
            host::ImageFileKind::kTIFF, fWidth, fHeight, [this](int32 x, int32 y) { return GetPixel(x, y); },
            fResolution, false, &bytes))
        return kFailure;
    stream->insert(stream->end(), bytes.begin(), bytes.end());
    return kSuccess;
}
