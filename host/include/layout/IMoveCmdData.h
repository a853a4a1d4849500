// The data of the move command (kMoveCmdBoss): a pure translation, in spread coordinates, of the page
// items of the command's item list with everything they hold. The command fails, nothing changed, for
// an entry that is no page item or an offset that is not finite.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IMoveCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IMOVECMDDATA;

    virtual void SetOffset(const PMPoint& offset) = 0;
    virtual PMPoint GetOffset() const = 0;
};
