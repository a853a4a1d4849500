// Drag and drop of list-box rows: the module's source and target bound to a list box, and the drag that
// carries its data from one to the other through the modules' data-exchange handlers.
#include "DragDropIDs.h"
#include "IDataExchangeHandler.h"
#include "IDragDropController.h"
#include "IDragDropSource.h"
#include "IDragDropTarget.h"
#include "IListBoxDragDrop.h"
#include "ListBoxDrag.h"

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
    BoundPart() = default;
    BoundPart(const BoundPart&) = delete;
    BoundPart& operator=(const BoundPart&) = delete;
    ~BoundPart() { Reset(); }

    // Makes implementation `id` on `boss`; `face` picks out the interface it must have (null when it
    // has not, and then nothing is kept).
    template <class Interface> bool Make(IPMUnknown* boss, ImplementationID id, Interface** face) {
        *face = nullptr;
        if (!id.IsValid())
            return true;
        const ImplementationStore::Registration* registration = ImplementationStore::Get().Find(id);
        if (!registration) {
            Report("list box: implementation " + FormatID(id) + " is not registered");
            return false;
        }
        IPMUnknown* object = nullptr;
        CallPlugIn("a list box's drag-and-drop part", [&] { object = registration->create(boss); });
        if (!object) {
            Report("list box: implementation " + FormatID(id) + " could not be created");
            return false;
        }
        *face = dynamic_cast<Interface*>(object);
        if (!*face) {
            Report("list box: implementation " + FormatID(id) + " is of another kind");
            registration->destroy(object);
            return false;
        }
        fObject = object;
        fDestroy = registration->destroy;
        return true;
    }
    void Swap(BoundPart& other) {
        std::swap(fObject, other.fObject);
        std::swap(fDestroy, other.fDestroy);
    }
    void Reset() {
        if (fObject)
            fDestroy(fObject);
        fObject = nullptr;
    }

private:
    IPMUnknown* fObject = nullptr;
    IImplementationRegistry::DestroyProc fDestroy = nullptr;
};

class ListBoxDragDropImpl : public CPMUnknown<IListBoxDragDrop> {
public:
    using CPMUnknown::CPMUnknown;

    bool16 Bind(ImplementationID source, ImplementationID target) override {
        BoundPart sourcePart;
        BoundPart targetPart;
        IDragDropSource* sourceFace = nullptr;
        IDragDropTarget* targetFace = nullptr;
        if (!sourcePart.Make(GetBoss(), source, &sourceFace) ||
            !targetPart.Make(GetBoss(), target, &targetFace))
            return kFalse;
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

class DragDropController final : public IDragDropController {
public:
    DragDropController(IControlView* source, IControlView* target, int32 beforeRow)
        : fSource(source), fTarget(target), fBeforeRow(beforeRow) {}

    IDataExchangeHandler* GetHandler(PMFlavor flavor) override {
        auto found = fHandlers.find(flavor);
        if (found != fHandlers.end())
            return found->second.get();
        for (const BossDefinition* boss : BossTable::Get().ClassesWithInterface(IID_IDATAEXCHANGEHANDLER)) {
            InterfacePtr<IDataExchangeHandler> handler(CreateObject2<IDataExchangeHandler>(boss->cls));
            if (!handler || handler->GetFlavor() != flavor)
                continue;
            handler->Clear();
            IDataExchangeHandler* kept = handler.get();
            fHandlers.emplace(flavor, std::move(handler));
            return kept;
        }
        return nullptr;
    }
    void AddFlavor(PMFlavor flavor) override { fFlavors[flavor] = true; }
    bool16 OffersFlavor(PMFlavor flavor) const override { return fFlavors.count(flavor) ? kTrue : kFalse; }
    IControlView* GetSourceWidget() const override { return fSource; }
    IControlView* GetTargetWidget() const override { return fTarget; }
    int32 GetDropBeforeRow() const override { return fBeforeRow; }

private:
    IControlView* fSource;
    IControlView* fTarget;
    int32 fBeforeRow;
    std::map<PMFlavor, InterfacePtr<IDataExchangeHandler>> fHandlers;
    std::map<PMFlavor, bool> fFlavors;
};
} // namespace

const char* DragOutcomeName(DragOutcome outcome) {
    switch (outcome) {
    case DragOutcome::kNotStarted:
        return "no drag";
    case DragOutcome::kRefused:
        return "drop refused";
    case DragOutcome::kDropped:
        return "dropped";
    }
    return "?";
}

DragOutcome DragWithinListBox(IControlView* listBox, int32 beforeRow) {
    InterfacePtr<IListBoxDragDrop> dragDrop(listBox, UseDefaultIID());
    IDragDropSource* source = dragDrop ? dragDrop->GetSource() : nullptr;
    if (!source)
        return DragOutcome::kNotStarted;
    DragDropController drag(listBox, listBox, beforeRow);
    bool16 started = kFalse;
    CallPlugIn("a drag source", [&] { started = source->WillDrag() && source->AddDragContent(&drag); });
    if (!started)
        return DragOutcome::kNotStarted;
    IDragDropTarget* target = dragDrop->GetTarget();
    bool16 accepted = kFalse;
    if (target)
        CallPlugIn("a drop target", [&] { accepted = target->CouldAcceptTypes(&drag); });
    if (!accepted)
        return DragOutcome::kRefused;
    CallPlugIn("a drop target", [&] { target->ProcessDragDrop(&drag); });
    return DragOutcome::kDropped;
}

void RegisterListBoxDragDropImplementation() {
    RegisterHostImplementation<ListBoxDragDropImpl>(kListBoxDragDropImpl);
}
} // namespace host
