/*
 * Underlines composed runs of linked text and works out which colour and marks a run's link calls
 * for. FindTagBarLook decides this for the drawing, the ink bounds and GetTagColours alike: it
 * goes from the text attribute to the decoded link and on to the extraction record, and returns
 * the look it has at the first step that fails. Draw turns the look into one bar or three through
 * RunBar, which handles straight lines and text on a path. The preferences are read from
 * gMergePrefs on each call, so a changed setting shows at the next draw.
 */
#include "ui/adornments/LVTRTagBarAdornment.h"

#include "IAdornmentShape.h"
#include "IAttributeStrand.h"
#include "IGraphicsPort.h"
#include "IOwnedItemStrand.h"
#include "ITagAttr.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "data/definitions/DefinitionStore.h"
#include "data/definitions/RecordDefinition.h"
#include "foundation/LVTRGlobals.h"
#include "foundation/prefs/MergePrefsRecord.h"
#include "links/LVTRLinkRecord.h"
#include "links/LVTRLinkTagCodec.h"

#include <cstring>
#include <vector>

namespace {
// Below any other adornment of a line: the bars lie under what others mark.
constexpr int32 kTagBarPriority = -1073777213;
constexpr TagColour kVDPDefault = {0.06, 1, 0.06};
constexpr TagColour kRuleMark = {0.06, 1, 0.06};
constexpr TagColour kStyleMark = {0.0088, 0.669, 0.918};
constexpr TagColour kLocked = {1, 0, 0};
// Widths up to this, zero and negative ones included, count as nothing to underline.
constexpr PMReal kShortestRun = 1e-8;

void SetColour(IGraphicsPort* port, const TagColour& colour) {
    port->setrgbcolor(colour.red, colour.green, colour.blue);
}

void Bar(IGraphicsPort* port, PMReal x, PMReal y, PMReal width) {
    port->newpath();
    port->moveto(x, y);
    port->lineto(x + width, y);
    port->stroke();
}

// Whether the run's line lays each glyph in a transform of its own (text on a path).
bool HasGlyphTransforms(const TextAdornmentRun& run) {
    return run.glyphTransforms && run.glyphTransforms->HasGlyphTransforms();
}

// One bar `drop` below the reference line: glyph by glyph in each glyph's transform, the reference
// line at 80 % of the line's height below its top, or straight from the run's start along its baseline.
void RunBar(IGraphicsPort* port, const TextAdornmentRun& run, PMReal width, PMReal drop) {
    if (!HasGlyphTransforms(run)) {
        Bar(port, run.x, run.baseline + drop, width);
        return;
    }
    const PMReal y = (run.lineBottom - run.lineTop) * 0.8 + drop;
    // The line's end is no glyph to underline.
    const int32 glyphs = run.glyphCount - (run.lastGlyph == -1 ? 1 : 0);
    for (int32 n = 0; n < glyphs; ++n) {
        PMMatrix transform;
        PMReal advance = 0;
        // A glyph without a transform ends the bar there; the pieces already stroked stay.
        if (!run.glyphTransforms->GetGlyphTransform(n, &transform, &advance))
            break;
        // Both ends go through the transform, so each piece turns with its glyph.
        const PMPoint from = transform.Transform({0, y});
        const PMPoint to = transform.Transform({advance, y});
        port->newpath();
        port->moveto(from.x, from.y);
        port->lineto(to.x, to.y);
        port->stroke();
    }
}

// Colour components are stored as signed 16-bit values but mean 0 to 65535. The step through
// uint16 turns -1 into 65535 and so into 1.0; converted directly it would give a negative colour.
PMReal Component(int16 value) {
    return static_cast<PMReal>(static_cast<uint16>(value)) / 65535.0;
}
} // namespace

TagBarLook FindTagBarLook(const TextAdornmentRun& run, ClassID attributeClass, const char* owner,
                          const TagColour& defaultColour) {
    TagBarLook look;
    look.colour = defaultColour;
    InterfacePtr<ITextModel> model(run.story, UseDefaultIID());
    if (!model || run.span <= 0)
        return look;
    InterfacePtr<IAttributeStrand> strand(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    int32 count = 0;
    // The attribute is looked up at the run's first character, and that one decides the look of
    // the whole run.
    InterfacePtr<IDataTagAttr> tag(strand ? static_cast<IDataTagAttr*>(strand->QueryOverride(
                                                run.start, attributeClass, IID_IDATATAGATTR, &count))
                                          : nullptr);
    if (!tag || tag->GetOwner() != PMString(owner, PMString::kNoTranslate))
        return look;
    InterfacePtr<IOwnedItemStrand> owned(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    std::vector<OwnedItemData> items;
    if (owned)
        owned->CollectOwnedItems(run.start, run.span, &items);
    // Without an owned-item strand the list stays empty and the run passes this test.
    if (!items.empty())
        return look;
    // The codec checks the blob as it reads it; the attribute keeps its own bytes.
    Ptr blob = static_cast<Ptr>(tag->CopyData());
    if (!blob)
        return look;
    dbLinkRec link;
    // Zeroed so that a name the decoder does not fill reads as empty in the tests of its first
    // byte below.
    std::memset(&link, 0, sizeof link);
    if (DecodeLinkTag(blob, 1, &link, 0) != 0)
        return look;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* extraction = nullptr;
    // The order matters: the record is searched in the definition found just before. A link whose
    // record is not found keeps the default colour and shows no marks.
    if (FindDefinitionByName(GetCurrentDefinitionName(), &definition, 0) != 0 || !definition ||
        FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0) != 0 || !extraction)
        return look;
    look.rule = link.ruleName[0] != 0;
    look.style = link.styleRecord[0] != 0;
    // A lock on either the link or its extraction record is enough and wins over the record's own
    // colour. With the preference off, even a locked link keeps the default colour.
    if (gMergePrefs.colourTagBarsByExtractionRecord) {
        if (link.locked || extraction->locked)
            look.colour = kLocked;
        else if (extraction->useColorAttr)
            look.colour = {Component(extraction->colorAttr[0]), Component(extraction->colorAttr[1]),
                           Component(extraction->colorAttr[2])};
    }
    return look;
}

void GetTagColours(const TextAdornmentRun& run, TagColour* colour, bool* hasRule, bool* hasStyle) {
    const TagBarLook look = FindTagBarLook(run, kDataTagAttrBoss, "Tessaro", kVDPDefault);
    // Each output is optional; a null pointer is skipped.
    if (colour)
        *colour = look.colour;
    if (hasRule)
        *hasRule = look.rule;
    if (hasStyle)
        *hasStyle = look.style;
}

int32 LVTRTagBarAdornment::GetDrawPriority() {
    return kTagBarPriority;
}

PMRect LVTRTagBarAdornment::GetInkBounds(const TextAdornmentRun& run, IPMUnknown*) {
    const TagBarLook look = FindTagBarLook(run, fAttributeClass, fOwner, fDefault);
    // The heights follow from the bars in Draw. The link bar, 2 wide and centred at 1, reaches
    // down to 2; the lower mark bar, 1 wide and centred at 4.5, reaches down to 5. Change them
    // together.
    return PMRect{run.x, run.baseline, run.x + run.width, run.baseline + (look.rule || look.style ? 5 : 2)};
}

void LVTRTagBarAdornment::Draw(IGraphicsPort* port, int32 flags, const TextAdornmentRun& run,
                               IPMUnknown* data) {
    if (!port || (flags & kDrawFlagOffscreen) ||
        ((flags & kDrawFlagPrinting) && !gMergePrefs.drawTagBarsForPrint))
        return;
    if (run.line < 0 || !gMergePrefs.drawTagBars || !data)
        return;
    // A run without glyphs has no last glyph to leave out, and nothing to underline.
    if (run.glyphCount <= 0)
        return;
    // A last glyph of -1 is the line's end and is not underlined: width 100 with an end glyph of 4
    // leaves 96. On a path RunBar drops the same glyph by count instead.
    const PMReal width = run.width - (run.lastGlyph == -1 ? run.lastGlyphWidth : PMReal(0));
    if (width <= kShortestRun)
        return;
    const TagBarLook look = FindTagBarLook(run, fAttributeClass, fOwner, fDefault);
    port->setlinewidth(2);
    SetColour(port, look.colour);
    RunBar(port, run, width, 1);
    if (!gMergePrefs.drawRuleAndStyleBars || !(look.rule || look.style))
        return;
    // The marks are two thin bars at 3.5 and 4.5. The upper is green with a rule, else blue; the
    // lower is blue with a price style, else keeps the green. A link with just one of the two thus
    // shows both bars in one colour.
    port->setlinewidth(1);
    SetColour(port, look.rule ? kRuleMark : kStyleMark);
    RunBar(port, run, width, 3.5);
    if (look.style)
        SetColour(port, kStyleMark);
    RunBar(port, run, width, 4.5);
}
