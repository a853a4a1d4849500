// The session's actions: registration, the components that run them, and their states.
#include "ActionsAndMenus.h"

#include "BossTable.h"
#include "CActionComponent.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "IActionFilter.h"
#include "IActionManager.h"
#include "IActionStateList.h"
#include "ILayoutUIUtils.h"
#include "ISession.h"
#include "ServiceRegistry.h"
#include "StylesInternal.h"
#include "UtilsBoss.h"

#include <map>
#include <unordered_map>

namespace host {
namespace {
// The name is what the action was registered with and stays the starting point of each state
// update; the title is what is shown now and may be replaced by the component at any update.
struct Action {
    ActionDefinition definition;
    // The component handed over at registration; an action a resource file declares has none and
    // takes the one component of its class.
    InterfacePtr<IActionComponent> component;
    PMString name;
    PMString area;
    PMString title;
    int32 state = 0;
};

// One table for the process, which all action manager objects share. Being a std::map, it keeps a
// found Action at its address while others are added; only removing that action or clearing the
// table ends the pointer's life.
class ActionTable {
public:
    static ActionTable& Get() {
        static ActionTable table;
        return table;
    }

    // Look the action up again after a call into a component: it may have removed the action, and
    // the old pointer would dangle.
    Action* Find(ActionID id) {
        const auto found = fActions.find(id.Get());
        return found == fActions.end() ? nullptr : &found->second;
    }

    // Derives title and state from the definition, so whatever the caller put there is
    // overwritten. An ID already in the table keeps its first action, and the result is false.
    bool Add(Action action) {
        const uint32 id = action.definition.id.Get();
        action.title = action.name;
        action.state = action.definition.enabled ? kEnabledAction : kDisabled_Unselected;
        return fActions.emplace(id, std::move(action)).second;
    }

    void Remove(ActionID id) {
        // The component may be the last reference to a boss whose destructor calls back here.
        InterfacePtr<IActionComponent> component;
        const auto found = fActions.find(id.Get());
        if (found == fActions.end())
            return;
        component = std::move(found->second.component);
        fActions.erase(found);
    }

    // One component per class, made when an action of the class first needs it.
    InterfacePtr<IActionComponent> ComponentOf(const Action& action) {
        if (action.component)
            return action.component;
        return ComponentOfClass(action.definition.component);
    }

    // Looks for the interface before creating anything, so a class without an action component
    // gives an empty pointer and leaves no entry. Once creation was tried its result is kept, even
    // an empty one, and is not tried again.
    InterfacePtr<IActionComponent> ComponentOfClass(ClassID componentClass) {
        const uint32 cls = componentClass.Get();
        auto found = fComponents.find(cls);
        if (found == fComponents.end()) {
            if (!BossTable::Get().FindImplementation(componentClass, IID_IACTIONCOMPONENT).IsValid())
                return InterfacePtr<IActionComponent>();
            found =
                fComponents
                    .emplace(cls,
                             InterfacePtr<IActionComponent>(CreateObject2<IActionComponent>(componentClass)))
                    .first;
        }
        return found->second;
    }

    // Visits in ascending order of ID. The visitor must not remove the action it is given, because
    // the loop steps on from that entry.
    template <class Visit> void ForEach(Visit visit) {
        for (auto& [id, action] : fActions)
            visit(action);
    }

    // A component handed over at registration serves the other actions of its class too.
    void RememberComponent(IActionComponent* component) {
        const uint32 cls = GetClass(component).Get();
        // The first component of a class stays: a second object of the same class serves only the
        // actions it was registered with.
        if (fComponents.find(cls) == fComponents.end()) {
            // InterfacePtr takes over a reference without adding one, so the table needs its own.
            component->AddRef();
            fComponents.emplace(cls, InterfacePtr<IActionComponent>(component));
        }
    }

    void Clear() {
        // Components may call back while they go: the tables are emptied before they are released.
        std::map<uint32, Action> actions;
        // Locals are destroyed in reverse order: the class components are released first, then the
        // actions with the components handed over for them.
        std::unordered_map<uint32, InterfacePtr<IActionComponent>> components;
        actions.swap(fActions);
        components.swap(fComponents);
    }

private:
    std::map<uint32, Action> fActions;
    std::unordered_map<uint32, InterfacePtr<IActionComponent>> fComponents;
};

// The states of one component's actions, preset as the actions were registered.
class ActionStateList : public IActionStateList {
public:
    struct Entry {
        ActionID id;
        int32 state;
        PMString name;
    };
    // Presets come from the definition, not from the current state and title. An action registered
    // as enabled and disabled by the last update is enabled again here, unless its component
    // disables it once more.
    void Append(const Action& action) {
        fEntries.push_back(Entry{action.definition.id,
                                 action.definition.enabled ? kEnabledAction : kDisabled_Unselected,
                                 action.name});
    }
    const std::vector<Entry>& Entries() const { return fEntries; }

    int32 Length() const override { return static_cast<int32>(fEntries.size()); }
    ActionID GetNthAction(int32 n) const override { return Valid(n) ? fEntries[n].id : ActionID(); }
    int32 GetNthActionState(int32 n) const override { return Valid(n) ? fEntries[n].state : 0; }
    void SetNthActionState(int32 n, int32 state) override {
        // Keeps the enabled and selected bits and drops all others a component may set.
        if (Valid(n))
            fEntries[n].state = state & (kEnabledAction | kSelectedAction);
    }
    PMString GetNthActionName(int32 n) const override { return Valid(n) ? fEntries[n].name : PMString(); }
    void SetNthActionName(int32 n, const PMString& name) override {
        if (Valid(n))
            fEntries[n].name = name;
    }

private:
    // Components supply the index, so every access is checked: a bad one reads as an invalid ID,
    // state 0 or an empty name, and writes nothing.
    bool Valid(int32 n) const { return n >= 0 && n < Length(); }
    std::vector<Entry> fEntries;
};

// Filters are known once the service providers are: the actions registered before then are filtered
// together, each one registered later as it comes.
bool gFiltersReady = false;

// Runs the filters one after another on the same action, so each sees the component class the one
// before it left.
void FilterAction(Action& action) {
    for (const ServiceEntry* entry : ServiceRegistry::Get().ProvidersOf(kActionFilterService)) {
        InterfacePtr<IActionFilter> filter(entry->provider, UseDefaultIID());
        if (!filter)
            continue;
        // Filters work on a copy, so a class that turns out to be unusable never reaches the
        // action.
        ClassID cls = action.definition.component;
        try {
            filter->FilterAction(&cls, action.definition.id, action.name, action.area);
        } catch (...) {
            // A filter that throws loses its change of class, but the remaining filters still run.
            Report("an action filter failed");
            continue;
        }
        // The new class is accepted only if it has an action component; otherwise the action keeps
        // the one it had.
        if (cls != action.definition.component &&
            BossTable::Get().FindImplementation(cls, IID_IACTIONCOMPONENT).IsValid()) {
            action.definition.component = cls;
            // The component handed over belongs to the old class. With it gone, ComponentOf finds
            // the one of the new class when it is next needed.
            action.component.reset();
        }
    }
}

class ActionManagerImpl : public CPMUnknown<IActionManager> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 AddAction(IActionComponent* component, ActionID id, const PMString& name, const PMString& area,
                     bool16 enabled) override {
        // The ID is tested before anything is remembered, so a refused duplicate leaves no
        // component behind in the table.
        if (!id.IsValid() || !component || ActionTable::Get().Find(id))
            return kFalse;
        Action action;
        action.definition.id = id;
        action.definition.component = GetClass(component);
        action.definition.enabled = enabled != kFalse;
        // The caller keeps its own reference; this one belongs to the action.
        component->AddRef();
        action.component.reset(component);
        action.name = name;
        action.area = area;
        ActionTable::Get().RememberComponent(component);
        // Has to come before Add, which derives the title and state from the action as it is then.
        if (gFiltersReady)
            FilterAction(action);
        return ActionTable::Get().Add(std::move(action)) ? kTrue : kFalse;
    }

    bool16 IsValidAction(ActionID id) const override { return ActionTable::Get().Find(id) ? kTrue : kFalse; }
    void RemoveAction(ActionID id) override { ActionTable::Get().Remove(id); }

    // Returns the title as last updated, not the name given at registration.
    PMString GetActionName(ActionID id) const override {
        const Action* action = ActionTable::Get().Find(id);
        return action ? action->title : PMString();
    }
    PMString GetActionArea(ActionID id) const override {
        const Action* action = ActionTable::Get().Find(id);
        return action ? action->area : PMString();
    }
    int32 GetActionState(ActionID id) const override {
        const Action* action = ActionTable::Get().Find(id);
        return action ? action->state : 0;
    }
    // The reference passes to the caller, who has to release it; null for an unknown action.
    IActionComponent* QueryActionComponent(ActionID id) const override {
        return GetActionComponent(id).forget();
    }
    IActionComponent* QueryComponentOfClass(ClassID cls) override {
        return ActionTable::Get().ComponentOfClass(cls).forget();
    }

    // kTrue means that the component was asked to act, not that it succeeded.
    bool16 PerformAction(IActiveContext* context, ActionID id) override {
        if (!ActionTable::Get().Find(id))
            return kFalse;
        // The stored state may be out of date, so the component is asked before the enabled bit is
        // trusted.
        UpdateActionStates({id});
        // Found anew, because the component may have removed the action during the update.
        const Action* action = ActionTable::Get().Find(id);
        // This reference keeps the component alive through DoAction, even if the action removes
        // itself there.
        InterfacePtr<IActionComponent> component = GetActionComponent(id);
        if (!action || !(action->state & kEnabledAction) || !component)
            return kFalse;
        // Declared outside the block so that the session's context lives until DoAction returns.
        InterfacePtr<IActiveContext> sessionContext;
        if (!context) {
            sessionContext = GetActiveContext();
            context = sessionContext.get();
        }
        component->DoAction(context, id, GSysPoint(), nullptr);
        return kTrue;
    }
};

class ActiveContextImpl : public CPMUnknown<IActiveContext> {
public:
    using CPMUnknown::CPMUnknown;
    // Asked for at each call and not stored, so one context object follows the front document as
    // it changes; null when the layout utilities are absent.
    IDocument* GetContextDocument() const override {
        InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::QueryUtils<ILayoutUIUtils>());
        return layout ? layout->GetFrontDocument() : nullptr;
    }
    ILayoutView* GetContextView() const override { return LayoutViewOf(GetContextDocument()); }
};
} // namespace

void RegisterActionImplementations() {
    RegisterFileActionImplementations();
    RegisterHostImplementation<ActionManagerImpl>(kActionManagerImpl);
    RegisterHostImplementation<ActiveContextImpl>(kActiveContextImpl);
    RegisterHostImplementation<CActionComponent>(kActionComponentImpl);
    RegisterMenuManagerImplementation();
    RegisterShortcutImplementations();
}

void StartActionsAndMenus(const std::vector<std::pair<std::string, const ResourceFile*>>& modules,
                          const std::function<void(const std::string&)>& problem) {
    // Starting twice is allowed: the old tables are emptied first. This also turns immediate
    // filtering off until FilterActions runs.
    EndActionsAndMenus();
    // Maps each accepted ID to the name of its owner, for the refusal messages.
    std::unordered_map<uint32, std::string> owners;
    // The host's own file actions come first; modules may filter them but not take their IDs.
    const std::pair<ActionID, const char*> hostActions[] = {
        {kSaveActionID, "Save"},
        {kSaveAsActionID, "Save As"},
        {kPrintActionID, "Print"},
        {kExportActionID, "Export"},
        {kShortcutEditorActionID, "Keyboard Shortcuts..."}};
    for (const auto& [id, title] : hostActions) {
        Action action;
        action.definition.id = id;
        action.definition.component = kHostFileActionsBoss;
        action.name = PMString(title, PMString::kNoTranslate);
        action.area = PMString(id == kShortcutEditorActionID ? "Edit" : "File", PMString::kNoTranslate);
        ActionTable::Get().Add(std::move(action));
        owners.emplace(id.Get(), "the host kit");
    }
    for (const auto& [name, resources] : modules)
        for (const ActionDefinition& definition : resources->actions) {
            const std::string refused = name + ": action " + FormatID(definition.id) + " refused: ";
            const auto owner = owners.find(definition.id.Get());
            // The first to declare an ID keeps it, so the order of the modules decides: if modules
            // A and B both declare an ID, B's action is refused as already belonging to A.
            if (owner != owners.end()) {
                problem(refused + "it is already an action of " + owner->second);
                continue;
            }
            // A declared action brings no component object, so its class must be able to supply
            // one. The check creates nothing; that waits until the component is needed.
            if (!BossTable::Get().FindImplementation(definition.component, IID_IACTIONCOMPONENT).IsValid()) {
                problem(refused + "its component class " + FormatID(definition.component) +
                        " has no action component");
                continue;
            }
            Action action;
            action.definition = definition;
            action.name = PMString::FromUTF8(definition.name);
            action.area = PMString::FromUTF8(definition.area, PMString::kNoTranslate);
            ActionTable::Get().Add(std::move(action));
            owners.emplace(definition.id.Get(), name);
        }
    // A loop of its own, so that the actions of all modules are registered before the first menu
    // item is added, whichever module it comes from.
    for (const auto& [name, resources] : modules)
        AddModuleMenuItems(name, resources->menus, problem);
}

void FilterActions() {
    // Set before the pass, so an action that is added while filters run goes through them in
    // AddAction.
    gFiltersReady = true;
    ActionTable::Get().ForEach([](Action& action) { FilterAction(action); });
}

void EndActionsAndMenus() {
    gFiltersReady = false;
    // Menus go before the actions and the components behind them.
    ClearMenus();
    ActionTable::Get().Clear();
}

// For an unknown ID the defaults come back with registered false, which tells it from a registered
// action that is merely disabled.
ActionFacts GetActionFacts(ActionID id) {
    ActionFacts facts;
    const Action* action = ActionTable::Get().Find(id);
    if (!action)
        return facts;
    facts.registered = true;
    facts.dynamic = action->definition.dynamic;
    facts.title = action->title;
    facts.state = action->state;
    return facts;
}

void UpdateActionStates(const std::vector<ActionID>& ids) {
    // Grouped by component, in the order the components first come.
    std::vector<std::pair<InterfacePtr<IActionComponent>, ActionStateList>> groups;
    for (ActionID id : ids) {
        const Action* action = ActionTable::Get().Find(id);
        // IDs without an action, and below those without a component, are skipped: a menu may name
        // actions nobody registered.
        if (!action)
            continue;
        InterfacePtr<IActionComponent> component = ActionTable::Get().ComponentOf(*action);
        if (!component)
            continue;
        auto group = groups.begin();
        // Compares component objects, not classes. For actions a1, b1, a2, where a1 and a2 share a
        // component, there are two calls: one with a1 and a2, then one with b1.
        while (group != groups.end() && group->first.get() != component.get())
            ++group;
        if (group == groups.end())
            group = groups.emplace(groups.end(), component, ActionStateList());
        // The list copies ID, state and name, and the group holds the component, so both outlast a
        // removal of the action during the calls below.
        group->second.Append(*action);
    }
    InterfacePtr<IActiveContext> context = GetActiveContext();
    for (auto& [component, list] : groups) {
        component->UpdateActionStates(context.get(), &list, GSysPoint(), nullptr);
        // A component may have removed an action while it was asked.
        for (const ActionStateList::Entry& entry : list.Entries())
            if (Action* action = ActionTable::Get().Find(entry.id)) {
                // Written back after each component's call, so components asked later already see
                // these results in the table. Entries the component left alone write their presets
                // back.
                action->state = entry.state;
                action->title = entry.name;
            }
    }
}

// May create the component, as ComponentOf makes it on first need; empty for an unknown action.
InterfacePtr<IActionComponent> GetActionComponent(ActionID id) {
    const Action* action = ActionTable::Get().Find(id);
    return action ? ActionTable::Get().ComponentOf(*action) : InterfacePtr<IActionComponent>();
}

// Taken from the session at each call, and the pointer returned holds its own reference.
InterfacePtr<IActiveContext> GetActiveContext() {
    return InterfacePtr<IActiveContext>(GetExecutionContextSession(), UseDefaultIID());
}
} // namespace host
