// The plug-ins' document data on a document's workspace: the tag display settings and the document's
// tag blob. The host keeps and saves them; their meaning is the plug-ins'.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDocumentTagData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTTAGDATA;

    // Each setter changes the setting directly (after PreDirty): undoable inside a command or
    // sequence. Changes are announced by the commands that make them, not here.
    virtual int16 GetTagsDisplayed() const = 0;
    virtual void SetTagsDisplayed(int16 value) = 0;
    virtual int16 GetTagsHilited() const = 0;
    virtual void SetTagsHilited(int16 value) = 0;
    virtual void SetChartTagsDisplayed(int16 value) = 0;
    virtual int16 GetChartTagsDisplayed() const = 0;

    // A copy of the blob in a new memory-service block that the caller frees; null when none is
    // stored or memory runs out (HasBlob tells the two apart).
    virtual void* CopyBlob() const = 0;
    virtual bool16 HasBlob() const = 0;
    // Keeps a copy of the `size` bytes at `blob`; a null blob removes the stored one.
    virtual void SetBlob(const void* blob, uint32 size) = 0;
};
