// The extension of a concrete selection suite: told of the model changes of the protocols it observes
// while its selection is current, it says which suites those changes touch. A plug-in adds it, under
// its suite's own interface ID, to the extension boss of the concrete selection its suite sits on
// (kLayoutSelectionExtBoss for the layout selection's suites, …). The selection watches the selected
// document's subject for every protocol its extensions observe, hands each change to them, and tells
// its own observers (protocol IID_ISELECTIONMANAGER on the abstract selection's subject, change
// kSelectionAttributeChangedMessage) with the changed suites' IDs, sorted and each once, as changedBy.
#pragma once

#include "IPMUnknown.h"
#include "SelectionIDs.h"

#include <vector>

// The extension bosses made beside each concrete selection, where plug-ins add the extensions of their
// concrete suites (ISelectionExtension.h).
constexpr ClassID kTextSelectionExtBoss{0xFE0C05};
constexpr ClassID kTableSelectionExtBoss{0xFE0C06};
constexpr ClassID kLayoutSelectionExtBoss{0xFE0C07};
// What the selection's observers are told when a change touched suites of the current selection.
constexpr ClassID kSelectionAttributeChangedMessage{0xFE0C10};

class ICommand;

// A model change as the selection passes it on.
struct SelectionChangeMessage {
    static constexpr int32 kModelChange = 11362;
    static constexpr int32 kCommandDone = 2;

    int32 type = kModelChange;
    ClassID change;     // what the subject was told: the changing command's class, as commands notify
    PMIID protocol;     // the interface the change concerns
    ICommand* command;  // the command that made the change; null when the change names none
    int32 commandState; // kCommandDone: the command has run (notifications follow its Do)
};

class ISelectionExtension : public IPMUnknown {
public:
    // The protocols whose changes the extension wants.
    virtual std::vector<PMIID> GetObservedProtocols() const = 0;
    // Adds the suites the change touches to `changedSuites` (kept sorted, each once: use
    // AddChangedSuite).
    virtual void SelectionAttributeChanged(const SelectionChangeMessage& message,
                                           std::vector<PMIID>* changedSuites) = 0;
};

// Puts `suite` into the sorted list unless it is there.
void AddChangedSuite(std::vector<PMIID>* changedSuites, PMIID suite);
