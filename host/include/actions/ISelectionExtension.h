// What the concrete half of a selection suite hears of the selection it serves, and what the observers
// of the active selection hear.
//
// A module puts a selection extension (SelectionExt on its concrete suite) on a concrete selection
// boss, bound to an interface ID of its own; the host finds every extension among the interfaces that
// modules add to that boss. An extension hears:
// - Startup when the concrete selection boss is made, Shutdown when the host lets it go;
// - SelectionChanged after what is selected changed;
// - SelectionAttributeChanged when commands changed the data of an interface it lists
//   (GetObservedInterfaces) on objects of the selection's document: message kModelChangeMessage, the
//   interface as protocol, the changed objects;
// - HandleIntegratorMessage: kept for suites that talk to each other; the host sends none.
// SelectionChanged and SelectionAttributeChanged may post suite notifications. Once per command (at the
// end of the outermost command or sequence, an undo or a redo; at once for a change of the selection
// made outside commands) the observers attached to the abstract selection's subject for protocol
// IID_ISELECTIONMANAGER get one message, kSelectionChangedMessage, whose `changedBy` is the
// SelectionMessage: whether the selection changed and the notifications posted since the last one.
#pragma once

#include "CPMUnknown.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "SelectionIDs.h"
#include "UIDRef.h"

#include <algorithm>
#include <vector>

constexpr ClassID kModelChangeMessage{11362};
constexpr ClassID kSelectionChangedMessage{0xFE0C01};

// Interface IDs of suites whose answers may have changed: sorted, each once.
class SuiteNotifications {
public:
    // Adds `suite` unless the list holds it.
    void Post(PMIID suite) {
        const auto at = std::lower_bound(fSuites.begin(), fSuites.end(), suite);
        if (at == fSuites.end() || !(*at == suite))
            fSuites.insert(at, suite);
    }
    bool Contains(PMIID suite) const { return std::binary_search(fSuites.begin(), fSuites.end(), suite); }
    bool IsEmpty() const { return fSuites.empty(); }
    const std::vector<PMIID>& List() const { return fSuites; }
    void Clear() { fSuites.clear(); }

private:
    std::vector<PMIID> fSuites;
};

// A change of persistent data that a command (or its undo or redo) made.
struct SelectionModelChange {
    ClassID message; // kModelChangeMessage
    PMIID protocol;  // the interface whose data changed
    UIDList items;   // the objects whose data changed, in the selection's document
};

class ISelectionExtension : public IPMUnknown {
public:
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
    virtual void SelectionChanged(SuiteNotifications* notifications) = 0;
    virtual void SelectionAttributeChanged(SuiteNotifications* notifications,
                                           const SelectionModelChange& change) = 0;
    virtual void HandleIntegratorMessage(ClassID message, void* data) = 0;
    // The interfaces whose data changes the extension wants to hear of.
    virtual std::vector<PMIID> GetObservedInterfaces() const = 0;
};

// The extension of the concrete suite `Suite` (an implementation on the same boss, found through
// Suite::kDefaultIID): every call goes to the suite's hooks of the same names.
template <class Suite> class SelectionExt : public CPMUnknown<ISelectionExtension> {
public:
    using CPMUnknown::CPMUnknown;

    void Startup() override {
        if (Suite* suite = Find())
            suite->Startup();
    }
    void Shutdown() override {
        if (Suite* suite = Find())
            suite->Shutdown();
    }
    void SelectionChanged(SuiteNotifications* notifications) override {
        if (Suite* suite = Find())
            suite->SelectionChanged(notifications);
    }
    void SelectionAttributeChanged(SuiteNotifications* notifications,
                                   const SelectionModelChange& change) override {
        if (Suite* suite = Find())
            suite->SelectionAttributeChanged(notifications, change);
    }
    void HandleIntegratorMessage(ClassID message, void* data) override {
        if (Suite* suite = Find())
            suite->HandleIntegratorMessage(message, data);
    }
    std::vector<PMIID> GetObservedInterfaces() const override {
        Suite* suite = Find();
        return suite ? suite->GetObservedInterfaces() : std::vector<PMIID>();
    }

private:
    // Uncounted: the boss keeps the suite as long as this extension.
    Suite* Find() const {
        InterfacePtr<IPMUnknown> face(this, Suite::kDefaultIID);
        return static_cast<Suite*>(face.get());
    }
};

// What the observers of the active selection are told, once per command.
class SelectionMessage {
public:
    SelectionMessage(bool selectionChanged, const SuiteNotifications& notifications)
        : fSelectionChanged(selectionChanged), fNotifications(notifications) {}
    bool SelectionChanged() const { return fSelectionChanged; }
    bool WasSuiteAffected(PMIID suite) const { return fNotifications.Contains(suite); }
    const SuiteNotifications& Notifications() const { return fNotifications; }

private:
    bool fSelectionChanged;
    const SuiteNotifications& fNotifications;
};
