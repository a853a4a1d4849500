// The faces the composer measures with: font files read through FreeType, unscaled (font units), one
// face per file for the whole session, with the answers it gives kept in tables so that a story of
// hundreds of thousands of characters asks FreeType once per glyph and pair, not once per character.
#pragma once

#include "PMTypes.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {
// The font file of a family and style in the host's font folders (the "Fonts" folder of the host
// application folder first, then the user's and the system's), or empty when there is none.
std::string FindFaceFile(const std::string& family, const std::string& style);

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& Family() const { return fFamily; }
    const std::string& Style() const { return fStyle; }
    int32 UnitsPerEm() const { return fUnitsPerEm; }
    // Above and below the baseline, both positive, in font units.
    int32 Ascender() const { return fAscender; }
    int32 Descender() const { return fDescender; }
    bool HasKerning() const { return fHasKerning; }
    // The name the face's file gives for PostScript, or empty when it gives none.
    std::string PostScriptName() const;

    uint32 GlyphOf(uint32 character) const;
    // The glyph's horizontal advance in font units.
    int32 Advance(uint32 glyph) const;
    // The 'kern' table's adjustment between two glyphs, in font units.
    int32 Kerning(uint32 left, uint32 right) const;

    // The face of the file, or null when FreeType cannot read it. Loaded once per session.
    static const FontFace* Load(const std::string& path);
    // The face of the file as it is now, the caller's own and not kept for the session; null when
    // FreeType cannot read it or it has no outlines.
    static std::unique_ptr<FontFace> Read(const std::string& path);
    // The face of a family and style; null when none is installed.
    static const FontFace* Find(const std::string& family, const std::string& style);
    // Liberation Serif Regular; null only on a machine without it.
    static const FontFace* Default();

private:
    FontFace() = default;

    void* fFace = nullptr; // FT_Face
    std::string fFamily;
    std::string fStyle;
    int32 fUnitsPerEm = 1000;
    int32 fAscender = 0;
    int32 fDescender = 0;
    bool fHasKerning = false;
    // Filled on first use: most text uses a few hundred characters of a face.
    mutable std::vector<int32> fGlyphOfBMP; // -1: not asked yet
    mutable std::vector<int32> fAdvanceOf;  // INT32_MIN: not asked yet
    static constexpr uint32 kSmallGlyphs = 512;
    mutable std::vector<int16> fSmallKerning; // INT16_MIN: not asked yet
    mutable std::unordered_map<uint64, int32> fKerningOf;
};

constexpr char kComposerDefaultFamily[] = "Liberation Serif";
constexpr char kComposerDefaultStyle[] = "Regular";
} // namespace host
