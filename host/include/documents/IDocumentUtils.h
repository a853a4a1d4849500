// The document utilities (through UtilsBoss): the object that carries out document file commands.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocFileHandler;

class IDocumentUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTUTILS;

    // A new file handler (counted), or null outside a session.
    virtual IDocFileHandler* QueryDocFileHandler() const = 0;
};
