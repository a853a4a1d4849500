// A text adornment: marks a module draws over composed text (bars under tagged words), named by a text
// attribute. An attribute class names its adornment by carrying this interface on its boss (an add-in
// of the module's resources); while the host draws a text frame, every composed run whose characters
// carry such an attribute among their overrides is handed to it: its draw priority orders the
// adornments of a line (lower first), its ink bounds widen what the frame paints, and Draw marks the
// run. Adornments never change the document.
#pragma once

#include "IPMUnknown.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "TextIDs.h"

class IGraphicsPort;

constexpr PMIID IID_ITEXTADORNMENT{0xFE0D50};
constexpr PMIID IID_IGLYPHTRANSFORMS{0xB308};

// The per-glyph transforms of a composed line whose glyphs do not stand on one straight baseline: text
// laid along a path. The lines of a frame's columns have none.
class IGlyphTransforms : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGLYPHTRANSFORMS;
    // Whether the line's glyphs each have a transform of their own.
    virtual bool16 HasGlyphTransforms() const = 0;
    // Glyph `n` of the run (from 0): its transform from the line's coordinates (x along the line from the
    // glyph's origin, y down from the line's top) to the frame's inner coordinates, and its advance;
    // false past the run's last glyph.
    virtual bool16 GetGlyphTransform(int32 n, PMMatrix* transform, PMReal* advance) const = 0;
};

// A run of a composed line: characters of one style and one set of overrides. Coordinates are the
// inner coordinates of the text frame that shows the line.
struct TextAdornmentRun {
    // The story's text model (ITextModel) and the run's characters.
    IPMUnknown* story = nullptr;
    TextIndex start = 0;
    int32 span = 0;
    // The line that holds the run, as the story's composed lines (IWaxStrand) number it; -1 for none.
    int32 line = -1;
    // Where its first glyph starts, on its baseline.
    PMReal x = 0;
    PMReal baseline = 0;
    // Its glyphs' advances, the last one's included.
    PMReal width = 0;
    // How many glyphs it has, and the last one's glyph ID (-1 for a line's end: a paragraph or line
    // break, the story's closing character) and advance.
    int32 glyphCount = 0;
    int32 lastGlyph = 0;
    PMReal lastGlyphWidth = 0;
    // What the line takes of its frame, from top to bottom.
    PMReal lineTop = 0;
    PMReal lineBottom = 0;
    // The line's per-glyph transforms; null for a line of a frame's columns, whose glyphs stand on the
    // baseline.
    IGlyphTransforms* glyphTransforms = nullptr;
};

class ITextAdornment : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTADORNMENT;

    virtual int32 GetDrawPriority() = 0;
    // What Draw paints of the run; `data` is the attribute that named the adornment.
    virtual PMRect GetInkBounds(const TextAdornmentRun& run, IPMUnknown* data) = 0;
    // `flags` are the draw's flags (AdornmentDrawFlags).
    virtual void Draw(IGraphicsPort* port, int32 flags, const TextAdornmentRun& run, IPMUnknown* data) = 0;
};
