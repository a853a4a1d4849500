// A document: the root object of its database. It names the document's workspace, which holds the
// document's preferences and the plug-ins' document data.
#pragma once

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDocument : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENT;

    virtual PMString GetName() const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual UIDRef GetDocWorkSpace() const = 0;
    // The host names the workspace when it makes the document.
    virtual void SetDocWorkSpace(UID workspace) = 0;
    // The file the document was last saved to or opened from; false (and `file` untouched) for a
    // document never saved. The host sets it when it saves or opens the document.
    virtual bool16 GetFile(IDFile* file) const = 0;
    virtual void SetFile(const IDFile& file) = 0;
};

// Interface `iid` of the document's workspace (counted), or of the session workspace for no document;
// null when the workspace has no such interface.
IPMUnknown* QueryPreferences(PMIID iid, const IDocument* document);
