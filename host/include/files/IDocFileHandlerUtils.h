// The document file-handler utility (0x15F through UtilsBoss): the file handler for a document.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocFileHandler;

class IDocFileHandlerUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFILEHANDLERUTILS;

    // The handler (counted), null outside a session or for a reference that is no open document.
    virtual IDocFileHandler* QueryDocFileHandler(const UIDRef& document) const = 0;
};
