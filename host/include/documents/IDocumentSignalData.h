// What a document signal is about, on the signal (queried from its ISignalMgr).
#pragma once

#include "HostIDs.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class IDocumentSignalData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTSIGNALDATA;

    // The document; an empty reference before it exists (before new, before open) and once it is
    // gone (after close).
    virtual UIDRef GetDocument() const = 0;
    // The file it is opened from, saved to or was closed from; empty for a document never saved.
    virtual IDFile GetFile() const = 0;
};
