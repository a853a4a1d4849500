/*
 * Reads and flips a pair of host preferences so that the companion ends up opposite to the main
 * one. With a front document each change is a processed command; without one the session's
 * preferences are set directly.
 */
#include "ui/menus/LVTRDocumentOptionPair.h"

#include "CmdUtils.h"
#include "IBoolData.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IPairedOptionPrefs.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "widgets/TLWFrontDocument.h"

namespace {
// A null document asks for the session's preferences. The InterfacePtr takes over the reference
// that the query returns.
template <class Face> InterfacePtr<Face> QueryPreference(IDocument* document) {
    return InterfacePtr<Face>(static_cast<Face*>(QueryPreferences(Face::kDefaultIID, document)));
}

ErrorCode ProcessSetCommand(ClassID commandClass, IDocument* document, bool16 on) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(commandClass));
    InterfacePtr<IBoolData> value(command.get(), UseDefaultIID());
    InterfacePtr<IUIDData> workspace(command.get(), UseDefaultIID());
    if (!command || !value || !workspace)
        return kFailure;
    value->Set(on);
    // Directs the command at this document's workspace.
    workspace->Set(document->GetDocWorkSpace());
    return CmdUtils::ProcessCommand(command.get());
}
} // namespace

int16 GetDocumentOptionPreference() {
    InterfacePtr<IPairedOptionPref> pref = QueryPreference<IPairedOptionPref>(GetFrontDocument());
    return pref && pref->GetFlag() ? 1 : 0;
}

void ToggleDocumentOptionPair() {
    IDocument* document = GetFrontDocument();
    // Read before any change, since both new values derive from it: 1 becomes 0 with the companion
    // on, 0 becomes 1 with the companion off.
    const bool16 wasOn = GetDocumentOptionPreference() == 1 ? kTrue : kFalse;
    if (document) {
        // The companion is changed only after the first command succeeded.
        if (ProcessSetCommand(kSetPairedOptionPrefCmdBoss, document, !wasOn) == kSuccess)
            ProcessSetCommand(kSetPairedOptionCompanionPrefCmdBoss, document, wasOn);
        return;
    }
    if (InterfacePtr<IPairedOptionPref> pref = QueryPreference<IPairedOptionPref>(nullptr))
        pref->SetFlag(!wasOn);
    if (InterfacePtr<IPairedOptionCompanionPref> companion =
            QueryPreference<IPairedOptionCompanionPref>(nullptr))
        companion->SetFlag(wasOn);
}
