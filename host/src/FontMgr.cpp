// The session's font manager, the font objects it gives, and the two font attributes of text.
#include "IFontMgr.h"

#include "CPMUnknown.h"
#include "ComposerFonts.h"
#include "Composition.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IPMStream.h"
#include "ITextAttrFont.h"
#include "ITextAttrValues.h"
#include "InterfacePtr.h"
#include "WideString.h"

namespace host {
namespace {
// Holds just the two names. Set is not part of IPMFont, so code that has only the interface can
// read the names but not change them. Before Set runs both names are empty and the full name is a
// single blank.
class PMFontImpl : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;

    void Set(const std::string& family, const std::string& style) {
        fFamily = PMString::FromUTF8(family, PMString::kNoTranslate);
        fStyle = PMString::FromUTF8(style, PMString::kNoTranslate);
    }
    PMString GetFamilyName() const override { return fFamily; }
    PMString GetStyleName() const override { return fStyle; }
    // Joins family and style with one blank, the form QueryFont takes apart again: "Liberation
    // Sans" and "Bold Italic" give "Liberation Sans Bold Italic".
    PMString GetFullName() const override {
        PMString name(fFamily);
        name.Append(" ");
        name.Append(fStyle);
        return name;
    }

private:
    PMString fFamily = PMString("", PMString::kNoTranslate);
    PMString fStyle = PMString("", PMString::kNoTranslate);
};

class FontMgrImpl : public CPMUnknown<IFontMgr> {
public:
    using CPMUnknown::CPMUnknown;

    // Built in the same "Family Style" form, so the result can be passed to QueryFont.
    PMString GetDefaultFontName() const override {
        return PMString::FromUTF8(std::string(kComposerDefaultFamily) + " " + kComposerDefaultStyle,
                                  PMString::kNoTranslate);
    }

    // Only the name counts; the four numbers are ignored. The new font object is handed to the
    // caller, and a name that matches no face gives null, not the default font.
    IPMFont* QueryFont(const PMString& name, int32, int32, PMReal, int32) const override {
        const std::string full = name.GetUTF8String();
        // "Family Style": the style is what follows some blank ("Liberation Sans Bold Italic"), or the
        // whole name is a family and its "Regular" is meant.
        std::string family = full, style = "Regular";
        const FontFace* face = FontFace::Find(family, style);
        // Moves the split one blank to the left each time, so the longest matching family wins.
        // "Liberation Sans Bold Italic" is tried whole with "Regular", then as "Liberation Sans
        // Bold" with "Italic", then as "Liberation Sans" with "Bold Italic". Stopping at blank 0
        // avoids an empty family and keeps blank - 1 from wrapping round to the end of the string.
        for (size_t blank = full.rfind(' '); !face && blank != std::string::npos && blank > 0;
             blank = full.rfind(' ', blank - 1)) {
            family = full.substr(0, blank);
            style = full.substr(blank + 1);
            face = FontFace::Find(family, style);
        }
        if (!face)
            return nullptr;
        IPMFont* font = CreateObject2<IPMFont>(kPMFontBoss);
        // The cast relies on kPMFontBoss supplying IPMFont through PMFontImpl; another
        // implementation there would break it. Family and style hold the split that found the
        // face.
        if (font)
            static_cast<PMFontImpl*>(font)->Set(family, style);
        return font;
    }
};

// The family attribute's second face: the one value its ITextAttrUID keeps, so that the attribute
// streams, copies and compares as before.
class TextAttrFontUIDImpl : public CPMUnknown<ITextAttrFontUID> {
public:
    using CPMUnknown::CPMUnknown;
    // Reads through to the ITextAttrUID on the same object and keeps no copy. Without that
    // interface the getter gives kInvalidUID and the setter does nothing.
    UID GetFontUID() const override {
        InterfacePtr<const ITextAttrUID> value(this, UseDefaultIID());
        return value ? value->GetUIDData() : kInvalidUID;
    }
    void SetFontUID(UID family) override {
        InterfacePtr<ITextAttrUID> value(this, UseDefaultIID());
        if (value)
            value->SetUIDData(family);
    }
};

class TextAttrFontStyleImpl : public CPMUnknown<ITextAttrFontStyle> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetStyleName() const override { return fStyle; }
    void SetStyleName(const PMString& style) override {
        // Setting the style it already has returns before PreDirty, so the object is not marked as
        // changed.
        if (style == fStyle)
            return;
        // Has to come before the assignment, while the object still holds its old state.
        PreDirty();
        // Rebuilt from the characters alone, so the field stays untranslated whatever flag the
        // caller's string carried.
        fStyle = PMString(WideString(style), PMString::kNoTranslate);
    }
    // One routine serves both directions. A failed read leaves the old style, because the field is
    // assigned only while the stream is good.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        WideString style(fStyle);
        stream->XferString(style);
        if (stream->IsReading() && stream->IsGood())
            fStyle = PMString(style, PMString::kNoTranslate);
    }

private:
    PMString fStyle = PMString("", PMString::kNoTranslate);
};
} // namespace

void RegisterFontMgrImplementations() {
    RegisterHostImplementation<FontMgrImpl>(kFontMgrImpl);
    RegisterHostImplementation<PMFontImpl>(kPMFontImpl);
    RegisterHostImplementation<TextAttrFontUIDImpl>(kTextAttrFontUIDImpl);
    // Of the four, only the style attribute has data of its own to stream, so it alone is
    // registered as persistent.
    RegisterPersistentHostImplementation<TextAttrFontStyleImpl>(kTextAttrFontStyleImpl);
}
} // namespace host
