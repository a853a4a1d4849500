/*
 * Rebuilds the entries of the dynamic Options menus from XML description files. RebuildOptionsMenu
 * first takes the old entries out of both menus, the action manager and the entry list, then reads
 * the mode folder's file and after it the custom folder's. For each file, ReadMenuDescriptionFile
 * loads and parses the text, picks a language set and a menu, and walks its items, going down into
 * submenus. Action IDs and positions run on from the first file to the second, so the order of the
 * two reads matters.
 */
#include "foundation/options/LVTRDynamicOptionsMenu.h"

#include "ILocaleSetting.h"
#include "IPMStream.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "StreamUtil.h"
#include "foundation/messages/LVTRFolders.h"
#include "foundation/messages/LVTRMessages.h"
#include "foundation/prefs/LVTROperatingMode.h"
#include "portability/TLWEncodingDetector.h"
#include "portability/TLWFileLayer.h"
#include "portability/TLWMemory.h"
#include "registration/ImplementationRegistration.h"

#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {
constexpr char kErrorParsingMenuDescKey[] = "0x1B9B00kLVTRErrorParsingMenuDescKey";
constexpr char kMenuDescTooLargeKey[] = "0x1B9B00kLVTRMenuDescTooLargeKey";
// A menu description is a few kilobytes; a stray giant file would otherwise be read whole into memory
// at every opening of the menu.
constexpr int32 kMaxMenuDescriptionBytes = 4 << 20;
constexpr char kMenusElement[] = "tlwMenus";
constexpr char kMenuSetElement[] = "tlwMenuSet";
constexpr char kMenuItemElement[] = "tlwMenuItem";
constexpr char kFallbackLanguage[] = "en-US";
constexpr char kOwnPluginName[] = "Lumivare";
constexpr char kSeparatorName[] = "-";
// Position of the first item; the next ones follow at steps of 1, so 7.2 is followed by 8.2.
constexpr PMReal kOptionsMenuStart = 11;
constexpr PMReal kCatalogPopupOptionsStart = 7.2;
constexpr PMReal kVdpPopupOptionsStart = 12.3;

const char* AttributeOr(const TiXmlElement* element, const char* name, const char* fallback) {
    // The result can point into the element, so it must not outlive the document. An attribute
    // that is present but empty gives "", not the fallback.
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}

PMString AttributeText(const TiXmlElement* element, const char* name, bool utf8) {
    const char* value = AttributeOr(element, name, "");
    return utf8 ? PMString::FromUTF8(value, PMString::kNoTranslate) : PMString(value, PMString::kNoTranslate);
}

bool IsUTF8Text(const char* text) {
    const int32 encoding = DetectTextEncoding(nullptr, text, std::strlen(text));
    return encoding == kTextEncodingUTF8 || encoding == kTextEncodingUTF8BOM ||
           encoding == kTextEncodingASCII;
}

// The host's interface language as the files name languages: "fr_FR" is "fr-FR".
std::string InterfaceLanguage() {
    std::string language = WLocaleSetting::GetLocale().GetName();
    std::replace(language.begin(), language.end(), '_', '-');
    return language;
}

// The set of the interface language, else the last "en-US" set; null when neither is there.
const TiXmlElement* ChooseMenuSet(const TiXmlElement* menus) {
    const std::string language = InterfaceLanguage();
    const TiXmlElement* fallback = nullptr;
    // An exact match ends the search, but a fallback does not, as a later set may still match.
    // With the sets en-US, fr-FR, en-US, an fr-FR interface takes the second, a de-DE one the
    // third and an en-US one the first.
    for (const TiXmlElement* set = menus->FirstChildElement(kMenuSetElement); set;
         set = set->NextSiblingElement(kMenuSetElement)) {
        const char* setLanguage = set->Attribute("language");
        if (!setLanguage)
            continue;
        if (strcasecmp(setLanguage, language.c_str()) == 0)
            return set;
        if (strcasecmp(setLanguage, kFallbackLanguage) == 0)
            fallback = set;
    }
    return fallback;
}

const TiXmlElement* FindMenu(const TiXmlElement* set, const char* menuName) {
    for (const TiXmlElement* menu = set->FirstChildElement(); menu; menu = menu->NextSiblingElement()) {
        const char* plugin = AttributeOr(menu, "pluginName", "");
        const char* id = menu->Attribute("id");
        if ((*plugin == '\0' || std::strcmp(plugin, kOwnPluginName) == 0) && id &&
            std::strcmp(id, menuName) == 0)
            return menu;
    }
    return nullptr;
}

// The whole file through a host file stream, NUL-terminated, in a memory-service block that the caller
// disposes of; null when the file is missing, empty, too large (reported) or cannot be read whole.
Ptr ReadDescriptionText(const IDFile& file) {
    boost::system::error_code sizeError;
    const uintmax_t fileSize = boost::filesystem::file_size(file.GetPath(), sizeError);
    // The size is compared as uintmax_t before it is held in an int32. A failed query, as for a
    // missing file, is not reported here and goes on to the size check below.
    if (!sizeError && fileSize > static_cast<uintmax_t>(kMaxMenuDescriptionBytes)) {
        const PMString path(file.GetPath().c_str(), PMString::kNoTranslate);
        ShowErrorByKeyWithArgs(kMenuDescTooLargeKey, &path, nullptr, nullptr);
        return nullptr;
    }
    int16 error = 0;
    const int32 size = TLWGetFileSize(file.GetPath().c_str(), &error);
    if (size <= 0)
        return nullptr;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    if (!stream)
        return nullptr;
    Ptr buffer = TLWNewPtr(static_cast<uint32>(size) + 1);
    if (!buffer)
        return nullptr;
    const int32 read = stream->XferByte(reinterpret_cast<uchar*>(buffer), size);
    // A short read is a failure, since the parser would otherwise get a cut-off document. The
    // stream is closed before either way out.
    const bool whole = read == size && stream->IsGood();
    stream->Close();
    if (!whole) {
        TLWDisposePtr(buffer);
        return nullptr;
    }
    buffer[size] = '\0';
    return buffer;
}

void AddItemsOf(const TiXmlElement* parent, const DynamicMenuServices& services, const PMString& menuPath,
                ActionID firstActionID, int32* actionCounter, PMReal* position, int32* itemCounter) {
    // Only direct children are visited. AddMenuItemsFromElement calls back here for a submenu, so
    // nesting is followed depth first with the same counters.
    for (const TiXmlElement* item = parent->FirstChildElement(kMenuItemElement); item;
         item = item->NextSiblingElement(kMenuItemElement))
        AddMenuItemsFromElement(item, services, menuPath, firstActionID, actionCounter, position,
                                itemCounter);
}

IDFile DescriptionFileIn(void (*folderGetter)(IDFile&)) {
    IDFile file;
    folderGetter(file);
    // A path still empty here means that the getter gave no folder; it is passed on empty, and
    // ReadMenuDescriptionFile then returns at once.
    if (!file.empty())
        file.Append(kLVTRMenuDescriptionFileName);
    return file;
}

void ModeOptionsFolder(IDFile& folder) {
    GetModeOptionsFolder(gOperatingMode, folder);
}
} // namespace

void LVTRDynOptMnuDynamicMenu::RebuildOptionsMenu(ActionID dynamicActionID, IPMUnknown*) {
    InterfacePtr<IActionManager> actionManager(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IMenuManager> menuManager(actionManager.get(), UseDefaultIID());
    InterfacePtr<IActionComponent> component(this, UseDefaultIID());
    InterfacePtr<ITLWActionIDToPMStringData> actionList(this, UseDefaultIID());
    // Checked before anything is removed, so a missing interface leaves the old entries in place.
    if (!actionManager || !menuManager || !component || !actionList)
        return;
    const PMString mainPath(kLVTROptionsMenuPath, PMString::kNoTranslate);
    const PMString popupPath(kLVTRPopupOptionsMenuPath, PMString::kNoTranslate);

    for (int32 k = 0; k < kLVTRDynamicOptionsActionCount; ++k) {
        const ActionID id(kLVTRFirstDynamicOptionsActionID.Get() + k);
        // The IDs in use have no gap, so the first one without an action ends the sweep.
        if (!actionManager->IsValidAction(id))
            break;
        // The entries may have gone into either menu last time, so both paths are cleared, and
        // this happens before the action they refer to is removed.
        menuManager->RemoveMenuItem(mainPath, id);
        menuManager->RemoveMenuItem(popupPath, id);
        actionManager->RemoveAction(id);
    }
    // Bounded by the range, not by the shrinking count: every entry goes, or the next file would start
    // after an ID that no longer has an action.
    for (int32 k = 0; k < kLVTRDynamicOptionsActionCount; ++k) {
        const ActionID id(kLVTRFirstDynamicOptionsActionID.Get() + k);
        if (actionList->IndexOf(id) < 0)
            break;
        actionList->Remove(id);
    }

    PMString menuPath;
    PMReal position = 0;
    if (dynamicActionID == kLVTROptionsDynamicActionID) {
        menuPath = mainPath;
        position = kOptionsMenuStart;
    } else if (dynamicActionID == kLVTRPopupOptionsDynamicActionID) {
        menuPath = popupPath;
        position = gOperatingMode == 1 ? kCatalogPopupOptionsStart : kVdpPopupOptionsStart;
    } else {
        return;
    }
    const DynamicMenuServices services{menuManager.get(), actionManager.get(), component.get(),
                                       actionList.get()};
    int32 itemCounter = 0;
    ReadMenuDescriptionFile(DescriptionFileIn(&ModeOptionsFolder), kLVTROptionsMenuName, services, menuPath,
                            kLVTRFirstDynamicOptionsActionID, &itemCounter, position);
    ActionID last;
    // After three entries from the first file the last ID is first + 2, so the second file starts
    // at first + 3; with no entries it starts at the first ID.
    const ActionID next =
        actionList->GetLastID(last) == 0 ? ActionID(last.Get() + 1) : kLVTRFirstDynamicOptionsActionID;
    // The first call got position by value, so it still holds the start. Adding the item count
    // carries on after the first file: 11 with four items gives 15.
    ReadMenuDescriptionFile(DescriptionFileIn(&GetCustomOptionsFolder), kLVTROptionsMenuName, services,
                            menuPath, next, &itemCounter, position + itemCounter);
}

void ReadMenuDescriptionFile(const IDFile& file, const char* menuName, const DynamicMenuServices& services,
                             const PMString& menuPath, ActionID firstActionID, int32* itemCounter,
                             PMReal position) {
    if (file.empty())
        return;
    Ptr text = ReadDescriptionText(file);
    if (!text)
        return;
    TiXmlDocument document;
    document.Parse(text);
    // The flag is set on a copy, because the two files may differ in encoding and the caller's
    // services are const.
    DynamicMenuServices fileServices = services;
    fileServices.utf8Text = IsUTF8Text(text);
    // Parsing and detection both need the block, but the document holds its own copies. Disposing
    // of it here means that no later return has to.
    TLWDisposePtr(text);
    if (document.Error()) {
        ShowErrorByKey(kErrorParsingMenuDescKey);
        return;
    }
    const TiXmlElement* menus = document.FirstChildElement(kMenusElement);
    const TiXmlElement* set = menus ? ChooseMenuSet(menus) : nullptr;
    const TiXmlElement* menu = set ? FindMenu(set, menuName) : nullptr;
    if (!menu)
        return;
    // Restarts for each file; the IDs an earlier file used are already accounted for in
    // firstActionID.
    int32 actionCounter = 0;
    AddItemsOf(menu, fileServices, menuPath, firstActionID, &actionCounter, &position, itemCounter);
}

void AddMenuItemsFromElement(const TiXmlElement* element, const DynamicMenuServices& services,
                             const PMString& menuPath, ActionID firstActionID, int32* actionCounter,
                             PMReal* position, int32* itemCounter) {
    const std::string type = AttributeOr(element, "type", "entry");
    const PMString name = AttributeText(element, "name", services.utf8Text);
    const PMString script = AttributeText(element, "script", services.utf8Text);
    // Counted from the first reserved ID, a counter of 99 gives the last one and 100 is turned
    // away before position or item count move. A submenu met at that point is dropped with its
    // items.
    const ActionID id(firstActionID.Get() + static_cast<uint32>(*actionCounter));
    // Past the reserved range the IDs belong to other actions of the plug-in.
    if (id.Get() > kLVTRLastDynamicOptionsActionID.Get())
        return;

    PMString submenuPath;
    if (type == "entry") {
        // A separator is registered like an entry and uses up an ID; its last argument is false
        // because its name is "-".
        services.actionManager->AddAction(services.component, id, name,
                                          PMString(kLVTRDynamicOptionsActionArea, PMString::kNoTranslate),
                                          name != PMString(kSeparatorName));
        services.menuManager->AddMenuItem(id, menuPath, *position);
        services.actionList->Add(id, script, name);
        // Counted for entries alone: a submenu or an unknown type that advanced it would leave an
        // ID without an action, and the next rebuild's clean-up would stop there.
        ++*actionCounter;
    } else if (type == "submenu") {
        // Under "Main" the name "Tools" gives the path "Main:&Tools" for the items below, and
        // "Main:&Tools:" with a closing colon as the declaration of the submenu itself.
        submenuPath = menuPath;
        submenuPath.Append(":&");
        submenuPath.Append(name);
        PMString declaration = submenuPath;
        declaration.Append(":");
        services.menuManager->AddMenuItem(id, declaration, *position);
    }
    *position += 1;
    ++*itemCounter;
    // The submenu's items go on with the same counters: a submenu at 12 with two items puts them
    // at 13 and 14, and the item after the submenu at 15.
    if (!submenuPath.empty())
        AddItemsOf(element, services, submenuPath, firstActionID, actionCounter, position, itemCounter);
}

REGISTER_IMPLEMENTATION(LVTRDynOptMnuDynamicMenu, kLVTRDynOptMnuDynamicMenuImpl);
