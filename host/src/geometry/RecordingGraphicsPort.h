// The headless port: every drawing call becomes one line of text (see host/control/HostDrawing.h for
// the lines), which page items' adornments and modules' widget views draw into alike.
#pragma once

#include "IGraphicsPort.h"
#include "PMTypes.h"
#include "QuotedText.h"

#include <string>
#include <vector>

namespace host {
// Coordinates are recorded as passed in, not multiplied by the zoom, which is only handed back
// through GetViewScaleX and GetViewScaleY. The font is the one piece of drawing state kept,
// because measuring text needs it.
class RecordingGraphicsPort final : public IGraphicsPort {
public:
    // Fixed text metrics, whatever the font, so that what is recorded is the same on every machine.
    static constexpr PMReal kAdvancePerUnit = 0.5;
    // Ascent and descent add up to one font size: at size 12 they are 9 and 3.
    static constexpr PMReal kAscent = 0.75;
    static constexpr PMReal kDescent = 0.25;

    RecordingGraphicsPort(PMReal zoomX, PMReal zoomY) : fZoomX(zoomX), fZoomY(zoomY) {}

    void gsave() override {
        fSaved.push_back(fFont);
        Record("gsave");
    }
    void grestore() override {
        // A grestore without a matching gsave keeps the current font, but its line is recorded all
        // the same.
        if (!fSaved.empty()) {
            fFont = fSaved.back();
            fSaved.pop_back();
        }
        Record("grestore");
    }
    void setrgbcolor(PMReal red, PMReal green, PMReal blue) override {
        Record("setrgbcolor " + Numbers({red, green, blue}));
    }
    void setlinewidth(PMReal width) override { Record("setlinewidth " + FormatReal(width)); }
    void newpath() override { Record("newpath"); }
    void moveto(PMReal x, PMReal y) override { Record("moveto " + Numbers({x, y})); }
    void lineto(PMReal x, PMReal y) override { Record("lineto " + Numbers({x, y})); }
    void closepath() override { Record("closepath"); }
    void stroke() override { Record("stroke"); }
    void fill() override { Record("fill"); }
    void rectfill(PMReal x, PMReal y, PMReal width, PMReal height) override {
        Record("rectfill " + Numbers({x, y, width, height}));
    }
    void rectstroke(PMReal x, PMReal y, PMReal width, PMReal height) override {
        Record("rectstroke " + Numbers({x, y, width, height}));
    }
    void selectfont(const PMString& family, PMReal size) override {
        fFont = Font{family, size};
        Record("selectfont " + QuotedText(family) + " " + FormatReal(size));
    }
    PMReal GetStringWidth(const PMString& text) const override {
        // Depends on the character count and size alone: four characters at size 12 measure 4 *
        // 0.5 * 12 = 24.
        return text.CharCount() * kAdvancePerUnit * fFont.size;
    }
    PMReal GetAscent() const override { return kAscent * fFont.size; }
    PMReal GetDescent() const override { return kDescent * fFont.size; }
    void show(PMReal x, PMReal y, const PMString& text) override {
        Record("show " + Numbers({x, y}) + " " + QuotedText(text));
    }
    void drawicon(PluginID plugin, int32 iconID, PMReal x, PMReal y) override {
        Record("drawicon " + FormatID(plugin) + " " + std::to_string(iconID) + " " + Numbers({x, y}));
    }
    PMReal GetViewScaleX() const override { return fZoomX; }
    PMReal GetViewScaleY() const override { return fZoomY; }

    void Record(std::string line) { fLines.push_back(std::move(line)); }
    // Moving the vector out leaves fLines empty, so lines recorded afterwards form a new batch.
    // The current font and the saved ones stay as they are.
    std::vector<std::string> TakeLines() { return std::move(fLines); }

private:
    struct Font {
        PMString family = PMString("Liberation Sans", PMString::kNoTranslate);
        // Text measured before the first selectfont uses this size.
        PMReal size = 12;
    };
    static std::string Numbers(std::initializer_list<PMReal> values) {
        std::string text;
        // The space goes in front of each value but the first, so callers add their own separator
        // after the operator name.
        for (PMReal value : values)
            text += (text.empty() ? "" : " ") + FormatReal(value);
        return text;
    }

    PMReal fZoomX;
    PMReal fZoomY;
    Font fFont;
    // One font for each gsave that no grestore has matched yet, the latest last.
    std::vector<Font> fSaved;
    std::vector<std::string> fLines;
};
} // namespace host
