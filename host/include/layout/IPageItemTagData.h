// The plug-ins' tag data on a page item (interface IID_IPAGEITEMTAGDATA, and
// IID_ICATALOGPAGEITEMTAGDATA for the Catalog mode): the tag blob, the item's tag name and the name of
// the owner that wrote them. The same interface on the write commands (classes
// kSetPageItemTagDataCmdBoss and kSetCatalogPageItemTagDataCmdBoss) carries what the command writes:
// there only what was set is written.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"
#include "PMString.h"

class IPageItemTagData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGEITEMTAGDATA;

    // A copy in a new memory-service block that the caller frees; null when none is held or memory runs
    // out (HasBlob tells the two apart on a page item).
    virtual void* CopyBlob() const = 0;
    // Keeps a copy; a null blob removes the held one.
    virtual void SetBlob(const void* blob, uint32 size) = 0;
    virtual PMString GetTagName() const = 0;
    virtual void SetTagName(const PMString& name) = 0;
    virtual PMString GetOwnerName() const = 0;
    virtual void SetOwnerName(const PMString& owner) = 0;
    // On a page item: a blob is stored, a tag name is not empty. On a command: it was set.
    virtual bool16 HasBlob() const = 0;
    virtual bool16 HasTagName() const = 0;
    virtual bool16 HasOwnerName() const = 0;
};
