// Document file commands: making a document, opening a document file, whether a document may be closed
// or saved now, closing it and saving it.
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
    // True for an open document that has a file the host may write: a new document that was never
    // saved has none, and a file the user may not write is kept as it is.
    virtual bool16 CanSave(const UIDRef& document) const = 0;
    // Saves the document to its file, with the save signals. The headless host asks nothing, whatever
    // `uiFlags` allow. A failure (kFailure when CanSave says no) is posted as the global error code.
    virtual void Save(const UIDRef& document, int32 uiFlags) = 0;
    // Writes the document to `file`, which becomes its file, with the save-as signals; the error is also
    // posted as the global error code.
    virtual ErrorCode SaveAs(const UIDRef& document, const IDFile& file, int32 uiFlags) = 0;
    // A new document of `pages` pages, `pagesPerSpread` to a spread, with the new-document signals and a
    // window when `window` is set; kFailure (and an empty reference) when none could be made.
    virtual ErrorCode NewDocument(int32 pages, int32 pagesPerSpread, bool16 window, UIDRef* document) = 0;
};
