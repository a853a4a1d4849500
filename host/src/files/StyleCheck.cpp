// What a document read from a file must be in its styles, swatches and fonts before anything walks
// them: the lists name objects of their kind, each once, and following what a style is based on ends.
#include "StylesInternal.h"

#include "IDocFontList.h"
#include "IFontFamily.h"
#include "IStyleGroupManager.h"
#include "IStyleInfo.h"
#include "ISwatchInfo.h"
#include "ISwatchList.h"
#include "InterfacePtr.h"
#include "PersistentDataBase.h"

#include <unordered_set>
#include <vector>

namespace host {
namespace {
template <class T>
InterfacePtr<T> At(const PersistentDataBase& database, UID uid, PMIID iid = T::kDefaultIID) {
    return InterfacePtr<T>(uid.IsValid() ? static_cast<T*>(database.Instantiate(uid, iid)) : nullptr);
}

// Place(7, "style", "basedOn") gives: object 7: "style".basedOn.
std::string Place(UID uid, const char* group, const char* field) {
    return "object " + std::to_string(uid.Get()) + ": \"" + group + "\"." + field;
}

// The result is false whatever the input, so a check can write its reason and give up in one
// return statement. `problem` must point at a string, and it is written only on refusal.
bool Refuse(const std::string& place, const std::string& reason, std::string* problem) {
    *problem = place + ": " + reason;
    return false;
}

// Each UID names an object with interface `iid`, once.
bool CheckList(const PersistentDataBase& database, const std::vector<UID>& uids, PMIID iid, const char* kind,
               const std::string& place, std::string* problem) {
    std::unordered_set<uint32> seen;
    for (UID uid : uids) {
        // Tested before the duplicate check, so an invalid UID is refused here too, as naming
        // nothing of the kind. An empty list passes.
        if (!At<IPMUnknown>(database, uid, iid))
            return Refuse(place, "object " + std::to_string(uid.Get()) + " is no " + kind, problem);
        // `second` is false when the number was already in the set: with 5, 9, 5 the third entry
        // is refused.
        if (!seen.insert(uid.Get()).second)
            return Refuse(place, "object " + std::to_string(uid.Get()) + " is listed twice", problem);
    }
    return true;
}

bool CheckStyleGroup(const PersistentDataBase& database, UID uid, PMIID iid, const char* group,
                     std::string* problem) {
    // An object without this manager has no such styles to check and passes, so the caller need
    // not know what kind of object it holds.
    InterfacePtr<IStyleGroupManager> styles = At<IStyleGroupManager>(database, uid, iid);
    if (!styles)
        return true;
    // A group may have no root, but a root that is set must name a style. Whether the root also
    // stands in the list is not tested.
    const UID root = styles->GetRootStyleUID();
    if (root.IsValid() && !At<IStyleInfo>(database, root))
        return Refuse(Place(uid, group, "root"), "object " + std::to_string(root.Get()) + " is no style",
                      problem);
    std::vector<UID> listed;
    for (int32 i = 0; i < styles->GetStyleCount(); ++i)
        listed.push_back(styles->GetNthStyleUID(i));
    return CheckList(database, listed, IID_ISTYLEINFO, "style", Place(uid, group, "styles"), problem);
}

// Climbs from the object through what each style is based on until an invalid UID ends the chain.
// An object that is no style passes.
bool CheckBasedOn(const PersistentDataBase& database, UID uid, std::string* problem) {
    InterfacePtr<IStyleInfo> style = At<IStyleInfo>(database, uid);
    if (!style)
        return true;
    // The set starts with the style itself, so one based on itself is caught at the first step.
    // For 4 based on 6, 6 on 8 and 8 on 6, the set grows to 4, 6, 8 and the second 6 is refused,
    // although 4 lies outside the loop. Without the set this walk would not end.
    std::unordered_set<uint32> chain{uid.Get()};
    for (UID basedOn = style->GetBasedOn(); basedOn.IsValid();) {
        InterfacePtr<IStyleInfo> next = At<IStyleInfo>(database, basedOn);
        if (!next)
            return Refuse(Place(uid, "style", "basedOn"),
                          "object " + std::to_string(basedOn.Get()) + " is no style", problem);
        if (!chain.insert(basedOn.Get()).second)
            return Refuse(Place(uid, "style", "basedOn"),
                          "the styles it is based on lead back to style " + std::to_string(basedOn.Get()),
                          problem);
        basedOn = next->GetBasedOn();
    }
    return true;
}
} // namespace

// The checks run in turn and the first refusal ends them, so `problem` holds one reason. Each part
// passes when the object lacks the interface concerned.
bool CheckStylesSwatchesAndFonts(const PersistentDataBase& database, UID uid, std::string* problem) {
    if (!CheckStyleGroup(database, uid, IID_IPARASTYLEGROUPMANAGER, "paragraphStyles", problem) ||
        !CheckStyleGroup(database, uid, IID_ICHARSTYLEGROUPMANAGER, "characterStyles", problem) ||
        !CheckBasedOn(database, uid, problem))
        return false;
    std::vector<UID> listed;
    if (InterfacePtr<ISwatchList> swatches = At<ISwatchList>(database, uid)) {
        for (int32 i = 0; i < swatches->GetSwatchCount(); ++i)
            listed.push_back(swatches->GetNthSwatchUID(i));
        if (!CheckList(database, listed, IID_ISWATCHINFO, "swatch", Place(uid, "swatchList", "swatches"),
                       problem))
            return false;
    }
    // The vector is shared by both lists. Left uncleared, the swatches of an object that has both
    // would be tested as font families and refused.
    listed.clear();
    if (InterfacePtr<IDocFontList> fonts = At<IDocFontList>(database, uid)) {
        for (int32 i = 0; i < fonts->GetFamilyCount(); ++i)
            listed.push_back(fonts->GetNthFamilyUID(i));
        if (!CheckList(database, listed, IID_IFONTFAMILY, "font family", Place(uid, "fontList", "families"),
                       problem))
            return false;
    }
    return true;
}
} // namespace host
