// The headless port: every drawing call becomes one line of text (see host/control/HostDrawing.h for
// the lines), which page items' adornments and modules' widget views draw into alike.
#pragma once

#include "IFontMgr.h"
#include "IGraphicsPort.h"
#include "ISession.h"
#include "IconRsrc.h"
#include "InterfacePtr.h"
#include "PMTypes.h"
#include "QuotedText.h"
#include "WideString.h"

#include <cmath>
#include <string>
#include <vector>

namespace host {
// Text is measured as the composer sets it: the font manager's font of the family (its "Regular"),
// else its default font, at the size.
class RecordingGraphicsPort final : public IGraphicsPort {
public:
    RecordingGraphicsPort(PMReal zoomX, PMReal zoomY) : fZoomX(zoomX), fZoomY(zoomY) {}

    void gsave() override {
        fSaved.push_back(fFont);
        Record("gsave");
    }
    void grestore() override {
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
        return Measure([&](IFontMgr* fonts, IPMFont* font) {
            return fonts->MeasureString(font, WideString(text), fFont.size);
        });
    }
    PMReal GetAscent() const override {
        return Measure([&](IFontMgr* fonts, IPMFont* font) { return fonts->GetAscent(font, fFont.size); });
    }
    PMReal GetDescent() const override {
        return Measure([&](IFontMgr* fonts, IPMFont* font) { return fonts->GetDescent(font, fFont.size); });
    }
    void show(PMReal x, PMReal y, const PMString& text) override {
        Record("show " + Numbers({x, y}) + " " + QuotedText(text));
    }
    // With the icon's pixel size, which is what it covers on screen; an icon no module defines cannot
    // be drawn, and says so.
    void drawicon(PluginID plugin, int32 iconID, PMReal x, PMReal y) override {
        IconRsrcSize size;
        const bool loaded = LoadIconRsrc(plugin, iconID, &size);
        Record("drawicon " + FormatID(plugin) + " " + std::to_string(iconID) + " " + Numbers({x, y}) +
               (loaded ? " " + std::to_string(size.width) + " " + std::to_string(size.height) : " missing"));
    }
    PMReal GetViewScaleX() const override { return fZoomX; }
    PMReal GetViewScaleY() const override { return fZoomY; }

    void Record(std::string line) { fLines.push_back(std::move(line)); }
    std::vector<std::string> TakeLines() { return std::move(fLines); }

private:
    struct Font {
        PMString family = PMString("Liberation Sans", PMString::kNoTranslate);
        PMReal size = 12;
    };
    // 0 without a session, a font manager or any font.
    template <typename Measurer> PMReal Measure(Measurer measure) const {
        InterfacePtr<IFontMgr> fonts(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IPMFont> font(fonts ? fonts->QueryFontOrDefault(fFont.family) : nullptr);
        return font ? measure(fonts.get(), font.get()) : PMReal(0);
    }
    // To a billionth of a point: sums of measured lengths come out as they would be written
    // (-19.934, not -19.933999999999997), which is all the port's readers compare.
    static std::string Numbers(std::initializer_list<PMReal> values) {
        std::string text;
        for (PMReal value : values) {
            const double rounded = std::round(static_cast<double>(value) * 1e9) / 1e9;
            text += (text.empty() ? "" : " ") + FormatReal(rounded == 0 ? 0.0 : rounded);
        }
        return text;
    }

    PMReal fZoomX;
    PMReal fZoomY;
    Font fFont;
    std::vector<Font> fSaved;
    std::vector<std::string> fLines;
};
} // namespace host
