// A flag of the document workspace that text imports take over (IImportFlags): off in a new document.
// Saved with the document; changed directly after PreDirty or by kSetDocWorkspaceFlagCmdBoss, so that
// a change is undone with its command or sequence.
#pragma once

#include "IPMUnknown.h"
#include "StyleIDs.h"

class IDocWorkspaceFlag : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCWORKSPACEFLAG;

    virtual bool16 GetFlag() const = 0;
    virtual void SetFlag(bool16 on) = 0;
};
