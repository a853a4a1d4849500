// The older storage of the plug-ins' document blob (interface IID_IDOCUMENTTAGDATAARCHIVE, and
// IID_ICATALOGDOCUMENTTAGDATAARCHIVE for the Catalog mode): the plug-ins only read it; the host fills
// it from documents that carry it.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocumentTagDataArchive : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTTAGDATAARCHIVE;

    // A copy in a new memory-service block that the caller frees; null when none is stored or memory
    // runs out (HasBlob tells the two apart).
    virtual void* CopyBlob() const = 0;
    virtual bool16 HasBlob() const = 0;
    // A null blob removes the stored one.
    virtual void SetBlob(const void* blob, uint32 size) = 0;
};
