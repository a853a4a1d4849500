// The two flags of the application workspace under which text is imported: a caller importing into a
// document sets the first to that document's IDocWorkspaceFlag and clears the second, and puts both
// back afterwards. Both off by default; kept in the session workspace.
#pragma once

#include "IPMUnknown.h"
#include "StyleIDs.h"

class IImportFlags : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IIMPORTFLAGS;

    virtual void SetFirstFlag(bool16 on) = 0;
    virtual void SetSecondFlag(bool16 on) = 0;
    virtual bool16 GetFirstFlag() const = 0;
    virtual bool16 GetSecondFlag() const = 0;
};
