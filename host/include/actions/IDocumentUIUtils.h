// The document window utilities (through UtilsBoss).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocument;

class IDocumentUIUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWINDOWUTILS;

    // The layout windows open on the document; 0 for none or no document.
    virtual int32 CountWindows(const IDocument* document) const = 0;
};
