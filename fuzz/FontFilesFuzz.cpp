// Font files as the composer reads them through FreeType: the input is the file. A face that is read
// answers its metrics, the glyphs of every character of the first planes and some beyond, the advance
// of each glyph and the kerning of pairs, without reading outside its tables; a glyph past the face's
// count has no advance.
#include "FuzzHost.h"

#include "ComposerFonts.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr size_t kLargestInput = 128 * 1024;

void Check(bool holds) {
    if (!holds)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    const std::string path = WriteScratchFile("face.ttf", data, size);
    const std::unique_ptr<host::FontFace> face = host::FontFace::Read(path);
    if (!face)
        return 0;
    Check(face->UnitsPerEm() > 0);
    uint32 largestGlyph = 0;
    for (uint32 character = 0; character < 0x800; ++character)
        largestGlyph = std::max(largestGlyph, face->GlyphOf(character));
    for (uint32 character : {0xFFFDu, 0xFFFFu, 0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0xFFFFFFFFu})
        largestGlyph = std::max(largestGlyph, face->GlyphOf(character));
    for (uint32 glyph = 0; glyph <= std::min<uint32>(largestGlyph + 1, 4096); ++glyph)
        face->Advance(glyph);
    Check(face->Advance(0xFFFFFFFFu) == 0);
    for (uint32 left = 0; left < 40; ++left)
        for (uint32 right = 0; right < 40; ++right)
            face->Kerning(left, right);
    face->Kerning(600, 70000);
    face->Kerning(70000, 600);
    return 0;
}
