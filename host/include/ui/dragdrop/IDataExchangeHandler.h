// The data of one flavour that a drag carries. A module names the flavours it handles by binding this
// interface on a boss of its own; the host makes one handler object of that boss for each drag that
// asks for the flavour, empty at first.
#pragma once

#include "DragDropIDs.h"
#include "IPMUnknown.h"

#include <vector>

using PMFlavor = uint32;

class IDataExchangeHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDATAEXCHANGEHANDLER;

    virtual PMFlavor GetFlavor() const = 0;
    virtual void Clear() = 0;
    virtual bool16 IsEmpty() const = 0;
    virtual void SetData(const std::vector<uint8>& bytes) = 0;
    virtual std::vector<uint8> GetData() const = 0;
};
