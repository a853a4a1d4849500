// The document's links (interface 0x8C41 on the document's root).
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "UIDRef.h"

class ILinkResource;

class ILinkManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ILINKMANAGER;

    // The links whose object is `object`, appended to `links` (a list of the document's database);
    // how many there are.
    virtual int32 GetLinksByObject(UID object, UIDList* links) const = 0;
    // The resource of that UID (counted), or null.
    virtual ILinkResource* QueryResourceByUID(UID resource) const = 0;
    // Every link of the document (placed items on pages, master pages, the pasteboard and in text), in
    // UID order, appended to `links` (a list of the document's database); how many there are.
    virtual int32 GetLinks(UIDList* links) const = 0;
};
