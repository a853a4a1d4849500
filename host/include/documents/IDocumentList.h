// The documents open in the session, on the session boss, in the order they were opened. Its subject
// (the session's) sends kDocumentAddedMessage, kDocumentRemovedMessage and kFrontDocumentChangedMessage
// on this interface's protocol, with the document as the changer.
#pragma once

#include "HostIDs.h"
#include "IPMUnknown.h"

class IDataBase;
class IDocument;

class IDocumentList : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDOCUMENTLIST;

    virtual int32 GetDocCount() const = 0;
    // Uncounted; null outside the list.
    virtual IDocument* GetNthDoc(int32 index) const = 0;
    // The open document of the database (uncounted), or null.
    virtual IDocument* FindDoc(const IDataBase* database) const = 0;
};
