// Drag and drop of list-box rows: the module's source and target bound to a list box, and the drag that
// carries its data from one to the other through the modules' data-exchange handlers, or onto the
// layout, where the modules' flavour helpers of page items and tables take it; and the cursor they show.
#include "DragDropIDs.h"
#include "ICursorMgr.h"
#include "IDataExchangeHandler.h"
#include "IDragDropController.h"
#include "IDragDropSource.h"
#include "IDragDropTarget.h"
#include "IDragDropTargetFlavorHelper.h"
#include "IK2ServiceProvider.h"
#include "IListBoxDragDrop.h"
#include "ISession.h"
#include "ListBoxDrag.h"
#include "ServiceRegistry.h"

#include "BossTable.h"
#include "CPMUnknown.h"
#include "CreateObject.h"
#include "HostRegistration.h"
#include "ImplementationStore.h"
#include "ObjectModel.h"
#include "WidgetSupport.h"

#include <map>

namespace host {
namespace {
// One module implementation made as a part of the list box's boss: it answers queries and reference
// counts for the list box, and goes with it.
class BoundPart {
public:
    // Copying is ruled out because two copies would both destroy the same object; ownership moves
    // by Swap instead.
    BoundPart() = default;
    BoundPart(const BoundPart&) = delete;
    BoundPart& operator=(const BoundPart&) = delete;
    ~BoundPart() { Reset(); }

    // Makes implementation `id` on `boss`; `face` picks out the interface it must have (null when it
    // has not, and then nothing is kept).
    template <class Interface> bool Make(IPMUnknown* boss, ImplementationID id, Interface** face) {
        *face = nullptr;
        // An invalid ID means that the list box has no such part. This succeeds with a null face,
        // so a list box may have a source without a target, or the reverse.
        if (!id.IsValid())
            return true;
        const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(id);
        if (!registration) {
            Report("list box: implementation " + FormatID(id) + " is not registered");
            return false;
        }
        IPMUnknown* object = nullptr;
        // The module's own code runs inside CallPlugIn, and `object` stays null unless the create
        // call delivers one.
        CallPlugIn("a list box's drag-and-drop part", [&] { object = registration->create(boss); });
        if (!object) {
            Report("list box: implementation " + FormatID(id) + " could not be created");
            return false;
        }
        *face = dynamic_cast<Interface*>(object);
        // The registration only promises an IPMUnknown, so the wanted interface is checked at run
        // time. An object of the wrong kind is destroyed at once and never stored.
        if (!*face) {
            Report("list box: implementation " + FormatID(id) + " is of another kind");
            registration->destroy(object);
            return false;
        }
        // Stored only after every check has passed, together with the destroy procedure of the
        // same registration, which must be the one to end it. The part must be empty when Make is
        // called, since an object already held here would be overwritten without being destroyed.
        fObject = object;
        fDestroy = registration->destroy;
        return true;
    }
    void Swap(BoundPart& other) {
        std::swap(fObject, other.fObject);
        std::swap(fDestroy, other.fDestroy);
    }
    // Clearing the pointer makes a second Reset, or the destructor after it, do nothing.
    void Reset() {
        if (fObject)
            fDestroy(fObject);
        fObject = nullptr;
    }

private:
    IPMUnknown* fObject = nullptr;
    IImplementationRegistry::DestroyProc fDestroy = nullptr;
};

// Holds a list box's drag source and target. The BoundPart members own the objects, while fSource
// and fTarget are uncounted views of the same objects and must change together with them.
class ListBoxDragDropImpl : public CPMUnknown<IListBoxDragDrop> {
public:
    using CPMUnknown::CPMUnknown;

    // Makes both parts before touching the current ones, so a failure returns kFalse with the old
    // binding intact, and a source already made is destroyed with its local part.
    bool16 Bind(ImplementationID source, ImplementationID target) override {
        BoundPart sourcePart;
        BoundPart targetPart;
        IDragDropSource* sourceFace = nullptr;
        IDragDropTarget* targetFace = nullptr;
        if (!sourcePart.Make(GetBoss(), source, &sourceFace) ||
            !targetPart.Make(GetBoss(), target, &targetFace))
            return kFalse;
        // After the swaps the locals hold the former parts, which are destroyed on return, once
        // fSource and fTarget point at the new ones. Pointers that GetSource or GetTarget gave out
        // earlier are dead from then on.
        fSourcePart.Swap(sourcePart);
        fTargetPart.Swap(targetPart);
        fSource = sourceFace;
        fTarget = targetFace;
        return kTrue;
    }
    IDragDropSource* GetSource() const override { return fSource; }
    IDragDropTarget* GetTarget() const override { return fTarget; }
    void SetKeepLast(bool16 keepLast) override { fKeepLast = keepLast != kFalse; }
    bool16 GetKeepLast() const override { return fKeepLast ? kTrue : kFalse; }

private:
    BoundPart fSourcePart;
    BoundPart fTargetPart;
    IDragDropSource* fSource = nullptr;
    IDragDropTarget* fTarget = nullptr;
    bool fKeepLast = false;
};

// The state of one drag, made on the stack by the two drag functions below. The source fills it
// with flavours and handler data and the target reads them back. It holds the widgets uncounted,
// so they must outlive the call, and its handlers are released with it when the drag ends.
class DragDropController final : public IDragDropController {
public:
    DragDropController(IControlView* source, IControlView* target, int32 beforeRow, PMPoint location = {})
        : fSource(source), fTarget(target), fBeforeRow(beforeRow), fLocation(location) {}

    // Finds the data-exchange handler of a flavour among the registered boss classes and keeps it
    // for the rest of the drag. Source and target asking for the same flavour thus get the same
    // object, which is how the data crosses over. Null when no class handles the flavour; a miss
    // is not stored, so the next request searches again.
    IDataExchangeHandler* GetHandler(PMFlavor flavor) override {
        auto found = fHandlers.find(flavor);
        if (found != fHandlers.end())
            return found->second.get();
        for (const BossDefinition* boss : BossTable::Get().ClassesWithInterface(IID_IDATAEXCHANGEHANDLER)) {
            InterfacePtr<IDataExchangeHandler> handler(CreateObject2<IDataExchangeHandler>(boss->cls));
            if (!handler || handler->GetFlavor() != flavor)
                continue;
            // Cleared once, on first use only; clearing on later requests would wipe what the
            // source has put in.
            handler->Clear();
            // The plain pointer is taken before the move, which leaves `handler` empty. It stays
            // valid as long as the map holds the reference.
            IDataExchangeHandler* kept = handler.get();
            fHandlers.emplace(flavor, std::move(handler));
            return kept;
        }
        return nullptr;
    }
    // Offering a flavour twice changes nothing; OffersFlavor looks only for the key.
    void AddFlavor(PMFlavor flavor) override { fFlavors[flavor] = true; }
    bool16 OffersFlavor(PMFlavor flavor) const override { return fFlavors.count(flavor) ? kTrue : kFalse; }
    IControlView* GetSourceWidget() const override { return fSource; }
    IControlView* GetTargetWidget() const override { return fTarget; }
    int32 GetDropBeforeRow() const override { return fBeforeRow; }
    PMPoint GetDragMouseLocation() const override { return fLocation; }

private:
    IControlView* fSource;
    IControlView* fTarget;
    int32 fBeforeRow;
    PMPoint fLocation;
    std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> fHandlers;
    std::map<PMFlavor, bool> fFlavors;
};

// Only remembers which cursor was last set and draws nothing. Resource 0 with an empty plug-in ID
// stands for the arrow, so a reader can tell whether a helper changed the cursor.
class CursorMgrImpl : public CPMUnknown<ICursorMgr> {
public:
    using CPMUnknown::CPMUnknown;
    void SetCursor(PluginID plugin, int32 resourceID) override {
        fPlugin = plugin;
        fResource = resourceID;
    }
    void SetArrowCursor() override { SetCursor(PluginID(), 0); }
    int32 GetCursorResourceID() const override { return fResource; }
    PluginID GetCursorPluginID() const override { return fPlugin; }

private:
    PluginID fPlugin;
    int32 fResource = 0;
};

// One class serves both drop-target services, which differ only in the service ID. The ID is a
// template argument because an implementation is registered as a type, so each service needs a
// type of its own.
template <uint32 service> class DropTargetServiceImpl : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override { *name = PMString("Drop target", PMString::kNoTranslate); }
    ServiceID GetServiceID() override { return ServiceID(service); }
};
using PageItemDropTargetServiceImpl = DropTargetServiceImpl<kPageItemDropTargetService.Get()>;
using TableDropTargetServiceImpl = DropTargetServiceImpl<kTableDropTargetService.Get()>;

// Does nothing when the session has no cursor manager.
void ShowArrowCursor() {
    InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
    if (cursor)
        cursor->SetArrowCursor();
}
} // namespace

const char* DragOutcomeName(DragOutcome outcome) {
    switch (outcome) {
    case DragOutcome::kNotStarted:
        return "no drag";
    case DragOutcome::kRefused:
        return "drop refused";
    case DragOutcome::kDropped:
        return "dropped";
    case DragOutcome::kFailed:
        return "drop failed";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// Plays a whole drag in one call: the source agrees and adds its content, the target looks at the
// flavours, and then the drop is made. The same list box is both source and target widget.
DragOutcome DragWithinListBox(IControlView* listBox, int32 beforeRow) {
    InterfacePtr<IListBoxDragDrop> dragDrop(listBox, UseDefaultIID());
    IDragDropSource* source = dragDrop ? dragDrop->GetSource() : nullptr;
    if (!source)
        return DragOutcome::kNotStarted;
    DragDropController drag(listBox, listBox, beforeRow);
    bool16 started = kFalse;
    // AddDragContent is called only if WillDrag agrees. `started` begins as kFalse, so a call that
    // gives no answer counts as no drag.
    CallPlugIn("a drag source", [&] { started = source->WillDrag() && source->AddDragContent(&drag); });
    if (!started)
        return DragOutcome::kNotStarted;
    IDragDropTarget* target = dragDrop->GetTarget();
    bool16 accepted = kFalse;
    // Without a target `accepted` stays kFalse and the result is kRefused, not kNotStarted,
    // because the drag itself had begun.
    if (target)
        CallPlugIn("a drop target", [&] { accepted = target->CouldAcceptTypes(&drag); });
    if (!accepted)
        return DragOutcome::kRefused;
    // ProcessDragDrop's outcome is not examined, so kDropped means that the target accepted and
    // was called; kFailed comes only from drags to the layout.
    CallPlugIn("a drop target", [&] { target->ProcessDragDrop(&drag); });
    return DragOutcome::kDropped;
}

// Unlike a drag within the list box, the receiver is looked up among the providers of
// `place.service`, which are asked in the registry's order. Those without a flavour helper are
// skipped.
DragOutcome DragToLayout(IControlView* listBox, const LayoutDropPlace& place) {
    InterfacePtr<IListBoxDragDrop> dragDrop(listBox, UseDefaultIID());
    IDragDropSource* source = dragDrop ? dragDrop->GetSource() : nullptr;
    if (!source)
        return DragOutcome::kNotStarted;
    // Starts from the arrow, so that a cursor seen later was set during this drag and not left
    // from an earlier one.
    ShowArrowCursor();
    // There is no target widget and no row on the layout, hence null and -1; helpers get the page
    // item or table as an argument and the mouse place from the controller.
    DragDropController drag(listBox, nullptr, -1, place.location);
    bool16 started = kFalse;
    CallPlugIn("a drag source", [&] { started = source->WillDrag() && source->AddDragContent(&drag); });
    if (!started)
        return DragOutcome::kNotStarted;
    // The first helper that takes the drag follows it to the drop.
    for (const ServiceEntry* entry : ServiceRegistry::Get().ProvidersOf(place.service)) {
        InterfacePtr<IDragDropTargetFlavorHelper> helper(entry->provider, UseDefaultIID());
        if (!helper)
            continue;
        // Starts as a refusal, so a helper that gives no answer is passed over and the next one is
        // asked.
        DragDropResponse response = DragDropResponse::kDoNotAccept;
        CallPlugIn("a drop target", [&] { response = helper->CouldAcceptTypes(place.target, &drag); });
        if (response == DragDropResponse::kDoNotAccept)
            continue;
        ErrorCode result = kFailure;
        // Enter and within come before the drop, as the mouse would cause them, and give the
        // helper its chance to set a cursor.
        CallPlugIn("a drop target", [&] {
            helper->DoDragEnter(place.target, &drag);
            helper->DoDragWithin(place.target, &drag);
        });
        // Read between the hover and the drop, because the arrow is put back afterwards and would
        // hide the helper's cursor.
        if (place.cursorSeen) {
            InterfacePtr<ICursorMgr> cursor(GetExecutionContextSession(), UseDefaultIID());
            *place.cursorSeen = cursor ? cursor->GetCursorResourceID() : 0;
        }
        CallPlugIn("a drop target", [&] {
            result = helper->ProcessDragDropCommand(place.target, &drag, kDragDropDropCommandType);
        });
        ShowArrowCursor();
        // Only the helper that accepted decides the result; if its command fails, no other helper
        // is tried. `result` starts as kFailure, so a drop that never reports back counts as
        // failed.
        return result == kSuccess ? DragOutcome::kDropped : DragOutcome::kFailed;
    }
    return DragOutcome::kRefused;
}

// Both drop-target services are registered under their own implementation IDs, each bound to its
// own instance of the template.
void RegisterListBoxDragDropImplementation() {
    RegisterHostImplementation<ListBoxDragDropImpl>(kListBoxDragDropImpl);
    RegisterHostImplementation<CursorMgrImpl>(kCursorMgrImpl);
    RegisterHostImplementation<PageItemDropTargetServiceImpl>(kPageItemDropTargetServiceImpl);
    RegisterHostImplementation<TableDropTargetServiceImpl>(kTableDropTargetServiceImpl);
}
} // namespace host
