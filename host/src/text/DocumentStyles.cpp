// Building a document's styles, swatches and fonts: what every new document has, and the host's own
// additions.
#include "HostStyles.h"

#include "IAttributeBossList.h"
#include "IDataBase.h"
#include "IDocFontList.h"
#include "IDocWorkspaceFlag.h"
#include "IDocument.h"
#include "IFontFamily.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "StylesInternal.h"

namespace host {
namespace {
// The flag keeps a name literal: it is stored and compared as written, whatever language the user
// interface runs in.
PMString Name(const char* text) {
    return PMString(text, PMString::kNoTranslate);
}

// Each group has its own manager interface on the same workspace boss; whatever is not kParagraph
// gets the character one.
PMIID GroupIID(StyleGroup group) {
    return group == StyleGroup::kParagraph ? IID_IPARASTYLEGROUPMANAGER : IID_ICHARSTYLEGROUPMANAGER;
}

// A null document yields an empty UIDRef, whose null database leads to a null result, so callers
// need only test the pointer they get.
InterfacePtr<IStyleGroupManager> StylesOf(IDocument* document, StyleGroup group) {
    const UIDRef workspace = document ? document->GetDocWorkSpace() : UIDRef();
    return InterfacePtr<IStyleGroupManager>(
        workspace.GetDataBase() && workspace.GetUID().IsValid()
            ? static_cast<IStyleGroupManager*>(
                  workspace.GetDataBase()->Instantiate(workspace.GetUID(), GroupIID(group)))
            : nullptr);
}

// A new style boss named `name`, listed nowhere yet.
UID MakeStyle(IDataBase* database, const PMString& name, UID basedOn) {
    const UID uid = database->NewUID(kStyleBoss);
    InterfacePtr<IStyleInfo> style(
        uid.IsValid() ? static_cast<IStyleInfo*>(database->Instantiate(uid, IID_ISTYLEINFO)) : nullptr);
    // Every style has its attribute list from the start, so that one read (by the dump, say) does not
    // change what the file holds.
    InterfacePtr<IAttributeBossList> attributes(
        uid.IsValid() ? static_cast<IAttributeBossList*>(database->Instantiate(uid, IID_IATTRIBUTEBOSSLIST))
                      : nullptr);
    // Both interfaces must be there before anything is set.
    if (!style || !attributes)
        return kInvalidUID;
    // Name and parent are set here, before a caller hands the UID to a manager, so a listed style
    // is already complete.
    style->SetName(name);
    style->SetBasedOn(basedOn);
    return uid;
}

// Without a manager no style is made, so a null document ends here with false and leaves nothing
// behind.
bool AddRootStyle(IDocument* document, StyleGroup group, const char* name) {
    InterfacePtr<IStyleGroupManager> styles = StylesOf(document, group);
    const UID root = styles ? MakeStyle(GetDataBase(document), Name(name), kInvalidUID) : kInvalidUID;
    if (!root.IsValid())
        return false;
    styles->SetRootStyle(root);
    return true;
}

struct DefaultSwatch {
    const char* name;
    ISwatchInfo::SwatchKind kind;
    ISwatchInfo::CMYK color;
};
// Colours are percentages in the order cyan, magenta, yellow, black, so {0, 0, 0, 100} is pure
// black. None and Paper both carry zeros and differ only by kind.
constexpr DefaultSwatch kDefaultSwatches[] = {
    {"None", ISwatchInfo::kNoColor, {}},
    {"Paper", ISwatchInfo::kPaperColor, {}},
    {"Black", ISwatchInfo::kProcessColor, {0, 0, 0, 100}},
    {"Cyan", ISwatchInfo::kProcessColor, {100, 0, 0, 0}},
    {"Magenta", ISwatchInfo::kProcessColor, {0, 100, 0, 0}},
    {"Yellow", ISwatchInfo::kProcessColor, {0, 0, 100, 0}},
};
} // namespace

// Stops at the first step that fails and returns false; what earlier steps made is not taken back
// here.
bool AddDefaultStylesSwatchesAndFonts(IDocument* document) {
    IDataBase* database = GetDataBase(document);
    if (!database || !AddRootStyle(document, StyleGroup::kParagraph, kRootParagraphStyleName) ||
        !AddRootStyle(document, StyleGroup::kCharacter, kRootCharacterStyleName))
        return false;
    for (const DefaultSwatch& swatch : kDefaultSwatches)
        if (!MakeSwatch(database, Name(swatch.name), swatch.kind, swatch.color).IsValid())
            return false;
    InterfacePtr<IDocFontList> fonts(QueryDocFontList(document));
    const UID uid =
        fonts ? fonts->GetFamilyUID(Name(kDefaultFontFamilyName), IDocFontList::kAddIfMissing) : kInvalidUID;
    // A missing font list and a missing family both end as a null pointer here, so the one test
    // below covers both.
    InterfacePtr<IFontFamily> family(fonts ? fonts->QueryFamily(uid) : nullptr);
    if (!family)
        return false;
    family->AddStyle(Name(kDefaultFontStyleName));
    // The flag is part of every document's file, set or not.
    const UIDRef workspace = document->GetDocWorkSpace();
    // Instantiating the flag is all that is done; its value is not set. The workspace needs no
    // test because AddRootStyle succeeded only through a valid one.
    return InterfacePtr<IDocWorkspaceFlag>(static_cast<IDocWorkspaceFlag*>(
               database->Instantiate(workspace.GetUID(), IID_IDOCWORKSPACEFLAG))) != nullptr;
}

// Gives kInvalidUID for a null document, an empty name, a name the group already has, or a parent
// the same group does not list.
UID AddStyle(IDocument* document, StyleGroup group, const PMString& name, UID basedOn) {
    InterfacePtr<IStyleGroupManager> styles = StylesOf(document, group);
    if (!styles || name.empty() || styles->FindByName(name).IsValid())
        return kInvalidUID;
    // An invalid parent means "based on nothing": the flag starts true and the search is skipped.
    // Otherwise the loop ends at the first match.
    bool basedOnListed = !basedOn.IsValid();
    for (int32 i = 0; !basedOnListed && i < styles->GetStyleCount(); ++i)
        basedOnListed = styles->GetNthStyleUID(i) == basedOn;
    if (!basedOnListed)
        return kInvalidUID;
    // All refusals come before this, so a refused request leaves no unlisted style in the
    // database.
    const UID style = MakeStyle(GetDataBase(document), name, basedOn);
    if (style.IsValid())
        styles->AddStyle(style);
    return style;
}

UID FindStyle(IDocument* document, StyleGroup group, const PMString& name) {
    InterfacePtr<IStyleGroupManager> styles = StylesOf(document, group);
    return styles ? styles->FindByName(name) : kInvalidUID;
}

// The kind is fixed to a process colour, and unlike AddStyle nothing is checked here before the
// call.
UID AddSwatch(IDocument* document, const PMString& name, const ISwatchInfo::CMYK& color) {
    return MakeSwatch(GetDataBase(document), name, ISwatchInfo::kProcessColor, color);
}

UID FindSwatch(IDocument* document, const PMString& name) {
    InterfacePtr<ISwatchList> swatches(QuerySwatchList(GetDataBase(document)));
    return swatches ? swatches->FindByName(name) : kInvalidUID;
}
} // namespace host
