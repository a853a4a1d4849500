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
#include "PersistentFields.h"
#include "WideString.h"

namespace host {
namespace {
// Holds only the two names, not the face. Measuring looks the face up again by them, so they must
// stay names that FontFace::Find knows.
class PMFontImpl : public CPMUnknown<IPMFont> {
public:
    using CPMUnknown::CPMUnknown;

    // Not part of IPMFont: NewFont calls it right after creation, and until then both names are
    // empty.
    void Set(const std::string& family, const std::string& style) {
        fFamily = PMString::FromUTF8(family, PMString::kNoTranslate);
        fStyle = PMString::FromUTF8(style, PMString::kNoTranslate);
    }
    PMString GetFamilyName() const override { return fFamily; }
    PMString GetStyleName() const override { return fStyle; }
    // Joins the names with one blank, the form QueryFont takes apart again.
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

    PMString GetDefaultFontName() const override {
        return PMString::FromUTF8(std::string(kComposerDefaultFamily) + " " + kComposerDefaultStyle,
                                  PMString::kNoTranslate);
    }

    // Only the name counts; the other arguments are ignored. The caller owns the reference it
    // gets, and null means that no split of the name matched a face.
    IPMFont* QueryFont(const PMString& name, int32, int32, PMReal, int32) const override {
        const std::string full = name.GetUTF8String();
        // "Family Style": the style is what follows some blank ("Liberation Sans Bold Italic"), or the
        // whole name is a family and its "Regular" is meant.
        std::string family = full, style = "Regular";
        const FontFace* face = FontFace::Find(family, style);
        // Splits at blanks from the right: "Liberation Sans Bold Italic" is tried as "Liberation
        // Sans Bold" with "Italic", then as "Liberation Sans" with "Bold Italic". A blank at 0
        // ends the loop, since it would leave an empty family and blank - 1 would wrap round and
        // restart the search from the end.
        for (size_t blank = full.rfind(' '); !face && blank != std::string::npos && blank > 0;
             blank = full.rfind(' ', blank - 1)) {
            family = full.substr(0, blank);
            style = full.substr(blank + 1);
            face = FontFace::Find(family, style);
        }
        return face ? NewFont(*face) : nullptr;
    }

    // Null only when the default face is missing too or the font object cannot be created.
    IPMFont* QueryFontOrDefault(const PMString& name) const override {
        if (IPMFont* font = QueryFont(name, 0, 0, 0, 0))
            return font;
        const FontFace* face = FontFace::Default();
        return face ? NewFont(*face) : nullptr;
    }

    // Gives 0 for no font, empty text, a size that is not above zero, or names that match no face.
    PMReal MeasureString(const IPMFont* font, const WideString& text, PMReal size) const override {
        if (!font || text.empty() || !(size > 0))
            return 0;
        const FontFace* face =
            FontFace::Find(font->GetFamilyName().GetUTF8String(), font->GetStyleName().GetUTF8String());
        if (!face)
            return 0;
        // One run in one style: the composer's own measure, so a string measures as it would set.
        const std::u16string& characters = text.GetUTF16();
        ComposerInput input;
        // The input borrows the characters rather than copying them, so they must outlive the
        // MeasureWidth call. The length counts UTF-16 units, so a surrogate pair counts as two.
        input.text = characters.data();
        input.length = static_cast<int32>(characters.size());
        ComposerStyle style;
        style.face = face;
        style.size = ToMilli(size);
        input.styles.push_back(style);
        input.runs.push_back(StyleRun{0, input.length, 0});
        // The composer works in thousandths of a point: a width of 34560 comes back as 34.56.
        return PMReal(static_cast<double>(MeasureWidth(input, 0, input.length)) / 1000.0);
    }
    PMReal GetAscent(const IPMFont* font, PMReal size) const override {
        // StyleOf leaves the face null when the names match none, so testing the face covers every
        // failure, here and in GetDescent.
        const ComposerStyle style = StyleOf(font, size);
        return style.face ? PMReal(static_cast<double>(style.Ascent()) / 1000.0) : PMReal(0);
    }
    PMReal GetDescent(const IPMFont* font, PMReal size) const override {
        const ComposerStyle style = StyleOf(font, size);
        return style.face ? PMReal(static_cast<double>(style.Descent()) / 1000.0) : PMReal(0);
    }

private:
    // The composer's style of the font at the size; no face for no font or no size.
    static ComposerStyle StyleOf(const IPMFont* font, PMReal size) {
        ComposerStyle style;
        if (!font || !(size > 0))
            return style;
        style.face =
            FontFace::Find(font->GetFamilyName().GetUTF8String(), font->GetStyleName().GetUTF8String());
        style.size = ToMilli(size);
        return style;
    }
    static IPMFont* NewFont(const FontFace& face) {
        IPMFont* font = CreateObject2<IPMFont>(kPMFontBoss);
        // The cast holds only while kPMFontBoss gets its IPMFont from PMFontImpl; another
        // implementation there would need this line changed.
        if (font)
            static_cast<PMFontImpl*>(font)->Set(face.Family(), face.Style());
        return font;
    }
};

// The family attribute's second face: the one value its ITextAttrUID keeps, so that the attribute
// streams, copies and compares as before.
class TextAttrFontUIDImpl : public CPMUnknown<ITextAttrFontUID> {
public:
    using CPMUnknown::CPMUnknown;
    // Reads through to the ITextAttrUID on the same boss and keeps no copy, so the two interfaces
    // cannot disagree. Gives kInvalidUID when the boss has no such interface.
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

// Unlike the family, the style name is kept in this object itself, which therefore streams it.
class TextAttrFontStyleImpl : public CPMUnknown<ITextAttrFontStyle> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetStyleName() const override { return fStyle; }
    void SetStyleName(const PMString& style) override {
        // Setting the value it already has must not mark the object as changed.
        if (style == fStyle)
            return;
        // Has to come before the assignment, so that the database learns of the change while the
        // old value is still in place.
        PreDirty();
        // Going through WideString takes over only the characters, so the stored name is
        // untranslated whatever flag the caller's string carried.
        fStyle = PMString(WideString(style), PMString::kNoTranslate);
    }
    // The same code serves reading and writing, so a change to the fields or their order here
    // changes the stored form in both directions.
    void ReadWrite(IPMStream* stream, ImplementationID) {
        XferKept(
            stream, [stream](PMString& style) { XferUserText(stream, style); }, fStyle);
    }

private:
    PMString fStyle = PMString("", PMString::kNoTranslate);
};
} // namespace

void RegisterFontMgrImplementations() {
    RegisterHostImplementation<FontMgrImpl>(kFontMgrImpl);
    RegisterHostImplementation<PMFontImpl>(kPMFontImpl);
    RegisterHostImplementation<TextAttrFontUIDImpl>(kTextAttrFontUIDImpl);
    // Only this one has a ReadWrite and data of its own to store, hence the persistent
    // registration; the others keep nothing in the document.
    RegisterPersistentHostImplementation<TextAttrFontStyleImpl>(kTextAttrFontStyleImpl);
}
} // namespace host
