// FreeType faces for the composer, loaded unhinted and unscaled so that every machine measures alike.
#include "ComposerFonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <climits>
#include <map>

namespace host {
namespace {
// Owns the FreeType library and the faces of the session. `byPath` owns each face, while `byName`
// only points at faces held there, so an entry of `byPath` must stay put as long as a name may
// refer to it. Either map may hold null, which records that the file or name gave no face.
struct Library {
    FT_Library library = nullptr;
    std::map<std::string, std::unique_ptr<FontFace>> byPath;
    std::map<std::pair<std::string, std::string>, const FontFace*> byName;
    Library() {
        if (FT_Init_FreeType(&library) != 0)
            library = nullptr;
    }
    ~Library() {
        // The faces go before the library: FT_Done_FreeType destroys the faces still open, and the
        // members' own destructors run only after this body, when FT_Done_Face would get a dead
        // handle.
        byName.clear();
        byPath.clear();
        if (library)
            FT_Done_FreeType(library);
    }
};

Library& Faces() {
    static Library library;
    return library;
}

FT_Face AsFace(void* face) {
    return static_cast<FT_Face>(face);
}
} // namespace

FontFace::~FontFace() {
    if (fFace)
        FT_Done_Face(AsFace(fFace));
}

std::string FontFace::PostScriptName() const {
    const char* name = FT_Get_Postscript_Name(AsFace(fFace));
    return name ? name : std::string();
}

// Characters below 0x10000 are answered from a table after the first ask; higher ones go to
// FreeType each time. Glyph 0 means the face lacks the character, and that answer is kept too.
uint32 FontFace::GlyphOf(uint32 character) const {
    if (character >= 0x10000)
        return FT_Get_Char_Index(AsFace(fFace), character);
    int32& glyph = fGlyphOfBMP[character];
    if (glyph < 0)
        glyph = static_cast<int32>(FT_Get_Char_Index(AsFace(fFace), character));
    return static_cast<uint32>(glyph);
}

int32 FontFace::Advance(uint32 glyph) const {
    if (glyph >= fAdvanceOf.size())
        return 0;
    int32& advance = fAdvanceOf[glyph];
    // A failed query is stored as 0, so it is not tried again.
    if (advance == INT32_MIN) {
        FT_Fixed units = 0;
        advance = FT_Get_Advance(AsFace(fFace), glyph, FT_LOAD_NO_SCALE, &units) == 0
                      ? static_cast<int32>(units)
                      : 0;
    }
    return advance;
}

// Glyph 0, the missing glyph, never kerns.
int32 FontFace::Kerning(uint32 left, uint32 right) const {
    if (!fHasKerning || left == 0 || right == 0)
        return 0;
    // Pairs of the first glyphs (every Latin letter of the usual fonts) in a table, the rest hashed.
    if (left < kSmallGlyphs && right < kSmallGlyphs) {
        // The table of 512 × 512 entries takes 512 KiB, so it is made only when a face meets its
        // first small pair.
        if (fSmallKerning.empty())
            fSmallKerning.assign(kSmallGlyphs * kSmallGlyphs, INT16_MIN);
        // One row per left glyph: the pair (3, 5) lies at 3 × 512 + 5 = 1541.
        int16& small = fSmallKerning[left * kSmallGlyphs + right];
        if (small == INT16_MIN) {
            FT_Vector delta{0, 0};
            const FT_Error error = FT_Get_Kerning(AsFace(fFace), left, right, FT_KERNING_UNSCALED, &delta);
            // INT16_MIN itself is refused because it marks a pair not asked yet; a value that does
            // not fit 16 bits counts as 0.
            small =
                error == 0 && delta.x > INT16_MIN && delta.x <= INT16_MAX ? static_cast<int16>(delta.x) : 0;
        }
        return small;
    }
    // The left glyph fills the high half, so (600, 5) and (5, 600) get different keys.
    const uint64 key = (static_cast<uint64>(left) << 32) | right;
    const auto found = fKerningOf.find(key);
    if (found != fKerningOf.end())
        return found->second;
    FT_Vector delta{0, 0};
    const int32 kerning = FT_Get_Kerning(AsFace(fFace), left, right, FT_KERNING_UNSCALED, &delta) == 0
                              ? static_cast<int32>(delta.x)
                              : 0;
    fKerningOf.emplace(key, kerning);
    return kerning;
}

std::unique_ptr<FontFace> FontFace::Read(const std::string& path) {
    Library& faces = Faces();
    FT_Face face = nullptr;
    if (!faces.library || path.empty() || FT_New_Face(faces.library, path.c_str(), 0, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM <= 0) {
        // No FontFace owns the handle yet, so it is released by hand.
        FT_Done_Face(face);
        return nullptr;
    }
    std::unique_ptr<FontFace> loaded(new FontFace);
    loaded->fFace = face;
    loaded->fFamily = face->family_name ? face->family_name : "";
    loaded->fStyle = face->style_name ? face->style_name : "";
    loaded->fUnitsPerEm = face->units_per_EM;
    loaded->fAscender = face->ascender;
    // FreeType gives the descender as negative below the baseline: -216 becomes 216.
    loaded->fDescender = -face->descender;
    loaded->fHasKerning = FT_HAS_KERNING(face);
    // One entry for each value below 0x10000, which lets GlyphOf index without a bounds check.
    loaded->fGlyphOfBMP.assign(0x10000, -1);
    loaded->fAdvanceOf.assign(static_cast<size_t>(face->num_glyphs), INT32_MIN);
    return loaded;
}

const FontFace* FontFace::Load(const std::string& path) {
    Library& faces = Faces();
    if (!faces.library || path.empty())
        return nullptr;
    const auto known = faces.byPath.find(path);
    if (known != faces.byPath.end())
        return known->second.get();
    std::unique_ptr<FontFace> loaded = Read(path);
    // A file FreeType refuses is remembered as such, so it is not read again for every run.
    const FontFace* answer = loaded.get();
    // Moving the pointer into the map leaves the face where it is, so `answer` stays valid.
    faces.byPath.emplace(path, std::move(loaded));
    return answer;
}

const FontFace* FontFace::Find(const std::string& family, const std::string& style) {
    Library& faces = Faces();
    const auto key = std::make_pair(family, style);
    const auto known = faces.byName.find(key);
    if (known != faces.byName.end())
        return known->second;
    // Without a file the path is empty and Load answers null, which is then kept for this name for
    // the session.
    const FontFace* face = Load(FindFaceFile(family, style));
    faces.byName.emplace(key, face);
    return face;
}

const FontFace* FontFace::Default() {
    return Find(kComposerDefaultFamily, kComposerDefaultStyle);
}
} // namespace host
