// The Options menu description file (TLWMenus.xml) as users and integrators write it: read from a file
// of the scratch folder into the session's real action and menu managers, twice as the menu's rebuild
// does (the mode folder's file, then the custom folder's from the next free ID), under a menu of the
// target's own that is taken away with everything in it after each input. No entry may take an ID
// outside the reserved range.
#include "FuzzHost.h"

#include "IActionComponent.h"
#include "IActionManager.h"
#include "IDFile.h"
#include "IMenuManager.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "MemoryServiceControl.h"
#include "UIScript.h"
#include "foundation/options/ITLWActionIDToPMStringData.h"
#include "foundation/options/LVTRDynamicOptionsMenu.h"
#include "foundation/options/TLWActionIDEntries.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
constexpr size_t kLargestInput = 64 * 1024;
constexpr char kFuzzRoot[] = "FuzzRoot";
constexpr char kFuzzMenu[] = "FuzzRoot:FuzzMenu";
// The ID the target's submenu carries, so that it can be removed with what it holds.
const ActionID kFuzzMenuID(0x7FFF0001);

bool InRange(ActionID id) {
    return id.Get() >= kLVTRFirstDynamicOptionsActionID.Get() &&
           id.Get() <= kLVTRLastDynamicOptionsActionID.Get();
}

// Objects of no boss, whose counts the target keeps itself.
class Component : public IActionComponent {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void UpdateActionStates(IActiveContext*, IActionStateList*, GSysPoint, IPMUnknown*) override {}
    void DoAction(IActiveContext*, ActionID, GSysPoint, IPMUnknown*) override {}
};

// The plug-in's own entry list behind an object of no boss; an entry outside the dynamic range is a
// fault of the reader.
class EntryList : public ITLWActionIDToPMStringData {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32 GetCount() const override { return fEntries.GetCount(); }
    int32 Find(ActionID id, PMString& script, PMString& name) const override {
        return fEntries.Find(id, script, name);
    }
    void Remove(ActionID id) override { fEntries.Remove(id); }
    void Add(ActionID id, PMString script, PMString name) override {
        if (!InRange(id))
            std::abort();
        fEntries.Add(id, std::move(script), std::move(name));
    }
    int32 GetLastID(ActionID& id) const override { return fEntries.GetLastID(id); }
    int32 IndexOf(ActionID id) const override { return fEntries.IndexOf(id); }
    void Clear() { fEntries.Clear(); }

private:
    TLWActionIDEntries fEntries;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzHost();
    if (size > kLargestInput)
        return 0;
    // The action table keeps the component until the host shuts down, after the program's statics.
    static Component* const component = new Component;
    static EntryList entries;
    InterfacePtr<IActionManager> actions(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IMenuManager> menus(actions.get(), UseDefaultIID());
    if (!actions || !menus)
        std::abort();
    const int32 liveBefore = host::MemoryServiceControl::LiveBlocks();
    const IDFile file(WriteScratchFile("TLWMenus.xml", data, size));
    const PMString root(kFuzzRoot, PMString::kNoTranslate);
    const PMString menu(kFuzzMenu, PMString::kNoTranslate);
    PMString declaration = menu;
    declaration.Append(":");
    menus->AddMenuItem(kFuzzMenuID, declaration, 1);

    const DynamicMenuServices services{menus.get(), actions.get(), component, &entries};
    int32 itemCounter = 0;
    ReadMenuDescriptionFile(file, kLVTROptionsMenuName, services, menu, kLVTRFirstDynamicOptionsActionID,
                            &itemCounter, 11);
    ActionID last;
    const ActionID next =
        entries.GetLastID(last) == 0 ? ActionID(last.Get() + 1) : kLVTRFirstDynamicOptionsActionID;
    ReadMenuDescriptionFile(file, kLVTROptionsMenuName, services, menu, next, &itemCounter, 11 + itemCounter);

    for (int32 k = 0; k < kLVTRDynamicOptionsActionCount; ++k)
        actions->RemoveAction(ActionID(kLVTRFirstDynamicOptionsActionID.Get() + k));
    menus->RemoveMenuItem(root, kFuzzMenuID);
    entries.Clear();
    host::UIScript::Reset();
    if (host::MemoryServiceControl::LiveBlocks() != liveBefore)
        std::abort();
    return 0;
}
