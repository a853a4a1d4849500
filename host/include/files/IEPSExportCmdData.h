// The data of the EPS export command (kEPSExportCmdBoss): the document, the file written, the pages
// and whether the export may ask the user.
#pragma once

#include "IDFile.h"
#include "IPMUnknown.h"
#include "OutputIDs.h"
#include "PMString.h"
#include "UIDRef.h"

class IEPSExportCmdData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IEPSEXPORTCMDDATA;

    // `pages`: "+N", the page at the 1-based absolute position N of the document. With `showUI` off
    // nothing is asked: a file that exists is replaced.
    virtual void Set(const UIDRef& document, const IDFile& file, const PMString& pages, bool16 showUI) = 0;
    virtual UIDRef GetDocument() const = 0;
    virtual IDFile GetFile() const = 0;
    virtual PMString GetPages() const = 0;
    virtual bool16 GetShowUI() const = 0;
};
