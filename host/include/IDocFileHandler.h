// Document file commands: opening a document file, whether a document may be closed now, and closing
// it.
#pragma once

#include "ErrorCode.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocFileHandler : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCFILEHANDLER;

    // False for a reference that is no open document, and while a command is at work on the
    // document: closing it then would pull its objects from under the command.
    virtual bool16 CanClose(const UIDRef& document) const = 0;
    // Closes the document, its windows with it; kFailure when CanClose says no.
    virtual ErrorCode Close(const UIDRef& document) = 0;
    // Opens the document file (or finds it open already), with a window when `window` is set, and
    // sets `document` to its reference; kFailure (and an empty reference) when the file is not read.
    virtual ErrorCode Open(const IDFile& file, bool16 window, UIDRef* document) = 0;
};
